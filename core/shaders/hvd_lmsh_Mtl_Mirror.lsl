///AUTO_CODEGEN_TAG:shader_name_begin
shader hvd_lmsh_Mtl_Mirror : material
///AUTO_CODEGEN_TAG:shader_name_end

#include "Common.lsl"
#include "GlobalClippingPlanes.lsl"
#include "ExtraColorAndAlpha.lsl"
#include "procedurals.lsl"

uniform float4 u_mirror_color;

///AUTO_CODEGEN_TAG:uniforms_begin
///AUTO_CODEGEN_TAG:uniforms_end

void main()
{
    float3 reflected = u_mirror_color.rgb;
}
