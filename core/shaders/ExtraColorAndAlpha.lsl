// Extra colour and alpha applied over a material.
float4 apply_extra_color_and_alpha(float4 color, float4 extra, bool isSet, bool onlyAlpha)
{
    float4 result = color;
    if (isSet) {
        if (onlyAlpha) {
            result.a = extra.a;
        } else {
            result = extra;
        }
    }
    return result;
}
