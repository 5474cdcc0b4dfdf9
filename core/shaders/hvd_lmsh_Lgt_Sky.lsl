shader hvd_lmsh_Lgt_Sky : light

#include "hvd_lmsh_utils.lsl"
#include "hvd_lmsh_utils_directional_lights.lsl"
#include "hvd_lmsh_XYZGenerator.lsl"

uniform float4 u_light_color;
uniform bool u_light_shape_visible;

void main()
{
    float3 radiance = u_light_color.rgb;
    bool shapeVisible = u_light_shape_visible;
}
