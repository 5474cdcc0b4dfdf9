#include "UlvoLumoraShaderInterface/AssetMaterials.h"

#include "materials/DielectricAbsorption.h"
#include "materials/ward/WardKindSupport.h"

namespace Ulvo::LumoraShaderInterface {

namespace {

// The transmittance presets, used as they stand; any other value takes the custom colour.
constexpr lum::Vec3f kTransmittancePresets[] = {
    {1.0f, 1.0f, 1.0f},       {0.676f, 0.797f, 0.737f}, {0.451f, 0.449f, 0.472f},
    {0.367f, 0.514f, 0.651f}, {0.654f, 0.788f, 0.772f}, {0.583f, 0.516f, 0.467f},
};
// With a texture linked to the custom colour, this value makes the texture the transmittance map.
constexpr int kCustomImage = 6;

// The bump modes: 0 leaves the dielectric bump as it stands, 1 and 2 the procedural bump with its tiling,
// any other value the bump image.
constexpr lum::Vec3f kProcedureTilings[] = {{10.0f, 10.0f, 10.0f}, {8.0f, 2.4f, 2.4f}};
constexpr float kBumpImageUVScale = 0.75f;
constexpr float kBumpAmountFactor = 0.5f;

} // namespace

DielectricGlassMaterial::DielectricGlassMaterial()
{
    ULSI_REGISTER_PARAMETERS(ULSI_DIELECTRICGLASSMATERIAL_PARAMETERS);
}

DielectricGlassMaterial::~DielectricGlassMaterial() = default;

AShader* DielectricGlassMaterial::instantiate() const
{
    return new DielectricGlassMaterial();
}

bool DielectricGlassMaterial::updateHandle()
{
    const int transmittance = solidglass_transmittance_.value();
    const lum::Vec3f* preset = tableRow(kTransmittancePresets, transmittance);
    const lum::Vec3f colour =
        preset != nullptr ? *preset : linearizeColor(as3f(solidglass_transmittance_custom_color_.value()));

    // The falloff distance is a length in the scene unit; the absorption is per metre.
    const float metres = metresInOneSceneUnit(*this);
    const float distance = solidglass_refr_falloff_dist_.value();
    lum::Vec3f absorption = absorptionOf(colour, metres, distance);
    if (transmittance == kCustomImage && solidglass_transmittance_custom_color_.hasLinkedTexture()) {
        // The image holds the colour reached over the distance; the shader takes the logarithm per texel.
        const float k = absorptionScale(metres, distance);
        absorption = {k, k, k};
        dielectric_abs_coef_.copyLinkedTexture(solidglass_transmittance_custom_color_);
    }

    dielectric_rough_.value() = solidglass_glossiness_.value();
    dielectric_abs_coef_.value() = absorption;
    dielectric_ior_.value() = solidglass_refr_ior_.value();
    dielectric_reflectance_.value() = solidglass_reflectance_.value();

    const int bump = solidglass_bump_enable_.value();
    if (bump != 0) {
        if (const lum::Vec3f* tiling = tableRow(kProcedureTilings, bump - 1)) {
            dielectric_procedure_enable_.value() = 1;
            dielectric_procedure_tiling_.value() = *tiling;
        } else {
            dielectric_normal0_enable_.value() = true;
            dielectric_normal0_map_.copyLinkedTexture(solidglass_bump_map_);
            dielectric_normal0_uv_scale_.value() = kBumpImageUVScale;
        }
        dielectric_normal0_amount_.value() = kBumpAmountFactor * solidglass_bump_amount_.value();
    }
    dielectric_color_by_object_.value() = solidglass_color_by_object_.value();

    return DielectricMaterial::updateHandle();
}

} // namespace Ulvo::LumoraShaderInterface
