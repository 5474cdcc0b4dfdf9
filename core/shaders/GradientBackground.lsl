shader GradientBackground : environment

#include "Background.lsl"

uniform bool twoColorsOnly;
uniform float3 backgroundTopColor;
uniform float3 backgroundMiddleColor;
uniform float3 backgroundBottomColor;
// Radians.
uniform float rotationAngle;

void main()
{
    float2 st = background_frame_position(uv, float2(1.0)) - float2(0.5);
    float t = clamp(0.5 + st.x * sin(rotationAngle) + st.y * cos(rotationAngle), 0.0, 1.0);
    float3 color = lerp(backgroundBottomColor, backgroundTopColor, t);
    if (!twoColorsOnly) {
        color = lerp(backgroundBottomColor, backgroundMiddleColor, clamp(t * 2.0, 0.0, 1.0));
        if (t > 0.5) {
            color = lerp(backgroundMiddleColor, backgroundTopColor, t * 2.0 - 1.0);
        }
    }
    float4 result = background_output(color);
}
