shader SimpleBackground : environment

#include "Background.lsl"
#include "ColorCoordinateTools.lsl"

uniform float4 u_background_color;

void main()
{
    float3 color = u_background_color.rgb;
}
