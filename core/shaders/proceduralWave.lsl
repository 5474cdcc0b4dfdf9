#include "hvd_lmsh_utils_coord.lsl"

// The Wave pattern, called by the generated code of a texture graph.
float4 Wave(float2 uv, float3 p, float amplitude, float4 color1, float4 color2, int distribution, int numWaveSets,
            float phase, int randomSeed, float4x4 xform, float waveLenMax, float waveLenMin, float waveRadius)
{
    float3 q = hvd_transform_point(p, xform);
    float len = max(0.5 * (waveLenMin + waveLenMax), 0.0001);
    float w = 0.5 + 0.5 * amplitude * sin(length(q.xy) * 6.2831853 / len + phase);
    return lerp(color1, color2, w);
}
