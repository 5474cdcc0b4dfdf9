///AUTO_CODEGEN_TAG:shader_name_begin
shader hvd_lmsh_Mtl_Dielectric : material
///AUTO_CODEGEN_TAG:shader_name_end

#include "Common.lsl"
#include "GlobalClippingPlanes.lsl"
#include "ExtraColorAndAlpha.lsl"
#include "procedurals.lsl"
#include "NormalMap.lsl"
#include "SimpleFresnel.lsl"
#include "RefractGlossy.lsl"

uniform float4 u_dielectric_color;

///AUTO_CODEGEN_TAG:uniforms_begin
///AUTO_CODEGEN_TAG:uniforms_end

void main()
{
    float4 normal0 = float4(0.5, 0.5, 1.0, 1.0);
    {
        ///AUTO_CODEGEN_TAG:normal0_begin
        ///AUTO_CODEGEN_TAG:normal0_end
    }
    float4 normal1 = float4(0.5, 0.5, 1.0, 1.0);
    {
        ///AUTO_CODEGEN_TAG:normal1_begin
        ///AUTO_CODEGEN_TAG:normal1_end
    }
    float4 transparency = u_dielectric_color;
    {
        ///AUTO_CODEGEN_TAG:transparency_begin
        ///AUTO_CODEGEN_TAG:transparency_end
    }
    float3 n = normal_from_map(normal0, tangent, bitangent, cross(tangent, bitangent), 1.0);
    float f = simple_fresnel(abs(n.z), 0.04);
    float3 absorbed = transparency.rgb * (1.0 - f);
}
