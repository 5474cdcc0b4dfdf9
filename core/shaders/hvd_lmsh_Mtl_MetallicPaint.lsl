///AUTO_CODEGEN_TAG:shader_name_begin
shader hvd_lmsh_Mtl_MetallicPaint : material
///AUTO_CODEGEN_TAG:shader_name_end

#include "Common.lsl"
#include "GlobalClippingPlanes.lsl"
#include "ExtraColorAndAlpha.lsl"
#include "procedurals.lsl"
#include "SimpleFresnel.lsl"
#include "MicroFacet.lsl"

// Layered car paint: a base colour with its image, metal flecks, a pearl layer, a clear coat of two lobes
// and a finish.
uniform bool u_baseMapEnable;
uniform texture2D u_baseMap;
uniform float3x3 u_baseTransform;
uniform float3 u_diffuse_color;
uniform float u_diffuse_weight;
uniform float u_diffuse_bias;
uniform float u_reflectivity;
uniform float u_brdfCurvePower;
uniform float u_brdf00Reflectivity;
uniform float u_brdf90Reflectivity;
uniform float u_spec0gloss;
uniform float u_spec0weight;
uniform float3 u_spec1color;
uniform float u_spec1gloss;
uniform float u_spec1weight;
uniform int u_pearl;
uniform float u_pearlAmount;
uniform float3 u_pearlColor;
uniform float u_pearlIor;
uniform bool u_flecksEnable;
uniform float u_flecksSize;
uniform float3 u_flecksColor;
uniform float u_flecksGloss;
uniform float u_flecksWeight;
uniform int u_finish;
uniform float u_finishPeelAmount;
uniform bool u_baseColorByObject;
uniform bool u_flecksColorByObject;
uniform bool u_pearlColorByObject;

// Tint and the settings the material base and the host write.
uniform bool u_commonTintEnable;
uniform float4 u_commonTintColor;
uniform bool _transparentHint;
uniform texture1D u_globalClippingMap;
uniform bool u_globalClippingMapEnable;
uniform float4 u_extra_color_and_alpha;
uniform bool u_extra_color_and_alpha_is_set;
uniform bool u_extra_color_and_alpha_is_only_alpha;

///AUTO_CODEGEN_TAG:uniforms_begin
///AUTO_CODEGEN_TAG:uniforms_end

// Flecks scattered in object space, one cell per fleck size.
float paint_fleck(float3 p, float size)
{
    float3 cell = floor(p / max(size, 0.0001));
    return frac(sin(dot(cell, float3(12.9898, 78.233, 37.719))) * 43758.5453);
}

float paint_curve(float cosTheta, float r0, float r90, float power)
{
    return lerp(r0, r90, pow(1.0 - cosTheta, max(power, 1.0)));
}

void main()
{
    float2 st = uv;
    float2 unusedSets = uv1.xy + uv2.xy + uv3.xy + uv4.xy;
    float3 n = normalize(cross(tangent, bitangent));
    float3 b = normalize(binormal);
    float cosTheta = abs(dot(n, b));

    float4 diffuse = float4(u_diffuse_color, 1.0);
    {
        ///AUTO_CODEGEN_TAG:diffuse_begin
        if (u_baseMapEnable) {
            diffuse = sample(u_baseMap, hvd_transform_uv(st, u_baseTransform));
        }
        ///AUTO_CODEGEN_TAG:diffuse_end
    }
    float3 base = diffuse.rgb * u_diffuse_weight * u_diffuse_bias;
    if (u_baseColorByObject) {
        base = float3(hvd_luminance(base));
    }

    float3 pearl = float3(0.0);
    if (u_pearl != 0) {
        float3 pearlColor = u_pearlColor;
        if (u_pearlColorByObject) {
            pearlColor = float3(hvd_luminance(pearlColor));
        }
        pearl = pearlColor * u_pearlAmount * simple_fresnel(cosTheta, u_pearlIor);
    }

    float3 flecks = float3(0.0);
    if (u_flecksEnable) {
        float3 flecksColor = u_flecksColor;
        if (u_flecksColorByObject) {
            flecksColor = float3(hvd_luminance(flecksColor));
        }
        float glint = paint_fleck(SurfacePositionLocal, u_flecksSize);
        flecks = flecksColor * glint * u_flecksWeight * microfacet_ggx(cosTheta, 1.0 - u_flecksGloss);
    }

    float curve = paint_curve(cosTheta, u_brdf00Reflectivity, u_brdf90Reflectivity, u_brdfCurvePower);
    float3 coat = float3(microfacet_ggx(cosTheta, 1.0 - u_spec0gloss) * u_spec0weight) +
                  u_spec1color * microfacet_ggx(cosTheta, 1.0 - u_spec1gloss) * u_spec1weight;
    coat = coat * curve * u_reflectivity;
    if (u_finish != 0) {
        coat = coat * (1.0 - u_finishPeelAmount);
    }

    float3 color = common_tint(base + pearl + flecks + coat, u_commonTintColor, u_commonTintEnable);
    float4 result = apply_extra_color_and_alpha(float4(color, 1.0), u_extra_color_and_alpha,
                                                u_extra_color_and_alpha_is_set,
                                                u_extra_color_and_alpha_is_only_alpha);
    bool clipped = u_globalClippingMapEnable && _transparentHint;
    float4 clipRow = sample(u_globalClippingMap, 0.0);
    bool hidden = clipped_by_plane(SurfacePositionLocal, clipRow, clipped);
}
