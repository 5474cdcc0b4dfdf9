// The BumpMap pattern, called by the generated code of a texture graph.
float4 BumpMap(float2 uv, float depth, texture2D image, float normalScale, float realWorldOffsetX, float realWorldOffsetY,
               float realWorldScaleX, float realWorldScaleY, float4x4 xform, int type, float wAngle)
{
    float4 p = mul(float4(uv, 0.0, 1.0), xform);
    float h = sample(image, p.xy).r * depth;
    return float4(h, h, h, 1.0);
}
