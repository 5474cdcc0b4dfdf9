///AUTO_CODEGEN_TAG:shader_name_begin
shader hvd_lmsh_Mtl_Ward : material
///AUTO_CODEGEN_TAG:shader_name_end

#include "Common.lsl"
#include "GlobalClippingPlanes.lsl"
#include "ExtraColorAndAlpha.lsl"
#include "procedurals.lsl"
#include "NormalMap.lsl"
#include "Cutout.lsl"
#include "Ward.lsl"

uniform float4 u_ward_diffuse_color;

///AUTO_CODEGEN_TAG:uniforms_begin
///AUTO_CODEGEN_TAG:uniforms_end

void main()
{
    float4 diffuse = u_ward_diffuse_color;
    {
        ///AUTO_CODEGEN_TAG:diffuse_begin
        ///AUTO_CODEGEN_TAG:diffuse_end
    }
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
    float4 cutout_opacity = float4(1.0, 1.0, 1.0, 1.0);
    {
        ///AUTO_CODEGEN_TAG:cutout_opacity_begin
        ///AUTO_CODEGEN_TAG:cutout_opacity_end
    }
    float3 n0 = normal_from_map(normal0, tangent, bitangent, cross(tangent, bitangent), 1.0);
    float3 n1 = normal_from_map(normal1, tangent, bitangent, n0, 1.0);
    bool discarded = cutout_discarded(cutout_opacity);
    float3 color = ward_specular(n1, diffuse.rgb, 0.1, 0.1);
}
