shader ImageBackground : environment

#include "Background.lsl"

uniform float3 backgroundColor;
uniform texture2D backgroundImage;

// Layout 0 fits the picture to the screen, 1 places it by offset (pixels) and scale against the render
// target, 2 repeats it as tiles.
uniform int layoutType;
uniform float2 uv_scale;
uniform int2 uv_offset;
uniform int2 imageResolution;
uniform bool keepAspectRatio;
uniform int2 renderTargetResolution;
// Whole quarter turns, 0 to 3.
uniform int imageRotationAngle;

float2 image_background_turn(float2 st, int quarterTurns)
{
    float2 result = st;
    if (quarterTurns == 1) {
        result = float2(st.y, 1.0 - st.x);
    }
    if (quarterTurns == 2) {
        result = float2(1.0, 1.0) - st;
    }
    if (quarterTurns == 3) {
        result = float2(1.0 - st.y, st.x);
    }
    return result;
}

float2 image_background_place(float2 st)
{
    float2 target = max(float2(renderTargetResolution), float2(1.0));
    float2 picture = max(float2(imageResolution), float2(1.0));
    float2 result = st;
    if (keepAspectRatio) {
        float aspect = (picture.x / picture.y) / (target.x / target.y);
        result.x = (st.x - 0.5) / min(aspect, 1.0) + 0.5;
        result.y = (st.y - 0.5) * max(aspect, 1.0) + 0.5;
    }
    if (layoutType != 0) {
        float2 pixel = st * target - float2(uv_offset);
        result = pixel / (picture * uv_scale);
    }
    if (layoutType == 2) {
        result = frac(result);
    }
    return result;
}

void main()
{
    float2 st = image_background_turn(image_background_place(background_frame_position(uv, float2(1.0))),
                                      imageRotationAngle);
    float3 color = backgroundColor;
    bool inside = st.x >= 0.0 && st.y >= 0.0 && st.x <= 1.0 && st.y <= 1.0;
    if (inside) {
        float4 picture = sample(backgroundImage, st);
        color = lerp(backgroundColor, picture.rgb, picture.a);
    }
    float4 result = background_output(color);
}
