///AUTO_CODEGEN_TAG:shader_name_begin
shader hvd_lmsh_Mtl_Glazing : material
///AUTO_CODEGEN_TAG:shader_name_end

#include "Common.lsl"
#include "GlobalClippingPlanes.lsl"
#include "ExtraColorAndAlpha.lsl"
#include "procedurals.lsl"
#include "SimpleFresnel.lsl"

uniform float4 u_glazing_color;

///AUTO_CODEGEN_TAG:uniforms_begin
///AUTO_CODEGEN_TAG:uniforms_end

void main()
{
    float4 transparency = u_glazing_color;
    {
        ///AUTO_CODEGEN_TAG:transparency_begin
        ///AUTO_CODEGEN_TAG:transparency_end
    }
    float f = simple_fresnel(1.0, 0.04);
    float3 transmitted = transparency.rgb * (1.0 - f);
}
