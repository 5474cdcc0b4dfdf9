#include "hvd_lmsh_Noise.lsl"
#include "hvd_lmsh_utils_coord.lsl"

// The Noise pattern, called by the generated code of a texture graph.
float4 Noise(float2 uv, float3 p, float4 color1, float4 color2, float4x4 xform)
{
    float n = hvd_fbm(hvd_transform_point(p, xform), 4);
    return lerp(color1, color2, n);
}
