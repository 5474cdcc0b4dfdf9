#include "UlvoLumoraShaderInterface/WardKinds.h"

#include "UlvoLumoraShaderInterface/TextureInfoBitmap.h"
#include "materials/ward/WardKindSupport.h"

#include "halvard/units.h"

#include <cmath>
#include <iterator>

namespace Ulvo::LumoraShaderInterface {

namespace {

struct StoneReflectance {
    float curvePower;
    float brdf00Reflectivity;
    float brdf90Reflectivity;
    float glossiness;
    // The rougher finishes reflect in the highlight only; the others leave that setting alone.
    bool setsReflectionHighlightOnly;
};

// From polished (0) to unfinished (3).
constexpr StoneReflectance kStoneTable[] = {
    {2.5f, 0.1f, 0.85f, 0.8f, false},
    {2.5f, 0.08f, 0.65f, 0.5f, false},
    {2.0f, 0.08f, 0.5f, 0.425f, true},
    {0.6f, 0.01f, 0.15f, 0.2f, true},
};

constexpr float kStoneAnisotropy = 1.0f;
constexpr float kStoneAnisoRotation = 0.0f;

constexpr int kNoBump = 0;
constexpr int kFirstBuiltinRelief = 1;
constexpr int kBumpFromMap = 4;
// Metres covered by one repeat of the built-in reliefs: granite, stone wall, marble.
constexpr float kBuiltinReliefRepeat[] = {15.0f, 100.0f, 15.0f};

} // namespace

StoneWardMaterial::StoneWardMaterial()
{
    ULSI_REGISTER_PARAMETERS(ULSI_STONEWARDMATERIAL_PARAMETERS);
}

StoneWardMaterial::~StoneWardMaterial() = default;

AShader* StoneWardMaterial::instantiate() const
{
    return new StoneWardMaterial();
}

bool StoneWardMaterial::updateHandle()
{
    // Only the colour image reaches the Ward colour; its value stays as it is.
    ward_diffuse_color_.copyLinkedTexture(stone_color_);

    const StoneReflectance* row = tableRow(kStoneTable, stone_application_.value());
    if (row != nullptr) {
        ward_brdf_curve_power_.value() = row->curvePower;
        ward_brdf00_reflectivity_.value() = row->brdf00Reflectivity;
        ward_brdf90_reflectivity_.value() = row->brdf90Reflectivity;
        ward_glossiness_.value() = row->glossiness;
    }
    ward_anisotropy_.value() = kStoneAnisotropy;
    ward_anisoRotation_.value() = kStoneAnisoRotation;

    // The pattern goes to the first normal channel and the bump to the second; each channel keeps what an
    // earlier update gave it while its source is off.
    if (stone_pattern_.value() != 0) {
        ward_normal0_enable_.value() = true;
        ward_normal0_amount_.value() = stone_pattern_amount_.value();
        ward_normal0_map_.copyLinkedTexture(stone_pattern_map_);
    }

    const int bump = stone_bump_.value();
    if (bump != kNoBump) {
        ward_normal1_enable_.value() = true;
        ward_normal1_amount_.value() = stone_bump_amount_.value();
        ward_normal1_as_shading_normal_.value() = true;

        const Parameter<UnicodeString>* reliefFiles[] = {&granite_tex_, &stonewall_tex_, &marble_tex_};
        static_assert(std::size(reliefFiles) == std::size(kBuiltinReliefRepeat));
        if (const float* repeat = tableRow(kBuiltinReliefRepeat, bump - kFirstBuiltinRelief)) {
            // Never 0, so the scale stays finite for any scene unit.
            const float repeatLength = static_cast<float>(sceneLengthOfOneMetreInDouble(*this) * *repeat);
            const float scale = divideOrKeep(1.0f, repeatLength);
            TextureInfo_UnifiedBitmap relief;
            relief.set_fileName(reliefFiles[bump - kFirstBuiltinRelief]->value());
            relief.set_scale(lum::Vec2f{scale, scale});
            ward_normal1_map_.setLinkedTexture(&relief);
        } else if (bump == kBumpFromMap) {
            ward_normal1_map_.copyLinkedTexture(stone_bump_map_);
        }
    }

    if (row != nullptr && row->setsReflectionHighlightOnly) ward_refl_hl_only_.value() = true;

    ward_color_by_object_.value() = stone_color_by_object_.value();
    return AWardMaterial::updateHandle();
}

} // namespace Ulvo::LumoraShaderInterface
