shader hvd_lmsh_Env_Sky : environment

#include "hvd_lmsh_utils.lsl"
#include "hvd_lmsh_XYZGenerator.lsl"
#include "hvd_lmsh_utils_tonemapping.lsl"

uniform float3 u_sun_direction;

void main()
{
    float3 sky = hvd_xyz_to_rgb(float3(0.95, 1.0, 1.09));
}
