// The metal's type, finish and patina translation, against literal tables rather than the tables the
// translation is built from.

#include "materials/MetalTranslation.h"

#include "core/AShaderLibrary.h"
#include "materials/AssetMaterialSupport.h"
#include "materials/MetalTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

namespace ulsi = Ulvo::LumoraShaderInterface;

namespace {

using ulsi::MetalTranslation;
using ulsi_test::ScopedDVar;

// Absolute bound, used for the colour components. The scalar checks use EXPECT_FLOAT_EQ instead,
// which allows four units in the last place and so scales with the value.
constexpr float kTolerance = 1e-6f;
// The components differ on purpose of comparison: a swapped channel shows up. With conversion on,
// 0.5 becomes about 0.2140 and 0.25 about 0.0509, while 1 stays 1, so the first two channels
// reveal whether the asset's colour was converted.
const lum::Vec4f kAssetColour{0.5f, 0.25f, 1.0f, 1.0f};

// Compares component by component, so a failure names the channel. A tolerance of 0 demands exact
// equality; callers with expected values written to four digits pass a wider one.
void expectNear(const lum::Vec3f& actual, const lum::Vec3f& expected, float tolerance = kTolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Expected colours built here go through the interface's own srgbToLinear. Comparing with them
// proves which colours are converted, but not that the curve is right; that needs literal numbers
// beside it.
lum::Vec3f linear(float r, float g, float b)
{
    return {ulsi::srgbToLinear(r), ulsi::srgbToLinear(g), ulsi::srgbToLinear(b)};
}

// Rows are filled by position, so the order of these fields is the order of the numbers in the
// tables below. Type and finish are the arguments of the translation, the rest is what it must
// return.
struct LobeRow {
    int type;
    int finish;
    float roughness;
    float secondRoughness;
    float anisotropy;
    float brdf00;
    float brdf90;
    float curvePower;
};

// Reads the six expected values but not the row's type and finish, so a caller may pass arguments
// outside the tables along with the values of another row. The caller's trace has to name the
// combination.
void expectLobe(const MetalTranslation& metal, const LobeRow& row)
{
    EXPECT_FLOAT_EQ(metal.lobeRoughness, row.roughness);
    EXPECT_FLOAT_EQ(metal.secondLobeRoughness, row.secondRoughness);
    EXPECT_FLOAT_EQ(metal.anisotropyValue, row.anisotropy);
    EXPECT_FLOAT_EQ(metal.brdf00, row.brdf00);
    EXPECT_FLOAT_EQ(metal.brdf90, row.brdf90);
    EXPECT_FLOAT_EQ(metal.brdfCurvePower, row.curvePower);
}

// The first and the last column of every row, and a few inner ones.
TEST(MetalTranslation, LobeTablesAtTheirEdges)
{
    // The curve power follows the type alone: 2 for type 0, 1 for type 1, 4.8 for type 2 and 5
    // from type 3 on. The other columns may change with the finish. A second roughness of 0
    // appears here where the translation also skips the second lobe, for example type 3 with
    // finish 2.
    const LobeRow kRows[] = {
        {0, 0, 0.09169f, 0.01f, 0.45f, 0.32f, 0.8f, 2.0f},
        {0, 1, 0.35603f, 0.1f, 0.3f, 0.32f, 0.8f, 2.0f},
        {0, 2, 0.7f, 0.5f, 0.65f, 0.4f, 1.0f, 2.0f},
        {0, 3, 0.454859f, 0.0f, 0.8f, 0.32f, 0.8f, 2.0f},
        {1, 0, 0.384603f, 0.0f, 0.7f, 0.3f, 1.0f, 1.0f},
        {1, 3, 0.384603f, 0.0f, 0.7f, 0.3f, 1.0f, 1.0f},
        {2, 0, 0.021859f, 0.001873f, 1.0f, 0.88f, 1.0f, 4.8f},
        {2, 1, 0.098858f, 0.05f, 1.0f, 0.4f, 0.8f, 4.8f},
        {2, 3, 0.439294f, 0.0f, 1.0f, 0.88f, 1.0f, 4.8f},
        {3, 0, 0.024801f, 0.120801f, 0.5f, 0.9f, 1.0f, 5.0f},
        {3, 2, 0.5f, 0.0f, 0.75f, 0.8f, 1.0f, 5.0f},
        {3, 3, 0.404094f, 0.0f, 0.725f, 0.9f, 1.0f, 5.0f},
        {4, 0, 0.024801f, 0.020801f, 0.5f, 0.9f, 1.0f, 5.0f},
        {4, 1, 0.133574f, 0.025f, 0.225f, 0.4f, 1.0f, 5.0f},
        {4, 3, 0.404094f, 0.0f, 0.725f, 0.9f, 1.0f, 5.0f},
        {5, 0, 0.15349f, 0.02385f, 0.5f, 0.32f, 0.7f, 5.0f},
        {5, 2, 0.439294f, 0.0f, 0.65f, 0.8f, 1.0f, 5.0f},
        {5, 3, 0.454094f, 0.0f, 0.725f, 0.63f, 0.7f, 5.0f},
        {6, 0, 0.029489f, 0.001399f, 0.5f, 0.55f, 1.0f, 5.0f},
        {6, 1, 0.208858f, 0.01f, 0.225f, 0.55f, 1.0f, 5.0f},
        {6, 3, 0.404094f, 0.0f, 1.0f, 0.8f, 1.0f, 5.0f},
        {7, 0, 0.439294f, 0.0f, 1.0f, 0.55f, 1.0f, 5.0f},
        {7, 3, 0.439294f, 0.0f, 1.0f, 0.55f, 1.0f, 5.0f},
    };
    for (const LobeRow& row : kRows) {
        // The expectations sit in a helper, so a failure would report the helper's line; the trace
        // adds the row that caused it.
        SCOPED_TRACE(testing::Message() << "type " << row.type << " finish " << row.finish);
        expectLobe(ulsi::translateMetal(row.type, row.finish, 0.0f, kAssetColour), row);
    }
}

// Expected settings for one combination at patina 0, again filled by position. The two patina
// fields are filled in even though the patina is off, because the translation sets them from type
// and finish before the amount matters.
struct SettingsRow {
    int type;
    int finish;
    float diffuseWeight;
    float reflectivity;
    // The material picks its surface image by this number: 2 leads to the brush image and 3 to the
    // break image. A changed value here therefore also changes which texture is bound.
    int reflectSwitcher;
    int anisoSwitcher;
    int anisoRotSwitcher;
    float anisotropyAmount;
    float anisoRotationAmount;
    // True for types 1 and 7 with every finish, for finish 3 of every type, and for finish 2 of
    // types 2 to 6. Type 0 with finish 2 keeps its second lobe, which has a roughness of 0.5.
    bool skipSecondLobe;
    float patinaGlossy;
    // With no patina.
    float patinaBrdf00;
};

// Every type with every finish: the per-type settings and the finish adjustments.
TEST(MetalTranslation, SettingsOfEveryTypeAndFinish)
{
    // Eight types times four finishes give 32 rows. Finish 3 sets both the reflect and the aniso
    // switcher to 2 and raises the anisotropy amount and rotation, except for type 1, which
    // ignores the finish, and type 7, which has those values with every finish. The rotation
    // switcher depends on the type alone.
    const SettingsRow kRows[] = {
        {0, 0, 1.0f, 0.8f, 0, 0, 1, 0.2f, 0.6f, false, 0.0f, 0.0f},
        {0, 1, 1.0f, 0.8f, 0, 0, 1, 0.2f, 0.6f, false, 0.0f, 0.0f},
        {0, 2, 1.0f, 0.8f, 0, 0, 1, 0.2f, 0.6f, false, 0.0f, 0.0f},
        {0, 3, 1.0f, 0.8f, 2, 2, 1, 0.6f, 0.8f, true, 0.0f, 0.0f},
        {1, 0, 1.0f, 0.8f, 4, 4, 4, 0.2f, 0.6f, true, 0.0f, 0.0f},
        {1, 1, 1.0f, 0.8f, 4, 4, 4, 0.2f, 0.6f, true, 0.0f, 0.0f},
        {1, 2, 1.0f, 0.8f, 4, 4, 4, 0.2f, 0.6f, true, 0.0f, 0.0f},
        {1, 3, 1.0f, 0.8f, 4, 4, 4, 0.2f, 0.6f, true, 0.0f, 0.0f},
        {2, 0, 1.0f, 1.0f, 0, 0, 0, 0.2f, 0.6f, false, 0.0f, 0.0f},
        {2, 1, 1.0f, 1.0f, 0, 0, 0, 0.2f, 0.6f, false, 0.0f, 0.0f},
        {2, 2, 1.0f, 1.0f, 0, 0, 0, 0.2f, 0.6f, true, 0.0f, 0.0f},
        {2, 3, 1.0f, 1.0f, 2, 2, 0, 0.8f, 0.8f, true, 0.0f, 0.0f},
        {3, 0, 1.0f, 1.0f, 3, 0, 0, 0.2f, 0.6f, false, 0.98f, 1.0f},
        {3, 1, 1.0f, 1.0f, 3, 0, 0, 0.2f, 0.6f, false, 0.6f, 1.0f},
        {3, 2, 1.0f, 0.8f, 3, 0, 0, 0.2f, 0.6f, true, 0.225f, 1.0f},
        {3, 3, 1.0f, 0.9f, 2, 2, 0, 0.8f, 0.8f, true, 0.275f, 1.0f},
        {4, 0, 1.0f, 1.0f, 3, 0, 0, 0.2f, 0.6f, false, 0.0f, 0.0f},
        {4, 1, 1.0f, 1.0f, 3, 0, 0, 0.2f, 0.6f, false, 0.0f, 0.0f},
        {4, 2, 1.0f, 1.0f, 3, 0, 0, 0.2f, 0.6f, true, 0.0f, 0.0f},
        {4, 3, 1.0f, 1.0f, 2, 2, 0, 0.8f, 0.8f, true, 0.0f, 0.0f},
        {5, 0, 1.0f, 0.7f, 3, 0, 0, 0.2f, 0.6f, false, 0.98f, 0.2f},
        {5, 1, 1.0f, 0.7f, 3, 0, 0, 0.2f, 0.6f, false, 0.6f, 0.2f},
        {5, 2, 1.0f, 0.7f, 3, 0, 0, 0.2f, 0.6f, true, 0.25f, 0.2f},
        {5, 3, 1.0f, 0.9f, 2, 2, 0, 0.6f, 0.8f, true, 0.275f, 0.2f},
        {6, 0, 1.0f, 0.9f, 3, 0, 0, 0.2f, 0.6f, false, 0.0f, 0.0f},
        {6, 1, 1.0f, 0.8f, 3, 0, 0, 0.2f, 0.6f, false, 0.0f, 0.0f},
        {6, 2, 1.0f, 0.8f, 3, 0, 0, 0.2f, 0.6f, true, 0.0f, 0.0f},
        {6, 3, 1.0f, 0.65f, 2, 2, 0, 0.6f, 0.8f, true, 0.0f, 0.0f},
        {7, 0, 1.0f, 0.85f, 2, 2, 0, 0.775f, 0.8f, true, 0.0f, 0.0f},
        {7, 1, 1.0f, 0.85f, 2, 2, 0, 0.775f, 0.8f, true, 0.0f, 0.0f},
        {7, 2, 1.0f, 0.85f, 2, 2, 0, 0.775f, 0.8f, true, 0.0f, 0.0f},
        {7, 3, 1.0f, 0.85f, 2, 2, 0, 0.775f, 0.8f, true, 0.0f, 0.0f},
    };
    for (const SettingsRow& row : kRows) {
        SCOPED_TRACE(testing::Message() << "type " << row.type << " finish " << row.finish);
        const MetalTranslation metal = ulsi::translateMetal(row.type, row.finish, 0.0f, kAssetColour);
        EXPECT_FLOAT_EQ(metal.diffuseWeight, row.diffuseWeight);
        EXPECT_FLOAT_EQ(metal.reflectivity, row.reflectivity);
        EXPECT_EQ(metal.reflectSwitcher, row.reflectSwitcher);
        EXPECT_EQ(metal.anisoSwitcher, row.anisoSwitcher);
        EXPECT_EQ(metal.anisoRotSwitcher, row.anisoRotSwitcher);
        EXPECT_FLOAT_EQ(metal.anisotropyAmount, row.anisotropyAmount);
        EXPECT_FLOAT_EQ(metal.anisoRotationAmount, row.anisoRotationAmount);
        EXPECT_EQ(metal.skipSecondLobe, row.skipSecondLobe);
        EXPECT_FLOAT_EQ(metal.patinaGlossy, row.patinaGlossy);
        EXPECT_FLOAT_EQ(metal.patinaBrdf00, row.patinaBrdf00);
    }
}

// With no conversion the colours are the table's sRGB values; the asset's colour serves type 1 alone.
TEST(MetalTranslation, ColoursOfEveryType)
{
    // The literals below are sRGB values, so the conversion must be off before the first
    // translation and stay off until the last one.
    const ScopedDVar none(ulsi::LinearizationOverride, "0");
    struct Row {
        int type;
        int finish;
        lum::Vec3f diffuse;
        lum::Vec3f specular;
    };
    const lum::Vec3f white{1.0f, 1.0f, 1.0f};
    // Type 0 is the one whose colours move with the finish in these rows: finish 2 greys the
    // specular to 0.6 and finish 3 takes another diffuse. Type 1 returns the first three
    // components of the asset's colour.
    const Row kRows[] = {
        {0, 0, {0.957f, 0.957f, 0.957f}, white},
        {0, 2, {0.957f, 0.957f, 0.957f}, {0.6f, 0.6f, 0.6f}},
        {0, 3, {0.808f, 0.824f, 0.839f}, white},
        {1, 0, {0.5f, 0.25f, 1.0f}, white},
        {1, 3, {0.5f, 0.25f, 1.0f}, white},
        {2, 0, {0.957f, 0.957f, 0.957f}, {0.95f, 0.962f, 0.962f}},
        {2, 3, {0.957f, 0.957f, 0.957f}, {0.95f, 0.962f, 0.962f}},
        {3, 3, {0.737f, 0.314f, 0.184f}, white},
        {4, 3, {0.796f, 0.604f, 0.231f}, white},
        {5, 3, {0.412f, 0.302f, 0.231f}, white},
        {6, 3, {0.745f, 0.737f, 0.729f}, white},
        {7, 3, {0.647f, 0.678f, 0.694f}, white},
    };
    for (const Row& row : kRows) {
        SCOPED_TRACE(testing::Message() << "type " << row.type << " finish " << row.finish);
        const MetalTranslation metal = ulsi::translateMetal(row.type, row.finish, 0.0f, kAssetColour);
        expectNear(metal.diffuseColor, row.diffuse);
        expectNear(metal.specularColor, row.specular);
    }
}

// The table colours go through the colour-parameter conversion, except the grey specular of type 0 finish 2.
TEST(MetalTranslation, ColoursFollowTheLinearizationMode)
{
    {
        const ScopedDVar parameters(ulsi::LinearizationOverride, "1");
        const MetalTranslation painted = ulsi::translateMetal(1, 2, 0.0f, kAssetColour);
        // The expected values are rounded to four digits, hence the wider tolerance: 0.5 gives
        // ((0.5 + 0.055) / 1.055)^2.4, about 0.2140.
        expectNear(painted.diffuseColor, {0.2140f, 0.0509f, 1.0f}, 1e-4f);
        const MetalTranslation grey = ulsi::translateMetal(2, 0, 0.0f, kAssetColour);
        expectNear(grey.specularColor, linear(0.95f, 0.962f, 0.962f));
        expectNear(grey.diffuseColor, linear(0.957f, 0.957f, 0.957f));
        // A literal that does not depend on srgbToLinear. Without it the two comparisons above
        // would still pass if the curve itself were changed.
        EXPECT_NEAR(grey.diffuseColor.x, 0.905f, 1e-3f);
    }
    // Converted, 0.6 would come out at about 0.32, so a conversion that slipped in under one of
    // the modes is far outside the tolerance.
    for (const char* mode : {"0", "1", "2"}) {
        SCOPED_TRACE(mode);
        const ScopedDVar setting(ulsi::LinearizationOverride, mode);
        expectNear(ulsi::translateMetal(0, 2, 0.0f, kAssetColour).specularColor, {0.6f, 0.6f, 0.6f});
    }
}

TEST(MetalTranslation, RampPatinaOfType3)
{
    const ScopedDVar none(ulsi::LinearizationOverride, "0");
    // The diffuse colour of type 3 in table space, which is the colour the ramp is mixed with
    // while the patina is partial.
    const lum::Vec3f copper{0.737f, 0.314f, 0.184f};

    const MetalTranslation bare = ulsi::translateMetal(3, 0, 0.0f, kAssetColour);
    EXPECT_FALSE(bare.patinaEnable);
    EXPECT_FLOAT_EQ(bare.patinaBrdf00, 1.0f);
    // At patina 0 the mix consists of the bare metal alone, so the patina colour equals the
    // diffuse colour even though the patina is switched off.
    expectNear(bare.patinaColor, bare.diffuseColor);
    EXPECT_FLOAT_EQ(bare.patinaGlossy, 0.98f);
    EXPECT_FALSE(bare.skipSecondLobe);

    // Level 2 of 10, halfway to level 3: 0.92 + 0.04 x 0.5.
    const MetalTranslation quarter = ulsi::translateMetal(3, 1, 0.25f, kAssetColour);
    EXPECT_TRUE(quarter.patinaEnable);
    // The interpolated level is 0.94, and the reflectivity is what remains: 1 - 0.94 = 0.06. The
    // subtraction leaves rounding error that is large relative to 0.06, so an absolute bound is
    // used.
    EXPECT_NEAR(quarter.patinaBrdf00, 0.06f, 1e-6f);
    const lum::Vec3f ramp = ulsi::patinaColorRamp(0.25f);
    // The patina amount is also the mixing weight: 0.25 of the ramp colour and 0.75 of the copper.
    // At 0 this gives pure copper, at 1 the pure ramp colour checked below.
    expectNear(quarter.patinaColor,
               {ramp.x + (copper.x - ramp.x) * 0.75f, ramp.y + (copper.y - ramp.y) * 0.75f,
                ramp.z + (copper.z - ramp.z) * 0.75f});

    const MetalTranslation full = ulsi::translateMetal(3, 2, 1.0f, kAssetColour);
    EXPECT_TRUE(full.patinaEnable);
    EXPECT_FLOAT_EQ(full.patinaBrdf00, 0.0f);
    expectNear(full.patinaColor, {160.0f / 255.0f, 188.0f / 255.0f, 147.0f / 255.0f});
}

TEST(MetalTranslation, FixedPatinaOfType5)
{
    const ScopedDVar none(ulsi::LinearizationOverride, "0");
    const MetalTranslation bare = ulsi::translateMetal(5, 3, 0.0f, kAssetColour);
    EXPECT_FALSE(bare.patinaEnable);
    // Type 5 has a patina colour of its own already at amount 0, so the colour alone does not tell
    // whether a patina applies; patinaEnable does.
    expectNear(bare.patinaColor, {0.083f, 0.065f, 0.057f});
    EXPECT_FLOAT_EQ(bare.patinaBrdf00, 0.2f);

    const MetalTranslation weathered = ulsi::translateMetal(5, 3, 0.5f, kAssetColour);
    EXPECT_TRUE(weathered.patinaEnable);
    // With a patina the colour switches to a second fixed value, and the reflectivity stays at 0.2
    // where type 3 would lower it with the amount.
    expectNear(weathered.patinaColor, {0.075f, 0.043f, 0.027f});
    EXPECT_FLOAT_EQ(weathered.patinaBrdf00, 0.2f);
}

TEST(MetalTranslation, TypesWithoutPatinaKeepItsStartValues)
{
    // The amount of 0.7 would enable a patina for types 3 and 5, so what keeps it off here is the
    // type. Type 8 lies outside the tables and must behave the same way. White is unchanged by the
    // sRGB conversion, so no linearization mode has to be set.
    for (int type : {0, 1, 2, 4, 6, 7, 8}) {
        SCOPED_TRACE(type);
        const MetalTranslation metal = ulsi::translateMetal(type, 0, 0.7f, kAssetColour);
        EXPECT_FALSE(metal.patinaEnable);
        expectNear(metal.patinaColor, {1.0f, 1.0f, 1.0f});
        EXPECT_FLOAT_EQ(metal.patinaGlossy, 0.0f);
        EXPECT_FLOAT_EQ(metal.patinaBrdf00, 0.0f);
    }
}

// The asset's patina is held to 0..1 before it picks a level and a ramp colour; not a number counts as none.
TEST(MetalTranslation, PatinaOutsideItsRangeIsHeldToIt)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float patina;
        float heldTo;
    };
    // The last case checks that the upper bound itself passes unchanged. Not a number needs its
    // own case because every ordered comparison with it is false, so a plain clamp can let it
    // through.
    const Case kCases[] = {{nan, 0.0f}, {-2.0f, 0.0f}, {-inf, 0.0f}, {3.0f, 1.0f}, {inf, 1.0f}, {1.0f, 1.0f}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.patina);
        EXPECT_EQ(ulsi::metalPatinaAmount(c.patina), c.heldTo);
        for (int type : {3, 5}) {
            const MetalTranslation outside = ulsi::translateMetal(type, 1, c.patina, kAssetColour);
            const MetalTranslation held = ulsi::translateMetal(type, 1, c.heldTo, kAssetColour);
            // The translation reports the held amount, not the asset's number, so users of the
            // result work with the same value that picked the level.
            EXPECT_EQ(outside.patina, c.heldTo);
            EXPECT_EQ(outside.patinaEnable, held.patinaEnable);
            EXPECT_EQ(outside.patinaBrdf00, held.patinaBrdf00);
            // Zero tolerance: an amount held to the range must give exactly the colour of the
            // bound itself.
            expectNear(outside.patinaColor, held.patinaColor, 0.0f);
        }
    }
}

// The diffuse weight of 0.5 is the telling value, since every type inside the tables gets 1. The
// patina stays off even though the caller passes an amount of 0.5.
void expectStartValues(const MetalTranslation& metal)
{
    EXPECT_FLOAT_EQ(metal.diffuseWeight, 0.5f);
    EXPECT_FLOAT_EQ(metal.reflectivity, 1.0f);
    EXPECT_EQ(metal.reflectSwitcher, 0);
    EXPECT_EQ(metal.anisoSwitcher, 0);
    EXPECT_EQ(metal.anisoRotSwitcher, 0);
    EXPECT_FLOAT_EQ(metal.anisotropyAmount, 0.2f);
    EXPECT_FLOAT_EQ(metal.anisoRotationAmount, 0.6f);
    expectNear(metal.specularColor, {1.0f, 1.0f, 1.0f});
    EXPECT_TRUE(metal.skipSecondLobe);
    EXPECT_FALSE(metal.patinaEnable);
}

// A type outside 0..7 takes nothing from the tables: the start values, the asset's colour and the lobe of
// type 0 with finish 0.
TEST(MetalTranslation, TypeOutsideTheTablesKeepsTheStartValues)
{
    const ScopedDVar none(ulsi::LinearizationOverride, "0");
    // The values -1 and 8 sit right beside the valid range. The two integer limits would overflow
    // an offset such as type * 4 + finish, so the range has to be checked before an index is
    // formed.
    for (int type : {-1, 8, INT_MIN, INT_MAX}) {
        for (int finish : {0, 3, 4}) {
            SCOPED_TRACE(testing::Message() << "type " << type << " finish " << finish);
            const MetalTranslation metal = ulsi::translateMetal(type, finish, 0.5f, kAssetColour);
            expectStartValues(metal);
            expectNear(metal.diffuseColor, {0.5f, 0.25f, 1.0f});
            // Even the curve power comes from type 0 here, 2.0, because there is no valid type to
            // take it from.
            expectLobe(metal, {type, finish, 0.09169f, 0.01f, 0.45f, 0.32f, 0.8f, 2.0f});
        }
    }
}

// A finish outside 0..3 keeps the type's own settings and curve power but takes no table column and no
// finish adjustment.
TEST(MetalTranslation, FinishOutsideTheTablesKeepsTheTypeSettings)
{
    for (int finish : {-1, 4, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(finish);
        const MetalTranslation metal = ulsi::translateMetal(3, finish, 0.0f, kAssetColour);
        EXPECT_FLOAT_EQ(metal.diffuseWeight, 1.0f);
        EXPECT_FLOAT_EQ(metal.reflectivity, 1.0f);
        EXPECT_EQ(metal.reflectSwitcher, 3);
        // Type 3 with finish 0 or 1 keeps its second lobe. Without a valid finish nothing clears
        // the start value, so the lobe is skipped.
        EXPECT_TRUE(metal.skipSecondLobe);
        EXPECT_FLOAT_EQ(metal.patinaGlossy, 0.0f);
        EXPECT_FLOAT_EQ(metal.patinaBrdf00, 1.0f);
        // The lobe is that of type 0 with finish 0 except for the last number: 5.0 is the curve
        // power of type 3, which needs no finish.
        expectLobe(metal, {3, finish, 0.09169f, 0.01f, 0.45f, 0.32f, 0.8f, 5.0f});
    }
}

// Only values above 0 replace the table roughness, for every type and finish, inside the tables or not.
TEST(MetalTranslation, RoughnessDebugVariablesReplaceTheTables)
{
    {
        const ScopedDVar first(ulsi::MetalDVars::roughness, "0.3");
        const ScopedDVar second(ulsi::MetalDVars::secondRoughness, "0.05");
        // One step beyond the tables on each side, 10 types by 6 finishes, so the override is also
        // seen to work where no table column is read.
        for (int type = -1; type <= 8; ++type)
            for (int finish = -1; finish <= 4; ++finish) {
                SCOPED_TRACE(testing::Message() << "type " << type << " finish " << finish);
                const MetalTranslation metal = ulsi::translateMetal(type, finish, 0.0f, kAssetColour);
                EXPECT_FLOAT_EQ(metal.lobeRoughness, 0.3f);
                EXPECT_FLOAT_EQ(metal.secondLobeRoughness, 0.05f);
            }
    }
    const ScopedDVar zero(ulsi::MetalDVars::roughness, "0");
    const ScopedDVar negative(ulsi::MetalDVars::secondRoughness, "-0.5");
    // Neither 0 nor -0.5 is above 0, so both roughnesses must come from the table row of type 0
    // with finish 2, which has non-zero values in both places.
    const MetalTranslation metal = ulsi::translateMetal(0, 2, 0.0f, kAssetColour);
    EXPECT_FLOAT_EQ(metal.lobeRoughness, 0.7f);
    EXPECT_FLOAT_EQ(metal.secondLobeRoughness, 0.5f);
}

} // namespace
