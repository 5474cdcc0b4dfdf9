shader PointLight : light

#include "hvd_lmsh_utils.lsl"
#include "SimplePointLight.lsl"

uniform float4 u_light_color;

void main()
{
    float3 radiance = simple_point_light(u_light_color.rgb, 1.0);
}
