// A single colour over the whole surface.
float4 solid_effect(float4 color)
{
    return color;
}
