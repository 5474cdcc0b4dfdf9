// The Tile pattern, called by the generated code of a texture graph.
float4 Tile(float2 uv, float3 p, float4 groutColor, float4 tileColor, float4x4 xform)
{
    float4 q = mul(float4(uv, 0.0, 1.0), xform);
    float2 f = frac(q.xy);
    float grout = step(0.05, f.x) * step(0.05, f.y);
    return lerp(groutColor, tileColor, grout);
}
