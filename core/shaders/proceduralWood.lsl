#include "hvd_lmsh_Noise.lsl"
#include "hvd_lmsh_utils_coord.lsl"

// The Wood pattern, called by the generated code of a texture graph.
float4 Wood(float2 uv, float3 p, float4 color1, float4 color2, float4x4 xform)
{
    float3 q = hvd_transform_point(p, xform);
    float r = frac(length(q.xy) * 4.0 + hvd_value_noise(q) * 0.5);
    return lerp(color1, color2, r);
}
