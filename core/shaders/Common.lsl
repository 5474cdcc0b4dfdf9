#include "predef.lsl"
#include "hvd_lmsh_utils.lsl"

// Helpers shared by the materials.
float3 common_tint(float3 color, float4 tint, bool enabled)
{
    float3 result = color;
    if (enabled) {
        result = color * tint.rgb;
    }
    return result;
}
