/*
 * Pins the conversion from colour temperature, luminance and tint to linear RGB. Most cases go
 * through kelvin2RGB. The last two steps of the path, black body to XYZ and XYZ to RGB, are also
 * probed directly. Between them the cases fix an order: the colour is scaled to the luminance,
 * each channel is floored at 0.000001, and only then is the tint multiplied in.
 */
#include "UlvoLumoraShaderInterface/InterfaceUtil.h"

#include "core/ColorTemperature.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ulsi = Ulvo::LumoraShaderInterface;

namespace {

const lum::Vec3f kWhite{1.0f, 1.0f, 1.0f};

// Compares without tolerance, so it suits only results that both sides must reach identically.
void expectSame(lum::Vec3f a, lum::Vec3f b)
{
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
    EXPECT_EQ(a.z, b.z);
}

} // namespace

// The figures of the six-decimal standard observer; the four-decimal abridgement misses the 3000 K, 10000 K
// and 1000 K ones in the fourth decimal.
TEST(ColorTemperature, BlackBodyColoursMatchReferenceFigures)
{
    struct Case {
        float kelvin;
        lum::Vec3f expected;
        // The figures are rounded to four decimals and so may be off by 0.00005; 0.00006 leaves
        // little beyond that.
        float tolerance;
    };
    const Case cases[] = {
        {6500.0f, {1.0429f, 0.9839f, 1.0336f}, 0.00006f},
        {3000.0f, {1.7702f, 0.8445f, 0.2717f}, 0.00006f},
        {10000.0f, {0.8714f, 0.9950f, 1.4286f}, 0.00006f},
        // Blue is negative before the floor.
        {1000.0f, {4.5982f, 0.0400f, 0.000001f}, 0.00006f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kelvin);
        const lum::Vec3f rgb = ulsi::InterfaceUtil::kelvin2RGB(c.kelvin, 1.0f, kWhite);
        EXPECT_NEAR(rgb.x, c.expected.x, c.tolerance);
        EXPECT_NEAR(rgb.y, c.expected.y, c.tolerance);
        EXPECT_NEAR(rgb.z, c.expected.z, c.tolerance);
    }
    // The table's tolerance would also accept a blue of exactly zero, so the floor is checked once
    // more for equality.
    EXPECT_EQ(ulsi::InterfaceUtil::kelvin2RGB(1000.0f, 1.0f, kWhite).z, 0.000001f);
}

TEST(ColorTemperature, ZeroKelvinMeansDaylight)
{
    expectSame(ulsi::InterfaceUtil::kelvin2RGB(0.0f, 1.0f, kWhite),
               ulsi::InterfaceUtil::kelvin2RGB(6500.0f, 1.0f, kWhite));
}

TEST(ColorTemperature, LuminanceScalesAndExactlyPointNineCountsAsOne)
{
    expectSame(ulsi::InterfaceUtil::kelvin2RGB(4000.0f, 0.9f, kWhite),
               ulsi::InterfaceUtil::kelvin2RGB(4000.0f, 1.0f, kWhite));
    // 0.9 with another rounding is a plain luminance.
    const lum::Vec3f nearNine = ulsi::InterfaceUtil::kelvin2RGB(4000.0f, std::nextafter(0.9f, 1.0f), kWhite);
    // One float step above 0.9 must already give a darker colour than 1.0; a comparison with a
    // tolerance would make the two equal.
    EXPECT_LT(nearNine.x, ulsi::InterfaceUtil::kelvin2RGB(4000.0f, 1.0f, kWhite).x);

    const lum::Vec3f single = ulsi::InterfaceUtil::kelvin2RGB(4000.0f, 2.0f, kWhite);
    const lum::Vec3f doubled = ulsi::InterfaceUtil::kelvin2RGB(4000.0f, 4.0f, kWhite);
    EXPECT_FLOAT_EQ(doubled.x, 2.0f * single.x);
    EXPECT_FLOAT_EQ(doubled.y, 2.0f * single.y);
    EXPECT_FLOAT_EQ(doubled.z, 2.0f * single.z);
}

TEST(ColorTemperature, TintAppliesAfterTheFloor)
{
    // A black tint must give exact zeros. Were the floor applied last, each channel would come out
    // as 0.000001.
    expectSame(ulsi::InterfaceUtil::kelvin2RGB(1000.0f, 1.0f, lum::Vec3f{}), lum::Vec3f{});
    const lum::Vec3f plain = ulsi::InterfaceUtil::kelvin2RGB(1000.0f, 1.0f, kWhite);
    const lum::Vec3f tinted = ulsi::InterfaceUtil::kelvin2RGB(1000.0f, 1.0f, lum::Vec3f{0.5f, 2.0f, 3.0f});
    EXPECT_EQ(tinted.x, plain.x * 0.5f);
    EXPECT_EQ(tinted.y, plain.y * 2.0f);
    EXPECT_FLOAT_EQ(tinted.z, 0.000001f * 3.0f);
}

TEST(ColorTemperature, BlackBodyIsNormalisedToUnitLuminance)
{
    // The luminance weights of linear sRGB recover Y.
    const lum::Vec3f xyz = ulsi::blackbodyToXYZ(5000.0);
    ASSERT_GT(xyz.y, 0.0f);
    const lum::Vec3f rgb = ulsi::colorTemperatureToRGB(5000.0f, 1.0f, kWhite);
    const float y = 0.2126f * rgb.x + 0.7152f * rgb.y + 0.0722f * rgb.z;
    EXPECT_NEAR(y, 1.0f, 1e-3f);
    // A vector with only Y set picks out the middle column of the matrix.
    expectSame(ulsi::xyzToLinearRGB(lum::Vec3f{0.0f, 1.0f, 0.0f}),
               lum::Vec3f{-1.537150f, 1.875992f, -0.204043f});
}

// A temperature so low that the black body has no luminance gives the floor colour, never infinities.
TEST(ColorTemperature, TemperatureWithoutLuminanceGivesTheFloorNotInfinities)
{
    for (float kelvin : {1.0f, 10.0f, 50.0f}) {
        SCOPED_TRACE(kelvin);
        const lum::Vec3f rgb = ulsi::InterfaceUtil::kelvin2RGB(kelvin, 1.0f, lum::Vec3f{1.0f, 2.0f, 1.0f});
        // The lower bounds below would accept positive infinity, hence the separate check.
        EXPECT_TRUE(std::isfinite(rgb.x) && std::isfinite(rgb.y) && std::isfinite(rgb.z));
        EXPECT_GE(rgb.x, 0.0f);
        EXPECT_GE(rgb.y, 0.0f);
        EXPECT_GE(rgb.z, 0.0f);
    }
}
