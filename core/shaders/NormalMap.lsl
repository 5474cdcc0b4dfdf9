// Tangent-space normal maps.
float3 normal_from_map(float4 encoded, float3 t, float3 b, float3 n, float amount)
{
    float3 m = encoded.rgb * 2.0 - float3(1.0);
    m.xy = m.xy * amount;
    return normalize(m.x * t + m.y * b + m.z * n);
}
