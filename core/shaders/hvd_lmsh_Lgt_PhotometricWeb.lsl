shader hvd_lmsh_Lgt_PhotometricWeb : light

#include "hvd_lmsh_utils.lsl"
#include "hvd_lmsh_utils_light.lsl"

uniform float4 u_light_color;
uniform bool u_light_shape_visible;

void main()
{
    float3 radiance = u_light_color.rgb * hvd_inverse_square(1.0);
    bool shapeVisible = u_light_shape_visible;
}
