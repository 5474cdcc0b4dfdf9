shader SpotLight : light

#include "hvd_lmsh_utils.lsl"
#include "hvd_lmsh_utils_light.lsl"

uniform float3 color;
// Cosines of the half angles of the inner and the outer cone.
uniform float cosUmbra;
uniform float cosPenumbra;
uniform bool u_light_shape_visible;

void main()
{
    float3 radiance = color * hvd_spot_falloff(1.0, cosUmbra, cosPenumbra);
    bool shapeVisible = u_light_shape_visible;
}
