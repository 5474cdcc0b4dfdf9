#include "hvd_lmsh_Noise.lsl"
#include "hvd_lmsh_utils_coord.lsl"

// The Marble pattern, called by the generated code of a texture graph.
float4 Marble(float2 uv, float3 p, float4 color1, float4 color2, float4x4 xform, float size, float width)
{
    float3 q = hvd_transform_point(p, xform) / max(size, 0.0001);
    float v = sin(q.x * 8.0 + hvd_fbm(q, 4) * 10.0);
    return lerp(color1, color2, smoothstep(0.0, width, abs(v)));
}
