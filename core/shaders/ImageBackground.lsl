shader ImageBackground : environment

#include "Background.lsl"
#include "hvd_lmsh_bitmap.lsl"

uniform texture2D u_background_image;
uniform float4x4 u_background_xform;

void main()
{
    float4 color = hvd_sample_bitmap(u_background_image, background_tile(uv, float2(1.0, 1.0), false), u_background_xform);
}
