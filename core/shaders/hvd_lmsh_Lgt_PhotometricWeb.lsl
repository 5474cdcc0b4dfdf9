shader hvd_lmsh_Lgt_PhotometricWeb : light

#include "hvd_lmsh_utils.lsl"
#include "hvd_lmsh_utils_light.lsl"

uniform bool u_light_shape_visible;
// The sampled web: its tables for picking directions, its normalised map and the file's angle spans.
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
// The web's placement on the light, sent transposed.
uniform float4x4 webRotationMatrix;
// Shadows and maps, as every photometric light sends them.
uniform bool cast_shadows;
uniform bool lightAffectShadowCol;
uniform float3 shadowCol;
uniform float shadowDensity;
uniform bool useShadowColMap;
uniform texture2D shadowColMap;
uniform bool projMapOn;
uniform texture2D projMap;
// The emitter's shape code and sizes, and the colour times the web's peak intensity.
uniform int areaType;
uniform float discRadius;
uniform float rectangleWidth;
uniform float rectangleLength;
uniform float3 rgbLightColor;

void main()
{
    float3 radiance = rgbLightColor * hvd_inverse_square(1.0);
    bool shapeVisible = u_light_shape_visible;
}
