// The Gradient pattern, called by the generated code of a texture graph.
float4 Gradient(float2 uv, float3 p, texture1D colorGradient, float noiseAmount, float noiseHigh, float noiseLevels,
                float noiseLow, float noisePhase, float noiseSize, float noiseSmooth, int noiseType, bool repeatX,
                bool repeatY, float4x4 xform, int type)
{
    float4 q = mul(float4(uv, 0.0, 1.0), xform);
    return sample(colorGradient, q.x);
}
