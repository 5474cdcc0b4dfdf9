// The Gradient pattern, called by the generated code of a texture graph.
float4 Gradient(float2 uv, float3 p, texture1D ramp, float4x4 xform)
{
    float4 q = mul(float4(uv, 0.0, 1.0), xform);
    return sample(ramp, q.x);
}
