#include "hvd_lmsh_utils_tonemapping.lsl"

// Helpers shared by the backgrounds.
float2 background_tile(float2 st, float2 tiling, bool enabled)
{
    float2 result = st;
    if (enabled) {
        result = frac(st * tiling);
    }
    return result;
}
