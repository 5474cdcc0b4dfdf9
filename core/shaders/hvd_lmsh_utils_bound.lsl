// Range helpers.
float hvd_saturate(float x)
{
    return clamp(x, 0.0, 1.0);
}

float3 hvd_saturate3(float3 x)
{
    return clamp(x, float3(0.0), float3(1.0));
}
