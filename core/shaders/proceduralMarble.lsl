#include "hvd_lmsh_Noise.lsl"
#include "hvd_lmsh_utils_coord.lsl"

// The Marble pattern, called by the generated code of a texture graph.
float4 Marble(float2 uv, float3 p, float4 stoneColor, float4 veinColor, float veinWidth, float4x4 xform)
{
    float3 q = hvd_transform_point(p, xform);
    float v = sin(q.x * 8.0 + hvd_fbm(q, 4) * veinWidth * 10.0);
    return lerp(stoneColor, veinColor, abs(v));
}
