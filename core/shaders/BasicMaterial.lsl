#include "hvd_lmsh_utils_constant.lsl"

// A Lambertian base.
float3 basic_diffuse(float3 albedo)
{
    return albedo * hvd_inv_pi();
}
