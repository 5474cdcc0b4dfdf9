/*
 * Checks how procedural texture descriptions are filled from host assets, linked to one another
 * and copied. Table-driven tests build an in-memory asset from a list of properties, connect it to
 * a host's "diffuse", let createTextureInfo turn it into a description, and compare the named
 * parameters with expected values. Further tests follow the links that colour inputs make to other
 * descriptions, including assets that link themselves and must stop at the depth and count limits.
 * A typed suite then compares clone() with the copy constructor for each kind. The fixture tests
 * share a static count of live connected views, which must be back at zero when a test ends.
 */
#include "UlvoLumoraShaderInterface/TextureInfoProcedural.h"

#include "UlvoLumoraShaderInterface/TextureInfoBitmap.h"

#include "support/AccessorTable.h"
#include "support/InMemoryAsset.h"
#include "textures/TextureInfoRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <typeinfo>
#include <utility>
#include <variant>
#include <vector>

namespace ulsi = Ulvo::LumoraShaderInterface;
using halvard::platform::data::units::kUnitCentimeter;
using halvard::platform::data::units::kUnitFoot;
using halvard::platform::data::units::kUnitInch;
using halvard::platform::data::units::kUnitMeter;
using halvard::platform::data::units::kUnitMillimeter;
using halvard::platform::data::units::tUnit;
using ulsi::TextureInfo;
using ulsi::TextureInfo_Cellular;
using ulsi::TextureInfo_Checker;
using ulsi::TextureInfo_Marble;
using ulsi::TextureInfo_Noise;
using ulsi::TextureInfo_Smoke;
using ulsi::TextureInfo_Speckle;
using ulsi::TextureInfo_Tile;
using ulsi::TextureInfo_Wave;
using ulsi::TextureInfo_Wood;
using ulsi_test::InMemoryAsset;
using Ulvo::Kivo::eTextureResolutionMedium;

namespace {

// An absolute tolerance, needed because expected values such as 0.01 (10 mm in metres) or the
// square root of 0.5 come out of float arithmetic and need not match to the last bit.
constexpr float kTolerance = 1e-5f;
// A unit code the converter is expected not to recognise; the speckle table uses it to show that
// 50 then stays 50 even though the scene is in metres.
constexpr int kUnknownUnit = 9999;

using Value = std::variant<bool, int, float, lum::Vec2f, lum::Vec3f, lum::Vec4f>;

// An asset property; a float is stated in `unit` (0: no unit).
struct Property {
    // Not owned: the tables pass string literals, which live for the whole run.
    const char* name;
    // The type of the literal selects the alternative, and with it the setter used: 2 is stored
    // through setInt and 2.0f through setFloatWithUnit. A wrong suffix in a table therefore tests
    // a different property type.
    Value value;
    int unit = 0;
};

// A parameter the description must have, with both its value type and its value. Floats are given
// as they should read after conversion to the scene unit.
struct Expected {
    const char* parameter;
    Value value;
};

// One row of a kind's table. Only the parameters listed in a row are compared, so a row may name
// just the few it is about.
struct KindCase {
    const char* label;
    std::vector<Property> asset;
    std::vector<Expected> parameters;
    // The unit lengths are converted into; rows that leave it out run with a scene in inches.
    tUnit sceneUnit = kUnitInch;
};

// Stores one property through the setter that fits its type. The unit reaches the asset only for
// floats. A Vec2f has no setter here and is reported as a test failure, so a mistaken table row
// cannot pass unnoticed.
void put(InMemoryAsset& asset, const Property& p)
{
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            // The chain has to be if constexpr: the visitor is instantiated for each alternative,
            // and with a plain if every setter call would have to compile for every type.
            if constexpr (std::is_same_v<T, bool>)
                asset.setBool(p.name, v);
            else if constexpr (std::is_same_v<T, int>)
                asset.setInt(p.name, v);
            else if constexpr (std::is_same_v<T, float>)
                asset.setFloatWithUnit(p.name, v, p.unit);
            else if constexpr (std::is_same_v<T, lum::Vec3f>)
                asset.setVec3(p.name, v);
            else if constexpr (std::is_same_v<T, lum::Vec4f>)
                asset.setColor(p.name, v);
            else
                ADD_FAILURE() << p.name << ": no asset property of this type";
        },
        p.value);
}

InMemoryAsset assetOf(const char* typeName, const std::vector<Property>& properties)
{
    InMemoryAsset asset(typeName);
    for (const Property& p : properties)
        put(asset, p);
    return asset;
}

// Looks a parameter up by a plain literal, converting it to the container's string type first.
// Callers must expect null for a name that is not registered.
const ulsi::AParameter* parameterOf(const ulsi::ParameterContainer& container, const char* name)
{
    ulsi::UnicodeString wide;
    wide.overwriteFromNarrowChar(name);
    return container.getParameter(wide);
}

// Chosen when the container is not const; it gives a mutable parameter, which the tests need for
// setting links.
ulsi::AParameter* parameterOf(ulsi::ParameterContainer& container, const char* name)
{
    ulsi::UnicodeString wide;
    wide.overwriteFromNarrowChar(name);
    return container.getParameter(wide);
}

// A NaN on either side makes the comparison false, so a NaN result fails the check rather than
// slipping through.
bool near(float a, float b)
{
    return std::fabs(a - b) <= kTolerance;
}
// Flags and integers have their own exact overloads, so no tolerance or conversion to float is
// involved for them.
bool near(bool a, bool b)
{
    return a == b;
}
bool near(int a, int b)
{
    return a == b;
}
// Vectors are compared component by component, each within the tolerance, not by the distance
// between them.
bool near(const lum::Vec2f& a, const lum::Vec2f& b)
{
    return near(a.x, b.x) && near(a.y, b.y);
}
bool near(const lum::Vec3f& a, const lum::Vec3f& b)
{
    return near(a.x, b.x) && near(a.y, b.y) && near(a.z, b.z);
}
bool near(const lum::Vec4f& a, const lum::Vec4f& b)
{
    return near(a.x, b.x) && near(a.y, b.y) && near(a.z, b.z) && near(a.w, b.w);
}

// Checks each expected parameter for presence, type and value. A missing parameter ends the whole
// function, since ASSERT returns from it, and the rest of the list goes unchecked. A wrong type
// ends only the visitor lambda, so the loop goes on with the next entry. In both cases the caller
// continues.
void expectParameters(const ulsi::ParameterContainer& description, const std::vector<Expected>& expected)
{
    for (const Expected& e : expected) {
        const ulsi::AParameter* parameter = parameterOf(description, e.parameter);
        ASSERT_NE(parameter, nullptr) << e.parameter << " is registered";
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                // The cast makes the type part of the expectation: an expected 2 against a float
                // parameter holding 2.0 fails here instead of being converted.
                const auto* typed = dynamic_cast<const ulsi::Parameter<T>*>(parameter);
                ASSERT_NE(typed, nullptr) << e.parameter << " has the expected type";
                EXPECT_TRUE(near(typed->value(), v)) << e.parameter;
            },
            e.value);
    }
}

// The host asset whose "diffuse" is connected to child.
InMemoryAsset hostOf(const InMemoryAsset& child)
{
    InMemoryAsset host("Generic");
    // createTextureInfo takes a host and a property name, so the asset under test always has to
    // hang below some property; "diffuse" is the one these tests use.
    host.connect("diffuse", child);
    return host;
}

// The host is a temporary that is destroyed when the return statement completes, so callers
// examine the description after its host is gone. The raw pointer from createTextureInfo is taken
// over by the unique_ptr at once.
std::unique_ptr<TextureInfo> createFrom(const InMemoryAsset& child, tUnit sceneUnit = kUnitInch)
{
    return std::unique_ptr<TextureInfo>(
        TextureInfo::createTextureInfo("diffuse", hostOf(child), sceneUnit, eTextureResolutionMedium));
}

// Base of the tests here. TearDown runs after the test body's locals are destroyed, so a view
// still counted at that point was not released by the code that read the asset.
class TextureInfoProceduralTest : public ::testing::Test {
protected:
    // Every adapter handed out for a connected asset has been deleted again.
    void TearDown() override { EXPECT_EQ(InMemoryAsset::liveConnectedViews(), 0); }

    // Each case's asset, connected to a host property, is read by createTextureInfo into a Kind.
    template <typename Kind> void runCases(const char* typeName, const std::vector<KindCase>& cases)
    {
        // A null description stops the remaining cases, while a wrong kind or value is recorded
        // and the loop goes on; the trace label tells which row failed.
        for (const KindCase& c : cases) {
            SCOPED_TRACE(c.label);
            const std::unique_ptr<TextureInfo> made = createFrom(assetOf(typeName, c.asset), c.sceneUnit);
            ASSERT_NE(made, nullptr);
            const TextureInfo& description = *made;
            // typeid on a reference to a polymorphic object gives its dynamic type and compares it
            // exactly, so a class derived from Kind would not be accepted.
            EXPECT_EQ(typeid(description), typeid(Kind));
            expectParameters(*made, c.parameters);
        }
    }
};

const lum::Vec4f kBlack{0, 0, 0, 1};
const lum::Vec4f kWhite{1, 1, 1, 1};
const lum::Vec4f kRed{1, 0, 0, 1};
// Unlike the other colours it has an alpha other than 1, so a lost or overwritten alpha channel
// shows up in the comparison.
const lum::Vec4f kTeal{0, 0.5f, 0.5f, 0.25f};
const lum::Vec3f kNoTurn{0, 0, 0};
const lum::Vec3f kUnitScale{1, 1, 1};
const lum::Vec3f kAtOrigin{0, 0, 0};

// ---- one table of cases per kind: asset properties in, parameters out

TEST_F(TextureInfoProceduralTest, NoiseReadsItsPrefixedProperties)
{
    // The first row pins the defaults, the second moves the noise settings away from them. In the
    // unit row, 1 foot in a scene measured in inches must read 12. The last row shows that type is
    // not clamped: -7 goes in and -7 comes out.
    const std::vector<KindCase> cases = {
        {"empty asset: defaults",
         {},
         {{"type", 0},
          {"color1", kBlack},
          {"color2", kWhite},
          {"size", 1.0f},
          {"thresholdLow", 0.0f},
          {"thresholdHigh", 1.0f},
          {"levels", 3.0f},
          {"phase", 0.0f},
          {"angle", kNoTurn},
          {"scale", kUnitScale},
          {"offset", kAtOrigin}}},
        {"every property",
         {{"noise_Type", 2},
          {"noise_Color1", kRed},
          {"noise_Color2", kTeal},
          {"noise_Size", 2.5f},
          {"noise_ThresholdLow", 0.25f},
          {"noise_ThresholdHigh", 0.75f},
          {"noise_Levels", 5.0f},
          {"noise_Phase", 0.5f},
          {"texture_Tiling", lum::Vec3f{2, 3, 4}}},
         {{"type", 2},
          {"color1", kRed},
          {"color2", kTeal},
          {"size", 2.5f},
          {"thresholdLow", 0.25f},
          {"thresholdHigh", 0.75f},
          {"levels", 5.0f},
          {"phase", 0.5f},
          {"scale", lum::Vec3f{2, 3, 4}}}},
        {"a float stated in a unit is converted", {{"noise_Size", 1.0f, kUnitFoot}}, {{"size", 12.0f}}},
        {"a type out of any range is taken as stated", {{"noise_Type", -7}}, {{"type", -7}}},
    };
    runCases<TextureInfo_Noise>("Noise", cases);
}

// Colours, softness and repeat flags are given under both the cellular and the checker prefix, so
// reading them under either name would change a default and fail. The single angle lands in the z
// component, 30 giving (0, 0, 30). A real-world scale of 4 becomes the reciprocal, 0.25, on both
// axes.
TEST_F(TextureInfoProceduralTest, CellularReadsOnlyItsPlacement)
{
    const std::vector<KindCase> cases = {
        {"turned, colour and flags ignored",
         {{"texture_WAngle", 30.0f},
          {"cellular_Color1", kRed},
          {"cellular_Soften", 0.5f},
          {"cellular_RepeatX", false},
          {"checker_color1", kRed},
          {"checker_RepeatX", false}},
         {{"color1", kBlack},
          {"color2", kWhite},
          {"soften", 0.0f},
          {"repeatX", true},
          {"repeatY", true},
          {"angle", lum::Vec3f{0, 0, 30}},
          {"scale", lum::Vec2f{1, 1}},
          {"offset", lum::Vec2f{0, 0}}}},
        {"real-world scale", {{"texture_RealWorldScale", 4.0f}}, {{"scale", lum::Vec2f{0.25f, 0.25f}}}},
    };
    runCases<TextureInfo_Cellular>("Cellular", cases);
}

// The smoke settings in the asset all differ from the defaults expected back, for example 9
// iterations against 5. The offset is turned together with the texture: (1, 0) rotated by 90
// degrees about z gives (0, 1), which is why y and not x is 1.
TEST_F(TextureInfoProceduralTest, SmokeReadsOnlyItsPlacement)
{
    const std::vector<KindCase> cases = {
        {"settings ignored, placement read",
         {{"smoke_Color1", kRed},
          {"smoke_Iterations", 9},
          {"smoke_Size", 3.0f},
          {"smoke_Phase", 0.5f},
          {"smoke_Power", 2.0f},
          {"texture_Angle", lum::Vec3f{0, 0, 90}},
          {"texture_RealWorldOffsetX", 1.0f}},
         {{"color1", kBlack},
          {"color2", kWhite},
          {"iterations", 5},
          {"size", 1.0f},
          {"phase", 0.0f},
          {"power", 1.5f},
          {"angle", lum::Vec3f{0, 0, 90}},
          {"scale", kUnitScale},
          {"offset", lum::Vec3f{0, 1, 0}}}},
    };
    runCases<TextureInfo_Smoke>("Smoke", cases);
}

// The size is a length: 50 cm in a scene in metres gives 0.5. With a unit the converter does not
// know, the number passes through unchanged. Iterations stay at 6 although the asset says 9.
TEST_F(TextureInfoProceduralTest, SpeckleReadsColoursAndALength)
{
    const std::vector<KindCase> cases = {
        {"empty asset: defaults",
         {},
         {{"color1", kBlack}, {"color2", kWhite}, {"size", 1.0f}, {"iterations", 6}}},
        {"every property; iterations never read",
         {{"speckle_Color1", kTeal},
          {"speckle_Color2", kRed},
          {"speckle_Size", 2.0f},
          {"speckle_Iterations", 9}},
         {{"color1", kTeal}, {"color2", kRed}, {"size", 2.0f}, {"iterations", 6}}},
        {"centimetres into metres", {{"speckle_Size", 50.0f, kUnitCentimeter}}, {{"size", 0.5f}}, kUnitMeter},
        {"unit the converter does not know: kept as stated",
         {{"speckle_Size", 50.0f, kUnknownUnit}},
         {{"size", 50.0f}},
         kUnitMeter},
    };
    runCases<TextureInfo_Speckle>("Speckle", cases);
}

// Values that come in pairs differ, such as 6 and 8 for the counts and 5 and 7 for perRow and
// perColumn, so reading one of them into the other's place fails. Holes, brick height and brick
// width are set in the asset but must stay at their defaults. A real-world scale of 2 inches in x
// gives 1/2 = 0.5, and y, not stated, stays 1.
TEST_F(TextureInfoProceduralTest, TileReadsItsPrefixedProperties)
{
    const std::vector<KindCase> cases = {
        {"empty asset: defaults",
         {},
         {{"brickColor", lum::Vec4f{0.5f, 0.5f, 0.5f, 1}},
          {"mortarColor", kBlack},
          {"verticalCount", 4.0f},
          {"horizontalCount", 4.0f},
          {"colorVariance", 0.0f},
          {"fadeVariance", 0.05f},
          {"horizontalGap", 0.05f},
          {"verticalGap", 0.05f},
          {"edgeRoughness", 0.0f},
          {"randomSeed", 0},
          {"lineShift", 0.5f},
          {"randomShift", 0.0f},
          {"changeRow", 1.0f},
          {"perRow", 2},
          {"useColumnEdit", false},
          {"useRowEdit", false},
          {"changeColumn", 1.0f},
          {"perColumn", 2},
          {"holes", 0},
          {"brickHeight", 1.0f},
          {"brickWidth", 1.0f},
          {"repeatX", true},
          {"repeatY", true},
          {"angle", kNoTurn},
          {"scale", lum::Vec2f{1, 1}},
          {"offset", lum::Vec2f{0, 0}}}},
        {"every property; holes and brick proportions never read",
         {{"tile_BrickColor", kRed},
          {"tile_MortarColor", kTeal},
          {"tile_VerticalCount", 6.0f},
          {"tile_HorizontalCount", 8.0f},
          {"tile_ColorVariance", 0.25f},
          {"tile_FadeVariance", 0.125f},
          {"tile_HorizontalGap", 0.1f},
          {"tile_VerticalGap", 0.2f},
          {"tile_EdgeRoughness", 0.3f},
          {"tile_RandomSeed", 42},
          {"tile_LineShift", 0.25f},
          {"tile_RandomShift", 0.75f},
          {"tile_UseRowEdit", true},
          {"tile_ChangeRow", 3.0f},
          {"tile_PerRow", 5},
          {"tile_UseColumnEdit", true},
          {"tile_ChangeColumn", 4.0f},
          {"tile_PerColumn", 7},
          {"tile_RepeatX", false},
          {"tile_RepeatY", false},
          {"tile_Holes", 3},
          {"tile_BrickHeight", 2.0f},
          {"tile_BrickWidth", 2.0f},
          {"texture_RealWorldScaleX", 2.0f, kUnitInch}},
         {{"brickColor", kRed},
          {"mortarColor", kTeal},
          {"verticalCount", 6.0f},
          {"horizontalCount", 8.0f},
          {"colorVariance", 0.25f},
          {"fadeVariance", 0.125f},
          {"horizontalGap", 0.1f},
          {"verticalGap", 0.2f},
          {"edgeRoughness", 0.3f},
          {"randomSeed", 42},
          {"lineShift", 0.25f},
          {"randomShift", 0.75f},
          {"changeRow", 3.0f},
          {"perRow", 5},
          {"useColumnEdit", true},
          {"useRowEdit", true},
          {"changeColumn", 4.0f},
          {"perColumn", 7},
          {"holes", 0},
          {"brickHeight", 1.0f},
          {"brickWidth", 1.0f},
          {"repeatX", false},
          {"repeatY", false},
          {"scale", lum::Vec2f{0.5f, 1}}}},
    };
    runCases<TextureInfo_Tile>("Tile", cases);
}

TEST_F(TextureInfoProceduralTest, CheckerReadsItsPrefixedProperties)
{
    // Both the cosine and the sine of 45 degrees, about 0.7071: the offset (1, 0) turned by that
    // angle becomes (half, half).
    const float half = std::sqrt(0.5f);
    // The property names mix cases, with a small letter in checker_color1 and checker_soften but a
    // capital in checker_RepeatX. The third row swaps these and expects the defaults, so the
    // lookup must not ignore case.
    const std::vector<KindCase> cases = {
        {"empty asset: defaults, not turned",
         {},
         {{"color1", kBlack},
          {"color2", kWhite},
          {"soften", 0.0f},
          {"repeatX", true},
          {"repeatY", true},
          {"angle", kNoTurn},
          {"scale", lum::Vec2f{1, 1}},
          {"offset", lum::Vec2f{0, 0}}}},
        {"every property",
         {{"checker_color1", kRed},
          {"checker_color2", kTeal},
          {"checker_soften", 0.5f},
          {"checker_RepeatX", false},
          {"checker_RepeatY", false}},
         {{"color1", kRed}, {"color2", kTeal}, {"soften", 0.5f}, {"repeatX", false}, {"repeatY", false}}},
        {"names are spelled exactly",
         {{"checker_Color1", kRed}, {"checker_Soften", 0.5f}, {"checker_repeatX", false}},
         {{"color1", kBlack}, {"soften", 0.0f}, {"repeatX", true}}},
        {"turned by 45 degrees, offset with it",
         {{"texture_WAngle", 45.0f}, {"texture_RealWorldOffsetX", 1.0f}},
         {{"angle", lum::Vec3f{0, 0, 45}}, {"offset", lum::Vec2f{half, half}}}},
    };
    runCases<TextureInfo_Checker>("Checker", cases);
}

// Size and width are both lengths: with a scene in inches, 1 foot becomes 12 and half a foot
// becomes 6.
TEST_F(TextureInfoProceduralTest, MarbleReadsColoursAndLengths)
{
    const std::vector<KindCase> cases = {
        {"empty asset: defaults",
         {},
         {{"color1", lum::Vec4f{0.2f, 0.2f, 0.1f, 1}},
          {"color2", lum::Vec4f{0.82f, 0.82f, 0.6f, 1}},
          {"size", 1.0f},
          {"width", 0.25f},
          {"angle", kNoTurn},
          {"scale", kUnitScale}}},
        {"every property",
         {{"marble_Color1", kRed}, {"marble_Color2", kTeal}, {"marble_Size", 2.0f}, {"marble_Width", 0.5f}},
         {{"color1", kRed}, {"color2", kTeal}, {"size", 2.0f}, {"width", 0.5f}}},
        {"feet into inches",
         {{"marble_Size", 1.0f, kUnitFoot}, {"marble_Width", 0.5f, kUnitFoot}},
         {{"size", 12.0f}, {"width", 6.0f}}},
    };
    runCases<TextureInfo_Marble>("Marble", cases);
}

// The default colours run the other way round from noise, checker and speckle: color1 is white and
// color2 black. Minimum and maximum wave length are stored independently, so 2 and 1 are neither
// swapped nor clamped.
TEST_F(TextureInfoProceduralTest, WaveReadsItsPrefixedProperties)
{
    const std::vector<KindCase> cases = {
        {"empty asset: defaults, white before black",
         {},
         {{"distribution", 0},
          {"color1", kWhite},
          {"color2", kBlack},
          {"numWaveSets", 3},
          {"waveRadius", 1.0f},
          {"waveLenMin", 0.5f},
          {"waveLenMax", 0.5f},
          {"randomSeed", 30159},
          {"amplitude", 1.0f},
          {"phase", 0.0f}}},
        {"every property; a minimum above the maximum is kept",
         {{"wave_Distribution", 1},
          {"wave_Color1", kRed},
          {"wave_Color2", kTeal},
          {"wave_NumWaveSets", 7},
          {"wave_WaveRadius", 2.5f},
          {"wave_WaveLenMin", 2.0f},
          {"wave_WaveLenMax", 1.0f},
          {"wave_RandomSeed", 12},
          {"wave_Amplitude", 0.75f},
          {"wave_Phase", 0.25f}},
         {{"distribution", 1},
          {"color1", kRed},
          {"color2", kTeal},
          {"numWaveSets", 7},
          {"waveRadius", 2.5f},
          {"waveLenMin", 2.0f},
          {"waveLenMax", 1.0f},
          {"randomSeed", 12},
          {"amplitude", 0.75f},
          {"phase", 0.25f}}},
    };
    runCases<TextureInfo_Wave>("Wave", cases);
}

// The two noise amounts are converted like the thickness: 20 mm and 30 mm in a scene in metres
// become 0.02 and 0.03. Treating them as plain factors would leave 20 and 30.
TEST_F(TextureInfoProceduralTest, WoodReadsColoursAndLengths)
{
    const std::vector<KindCase> cases = {
        {"empty asset: defaults",
         {},
         {{"color1", lum::Vec4f{0.79f, 0.69f, 0.27f, 1}},
          {"color2", lum::Vec4f{0.51f, 0.32f, 0.05f, 1}},
          {"thickness", 1.0f},
          {"radialNoise", 2.0f},
          {"axialNoise", 1.0f}}},
        {"every property",
         {{"wood_Color1", kRed},
          {"wood_Color2", kTeal},
          {"wood_Thickness", 3.0f},
          {"wood_RadialNoise", 4.0f},
          {"wood_AxialNoise", 5.0f}},
         {{"color1", kRed},
          {"color2", kTeal},
          {"thickness", 3.0f},
          {"radialNoise", 4.0f},
          {"axialNoise", 5.0f}}},
        {"millimetres into metres, the noise amounts included",
         {{"wood_Thickness", 10.0f, kUnitMillimeter},
          {"wood_RadialNoise", 20.0f, kUnitMillimeter},
          {"wood_AxialNoise", 30.0f, kUnitMillimeter}},
         {{"thickness", 0.01f}, {"radialNoise", 0.02f}, {"axialNoise", 0.03f}},
         kUnitMeter},
    };
    runCases<TextureInfo_Wood>("Wood", cases);
}

// ---- colour inputs

TEST_F(TextureInfoProceduralTest, ConnectedColourLinksTheDescriptionOfItsAsset)
{
    struct Case {
        const char* outerType;
        const char* colourProperty; // connected to the inner asset
        const char* linkingParameter;
        const char* otherParameter; // the outer's other colour input, left unconnected
        const char* innerType;
        Property innerProperty;
        Expected innerExpected;
    };
    // One row for each kind that reads its colours from the asset; cellular and smoke do not and
    // are left out. Each inner asset carries one property away from its default, such as a checker
    // softness of 0.5 against 0, so finding it proves that the linked description was filled and
    // not merely created.
    const Case cases[] = {
        {"Noise", "noise_Color1", "color1", "color2", "Checker", {"checker_soften", 0.5f}, {"soften", 0.5f}},
        {"Checker", "checker_color1", "color1", "color2", "Noise", {"noise_Size", 3.0f}, {"size", 3.0f}},
        {"Tile",
         "tile_BrickColor",
         "brickColor",
         "mortarColor",
         "Noise",
         {"noise_Levels", 6.0f},
         {"levels", 6.0f}},
        {"Speckle",
         "speckle_Color2",
         "color2",
         "color1",
         "Wood",
         {"wood_Thickness", 2.0f},
         {"thickness", 2.0f}},
        {"Marble", "marble_Color2", "color2", "color1", "Noise", {"noise_Phase", 0.5f}, {"phase", 0.5f}},
        {"Wave", "wave_Color1", "color1", "color2", "Marble", {"marble_Width", 0.5f}, {"width", 0.5f}},
        {"Wood", "wood_Color1", "color1", "color2", "Tile", {"tile_PerRow", 5}, {"perRow", 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.outerType) + " on " + c.innerType);
        InMemoryAsset outer(c.outerType);
        // The same property gets a plain colour and a connected asset. Both must arrive: the
        // colour as the parameter's value, the asset as its linked texture.
        outer.setColor(c.colourProperty, kTeal)
            .connect(c.colourProperty, assetOf(c.innerType, {c.innerProperty}));

        const std::unique_ptr<TextureInfo> made = createFrom(outer);
        ASSERT_NE(made, nullptr);
        const ulsi::AParameter* colour = parameterOf(*made, c.linkingParameter);
        ASSERT_NE(colour, nullptr);
        expectParameters(*made, {{c.linkingParameter, kTeal}});
        const TextureInfo* inner = colour->getLinkedTexture();
        ASSERT_NE(inner, nullptr);
        expectParameters(*inner, {c.innerExpected});
        // The other colour input has nothing connected, so a link here would mean that the
        // connection was applied to the wrong input.
        EXPECT_FALSE(parameterOf(*made, c.otherParameter)->hasLinkedTexture());
    }
}

TEST_F(TextureInfoProceduralTest, NestedColoursFormATextureGraph)
{
    // A tile whose bricks are a checker whose second colour is a noise.
    InMemoryAsset noise("Noise");
    noise.setFloatWithUnit("noise_Size", 7.0f, 0);
    InMemoryAsset checker("Checker");
    checker.connect("checker_color2", noise);
    InMemoryAsset tile("Tile");
    tile.connect("tile_BrickColor", checker);

    const std::unique_ptr<TextureInfo> made = createFrom(tile);
    // A dynamic_cast of a null pointer is null again, so in this chain each ASSERT covers a
    // missing link as well as a linked description of the wrong kind.
    const auto* asTile = dynamic_cast<const TextureInfo_Tile*>(made.get());
    ASSERT_NE(asTile, nullptr);
    const auto* asChecker = dynamic_cast<const TextureInfo_Checker*>(asTile->get_linked_texture_brickColor());
    ASSERT_NE(asChecker, nullptr);
    EXPECT_FALSE(asChecker->has_linked_texture_color1());
    const auto* asNoise = dynamic_cast<const TextureInfo_Noise*>(asChecker->get_linked_texture_color2());
    ASSERT_NE(asNoise, nullptr);
    // Exact comparison is fine here, because the size was stated without a unit and 7 is
    // representable as a float.
    EXPECT_EQ(asNoise->get_size(), 7.0f);
    EXPECT_FALSE(asTile->has_linked_texture_mortarColor());
}

TEST_F(TextureInfoProceduralTest, EachColourLinksTheDescriptionOfItsOwnConnection)
{
    // Two different kinds are connected, one of them a bitmap, so links that are swapped or shared
    // between the inputs are told apart by their type.
    InMemoryAsset marble("Marble");
    marble.connect("marble_Color1", InMemoryAsset("UnifiedBitmap"))
        .connect("marble_Color2", InMemoryAsset("Noise"));

    const std::unique_ptr<TextureInfo> made = createFrom(marble);
    const auto* asMarble = dynamic_cast<const TextureInfo_Marble*>(made.get());
    ASSERT_NE(asMarble, nullptr);
    const TextureInfo* first = asMarble->get_linked_texture_color1();
    const TextureInfo* second = asMarble->get_linked_texture_color2();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(typeid(*first), typeid(ulsi::TextureInfo_UnifiedBitmap));
    EXPECT_EQ(typeid(*second), typeid(TextureInfo_Noise));
}

TEST_F(TextureInfoProceduralTest, ColourInputsAskForTheColourOfATextureInput)
{
    const char* typeNames[] = {"Noise", "Speckle", "Tile", "Checker", "Marble", "Wave", "Wood"};
    for (const char* typeName : typeNames) {
        SCOPED_TRACE(typeName);
        // Kept in a variable, unlike in createFrom, because the log of reads is taken from the
        // connected asset after the description has been made.
        const InMemoryAsset host = hostOf(InMemoryAsset(typeName));
        const std::unique_ptr<TextureInfo> made(
            TextureInfo::createTextureInfo("diffuse", host, kUnitInch, eTextureResolutionMedium));
        int colourReads = 0;
        for (const ulsi_test::AssetRead& read : host.connected("diffuse")->reads()) {
            // Other property reads are in the same log; only the colour reads carry the argument
            // that matters here.
            if (read.slot != ulsi_test::AssetSlot::getColor) continue;
            ++colourReads;
            EXPECT_EQ(read.argument, 1) << read.name;
        }
        // Guards the loop above: without any colour read its check would never run and the test
        // would pass empty. Two reads match the two colour inputs of each listed kind.
        EXPECT_EQ(colourReads, 2);
    }
}

TEST_F(TextureInfoProceduralTest, ColourWithoutAConnectedDescriptionLinksNothing)
{
    struct Case {
        const char* label;
        const char* connectedType; // null: nothing connected
    };
    const Case cases[] = {{"nothing connected", nullptr}, {"connected asset of an unknown type", "Brick"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        InMemoryAsset marble("Marble");
        marble.setColor("marble_Color1", kRed);
        if (c.connectedType) marble.connect("marble_Color1", InMemoryAsset(c.connectedType));

        // Reading the asset replaces whatever the colour linked before.
        TextureInfo_Marble description;
        // The description starts with a link already in place, which is why set is called directly
        // instead of going through createTextureInfo. The link must be gone afterwards both when
        // nothing is connected and when the connected type yields no description, while the plain
        // colour is still read.
        const TextureInfo_Noise previous;
        description.set_linked_texture_color1(&previous);
        description.set(marble, kUnitInch, eTextureResolutionMedium);
        EXPECT_EQ(description.get_color1(), kRed);
        EXPECT_FALSE(description.has_linked_texture_color1());
    }
}

TEST_F(TextureInfoProceduralTest, ColourInputLinkingItsOwnAssetStopsAtTheDepthLimit)
{
    auto loop = std::make_shared<InMemoryAsset>("Noise");
    // The asset now holds a shared_ptr to itself, so its use count cannot reach zero until the
    // property is removed at the end. The checks in between are EXPECTs for that reason: an ASSERT
    // would return early and leave the cycle in place.
    loop->connect("noise_Color1", loop);
    InMemoryAsset host("Generic");
    host.connect("diffuse", loop);

    const std::unique_ptr<TextureInfo> made(
        TextureInfo::createTextureInfo("diffuse", host, kUnitInch, eTextureResolutionMedium));
    int depth = 0;
    // Counts the descriptions along the chain, the outermost one as 1. The static_cast relies on
    // each link having been made from the same noise asset.
    for (const TextureInfo* d = made.get(); d != nullptr; ++depth)
        d = static_cast<const TextureInfo_Noise*>(d)->get_linked_texture_color1();
    EXPECT_EQ(depth, ulsi::kMaxTextureInfoDepth);
    EXPECT_EQ(InMemoryAsset::liveConnectedViews(), 0);
    loop->remove("noise_Color1"); // breaks the fixture's ownership cycle
}

// Both colours of a checker link back to its own asset: depth alone would leave a tree of 2^32 descriptions.
TEST_F(TextureInfoProceduralTest, ColoursBothLinkingTheirOwnAssetMakeABoundedTree)
{
    auto loop = std::make_shared<InMemoryAsset>("Checker");
    loop->connect("checker_color1", loop).connect("checker_color2", loop);
    InMemoryAsset host("Generic");
    host.connect("diffuse", loop);

    // Size of a tree of descriptions: the number of nodes and the length of the longest path. A
    // description without links measures 1 and 1, one with two such children 3 and 2.
    struct Extent {
        int count = 0;
        int depth = 0;
    };
    // A std::function rather than an auto lambda, because the body has to call itself by name. It
    // captures by reference, so it must not outlive this scope.
    const std::function<Extent(const TextureInfo*)> measure = [&](const TextureInfo* d) {
        if (d == nullptr) return Extent{};
        const auto* checker = static_cast<const TextureInfo_Checker*>(d);
        const Extent a = measure(checker->get_linked_texture_color1());
        const Extent b = measure(checker->get_linked_texture_color2());
        return Extent{1 + a.count + b.count, 1 + std::max(a.depth, b.depth)};
    };
    for (int call = 0; call < 2; ++call) { // the count starts afresh with every outermost call
        SCOPED_TRACE(call);
        const std::unique_ptr<TextureInfo> made(
            TextureInfo::createTextureInfo("diffuse", host, kUnitInch, eTextureResolutionMedium));
        const Extent extent = measure(made.get());
        // Both limits must be met exactly: the total stops at the count limit, and at least one
        // path still goes down to the full depth.
        EXPECT_EQ(extent.count, ulsi::kMaxTextureInfoCount);
        EXPECT_EQ(extent.depth, ulsi::kMaxTextureInfoDepth);
        EXPECT_EQ(InMemoryAsset::liveConnectedViews(), 0);
    }
    loop->remove("checker_color1").remove("checker_color2"); // breaks the fixture's ownership cycle
}

// A length is stored directly and keeps the parameter's linked texture; a value stored through the name
// map drops it. An absent property keeps it either way.
TEST_F(TextureInfoProceduralTest, OnlyValuesStoredThroughTheNameMapDropTheLink)
{
    // The factory gives each run a fresh description, so a link set or dropped in one run cannot
    // affect the next.
    struct Case {
        TextureInfo* (*make)();
        const char* property;
        const char* parameter;
        bool keepsLink;
    };
    // Speckle, marble and wood store these values as lengths, directly; noise, wave, tile and
    // checker go through the name map.
    const Case cases[] = {
        {&ulsi::createKind<TextureInfo_Speckle>, "speckle_Size", "size", true},
        {&ulsi::createKind<TextureInfo_Marble>, "marble_Width", "width", true},
        {&ulsi::createKind<TextureInfo_Wood>, "wood_RadialNoise", "radialNoise", true},
        {&ulsi::createKind<TextureInfo_Noise>, "noise_Size", "size", false},
        {&ulsi::createKind<TextureInfo_Wave>, "wave_WaveRadius", "waveRadius", false},
        {&ulsi::createKind<TextureInfo_Tile>, "tile_VerticalCount", "verticalCount", false},
        {&ulsi::createKind<TextureInfo_Checker>, "checker_soften", "soften", false},
    };
    const TextureInfo_Smoke link;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.property);
        for (bool present : {true, false}) {
            const std::unique_ptr<TextureInfo> description(c.make());
            ulsi::AParameter* parameter = parameterOf(*description, c.parameter);
            ASSERT_NE(parameter, nullptr);
            parameter->setLinkedTexture(&link);
            // The type name plays no part, since set is called on a description whose kind is
            // already fixed; only the property names count.
            InMemoryAsset asset("Any");
            if (present) asset.setFloatWithUnit(c.property, 2.0f, 0);
            description->set(asset, kUnitInch, eTextureResolutionMedium);
            // An absent property must leave the link alone for every row. A present one keeps it
            // only where keepsLink says so: marble_Width keeps it, noise_Size drops it.
            EXPECT_EQ(parameter->hasLinkedTexture(), !present || c.keepsLink)
                << (present ? "present" : "absent");
            if (present) expectParameters(*description, {{c.parameter, 2.0f}});
        }
    }
}

// ---- accessors

ULSI_ACCESSOR_TABLE_TEST(TextureInfoProceduralAccessors, TextureInfo_Noise,
                         ULSI_TEXTURE_INFO_NOISE_PARAMETERS)
ULSI_ACCESSOR_TABLE_TEST(TextureInfoProceduralAccessors, TextureInfo_Cellular,
                         ULSI_TEXTURE_INFO_CELLULAR_PARAMETERS)
ULSI_ACCESSOR_TABLE_TEST(TextureInfoProceduralAccessors, TextureInfo_Smoke,
                         ULSI_TEXTURE_INFO_SMOKE_PARAMETERS)
ULSI_ACCESSOR_TABLE_TEST(TextureInfoProceduralAccessors, TextureInfo_Speckle,
                         ULSI_TEXTURE_INFO_SPECKLE_PARAMETERS)
ULSI_ACCESSOR_TABLE_TEST(TextureInfoProceduralAccessors, TextureInfo_Tile, ULSI_TEXTURE_INFO_TILE_PARAMETERS)
ULSI_ACCESSOR_TABLE_TEST(TextureInfoProceduralAccessors, TextureInfo_Checker,
                         ULSI_TEXTURE_INFO_CHECKER_PARAMETERS)
ULSI_ACCESSOR_TABLE_TEST(TextureInfoProceduralAccessors, TextureInfo_Marble,
                         ULSI_TEXTURE_INFO_MARBLE_PARAMETERS)
ULSI_ACCESSOR_TABLE_TEST(TextureInfoProceduralAccessors, TextureInfo_Wave, ULSI_TEXTURE_INFO_WAVE_PARAMETERS)
ULSI_ACCESSOR_TABLE_TEST(TextureInfoProceduralAccessors, TextureInfo_Wood, ULSI_TEXTURE_INFO_WOOD_PARAMETERS)

// ---- copies of every kind

// Runs f on the parameter as the first of Types it is, and tells whether it was one.
template <typename... Types, typename F> bool visitValue(ulsi::AParameter& parameter, F&& f)
{
    // The fold over || stops at the first matching type, so f runs at most once. The comma
    // followed by true counts a match as success whatever f returns; if no type matches, f is not
    // called and the result is false.
    return ((dynamic_cast<ulsi::Parameter<Types>*>(&parameter) != nullptr &&
             (f(*dynamic_cast<ulsi::Parameter<Types>*>(&parameter)), true)) ||
            ...);
}

// The value types a description's parameters are expected to have. A kind that registers another
// type has to be matched by an entry here, otherwise changeEveryValue reports the parameter as
// unknown.
template <typename F> bool visitDescriptionValue(ulsi::AParameter& parameter, F&& f)
{
    return visitValue<bool, int, float, lum::Vec2f, lum::Vec3f, lum::Vec4f, lum::Mat4f, ulsi::UnicodeString>(
        parameter, std::forward<F>(f));
}

// Every registered parameter away from its default.
void changeEveryValue(TextureInfo& description)
{
    // Writes through the reference that value() returns, not through the named setters, so one
    // loop serves all kinds without knowing their parameters.
    for (auto it = description.begin(); it != description.end(); ++it) {
        const bool known = visitDescriptionValue(
            **it, [](auto& typed) { typed.value() = ulsi_test::differentValue(typed.value()); });
        EXPECT_TRUE(known) << (*it)->getName().c_str();
    }
}

// Walks the parameters of expected and looks each up by name in actual, so extra parameters in
// actual are not noticed. Values are compared with ==, without tolerance, because a copy has no
// arithmetic to excuse a difference. Links are not compared.
void expectSameValues(const TextureInfo& expected, const TextureInfo& actual)
{
    int compared = 0;
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        const char* name = (*it)->getName().c_str();
        const ulsi::AParameter* other = parameterOf(actual, name);
        ASSERT_NE(other, nullptr) << name;
        visitDescriptionValue(**it, [&](const auto& typed) {
            const auto* same = dynamic_cast<const std::decay_t<decltype(typed)>*>(other);
            ASSERT_NE(same, nullptr) << name;
            EXPECT_TRUE(same->value() == typed.value()) << name;
            ++compared;
        });
    }
    // Without this, a description that registers no parameters would pass with nothing compared.
    EXPECT_GT(compared, 0);
}

// Names of the two colour parameters whose links are examined. A kind that names them differently
// needs its own specialisation, or the lookup by "color1" finds nothing.
template <typename Kind> std::pair<const char*, const char*> colorInputsOf()
{
    return {"color1", "color2"};
}
template <> std::pair<const char*, const char*> colorInputsOf<TextureInfo_Tile>()
{
    return {"brickColor", "mortarColor"};
}

// Prepares one fully altered source per test, which the test then copies. Each changed value and
// each link is something a faulty copy could lose, whereas a default-valued source would look the
// same as a freshly constructed object.
template <typename Kind> class ProceduralCopyTest : public TextureInfoProceduralTest {
protected:
    // Every value changed; the colour inputs link a noise and a checker, `angle` a smoke.
    void SetUp() override
    {
        changeEveryValue(source);
        TextureInfo_Noise noise;
        // Gives the linked noise a size other than its default 1, so a copy that only creates a
        // new noise in its place is caught.
        noise.set_size(7.0f);
        const TextureInfo_Checker checker;
        const TextureInfo_Smoke smoke;
        // The linked objects are locals that end with SetUp, yet the tests read through these
        // links later. This depends on setLinkedTexture keeping its own clone rather than the
        // pointer it is given.
        parameterOf(source, colorInputsOf<Kind>().first)->setLinkedTexture(&noise);
        parameterOf(source, colorInputsOf<Kind>().second)->setLinkedTexture(&checker);
        // The angle is not a colour input; its link is what separates clone(), which leaves it
        // out, from the copy constructor, which keeps it.
        source.set_linked_texture_angle(&smoke);
    }

    // Requires each colour link of the copy to be a separate object of the same kind with equal
    // values. Noise and checker are linked in a fixed order, so exchanged links fail on the type.
    // Only the linked descriptions' own values are compared, not links further down.
    void expectColourLinksCloned(const TextureInfo& copied)
    {
        for (const char* name : {colorInputsOf<Kind>().first, colorInputsOf<Kind>().second}) {
            SCOPED_TRACE(name);
            const TextureInfo* original = parameterOf(source, name)->getLinkedTexture();
            const TextureInfo* link = parameterOf(copied, name)->getLinkedTexture();
            ASSERT_NE(link, nullptr);
            EXPECT_NE(link, original) << "a copy holds its own clone";
            EXPECT_EQ(typeid(*link), typeid(*original));
            expectSameValues(*original, *link);
        }
    }

    Kind source;
};

using ProceduralKinds = ::testing::Types<TextureInfo_Noise, TextureInfo_Cellular, TextureInfo_Smoke,
                                         TextureInfo_Speckle, TextureInfo_Tile, TextureInfo_Checker,
                                         TextureInfo_Marble, TextureInfo_Wave, TextureInfo_Wood>;
// Instantiates each typed test below for every kind in the list. A new kind is covered once it is
// added there, together with a colorInputsOf specialisation if its colours are not color1 and
// color2.
TYPED_TEST_SUITE(ProceduralCopyTest, ProceduralKinds);

// The members are reached through this-> because the fixture is a template base, whose names are
// not found by plain lookup.
TYPED_TEST(ProceduralCopyTest, CloneCarriesEveryValueAndOnlyTheColourInputLinks)
{
    const std::unique_ptr<TextureInfo> cloned(this->source.clone());
    ASSERT_NE(cloned, nullptr);
    const TextureInfo& description = *cloned;
    EXPECT_EQ(typeid(description), typeid(TypeParam));
    expectSameValues(this->source, *cloned);
    this->expectColourLinksCloned(*cloned);
    EXPECT_FALSE(static_cast<const TypeParam&>(*cloned).has_linked_texture_angle());
}

TYPED_TEST(ProceduralCopyTest, CopyConstructorCarriesEveryValueAndEveryLink)
{
    auto copied = std::make_unique<TypeParam>(this->source);
    expectSameValues(this->source, *copied);
    this->expectColourLinksCloned(*copied);
    // An ASSERT, since the next line compares the two link pointers and is only meaningful when
    // the copy has one.
    ASSERT_TRUE(copied->has_linked_texture_angle());
    EXPECT_NE(copied->get_linked_texture_angle(), this->source.get_linked_texture_angle());

    // The two are independent: changing or dropping the copy leaves the source as it was.
    copied->set_angle({0, 0, 0});
    // Destroys the copy along with its links. The source must still have its angle link, and its
    // angle must still be the changed, non-zero value from SetUp, although the copy's was just set
    // to zero.
    copied.reset();
    EXPECT_TRUE(this->source.has_linked_texture_angle());
    EXPECT_NE(this->source.get_angle(), (lum::Vec3f{0, 0, 0}));
}

} // namespace
