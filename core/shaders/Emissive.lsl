// Emission.
float3 emissive_radiance(float4 color, float luminance)
{
    return color.rgb * luminance;
}
