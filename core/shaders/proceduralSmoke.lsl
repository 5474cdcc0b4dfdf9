#include "hvd_lmsh_smoke.lsl"
#include "hvd_lmsh_utils_coord.lsl"

// The Smoke pattern, called by the generated code of a texture graph.
float4 Smoke(float2 uv, float3 p, float4 color1, float4 color2, int iterations, float phase, float power, float4x4 xform,
             float size)
{
    float3 q = hvd_transform_point(p, xform) / max(size, 0.0001);
    float t = pow(hvd_turbulence(q + float3(phase), iterations), power);
    return lerp(color1, color2, t);
}
