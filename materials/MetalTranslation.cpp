/*
 * Works out the shader numbers of a metal from its type, finish, patina amount and colour by
 * laying table rows over one another. translateMetal starts from the asset colour and the lobe of
 * type 0 with finish 0, puts the matching lobe and the debug roughnesses over it, then the type's
 * row, then the finish's adjustments, and derives the patina last from what these left. The order
 * matters, since later steps overwrite fields of earlier ones. Indices are checked before they
 * reach a table, and the patina amount is limited to 0..1 before it picks a ramp entry.
 */
#include "materials/MetalTranslation.h"

#include "UlvoLumoraShaderInterface/AShader.h"
#include "core/AShaderLibrary.h"
#include "materials/AssetMaterialSupport.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace Ulvo::LumoraShaderInterface {

namespace MetalDVars {
// Only a value above 0 replaces a table roughness, so the start value of -1 leaves the tables in
// force and 0 cannot be forced.
DVarDouble roughness("roughness", -1.0);
DVarDouble secondRoughness("secondRoughness", -1.0);
// This one is read by the material's update, not by translateMetal; it can switch the second lobe
// off but not back on.
DVarBool skipSecondSpecular("skipSecondSpecular", false);
} // namespace MetalDVars

namespace {

struct Srgb {
    float red;
    float green;
    float blue;
};

// The tables hold sRGB and are converted at each use, since the library's mode decides whether
// colours are converted at all.
lum::Vec3f linear(const Srgb& color)
{
    return {srgbToLinear(color.red), srgbToLinear(color.green), srgbToLinear(color.blue)};
}

// sRGB, from fresh metal to full patina. The first entry is the base colour of the patinated type 3.
constexpr Srgb kPatinaRamp[] = {
    {0.737f, 0.314f, 0.184f},
    {116.0f / 255.0f, 19.0f / 255.0f, 2.0f / 255.0f},
    {114.0f / 255.0f, 20.0f / 255.0f, 18.0f / 255.0f},
    {99.0f / 255.0f, 25.0f / 255.0f, 0.0f},
    {77.0f / 255.0f, 25.0f / 255.0f, 1.0f / 255.0f},
    {70.0f / 255.0f, 44.0f / 255.0f, 9.0f / 255.0f},
    {95.0f / 255.0f, 73.0f / 255.0f, 29.0f / 255.0f},
    {103.0f / 255.0f, 104.0f / 255.0f, 44.0f / 255.0f},
    {117.0f / 255.0f, 127.0f / 255.0f, 64.0f / 255.0f},
    {135.0f / 255.0f, 159.0f / 255.0f, 97.0f / 255.0f},
    {136.0f / 255.0f, 167.0f / 255.0f, 123.0f / 255.0f},
    {160.0f / 255.0f, 188.0f / 255.0f, 147.0f / 255.0f},
};

constexpr int kLastPatinaEntry = static_cast<int>(sizeof(kPatinaRamp) / sizeof(kPatinaRamp[0])) - 1;

// The lobe of one type and finish.
struct Lobe {
    float roughness;
    // 0 in each row whose finish leaves the second lobe skipped; setting keepSecondLobe for such a
    // finish needs a value here as well.
    float secondRoughness;
    float anisotropy;
    float brdf00;
    float brdf90;
};

// Rows are types, columns finishes.
constexpr Lobe kLobes[kMetalTypes][kMetalFinishes] = {
    {{0.09169f, 0.01f, 0.45f, 0.32f, 0.8f},
     {0.35603f, 0.1f, 0.3f, 0.32f, 0.8f},
     {0.7f, 0.5f, 0.65f, 0.4f, 1.0f},
     {0.454859f, 0.0f, 0.8f, 0.32f, 0.8f}},
    {{0.384603f, 0.0f, 0.7f, 0.3f, 1.0f},
     {0.384603f, 0.0f, 0.7f, 0.3f, 1.0f},
     {0.384603f, 0.0f, 0.7f, 0.3f, 1.0f},
     {0.384603f, 0.0f, 0.7f, 0.3f, 1.0f}},
    {{0.021859f, 0.001873f, 1.0f, 0.88f, 1.0f},
     {0.098858f, 0.05f, 1.0f, 0.4f, 0.8f},
     {0.30094f, 0.0f, 1.0f, 0.88f, 1.0f},
     {0.439294f, 0.0f, 1.0f, 0.88f, 1.0f}},
    {{0.024801f, 0.120801f, 0.5f, 0.9f, 1.0f},
     {0.133574f, 0.01f, 0.225f, 0.4f, 0.8f},
     {0.5f, 0.0f, 0.75f, 0.8f, 1.0f},
     {0.404094f, 0.0f, 0.725f, 0.9f, 1.0f}},
    {{0.024801f, 0.020801f, 0.5f, 0.9f, 1.0f},
     {0.133574f, 0.025f, 0.225f, 0.4f, 1.0f},
     {0.5f, 0.0f, 0.65f, 0.7f, 1.0f},
     {0.404094f, 0.0f, 0.725f, 0.9f, 1.0f}},
    {{0.15349f, 0.02385f, 0.5f, 0.32f, 0.7f},
     {0.2f, 0.035f, 0.225f, 0.63f, 0.7f},
     {0.439294f, 0.0f, 0.65f, 0.8f, 1.0f},
     {0.454094f, 0.0f, 0.725f, 0.63f, 0.7f}},
    {{0.029489f, 0.001399f, 0.5f, 0.55f, 1.0f},
     {0.208858f, 0.01f, 0.225f, 0.55f, 1.0f},
     {0.45f, 0.0f, 0.65f, 0.8f, 1.0f},
     {0.404094f, 0.0f, 1.0f, 0.8f, 1.0f}},
    {{0.439294f, 0.0f, 1.0f, 0.55f, 1.0f},
     {0.439294f, 0.0f, 1.0f, 0.55f, 1.0f},
     {0.439294f, 0.0f, 1.0f, 0.55f, 1.0f},
     {0.439294f, 0.0f, 1.0f, 0.55f, 1.0f}},
};

// Which patina layer a type has.
enum class Patina {
    None,
    // Mixed from the base colour towards the colour ramp, with a reflectance that follows the amount.
    Ramp,
    // One colour without a patina, another with any.
    Fixed,
};

// What a type sets for every finish. Fields a type does not name hold the start values, so each row is the
// whole state before its finish adjusts it.
struct TypeRow {
    // None: the asset's colour.
    std::optional<Srgb> diffuse;
    Srgb specular;
    float diffuseWeight;
    float reflectivity;
    // MetalWardMaterial's update looks for 2 here to use its brush image and for 3 to use its
    // break image.
    int reflectSwitcher;
    int anisoSwitcher;
    int anisoRotSwitcher;
    float anisotropyAmount;
    float anisoRotationAmount;
    // translateMetal copies this itself, before it calls takeType, which leaves it out.
    float brdfCurvePower;
    Patina patina;
    // The two patinated types get a value from each of their four finishes, so the one here counts
    // only for a finish outside the table.
    float patinaGlossy;
    // Only the fixed patina uses this; the ramp patina works out its own.
    float patinaBrdf00;
};

constexpr Srgb kWhite{1.0f, 1.0f, 1.0f};

// The initialisers are positional and follow the field order of TypeRow. Type 1 is the only one
// without a diffuse colour, so it shows the asset's.
constexpr TypeRow kTypes[kMetalTypes] = {
    {Srgb{0.957f, 0.957f, 0.957f}, kWhite, 1.0f, 0.8f, 0, 0, 1, 0.2f, 0.6f, 2.0f, Patina::None, 0.0f, 0.0f},
    {std::nullopt, kWhite, 1.0f, 0.8f, 4, 4, 4, 0.2f, 0.6f, 1.0f, Patina::None, 0.0f, 0.0f},
    {Srgb{0.957f, 0.957f, 0.957f},
     {0.95f, 0.962f, 0.962f},
     1.0f,
     1.0f,
     0,
     0,
     0,
     0.2f,
     0.6f,
     4.8f,
     Patina::None,
     0.0f,
     0.0f},
    {Srgb{0.737f, 0.314f, 0.184f}, kWhite, 1.0f, 1.0f, 3, 0, 0, 0.2f, 0.6f, 5.0f, Patina::Ramp, 0.0f, 0.0f},
    {Srgb{0.796f, 0.604f, 0.231f}, kWhite, 1.0f, 1.0f, 3, 0, 0, 0.2f, 0.6f, 5.0f, Patina::None, 0.0f, 0.0f},
    {Srgb{0.412f, 0.302f, 0.231f}, kWhite, 1.0f, 0.7f, 3, 0, 0, 0.2f, 0.6f, 5.0f, Patina::Fixed, 0.175f,
     0.2f},
    {Srgb{0.745f, 0.737f, 0.729f}, kWhite, 1.0f, 0.65f, 3, 0, 0, 0.2f, 0.6f, 5.0f, Patina::None, 0.0f, 0.0f},
    {Srgb{0.647f, 0.678f, 0.694f}, kWhite, 1.0f, 0.85f, 2, 2, 0, 0.775f, 0.8f, 5.0f, Patina::None, 0.0f,
     0.0f},
};

// What a finish changes on top of its type's row; an empty field changes nothing.
struct FinishAdjustment {
    // The translation starts with the second lobe skipped, and this is the one field that brings
    // it back.
    bool keepSecondLobe;
    std::optional<float> reflectivity;
    std::optional<float> patinaGlossy;
    // Brushed: both switchers 2, this anisotropy amount and a rotation amount of 0.8.
    std::optional<float> brushedAmount;
    std::optional<Srgb> diffuse;
    // Taken as it stands, whatever the mode.
    std::optional<Srgb> unconvertedSpecular;
};

constexpr FinishAdjustment kNoAdjustment{false, {}, {}, {}, {}, {}};
constexpr FinishAdjustment kKeepSecondLobe{true, {}, {}, {}, {}, {}};

constexpr FinishAdjustment brushed(float amount)
{
    return {false, {}, {}, amount, {}, {}};
}

// For type 3 with finish 3, the row's reflectivity of 1.0 becomes 0.9, patinaGlossy becomes 0.275,
// and the brushed amount of 0.8 moves the reflect and anisotropy switchers from 3 and 0 to 2 and
// 2.
constexpr FinishAdjustment kFinishes[kMetalTypes][kMetalFinishes] = {
    {kKeepSecondLobe,
     kKeepSecondLobe,
     {true, {}, {}, {}, {}, Srgb{0.6f, 0.6f, 0.6f}},
     {false, {}, {}, 0.6f, Srgb{0.808f, 0.824f, 0.839f}, {}}},
    {kNoAdjustment, kNoAdjustment, kNoAdjustment, kNoAdjustment},
    {kKeepSecondLobe, kKeepSecondLobe, kNoAdjustment, brushed(0.8f)},
    {{true, {}, 0.98f, {}, {}, {}},
     {true, {}, 0.6f, {}, {}, {}},
     {false, 0.8f, 0.225f, {}, {}, {}},
     {false, 0.9f, 0.275f, 0.8f, {}, {}}},
    {kKeepSecondLobe, kKeepSecondLobe, kNoAdjustment, brushed(0.8f)},
    {{true, {}, 0.98f, {}, {}, {}},
     {true, {}, 0.6f, {}, {}, {}},
     {false, {}, 0.25f, {}, {}, {}},
     {false, 0.9f, 0.275f, 0.6f, {}, {}}},
    {{true, 0.9f, {}, {}, {}, {}},
     {true, 0.8f, {}, {}, {}, {}},
     {false, 0.8f, {}, {}, {}, {}},
     brushed(0.6f)},
    {kNoAdjustment, kNoAdjustment, kNoAdjustment, kNoAdjustment},
};

// Reflectance steps of the ramp patina by level 0..10.
constexpr float kPatinaSteps[] = {0.0f, 0.82f, 0.92f, 0.96f, 0.98f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
constexpr int kLastPatinaLevel = static_cast<int>(sizeof(kPatinaSteps) / sizeof(kPatinaSteps[0])) - 1;

constexpr Srgb kFixedPatinaBare{0.083f, 0.065f, 0.057f};
constexpr Srgb kFixedPatina{0.075f, 0.043f, 0.027f};

void takeLobe(MetalTranslation& result, const Lobe& lobe)
{
    result.lobeRoughness = lobe.roughness;
    result.secondLobeRoughness = lobe.secondRoughness;
    result.anisotropyValue = lobe.anisotropy;
    result.brdf00 = lobe.brdf00;
    result.brdf90 = lobe.brdf90;
}

// Overwrites whatever result holds, so it has to run before takeFinish, whose changes it would
// otherwise wipe out. Without a diffuse colour in the row, the converted asset colour already in
// result stays.
void takeType(MetalTranslation& result, const TypeRow& row)
{
    if (row.diffuse) result.diffuseColor = linear(*row.diffuse);
    result.specularColor = linear(row.specular);
    result.diffuseWeight = row.diffuseWeight;
    result.reflectivity = row.reflectivity;
    result.reflectSwitcher = row.reflectSwitcher;
    result.anisoSwitcher = row.anisoSwitcher;
    result.anisoRotSwitcher = row.anisoRotSwitcher;
    result.anisotropyAmount = row.anisotropyAmount;
    result.anisoRotationAmount = row.anisoRotationAmount;
    result.patinaGlossy = row.patinaGlossy;
    result.patinaBrdf00 = row.patinaBrdf00;
}

void takeFinish(MetalTranslation& result, const FinishAdjustment& finish)
{
    if (finish.keepSecondLobe) result.skipSecondLobe = false;
    if (finish.reflectivity) result.reflectivity = *finish.reflectivity;
    if (finish.patinaGlossy) result.patinaGlossy = *finish.patinaGlossy;
    if (finish.brushedAmount) {
        result.reflectSwitcher = 2;
        result.anisoSwitcher = 2;
        result.anisotropyAmount = *finish.brushedAmount;
        result.anisoRotationAmount = 0.8f;
    }
    if (finish.diffuse) result.diffuseColor = linear(*finish.diffuse);
    if (finish.unconvertedSpecular) {
        const Srgb& specular = *finish.unconvertedSpecular;
        result.specularColor = {specular.red, specular.green, specular.blue};
    }
}

// Interpolates between the steps of two neighbouring levels. At 0.25 the position is 2.5, so
// levels 2 and 3 give 0.92 + 0.04 * 0.5 = 0.94 and a reflectance of 0.06. At 1 both levels are 10,
// which keeps the lookup inside the table.
void rampPatina(MetalTranslation& result)
{
    const float p = result.patina;
    result.patinaEnable = p != 0.0f;
    const float position = p * 10.0f;
    const int level = std::clamp(static_cast<int>(position), 0, kLastPatinaLevel);
    const int next = std::min(level + 1, kLastPatinaLevel);
    const float step = kPatinaSteps[level] +
                       (kPatinaSteps[next] - kPatinaSteps[level]) * (position - static_cast<float>(level));
    result.patinaBrdf00 = 1.0f - std::min(1.0f, step);
    const lum::Vec3f ramp = patinaColorRamp(p);
    // The base is the diffuse colour after type and finish; at 0.25 the result is three quarters
    // base and one quarter ramp.
    const lum::Vec3f& base = result.diffuseColor;
    result.patinaColor = {ramp.x + (base.x - ramp.x) * (1.0f - p), ramp.y + (base.y - ramp.y) * (1.0f - p),
                          ramp.z + (base.z - ramp.z) * (1.0f - p)};
}

// Any amount other than 0 gives the same colour; patinaGlossy and patinaBrdf00 stay as type and
// finish set them.
void fixedPatina(MetalTranslation& result)
{
    result.patinaEnable = result.patina != 0.0f;
    result.patinaColor = linear(result.patinaEnable ? kFixedPatina : kFixedPatinaBare);
}

} // namespace

lum::Vec3f patinaColorRamp(float t)
{
    const float x = metalPatinaAmount(t) * static_cast<float>(kLastPatinaEntry);
    const int i = static_cast<int>(std::floor(x));
    const float f = x - static_cast<float>(i);
    const lum::Vec3f low = linear(kPatinaRamp[i]);
    // An amount of 1 gives x = 11 and f = 0, and returning here keeps i + 1 from reading past the
    // last entry. At 0.5, x is 5.5 and the colours of entries 5 and 6 are averaged after their
    // conversion.
    if (!(f > 0.0f)) return low;
    const lum::Vec3f high = linear(kPatinaRamp[i + 1]);
    return {(1.0f - f) * low.x + f * high.x, (1.0f - f) * low.y + f * high.y,
            (1.0f - f) * low.z + f * high.z};
}

// The negated comparison also catches a value that is not a number, which a test for patina <= 0
// would let through; infinity ends at 1.
float metalPatinaAmount(float patina)
{
    // The asset's value arrives unchecked; it indexes tables.
    if (!(patina > 0.0f)) return 0.0f;
    return std::min(patina, 1.0f);
}

MetalTranslation translateMetal(int type, int finish, float patina, const lum::Vec4f& color)
{
    MetalTranslation result;
    result.diffuseColor = AShader::linearizeColor(lum::Vec3f{color.x, color.y, color.z});
    result.patina = metalPatinaAmount(patina);
    takeLobe(result, kLobes[0][0]);
    result.brdfCurvePower = kTypes[0].brdfCurvePower;

    const bool validType = type >= 0 && type < kMetalTypes;
    const bool validFinish = finish >= 0 && finish < kMetalFinishes;
    if (validType) result.brdfCurvePower = kTypes[type].brdfCurvePower;
    if (validType && validFinish) takeLobe(result, kLobes[type][finish]);
    const double roughness = MetalDVars::roughness.value();
    // Set after the lobes, so the override holds for every type and finish, invalid ones included.
    if (roughness > 0.0) result.lobeRoughness = static_cast<float>(roughness);
    const double secondRoughness = MetalDVars::secondRoughness.value();
    if (secondRoughness > 0.0) result.secondLobeRoughness = static_cast<float>(secondRoughness);

    // An invalid type returns with a white specular colour, the second lobe skipped and no patina
    // enabled.
    if (!validType) return result;
    const TypeRow& row = kTypes[type];
    takeType(result, row);
    if (validFinish) takeFinish(result, kFinishes[type][finish]);
    switch (row.patina) {
    case Patina::Ramp:
        rampPatina(result);
        break;
    case Patina::Fixed:
        fixedPatina(result);
        break;
    case Patina::None:
        break;
    }
    return result;
}

} // namespace Ulvo::LumoraShaderInterface
