// Tone-mapping helpers.
float3 hvd_exposure(float3 color, float exposure)
{
    return color * exp2(exposure);
}
