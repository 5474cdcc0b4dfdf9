// The UnifiedBitmap pattern, called by the generated code of a texture graph.
float4 UnifiedBitmap(float2 uv, float amount, texture2D image, float gain, bool isCube, float4x4 xform)
{
    float4 p = mul(float4(uv, 0.0, 1.0), xform);
    float4 c = sample(image, p.xy) * amount;
    return float4(c.rgb * gain, c.a);
}
