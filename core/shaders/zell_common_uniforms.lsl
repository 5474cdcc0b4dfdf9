// Uniforms every physically based material reads.

// Tiling: the outline of one tile and its placement in the pattern.
uniform bool u_surface_is_tiling;
uniform float3x3 u_overall_tile_transform;
uniform float4x4 u_overall_inverse_tile_transform;
uniform float u_inset_radius;
uniform float u_overall_corner_rounding_size;
uniform float u_overall_corner_rounding_angle;
uniform float2 u_offset_vector_a;
uniform float2 u_offset_vector_b;
uniform int u_tile_index;
uniform float2 u_tile_bbox_min;
uniform float2 u_tile_vertices[64];
uniform float3 u_tile_normal_to_edges[64];
uniform int u_tile_vertices_count;
uniform int u_base_material_index;
uniform int u_random_offset_mode;
uniform float2 u_transformed_offset;
uniform float2 u_transformed_axesS;
uniform float2 u_transformed_axesT;
uniform float u_rotation_angle;
uniform float4 u_inverse_offset_ab;
uniform int2 u_tile_range_a;
uniform int2 u_tile_range_b;

// The surface and its maps.
uniform float u_surface_roughness;
uniform int u_surface_ndf_type;
uniform float u_surface_anisotropy;
uniform float u_surface_rotation;
uniform float3 u_surface_albedo;

uniform bool u_use_surface_normal_map;
uniform texture2D u_surface_normal_map;
uniform float3x3 u_surface_normal_map_transform;
uniform float u_surface_normal_scale;
uniform float3x3 u_surface_normal_rotation;
uniform float2 u_surface_normal_gradient_factors;
uniform bool u_surface_normal_is_gradient_map;
uniform bool u_use_bump_adjust_method;

uniform bool u_use_surface_cutout_map;
uniform texture2D u_surface_cutout_map;
uniform float3x3 u_surface_cutout_map_transform;
uniform float u_surface_cutout_map_amount;
uniform bool u_use_surface_roughness_map;
uniform texture2D u_surface_roughness_map;
uniform float3x3 u_surface_roughness_map_transform;
uniform float u_surface_roughness_map_amount;
uniform bool u_use_surface_albedo_map;
uniform texture2D u_surface_albedo_map;
uniform float3x3 u_surface_albedo_map_transform;
uniform float3 u_surface_albedo_map_amount;
uniform bool u_use_surface_anisotropy_map;
uniform texture2D u_surface_anisotropy_map;
uniform float3x3 u_surface_anisotropy_map_transform;
uniform float u_surface_anisotropy_map_amount;
uniform bool u_use_surface_rotation_map;
uniform texture2D u_surface_rotation_map;
uniform float3x3 u_surface_rotation_map_transform;
uniform float u_surface_rotation_map_amount;

// What the material base and the host write.
uniform bool _transparentHint;
uniform texture1D u_globalClippingMap;
uniform bool u_globalClippingMapEnable;
uniform float4 u_extra_color_and_alpha;
uniform bool u_extra_color_and_alpha_is_set;
uniform bool u_extra_color_and_alpha_is_only_alpha;
