#include "hvd_lmsh_Noise.lsl"

// A grey noise for checking the noise functions on a surface.
float4 hvd_noise_test(float3 p)
{
    float n = hvd_value_noise(p);
    return float4(n, n, n, 1.0);
}
