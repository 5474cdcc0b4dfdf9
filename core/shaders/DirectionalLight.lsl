shader DirectionalLight : light

#include "hvd_lmsh_utils.lsl"
#include "hvd_lmsh_utils_directional_lights.lsl"

uniform float3 color;
uniform bool u_light_shape_visible;

void main()
{
    // The light shines along its entity's local -z axis.
    float3 toLight = hvd_direction_to_light(float3(0.0, 0.0, -1.0));
    float3 radiance = color;
    bool shapeVisible = u_light_shape_visible;
}
