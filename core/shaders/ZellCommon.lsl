#include "hvd_lmsh_utils.lsl"
#include "MicroFacet.lsl"
#include "SimpleFresnel.lsl"

// Helpers shared by the physically based materials.
float3 zell_specular(float3 f0, float cosTheta, float roughness)
{
    float f = simple_fresnel(cosTheta, 0.04);
    return f0 * f * microfacet_ggx(cosTheta, roughness);
}
