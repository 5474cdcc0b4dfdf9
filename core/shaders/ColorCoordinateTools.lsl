// Colour-space conversions.
float3 srgb_to_linear(float3 c)
{
    return pow(max(c, float3(0.0)), float3(2.2));
}

float3 linear_to_srgb(float3 c)
{
    return pow(max(c, float3(0.0)), float3(1.0 / 2.2));
}
