// Phong lobe.
float phong_lobe(float cosAlpha, float exponent)
{
    return pow(max(cosAlpha, 0.0), exponent);
}
