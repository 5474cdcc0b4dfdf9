// The UnifiedBitmap pattern, called by the generated code of a texture graph.
float4 UnifiedBitmap(float2 uv, float3 amount, texture2D image, float3 gain, bool isCube, float4x4 xform)
{
    float4 p = mul(float4(uv, 0.0, 1.0), xform);
    float4 c = sample(image, p.xy);
    return float4(c.rgb * amount * gain, c.a);
}
