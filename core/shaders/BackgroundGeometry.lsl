///AUTO_CODEGEN_TAG:shader_name_begin
shader BackgroundGeometry : material
///AUTO_CODEGEN_TAG:shader_name_end

#include "Common.lsl"
#include "GlobalClippingPlanes.lsl"
#include "ExtraColorAndAlpha.lsl"
#include "Cutout.lsl"

// The background on the backdrop, shown as it is or only as a mask of the diffuse shading.
uniform bool u_hasBackgroundTexture;
uniform texture2D u_backgroundTexture;
uniform bool u_useBackgroundTextureAsMask;
uniform float3 u_emissiveScale;

// Diffuse colour, and the diffuse map on a ground plane or in a showroom.
uniform float3 u_diffuseColor;
uniform bool u_diffuseMapEnable;
uniform texture2D u_diffuseMap;
uniform float3x3 u_diffuseTransform;
uniform float3 u_diffuseAmount;
uniform bool u_groundPlane;
uniform bool u_showroom;

// Glossy reflection.
uniform float u_glossiness;
uniform float u_brdfCurvePower;
uniform float u_brdf00Reflectivity;
uniform float u_brdf90Reflectivity;

uniform bool u_cutoutMapEnable;
uniform texture2D u_cutoutMap;
uniform float3x3 u_cutoutTransform;
uniform float u_cutoutAmount;

// What the material base and the host write.
uniform bool _transparentHint;
uniform texture1D u_globalClippingMap;
uniform bool u_globalClippingMapEnable;
uniform float4 u_extra_color_and_alpha;
uniform bool u_extra_color_and_alpha_is_set;
uniform bool u_extra_color_and_alpha_is_only_alpha;

///AUTO_CODEGEN_TAG:uniforms_begin
///AUTO_CODEGEN_TAG:uniforms_end

float background_geometry_reflectance(float cosTheta)
{
    float m = pow(1.0 - cosTheta, max(u_brdfCurvePower, 1.0));
    return lerp(u_brdf00Reflectivity, u_brdf90Reflectivity, m) * u_glossiness;
}

void main()
{
    float2 st = uv;
    float3 n = normalize(cross(tangent, bitangent));

    float3 diffuse = u_diffuseColor;
    if (u_diffuseMapEnable) {
        diffuse = sample(u_diffuseMap, hvd_transform_uv(st, u_diffuseTransform)).rgb * u_diffuseAmount;
    }
    float3 background = float3(0.0);
    if (u_hasBackgroundTexture) {
        background = sample(u_backgroundTexture, st).rgb * u_emissiveScale;
    }
    float3 color = diffuse * hvd_inv_pi() + float3(background_geometry_reflectance(abs(n.z)));
    if (u_hasBackgroundTexture) {
        color = background;
        if (u_useBackgroundTextureAsMask) {
            color = background * hvd_luminance(diffuse);
        }
    }
    if (u_showroom || u_groundPlane) {
        color = color * u_emissiveScale;
    }

    float4 cutout_opacity = float4(1.0, 1.0, 1.0, 1.0);
    if (u_cutoutMapEnable) {
        cutout_opacity = sample(u_cutoutMap, hvd_transform_uv(st, u_cutoutTransform)) * u_cutoutAmount;
    }
    float4 result = apply_extra_color_and_alpha(float4(color, 1.0), u_extra_color_and_alpha,
                                                u_extra_color_and_alpha_is_set, u_extra_color_and_alpha_is_only_alpha);
    bool clipped = u_globalClippingMapEnable && _transparentHint;
    float4 clipRow = sample(u_globalClippingMap, 0.0);
    bool hidden = cutout_discarded(cutout_opacity) || clipped_by_plane(SurfacePositionLocal, clipRow, clipped);
}
