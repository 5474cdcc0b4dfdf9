///AUTO_CODEGEN_TAG:shader_name_begin
shader hvd_lmsh_Mtl_Dielectric : material
///AUTO_CODEGEN_TAG:shader_name_end

#include "Common.lsl"
#include "GlobalClippingPlanes.lsl"
#include "ExtraColorAndAlpha.lsl"
#include "procedurals.lsl"
#include "NormalMap.lsl"
#include "SimpleFresnel.lsl"
#include "RefractGlossy.lsl"
#include "Roughness.lsl"

// Clear, refracting matter: the dielectric, the solid glass and the water.

// Absorption, with the transmittance image that holds the colour reached over the absorption depth.
uniform bool u_transmittanceMapEnable;
uniform texture2D u_transmittanceMap;
uniform float3x3 u_transmittanceTransform;
uniform float3 u_transmittanceAmount;
uniform float3 u_absorptionCoef;

// Normal maps and the procedural bump; the water's waves are the first normal map, placed on the plane.
uniform bool u_normal0MapEnable;
uniform texture2D u_normal0Map;
uniform float3x3 u_normal0Transform;
uniform float u_normal0Amount;
uniform float u_normal0UVScale;
uniform int u_procedureMapEnable;
uniform float3 u_procedureMapTiling;
uniform float u_procedureMapAmount;
uniform bool u_normal1MapEnable;
uniform texture2D u_normal1Map;
uniform float3x3 u_normal1Transform;
uniform float u_normal1Amount;
uniform bool u_isWater;
uniform float u_waterScale;
uniform float3x3 u_planarMappingWaveTransform;

// The rough surface, reflection and refraction.
uniform bool u_roughMapEnable;
uniform texture2D u_roughMap;
uniform float3x3 u_roughTransform;
uniform float u_roughAmount;
uniform float u_roughValue;
uniform float u_ior;
uniform float u_reflectance;
uniform float3 u_reflectColor;
uniform float3 u_refractColor;
uniform bool u_falloffEnable;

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

// A bound map sampled at the shading point; the neutral value where no map is bound.
float4 dielectric_sample_map(bool enabled, texture2D map, float3x3 xform, float2 st, float4 neutral)
{
    float4 result = neutral;
    if (enabled) {
        result = sample(map, hvd_transform_uv(st, xform));
    }
    return result;
}

// A small rippled bump, tiled in object space.
float dielectric_procedure_height(float3 p, float3 tiling)
{
    float3 q = p * tiling;
    return 0.5 + 0.25 * (sin(q.x) * cos(q.y) + sin(q.z));
}

void main()
{
    float2 st = uv;
    float2 unusedSets = uv1.xy + uv2.xy + uv3.xy + uv4.xy;
    float3 n = normalize(cross(tangent, bitangent));
    float4 neutralNormal = float4(0.5, 0.5, 1.0, 1.0);

    float2 normal0St = st * u_normal0UVScale;
    if (u_isWater) {
        float3 planar = mul(SurfacePositionLocal * u_waterScale, u_planarMappingWaveTransform);
        normal0St = planar.xy;
    }
    float4 normal0 = neutralNormal;
    {
        ///AUTO_CODEGEN_TAG:normal0_begin
        normal0 = dielectric_sample_map(u_normal0MapEnable, u_normal0Map, u_normal0Transform, normal0St, neutralNormal);
        ///AUTO_CODEGEN_TAG:normal0_end
    }
    float4 normal1 = neutralNormal;
    {
        ///AUTO_CODEGEN_TAG:normal1_begin
        normal1 = dielectric_sample_map(u_normal1MapEnable, u_normal1Map, u_normal1Transform, st, neutralNormal);
        ///AUTO_CODEGEN_TAG:normal1_end
    }
    float3 n0 = normal_from_map(normal0, tangent, bitangent, n, u_normal0Amount);
    float3 shadingNormal = normal_from_map(normal1, tangent, bitangent, n0, u_normal1Amount);
    if (u_procedureMapEnable != 0) {
        float height = dielectric_procedure_height(SurfacePositionLocal, u_procedureMapTiling);
        shadingNormal = normalize(shadingNormal + bitangent * (height - 0.5) * u_procedureMapAmount);
    }

    float4 white = float4(1.0, 1.0, 1.0, 1.0);
    float4 roughTexel = dielectric_sample_map(u_roughMapEnable, u_roughMap, u_roughTransform, st, white);
    float roughness = u_roughValue;
    if (u_roughMapEnable) {
        roughness = roughTexel.r * u_roughAmount;
    }
    float alpha = roughness_to_alpha(roughness);

    // Per unit length. With the image, the coefficient holds the scale of the depth instead.
    float4 transparency = float4(u_absorptionCoef, 1.0);
    {
        ///AUTO_CODEGEN_TAG:transparency_begin
        if (u_transmittanceMapEnable) {
            float4 texel = dielectric_sample_map(true, u_transmittanceMap, u_transmittanceTransform, st, white);
            float3 kept = max(texel.rgb * u_transmittanceAmount, float3(0.000001));
            transparency.rgb = -log(kept) / max(u_absorptionCoef, float3(0.000001));
        }
        ///AUTO_CODEGEN_TAG:transparency_end
    }

    float cosTheta = abs(dot(shadingNormal, n));
    float f = simple_fresnel(cosTheta, u_reflectance);
    if (!u_falloffEnable) {
        f = u_reflectance;
    }
    float3 reflected = u_reflectColor * f;
    float3 direction = refract_glossy(-n, shadingNormal, 1.0 / max(u_ior, 0.001));
    float3 refracted = u_refractColor * (1.0 - f) * exp(-transparency.rgb) * (1.0 - alpha);
    float3 color = common_tint(reflected + refracted, u_commonTintColor, u_commonTintEnable);
    if (u_colorByObject) {
        color = float3(hvd_luminance(color));
    }
    float4 result = float4(color, 1.0 - f);
    result = apply_extra_color_and_alpha(result, u_extra_color_and_alpha, u_extra_color_and_alpha_is_set,
                                         u_extra_color_and_alpha_is_only_alpha);
    bool clipped = u_globalClippingMapEnable && _transparentHint;
    float4 clipRow = sample(u_globalClippingMap, 0.0);
    bool hidden = clipped_by_plane(SurfacePositionLocal, clipRow, clipped);
    float3 unusedDirection = direction;
}
