// A two-colour checker over texture space.
float checker_mask(float2 st)
{
    float2 cell = floor(st);
    return frac((cell.x + cell.y) * 0.5) * 2.0;
}
