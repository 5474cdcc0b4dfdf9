// Texture-coordinate helpers.
float2 hvd_transform_uv(float2 st, float3x3 xform)
{
    float3 p = mul(float3(st, 1.0), xform);
    return p.xy;
}

float3 hvd_transform_point(float3 p, float4x4 xform)
{
    float4 q = mul(float4(p, 1.0), xform);
    return q.xyz;
}
