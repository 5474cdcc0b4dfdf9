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

// Diffuse, with the image fade that blends its texture towards a colour.
uniform bool u_diffuseMapEnable;
uniform texture2D u_diffuseMap;
uniform float3x3 u_diffuseTransform;
uniform float3 u_diffuseAmount;
uniform bool u_useDiffuseColorOutsideTexture;
uniform bool u_diffuseRepeatU;
uniform bool u_diffuseRepeatV;
uniform float3 u_diffuseColor;
uniform int u_imageFadeEnable;
uniform texture2D u_imageFadeMap;
uniform float3x3 u_imageFadeTransform;
uniform float3 u_imageFadeAmount;
uniform float u_imageFade;
uniform float3 u_imageFadeColor;
uniform bool u_imageFadeModulateTint;

// Specular and emission.
uniform bool u_specularMapEnable;
uniform texture2D u_specularMap;
uniform float3x3 u_specularTransform;
uniform float3 u_specularAmount;
uniform float3 u_specularColor;
uniform bool u_additionalMapEnable;
uniform texture2D u_additionalMap;
uniform float3x3 u_additionalMapTransform;
uniform float3 u_additionalAmount;
uniform float3 u_additionalColor;
uniform bool u_emissionIlluminates;

// Normal maps and the procedural bump.
uniform bool u_normal0AmountMapEnable;
uniform texture2D u_normal0AmountMap;
uniform float3x3 u_normal0AmountTransform;
uniform bool u_normal0MapEnable;
uniform texture2D u_normal0Map;
uniform float3x3 u_normal0Transform;
uniform float u_normal0Amount;
uniform bool u_normal1MapEnable;
uniform texture2D u_normal1Map;
uniform float3x3 u_normal1Transform;
uniform float u_normal1Amount;
uniform bool u_normal1AsShadingNormal;
uniform int u_procedureMapEnable;
uniform float3 u_procedureMapTiling;
uniform float u_procedureMapAmount;
uniform texture1D u_smokeMap;

// Cut-out.
uniform bool u_cutoutMapEnable;
uniform texture2D u_cutoutMap;
uniform float3x3 u_cutoutTransform;
uniform float u_cutoutAmount;

// The Ward lobe: glossiness, anisotropy and the reflectivity curve.
uniform bool u_glossinessMapEnable;
uniform texture2D u_glossinessMap;
uniform float3x3 u_glossinessTransform;
uniform float u_glossinessAmount;
uniform float u_glossinessValue;
uniform bool u_anisotropyMapEnable;
uniform texture2D u_anisotropyMap;
uniform float3x3 u_anisotropyTransform;
uniform float u_anisotropyAmount;
uniform float u_anisotropyValue;
uniform bool u_anisoRotationMapEnable;
uniform texture2D u_anisoRotationMap;
uniform float3x3 u_anisoRotationTransform;
uniform float u_anisoRotationAmount;
uniform float u_anisoRotationValue;
uniform float u_brdfCurvePower;
uniform bool u_brdf00ReflectMapEnable;
uniform texture2D u_brdf00ReflectMap;
uniform float3x3 u_brdf00ReflectTransform;
uniform float u_brdf00ReflectAmount;
uniform float u_brdf00Reflectivity;
uniform bool u_brdf90ReflectMapEnable;
uniform texture2D u_brdf90ReflectMap;
uniform float3x3 u_brdf90ReflectTransform;
uniform float u_brdf90ReflectAmount;
uniform float u_brdf90Reflectivity;
uniform bool u_cosineUsesBump;
uniform float u_reflectivity;
uniform bool u_isMetal;
uniform bool u_reflectionHighlightOnly;
uniform bool u_useSecondSpecular;
uniform float3 u_secondSpecularColor;
uniform float u_secondSpecularRoughness;

// Light passing through: translucency and transparency.
uniform bool u_translucencyMapEnable;
uniform texture2D u_translucencyMap;
uniform float3x3 u_translucencyTransform;
uniform float3 u_translucencyAmount;
uniform float u_translucencyValue;
uniform bool u_transparency;
uniform float u_transparencyValue;
uniform bool u_transparencyMapEnable;
uniform texture2D u_transparencyMap;
uniform float3x3 u_transparencyTransform;
uniform float3 u_transparencyAmount;
uniform float u_transparencyFade;
uniform float u_ior;

// Decal placement, tint and the settings the material base and the host write.
uniform bool u_isDecal;
uniform float4x4 u_decalTransform;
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

// A bound map sampled at the shading point; white where no map is bound.
float4 ward_sample_map(bool enabled, texture2D map, float3x3 xform, float2 st)
{
    float4 result = float4(1.0, 1.0, 1.0, 1.0);
    if (enabled) {
        result = sample(map, hvd_transform_uv(st, xform));
    }
    return result;
}

// One component of the procedural bump pattern, read from the noise row.
float ward_procedure_height(float3 p, float3 tiling, texture1D noise)
{
    float3 q = p * tiling;
    float4 n = sample(noise, frac(q.x + q.y * 0.37 + q.z * 0.61));
    return n.r / 32767.0;
}

float ward_reflectivity_curve(float cosTheta, float r0, float r90, float power)
{
    float m = pow(1.0 - cosTheta, max(power, 1.0));
    return lerp(r0, r90, m);
}

void main()
{
    float2 st = uv;
    float2 st1 = uv1.xy;
    float2 st2 = uv2.xy;
    float2 st3 = uv3.xy;
    float2 st4 = uv4.xy;
    float3 n = normalize(cross(tangent, bitangent));
    float3 b = normalize(binormal);

    if (u_isDecal) {
        float4 decalPosition = mul(float4(SurfacePositionLocal, 1.0), u_decalTransform);
        st = decalPosition.xy;
    }

    float4 diffuse = float4(u_diffuseColor, 1.0);
    {
        ///AUTO_CODEGEN_TAG:diffuse_begin
        if (u_diffuseMapEnable) {
            float4 texel = ward_sample_map(true, u_diffuseMap, u_diffuseTransform, st);
            diffuse = float4(texel.rgb * u_diffuseAmount, texel.a);
            float2 placed = hvd_transform_uv(st, u_diffuseTransform);
            bool outsideU = !u_diffuseRepeatU && (placed.x < 0.0 || placed.x > 1.0);
            bool outsideV = !u_diffuseRepeatV && (placed.y < 0.0 || placed.y > 1.0);
            if (u_useDiffuseColorOutsideTexture && (outsideU || outsideV)) {
                diffuse = float4(u_diffuseColor, 1.0);
            }
        }
        ///AUTO_CODEGEN_TAG:diffuse_end
    }
    float4 image_fade = float4(u_imageFadeColor, 1.0);
    {
        ///AUTO_CODEGEN_TAG:image_fade_begin
        float4 fadeTexel = ward_sample_map(u_imageFadeEnable != 0, u_imageFadeMap, u_imageFadeTransform, st);
        image_fade = float4(u_imageFadeColor * fadeTexel.rgb * u_imageFadeAmount, fadeTexel.a);
        ///AUTO_CODEGEN_TAG:image_fade_end
    }
    if (u_imageFadeEnable != 0) {
        float fade = u_imageFade;
        if (u_imageFadeEnable == 1) {
            fade = fade * diffuse.a;
        }
        float3 faded = lerp(image_fade.rgb, diffuse.rgb, fade);
        if (u_imageFadeModulateTint) {
            faded = faded * u_diffuseColor;
        }
        diffuse.rgb = faded;
    }

    float4 specularTexel = ward_sample_map(u_specularMapEnable, u_specularMap, u_specularTransform, st);
    float3 specular = u_specularColor * specularTexel.rgb * u_specularAmount;

    float4 emission = float4(u_additionalColor, 1.0);
    {
        ///AUTO_CODEGEN_TAG:emission_begin
        if (u_additionalMapEnable) {
            float4 additionalTexel = ward_sample_map(true, u_additionalMap, u_additionalMapTransform, st);
            emission.rgb = u_additionalColor * additionalTexel.rgb * u_additionalAmount;
        }
        ///AUTO_CODEGEN_TAG:emission_end
    }

    float normal0Strength = 1.0;
    if (u_normal0AmountMapEnable) {
        normal0Strength = ward_sample_map(true, u_normal0AmountMap, u_normal0AmountTransform, st).r;
    }
    float4 normal0 = float4(0.5, 0.5, 1.0, 1.0);
    {
        ///AUTO_CODEGEN_TAG:normal0_begin
        if (u_normal0MapEnable) {
            normal0 = ward_sample_map(true, u_normal0Map, u_normal0Transform, st);
        }
        ///AUTO_CODEGEN_TAG:normal0_end
    }
    float4 normal1 = float4(0.5, 0.5, 1.0, 1.0);
    {
        ///AUTO_CODEGEN_TAG:normal1_begin
        if (u_normal1MapEnable) {
            normal1 = ward_sample_map(true, u_normal1Map, u_normal1Transform, st);
        }
        ///AUTO_CODEGEN_TAG:normal1_end
    }
    float3 n0 = normal_from_map(normal0, tangent, bitangent, n, u_normal0Amount * normal0Strength);
    float3 n1 = normal_from_map(normal1, tangent, bitangent, n0, u_normal1Amount);
    if (u_procedureMapEnable != 0) {
        float height = ward_procedure_height(SurfacePositionLocal, u_procedureMapTiling, u_smokeMap);
        n1 = normalize(n1 + b * (height - 0.5) * u_procedureMapAmount);
    }
    float3 shadingNormal = n0;
    if (u_normal1AsShadingNormal) {
        shadingNormal = n1;
    }

    float4 cutout_opacity = float4(1.0, 1.0, 1.0, 1.0);
    {
        ///AUTO_CODEGEN_TAG:cutout_opacity_begin
        if (u_cutoutMapEnable) {
            cutout_opacity = ward_sample_map(true, u_cutoutMap, u_cutoutTransform, st) * u_cutoutAmount;
        }
        ///AUTO_CODEGEN_TAG:cutout_opacity_end
    }
    bool discarded = cutout_discarded(cutout_opacity);

    float glossiness = u_glossinessValue;
    if (u_glossinessMapEnable) {
        glossiness = ward_sample_map(true, u_glossinessMap, u_glossinessTransform, st).r * u_glossinessAmount;
    }
    float anisotropy = u_anisotropyValue;
    if (u_anisotropyMapEnable) {
        anisotropy = ward_sample_map(true, u_anisotropyMap, u_anisotropyTransform, st).r * u_anisotropyAmount;
    }
    float anisoRotation = u_anisoRotationValue;
    if (u_anisoRotationMapEnable) {
        anisoRotation =
            ward_sample_map(true, u_anisoRotationMap, u_anisoRotationTransform, st).r * u_anisoRotationAmount;
    }

    float4 reflectivity00 = float4(u_brdf00Reflectivity, u_brdf00Reflectivity, u_brdf00Reflectivity, 1.0);
    {
        ///AUTO_CODEGEN_TAG:reflectivity00_begin
        if (u_brdf00ReflectMapEnable) {
            reflectivity00 = ward_sample_map(true, u_brdf00ReflectMap, u_brdf00ReflectTransform, st) *
                             u_brdf00ReflectAmount;
        }
        ///AUTO_CODEGEN_TAG:reflectivity00_end
    }
    float4 reflectivity90 = float4(u_brdf90Reflectivity, u_brdf90Reflectivity, u_brdf90Reflectivity, 1.0);
    {
        ///AUTO_CODEGEN_TAG:reflectivity90_begin
        if (u_brdf90ReflectMapEnable) {
            reflectivity90 = ward_sample_map(true, u_brdf90ReflectMap, u_brdf90ReflectTransform, st) *
                             u_brdf90ReflectAmount;
        }
        ///AUTO_CODEGEN_TAG:reflectivity90_end
    }

    float4 translucency = float4(u_translucencyValue, u_translucencyValue, u_translucencyValue, 1.0);
    {
        ///AUTO_CODEGEN_TAG:translucency_begin
        if (u_translucencyMapEnable) {
            float4 translucencyTexel = ward_sample_map(true, u_translucencyMap, u_translucencyTransform, st);
            translucency.rgb = translucencyTexel.rgb * u_translucencyAmount;
        }
        ///AUTO_CODEGEN_TAG:translucency_end
    }
    float4 transparency = float4(u_transparencyValue, u_transparencyValue, u_transparencyValue, 1.0);
    {
        ///AUTO_CODEGEN_TAG:transparency_begin
        if (u_transparencyMapEnable) {
            float4 transparencyTexel = ward_sample_map(true, u_transparencyMap, u_transparencyTransform, st);
            transparency.rgb = transparencyTexel.rgb * u_transparencyAmount;
        }
        ///AUTO_CODEGEN_TAG:transparency_end
    }
    float passThrough = 0.0;
    if (u_transparency) {
        passThrough = transparency.r * u_transparencyFade;
    }

    float alpha = max(0.001, 1.0 - glossiness) * max(anisotropy, 0.001);
    float alphaY = max(0.001, 1.0 - glossiness);
    float cosTheta = abs(dot(shadingNormal, n));
    if (!u_cosineUsesBump) {
        cosTheta = 1.0;
    }
    float curve = ward_reflectivity_curve(cosTheta, reflectivity00.r, reflectivity90.r, u_brdfCurvePower);
    float3 h = float3(cos(anisoRotation), sin(anisoRotation), cosTheta);
    float3 lobe = ward_specular(h, specular, alpha, alphaY) * curve * u_reflectivity;
    if (u_useSecondSpecular) {
        float roughness = max(u_secondSpecularRoughness, 0.001);
        lobe = lobe + ward_specular(h, u_secondSpecularColor, roughness, roughness) * curve;
    }
    float3 base = diffuse.rgb;
    if (u_isMetal) {
        base = float3(0.0);
        lobe = lobe * diffuse.rgb;
    }
    if (u_reflectionHighlightOnly) {
        lobe = lobe * simple_fresnel(cosTheta, reflectivity00.r);
    }
    float3 color = common_tint(base + lobe, u_commonTintColor, u_commonTintEnable);
    if (u_colorByObject) {
        color = float3(hvd_luminance(color));
    }
    float3 glow = emission.rgb;
    if (!u_emissionIlluminates) {
        glow = glow * 0.0;
    }
    float3 through = translucency.rgb * (1.0 - passThrough) / max(u_ior, 0.001);
    float4 result = float4(color + glow + through, 1.0 - passThrough);
    result = apply_extra_color_and_alpha(result, u_extra_color_and_alpha, u_extra_color_and_alpha_is_set,
                                         u_extra_color_and_alpha_is_only_alpha);
    bool clipped = u_globalClippingMapEnable && _transparentHint;
    float4 clipRow = sample(u_globalClippingMap, 0.0);
    bool hidden = discarded || clipped_by_plane(SurfacePositionLocal, clipRow, clipped);
    float2 unusedSets = st1 + st2 + st3 + st4;
}
