// Clipping against the scene's global planes.
float hvd_plane_distance(float3 p, float4 plane)
{
    return dot(p, plane.xyz) + plane.w;
}
