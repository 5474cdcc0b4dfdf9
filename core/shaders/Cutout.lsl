// Cut-out opacity.
bool cutout_discarded(float4 opacity)
{
    return (opacity.r + opacity.g + opacity.b) < 0.0001;
}
