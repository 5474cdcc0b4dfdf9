///AUTO_CODEGEN_TAG:shader_name_begin
shader hvd_lmsh_Mtl_Mirror : material
///AUTO_CODEGEN_TAG:shader_name_end

#include "Common.lsl"
#include "GlobalClippingPlanes.lsl"
#include "ExtraColorAndAlpha.lsl"
#include "procedurals.lsl"

// A perfect mirror with a tint.
uniform float3 u_tintColor;

// Tint and the settings the material base and the host write.
uniform bool u_commonTintEnable;
uniform float4 u_commonTintColor;
uniform bool u_colorByObject;
uniform bool _transparentHint;
uniform texture1D u_globalClippingMap;
uniform bool u_globalClippingMapEnable;
uniform float4 u_extra_color_and_alpha;
uniform bool u_extra_color_and_alpha_is_set;
uniform bool u_extra_color_and_alpha_is_only_alpha;

///AUTO_CODEGEN_TAG:uniforms_begin
///AUTO_CODEGEN_TAG:uniforms_end

void main()
{
    float2 unusedSets = uv1.xy + uv2.xy + uv3.xy + uv4.xy;
    float3 reflected = common_tint(u_tintColor, u_commonTintColor, u_commonTintEnable);
    if (u_colorByObject) {
        reflected = float3(hvd_luminance(reflected));
    }
    float4 result = apply_extra_color_and_alpha(float4(reflected, 1.0), u_extra_color_and_alpha,
                                                u_extra_color_and_alpha_is_set,
                                                u_extra_color_and_alpha_is_only_alpha);
    bool clipped = u_globalClippingMapEnable && _transparentHint;
    float4 clipRow = sample(u_globalClippingMap, 0.0);
    bool hidden = clipped_by_plane(SurfacePositionLocal, clipRow, clipped);
}
