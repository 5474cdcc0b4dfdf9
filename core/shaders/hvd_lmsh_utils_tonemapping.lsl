// Tone-mapping helpers.

// Reverse tone mapping of a background: while on, the background's colours are given in the display's
// range and are mapped back so that the host's tone mapping of the frame returns them unchanged.
uniform bool u_tm_enabled;

float3 hvd_exposure(float3 color, float exposure)
{
    return color * exp2(exposure);
}

// The inverse of the curve c / (1 + c), for colours below 1.
float3 hvd_reverse_tonemap(float3 color)
{
    float3 displayed = min(max(color, float3(0.0)), float3(0.999));
    float3 result = color;
    if (u_tm_enabled) {
        result = displayed / (float3(1.0) - displayed);
    }
    return result;
}
