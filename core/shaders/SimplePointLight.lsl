#include "hvd_lmsh_utils_light.lsl"

// Radiance of a point light at a distance.
float3 simple_point_light(float3 intensity, float distance)
{
    return intensity * hvd_inverse_square(distance);
}
