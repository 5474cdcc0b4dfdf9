///AUTO_CODEGEN_TAG:shader_name_begin
shader zell_opaque : material
///AUTO_CODEGEN_TAG:shader_name_end

#include "Common.lsl"
#include "GlobalClippingPlanes.lsl"
#include "ExtraColorAndAlpha.lsl"
#include "zell_common_uniforms.lsl"
#include "zell_common_code.lsl"
#include "procedurals.lsl"

uniform float4 u_opaque_albedo;

///AUTO_CODEGEN_TAG:uniforms_begin
///AUTO_CODEGEN_TAG:uniforms_end

void main()
{
    float3 n = zell_shading_normal(cross(tangent, bitangent), float4(0.5, 0.5, 1.0, 1.0), tangent, bitangent);
    float3 color = u_opaque_albedo.rgb * zell_specular(float3(1.0), abs(n.z), 0.5);
}
