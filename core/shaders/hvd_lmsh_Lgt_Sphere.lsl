shader hvd_lmsh_Lgt_Sphere : light

#include "hvd_lmsh_utils.lsl"
#include "hvd_lmsh_utils_light.lsl"
#include "hvd_lmsh_utils_sampling.lsl"

uniform bool u_light_shape_visible;
// Shadows and maps, as every photometric light sends them.
uniform bool cast_shadows;
uniform bool lightAffectShadowCol;
uniform float3 shadowCol;
uniform float shadowDensity;
uniform bool useShadowColMap;
uniform texture2D shadowColMap;
uniform bool projMapOn;
uniform texture2D projMap;
// The light's colour, and the colour and intensity (candela) of its whole emitter.
uniform float3 color;
uniform float3 integratedColor;
uniform float intensity;

void main()
{
    float3 radiance = integratedColor * hvd_inverse_square(1.0);
    bool shapeVisible = u_light_shape_visible;
}
