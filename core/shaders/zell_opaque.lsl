///AUTO_CODEGEN_TAG:shader_name_begin
shader zell_opaque : material
///AUTO_CODEGEN_TAG:shader_name_end

#include "Common.lsl"
#include "GlobalClippingPlanes.lsl"
#include "ExtraColorAndAlpha.lsl"
#include "zell_common_uniforms.lsl"
#include "zell_common_code.lsl"
#include "procedurals.lsl"

// Diffuse and specular, subsurface transport and emission.
uniform float3 u_opaque_albedo;
uniform float u_opaque_f0;
uniform bool u_opaque_translucency;
uniform float u_opaque_mfp;
uniform float3 u_opaque_mfp_modifier;
uniform bool u_opaque_emission;
uniform float u_opaque_luminance;
uniform float3 u_opaque_luminance_modifier;
uniform bool _lightHint;
uniform bool u_opaque_decal;
uniform int u_opaque_uv_channel;

uniform bool u_use_opaque_albedo_map;
uniform texture2D u_opaque_albedo_map;
uniform float3x3 u_opaque_albedo_map_transform;
uniform float3 u_opaque_albedo_map_amount;
uniform bool u_use_opaque_f0_map;
uniform texture2D u_opaque_f0_map;
uniform float3x3 u_opaque_f0_map_transform;
uniform float u_opaque_f0_map_amount;
uniform bool u_use_opaque_mfp_modifier_map;
uniform texture2D u_opaque_mfp_modifier_map;
uniform float3x3 u_opaque_mfp_modifier_map_transform;
uniform float3 u_opaque_mfp_modifier_map_amount;
uniform bool u_use_opaque_luminance_modifier_map;
uniform texture2D u_opaque_luminance_modifier_map;
uniform float3x3 u_opaque_luminance_modifier_map_transform;
uniform float3 u_opaque_luminance_modifier_map_amount;

///AUTO_CODEGEN_TAG:uniforms_begin
///AUTO_CODEGEN_TAG:uniforms_end

// The chosen texture-coordinate set; 0 is the plain one.
float2 opaque_uv_set(int channel)
{
    float2 result = uv;
    if (channel == 1) {
        result = uv1.xy;
    }
    if (channel == 2) {
        result = uv2.xy;
    }
    if (channel == 3) {
        result = uv3.xy;
    }
    if (channel == 4) {
        result = uv4.xy;
    }
    return result;
}

void main()
{
    float2 st = zell_tile_uv(opaque_uv_set(u_opaque_uv_channel));
    float3 n = zell_surface_normal(tangent, bitangent, normalize(cross(tangent, bitangent)), st);
    float cosTheta = abs(n.z);

    float4 albedoTexel = zell_sample_map(u_use_opaque_albedo_map, u_opaque_albedo_map,
                                         u_opaque_albedo_map_transform, st);
    float3 albedo = u_opaque_albedo * zell_surface_albedo(st);
    if (u_use_opaque_albedo_map) {
        albedo = albedoTexel.rgb * u_opaque_albedo_map_amount * zell_surface_albedo(st);
    }
    float alpha = 1.0;
    if (u_opaque_decal) {
        alpha = albedoTexel.a;
    }
    float f0 = zell_scalar_map(u_use_opaque_f0_map, u_opaque_f0_map, u_opaque_f0_map_transform,
                               u_opaque_f0_map_amount, u_opaque_f0, st);
    float roughness = zell_surface_roughness(st);
    float3 h = zell_surface_lobe(cosTheta, st);
    float3 specular = zell_specular(float3(f0), abs(h.z), roughness);
    float3 color = albedo * (1.0 - f0) + specular;

    if (u_opaque_translucency) {
        float3 mfp = u_opaque_mfp * zell_color_map(u_use_opaque_mfp_modifier_map, u_opaque_mfp_modifier_map,
                                                   u_opaque_mfp_modifier_map_transform,
                                                   u_opaque_mfp_modifier_map_amount, u_opaque_mfp_modifier, st);
        color = color * (float3(1.0) - exp(-mfp));
    }
    if (u_opaque_emission) {
        float3 modifier = zell_color_map(u_use_opaque_luminance_modifier_map, u_opaque_luminance_modifier_map,
                                         u_opaque_luminance_modifier_map_transform,
                                         u_opaque_luminance_modifier_map_amount, u_opaque_luminance_modifier, st);
        float3 glow = u_opaque_luminance * modifier;
        if (!_lightHint) {
            glow = glow * 0.0;
        }
        color = color + glow;
    }
    float4 result = zell_finish(float4(color, alpha));
    bool hidden = zell_hidden(st, SurfacePositionLocal);
}
