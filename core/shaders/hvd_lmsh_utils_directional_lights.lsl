#include "hvd_lmsh_utils_light.lsl"

// Directional light helpers.
float3 hvd_direction_to_light(float3 direction)
{
    return normalize(-direction);
}
