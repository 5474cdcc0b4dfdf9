// Anisotropic roughness split.
float2 anisotropy_alpha(float roughness, float anisotropy)
{
    float aspect = sqrt(1.0 - 0.9 * anisotropy);
    return float2(roughness / aspect, roughness * aspect);
}
