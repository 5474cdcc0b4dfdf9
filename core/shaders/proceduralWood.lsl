#include "hvd_lmsh_Noise.lsl"
#include "hvd_lmsh_utils_coord.lsl"

// The Wood pattern, called by the generated code of a texture graph.
float4 Wood(float2 uv, float3 p, float axialNoise, float4 color1, float4 color2, float radialNoise, float4x4 xform,
            float thickness)
{
    float3 q = hvd_transform_point(p, xform);
    float r = length(q.xy) / max(thickness, 0.0001) + hvd_value_noise(q * axialNoise) * radialNoise * 0.1;
    return lerp(color1, color2, frac(r));
}
