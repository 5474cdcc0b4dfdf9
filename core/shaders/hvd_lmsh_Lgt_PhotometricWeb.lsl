shader hvd_lmsh_Lgt_PhotometricWeb : light

#include "hvd_lmsh_utils.lsl"
#include "hvd_lmsh_utils_light.lsl"

uniform float4 u_light_color;

void main()
{
    float3 radiance = u_light_color.rgb * hvd_inverse_square(1.0);
}
