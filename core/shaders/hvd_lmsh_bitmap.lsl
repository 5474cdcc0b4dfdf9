// Sampling of a bitmap with its texture transform.
float4 hvd_sample_bitmap(texture2D image, float2 st, float4x4 xform)
{
    float4 p = mul(float4(st, 0.0, 1.0), xform);
    return sample(image, p.xy);
}
