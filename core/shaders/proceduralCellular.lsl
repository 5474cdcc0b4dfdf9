#include "hvd_lmsh_Noise.lsl"
#include "hvd_lmsh_utils_coord.lsl"

// The Cellular pattern, called by the generated code of a texture graph.
float4 Cellular(float2 uv, float3 p, float4 cellColor, float4 divColor1, float4 divColor2, float4x4 xform)
{
    float n = hvd_value_noise(hvd_transform_point(p, xform) * 4.0);
    return lerp(cellColor, lerp(divColor1, divColor2, n), step(0.7, n));
}
