#include "hvd_lmsh_Noise.lsl"

// Colour variation of anodized metal.
float3 metal_anodized_tint(float3 color, float3 p, float amount)
{
    float n = hvd_value_noise(p * 8.0);
    return lerp(color, color * (0.8 + 0.4 * n), amount);
}
