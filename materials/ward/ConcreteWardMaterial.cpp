/*
 * Builds the ward_ parameters for concrete in layers: fixed defaults first, then the sealant's
 * glossiness, then the values of a finish row, and last the brightness variation. Later layers
 * overwrite earlier ones, so their order decides the result. A finish row holds optional values,
 * and an empty one lets the layer below show through. The surface values of a finish count only
 * for unsealed concrete, while its bump and final curve power apply under a sealant too.
 */
#include "UlvoLumoraShaderInterface/WardKinds.h"

#include "UlvoLumoraShaderInterface/TextureInfoBitmap.h"
#include "materials/ward/WardKindSupport.h"

#include <optional>

namespace Ulvo::LumoraShaderInterface {

namespace {

// What a finish adds for every sealant.
enum class ConcreteBump {
    BroomStraight,
    BroomCurved,
    NoMap,
    BumpMap,
};

// One finish. The optional values are written only while the concrete is unsealed; the bump and the
// final curve power apply for every sealant.
struct ConcreteFinish {
    std::optional<bool> reflectionHighlightOnly;
    std::optional<float> brdf90Reflectivity;
    std::optional<float> brdf00Reflectivity;
    std::optional<float> curvePower;
    std::optional<float> glossiness;
    std::optional<int> procedureEnable;
    // Procedure repetitions per metre, on all three axes.
    std::optional<float> procedureTiling;
    std::optional<float> normal1Amount;
    ConcreteBump bump;
    std::optional<float> finalCurvePower;
};

// The row number is the value of concrete_finish_, 0 to 4, so the order of the rows matters. Row
// 2, for example, sets glossiness 0.3, procedure mode 5 at 2.5 repetitions per metre and a second
// bump amount of 0.1, and leaves the reflectivities at their defaults.
constexpr ConcreteFinish kConcreteFinishes[] = {
    {true, 0.01f, 0.5f, 0.1f, 0.325f, {}, {}, {}, ConcreteBump::BroomStraight, {}},
    {true, 0.01f, 0.5f, 0.1f, 0.325f, {}, {}, {}, ConcreteBump::BroomCurved, {}},
    {{}, {}, {}, {}, 0.3f, 5, 2.5f, 0.1f, ConcreteBump::NoMap, {}},
    {{}, {}, 0.05f, {}, 0.475f, {}, {}, {}, ConcreteBump::NoMap, {}},
    {true, 0.01f, 0.5f, {}, 0.2f, {}, {}, {}, ConcreteBump::BumpMap, 0.8f},
};

constexpr float kConcreteCurvePower = 3.0f;
constexpr float kConcreteBrdf00Reflectivity = 0.15f;
// Glossiness by sealant; sealant 0 and unknown sealants write none.
constexpr std::optional<float> kSealantGlossiness[] = {{}, 0.2f, 0.5f};
// The broom pattern repeats 20 times per metre and bumps at half the bump amount.
constexpr float kBroomRepetitionsPerMetre = 20.0f;
constexpr float kBroomBumpFactor = 0.5f;

// The brightness modes and the fade modes are separate numberings: noise is 1 in the first and 4
// in the second, while map happens to be 2 in both.
constexpr int kBrightnessNoise = 1;
constexpr int kBrightnessMap = 2;
constexpr int kImageFadeNoise = 4;
constexpr int kImageFadeMap = 2;

// An empty optional leaves the target untouched rather than resetting it, which is what keeps the
// defaults set earlier in the update.
template <typename T> void assignWhenGiven(Parameter<T>& target, const std::optional<T>& value)
{
    if (value) target.value() = *value;
}

} // namespace

ConcreteWardMaterial::ConcreteWardMaterial()
{
    ULSI_REGISTER_PARAMETERS(ULSI_CONCRETEWARDMATERIAL_PARAMETERS);
}

ConcreteWardMaterial::~ConcreteWardMaterial() = default;

AShader* ConcreteWardMaterial::instantiate() const
{
    return new ConcreteWardMaterial();
}

bool ConcreteWardMaterial::updateHandle()
{
    ward_diffuse_color_.value() = linearizeColor(concrete_color_.value());
    ward_diffuse_color_.copyLinkedTexture(concrete_color_);

    // These resets come before the finish because its rows write some of the values only now and
    // then. Without them, going from finish 0 to finish 2 would leave the highlight-only switch
    // and the 0.01 reflectivity of finish 0 in force, and NoMap would leave the first normal map
    // enabled.
    clear_ward_refl_hl_only();
    clear_ward_brdf90_reflectivity();
    clear_ward_procedure_enable();
    clear_ward_normal0_enable();
    ward_brdf_curve_power_.value() = kConcreteCurvePower;
    ward_brdf00_reflectivity_.value() = kConcreteBrdf00Reflectivity;

    const int sealant = concrete_sealant_.value();
    // Runs before the finish, so an unsealed finish can still set its own glossiness. Finish 0
    // with sealant 2 ends at glossiness 0.5, curve power 3 and reflectivity 0.15; unsealed it ends
    // at 0.325, 0.1 and 0.5.
    if (const std::optional<float>* gloss = tableRow(kSealantGlossiness, sealant))
        assignWhenGiven(ward_glossiness_, *gloss);

    // An unknown finish skips the whole block, bump included, and leaves the defaults and the
    // sealant's glossiness.
    if (const ConcreteFinish* finish = tableRow(kConcreteFinishes, concrete_finish_.value())) {
        const float metre = sceneLengthOfOneMetre(*this);
        if (sealant == 0) {
            assignWhenGiven(ward_refl_hl_only_, finish->reflectionHighlightOnly);
            assignWhenGiven(ward_brdf90_reflectivity_, finish->brdf90Reflectivity);
            assignWhenGiven(ward_brdf00_reflectivity_, finish->brdf00Reflectivity);
            assignWhenGiven(ward_brdf_curve_power_, finish->curvePower);
            assignWhenGiven(ward_glossiness_, finish->glossiness);
            assignWhenGiven(ward_procedure_enable_, finish->procedureEnable);
            if (finish->procedureTiling) {
                const float tiling = *finish->procedureTiling * metre;
                ward_procedure_tiling_.value() = lum::Vec3f{tiling, tiling, tiling};
            }
            assignWhenGiven(ward_normal1_amount_, finish->normal1Amount);
        }
        switch (finish->bump) {
        case ConcreteBump::BroomStraight:
        case ConcreteBump::BroomCurved: {
            const UnicodeString& path =
                finish->bump == ConcreteBump::BroomStraight ? broom_straight_.value() : broom_curved_.value();
            // Without a broom image the normal map stays disabled by the reset above. The break
            // leaves just the switch, so the code after it still runs.
            if (path.empty()) {
                ward_normal0_map_.clearLinkedTexture();
                break;
            }
            TextureInfo_UnifiedBitmap broom;
            broom.set_fileName(path);
            // The scale is the length of one repetition, the inverse of repetitions per scene
            // unit: with a metre of 1 the quotient is 1 / 20 = 0.05.
            const float repetitions = divideOrKeep(1.0f, kBroomRepetitionsPerMetre * metre);
            broom.set_scale(lum::Vec2f{repetitions, repetitions});
            // The description is a local that dies at the end of this case, so its address is good
            // for the duration of this call and no longer.
            ward_normal0_map_.setLinkedTexture(&broom);
            ward_normal0_enable_.value() = true;
            ward_normal0_amount_.value() = kBroomBumpFactor * concrete_bump_amount_.value();
            break;
        }
        case ConcreteBump::NoMap:
            ward_normal0_map_.clearLinkedTexture();
            break;
        case ConcreteBump::BumpMap:
            // The bump follows the presence of an image, so this finish without a linked map has
            // no bump whatever its amount.
            ward_normal0_enable_.value() = concrete_bump_map_.hasLinkedTexture();
            ward_normal0_amount_.value() = concrete_bump_amount_.value();
            ward_normal0_map_.copyLinkedTexture(concrete_bump_map_);
            break;
        }
        // Placed after the unsealed block so that it has the last word for sealed concrete as
        // well: finish 4 always ends with 0.8 in place of the default 3.
        assignWhenGiven(ward_brdf_curve_power_, finish->finalCurvePower);
    }

    ward_image_fade_.value() = 1.0f;
    ward_image_fade_modulate_tint_.value() = true;
    // The fade amount and the tint switch above are written for all modes; here the mode decides
    // whether the fade is enabled and whether an image drives it. Noise drops the image so that
    // one from an earlier map mode does not linger.
    switch (concrete_brightmode_.value()) {
    case kBrightnessNoise:
        ward_image_fade_enable_.value() = kImageFadeNoise;
        ward_image_fade_color_.clearLinkedTexture();
        break;
    case kBrightnessMap:
        ward_image_fade_enable_.value() = kImageFadeMap;
        ward_image_fade_color_.copyLinkedTexture(concrete_bm_map_);
        break;
    default:
        clear_ward_image_fade_enable();
        ward_image_fade_color_.clearLinkedTexture();
        break;
    }

    ward_color_by_object_.value() = concrete_color_by_object_.value();
    return AWardMaterial::updateHandle();
}

} // namespace Ulvo::LumoraShaderInterface
