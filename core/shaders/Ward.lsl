#include "hvd_lmsh_utils_ward.lsl"
#include "SimpleFresnel.lsl"

// The Ward reflectance model.
float3 ward_specular(float3 h, float3 color, float alphaX, float alphaY)
{
    return color * hvd_ward_lobe(h, alphaX, alphaY) / (4.0 * hvd_pi() * alphaX * alphaY);
}
