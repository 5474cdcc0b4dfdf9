#include "hvd_lmsh_utils_constant.lsl"

// Ward lobe helpers.
float hvd_ward_lobe(float3 h, float alphaX, float alphaY)
{
    float x = h.x / alphaX;
    float y = h.y / alphaY;
    return exp(-(x * x + y * y) / max(h.z * h.z, 0.0001));
}
