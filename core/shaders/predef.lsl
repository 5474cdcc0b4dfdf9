// Names the renderer defines for every shader, listed for readers:
// uv, uv1 to uv4 (float2), tangent, bitangent, binormal (float3),
// SurfacePositionLocal (float3, object space).
