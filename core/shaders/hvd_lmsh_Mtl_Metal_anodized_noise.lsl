#include "hvd_lmsh_Noise.lsl"

// Colour variation of anodized metal.
float3 metal_anodized_tint(float3 color, float3 p, float amount)
{
    float n = hvd_value_noise(p * 8.0);
    return lerp(color, color * (0.8 + 0.4 * n), amount);
}

// Fine streaks along u, for brushed looks without a brush image: 0..1 around 0.5.
float metal_brush_streaks(float2 st, float scale)
{
    float3 p = float3(st.x * 4.0, st.y * 400.0, 0.0) * max(scale, 0.0001);
    return hvd_fbm(p, 3);
}

// Blotches of a weathered surface for the break look without a break image: 0..1.
float metal_break_blotches(float3 p, float scale)
{
    return hvd_fbm(p * 16.0 * max(scale, 0.0001), 4);
}
