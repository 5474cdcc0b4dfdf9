// Glossy refraction direction.
float3 refract_glossy(float3 incident, float3 n, float eta)
{
    return refract(incident, n, eta);
}
