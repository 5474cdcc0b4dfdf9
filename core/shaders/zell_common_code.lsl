#include "ZellCommon.lsl"
#include "zell_common_uniforms.lsl"

// Distance from a point to the tile's outline, negative inside; the outline is the host's polygon.
float zell_tile_edge_distance(float2 p)
{
    float distance = -1000000.0;
    for (int i = 0; i < u_tile_vertices_count; i = i + 1) {
        float3 edge = u_tile_normal_to_edges[i];
        float d = dot(p - u_tile_vertices[i], edge.xy) - edge.z;
        distance = max(distance, d);
    }
    return distance;
}

// The surface coordinates inside the tile that covers st; st itself while tiling is off.
float2 zell_tile_uv(float2 st)
{
    float2 result = st;
    if (u_surface_is_tiling) {
        float3 placed = mul(float3(st, 1.0), u_overall_tile_transform);
        float2 cell = placed.xy - u_tile_bbox_min;
        float a = floor(dot(cell, u_inverse_offset_ab.xy));
        float b = floor(dot(cell, u_inverse_offset_ab.zw));
        a = clamp(a, float(u_tile_range_a.x), float(u_tile_range_a.y));
        b = clamp(b, float(u_tile_range_b.x), float(u_tile_range_b.y));
        float2 local = cell - a * u_offset_vector_a - b * u_offset_vector_b;
        if (u_random_offset_mode != 0) {
            local = local + u_transformed_offset * frac((a + b) * 0.618 + float(u_tile_index));
        }
        float c = cos(u_rotation_angle);
        float s = sin(u_rotation_angle);
        local = float2(c * local.x - s * local.y, s * local.x + c * local.y);
        result = local.x * u_transformed_axesS + local.y * u_transformed_axesT;
        float4 world = mul(float4(result, 0.0, 1.0), u_overall_inverse_tile_transform);
        result = world.xy;
    }
    return result;
}

// Coverage of the tile with its inset and rounded corners; 1 while tiling is off.
float zell_tile_coverage(float2 st)
{
    float coverage = 1.0;
    if (u_surface_is_tiling) {
        float rounding = u_overall_corner_rounding_size * cos(u_overall_corner_rounding_angle);
        float d = zell_tile_edge_distance(st) + u_inset_radius + rounding;
        coverage = 1.0 - step(0.0, d);
        if (u_base_material_index < 0) {
            coverage = 0.0;
        }
    }
    return coverage;
}

// The common surface: its normal, roughness, anisotropy and rotation at st.
float3 zell_surface_normal(float3 t, float3 b, float3 n, float2 st)
{
    float3 result = zell_normal_map(u_use_surface_normal_map, u_surface_normal_map, u_surface_normal_map_transform,
                                    u_surface_normal_rotation, u_surface_normal_scale,
                                    u_surface_normal_gradient_factors, u_surface_normal_is_gradient_map, t, b, n,
                                    st);
    if (u_use_bump_adjust_method) {
        result = normalize(lerp(n, result, 0.5));
    }
    return result;
}

float zell_surface_roughness(float2 st)
{
    return zell_scalar_map(u_use_surface_roughness_map, u_surface_roughness_map, u_surface_roughness_map_transform,
                           u_surface_roughness_map_amount, u_surface_roughness, st);
}

float3 zell_surface_albedo(float2 st)
{
    return zell_color_map(u_use_surface_albedo_map, u_surface_albedo_map, u_surface_albedo_map_transform,
                          u_surface_albedo_map_amount, u_surface_albedo, st);
}

// The lobe's half vector turned by the surface rotation and stretched by its anisotropy.
float3 zell_surface_lobe(float cosTheta, float2 st)
{
    float anisotropy = zell_scalar_map(u_use_surface_anisotropy_map, u_surface_anisotropy_map,
                                       u_surface_anisotropy_map_transform, u_surface_anisotropy_map_amount,
                                       u_surface_anisotropy, st);
    float rotation = zell_scalar_map(u_use_surface_rotation_map, u_surface_rotation_map,
                                     u_surface_rotation_map_transform, u_surface_rotation_map_amount,
                                     u_surface_rotation, st);
    float3 h = float3(cos(rotation) * anisotropy, sin(rotation), cosTheta);
    if (u_surface_ndf_type == 0) {
        h.xy = h.xy * 0.5;
    }
    return normalize(h);
}

// Cut-out, tile coverage and the global clipping planes.
bool zell_hidden(float2 st, float3 p)
{
    float4 cutout = float4(zell_scalar_map(u_use_surface_cutout_map, u_surface_cutout_map,
                                           u_surface_cutout_map_transform, u_surface_cutout_map_amount, 1.0, st));
    bool discarded = cutout_discarded(cutout) || zell_tile_coverage(st) < 0.5;
    bool clipped = u_globalClippingMapEnable && _transparentHint;
    float4 clipRow = sample(u_globalClippingMap, 0.0);
    return discarded || clipped_by_plane(p, clipRow, clipped);
}

// The extra colour the host lays over the result.
float4 zell_finish(float4 color)
{
    return apply_extra_color_and_alpha(color, u_extra_color_and_alpha, u_extra_color_and_alpha_is_set,
                                       u_extra_color_and_alpha_is_only_alpha);
}
