shader hvd_lmsh_Lgt_Direction : light

#include "hvd_lmsh_utils.lsl"
#include "hvd_lmsh_utils_directional_lights.lsl"

uniform float4 u_light_color;
uniform float3 u_light_direction;

void main()
{
    float3 toLight = hvd_direction_to_light(u_light_direction);
    float3 radiance = u_light_color.rgb;
}
