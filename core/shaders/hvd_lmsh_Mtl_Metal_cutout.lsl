// Perforation patterns of metal sheets: 1 round holes, 2 square holes, 3 staggered round holes, 4 staggered
// square holes, 5 slots, 6 staggered slots. st is in the sheet's length unit; frequency is
// 1 / (space + size), the cells per unit. 1 where the sheet is, 0 in a hole.
float metal_perforation_cell(float2 cell, int kind)
{
    float2 f = abs(cell - float2(0.5, 0.5));
    float inside = 1.0;
    if (kind == 1 || kind == 3) {
        inside = length(f) < 0.5 ? 0.0 : 1.0;
    }
    if (kind == 2 || kind == 4) {
        inside = max(f.x, f.y) < 0.5 ? 0.0 : 1.0;
    }
    if (kind == 5 || kind == 6) {
        inside = (f.x < 0.5 && f.y < 0.25) ? 0.0 : 1.0;
    }
    return inside;
}

float metal_perforation(float2 st, int kind, float size, float center, float frequency)
{
    if (kind <= 0 || frequency <= 0.0) {
        return 1.0;
    }
    float2 q = st * frequency;
    if (kind == 3 || kind == 4 || kind == 6) {
        q.x = q.x + 0.5 * floor(q.y);
    }
    // The hole fills size / (space + size) of its cell; center shifts it inside the cell.
    float2 cell = frac(q + float2(center, center));
    float fill = size * frequency;
    float2 hole = (cell - float2(0.5, 0.5)) / max(fill, 0.0001) + float2(0.5, 0.5);
    float2 clamped = clamp(hole, 0.0, 1.0);
    if (hole.x != clamped.x || hole.y != clamped.y) {
        return 1.0;
    }
    return metal_perforation_cell(hole, kind);
}
