///AUTO_CODEGEN_TAG:shader_name_begin
shader zell_layered : material
///AUTO_CODEGEN_TAG:shader_name_end

#include "Common.lsl"
#include "GlobalClippingPlanes.lsl"
#include "ExtraColorAndAlpha.lsl"
#include "zell_common_uniforms.lsl"
#include "zell_common_code.lsl"
#include "procedurals.lsl"

// A base surface under a second specular layer, mixed by the layer fraction.
uniform float3 u_layered_diffuse;
uniform float3 u_layered_bottom_f0;
uniform float u_layered_f0;
uniform float u_layered_roughness;
uniform float u_layered_fraction;
uniform int u_layered_ndf_type;
uniform float u_layered_anisotropy;
uniform float u_layered_rotation;

uniform bool u_use_layered_f0_map;
uniform texture2D u_layered_f0_map;
uniform float3x3 u_layered_f0_map_transform;
uniform float u_layered_f0_map_amount;
uniform bool u_use_layered_bottom_f0_map;
uniform texture2D u_layered_bottom_f0_map;
uniform float3x3 u_layered_bottom_f0_map_transform;
uniform float3 u_layered_bottom_f0_map_amount;
uniform bool u_use_layered_diffuse_map;
uniform texture2D u_layered_diffuse_map;
uniform float3x3 u_layered_diffuse_map_transform;
uniform float3 u_layered_diffuse_map_amount;
uniform bool u_use_layered_roughness_map;
uniform texture2D u_layered_roughness_map;
uniform float3x3 u_layered_roughness_map_transform;
uniform float u_layered_roughness_map_amount;
uniform bool u_use_layered_fraction_map;
uniform texture2D u_layered_fraction_map;
uniform float3x3 u_layered_fraction_map_transform;
uniform float u_layered_fraction_map_amount;
uniform bool u_use_layered_anisotropy_map;
uniform texture2D u_layered_anisotropy_map;
uniform float3x3 u_layered_anisotropy_map_transform;
uniform float u_layered_anisotropy_map_amount;
uniform bool u_use_layered_rotation_map;
uniform texture2D u_layered_rotation_map;
uniform float3x3 u_layered_rotation_map_transform;
uniform float u_layered_rotation_map_amount;

uniform bool u_use_layered_normal_map;
uniform texture2D u_layered_normal_map;
uniform float3x3 u_layered_normal_map_transform;
uniform float u_layered_normal_scale;
uniform float3x3 u_layered_normal_rotation;
uniform float2 u_layered_normal_gradient_factors;
uniform bool u_layered_normal_is_gradient_map;

///AUTO_CODEGEN_TAG:uniforms_begin
///AUTO_CODEGEN_TAG:uniforms_end

void main()
{
    float2 st = zell_tile_uv(uv);
    float2 unusedSets = uv1.xy + uv2.xy + uv3.xy + uv4.xy;
    float3 geometric = normalize(cross(tangent, bitangent));
    float3 n = zell_surface_normal(tangent, bitangent, geometric, st);
    float3 top = zell_normal_map(u_use_layered_normal_map, u_layered_normal_map, u_layered_normal_map_transform,
                                 u_layered_normal_rotation, u_layered_normal_scale,
                                 u_layered_normal_gradient_factors, u_layered_normal_is_gradient_map, tangent,
                                 bitangent, geometric, st);

    float3 diffuse = zell_color_map(u_use_layered_diffuse_map, u_layered_diffuse_map, u_layered_diffuse_map_transform,
                                    u_layered_diffuse_map_amount, u_layered_diffuse, st);
    float3 bottomF0 = zell_color_map(u_use_layered_bottom_f0_map, u_layered_bottom_f0_map,
                                     u_layered_bottom_f0_map_transform, u_layered_bottom_f0_map_amount,
                                     u_layered_bottom_f0, st);
    float3 bottomLobe = zell_surface_lobe(abs(n.z), st);
    float3 bottom = diffuse * zell_surface_albedo(st) +
                    zell_specular(bottomF0, abs(bottomLobe.z), zell_surface_roughness(st));

    float f0 = zell_scalar_map(u_use_layered_f0_map, u_layered_f0_map, u_layered_f0_map_transform,
                               u_layered_f0_map_amount, u_layered_f0, st);
    float roughness = zell_scalar_map(u_use_layered_roughness_map, u_layered_roughness_map,
                                      u_layered_roughness_map_transform, u_layered_roughness_map_amount,
                                      u_layered_roughness, st);
    float anisotropy = zell_scalar_map(u_use_layered_anisotropy_map, u_layered_anisotropy_map,
                                       u_layered_anisotropy_map_transform, u_layered_anisotropy_map_amount,
                                       u_layered_anisotropy, st);
    float rotation = zell_scalar_map(u_use_layered_rotation_map, u_layered_rotation_map,
                                     u_layered_rotation_map_transform, u_layered_rotation_map_amount,
                                     u_layered_rotation, st);
    float3 h = normalize(float3(cos(rotation) * anisotropy, sin(rotation), abs(top.z)));
    if (u_layered_ndf_type == 0) {
        h.xy = h.xy * 0.5;
    }
    float3 coat = zell_specular(float3(f0), abs(h.z), roughness);

    float fraction = zell_scalar_map(u_use_layered_fraction_map, u_layered_fraction_map,
                                     u_layered_fraction_map_transform, u_layered_fraction_map_amount,
                                     u_layered_fraction, st);
    float3 color = lerp(bottom, bottom * (float3(1.0) - coat) + coat, fraction);
    float4 result = zell_finish(float4(color, 1.0));
    bool hidden = zell_hidden(st, SurfacePositionLocal);
}
