shader hvd_lmsh_Lgt_Spot : light

#include "hvd_lmsh_utils.lsl"
#include "hvd_lmsh_utils_light.lsl"

uniform float4 u_light_color;
uniform bool u_light_shape_visible;

void main()
{
    float3 radiance = u_light_color.rgb * hvd_spot_falloff(1.0, 0.9, 0.8);
    bool shapeVisible = u_light_shape_visible;
}
