// Perforation pattern of metal.
float metal_perforation(float2 st, float size)
{
    float2 f = frac(st) - float2(0.5);
    return length(f) < size * 0.5 ? 0.0 : 1.0;
}
