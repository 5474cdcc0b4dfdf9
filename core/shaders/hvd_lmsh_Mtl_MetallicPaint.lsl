///AUTO_CODEGEN_TAG:shader_name_begin
shader hvd_lmsh_Mtl_MetallicPaint : material
///AUTO_CODEGEN_TAG:shader_name_end

#include "Common.lsl"
#include "GlobalClippingPlanes.lsl"
#include "ExtraColorAndAlpha.lsl"
#include "procedurals.lsl"
#include "SimpleFresnel.lsl"
#include "MicroFacet.lsl"

uniform float4 u_metallicpaint_base_color;

///AUTO_CODEGEN_TAG:uniforms_begin
///AUTO_CODEGEN_TAG:uniforms_end

void main()
{
    float4 diffuse = u_metallicpaint_base_color;
    {
        ///AUTO_CODEGEN_TAG:diffuse_begin
        ///AUTO_CODEGEN_TAG:diffuse_end
    }
    float f = simple_fresnel(1.0, 0.04);
    float3 color = diffuse.rgb * (1.0 - f) + float3(f) * microfacet_ggx(1.0, 0.3);
}
