/*
 * Checks how four Ward-based materials, for masonry, plastic, stone and wall paint, turn their own
 * indexes, colours and images into Ward parameters. The tests of the single kinds preset Ward
 * values where a kept value must be told from a written one, set the kind's inputs, call update()
 * and read the Ward getters back. Some update the same interface again, because parts of the
 * translation write only when a feature is on and otherwise leave older values in place. The
 * factory tests create the materials by name and read what the recorder received for the shader.
 */
#include "UlvoLumoraShaderInterface/InterfaceFactory.h"
#include "UlvoLumoraShaderInterface/WardKinds.h"
#include "materials/ward/WardKindSupport.h"
#include "materials/ward/WardKindTestSupport.h"
#include "support/InMemoryAsset.h"

#include "halvard/units.h"
#include "lum/recorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ulsi = Ulvo::LumoraShaderInterface;
namespace recorder = lum::recorder;
using namespace halvard::platform::data::units;

namespace {

using ulsi::UnicodeString;
using ward_kind_test::bitmapOf;
using ward_kind_test::kKeptAmount;
using ward_kind_test::kKeptBrdf00;
using ward_kind_test::kKeptBrdf90;
using ward_kind_test::kKeptCurvePower;
using ward_kind_test::kKeptGlossiness;
using ward_kind_test::kKeptReflectivity;
using ward_kind_test::linkedFile;
using ward_kind_test::makeInterface;
using ward_kind_test::Owned;

// Empty classes, as gtest takes the suite name from the fixture: each kind gets its own suite over
// the same library start and stop.
class MasonryCMUWardMaterialTest : public ward_kind_test::WardKindTest {};
class PlasticVinylWardMaterialTest : public ward_kind_test::WardKindTest {};
class StoneWardMaterialTest : public ward_kind_test::WardKindTest {};
class WallPaintWardMaterialTest : public ward_kind_test::WardKindTest {};

// Index pairs outside a table whose rows have three entries per first index; {0, 3} and {1, 3} would
// land on the next row of a table indexed by first × 3 + second alone.
struct IndexPair {
    int first;
    int second;
};

// A missing link gives an empty name and so compares unequal to the file names used here, which
// makes it a failed check and not a null access.
bool sameFile(const ulsi::TextureInfo* linked, const wchar_t* file)
{
    return linkedFile(linked) == UnicodeString(file);
}

// The reflectance rows that the plastic and stone tables write, at values no table holds; an index
// outside the tables leaves them so.
void presetReflectance(ulsi::AWardMaterial& material)
{
    // Runs before update(), which must then leave these four alone for an unknown index.
    // Reflectivity and the highlight flag are not in the set: a test that needs them handles them
    // itself.
    material.set_ward_brdf_curve_power(kKeptCurvePower);
    material.set_ward_brdf00_reflectivity(kKeptBrdf00);
    material.set_ward_brdf90_reflectivity(kKeptBrdf90);
    material.set_ward_glossiness(kKeptGlossiness);
}

void expectKeptReflectance(const ulsi::AWardMaterial& material)
{
    EXPECT_EQ(material.get_ward_brdf_curve_power(), kKeptCurvePower);
    EXPECT_EQ(material.get_ward_brdf00_reflectivity(), kKeptBrdf00);
    EXPECT_EQ(material.get_ward_brdf90_reflectivity(), kKeptBrdf90);
    EXPECT_EQ(material.get_ward_glossiness(), kKeptGlossiness);
}

// --- Masonry ---

TEST_F(MasonryCMUWardMaterialTest, TypeAndApplicationSelectTheReflectance)
{
    struct Case {
        int type;
        int application;
        float reflectivity;
        float glossiness;
        float curvePower;
        float brdf00;
        bool highlightOnly;
    };
    // Both indexes matter: application 2 has reflectivity 0.3 with type 0 and 0.4 with type 1. The
    // highlight flag is true for application 2 alone, in both types.
    const Case cases[] = {
        {0, 0, 0.5f, 0.5f, 4.5f, 0.2f, false},    {0, 1, 0.5f, 0.3f, 2.5f, 0.175f, false},
        {0, 2, 0.3f, 0.15f, 1.0f, 0.1f, true},    {1, 0, 0.625f, 0.55f, 4.0f, 0.2f, false},
        {1, 1, 0.65f, 0.3f, 2.5f, 0.175f, false}, {1, 2, 0.4f, 0.175f, 1.0f, 0.1f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " application " << c.application);
        auto masonry = makeInterface<ulsi::MasonryCMUWardMaterial>();
        // Starts from the opposite of the expected flag, so that true as well as false has to be
        // written by the update.
        masonry->set_ward_refl_hl_only(!c.highlightOnly);
        masonry->set_masonrycmu_type(c.type);
        masonry->set_masonrycmu_application(c.application);
        ASSERT_TRUE(masonry->update());
        EXPECT_EQ(masonry->get_ward_reflectivity(), c.reflectivity);
        EXPECT_EQ(masonry->get_ward_glossiness(), c.glossiness);
        EXPECT_EQ(masonry->get_ward_brdf_curve_power(), c.curvePower);
        EXPECT_EQ(masonry->get_ward_brdf00_reflectivity(), c.brdf00);
        EXPECT_EQ(masonry->get_ward_refl_hl_only(), c.highlightOnly);
    }
}

TEST_F(MasonryCMUWardMaterialTest, PairOutsideTheTableKeepsTheReflectanceButResetsTheRest)
{
    // Type 2 is the first past the two types and application 3 the first past the three
    // applications. By the flat index alone, {0, 3} would give 0 × 3 + 3 = 3, the row of {1, 0},
    // while {2, 0} and {1, 3} both give 6, one past the last of the six rows.
    const IndexPair cases[] = {{2, 0}, {-1, 0}, {0, 3}, {1, 3}, {0, -1}, {100000, 2}};
    for (const IndexPair& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.first << " application " << c.second);
        auto masonry = makeInterface<ulsi::MasonryCMUWardMaterial>();
        masonry->set_ward_reflectivity(kKeptReflectivity);
        masonry->set_ward_glossiness(kKeptGlossiness);
        masonry->set_ward_brdf_curve_power(kKeptCurvePower);
        masonry->set_ward_brdf00_reflectivity(kKeptBrdf00);
        masonry->set_ward_refl_hl_only(true);
        masonry->set_masonrycmu_type(c.first);
        masonry->set_masonrycmu_application(c.second);
        ASSERT_TRUE(masonry->update());
        EXPECT_EQ(masonry->get_ward_reflectivity(), kKeptReflectivity);
        EXPECT_EQ(masonry->get_ward_glossiness(), kKeptGlossiness);
        EXPECT_EQ(masonry->get_ward_brdf_curve_power(), kKeptCurvePower);
        // These two are written even without a table row: the preset 0.321 gives way to 0.1 and
        // the preset true to false, while the three values above stay as set.
        EXPECT_EQ(masonry->get_ward_brdf00_reflectivity(), 0.1f);
        EXPECT_FALSE(masonry->get_ward_refl_hl_only());
    }
}

TEST_F(MasonryCMUWardMaterialTest, ColourIsLinearizedAndItsImageCopied)
{
    const auto image = bitmapOf(L"blocks.png");
    auto masonry = makeInterface<ulsi::MasonryCMUWardMaterial>();
    masonry->set_masonrycmu_color_by_object(true);
    masonry->update();
    // The grey is the material's colour when none is set. The expected value goes through the same
    // linearizeColor, so this shows that the conversion is applied, not that its curve is right.
    EXPECT_EQ(masonry->get_ward_diffuse_color(),
              ulsi::AShader::linearizeColor(lum::Vec4f{0.7f, 0.7f, 0.7f, 1.0f}));
    EXPECT_FALSE(masonry->has_linked_texture_ward_diffuse_color());
    EXPECT_FALSE(masonry->get_ward_normal0_enable());
    EXPECT_TRUE(masonry->get_ward_color_by_object());

    masonry->set_linked_texture_masonrycmu_color(&image);
    masonry->update();
    EXPECT_TRUE(sameFile(masonry->get_linked_texture_ward_diffuse_color(), L"blocks.png"));
    // Compares the two pointers, not the contents: the Ward parameter holds a description object
    // of its own with the same file name.
    EXPECT_NE(masonry->get_linked_texture_ward_diffuse_color(),
              masonry->get_linked_texture_masonrycmu_color())
        << "a copy, not the same description";
}

TEST_F(MasonryCMUWardMaterialTest, PatternBumpsAndMasksTheSpecularAndOutlivesBeingSwitchedOff)
{
    const auto pattern = bitmapOf(L"split-face.png");
    auto masonry = makeInterface<ulsi::MasonryCMUWardMaterial>();
    masonry->set_masonrycmu_pattern(1);
    masonry->set_masonrycmu_pattern_height(0.8f);
    masonry->set_linked_texture_masonrycmu_pattern_map(&pattern);
    masonry->update();
    EXPECT_TRUE(masonry->get_ward_normal0_enable());
    EXPECT_EQ(masonry->get_ward_normal0_amount(), 0.8f);
    EXPECT_TRUE(sameFile(masonry->get_linked_texture_ward_normal0_map(), L"split-face.png"));
    EXPECT_TRUE(sameFile(masonry->get_linked_texture_ward_specular_color(), L"split-face.png"));

    // Pattern 0 makes the update skip the whole group. The new height 0.3 and the cleared link are
    // not read, so the Ward side keeps 0.8 and split-face.png from the first update.
    masonry->set_masonrycmu_pattern(0);
    masonry->set_masonrycmu_pattern_height(0.3f);
    masonry->clear_linked_texture_masonrycmu_pattern_map();
    masonry->update();
    EXPECT_TRUE(masonry->get_ward_normal0_enable());
    EXPECT_EQ(masonry->get_ward_normal0_amount(), 0.8f);
    EXPECT_TRUE(sameFile(masonry->get_linked_texture_ward_normal0_map(), L"split-face.png"));
    EXPECT_TRUE(sameFile(masonry->get_linked_texture_ward_specular_color(), L"split-face.png"));

    // Back on with a negative index, the update reads the inputs again: the height becomes 0.3,
    // and the missing pattern image now removes both Ward links.
    masonry->set_masonrycmu_pattern(-2);
    masonry->update();
    EXPECT_TRUE(masonry->get_ward_normal0_enable()) << "any pattern but 0 is on";
    EXPECT_EQ(masonry->get_ward_normal0_amount(), 0.3f);
    EXPECT_FALSE(masonry->has_linked_texture_ward_normal0_map());
    EXPECT_FALSE(masonry->has_linked_texture_ward_specular_color());
}

// --- Plastic and vinyl ---

TEST_F(PlasticVinylWardMaterialTest, TypeAndApplicationSelectTheReflectanceAndTransparency)
{
    struct Case {
        int type;
        int application;
        float curvePower;
        float brdf00;
        float brdf90;
        float glossiness;
        float transparency; // 0: not transparent
    };
    // Type 1 alone is transparent, less so from application 0 to 2: 0.98, 0.95, 0.8. Its
    // reflectance matches type 0 for applications 1 and 2 and differs for 0, where the curve power
    // is 1.5 against 3.0. Type 2 has the same row for applications 0 and 1.
    const Case cases[] = {
        {0, 0, 3.0f, 0.1f, 0.6f, 0.8f, 0.0f},    {0, 1, 2.0f, 0.1f, 0.65f, 0.45f, 0.0f},
        {0, 2, 1.5f, 0.15f, 0.65f, 0.2f, 0.0f},  {1, 0, 1.5f, 0.15f, 0.6f, 0.8f, 0.98f},
        {1, 1, 2.0f, 0.1f, 0.65f, 0.45f, 0.95f}, {1, 2, 1.5f, 0.15f, 0.65f, 0.2f, 0.8f},
        {2, 0, 2.5f, 0.1f, 0.65f, 0.465f, 0.0f}, {2, 1, 2.5f, 0.1f, 0.65f, 0.465f, 0.0f},
        {2, 2, 3.0f, 0.08f, 0.63f, 0.2f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " application " << c.application);
        auto plastic = makeInterface<ulsi::PlasticVinylWardMaterial>();
        plastic->set_ward_anisotropy(0.3f);
        plastic->set_ward_anisoRotation(0.4f);
        plastic->set_plasticvinyl_type(c.type);
        plastic->set_plasticvinyl_application(c.application);
        ASSERT_TRUE(plastic->update());
        EXPECT_EQ(plastic->get_ward_brdf_curve_power(), c.curvePower);
        EXPECT_EQ(plastic->get_ward_brdf00_reflectivity(), c.brdf00);
        EXPECT_EQ(plastic->get_ward_brdf90_reflectivity(), c.brdf90);
        EXPECT_EQ(plastic->get_ward_glossiness(), c.glossiness);
        EXPECT_EQ(plastic->get_ward_anisotropy(), 1.0f);
        EXPECT_EQ(plastic->get_ward_anisoRotation(), 0.0f);
        // The flag and trans_ior follow from the transparency column: 0.98 expects true and 1.4,
        // while 0 expects false and 1.0. For type 0 the latter are what a new interface starts
        // with, since the update does not write them, as the test of leaving the transparent type
        // shows.
        EXPECT_EQ(plastic->get_ward_is_transparent(), c.transparency > 0.0f);
        EXPECT_EQ(plastic->get_ward_transparent(), c.transparency);
        EXPECT_EQ(plastic->get_ward_trans_ior(), c.transparency > 0.0f ? 1.4f : 1.0f);
    }
}

TEST_F(PlasticVinylWardMaterialTest, PairOutsideTheTablesLeavesTheirValues)
{
    // Exactly one index of each pair is out of range. By the flat index alone, {0, 3} would land
    // on {1, 0} and turn the material transparent at 0.98, and {1, -1} would land on {0, 2}. Type
    // 1 with a bad application must not become transparent either, although the type by itself is
    // the transparent one.
    const IndexPair cases[] = {{3, 0}, {-1, 0}, {0, 3}, {1, 3}, {1, -1}, {2, 100000}};
    for (const IndexPair& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.first << " application " << c.second);
        auto plastic = makeInterface<ulsi::PlasticVinylWardMaterial>();
        presetReflectance(*plastic);
        plastic->set_ward_transparent(0.33f);
        plastic->set_plasticvinyl_type(c.first);
        plastic->set_plasticvinyl_application(c.second);
        ASSERT_TRUE(plastic->update());
        expectKeptReflectance(*plastic);
        EXPECT_FALSE(plastic->get_ward_is_transparent());
        EXPECT_EQ(plastic->get_ward_transparent(), 0.33f);
        EXPECT_EQ(plastic->get_ward_trans_ior(), 1.0f);
        EXPECT_EQ(plastic->get_ward_anisotropy(), 1.0f) << "the rest of the translation still runs";
    }
}

TEST_F(PlasticVinylWardMaterialTest, LeavingTheTransparentTypeKeepsItsTransparency)
{
    auto plastic = makeInterface<ulsi::PlasticVinylWardMaterial>();
    plastic->set_plasticvinyl_type(1);
    plastic->set_plasticvinyl_application(2);
    plastic->update();
    // Type 0 writes no transparency, so the flag, 0.8 and 1.4 remain from type 1 with application
    // 2. A new interface with the same inputs would not be transparent: the result depends on the
    // updates before.
    plastic->set_plasticvinyl_type(0);
    plastic->update();
    EXPECT_TRUE(plastic->get_ward_is_transparent());
    EXPECT_EQ(plastic->get_ward_transparent(), 0.8f);
    EXPECT_EQ(plastic->get_ward_trans_ior(), 1.4f);
    EXPECT_EQ(plastic->get_ward_diffuse_color(),
              ulsi::AShader::linearizeColor(lum::Vec4f{0.886f, 0.486f, 0.016f, 1.0f}));
}

TEST_F(PlasticVinylWardMaterialTest, BumpAndPatternFillTheTwoNormalChannels)
{
    const auto bump = bitmapOf(L"bump.png");
    const auto pattern = bitmapOf(L"pattern.png");
    auto plastic = makeInterface<ulsi::PlasticVinylWardMaterial>();
    // Bump goes to the first normal channel and pattern to the second; the amounts 0.5 and 0.25
    // and the two file names differ, so a swap would show.
    plastic->set_plasticvinyl_bump(1);
    plastic->set_plasticvinyl_bump_amount(0.5f);
    plastic->set_linked_texture_plasticvinyl_bump_map(&bump);
    plastic->set_plasticvinyl_pattern(1);
    plastic->set_plasticvinyl_pattern_amount(0.25f);
    plastic->set_linked_texture_plasticvinyl_pattern_map(&pattern);
    plastic->update();
    EXPECT_TRUE(plastic->get_ward_normal0_enable());
    EXPECT_EQ(plastic->get_ward_normal0_amount(), 0.5f);
    EXPECT_TRUE(sameFile(plastic->get_linked_texture_ward_normal0_map(), L"bump.png"));
    EXPECT_TRUE(plastic->get_ward_normal1_enable());
    EXPECT_EQ(plastic->get_ward_normal1_amount(), 0.25f);
    EXPECT_TRUE(sameFile(plastic->get_linked_texture_ward_normal1_map(), L"pattern.png"));
    EXPECT_FALSE(plastic->get_ward_cosine_uses_bump());

    // Only a positive switch is on; the channels keep what the update above gave them.
    plastic->set_plasticvinyl_bump(0);
    // A negative pattern is off here, unlike in masonry, where -2 counts as on. Sharing one check
    // between the two kinds would change one of them.
    plastic->set_plasticvinyl_pattern(-1);
    plastic->set_plasticvinyl_bump_amount(0.9f);
    plastic->set_plasticvinyl_pattern_amount(0.9f);
    plastic->clear_linked_texture_plasticvinyl_bump_map();
    plastic->clear_linked_texture_plasticvinyl_pattern_map();
    plastic->update();
    EXPECT_TRUE(plastic->get_ward_normal0_enable());
    EXPECT_EQ(plastic->get_ward_normal0_amount(), 0.5f);
    EXPECT_TRUE(sameFile(plastic->get_linked_texture_ward_normal0_map(), L"bump.png"));
    EXPECT_TRUE(plastic->get_ward_normal1_enable());
    EXPECT_EQ(plastic->get_ward_normal1_amount(), 0.25f);
    EXPECT_TRUE(sameFile(plastic->get_linked_texture_ward_normal1_map(), L"pattern.png"));
}

// --- Stone ---

TEST_F(StoneWardMaterialTest, ApplicationSelectsTheReflectance)
{
    struct Case {
        int application;
        float curvePower;
        float brdf00;
        float brdf90;
        float glossiness;
        bool highlightOnly; // from a value of false before the update
    };
    // Applications 2 and 3 set the highlight flag; 0 and 1 do not touch it, so their false is the
    // starting value and not something the update writes.
    const Case cases[] = {
        {0, 2.5f, 0.1f, 0.85f, 0.8f, false},
        {1, 2.5f, 0.08f, 0.65f, 0.5f, false},
        {2, 2.0f, 0.08f, 0.5f, 0.425f, true},
        {3, 0.6f, 0.01f, 0.15f, 0.2f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.application);
        auto stone = makeInterface<ulsi::StoneWardMaterial>();
        stone->set_ward_anisotropy(0.3f);
        stone->set_ward_anisoRotation(0.4f);
        stone->set_stone_application(c.application);
        ASSERT_TRUE(stone->update());
        EXPECT_EQ(stone->get_ward_brdf_curve_power(), c.curvePower);
        EXPECT_EQ(stone->get_ward_brdf00_reflectivity(), c.brdf00);
        EXPECT_EQ(stone->get_ward_brdf90_reflectivity(), c.brdf90);
        EXPECT_EQ(stone->get_ward_glossiness(), c.glossiness);
        EXPECT_EQ(stone->get_ward_refl_hl_only(), c.highlightOnly);
        EXPECT_EQ(stone->get_ward_anisotropy(), 1.0f);
        EXPECT_EQ(stone->get_ward_anisoRotation(), 0.0f);
        EXPECT_FALSE(stone->get_ward_normal0_enable());
        EXPECT_FALSE(stone->get_ward_normal1_enable());

        // The polished applications never switch it back off.
        stone->set_stone_application(0);
        stone->update();
        // After application 2 or 3 the flag is still true here, although application 0 on a new
        // interface leaves it false.
        EXPECT_EQ(stone->get_ward_refl_hl_only(), c.highlightOnly);
    }
}

TEST_F(StoneWardMaterialTest, ApplicationOutsideTheTableLeavesItsValues)
{
    // 4 is the first past the four rows. It and 100000 would satisfy a bare test for application 2
    // or higher, which the highlight check below rules out.
    for (const int application : {4, -1, 100000}) {
        SCOPED_TRACE(application);
        auto stone = makeInterface<ulsi::StoneWardMaterial>();
        presetReflectance(*stone);
        stone->set_ward_anisotropy(0.3f);
        stone->set_stone_application(application);
        ASSERT_TRUE(stone->update());
        expectKeptReflectance(*stone);
        EXPECT_FALSE(stone->get_ward_refl_hl_only()) << "an unknown application is no rough one";
        EXPECT_EQ(stone->get_ward_anisotropy(), 1.0f);
    }
}

TEST_F(StoneWardMaterialTest, BuiltinReliefRepeatsInRealWorldLengths)
{
    // The expected scale is one over a repeat length in scene units. With one unit a metre, the
    // length is 15 for bumps 1 and 3 and 100 for bump 2. In centimetres 100 becomes 10000, so the
    // scale falls from 0.01 to 1/10000; in millimetres 15 becomes 15000.
    struct Case {
        int bump;
        int sceneUnit;
        const wchar_t* file;
        float scale;
    };
    // An unknown scene unit fails the conversion: one metre counts as 1.
    const Case cases[] = {
        {1, kUnitMeter, L"granite.png", 1.0f / 15.0f},
        {2, kUnitMeter, L"wall.png", 0.01f},
        {3, kUnitMeter, L"marble.png", 1.0f / 15.0f},
        {2, kUnitCentimeter, L"wall.png", 1.0f / 10000.0f},
        {3, kUnitMillimeter, L"marble.png", 1.0f / 15000.0f},
        {1, 12345, L"granite.png", 1.0f / 15.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "bump " << c.bump << " unit " << c.sceneUnit);
        auto stone = makeInterface<ulsi::StoneWardMaterial>();
        stone->set_scene_unit(c.sceneUnit);
        stone->set_granite_tex(UnicodeString(L"granite.png"));
        stone->set_stonewall_tex(UnicodeString(L"wall.png"));
        stone->set_marble_tex(UnicodeString(L"marble.png"));
        stone->set_stone_bump(c.bump);
        stone->set_stone_bump_amount(0.6f);
        ASSERT_TRUE(stone->update());
        EXPECT_TRUE(stone->get_ward_normal1_enable());
        EXPECT_TRUE(stone->get_ward_normal1_as_shading_normal());
        EXPECT_EQ(stone->get_ward_normal1_amount(), 0.6f);
        const auto* relief = dynamic_cast<const ulsi::TextureInfo_UnifiedBitmap*>(
            stone->get_linked_texture_ward_normal1_map());
        // ASSERT stops the test here, as the lines below dereference the pointer; a null covers
        // both no link and a link that is no bitmap.
        ASSERT_NE(relief, nullptr);
        EXPECT_TRUE(relief->get_fileName() == UnicodeString(c.file));
        // Compared with a tolerance of a few rounding steps, as the unit conversion and the
        // division round. The equality of x and y below can be exact.
        EXPECT_FLOAT_EQ(relief->get_scale().x, c.scale);
        EXPECT_EQ(relief->get_scale().x, relief->get_scale().y);
    }
}

// A repeat length that converts to 0 would make the relief scale infinite; every unit code, known or
// not, must give a finite, positive scale.
TEST_F(StoneWardMaterialTest, NoSceneUnitGivesAnInfiniteReliefScale)
{
    const int units[] = {kUnitInch, kUnitFoot, kUnitMillimeter, kUnitCentimeter, kUnitMeter, 0, -1, 8192};
    for (const int unit : units) {
        SCOPED_TRACE(unit);
        auto stone = makeInterface<ulsi::StoneWardMaterial>();
        stone->set_scene_unit(unit);
        // Bump 2 has the longest of the three repeats, 100 against 15 in metres, and so the
        // smallest scale; it must stay above zero in each unit.
        stone->set_stone_bump(2);
        ASSERT_TRUE(stone->update());
        const auto* relief = dynamic_cast<const ulsi::TextureInfo_UnifiedBitmap*>(
            stone->get_linked_texture_ward_normal1_map());
        ASSERT_NE(relief, nullptr);
        EXPECT_TRUE(std::isfinite(relief->get_scale().x) && relief->get_scale().x > 0.0f);
        EXPECT_TRUE(relief->get_fileName().empty()) << "an empty path stays empty";
    }
}

TEST_F(StoneWardMaterialTest, BumpKindDecidesTheSecondNormalMap)
{
    const auto previous = bitmapOf(L"previous.png");
    const auto own = bitmapOf(L"own.png");
    struct Case {
        int bump;
        bool withOwnMap;
        bool enabled;
        const wchar_t* file; // null: no map linked
    };
    // Bump 4 takes the own map, and without one it removes previous.png. The unknown bumps 5 and
    // -1 turn the second normal map on as well but choose no image, so previous.png stays linked
    // and in use even though an own map is set. With 0 the channel is off and keeps its link and
    // amount.
    const Case cases[] = {
        {4, true, true, L"own.png"},       {4, false, true, nullptr},
        {5, true, true, L"previous.png"},  {-1, true, true, L"previous.png"},
        {0, true, false, L"previous.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "bump " << c.bump << " own map " << c.withOwnMap);
        auto stone = makeInterface<ulsi::StoneWardMaterial>();
        stone->set_linked_texture_ward_normal1_map(&previous);
        stone->set_ward_normal1_amount(kKeptAmount);
        if (c.withOwnMap) stone->set_linked_texture_stone_bump_map(&own);
        stone->set_stone_bump(c.bump);
        ASSERT_TRUE(stone->update());
        EXPECT_EQ(stone->get_ward_normal1_enable(), c.enabled);
        EXPECT_EQ(stone->get_ward_normal1_as_shading_normal(), c.enabled);
        // On, the amount is the stone's default bump amount of 1.0, as the test sets none; off,
        // the preset 0.987 must survive.
        EXPECT_EQ(stone->get_ward_normal1_amount(), c.enabled ? 1.0f : kKeptAmount);
        if (c.file == nullptr)
            EXPECT_FALSE(stone->has_linked_texture_ward_normal1_map());
        else
            EXPECT_TRUE(sameFile(stone->get_linked_texture_ward_normal1_map(), c.file));
    }
}

TEST_F(StoneWardMaterialTest, PatternAndColourImagesReachTheirWardParameters)
{
    const auto pattern = bitmapOf(L"veins.png");
    const auto colour = bitmapOf(L"slate.png");
    auto stone = makeInterface<ulsi::StoneWardMaterial>();
    // Set to see that it survives: with a colour image linked, the image is handed on and this
    // value is kept.
    stone->set_ward_diffuse_color(lum::Vec4f{0.1f, 0.2f, 0.3f, 1.0f});
    stone->set_linked_texture_stone_color(&colour);
    stone->set_stone_pattern(1);
    stone->set_linked_texture_stone_pattern_map(&pattern);
    stone->update();
    EXPECT_TRUE(stone->get_ward_normal0_enable());
    EXPECT_EQ(stone->get_ward_normal0_amount(), 3.0f);
    EXPECT_TRUE(sameFile(stone->get_linked_texture_ward_normal0_map(), L"veins.png"));
    EXPECT_TRUE(sameFile(stone->get_linked_texture_ward_diffuse_color(), L"slate.png"));
    EXPECT_EQ(stone->get_ward_diffuse_color(), (lum::Vec4f{0.1f, 0.2f, 0.3f, 1.0f}));

    stone->set_stone_pattern(0);
    stone->clear_linked_texture_stone_pattern_map();
    stone->update();
    EXPECT_TRUE(stone->get_ward_normal0_enable());
    EXPECT_TRUE(sameFile(stone->get_linked_texture_ward_normal0_map(), L"veins.png"));
}

// --- Wall paint ---

TEST_F(WallPaintWardMaterialTest, FinishAndApplicationSelectTheReflectanceAndRelief)
{
    struct Case {
        int finish;
        int application;
        float reflectivity;
        float curvePower;
        float glossiness;
        float relief;
    };
    // Relief is the amount of the second normal map. Application 2 has 0 in all six finishes,
    // while application 0 has the strongest relief of its finish: finish 3 goes 0.24, 0.1, 0.
    const Case cases[] = {
        {0, 0, 0.2f, 2.5f, 0.3f, 0.08f},   {0, 1, 0.25f, 2.5f, 0.3f, 0.04f},
        {0, 2, 0.6f, 2.5f, 0.3f, 0.0f},    {1, 0, 0.2f, 3.9f, 0.2f, 0.14f},
        {1, 1, 0.55f, 3.8f, 0.21f, 0.09f}, {1, 2, 0.55f, 3.9f, 0.21f, 0.0f},
        {2, 0, 0.51f, 3.9f, 0.28f, 0.16f}, {2, 1, 0.58f, 3.8f, 0.34f, 0.1f},
        {2, 2, 0.58f, 3.9f, 0.3f, 0.0f},   {3, 0, 0.51f, 3.9f, 0.35f, 0.24f},
        {3, 1, 0.6f, 3.8f, 0.38f, 0.1f},   {3, 2, 0.6f, 3.9f, 0.35f, 0.0f},
        {4, 0, 0.55f, 3.0f, 0.37f, 0.24f}, {4, 1, 0.6f, 2.5f, 0.45f, 0.1f},
        {4, 2, 0.6f, 2.8f, 0.4f, 0.0f},    {5, 0, 0.43f, 3.0f, 0.52f, 0.1f},
        {5, 1, 0.45f, 2.5f, 0.58f, 0.04f}, {5, 2, 0.46f, 2.8f, 0.54f, 0.0f},
    };
    // Indexed by the application: 0, 1 and 2 select procedures 2, 3 and 4, whatever the finish.
    const int patternByApplication[] = {2, 3, 4};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "finish " << c.finish << " application " << c.application);
        auto paint = makeInterface<ulsi::WallPaintWardMaterial>();
        paint->set_ward_specular_color(lum::Vec4f{0.5f, 0.5f, 0.5f, 0.5f});
        paint->set_ward_anisotropy(0.3f);
        paint->set_ward_anisoRotation(0.4f);
        paint->set_wallpaint_finish(c.finish);
        paint->set_wallpaint_application(c.application);
        ASSERT_TRUE(paint->update());
        EXPECT_EQ(paint->get_ward_reflectivity(), c.reflectivity);
        EXPECT_EQ(paint->get_ward_brdf_curve_power(), c.curvePower);
        EXPECT_EQ(paint->get_ward_glossiness(), c.glossiness);
        EXPECT_EQ(paint->get_ward_normal1_amount(), c.relief);
        EXPECT_EQ(paint->get_ward_procedure_enable(), patternByApplication[c.application]);
        EXPECT_EQ(paint->get_ward_refl_hl_only(), c.finish == 0);
        EXPECT_EQ(paint->get_ward_specular_color(), (lum::Vec4f{1.0f, 1.0f, 1.0f, 1.0f}));
        EXPECT_EQ(paint->get_ward_anisotropy(), 1.0f);
        EXPECT_EQ(paint->get_ward_anisoRotation(), 0.0f);
    }
}

TEST_F(WallPaintWardMaterialTest, TilingIsSizedByTheSceneUnit)
{
    // The expected tilings scale with the inches in one scene unit: for a metre, 1 / 0.0254 gives
    // 39.37008 and 0.75 of it 29.52756, and for an inch the same pattern is 1 and 0.75.
    // Application 1 has the full factor in y and only 0.005 of it, 0.1968504, in x and z.
    // Application 2 has tiling 1 in both units tried.
    struct Case {
        int sceneUnit;
        int application;
        lum::Vec3f tiling;
    };
    // An unknown scene unit fails the conversion: one scene unit counts as one metre.
    const Case cases[] = {
        {kUnitMeter, 0, {39.37008f, 29.52756f, 29.52756f}},
        {kUnitMeter, 1, {0.1968504f, 39.37008f, 0.1968504f}},
        {kUnitMeter, 2, {1.0f, 1.0f, 1.0f}},
        {kUnitInch, 0, {1.0f, 0.75f, 0.75f}},
        {kUnitMillimeter, 2, {1.0f, 1.0f, 1.0f}},
        {12345, 0, {39.37008f, 29.52756f, 29.52756f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "unit " << c.sceneUnit << " application " << c.application);
        auto paint = makeInterface<ulsi::WallPaintWardMaterial>();
        paint->set_scene_unit(c.sceneUnit);
        paint->set_wallpaint_application(c.application);
        ASSERT_TRUE(paint->update());
        const lum::Vec3f tiling = paint->get_ward_procedure_tiling();
        EXPECT_FLOAT_EQ(tiling.x, c.tiling.x);
        EXPECT_FLOAT_EQ(tiling.y, c.tiling.y);
        EXPECT_FLOAT_EQ(tiling.z, c.tiling.z);
    }
}

// Finish and application are checked apart: each invalid index keeps what it would have selected, and
// the other, when valid, still does its part.
TEST_F(WallPaintWardMaterialTest, IndexOutsideTheTablesLeavesTheirValues)
{
    const lum::Vec3f keptTiling{7.0f, 8.0f, 9.0f};
    struct Case {
        int finish;
        int application;
        std::optional<int> pattern; // none: kept
        bool highlightOnly;
    };
    // Reflectance and relief need both indexes and so are kept in every row. Pattern and tiling
    // need only the application: {6, 1} still selects 3. The highlight flag needs only the finish:
    // {0, 3} still sets it.
    const Case cases[] = {
        {6, 1, 3, false},
        {-1, 0, 2, false},
        {1, 3, std::nullopt, false},
        {0, 3, std::nullopt, true},
        {2, -1, std::nullopt, false},
        {100000, 100000, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "finish " << c.finish << " application " << c.application);
        auto paint = makeInterface<ulsi::WallPaintWardMaterial>();
        paint->set_ward_reflectivity(kKeptReflectivity);
        paint->set_ward_brdf_curve_power(kKeptCurvePower);
        paint->set_ward_glossiness(kKeptGlossiness);
        paint->set_ward_normal1_amount(kKeptAmount);
        // 7 is none of the patterns 2, 3 and 4 that a valid application selects, so it marks a
        // kept value.
        paint->set_ward_procedure_enable(7);
        paint->set_ward_procedure_tiling(keptTiling);
        paint->set_scene_unit(kUnitMeter);
        paint->set_wallpaint_finish(c.finish);
        paint->set_wallpaint_application(c.application);
        ASSERT_TRUE(paint->update());
        EXPECT_EQ(paint->get_ward_reflectivity(), kKeptReflectivity);
        EXPECT_EQ(paint->get_ward_brdf_curve_power(), kKeptCurvePower);
        EXPECT_EQ(paint->get_ward_glossiness(), kKeptGlossiness);
        EXPECT_EQ(paint->get_ward_normal1_amount(), kKeptAmount);
        EXPECT_EQ(paint->get_ward_procedure_enable(), c.pattern.value_or(7));
        // With a valid application the tiling is rewritten for the scene unit, so it is compared
        // only when the pattern is kept.
        if (!c.pattern) {
            EXPECT_EQ(paint->get_ward_procedure_tiling(), keptTiling);
        }
        EXPECT_EQ(paint->get_ward_refl_hl_only(), c.highlightOnly);
        EXPECT_EQ(paint->get_ward_anisotropy(), 1.0f);
    }
}

TEST_F(WallPaintWardMaterialTest, FlatFinishLeavesHighlightOnlyOnAndColourImageIsNotUsed)
{
    const auto image = bitmapOf(L"paint.png");
    auto paint = makeInterface<ulsi::WallPaintWardMaterial>();
    paint->set_wallpaint_color(lum::Vec4f{0.5f, 0.25f, 0.75f, 0.5f});
    paint->set_linked_texture_wallpaint_color(&image);
    paint->set_wallpaint_color_by_object(true);
    paint->update();
    EXPECT_TRUE(paint->get_ward_refl_hl_only());
    // The colour goes through linearizeColor while its image is dropped, unlike in masonry, where
    // a linked image reaches the diffuse parameter.
    EXPECT_EQ(paint->get_ward_diffuse_color(),
              ulsi::AShader::linearizeColor(lum::Vec4f{0.5f, 0.25f, 0.75f, 0.5f}));
    EXPECT_FALSE(paint->has_linked_texture_ward_diffuse_color());
    EXPECT_TRUE(paint->get_ward_color_by_object());

    // Finish 3 brings its own reflectivity, 0.51 with the default application 0, but leaves the
    // flag on. A new interface with finish 3 has it off, so here too the earlier update shows
    // through.
    paint->set_wallpaint_finish(3);
    paint->update();
    EXPECT_TRUE(paint->get_ward_refl_hl_only());
    EXPECT_EQ(paint->get_ward_reflectivity(), 0.51f);
}

// --- Through the factory and the stand-in renderer ---

class WardKinds2FactoryTest : public ward_kind_test::WardKindTest {
protected:
    // The factory is released before the base shuts the library down. The tests hold their
    // materials in local Owned objects, so these are already destroyed at this point.
    void TearDown() override
    {
        ulsi::InterfaceFactory::releaseRef();
        WardKindTest::TearDown();
    }
};

// Wraps a setup for one kind so that it fits a table of setups for any AShader. The dynamic_cast
// to a reference throws std::bad_cast when the factory made another type, so a wrong name fails
// instead of being configured as the wrong kind. The caller has to name T, since it cannot be
// deduced from a lambda.
template <typename T> std::function<void(ulsi::AShader&)> configure(std::function<void(T&)> f)
{
    return [f](ulsi::AShader& s) { f(dynamic_cast<T&>(s)); };
}

// Every uniform the four kinds send is one the Ward shader declares, in each kind's main configurations.
TEST_F(WardKinds2FactoryTest, KindsUpdateThroughTheWardShaderWithNoUniformRefused)
{
    // The maps need an image behind their path to be bound. The largest byte is 1 × 100 + 1 × 50 +
    // 2 = 152, so no value wraps at 256.
    reader.addImage(UnicodeString(L"map.png"), ulsi_test::InMemoryImage::generate(
                                                   2, 2, 3, ulsi::AImageReader::PixelDataInt8,
                                                   [](int x, int y, int c) { return x * 100 + y * 50 + c; }));
    // The setups below capture this by reference, so it has to outlive the table that holds them.
    const auto map = bitmapOf(L"map.png");

    struct Case {
        const char* label;
        const wchar_t* name;
        std::function<void(ulsi::AShader&)> configure;
        const char* boundMap; // a sampler the configuration must bind, or null
    };
    using Masonry = ulsi::MasonryCMUWardMaterial;
    using Plastic = ulsi::PlasticVinylWardMaterial;
    using Stone = ulsi::StoneWardMaterial;
    using Paint = ulsi::WallPaintWardMaterial;
    // Each kind runs once with its defaults and at least once with features on. The last row gives
    // both wall paint indexes out of range: the values that the update then keeps must also be
    // ones the shader accepts.
    const Case cases[] = {
        {"masonry defaults", L"MasonryCMU", [](ulsi::AShader&) {}, nullptr},
        {"masonry pattern and colour image", L"MasonryCMU", configure<Masonry>([&map](Masonry& m) {
             m.set_masonrycmu_type(1);
             m.set_masonrycmu_application(2);
             m.set_masonrycmu_pattern(1);
             m.set_linked_texture_masonrycmu_pattern_map(&map);
             m.set_linked_texture_masonrycmu_color(&map);
         }),
         "u_normal0Map"},
        {"plastic defaults", L"PlasticVinyl", [](ulsi::AShader&) {}, nullptr},
        {"plastic transparent with bump and pattern", L"PlasticVinyl", configure<Plastic>([&map](Plastic& m) {
             m.set_plasticvinyl_type(1);
             m.set_plasticvinyl_bump(1);
             m.set_linked_texture_plasticvinyl_bump_map(&map);
             m.set_plasticvinyl_pattern(1);
             m.set_linked_texture_plasticvinyl_pattern_map(&map);
         }),
         "u_normal1Map"},
        {"stone defaults", L"Stone", [](ulsi::AShader&) {}, nullptr},
        {"stone built-in relief and pattern", L"Stone", configure<Stone>([&map](Stone& m) {
             m.set_stone_application(3);
             m.set_stone_bump(2);
             // Bump 2 reads its image from this path, so it must name the image added above for
             // u_normal1Map to get a texture.
             m.set_stonewall_tex(UnicodeString(L"map.png"));
             m.set_stone_pattern(1);
             m.set_linked_texture_stone_pattern_map(&map);
             m.set_linked_texture_stone_color(&map);
         }),
         "u_normal1Map"},
        {"stone own bump map", L"Stone", configure<Stone>([&map](Stone& m) {
             m.set_stone_bump(4);
             m.set_linked_texture_stone_bump_map(&map);
         }),
         "u_normal1Map"},
        {"wall paint defaults", L"WallPaint", [](ulsi::AShader&) {}, nullptr},
        {"wall paint roller gloss", L"WallPaint", configure<Paint>([](Paint& m) {
             m.set_wallpaint_finish(5);
             m.set_wallpaint_application(1);
         }),
         nullptr},
        {"wall paint out of range", L"WallPaint", configure<Paint>([](Paint& m) {
             m.set_wallpaint_finish(9);
             m.set_wallpaint_application(-4);
         }),
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Owned<ulsi::AShader> material(
            ulsi::InterfaceFactory::getRef()->createInterface(UnicodeString(c.name)));
        ASSERT_NE(material, nullptr);
        c.configure(*material);
        ASSERT_TRUE(material->update());
        ASSERT_TRUE(material->update()) << "a second update sends the same batch";
        const lum::THandle shader = material->getHandle();
        const recorder::ShaderState state = recorder::shader(shader);
        ASSERT_TRUE(state.live);
        EXPECT_TRUE(state.hasProgram);
        // The four kinds share one shader by name and differ in the uniforms they send.
        EXPECT_EQ(state.name, "hvd_lmsh_Mtl_Ward");
        const std::vector<recorder::UniformCall> calls = recorder::uniformCalls(shader);
        EXPECT_FALSE(calls.empty());
        // Each recorded call is checked, not only the last per uniform, so a refusal followed by
        // an accepted call is still found.
        for (const recorder::UniformCall& call : calls)
            EXPECT_EQ(call.status, recorder::StatusOk)
                << call.name << " by " << recorder::uniformKindName(call.kind);
        if (c.boundMap != nullptr) {
            // A binding alone is not enough: the handle must still name a live texture after both
            // updates.
            const auto bound = recorder::lastUniform(shader, c.boundMap);
            ASSERT_TRUE(bound.has_value()) << c.boundMap;
            EXPECT_TRUE(recorder::texture(bound->texture).live) << c.boundMap;
        }
    }
}

// The host's path: indexes from the asset, translated into what the Ward shader receives.
TEST_F(WardKinds2FactoryTest, WallPaintFromAnAssetReachesTheWardShader)
{
    ulsi_test::InMemoryAsset asset("WallPaint");
    // Finish 5 with application 1 is the row with glossiness 0.58 and relief 0.04, and application
    // 1 selects procedure 3; the three uniforms below are these numbers.
    asset.setInt("wallpaint_finish", 5).setInt("wallpaint_application", 1);
    Owned<ulsi::AShader> made(ulsi::InterfaceFactory::getRef()->createInterface(UnicodeString(L"WallPaint")));
    auto* paint = dynamic_cast<ulsi::WallPaintWardMaterial*>(made.get());
    ASSERT_NE(paint, nullptr);
    paint->set(asset, kUnitMeter, Ulvo::Kivo::eTextureResolutionLow);
    // Checked before the update, so a failure to read the asset is told apart from a failure to
    // translate it.
    EXPECT_EQ(paint->get_wallpaint_finish(), 5);
    ASSERT_TRUE(paint->update());

    const lum::THandle shader = paint->getHandle();
    const auto pattern = recorder::lastUniform(shader, "u_procedureMapEnable");
    ASSERT_TRUE(pattern.has_value());
    EXPECT_EQ(pattern->asInt(), 3);
    const auto amount = recorder::lastUniform(shader, "u_procedureMapAmount");
    ASSERT_TRUE(amount.has_value());
    EXPECT_EQ(amount->asFloat(), 0.04f);
    const auto glossiness = recorder::lastUniform(shader, "u_glossinessValue");
    ASSERT_TRUE(glossiness.has_value());
    EXPECT_EQ(glossiness->asFloat(), 0.58f);
}

TEST_F(WallPaintWardMaterialTest, OneSceneUnitInMetresFallsBackToOne)
{
    struct Case {
        int sceneUnit;
        float metres;
    };
    // The tiling test expects numbers that agree with this factor: for an inch 0.0254 / 0.0254 is
    // the tiling 1, and for a metre 1 / 0.0254 is 39.37008. Unit 0 falls back to 1 and not to 0,
    // so the result stays usable as a divisor.
    const Case cases[] = {{kUnitMeter, 1.0f}, {kUnitCentimeter, 0.01f}, {kUnitInch, 0.0254f}, {0, 1.0f}};
    for (const Case& c : cases) {
        auto paint = makeInterface<ulsi::WallPaintWardMaterial>();
        paint->set_scene_unit(c.sceneUnit);
        EXPECT_EQ(ulsi::metresInOneSceneUnit(*paint), c.metres) << c.sceneUnit;
    }
}

} // namespace
