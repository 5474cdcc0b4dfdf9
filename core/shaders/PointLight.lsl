shader PointLight : light

#include "hvd_lmsh_utils.lsl"
#include "SimplePointLight.lsl"

uniform float3 color;
uniform bool u_light_shape_visible;

void main()
{
    float3 radiance = simple_point_light(color, 1.0);
    bool shapeVisible = u_light_shape_visible;
}
