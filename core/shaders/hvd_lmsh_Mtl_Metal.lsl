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
#include "Anisotropy.lsl"
#include "hvd_lmsh_Mtl_Metal_anodized_noise.lsl"
#include "hvd_lmsh_Mtl_Metal_cutout.lsl"

// The two lobes. The switchers pick where reflection and anisotropy come from: 0 the values, 1 the relief,
// 2 the brush, 3 the break, 4 the asset colour's own look.
uniform float3 u_diffuseColor;
uniform float3 u_specularColor;
uniform float u_diffuseWeight;
uniform float u_reflectivity;
uniform int u_reflectSwitcher;
uniform int u_anisoSwitcher;
uniform int u_anisoRotSwitcher;
uniform float u_anisotropyAmount;
uniform float u_anisoRotationAmount;
uniform float u_anisotropyValue;
uniform float u_anisoRotationValue;
uniform float u_brdf00Reflectivity;
uniform float u_brdf90Reflectivity;
uniform float u_brdfCurvePower;
uniform float u_roughness;
uniform float u_SecondSpecularRoughness;
uniform bool u_UseDiffuseColorForSecondLobe;
uniform bool skipSecondSpecular;

// Patina layer; its uniforms arrive only with a patina.
uniform float n_patinaPercent;
uniform bool u_patinaEnable;
uniform float3 u_patinaColor;
uniform float u_patinaGlossy;
uniform float u_patinaBrdf00Reflectivity;

// Brush and break images, and the relief.
uniform int u_bumpSwitcher;
uniform float u_uvScale;
uniform float u_otherScale;
uniform float u_uvDefScale;
uniform bool u_brushMapEnable;
uniform texture2D u_brushMap;
uniform float3x3 u_brushTransform;
uniform bool u_breakMapEnable;
uniform texture2D u_breakMap;
uniform float3x3 u_breakTransform;
uniform bool u_normal0MapEnable;
uniform texture2D u_normal0Map;
uniform float3x3 u_normal0Transform;
uniform float u_normal0Amount;

// Perforations: a built-in pattern (1 to 6) or the perforation map (7).
uniform int u_cutoutsSwitcher;
uniform float u_cutoutsSize;
uniform float u_cutoutsCenter;
uniform float u_cutoutsSpace;
uniform float u_uFactor;
uniform texture2D u_cutoutMap;
uniform float3x3 u_cutoutTransform;
uniform float u_cutoutAmount;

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

float metal_reflectance_curve(float cosTheta, float r0, float r90, float power)
{
    float m = pow(1.0 - cosTheta, max(power, 1.0));
    return lerp(r0, r90, m);
}

void main()
{
    float2 st = uv;
    float2 unusedSets = uv1.xy + uv2.xy + uv3.xy + uv4.xy;
    float3 n = normalize(cross(tangent, bitangent));
    float3 b = normalize(binormal);
    // The images and the relief map are placed in the scene's length, the perforations in the sheet's.
    float2 imageSt = st * u_uvScale * u_uvDefScale;

    float4 brush = float4(1.0, 1.0, 1.0, 1.0);
    if (u_brushMapEnable) {
        brush = sample(u_brushMap, hvd_transform_uv(imageSt, u_brushTransform));
    } else {
        brush.rgb = float3(metal_brush_streaks(imageSt, u_otherScale));
    }
    float4 breakup = float4(1.0, 1.0, 1.0, 1.0);
    if (u_breakMapEnable) {
        breakup = sample(u_breakMap, hvd_transform_uv(imageSt, u_breakTransform));
    } else {
        breakup.rgb = float3(metal_break_blotches(SurfacePositionLocal, u_otherScale));
    }

    float4 normal0 = float4(0.5, 0.5, 1.0, 1.0);
    {
        ///AUTO_CODEGEN_TAG:normal0_begin
        if (u_normal0MapEnable) {
            normal0 = sample(u_normal0Map, hvd_transform_uv(imageSt, u_normal0Transform));
        }
        ///AUTO_CODEGEN_TAG:normal0_end
    }
    float3 shadingNormal = n;
    if (u_bumpSwitcher >= 2 || u_brushMapEnable || u_breakMapEnable) {
        shadingNormal = normal_from_map(normal0, tangent, bitangent, n, u_normal0Amount);
    }

    float4 cutout_opacity = float4(1.0, 1.0, 1.0, 1.0);
    {
        ///AUTO_CODEGEN_TAG:cutout_opacity_begin
        if (u_cutoutsSwitcher == 7) {
            cutout_opacity = sample(u_cutoutMap, hvd_transform_uv(st, u_cutoutTransform)) * u_cutoutAmount;
        } else {
            float sheet = metal_perforation(st * u_otherScale, u_cutoutsSwitcher, u_cutoutsSize, u_cutoutsCenter,
                                            u_uFactor);
            cutout_opacity = float4(sheet, sheet, sheet, 1.0);
        }
        ///AUTO_CODEGEN_TAG:cutout_opacity_end
    }
    bool discarded = u_cutoutsSwitcher > 0 && cutout_discarded(cutout_opacity);

    float reflectivity = u_reflectivity;
    if (u_reflectSwitcher == 2) {
        reflectivity = reflectivity * brush.r;
    }
    if (u_reflectSwitcher == 3) {
        reflectivity = reflectivity * lerp(0.85, 1.0, breakup.r);
    }
    float anisotropy = u_anisotropyValue;
    if (u_anisoSwitcher == 2) {
        anisotropy = lerp(anisotropy, brush.r, u_anisotropyAmount);
    }
    float rotation = u_anisoRotationValue;
    if (u_anisoRotSwitcher == 1) {
        rotation = rotation * u_anisoRotationAmount;
    }
    if (u_anisoRotSwitcher == 4 || u_reflectSwitcher == 4 || u_anisoSwitcher == 4) {
        float3 tinted = metal_anodized_tint(u_diffuseColor, SurfacePositionLocal, u_anisotropyAmount);
        anisotropy = anisotropy * hvd_luminance(tinted);
    }

    float cosTheta = abs(dot(shadingNormal, n));
    float curve = metal_reflectance_curve(cosTheta, u_brdf00Reflectivity, u_brdf90Reflectivity, u_brdfCurvePower);
    float2 alpha = anisotropy_alpha(max(u_roughness, 0.001), anisotropy);
    float3 h = float3(cos(rotation), sin(rotation), cosTheta);
    float3 lobe = ward_specular(h, u_specularColor * u_diffuseColor, alpha.x, alpha.y) * curve * reflectivity;
    if (!skipSecondSpecular) {
        float second = max(u_SecondSpecularRoughness, 0.001);
        float3 secondColor = u_specularColor;
        if (u_UseDiffuseColorForSecondLobe) {
            secondColor = u_diffuseColor;
        }
        lobe = lobe + ward_specular(h, secondColor, second, second) * curve;
    }
    float3 color = u_diffuseColor * u_diffuseWeight * hvd_inv_pi() + lobe;

    if (u_patinaEnable) {
        float coverage = clamp(n_patinaPercent, 0.0, 1.0) * lerp(1.0, breakup.r, 0.5);
        float patinaCurve = simple_fresnel(cosTheta, u_patinaBrdf00Reflectivity);
        float3 patina = u_patinaColor * hvd_inv_pi() +
                        ward_specular(h, u_patinaColor, max(1.0 - u_patinaGlossy, 0.001),
                                      max(1.0 - u_patinaGlossy, 0.001)) * patinaCurve;
        color = lerp(color, patina, coverage);
    }

    color = common_tint(color, u_commonTintColor, u_commonTintEnable);
    if (u_colorByObject) {
        color = float3(hvd_luminance(color));
    }
    float4 result = float4(color, 1.0);
    result = apply_extra_color_and_alpha(result, u_extra_color_and_alpha, u_extra_color_and_alpha_is_set,
                                         u_extra_color_and_alpha_is_only_alpha);
    bool clipped = u_globalClippingMapEnable && _transparentHint;
    float4 clipRow = sample(u_globalClippingMap, 0.0);
    bool hidden = discarded || clipped_by_plane(SurfacePositionLocal, clipRow, clipped);
}
