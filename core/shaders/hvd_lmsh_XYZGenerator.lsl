// CIE XYZ to linear RGB.
float3 hvd_xyz_to_rgb(float3 xyz)
{
    float r = 3.2406 * xyz.x - 1.5372 * xyz.y - 0.4986 * xyz.z;
    float g = -0.9689 * xyz.x + 1.8758 * xyz.y + 0.0415 * xyz.z;
    float b = 0.0557 * xyz.x - 0.2040 * xyz.y + 1.0570 * xyz.z;
    return float3(r, g, b);
}
