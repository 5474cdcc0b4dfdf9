///AUTO_CODEGEN_TAG:shader_name_begin
shader zell_metal : material
///AUTO_CODEGEN_TAG:shader_name_end

#include "Common.lsl"
#include "GlobalClippingPlanes.lsl"
#include "ExtraColorAndAlpha.lsl"
#include "zell_common_uniforms.lsl"
#include "zell_common_code.lsl"
#include "procedurals.lsl"

// A conductor whose reflectance at normal incidence is a colour.
uniform float3 u_metal_f0;
uniform bool u_use_metal_f0_map;
uniform texture2D u_metal_f0_map;
uniform float3x3 u_metal_f0_map_transform;
uniform float3 u_metal_f0_map_amount;

///AUTO_CODEGEN_TAG:uniforms_begin
///AUTO_CODEGEN_TAG:uniforms_end

void main()
{
    float2 st = zell_tile_uv(uv);
    float2 unusedSets = uv1.xy + uv2.xy + uv3.xy + uv4.xy;
    float3 n = zell_surface_normal(tangent, bitangent, normalize(cross(tangent, bitangent)), st);
    float3 h = zell_surface_lobe(abs(n.z), st);
    float3 f0 = zell_color_map(u_use_metal_f0_map, u_metal_f0_map, u_metal_f0_map_transform, u_metal_f0_map_amount,
                               u_metal_f0, st) * zell_surface_albedo(st);
    float3 color = zell_specular(f0, abs(h.z), zell_surface_roughness(st));
    float4 result = zell_finish(float4(color, 1.0));
    bool hidden = zell_hidden(st, SurfacePositionLocal);
}
