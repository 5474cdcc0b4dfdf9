shader hvd_lmsh_Lgt_PhotometricWeb : light

#include "hvd_lmsh_utils.lsl"
#include "hvd_lmsh_utils_light.lsl"

uniform float4 u_light_color;
uniform bool u_light_shape_visible;
uniform texture1D thetaCDF;
uniform float3 thetaI;
uniform texture2D phiCDF;
uniform float3 phiI;
uniform float MxN;
uniform texture2D webMap;
uniform float2 web_vertical_span;
uniform float2 web_horizon_span;
uniform int web_photo_type;
uniform int web_symmetry_type;

void main()
{
    float3 radiance = u_light_color.rgb * hvd_inverse_square(1.0);
    bool shapeVisible = u_light_shape_visible;
}
