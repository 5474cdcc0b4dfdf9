// Roughness conversions.
float roughness_to_alpha(float roughness)
{
    float r = clamp(roughness, 0.001, 1.0);
    return r * r;
}
