///AUTO_CODEGEN_TAG:shader_name_begin
shader hvd_lmsh_Mtl_Glazing : material
///AUTO_CODEGEN_TAG:shader_name_end

#include "Common.lsl"
#include "GlobalClippingPlanes.lsl"
#include "ExtraColorAndAlpha.lsl"
#include "procedurals.lsl"
#include "SimpleFresnel.lsl"

// Thin glass panes: the colour each pane lets through, the number of panes and the reflection.
uniform float3 u_reflectColor;
uniform float3 u_refractColor;
uniform float u_reflectance;
uniform float u_level;
uniform bool u_transmittanceMapEnable;
uniform texture2D u_transmittanceMap;
uniform float3x3 u_transmittanceTransform;
uniform float3 u_transmittanceAmount;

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
    float2 st = uv;
    float2 unusedSets = uv1.xy + uv2.xy + uv3.xy + uv4.xy;

    // What one pane lets through; an image holds the colour of all the panes together.
    float4 transparency = float4(u_refractColor, 1.0);
    {
        ///AUTO_CODEGEN_TAG:transparency_begin
        if (u_transmittanceMapEnable) {
            float4 texel = sample(u_transmittanceMap, hvd_transform_uv(st, u_transmittanceTransform));
            transparency.rgb = pow(max(texel.rgb * u_transmittanceAmount, float3(0.0)), float3(1.0 / u_level));
        }
        ///AUTO_CODEGEN_TAG:transparency_end
    }

    float f = simple_fresnel(1.0, 0.04) * u_reflectance;
    float3 transmitted = pow(transparency.rgb, float3(u_level)) * (1.0 - f);
    float3 color = common_tint(u_reflectColor * f + transmitted, u_commonTintColor, u_commonTintEnable);
    if (u_colorByObject) {
        color = float3(hvd_luminance(color));
    }
    float4 result = float4(color, 1.0 - f);
    result = apply_extra_color_and_alpha(result, u_extra_color_and_alpha, u_extra_color_and_alpha_is_set,
                                         u_extra_color_and_alpha_is_only_alpha);
    bool clipped = u_globalClippingMapEnable && _transparentHint;
    float4 clipRow = sample(u_globalClippingMap, 0.0);
    bool hidden = clipped_by_plane(SurfacePositionLocal, clipRow, clipped);
}
