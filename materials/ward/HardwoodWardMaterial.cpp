/*
 * Derives the ward_ parameters for hardwood from a finish table, the tint and the imperfections
 * setting. The two glossier finishes get a second specular lobe, which also lowers the
 * reflectivity of the first. Console variables can override some derived values; they are read
 * once at the start and applied after the value they replace. Branches that switch the tint or the
 * second lobe off also clear its parameters, so nothing stays from an earlier update.
 */
#include "UlvoLumoraShaderInterface/WardKinds.h"

#include "UlvoLumoraShaderInterface/DVar.h"
#include "materials/ward/WardKindSupport.h"

namespace Ulvo::LumoraShaderInterface {

namespace {

// A value above 0 replaces what the translation derives; the console may change them during an update.
DVarDouble hardwood_reflectivity("hardwood_reflectivity", -1.0);
// The default of -1 means no override, and so does 0, because the tests ask for a value above 0.
DVarDouble hardwood_second_specular_roughness("hardwood_second_specular_roughness", -1.0);
DVarDouble hardwood_second_reflectivity("hardwood_second_reflectivity", -1.0);
// The metal material has its own variable of this name; a set by name reaches both.
DVarBool skipSecondSpecular("skipSecondSpecular", false);

struct HardwoodFinish {
    float curvePower;
    float brdf00Reflectivity;
    float brdf90Reflectivity;
    float glossiness;
    float reflectivity;
    // 0: the finish has no second specular lobe.
    float secondLobeRoughness;
};

// From glossy (0) to unfinished (3).
constexpr HardwoodFinish kHardwoodFinishes[] = {
    {2.0f, 0.1f, 0.7f, 0.7f, 1.0f, 0.03f},
    {2.15f, 0.1f, 0.65f, 0.55f, 0.8f, 0.06f},
    {2.5f, 0.1f, 0.63f, 0.375f, 0.6f, 0.0f},
    {3.0f, 0.13f, 0.6f, 0.275f, 0.1f, 0.0f},
};

// The index of the last row in the table above; the two must move together if a finish is added.
constexpr int kUnfinished = 3;
constexpr int kTintImageFade = 3;
constexpr float kTintFade = 0.5f;
constexpr float kHardwoodAnisotropy = 0.5f;
constexpr float kSecondLobeLevel = 0.3f;
// With the second lobe on, the first lobe is weaker than the finish's own reflectivity.
constexpr float kSecondLobeReflectivity = 0.3f;
constexpr int kImperfectionsFromWood = 1;
constexpr int kImperfectionsFromImage = 2;

} // namespace

HardwoodWardMaterial::HardwoodWardMaterial()
{
    ULSI_REGISTER_PARAMETERS(ULSI_HARDWOODWARDMATERIAL_PARAMETERS);
}

HardwoodWardMaterial::~HardwoodWardMaterial() = default;

AShader* HardwoodWardMaterial::instantiate() const
{
    return new HardwoodWardMaterial();
}

bool HardwoodWardMaterial::updateHandle()
{
    // One read each, so one update sees one setting even while the console changes them.
    const double reflectivityOverride = hardwood_reflectivity.value();
    const double roughnessOverride = hardwood_second_specular_roughness.value();
    const double secondLevelOverride = hardwood_second_reflectivity.value();
    const bool skipSecondLobe = skipSecondSpecular.value();

    // Both branches cover the same four parameters, so turning the tint off undoes everything that
    // turning it on has set.
    if (hardwood_tint_enabled_.value() > 0) {
        ward_image_fade_enable_.value() = kTintImageFade;
        ward_image_fade_.value() = kTintFade;
        ward_image_fade_color_.value() = linearizeColor(hardwood_tint_color_.value());
        ward_image_fade_modulate_tint_.value() = false;
    } else {
        clear_ward_image_fade_enable();
        clear_ward_image_fade();
        clear_ward_image_fade_color();
        clear_ward_image_fade_modulate_tint();
    }

    // Just the wood image is taken over; the plain diffuse value is not written here.
    ward_diffuse_color_.copyLinkedTexture(hardwood_color_);

    const int finishIndex = hardwood_finish_.value();
    const HardwoodFinish* finish = tableRow(kHardwoodFinishes, finishIndex);
    // An unknown finish keeps the five values from before and, through the null check further
    // down, gets no second lobe.
    if (finish != nullptr) {
        ward_brdf_curve_power_.value() = finish->curvePower;
        ward_brdf00_reflectivity_.value() = finish->brdf00Reflectivity;
        ward_brdf90_reflectivity_.value() = finish->brdf90Reflectivity;
        ward_glossiness_.value() = finish->glossiness;
        ward_reflectivity_.value() = finish->reflectivity;
    }
    // Serves the cases without a second lobe, including an unknown finish. The second lobe block
    // overwrites the reflectivity and therefore applies the override again.
    if (reflectivityOverride > 0.0) ward_reflectivity_.value() = static_cast<float>(reflectivityOverride);

    ward_anisotropy_.value() = kHardwoodAnisotropy;

    // Finishes 0 and 1 have a second lobe, with roughness 0.03 and 0.06. Finish 0 starts at
    // reflectivity 1 and drops to 0.3 here; with skipSecondSpecular set it goes to the other
    // branch and keeps 1.
    if (finish != nullptr && finish->secondLobeRoughness > 0.0f && !skipSecondLobe) {
        ward_second_specular_color_.value() =
            lum::Vec4f{kSecondLobeLevel, kSecondLobeLevel, kSecondLobeLevel, kSecondLobeLevel};
        ward_use_second_specular_.value() = true;
        ward_second_specular_roughness_.value() = finish->secondLobeRoughness;
        ward_reflectivity_.value() = kSecondLobeReflectivity;
        if (roughnessOverride > 0.0)
            ward_second_specular_roughness_.value() = static_cast<float>(roughnessOverride);
        // Repeated because the line that weakens the first lobe has just replaced the override:
        // for finish 0 and an override of 0.5 the reflectivity goes 1, 0.5, 0.3 and finally 0.5.
        if (reflectivityOverride > 0.0) ward_reflectivity_.value() = static_cast<float>(reflectivityOverride);
        if (secondLevelOverride > 0.0) {
            const float level = static_cast<float>(secondLevelOverride);
            ward_second_specular_color_.value() = lum::Vec4f{level, level, level, level};
        }
    } else {
        // Needed when the finish changes from 1 to 2, for example: the lobe's colour and roughness
        // would otherwise survive from the glossier finish.
        clear_ward_use_second_specular();
        clear_ward_second_specular_color();
        clear_ward_second_specular_roughness();
    }

    ward_normal0_amount_.value() = hardwood_imperfections_amount_.value();
    ward_cosine_uses_bump_.value() = true;
    const int imperfections = hardwood_imperfections_.value();
    // Wood imperfections without a wood image fall through to the last branch, which turns the
    // bump off.
    if (imperfections == kImperfectionsFromWood && hardwood_color_.hasLinkedTexture()) {
        // The wood image doubles as its own bump image.
        ward_normal0_enable_.value() = true;
        ward_normal0_map_.copyLinkedTexture(hardwood_color_);
    } else if (imperfections == kImperfectionsFromImage) {
        ward_normal0_enable_.value() = true;
        ward_normal0_map_.copyLinkedTexture(hardwood_imperfections_shader_);
    } else {
        ward_normal0_enable_.value() = false;
    }

    // Written on each update, so leaving the unfinished look turns the switch off again; an
    // unknown finish also gives false.
    ward_refl_hl_only_.value() = finishIndex == kUnfinished;
    ward_color_by_object_.value() = hardwood_color_by_object_.value();
    return AWardMaterial::updateHandle();
}

} // namespace Ulvo::LumoraShaderInterface
