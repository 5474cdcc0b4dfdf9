///AUTO_CODEGEN_TAG:shader_name_begin
shader zell_wood : material
///AUTO_CODEGEN_TAG:shader_name_end

#include "Common.lsl"
#include "GlobalClippingPlanes.lsl"
#include "ExtraColorAndAlpha.lsl"
#include "zell_common_uniforms.lsl"
#include "zell_common_code.lsl"
#include "procedurals.lsl"

// The virtual tree, its growth rings, pores, rays and fibres.
uniform float4x4 u_wood_virtual_tree_transform;
uniform float4x4 u_wood_inverse_virtual_tree_direction_transform;
uniform float u_wood_ring_thickness;
uniform float u_wood_latewood_ratio;
uniform float u_wood_earlywood_sharpness;
uniform float u_wood_latewood_sharpness;
uniform float3 u_wood_early_color;
uniform float u_wood_late_color_power;
uniform float u_wood_secondary_color_power;
uniform bool u_wood_use_manual_late_color;
uniform float3 u_wood_manual_late_color;
uniform bool u_wood_use_pores;
uniform int u_wood_pore_type;
uniform float u_wood_pore_cell_dim;
uniform float u_wood_pore_radius;
uniform float u_wood_pore_color_power;
uniform float u_wood_pore_depth;
uniform bool u_wood_use_rays;
uniform float u_wood_ray_color_power;
uniform float u_wood_ray_seg_length_z;
uniform int u_wood_ray_num_slices;
uniform float u_wood_ray_ellipse_radius_x;
uniform float u_wood_ray_ellipse_z2x;
uniform float u_wood_fiber_roughness;
uniform float u_wood_diffuse_lobe_weight;
uniform bool u_wood_use_latewood_bump;
uniform float u_wood_latewood_bump_depth;
uniform bool u_wood_use_groove_roughness;
uniform float u_wood_groove_roughness;

// Each noise layer: up to 16 bands of frequency and weight, one per matrix element.
uniform bool u_wood_fiber_perlin_enable;
uniform int u_wood_fiber_perlin_band_count;
uniform float4x4 u_wood_fiber_perlin_frequencies;
uniform float4x4 u_wood_fiber_perlin_weights;
uniform float u_wood_fiber_perlin_scale_z;
uniform bool u_wood_fiber_cosine_enable;
uniform int u_wood_fiber_cosine_band_count;
uniform float4x4 u_wood_fiber_cosine_frequencies;
uniform float4x4 u_wood_fiber_cosine_weights;
uniform float u_wood_fiber_min_period;
uniform bool u_wood_growth_perlin_enable;
uniform int u_wood_growth_perlin_band_count;
uniform float4x4 u_wood_growth_perlin_frequencies;
uniform float4x4 u_wood_growth_perlin_weights;
uniform bool u_wood_diffuse_perlin_enable;
uniform int u_wood_diffuse_perlin_band_count;
uniform float4x4 u_wood_diffuse_perlin_frequencies;
uniform float4x4 u_wood_diffuse_perlin_weights;
uniform float u_wood_diffuse_perlin_scale_z;
uniform bool u_wood_secondary_perlin_enable;
uniform int u_wood_secondary_perlin_band_count;
uniform float4x4 u_wood_secondary_perlin_frequencies;
uniform float4x4 u_wood_secondary_perlin_weights;
uniform float u_wood_secondary_perlin_scale_z;
uniform bool u_wood_earlycolor_perlin_enable;
uniform int u_wood_earlycolor_perlin_band_count;
uniform float4x4 u_wood_earlycolor_perlin_frequencies;
uniform float4x4 u_wood_earlycolor_perlin_weights;
uniform bool u_wood_latecolor_perlin_enable;
uniform int u_wood_latecolor_perlin_band_count;
uniform float4x4 u_wood_latecolor_perlin_frequencies;
uniform float4x4 u_wood_latecolor_perlin_weights;

uniform bool u_wood_curly_distortion_enable;
uniform float u_wood_curly_distortion_scale;
uniform bool u_use_wood_curly_distortion_map;
uniform texture2D u_wood_curly_distortion_map;
uniform float3x3 u_wood_curly_distortion_map_transform;
uniform float u_wood_curly_distortion_map_amount;

///AUTO_CODEGEN_TAG:uniforms_begin
///AUTO_CODEGEN_TAG:uniforms_end

// The sum of a layer's bands at x: element i of the two matrices is band i.
float wood_layer(bool enabled, int count, float4x4 frequencies, float4x4 weights, float x, bool cosine)
{
    float sum = 0.0;
    if (enabled) {
        for (int i = 0; i < count; i = i + 1) {
            float f = frequencies[i / 4][i - (i / 4) * 4];
            float w = weights[i / 4][i - (i / 4) * 4];
            float wave = sin(x * f * 6.2831855);
            if (cosine) {
                wave = cos(x * f);
            }
            sum = sum + w * wave;
        }
    }
    return sum;
}

void main()
{
    float2 st = zell_tile_uv(uv);
    float2 unusedSets = uv1.xy + uv2.xy + uv3.xy + uv4.xy;
    float3 p = hvd_transform_point(SurfacePositionLocal, u_wood_virtual_tree_transform);
    float3 axis = normalize(mul(float4(0.0, 0.0, 1.0, 0.0), u_wood_inverse_virtual_tree_direction_transform).xyz);

    if (u_wood_curly_distortion_enable) {
        float curl = zell_scalar_map(u_use_wood_curly_distortion_map, u_wood_curly_distortion_map,
                                     u_wood_curly_distortion_map_transform, u_wood_curly_distortion_map_amount, 0.0,
                                     st);
        p.xy = p.xy + float2(curl, curl) * u_wood_curly_distortion_scale;
    }

    float angle = atan2(p.y, p.x);
    float radius = length(p.xy);
    radius = radius + wood_layer(u_wood_growth_perlin_enable, u_wood_growth_perlin_band_count,
                                 u_wood_growth_perlin_frequencies, u_wood_growth_perlin_weights, p.z, false);
    radius = radius + wood_layer(u_wood_fiber_perlin_enable, u_wood_fiber_perlin_band_count,
                                 u_wood_fiber_perlin_frequencies, u_wood_fiber_perlin_weights,
                                 p.z * u_wood_fiber_perlin_scale_z, false);
    radius = radius + wood_layer(u_wood_fiber_cosine_enable, u_wood_fiber_cosine_band_count,
                                 u_wood_fiber_cosine_frequencies, u_wood_fiber_cosine_weights, angle, true) *
                          u_wood_fiber_min_period;

    float ring = frac(radius / u_wood_ring_thickness);
    float late = smoothstep(1.0 - u_wood_latewood_ratio, 1.0, ring);
    late = pow(late, u_wood_latewood_sharpness) * (1.0 - pow(1.0 - ring, u_wood_earlywood_sharpness));

    float3 early = u_wood_early_color *
                   (1.0 + wood_layer(u_wood_earlycolor_perlin_enable, u_wood_earlycolor_perlin_band_count,
                                     u_wood_earlycolor_perlin_frequencies, u_wood_earlycolor_perlin_weights, p.z,
                                     false));
    float3 lateColor = pow(early, float3(u_wood_late_color_power));
    if (u_wood_use_manual_late_color) {
        lateColor = u_wood_manual_late_color;
    }
    lateColor = lateColor * (1.0 + wood_layer(u_wood_latecolor_perlin_enable, u_wood_latecolor_perlin_band_count,
                                              u_wood_latecolor_perlin_frequencies, u_wood_latecolor_perlin_weights,
                                              p.z, false));
    float3 color = lerp(early, lateColor, late);
    float secondary = wood_layer(u_wood_secondary_perlin_enable, u_wood_secondary_perlin_band_count,
                                 u_wood_secondary_perlin_frequencies, u_wood_secondary_perlin_weights,
                                 p.z * u_wood_secondary_perlin_scale_z, false);
    color = color * pow(float3(1.0 + secondary), float3(u_wood_secondary_color_power));

    float roughness = zell_surface_roughness(st);
    if (u_wood_use_pores) {
        float2 cell = frac(p.xy / u_wood_pore_cell_dim) - float2(0.5, 0.5);
        float pore = 1.0 - step(u_wood_pore_radius, length(cell) * u_wood_pore_cell_dim);
        if (u_wood_pore_type != 0) {
            pore = pore * late;
        }
        color = lerp(color, pow(color, float3(u_wood_pore_color_power)), pore);
        roughness = roughness + pore * u_wood_pore_depth;
    }
    if (u_wood_use_rays) {
        float slice = floor(frac(angle / 6.2831855) * float(u_wood_ray_num_slices));
        float segment = frac(p.z / u_wood_ray_seg_length_z + slice * 0.37);
        float across = (frac(angle * float(u_wood_ray_num_slices) / 6.2831855) - 0.5) * radius;
        float inRay = 1.0 - step(u_wood_ray_ellipse_radius_x,
                                 length(float2(across, (segment - 0.5) / u_wood_ray_ellipse_z2x)));
        color = lerp(color, pow(color, float3(u_wood_ray_color_power)), inRay);
    }
    if (u_wood_use_groove_roughness) {
        roughness = lerp(roughness, u_wood_groove_roughness, late);
    }
    float diffusePerlin = wood_layer(u_wood_diffuse_perlin_enable, u_wood_diffuse_perlin_band_count,
                                     u_wood_diffuse_perlin_frequencies, u_wood_diffuse_perlin_weights,
                                     p.z * u_wood_diffuse_perlin_scale_z, false);

    float3 n = zell_surface_normal(tangent, bitangent, normalize(cross(tangent, bitangent)), st);
    if (u_wood_use_latewood_bump) {
        n = normalize(n + axis * late * u_wood_latewood_bump_depth);
    }
    float3 h = zell_surface_lobe(abs(n.z), st);
    float3 fiber = zell_specular(float3(0.04), abs(dot(h, axis)), u_wood_fiber_roughness);
    float3 coat = zell_specular(float3(0.04), abs(h.z), roughness);
    float3 result3 = color * zell_surface_albedo(st) * u_wood_diffuse_lobe_weight * (1.0 + diffusePerlin) +
                     fiber * (1.0 - u_wood_diffuse_lobe_weight) + coat;
    float4 result = zell_finish(float4(result3, 1.0));
    bool hidden = zell_hidden(st, SurfacePositionLocal);
}
