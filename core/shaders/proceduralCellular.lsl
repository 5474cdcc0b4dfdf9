#include "hvd_lmsh_Noise.lsl"

// The Cellular pattern, called by the generated code of a texture graph.
float4 Cellular(float2 uv, float3 p, float4 color1, float4 color2, bool repeatX, bool repeatY, float4x4 xform,
                float soften)
{
    float4 q = mul(float4(uv, 0.0, 1.0), xform);
    float n = hvd_value_noise(float3(q.xy * 4.0, 0.0));
    return lerp(color1, color2, smoothstep(0.5 - soften, 0.5 + soften, n));
}
