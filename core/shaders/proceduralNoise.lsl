#include "hvd_lmsh_Noise.lsl"
#include "hvd_lmsh_utils_coord.lsl"

// The Noise pattern, called by the generated code of a texture graph.
float4 Noise(float2 uv, float3 p, float4 color1, float4 color2, float levels, float phase, float4x4 xform, float size,
             float thresholdHigh, float thresholdLow, int type)
{
    float n = hvd_fbm(hvd_transform_point(p, xform) / max(size, 0.0001) + float3(phase), 4);
    n = smoothstep(thresholdLow, thresholdHigh, n);
    return lerp(color1, color2, n);
}
