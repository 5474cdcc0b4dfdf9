///AUTO_CODEGEN_TAG:shader_name_begin
shader zell_glazing : material
///AUTO_CODEGEN_TAG:shader_name_end

#include "Common.lsl"
#include "GlobalClippingPlanes.lsl"
#include "ExtraColorAndAlpha.lsl"
#include "zell_common_uniforms.lsl"
#include "zell_common_code.lsl"
#include "procedurals.lsl"

// A thin transmissive layer.
uniform float3 u_glazing_f0;
uniform float3 u_glazing_transmission_color;
uniform float u_glazing_transmission_roughness;
uniform bool u_glazing_backface_culling;

uniform bool u_use_glazing_f0_map;
uniform texture2D u_glazing_f0_map;
uniform float3x3 u_glazing_f0_map_transform;
uniform float3 u_glazing_f0_map_amount;
uniform bool u_use_glazing_transmission_color_map;
uniform texture2D u_glazing_transmission_color_map;
uniform float3x3 u_glazing_transmission_color_map_transform;
uniform float3 u_glazing_transmission_color_map_amount;
uniform bool u_use_glazing_transmission_roughness_map;
uniform texture2D u_glazing_transmission_roughness_map;
uniform float3x3 u_glazing_transmission_roughness_map_transform;
uniform float u_glazing_transmission_roughness_map_amount;

///AUTO_CODEGEN_TAG:uniforms_begin
///AUTO_CODEGEN_TAG:uniforms_end

void main()
{
    float2 st = zell_tile_uv(uv);
    float2 unusedSets = uv1.xy + uv2.xy + uv3.xy + uv4.xy;
    float3 n = zell_surface_normal(tangent, bitangent, normalize(cross(tangent, bitangent)), st);
    float cosTheta = abs(n.z);
    float3 h = zell_surface_lobe(cosTheta, st);
    float3 f0 = zell_color_map(u_use_glazing_f0_map, u_glazing_f0_map, u_glazing_f0_map_transform,
                               u_glazing_f0_map_amount, u_glazing_f0, st);
    float3 reflection = zell_specular(f0, abs(h.z), zell_surface_roughness(st));
    float3 tint = zell_color_map(u_use_glazing_transmission_color_map, u_glazing_transmission_color_map,
                                 u_glazing_transmission_color_map_transform,
                                 u_glazing_transmission_color_map_amount, u_glazing_transmission_color, st);
    float spread = zell_scalar_map(u_use_glazing_transmission_roughness_map, u_glazing_transmission_roughness_map,
                                   u_glazing_transmission_roughness_map_transform,
                                   u_glazing_transmission_roughness_map_amount, u_glazing_transmission_roughness,
                                   st);
    float3 transmission = tint * zell_surface_albedo(st) * (float3(1.0) - f0) * (1.0 - spread * 0.5);
    bool culled = u_glazing_backface_culling && n.z < 0.0;
    float4 result = zell_finish(float4(reflection + transmission, 0.0));
    bool hidden = culled || zell_hidden(st, SurfacePositionLocal);
}
