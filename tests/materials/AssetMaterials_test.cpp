/*
 * Checks seven asset material classes through their parameters, asset filling, cloning, creation
 * by name and transparency, and then the colour functions for the patina and the metallic paint.
 * Expected colours come from a second table and a mix function kept here, so the ramp is not
 * compared with itself. The linearization override and the metal debug variables are global: a
 * test that changes them puts them back, or later tests would see other colours or defaults. Only
 * the typed clone tests start and shut down the library themselves.
 */
#include "UlvoLumoraShaderInterface/AssetMaterials.h"

#include "UlvoLumoraShaderInterface/AShader.h"
#include "UlvoLumoraShaderInterface/InterfaceFactory.h"
#include "UlvoLumoraShaderInterface/Parameter.h"
#include "UlvoLumoraShaderInterface/UnicodeString.h"
#include "core/AShaderLibrary.h"
#include "materials/AssetMaterialSupport.h"
#include "support/AccessorTable.h"
#include "support/InMemoryAsset.h"
#include "support/OwnedInterface.h"

#include "halvard/units.h"
#include "lum/recorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace ulsi = Ulvo::LumoraShaderInterface;

namespace {

using ulsi::UnicodeString;

using ulsi_test::Owned;
using ulsi_test::Stackable;

// Holds the effective linearization mode for one test.
class LinearizationMode {
public:
    // The override is global. The destructor sets -1 rather than the value found before, so two of
    // these must not overlap: the inner one would end the outer one's mode early.
    explicit LinearizationMode(int mode) { ulsi::LinearizationOverride.set(mode); }
    ~LinearizationMode() { ulsi::LinearizationOverride.set(-1); }
};

// Each class against its own list and every list it inherits.
#define ASSET_ACCESSOR_TABLE(Class, OWN)                                                                     \
    TEST(AssetMaterials, Class##AccessorTable)                                                               \
    {                                                                                                        \
        Stackable<ulsi::Class> material;                                                                     \
        ULSI_CHECK_ACCESSOR_TABLE(material, OWN);                                                            \
        ULSI_CHECK_ACCESSOR_TABLE(material, ULSI_MARLMATERIAL_PARAMETERS);                                   \
        ULSI_CHECK_ACCESSOR_TABLE(material, ULSI_AMATERIAL_PARAMETERS);                                      \
        ULSI_CHECK_ACCESSOR_TABLE(material, ULSI_ASHADER_PARAMETERS);                                        \
    }

// The macro checks four lists, which fits these five classes. Glass and water also inherit the
// dielectric list and therefore have tests of their own below.
ASSET_ACCESSOR_TABLE(DielectricMaterial, ULSI_DIELECTRICMATERIAL_PARAMETERS)
ASSET_ACCESSOR_TABLE(MetalWardMaterial, ULSI_METALWARDMATERIAL_PARAMETERS)
ASSET_ACCESSOR_TABLE(MetallicPaint2Material, ULSI_METALLICPAINT2MATERIAL_PARAMETERS)
ASSET_ACCESSOR_TABLE(Glazing2Material, ULSI_GLAZING2MATERIAL_PARAMETERS)
ASSET_ACCESSOR_TABLE(Mirror2Material, ULSI_MIRROR2MATERIAL_PARAMETERS)

// The two kinds carry every dielectric row at the dielectric default beside their own.
TEST(AssetMaterials, DielectricGlassMaterialAccessorTable)
{
    Stackable<ulsi::DielectricGlassMaterial> material;
    ULSI_CHECK_ACCESSOR_TABLE(material, ULSI_DIELECTRICGLASSMATERIAL_PARAMETERS);
    // Run on the derived object, so a glass constructor that changed a dielectric default would
    // show up here.
    ULSI_CHECK_ACCESSOR_TABLE(material, ULSI_DIELECTRICMATERIAL_PARAMETERS);
    ULSI_CHECK_ACCESSOR_TABLE(material, ULSI_MARLMATERIAL_PARAMETERS);
    ULSI_CHECK_ACCESSOR_TABLE(material, ULSI_AMATERIAL_PARAMETERS);
    ULSI_CHECK_ACCESSOR_TABLE(material, ULSI_ASHADER_PARAMETERS);
}

// The same five lists in the same order as for glass, with water's own list in front.
TEST(AssetMaterials, DielectricWaterMaterialAccessorTable)
{
    Stackable<ulsi::DielectricWaterMaterial> material;
    ULSI_CHECK_ACCESSOR_TABLE(material, ULSI_DIELECTRICWATERMATERIAL_PARAMETERS);
    ULSI_CHECK_ACCESSOR_TABLE(material, ULSI_DIELECTRICMATERIAL_PARAMETERS);
    ULSI_CHECK_ACCESSOR_TABLE(material, ULSI_MARLMATERIAL_PARAMETERS);
    ULSI_CHECK_ACCESSOR_TABLE(material, ULSI_AMATERIAL_PARAMETERS);
    ULSI_CHECK_ACCESSOR_TABLE(material, ULSI_ASHADER_PARAMETERS);
}

TEST(AssetMaterials, GlossyIsNeitherFilledFromAnAssetNorCloned)
{
    Owned<ulsi::DielectricGlassMaterial> glass(new ulsi::DielectricGlassMaterial());
    // 0.3 differs from the 0.9 in the asset and from the 0.0 expected in the clone, so each of the
    // three sources can be told apart.
    glass->set_dielectric_glossy(0.3f);
    ulsi_test::InMemoryAsset asset("SolidGlass");
    asset.setFloat("dielectric_glossy", 0.9f)
        .setFloat("dielectric_ior", 1.4f)
        .setFloat("solidglass_refr_ior", 1.7f);
    glass->set(asset, halvard::platform::data::units::kUnitInch, Ulvo::Kivo::eTextureResolutionLow);

    EXPECT_FLOAT_EQ(glass->get_dielectric_glossy(), 0.3f);
    // These two values did arrive, which proves that the asset was read and that glossy was passed
    // over on its own.
    EXPECT_FLOAT_EQ(glass->get_dielectric_ior(), 1.4f);
    EXPECT_FLOAT_EQ(glass->get_solidglass_refr_ior(), 1.7f);

    Owned<ulsi::AShader> copy(glass->clone());
    auto* copiedGlass = dynamic_cast<ulsi::DielectricGlassMaterial*>(copy.get());
    ASSERT_NE(copiedGlass, nullptr);
    EXPECT_FLOAT_EQ(copiedGlass->get_dielectric_ior(), 1.4f);
    EXPECT_FLOAT_EQ(copiedGlass->get_solidglass_refr_ior(), 1.7f);
    // The other two values are copied, while glossy is back at 0.0 instead of the 0.3 that the
    // source still holds.
    EXPECT_FLOAT_EQ(copiedGlass->get_dielectric_glossy(), 0.0f);
}

// Covers a setter whose argument comes from the very parameter it overwrites. A setter that
// released the old text before copying the new one could read freed memory here.
TEST(AssetMaterials, TextSetFromItsOwnStringKeepsTheText)
{
    Stackable<ulsi::MetalWardMaterial> metal;
    metal.set_brush_def_map(UnicodeString(L"brush.png"));
    ulsi::ParameterContainer& container = metal;
    // The cast gives null if the parameter is missing or holds another type, hence the assertion
    // before it is used.
    auto* own = dynamic_cast<ulsi::Parameter<UnicodeString>*>(
        container.getParameter(UnicodeString(L"brush_def_map")));
    ASSERT_NE(own, nullptr);
    metal.set_brush_def_map(own->value());
    EXPECT_TRUE(metal.get_brush_def_map() == UnicodeString(L"brush.png"));
}

// Runs each typed test on a freshly started library. SetUp shuts down first, so what an earlier
// test left running does not carry over.
template <typename T> class AssetMaterialTyped : public ::testing::Test {
protected:
    void SetUp() override
    {
        ulsi::AShader::shutdown();
        ulsi::AShader::init(nullptr, UnicodeString(), nullptr, nullptr, nullptr, nullptr);
    }
    void TearDown() override { ulsi::AShader::shutdown(); }
};
using AssetMaterialClasses =
    ::testing::Types<ulsi::DielectricMaterial, ulsi::DielectricGlassMaterial, ulsi::DielectricWaterMaterial,
                     ulsi::MetalWardMaterial, ulsi::MetallicPaint2Material, ulsi::Glazing2Material,
                     ulsi::Mirror2Material>;
// Instantiates every TYPED_TEST of the suite once per listed class; a new material class only has
// to be added to the list above.
TYPED_TEST_SUITE(AssetMaterialTyped, AssetMaterialClasses);

TYPED_TEST(AssetMaterialTyped, CloneIsOfTheSameClass)
{
    Owned<TypeParam> material(new TypeParam());
    // Set before cloning so that the copy can be checked for a carried value as well as for its
    // class.
    material->set_common_Tint_toggle(true);
    Owned<ulsi::AShader> copy(material->clone());
    auto* typed = dynamic_cast<TypeParam*>(copy.get());
    ASSERT_NE(typed, nullptr);
    EXPECT_TRUE(typed->get_common_Tint_toggle());
}

// Six names are tried for the seven classes; the plain dielectric has no row.
TEST(AssetMaterials, FactoryMakesEachClassByName)
{
    struct Case {
        const wchar_t* name;
        // A plain function pointer is enough because the lambdas below capture nothing.
        bool (*isClass)(ulsi::AShader*);
    };
    const Case cases[] = {
        {L"SolidGlass",
         [](ulsi::AShader* s) { return dynamic_cast<ulsi::DielectricGlassMaterial*>(s) != nullptr; }},
        {L"Water",
         [](ulsi::AShader* s) { return dynamic_cast<ulsi::DielectricWaterMaterial*>(s) != nullptr; }},
        {L"Metal", [](ulsi::AShader* s) { return dynamic_cast<ulsi::MetalWardMaterial*>(s) != nullptr; }},
        {L"MetallicPaint",
         [](ulsi::AShader* s) { return dynamic_cast<ulsi::MetallicPaint2Material*>(s) != nullptr; }},
        {L"Glazing", [](ulsi::AShader* s) { return dynamic_cast<ulsi::Glazing2Material*>(s) != nullptr; }},
        {L"Mirror", [](ulsi::AShader* s) { return dynamic_cast<ulsi::Mirror2Material*>(s) != nullptr; }},
    };
    for (const Case& c : cases) {
        Owned<ulsi::AShader> made(ulsi::InterfaceFactory::getRef()->createInterface(UnicodeString(c.name)));
        ASSERT_NE(made, nullptr) << UnicodeString(c.name).c_str();
        EXPECT_TRUE(c.isClass(made.get())) << UnicodeString(c.name).c_str();
    }
    // Comes after the loop, when each material made by the factory has already been destroyed at
    // the end of its pass.
    ulsi::InterfaceFactory::releaseRef();
}

// Four kinds are asked in their fresh state only. Metal is the one whose answer is shown to depend
// on a parameter.
TEST(AssetMaterials, TransparencyAnswers)
{
    Stackable<ulsi::Mirror2Material> mirror;
    Stackable<ulsi::MetallicPaint2Material> paint;
    Stackable<ulsi::Glazing2Material> glazing;
    Stackable<ulsi::DielectricMaterial> dielectric;
    Stackable<ulsi::MetalWardMaterial> metal;
    EXPECT_FALSE(mirror.isTransparent());
    EXPECT_FALSE(paint.isTransparent());
    EXPECT_TRUE(glazing.isTransparent());
    EXPECT_TRUE(dielectric.isTransparent());

    EXPECT_FALSE(metal.isTransparent());
    metal.set_metal_perforations(1);
    EXPECT_TRUE(metal.isTransparent());
    // -1 counts as not perforated, so the answer can't be a plain test for non-zero.
    metal.set_metal_perforations(-1);
    EXPECT_FALSE(metal.isTransparent());
}

// Reads the starting values first, so it relies on no earlier test having left a debug variable
// changed.
TEST(AssetMaterials, MetalDebugVariablesStartOffAndAreSetByName)
{
    EXPECT_STREQ(ulsi::MetalDVars::roughness.name(), "roughness");
    EXPECT_STREQ(ulsi::MetalDVars::secondRoughness.name(), "secondRoughness");
    EXPECT_STREQ(ulsi::MetalDVars::skipSecondSpecular.name(), "skipSecondSpecular");
    EXPECT_EQ(ulsi::MetalDVars::roughness.value(), -1.0);
    EXPECT_EQ(ulsi::MetalDVars::secondRoughness.value(), -1.0);
    EXPECT_FALSE(ulsi::MetalDVars::skipSecondSpecular.value());

    ulsi::AShader::debugSetDVarByName("skipSecondSpecular", "true");
    EXPECT_TRUE(ulsi::MetalDVars::skipSecondSpecular.value());
    // Besides testing the way back, this restores the start value for whatever runs later in the
    // same process.
    ulsi::AShader::debugSetDVarByName("skipSecondSpecular", "false");
    EXPECT_FALSE(ulsi::MetalDVars::skipSecondSpecular.value());
}

// The ramp's sRGB entries as the test knows them.
lum::Vec3f patinaEntry(int entry)
{
    // Entry 0 is no whole byte: 188 / 255 is about 0.7373, which misses 0.737 by more than the
    // 1e-6 the tests allow. It is therefore kept out of the byte table.
    if (entry == 0) return {0.737f, 0.314f, 0.184f};
    const float bytes[11][3] = {{116, 19, 2},   {114, 20, 18},   {99, 25, 0},    {77, 25, 1},
                                {70, 44, 9},    {95, 73, 29},    {103, 104, 44}, {117, 127, 64},
                                {135, 159, 97}, {136, 167, 123}, {160, 188, 147}};
    // The table starts at entry 1, so entry 1 reads bytes[0] and entry 11 reads bytes[10]. Nothing
    // is clamped here: callers must stay within 0 to 11.
    const float* b = bytes[entry - 1];
    return {b[0] / 255.0f, b[1] / 255.0f, b[2] / 255.0f};
}

// f is the weight of b: 0 gives a and 1 gives b. The ramp tests pass the fraction of the position
// between two entries.
lum::Vec3f mix(const lum::Vec3f& a, const lum::Vec3f& b, float f)
{
    return {(1 - f) * a.x + f * b.x, (1 - f) * a.y + f * b.y, (1 - f) * a.z + f * b.z};
}

// The tolerance is absolute and applies to each channel separately, so a failure names the channel
// that is off.
void expectNear(const lum::Vec3f& actual, const lum::Vec3f& expected, float tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(PatinaColorRamp, SamplesAndMixesTheTwelveColours)
{
    // Mode 0 leaves the samples in sRGB, so they can be compared with patinaEntry directly.
    const LinearizationMode none(0);
    struct Case {
        float t;
        lum::Vec3f expected;
    };
    // Twelve entries leave eleven steps, so the position is t * 11. For t = 0.05 it is 0.55, which
    // is 55 percent of the way from entry 0 to entry 1; for t = 0.5 it is 5.5, halfway between
    // entries 5 and 6.
    const Case cases[] = {
        {0.0f, patinaEntry(0)},
        {1.0f, patinaEntry(11)},
        {1.0f / 11.0f, patinaEntry(1)},
        {0.05f, mix(patinaEntry(0), patinaEntry(1), 0.55f)},
        {0.5f, mix(patinaEntry(5), patinaEntry(6), 0.5f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        expectNear(ulsi::patinaColorRamp(c.t), c.expected, 1e-6f);
    }
    // A whole position is the entry itself, not a mix with a neighbour.
    EXPECT_TRUE(ulsi::patinaColorRamp(1.0f / 11.0f) == patinaEntry(1));
}

TEST(PatinaColorRamp, LinearizesWithTheModeAtEverySample)
{
    {
        // Confined to its own block so that its destructor has run before the next mode is set.
        const LinearizationMode parameters(1);
        // The last entry has red 160 / 255 = 0.6275, and ((0.6275 + 0.055) / 1.055) ^ 2.4 is about
        // 0.3515.
        EXPECT_NEAR(ulsi::patinaColorRamp(1.0f).x, 0.352f, 1e-3f);
        EXPECT_NEAR(ulsi::patinaColorRamp(0.0f).x, ulsi::srgbToLinear(0.737f), 1e-7f);
    }
    const LinearizationMode none(0);
    // The same sample as above, now unconverted. A ramp that was linearized once and then cached
    // would fail here.
    EXPECT_FLOAT_EQ(ulsi::patinaColorRamp(1.0f).x, 160.0f / 255.0f);
}

// The patina reaches the ramp unclamped from the asset.
TEST(PatinaColorRamp, ValuesOffTheRampTakeItsEnds)
{
    const LinearizationMode none(0);
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float t;
        int entry;
    };
    // 1.0001 * 11 lies just past 11, where mixing would ask for a twelfth entry that does not
    // exist. NaN fails every ordered comparison, so the clamp has to be written in a way that lets
    // it end at entry 0.
    const Case cases[] = {
        {-0.5f, 0},    {-inf, 0},  {std::numeric_limits<float>::quiet_NaN(), 0},
        {1.0001f, 11}, {7.0f, 11}, {inf, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        // Compared exactly: an end must be the entry itself, without any share of its neighbour.
        EXPECT_TRUE(ulsi::patinaColorRamp(c.t) == patinaEntry(c.entry));
    }
}

TEST(MetallicPaintColour, RgbToHsl)
{
    struct Case {
        lum::Vec3f rgb;
        lum::Vec3f hsl;
    };
    // Hue, saturation and lightness all run from 0 to 1 here. For (0.8, 0.6, 0.4) the lightness is
    // (0.8 + 0.4) / 2 = 0.6, the saturation 0.4 / (2 - 1.2) = 0.5 and the hue (0.6 - 0.4) / 0.4 /
    // 6 = 1/12. Greys and black have no hue and must give 0 for it rather than divide by zero. Red
    // at hue 1 matters to the paint: scaling a hue of 0 would not move it.
    const Case cases[] = {
        {{1, 0, 0}, {1, 1, 0.5f}}, // pure red: hue 1, not 0
        {{0, 1, 0}, {1.0f / 3.0f, 1, 0.5f}},
        {{0, 0, 1}, {2.0f / 3.0f, 1, 0.5f}},
        {{0.5f, 0.5f, 0.5f}, {0, 0, 0.5f}},
        {{0, 0, 0}, {0, 0, 0}},
        {{0.5f, 0.25f, 0.25f}, {1, 1.0f / 3.0f, 0.375f}},
        {{0.8f, 0.6f, 0.4f}, {1.0f / 12.0f, 0.5f, 0.6f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rgb.x << " " << c.rgb.y << " " << c.rgb.z);
        expectNear(ulsi::rgbToHsl(c.rgb.x, c.rgb.y, c.rgb.z), c.hsl, 1e-6f);
    }
}

TEST(MetallicPaintColour, HslToRgb)
{
    // The way back for the green row of the table above.
    expectNear(ulsi::hslToRgb(1.0f / 3.0f, 1, 0.5f), {0, 1, 0}, 1e-6f);
    for (float h : {0.0f, 0.4f, 0.9f})
        EXPECT_TRUE(ulsi::hslToRgb(h, 0, 0.3f) == (lum::Vec3f{0.3f, 0.3f, 0.3f}));
    // 1 - 1/3 in single precision lies just below 2/3, so the blue of red is a few ten-millionths.
    const lum::Vec3f red = ulsi::hslToRgb(0, 1, 0.5f);
    EXPECT_FLOAT_EQ(red.x, 1.0f);
    EXPECT_EQ(red.y, 0.0f);
    // Both bounds are deliberate: they record the rounding at hue 0, so a change in how the hue
    // wraps around becomes visible.
    EXPECT_GT(red.z, 0.0f);
    EXPECT_LT(red.z, 1e-6f);
}

// The paint's second lobe: the hue scaled by 0.9 and converted back.
TEST(MetallicPaintColour, HueShiftOfTheSecondLobe)
{
    struct Case {
        lum::Vec3f base;
        lum::Vec3f shifted;
    };
    // Only the hue moves, so the largest and smallest channels keep their values. In the first row
    // hue 1 becomes 0.9, and blue is read at 0.9 - 1/3 = 0.5667: 0.25 + 0.25 * (2/3 - 0.5667) * 6
    // = 0.4. Grey has no saturation and stays as it is.
    const Case cases[] = {
        {{0.5f, 0.25f, 0.25f}, {0.5f, 0.25f, 0.4f}},
        {{0.25f, 0.5f, 0.25f}, {0.3f, 0.5f, 0.25f}},
        {{0.2f, 0.4f, 0.8f}, {0.2f, 0.62f, 0.8f}},
        {{0.3f, 0.3f, 0.3f}, {0.3f, 0.3f, 0.3f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.base.x << " " << c.base.y << " " << c.base.z);
        const lum::Vec3f hsl = ulsi::rgbToHsl(c.base.x, c.base.y, c.base.z);
        expectNear(ulsi::hslToRgb(0.9f * hsl.x, hsl.y, hsl.z), c.shifted, 1e-5f);
    }
}

// Colours above 1 (unlinearized bright input) must give finite values, also at a lightness of exactly 1.
TEST(MetallicPaintColour, BrightColoursGiveFiniteValues)
{
    // The first two have a lightness of exactly 1, where the usual saturation formula divides by 2
    // - max - min = 0. For (3, 0, 0) that divisor is -1, so the saturation leaves the range 0 to 1
    // but must stay finite.
    const lum::Vec3f cases[] = {{2, 0, 0}, {1.5f, 0.5f, 0.5f}, {0.5f, 1.5f, 0}, {3, 0, 0}, {4, 2, 1}};
    for (const lum::Vec3f& rgb : cases) {
        SCOPED_TRACE(testing::Message() << rgb.x << " " << rgb.y << " " << rgb.z);
        const lum::Vec3f hsl = ulsi::rgbToHsl(rgb.x, rgb.y, rgb.z);
        EXPECT_TRUE(std::isfinite(hsl.x) && std::isfinite(hsl.y) && std::isfinite(hsl.z));
        // The same scaling as for the second lobe, so the result is checked along the whole path
        // and not only after the first conversion.
        const lum::Vec3f back = ulsi::hslToRgb(0.9f * hsl.x, hsl.y, hsl.z);
        EXPECT_TRUE(std::isfinite(back.x) && std::isfinite(back.y) && std::isfinite(back.z));
    }
    // Lightness exactly 1: every saturation gives white.
    const lum::Vec3f white = ulsi::rgbToHsl(2, 0, 0);
    // (2 + 0) / 2 = 1. The saturation must be set to 0 here, because the quotient would be 2 / 0.
    EXPECT_FLOAT_EQ(white.z, 1.0f);
    EXPECT_EQ(white.y, 0.0f);
}

} // namespace
