#include "Checker.lsl"

// The Checker pattern, called by the generated code of a texture graph.
float4 Checker(float2 uv, float3 p, float4 color1, float4 color2, bool repeatX, bool repeatY, float4x4 xform,
               float soften)
{
    float4 q = mul(float4(uv, 0.0, 1.0), xform);
    return lerp(color1, color2, checker_mask(q.xy));
}
