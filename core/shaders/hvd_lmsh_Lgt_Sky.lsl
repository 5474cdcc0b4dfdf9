shader hvd_lmsh_Lgt_Sky : light

#include "hvd_lmsh_utils.lsl"
#include "hvd_lmsh_utils_directional_lights.lsl"

// Direct sunlight in linear RGB, already coloured by the atmosphere; (0, 0, 0) below the horizon.
uniform float3 intensity;
uniform bool cast_shadows;
uniform bool u_light_shape_visible;

void main()
{
    // The sun shines along its entity's local -z axis, towards the scene's origin.
    float3 toLight = hvd_direction_to_light(float3(0.0, 0.0, -1.0));
    float3 radiance = intensity;
    bool shadows = cast_shadows;
    bool shapeVisible = u_light_shape_visible;
}
