#include "hvd_lmsh_utils_coord.lsl"

// The Wave pattern, called by the generated code of a texture graph.
float4 Wave(float2 uv, float3 p, float4 color1, float4 color2, float4x4 xform)
{
    float3 q = hvd_transform_point(p, xform);
    float w = 0.5 + 0.5 * sin(length(q.xy) * 6.2831853);
    return lerp(color1, color2, w);
}
