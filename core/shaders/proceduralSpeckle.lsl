#include "hvd_lmsh_Noise.lsl"
#include "hvd_lmsh_utils_coord.lsl"

// The Speckle pattern, called by the generated code of a texture graph.
float4 Speckle(float2 uv, float3 p, float4 color1, float4 color2, int iterations, float4x4 xform, float size)
{
    float n = hvd_fbm(hvd_transform_point(p, xform) / max(size, 0.0001), iterations);
    return lerp(color1, color2, step(0.6, n));
}
