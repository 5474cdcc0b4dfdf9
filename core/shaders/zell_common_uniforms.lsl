// Uniforms every physically based material reads.
uniform float3 u_tile_vertices[16];
uniform float3 u_tile_normal_to_edges[16];
uniform bool u_use_bump_adjust_method;
