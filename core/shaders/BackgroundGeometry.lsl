///AUTO_CODEGEN_TAG:shader_name_begin
shader BackgroundGeometry : material
///AUTO_CODEGEN_TAG:shader_name_end

#include "Common.lsl"
#include "Background.lsl"

uniform float4 u_background_color;

///AUTO_CODEGEN_TAG:uniforms_begin
///AUTO_CODEGEN_TAG:uniforms_end

void main()
{
    float4 color = u_background_color;
}
