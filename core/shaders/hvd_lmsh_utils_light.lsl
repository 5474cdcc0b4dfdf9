#include "hvd_lmsh_utils_constant.lsl"

// Light falloff helpers.
float hvd_inverse_square(float distance)
{
    return 1.0 / max(distance * distance, 0.0001);
}

float hvd_spot_falloff(float cosAngle, float cosInner, float cosOuter)
{
    return smoothstep(cosOuter, cosInner, cosAngle);
}
