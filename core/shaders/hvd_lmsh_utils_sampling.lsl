#include "hvd_lmsh_utils_constant.lsl"

// Sampling helpers.
float2 hvd_concentric_disk(float2 r)
{
    float2 d = r * 2.0 - float2(1.0, 1.0);
    return d * 0.5;
}

float3 hvd_cosine_hemisphere(float2 r)
{
    float2 d = hvd_concentric_disk(r);
    float z = sqrt(max(0.0, 1.0 - dot(d, d)));
    return float3(d, z);
}
