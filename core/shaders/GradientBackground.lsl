shader GradientBackground : environment

#include "Background.lsl"
#include "ColorCoordinateTools.lsl"

uniform float4 u_background_top_color;
uniform float4 u_background_bottom_color;

void main()
{
    float4 color = lerp(u_background_bottom_color, u_background_top_color, uv.y);
}
