/*
 * Translates the generic_ parameters into ward_ parameters, mostly value and linked texture side
 * by side. Glow, transparency and the diffuse image need decisions of their own: glow depends on a
 * luminance threshold, and the diffuse image can be faded, averaged or dropped. Subclasses can
 * fill the generic_ parameters and then call this updateHandle, as the decal material does. The
 * result is that of AWardMaterial::updateHandle, which runs last.
 */
#include "UlvoLumoraShaderInterface/WardKinds.h"

#include "UlvoLumoraShaderInterface/InterfaceUtil.h"
#include "materials/ward/WardKindSupport.h"

namespace Ulvo::LumoraShaderInterface {

namespace {

// At or below this luminance the material does not glow.
constexpr float kSelfIlluminationThreshold = 0.0001f;
const lum::Vec3f kWhite{1.0f, 1.0f, 1.0f};
constexpr int kImageFadeOn = 1;
// The schema's reflectance curve.
constexpr float kGenericCurvePower = 5.0f;

// Maps the schema's transparency fade onto the shader's response; 1 stays (about) 1.
float transparencyImageFade(float t)
{
    // At 1 this gives 2.2513 - 1.2464 - 0.0048 = 1.0001, and at 0.5 about 0.809. At 0 it gives
    // -0.0048, slightly below zero, as nothing clamps the result.
    return 2.2513f * t - 1.2464f * t * t - 0.0048f;
}

} // namespace

GenericWardMaterial::GenericWardMaterial()
{
    ULSI_REGISTER_PARAMETERS(ULSI_GENERICWARDMATERIAL_PARAMETERS);
}

GenericWardMaterial::~GenericWardMaterial() = default;

AShader* GenericWardMaterial::instantiate() const
{
    return new GenericWardMaterial();
}

bool GenericWardMaterial::updateHandle()
{
    const lum::Vec4f diffuse = linearizeColor(generic_diffuse_.value());

    const float luminance = generic_self_illum_luminance_.value();
    // Black is written explicitly, so a glow from an earlier update does not remain once the
    // luminance falls to the threshold.
    if (luminance <= kSelfIlluminationThreshold) {
        ward_additional_color_.value() = lum::Vec4f{0.0f, 0.0f, 0.0f, 1.0f};
    } else {
        // The colour temperature sets the hue and the luminance, divided by the photometric scale,
        // the strength: 100 at a scale of 1000 is a quotient of 0.1.
        const lum::Vec3f glow =
            InterfaceUtil::kelvin2RGB(generic_self_illum_color_temperature_.value(),
                                      divideOrKeep(luminance, photometric_scale_.value()), kWhite);
        // With a filter image the value carries just the glow, and the filter's plain colour is
        // ignored. Without one, that colour is multiplied in channel by channel, and its alpha is
        // kept.
        if (generic_self_illum_filter_map_.hasLinkedTexture()) {
            ward_additional_color_.value() = lum::Vec4f{glow.x, glow.y, glow.z, 1.0f};
        } else {
            const lum::Vec4f filter = linearizeColor(generic_self_illum_filter_map_.value());
            ward_additional_color_.value() =
                lum::Vec4f{filter.x * glow.x, filter.y * glow.y, filter.z * glow.z, filter.w};
        }
    }
    ward_additional_color_.copyLinkedTexture(generic_self_illum_filter_map_);

    ward_translucency_.copyLinkedTexture(generic_refraction_translucency_weight_);
    ward_translucency_.value() = generic_refraction_translucency_weight_.value();

    // Only a positive transparency is written: a material once transparent stays so.
    ward_transparent_.copyLinkedTexture(generic_transparency_);
    if (generic_transparency_.value() > 0.0f) {
        ward_transparent_.value() = generic_transparency_.value();
        ward_is_transparent_.value() = true;
    }

    ward_diffuse_color_.value() = diffuse;
    ward_trans_ior_.value() = generic_refraction_index_.value();
    ward_use_diffuse_color_outside_texture_.value() = true;
    ward_diffuse_color_.copyLinkedTexture(generic_diffuse_);

    ward_is_metal_.value() = generic_is_metal_.value();

    // A fade of exactly 0 means no image at all: the link copied just above is removed and the
    // plain diffuse colour remains. This has to follow that copy, which would otherwise restore
    // the link.
    if (generic_diffuse_image_fade_.value() == 0.0f) {
        ward_diffuse_color_.clearLinkedTexture();
    } else {
        ward_image_fade_.value() = generic_diffuse_image_fade_.value();
        ward_image_fade_enable_.value() = kImageFadeOn;
        ward_image_fade_modulate_tint_.value() = false;
        // The average colour stands in for both the diffuse value and its image, while the fade
        // settings stay. It has no alpha of its own, so 1 replaces that of the diffuse colour. A
        // fade of 0 never gets here.
        if (use_average_diffuse_color_.value()) {
            const lum::Vec3f average = linearizeColor(average_diffuse_color_.value());
            ward_diffuse_color_.value() = lum::Vec4f{average.x, average.y, average.z, 1.0f};
            ward_diffuse_color_.clearLinkedTexture();
        }
    }

    ward_brdf_curve_power_.value() = kGenericCurvePower;
    // Reflectance is given by its two ends, facing the surface (0 degrees) and grazing it (90
    // degrees), with the fixed curve power shaping the change between them.
    ward_brdf00_reflectivity_.value() = generic_reflectivity_at_0deg_.value();
    ward_transparency_image_fade_.value() = transparencyImageFade(generic_transparency_image_fade_.value());
    ward_brdf00_reflectivity_.copyLinkedTexture(generic_reflectivity_at_0deg_);

    ward_brdf90_reflectivity_.value() = generic_reflectivity_at_90deg_.value();
    ward_brdf90_reflectivity_.copyLinkedTexture(generic_reflectivity_at_90deg_);

    ward_glossiness_.value() = generic_glossiness_.value();
    ward_glossiness_.copyLinkedTexture(generic_glossiness_);

    ward_normal0_amount_.value() = generic_bump_amount_.value();
    ward_cosine_uses_bump_.value() = true;
    ward_normal0_amount_.copyLinkedTexture(generic_bump_amount_);

    // The link alone decides: without a bump image the first normal map is off, whatever the bump
    // amount.
    ward_normal0_enable_.value() = generic_bump_map_.hasLinkedTexture();
    ward_normal0_map_.copyLinkedTexture(generic_bump_map_);

    // Without a cutout image the cutout map keeps its link; the switch alone turns it off.
    ward_cutout_enable_.value() = generic_cutout_opacity_.hasLinkedTexture();
    if (generic_cutout_opacity_.hasLinkedTexture())
        ward_cutout_map_.copyLinkedTexture(generic_cutout_opacity_);

    ward_color_by_object_.value() = color_by_object_.value();
    return AWardMaterial::updateHandle();
}

} // namespace Ulvo::LumoraShaderInterface
