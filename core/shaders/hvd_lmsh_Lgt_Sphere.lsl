shader hvd_lmsh_Lgt_Sphere : light

#include "hvd_lmsh_utils.lsl"
#include "hvd_lmsh_utils_light.lsl"
#include "hvd_lmsh_utils_sampling.lsl"

uniform float4 u_light_color;

void main()
{
    float3 radiance = u_light_color.rgb * hvd_inverse_square(1.0);
}
