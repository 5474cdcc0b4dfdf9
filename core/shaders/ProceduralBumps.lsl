// The BumpMap pattern, called by the generated code of a texture graph. Like every pattern but the bitmap it
// is handed the object-space position, which it does not use.
float4 BumpMap(float2 uv, float3 p, float depth, texture2D image, float normalScale, float realWorldOffsetX,
               float realWorldOffsetY, float realWorldScaleX, float realWorldScaleY, float4x4 xform, int type,
               float wAngle)
{
    float4 q = mul(float4(uv, 0.0, 1.0), xform);
    float h = sample(image, q.xy).r * depth;
    return float4(h, h, h, 1.0);
}
