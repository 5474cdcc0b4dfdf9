///AUTO_CODEGEN_TAG:shader_name_begin
shader hvd_lmsh_Mtl_Metal : material
///AUTO_CODEGEN_TAG:shader_name_end

#include "Common.lsl"
#include "GlobalClippingPlanes.lsl"
#include "ExtraColorAndAlpha.lsl"
#include "procedurals.lsl"
#include "NormalMap.lsl"
#include "Cutout.lsl"
#include "Ward.lsl"
#include "hvd_lmsh_Mtl_Metal_anodized_noise.lsl"
#include "hvd_lmsh_Mtl_Metal_cutout.lsl"

uniform float4 u_metal_color;

///AUTO_CODEGEN_TAG:uniforms_begin
///AUTO_CODEGEN_TAG:uniforms_end

void main()
{
    float4 normal0 = float4(0.5, 0.5, 1.0, 1.0);
    {
        ///AUTO_CODEGEN_TAG:normal0_begin
        ///AUTO_CODEGEN_TAG:normal0_end
    }
    float4 cutout_opacity = float4(1.0, 1.0, 1.0, 1.0);
    {
        ///AUTO_CODEGEN_TAG:cutout_opacity_begin
        ///AUTO_CODEGEN_TAG:cutout_opacity_end
    }
    float3 tint = metal_anodized_tint(u_metal_color.rgb, SurfacePositionLocal, 0.0);
    float perforated = metal_perforation(uv, 0.0) * cutout_opacity.r;
    float3 n = normal_from_map(normal0, tangent, bitangent, cross(tangent, bitangent), 1.0);
}
