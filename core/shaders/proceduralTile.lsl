// The Tile pattern, called by the generated code of a texture graph.
float4 Tile(float2 uv, float3 p, float4 brickColor, float brickHeight, float brickWidth, float changeColumn,
            float changeRow, float colorVariance, float edgeRoughness, float fadeVariance, int holes,
            float horizontalCount, float horizontalGap, float lineShift, float4 mortarColor, int perColumn,
            int perRow, int randomSeed, float randomShift, bool repeatX, bool repeatY, float4x4 xform,
            bool useColumnEdit, bool useRowEdit, float verticalCount, float verticalGap)
{
    float4 q = mul(float4(uv, 0.0, 1.0), xform);
    float2 cell = q.xy * float2(horizontalCount, verticalCount);
    cell.x = cell.x + floor(cell.y) * lineShift;
    float2 f = frac(cell);
    float brick = step(horizontalGap, f.x) * step(verticalGap, f.y);
    return lerp(mortarColor, brickColor, brick);
}
