///AUTO_CODEGEN_TAG:shader_name_begin
shader zell_transparent : material
///AUTO_CODEGEN_TAG:shader_name_end

#include "Common.lsl"
#include "GlobalClippingPlanes.lsl"
#include "ExtraColorAndAlpha.lsl"
#include "zell_common_uniforms.lsl"
#include "zell_common_code.lsl"
#include "procedurals.lsl"

// A refracting medium; the coefficients are per unit of distance, in powers of ten.
uniform float u_transparent_ior;
uniform float3 u_absorption_coefficient;

///AUTO_CODEGEN_TAG:uniforms_begin
///AUTO_CODEGEN_TAG:uniforms_end

void main()
{
    float2 st = zell_tile_uv(uv);
    float2 unusedSets = uv1.xy + uv2.xy + uv3.xy + uv4.xy;
    float3 n = zell_surface_normal(tangent, bitangent, normalize(cross(tangent, bitangent)), st);
    float cosTheta = abs(n.z);
    float r = (u_transparent_ior - 1.0) / (u_transparent_ior + 1.0);
    float3 h = zell_surface_lobe(cosTheta, st);
    float3 reflection = zell_specular(float3(r * r), abs(h.z), zell_surface_roughness(st));
    float3 transmittance = pow(float3(10.0), -u_absorption_coefficient) * zell_surface_albedo(st);
    float4 result = zell_finish(float4(reflection + transmittance * (1.0 - r * r), 0.0));
    bool hidden = zell_hidden(st, SurfacePositionLocal);
}
