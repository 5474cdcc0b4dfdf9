#include "hvd_lmsh_smoke.lsl"
#include "hvd_lmsh_utils_coord.lsl"

// The Smoke pattern, called by the generated code of a texture graph.
float4 Smoke(float2 uv, float3 p, float4 color1, float4 color2, float4x4 xform)
{
    float t = hvd_turbulence(hvd_transform_point(p, xform), 5);
    return lerp(color1, color2, t);
}
