#include "hvd_lmsh_utils_constant.lsl"
#include "hvd_lmsh_utils_bound.lsl"
#include "hvd_lmsh_utils_coord.lsl"
#include "hvd_lmsh_utils_sampling.lsl"

// General helpers.
float hvd_luminance(float3 color)
{
    return dot(color, float3(0.2126, 0.7152, 0.0722));
}
