/*
 * Checks gradient descriptions filled from an asset: first the shape, noise, repeat and placement
 * values, then the bytes of the colour ramp built from stop positions, colours and modes. The ramp
 * has 1024 RGB texels and texel i stands for position i / 1024, so position 1 itself is not
 * sampled. A ramp case predicts the whole ramp with a function, lists chosen texels, or does both.
 * The last two tests check that unusable stop lists empty an existing ramp and that a clone keeps
 * its ramp after the source is gone.
 */
#include "UlvoLumoraShaderInterface/TextureInfoGradient.h"

#include "support/AccessorTable.h"
#include "support/InMemoryAsset.h"
#include "textures/TextureInfoFromAsset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace ulsi = Ulvo::LumoraShaderInterface;
using halvard::platform::data::units::kUnitFoot;
using halvard::platform::data::units::kUnitInch;
using ulsi::texture1DData;
using ulsi::TextureInfo;
using ulsi::TextureInfo_Gradient;
using ulsi_test::createFrom;
using ulsi_test::InMemoryAsset;
using Ulvo::Kivo::eTextureResolutionMedium;

namespace {

constexpr float kTolerance = 1e-5f;
// Also the divisor of the texel positions: texels 256, 512 and 768 fall exactly on 0.25, 0.5 and
// 0.75, which lets the cases test the stops themselves.
constexpr int kRampWidth = 1024;

ULSI_ACCESSOR_TABLE_TEST(TextureInfoGradient, TextureInfo_Gradient, ULSI_TEXTURE_INFO_GRADIENT_PARAMETERS)

struct GradientValues {
    // The initial values are the expected result for an empty asset; a case overwrites what its
    // settings change.
    int type = 4;
    int noiseType = 0;
    float noise[7] = {0, 1, 0, 1, 0, 1, 0}; // amount, size, low, high, smooth, levels, phase
    bool repeatX = true;
    bool repeatY = true;
    lum::Vec2f scale{1, 1};
    lum::Vec2f offset{0, 0};
    lum::Vec3f angle{0, 0, 0};
};

TEST(TextureInfoGradient, ReadsItsAsset)
{
    struct Case {
        const char* label;
        std::function<void(InMemoryAsset&)> fill;
        std::function<void(GradientValues&)> expected;
    };
    const Case cases[] = {
        {"empty asset keeps the defaults", [](InMemoryAsset&) {}, [](GradientValues&) {}},
        {"shape, noise and repeat settings",
         [](InMemoryAsset& a) {
             // Each value here differs from its default, so a setting that is not read, or is read
             // into its neighbour, shows up.
             a.setInt("gradient_type", 2)
                 .setInt("gradient_noise", 1)
                 .setFloat("gradient_noise_amount", 0.5f)
                 .setFloat("gradient_noise_size", 2)
                 .setFloat("gradient_noise_low", 0.1f)
                 .setFloat("gradient_noise_high", 0.9f)
                 .setFloat("gradient_noise_smooth", 0.3f)
                 .setFloat("gradient_noise_levels", 4)
                 .setFloat("gradient_noise_phase", 0.7f)
                 .setBool("gradient_RepeatX", false)
                 .setBool("gradient_RepeatY", false);
         },
         [](GradientValues& v) {
             v.type = 2;
             v.noiseType = 1;
             const float noise[7] = {0.5f, 2, 0.1f, 0.9f, 0.3f, 4, 0.7f};
             // Arrays cannot be assigned, hence the copy. The order is that of
             // GradientValues::noise.
             std::copy(noise, noise + 7, v.noise);
             v.repeatX = false;
             v.repeatY = false;
         }},
        {"placement lengths converted to the scene unit",
         [](InMemoryAsset& a) {
             // The size of one foot is 12 inches, giving a scale of 1 / 12, and the offset of 6
             // inches becomes 6 / 12 = 0.5. The two properties carry different units, so each has
             // to be converted by its own.
             a.setFloatWithUnit("texture_RealWorldScaleX", 1, kUnitFoot)
                 .setFloatWithUnit("texture_RealWorldOffsetX", 6, kUnitInch);
         },
         [](GradientValues& v) {
             v.scale = {1.0f / 12.0f, 1};
             v.offset = {0.5f, 0};
         }},
        {"placement turned by the w angle",
         [](InMemoryAsset& a) {
             // The offset (1, 0) turned by 90 degrees becomes (0, 1), the same rule as for the
             // unified bitmap.
             a.setFloat("texture_WAngle", 90).setFloatWithUnit("texture_RealWorldOffsetX", 1, kUnitInch);
         },
         [](GradientValues& v) {
             v.angle = {0, 0, 90};
             v.offset = {0, 1};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        InMemoryAsset asset("Gradient");
        c.fill(asset);
        GradientValues expected;
        c.expected(expected);

        const std::unique_ptr<TextureInfo_Gradient> gradient = createFrom<TextureInfo_Gradient>(asset);
        ASSERT_NE(gradient, nullptr);
        EXPECT_EQ(gradient->get_type(), expected.type);
        EXPECT_EQ(gradient->get_noiseType(), expected.noiseType);
        // The getters must stand in the order of GradientValues::noise, because the loop compares
        // by index and its message gives nothing but that index.
        const float noise[7] = {gradient->get_noiseAmount(), gradient->get_noiseSize(),
                                gradient->get_noiseLow(),    gradient->get_noiseHigh(),
                                gradient->get_noiseSmooth(), gradient->get_noiseLevels(),
                                gradient->get_noisePhase()};
        for (int i = 0; i < 7; ++i)
            EXPECT_FLOAT_EQ(noise[i], expected.noise[i]) << "noise setting " << i;
        EXPECT_EQ(gradient->get_repeatX(), expected.repeatX);
        EXPECT_EQ(gradient->get_repeatY(), expected.repeatY);
        EXPECT_NEAR(gradient->get_scale().x, expected.scale.x, kTolerance);
        EXPECT_NEAR(gradient->get_scale().y, expected.scale.y, kTolerance);
        EXPECT_NEAR(gradient->get_offset().x, expected.offset.x, kTolerance);
        EXPECT_NEAR(gradient->get_offset().y, expected.offset.y, kTolerance);
        EXPECT_NEAR(gradient->get_angle().z, expected.angle.z, kTolerance);
        // No stop lists in any of these assets.
        EXPECT_EQ(gradient->get_colorGradient().data(), nullptr);
    }
}

// ---- the ramp

struct Texel {
    // Ints and not bytes, so that a failure message prints numbers instead of characters.
    int r, g, b;
};

// Texels are three bytes each with no padding, so texel 2 starts at byte 6. The ramp must have
// data and i must be below its width; the callers assert the data, width and channel count first.
Texel texelAt(const texture1DData& ramp, int i)
{
    const unsigned char* t = ramp.data() + 3 * i;
    return {t[0], t[1], t[2]};
}

// Bytes of a linear blend from black to white over the whole ramp.
int linearGrey(int i)
{
    // The cast cuts off the fraction and does not round: texel 512 is 127.5 and gives 127. The
    // last texel is 1023 / 1024 * 255 = 254.75 and gives 254, so the ramp ends just short of
    // white.
    return static_cast<int>(static_cast<float>(i) * (1.0f / 1024.0f) * 255.0f);
}

// Compares exact bytes, so a change in rounding, in the sampled position or in the order of
// blending and clamping fails here even when the ramp looks the same.
TEST(TextureInfoGradient, RampBytes)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const lum::Vec4f black{0, 0, 0, 1}, white{1, 1, 1, 1};
    struct Case {
        const char* label;
        std::vector<float> positions;
        std::vector<lum::Vec4f> colors;
        std::vector<int> modes;
        // Passing nullptr leaves this empty, and the loop tests for that before calling it.
        std::function<Texel(int)> expected; // by texel; null: check only the listed texels
        std::vector<std::pair<int, Texel>> texels;
    };
    // Stop modes seen here: 0 is linear, 1 ease in, 2 spline, 3 ease out and 5 step; -3 blends
    // like 0. Half way from black to white, linear and spline give 127, ease in 89 and ease out
    // 165. The spline differs at a quarter: 77, where linear gives 63.
    const Case cases[] = {
        {"linear black to white",
         {0, 1},
         {black, white},
         {0, 0},
         [](int i) {
             return Texel{linearGrey(i), linearGrey(i), linearGrey(i)};
         },
         {{0, {0, 0, 0}}, {1023, {254, 254, 254}}}},
        {"modes outside the known ones blend linearly",
         {0, 1},
         {black, white},
         {-3, 4},
         [](int i) {
             return Texel{linearGrey(i), linearGrey(i), linearGrey(i)};
         },
         {}},
        {"step mode never reaches the last stop",
         {0, 1},
         {black, white},
         {5, 0},
         [](int) {
             // The last texel is at 1023 / 1024, still before the stop at 1, so a step holds the
             // first colour over the whole ramp.
             return Texel{0, 0, 0};
         },
         {}},
        {"before the first and from the last stop",
         {0.25f, 0.75f},
         {{1, 0, 0, 1}, {0, 0, 1, 1}},
         {0, 0},
         nullptr,
         {{0, {255, 0, 0}},
          {255, {255, 0, 0}},
          {256, {255, 0, 0}},
          {512, {127, 0, 127}},
          {768, {0, 0, 255}},
          {1023, {0, 0, 255}}}},
        {"ease in", {0, 1}, {black, white}, {1, 0}, nullptr, {{0, {0, 0, 0}}, {512, {89, 89, 89}}}},
        {"ease out", {0, 1}, {black, white}, {3, 0}, nullptr, {{0, {0, 0, 0}}, {512, {165, 165, 165}}}},
        {"spline",
         {0, 1},
         {black, white},
         {2, 0},
         nullptr,
         {{0, {0, 0, 0}}, {256, {77, 77, 77}}, {512, {127, 127, 127}}, {1023, {254, 254, 254}}}},
        // Texel 768 lies exactly on the last stop, which a step segment never reaches from before.
        {"a step segment gives way exactly at the last stop",
         {0.25f, 0.75f},
         {{1, 0, 0, 1}, {0, 0, 1, 1}},
         {5, 0},
         nullptr,
         {{767, {255, 0, 0}}, {768, {0, 0, 255}}}},
        {"a segment takes the mode of its first stop",
         {0, 0.5f, 1},
         {black, white, black},
         {0, 5, 0},
         nullptr,
         {{256, {127, 127, 127}}, {512, {255, 255, 255}}, {1023, {255, 255, 255}}}},
        {"two stops at one position jump",
         {0, 0.5f, 0.5f, 1},
         {black, black, white, white},
         {0, 0, 0, 0},
         nullptr,
         {{511, {0, 0, 0}}, {512, {255, 255, 255}}}},
        {"one stop colours everything",
         {0.5f},
         {{0.2f, 0.4f, 0.6f, 1}},
         {0},
         [](int) {
             // 0.2, 0.4 and 0.6 times 255 are 51, 102 and 153. A single stop forms no segment, so
             // its colour applies on both sides of its position.
             return Texel{51, 102, 153};
         },
         {}},
        {"channels outside 0 to 1 and NaN are clamped first",
         {0.5f},
         {{2.0f, -1.0f, nan, 1}},
         {0},
         [](int) {
             // 2 is limited to 1 and gives 255; -1 and NaN give 0. NaN needs care in any rewrite
             // of the clamp, since comparisons with it are false and converting it to an integer
             // is undefined.
             return Texel{255, 0, 0};
         },
         {}},
        {"an infinite stop position gives the spline no fraction",
         {-std::numeric_limits<float>::infinity(), 1},
         {black, white},
         {2, 0},
         [](int) {
             // With a first stop at minus infinity, the distance from that stop divided by the
             // segment length would be infinity over infinity, which is NaN. The expected result
             // is the colour of the first stop over the whole ramp.
             return Texel{0, 0, 0};
         },
         {}},
        {"blend beyond white saturates",
         {0, 1},
         {{0, 0, 0, 1}, {4, -4, 0, 1}},
         {0, 0},
         nullptr,
         {{256, {255, 0, 0}}, {32, {31, 0, 0}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        InMemoryAsset asset("Gradient");
        asset.setFloatArray("gradient_Position", c.positions)
            .setColorArray("gradient_Color", c.colors)
            .setIntArray("gradient_interpolation", c.modes);
        const std::unique_ptr<TextureInfo_Gradient> gradient = createFrom<TextureInfo_Gradient>(asset);
        ASSERT_NE(gradient, nullptr);
        // Kept in a named variable because texelAt reads through its data() pointer in both loops
        // below.
        const texture1DData ramp = gradient->get_colorGradient();
        ASSERT_NE(ramp.data(), nullptr);
        // Must hold before the loops run, since they index up to texel 1023 and would otherwise
        // read past a shorter ramp.
        ASSERT_EQ(ramp.width(), kRampWidth);
        ASSERT_EQ(ramp.channels(), 3);
        if (c.expected) {
            for (int i = 0; i < kRampWidth; ++i) {
                const Texel want = c.expected(i), got = texelAt(ramp, i);
                // ASSERT ends the test at the first wrong texel, which avoids up to 1024 messages
                // for one wrong curve.
                ASSERT_TRUE(got.r == want.r && got.g == want.g && got.b == want.b)
                    << "texel " << i << ": " << got.r << " " << got.g << " " << got.b;
            }
        }
        // Listed texels sit at stops, next to them or inside a segment. In the last case red runs
        // from 0 to 4: texel 32 is 32 / 1024 * 4 = 0.125 and gives 31, and texel 256 reaches 1 and
        // gives 255. Clamping the stop colour before blending would give 7 at texel 32.
        for (const auto& [i, want] : c.texels) {
            const Texel got = texelAt(ramp, i);
            EXPECT_TRUE(got.r == want.r && got.g == want.g && got.b == want.b)
                << "texel " << i << ": " << got.r << " " << got.g << " " << got.b;
        }
    }
}

// Positions, colours and modes must be equally many and not empty. If they are not, set() drops
// the old ramp instead of keeping it, and still reads the rest of the asset.
TEST(TextureInfoGradient, InconsistentStopListsEmptyThePreviousRamp)
{
    const lum::Vec4f grey{0.5f, 0.5f, 0.5f, 1};
    struct Case {
        const char* label;
        std::vector<float> positions;
        std::vector<lum::Vec4f> colors;
        std::vector<int> modes;
    };
    const Case cases[] = {
        {"three positions, two colours", {0, 0.5f, 1}, {grey, grey}, {0, 0, 0}},
        {"a mode missing", {0, 1}, {grey, grey}, {0}},
        {"no positions", {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        InMemoryAsset asset("Gradient");
        asset.setFloatArray("gradient_Position", c.positions)
            .setColorArray("gradient_Color", c.colors)
            .setIntArray("gradient_interpolation", c.modes)
            .setFloatWithUnit("texture_RealWorldScaleX", 2, kUnitInch);
        TextureInfo_Gradient gradient;
        // The gradient starts with a small ramp and a link. On a fresh object the emptiness
        // checked below would prove nothing, as it has no ramp to lose.
        const unsigned char previous[] = {1, 2, 3};
        gradient.set_colorGradient(texture1DData(1, 3, previous));
        const TextureInfo_Gradient someLink;
        gradient.set_linked_texture_colorGradient(&someLink);

        gradient.set(asset, kUnitInch, eTextureResolutionMedium);
        const texture1DData ramp = gradient.get_colorGradient();
        EXPECT_EQ(ramp.data(), nullptr);
        EXPECT_EQ(ramp.width(), 0);
        EXPECT_EQ(ramp.channels(), 0);
        // The link on the colour ramp goes together with the ramp, so no linked texture is left to
        // stand for the colours.
        EXPECT_FALSE(gradient.has_linked_texture_colorGradient());
        // 1 / 2 = 0.5 from the real-world size, which shows that the rejected stop lists do not
        // end set() early.
        EXPECT_NEAR(gradient.get_scale().x, 0.5f, kTolerance) << "the placement still runs";
    }
}

TEST(TextureInfoGradient, CloneCarriesEveryValueAndACopyOfTheRamp)
{
    InMemoryAsset asset("Gradient");
    // A valid pair of stops, needed so that there is a full ramp to copy. The other settings
    // differ from their defaults, so a field that clone() misses is noticed.
    asset.setFloatArray("gradient_Position", {0, 1})
        .setColorArray("gradient_Color", {{1, 0, 0, 1}, {0, 1, 0, 1}})
        .setIntArray("gradient_interpolation", {2, 0})
        .setInt("gradient_type", 1)
        .setFloat("gradient_noise_amount", 0.25f)
        .setBool("gradient_RepeatY", false)
        .setFloat("texture_WAngle", 45)
        .setFloatWithUnit("texture_RealWorldOffsetY", 1, kUnitInch);
    std::unique_ptr<TextureInfo_Gradient> gradient = createFrom<TextureInfo_Gradient>(asset);
    ASSERT_NE(gradient, nullptr);
    gradient->set_fallbackFileName(ulsi::UnicodeString(L"gradient.png"));
    const TextureInfo_Gradient someLink;
    // Set on the source so that its absence from the clone means something: clone() copies values
    // but not linked textures.
    gradient->set_linked_texture_type(&someLink);

    const std::unique_ptr<TextureInfo> cloned(gradient->clone());
    const auto* copy = dynamic_cast<const TextureInfo_Gradient*>(cloned.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_SAME_VALUES(ULSI_TEXTURE_INFO_PARAMETERS, *copy, *gradient);
    EXPECT_SAME_VALUES(ULSI_TEXTURE_INFO_2D_PARAMETERS, *copy, *gradient);
    EXPECT_SAME_VALUES(ULSI_TEXTURE_INFO_GRADIENT_PARAMETERS, *copy, *gradient);
    EXPECT_FALSE(copy->has_linked_texture_type());

    // The clone owns its bytes: they outlive the source.
    const texture1DData before = copy->get_colorGradient();
    // Rules out an empty ramp, for which the comparison after the reset would say nothing about
    // the bytes.
    ASSERT_EQ(before.width(), kRampWidth);
    // Destroys the source while the clone lives on. A clone that merely pointed at the bytes of
    // its source would be left with a dangling pointer here.
    gradient.reset();
    EXPECT_TRUE(copy->get_colorGradient() == before);
}

} // namespace
