#include "hvd_lmsh_utils_clipping.lsl"

// Clipping of a material by the scene's global planes.
bool clipped_by_plane(float3 p, float4 plane, bool enabled)
{
    bool clipped = false;
    if (enabled) {
        clipped = hvd_plane_distance(p, plane) < 0.0;
    }
    return clipped;
}
