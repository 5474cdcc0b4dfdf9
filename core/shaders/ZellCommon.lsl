#include "hvd_lmsh_utils.lsl"
#include "MicroFacet.lsl"
#include "SimpleFresnel.lsl"
#include "NormalMap.lsl"
#include "Cutout.lsl"

// Helpers shared by the physically based materials.
float3 zell_specular(float3 f0, float cosTheta, float roughness)
{
    float3 f = float3(simple_fresnel(cosTheta, 0.0));
    f = f0 + (float3(1.0) - f0) * f;
    return f * microfacet_ggx(cosTheta, roughness) * microfacet_smith(cosTheta, roughness);
}

// A bound map sampled at the shading point; white where none is bound.
float4 zell_sample_map(bool enabled, texture2D map, float3x3 xform, float2 st)
{
    float4 result = float4(1.0, 1.0, 1.0, 1.0);
    if (enabled) {
        result = sample(map, hvd_transform_uv(st, xform));
    }
    return result;
}

// One channel of a bound map times its amount, or the value where none is bound.
float zell_scalar_map(bool enabled, texture2D map, float3x3 xform, float amount, float value, float2 st)
{
    float result = value;
    if (enabled) {
        result = zell_sample_map(true, map, xform, st).r * amount;
    }
    return result;
}

float3 zell_color_map(bool enabled, texture2D map, float3x3 xform, float3 amount, float3 value, float2 st)
{
    float3 result = value;
    if (enabled) {
        result = zell_sample_map(true, map, xform, st).rgb * amount;
    }
    return result;
}

// A normal or derivative map in tangent space, turned by its own rotation.
float3 zell_normal_map(bool enabled, texture2D map, float3x3 xform, float3x3 rotation, float scale,
                       float2 gradientFactors, bool isGradient, float3 t, float3 b, float3 n, float2 st)
{
    float3 result = n;
    if (enabled) {
        float4 texel = zell_sample_map(true, map, xform, st);
        if (isGradient) {
            float2 slope = (texel.rg * 2.0 - float2(1.0, 1.0)) * gradientFactors;
            result = normalize(n - (slope.x * t + slope.y * b) * scale);
        } else {
            float3 m = mul(texel.rgb * 2.0 - float3(1.0), rotation);
            result = normal_from_map(float4(m * 0.5 + float3(0.5), 1.0), t, b, n, scale);
        }
    }
    return result;
}
