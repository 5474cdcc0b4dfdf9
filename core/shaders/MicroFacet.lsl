#include "hvd_lmsh_utils_constant.lsl"
#include "Roughness.lsl"

// GGX distribution and masking.
float microfacet_ggx(float cosTheta, float roughness)
{
    float a = roughness_to_alpha(roughness);
    float a2 = a * a;
    float d = cosTheta * cosTheta * (a2 - 1.0) + 1.0;
    return a2 / (hvd_pi() * d * d);
}

float microfacet_smith(float cosTheta, float roughness)
{
    float a = roughness_to_alpha(roughness);
    return 2.0 * cosTheta / (cosTheta + sqrt(a * a + (1.0 - a * a) * cosTheta * cosTheta));
}
