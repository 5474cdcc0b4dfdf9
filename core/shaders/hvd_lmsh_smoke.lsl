#include "hvd_lmsh_Noise.lsl"

// Turbulence used by the smoke pattern.
float hvd_turbulence(float3 p, int octaves)
{
    return abs(hvd_fbm(p, octaves) * 2.0 - 1.0);
}
