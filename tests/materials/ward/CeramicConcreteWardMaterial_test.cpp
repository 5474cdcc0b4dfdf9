/*
 * Checks how update() translates the ceramic and concrete settings into the Ward parameters that
 * describe the surface. Each fixture test makes a material, sets its inputs, calls update() and
 * reads the Ward side back. Ward parameters live on between updates, so what a translation leaves
 * alone matters as much as what it writes: tests plant recognisable values first, or update the
 * same object twice, to tell a reset from a leftover. The last test covers the arithmetic helpers
 * that keep converted scene lengths usable, without any material.
 */
#include "UlvoLumoraShaderInterface/WardKinds.h"
#include "materials/ward/WardKindSupport.h"
#include "materials/ward/WardKindTestSupport.h"

#include "halvard/units.h"

#include <gtest/gtest.h>

#include <optional>

namespace ulsi = Ulvo::LumoraShaderInterface;
using namespace halvard::platform::data::units;

namespace {

using ulsi::UnicodeString;
using ward_kind_test::bitmapOf;
using ward_kind_test::kKeptCurvePower;
using ward_kind_test::kKeptGlossiness;
using ward_kind_test::kKeptReflectivity;
using ward_kind_test::linkedFile;
using ward_kind_test::makeInterface;

// Both fixtures are empty and exist to give each material a test suite of its own over the same
// shared set-up.
class CeramicWardMaterialTest : public ward_kind_test::WardKindTest {};
class ConcreteWardMaterialTest : public ward_kind_test::WardKindTest {};

// The type picks a row of three and the application the column in it: type 1 with application 2
// gives reflectivity 0.3, curve power 2 and glossiness 0.25.
TEST_F(CeramicWardMaterialTest, TypeAndApplicationSelectTheReflectance)
{
    struct Case {
        int type;
        int application;
        float reflectivity;
        float curvePower;
        float glossiness;
    };
    const Case cases[] = {
        {0, 0, 0.9f, 5.0f, 0.85f},  {0, 1, 0.6f, 5.0f, 0.5f},   {0, 2, 0.4f, 5.0f, 0.325f},
        {1, 0, 0.375f, 5.0f, 0.9f}, {1, 1, 0.325f, 3.0f, 0.4f}, {1, 2, 0.3f, 2.0f, 0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " application " << c.application);
        auto ceramic = makeInterface<ulsi::CeramicWardMaterial>();
        ceramic->set_ceramic_type(c.type);
        ceramic->set_ceramic_application(c.application);
        ceramic->update();
        // These are exact comparisons, so the values have to arrive as the same floats, with no
        // arithmetic on the way that could move the last bit.
        EXPECT_EQ(ceramic->get_ward_reflectivity(), c.reflectivity);
        EXPECT_EQ(ceramic->get_ward_brdf_curve_power(), c.curvePower);
        EXPECT_EQ(ceramic->get_ward_glossiness(), c.glossiness);
    }
}

// An application of 3 must not fall into the next type's row, nor a type of 2 read past the table.
TEST_F(CeramicWardMaterialTest, IndexOutsideTheTableLeavesTheReflectance)
{
    // With three applications to a type, the pair {0, 3} as a flat index would be 0 * 3 + 3 = 3,
    // the entry for type 1 and application 0. The pair {1, 3} would give 6, one past the six
    // entries. Type and application therefore each need their own range check.
    const int cases[][2] = {{2, 0}, {-1, 0}, {0, 3}, {0, -1}, {1, 3}, {100000, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c[0] << " application " << c[1]);
        auto ceramic = makeInterface<ulsi::CeramicWardMaterial>();
        // Planted values make "left alone" visible. Without them an unchanged default could not be
        // told from a value written by the translation.
        ceramic->set_ward_reflectivity(kKeptReflectivity);
        ceramic->set_ward_brdf_curve_power(kKeptCurvePower);
        ceramic->set_ward_glossiness(kKeptGlossiness);
        ceramic->set_ceramic_type(c[0]);
        ceramic->set_ceramic_application(c[1]);
        ceramic->set_ceramic_pattern_amount(2.5f);
        ceramic->update();
        EXPECT_EQ(ceramic->get_ward_reflectivity(), kKeptReflectivity);
        EXPECT_EQ(ceramic->get_ward_brdf_curve_power(), kKeptCurvePower);
        EXPECT_EQ(ceramic->get_ward_glossiness(), kKeptGlossiness);
        EXPECT_EQ(ceramic->get_ward_normal0_amount(), 2.5f) << "the rest of the translation still runs";
    }
}

TEST_F(CeramicWardMaterialTest, NewCeramicTranslatesItsDefaults)
{
    auto ceramic = makeInterface<ulsi::CeramicWardMaterial>();
    ceramic->update();
    EXPECT_FALSE(ceramic->get_ward_normal0_enable());
    // The amounts are copied even while the channels they belong to are off.
    EXPECT_EQ(ceramic->get_ward_normal0_amount(), 3.0f);
    EXPECT_EQ(ceramic->get_ward_normal1_amount(), 1.0f);
    EXPECT_FALSE(ceramic->get_ward_normal1_enable());
    EXPECT_EQ(ceramic->get_ward_procedure_enable(), 0);
    EXPECT_EQ(ceramic->get_ward_diffuse_color(), (lum::Vec4f{0.0f, 0.0f, 0.0f, 1.0f}));
}

TEST_F(CeramicWardMaterialTest, ProceduralBumpTilesInSceneLengthsAndOutlivesItsMode)
{
    struct Case {
        int sceneUnit;
        // How many scene units make one metre, used to turn the tile size from metres into scene
        // lengths.
        float metre;
    };
    // An unknown scene unit fails the conversion: one metre counts as 1.
    const Case cases[] = {
        {kUnitMeter, 1.0f}, {kUnitCentimeter, 100.0f}, {kUnitMillimeter, 1000.0f}, {12345, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sceneUnit);
        auto ceramic = makeInterface<ulsi::CeramicWardMaterial>();
        // The unit has to be set before update(), which does the conversion. In centimetres the
        // tile becomes 1.2 * 100 = 120 by 4 * 100 = 400 by 120.
        ceramic->set_scene_unit(c.sceneUnit);
        ceramic->set_ceramic_bump(1);
        ceramic->update();
        EXPECT_EQ(ceramic->get_ward_procedure_enable(), 1);
        EXPECT_EQ(ceramic->get_ward_procedure_tiling(),
                  (lum::Vec3f{1.2f * c.metre, 4.0f * c.metre, 1.2f * c.metre}));

        // The same object is updated again on purpose. A new ceramic in mode 0 reports procedure
        // 0, so it could not show that the earlier 1 survives.
        ceramic->set_ceramic_bump(0);
        ceramic->update();
        EXPECT_EQ(ceramic->get_ward_procedure_enable(), 1) << "written only in mode 1, so it stays";
    }
}

TEST_F(CeramicWardMaterialTest, PatternAndBumpMapsReachTheWardMaps)
{
    const auto pattern = bitmapOf(L"pattern.png");
    const auto bump = bitmapOf(L"bump.png");

    auto ceramic = makeInterface<ulsi::CeramicWardMaterial>();
    // A negative pattern separates linking from enabling: the map is passed on to both the normal
    // and the specular texture, while the enable flag stays false.
    ceramic->set_ceramic_pattern(-1);
    ceramic->set_linked_texture_ceramic_pattern_map(&pattern);
    // Mode 2 switches the second normal channel on by the mode alone, so a reader of that channel
    // must allow for an enabled flag with no map.
    ceramic->set_ceramic_bump(2);
    ceramic->update();
    EXPECT_FALSE(ceramic->get_ward_normal0_enable()) << "only a positive pattern enables the map";
    EXPECT_TRUE(linkedFile(ceramic->get_linked_texture_ward_normal0_map()) == UnicodeString(L"pattern.png"));
    EXPECT_TRUE(linkedFile(ceramic->get_linked_texture_ward_specular_color()) ==
                UnicodeString(L"pattern.png"));
    EXPECT_TRUE(ceramic->get_ward_normal1_enable()) << "bump mode 2 without a map";
    EXPECT_FALSE(ceramic->has_linked_texture_ward_normal1_map());

    // The second round swaps the situation on the same object: a bump map is now present, and the
    // pattern is gone.
    ceramic->set_linked_texture_ceramic_bump_map(&bump);
    ceramic->set_ceramic_pattern(0);
    ceramic->clear_linked_texture_ceramic_pattern_map();
    ceramic->update();
    EXPECT_TRUE(linkedFile(ceramic->get_linked_texture_ward_normal1_map()) == UnicodeString(L"bump.png"));
    // The two users of the pattern map part ways here. The normal link is removed together with
    // the pattern, the specular link is not.
    EXPECT_FALSE(ceramic->has_linked_texture_ward_normal0_map());
    EXPECT_TRUE(linkedFile(ceramic->get_linked_texture_ward_specular_color()) ==
                UnicodeString(L"pattern.png"))
        << "without a pattern the specular texture stays as it was";
}

TEST_F(ConcreteWardMaterialTest, NewConcreteWritesOnlyItsStartingValues)
{
    auto concrete = makeInterface<ulsi::ConcreteWardMaterial>();
    // Every value planted up to the image fade flag differs from its starting value, so the checks
    // below fail if the update does not write it back.
    concrete->set_ward_refl_hl_only(true);
    concrete->set_ward_brdf90_reflectivity(0.3f);
    concrete->set_ward_procedure_enable(3);
    concrete->set_ward_normal0_enable(true);
    concrete->set_ward_image_fade_enable(3);
    // The plain reflectivity is not among the starting values, so this planted number has to
    // survive.
    concrete->set_ward_reflectivity(kKeptReflectivity);
    concrete->update();
    EXPECT_FALSE(concrete->get_ward_refl_hl_only());
    EXPECT_EQ(concrete->get_ward_brdf90_reflectivity(), 1.0f);
    EXPECT_EQ(concrete->get_ward_procedure_enable(), 0);
    EXPECT_FALSE(concrete->get_ward_normal0_enable());
    EXPECT_EQ(concrete->get_ward_brdf_curve_power(), 3.0f);
    EXPECT_EQ(concrete->get_ward_brdf00_reflectivity(), 0.15f);
    EXPECT_EQ(concrete->get_ward_glossiness(), 0.0f);
    EXPECT_EQ(concrete->get_ward_image_fade(), 1.0f);
    EXPECT_TRUE(concrete->get_ward_image_fade_modulate_tint());
    EXPECT_EQ(concrete->get_ward_image_fade_enable(), 0);
    EXPECT_EQ(concrete->get_ward_reflectivity(), kKeptReflectivity);
    // The concrete colour passes through linearizeColor() on its way to the diffuse colour; it is
    // not copied as it stands.
    EXPECT_EQ(concrete->get_ward_diffuse_color(),
              ulsi::AShader::linearizeColor(concrete->get_concrete_color()));
}

TEST_F(ConcreteWardMaterialTest, FinishAndSealantSelectTheReflectance)
{
    struct Case {
        int finish;
        int sealant;
        bool highlightOnly;
        float brdf90;
        float brdf00;
        float curvePower;
        std::optional<float> glossiness; // none: kept
        int procedure;
    };
    // Finish 1 shows the pattern: unsealed, it reflects highlights only, with 0.01, 0.5 and 0.1;
    // under sealant 2 the starting reflectance returns and the glossiness is 0.5. Finish 4 keeps
    // its curve power of 0.8 even when sealed. Finish 2 runs procedure 5 only while unsealed. A
    // finish of -1 or 5, or a sealant of 7, falls back to the starting values and leaves the
    // glossiness alone.
    const Case cases[] = {
        {-1, 0, false, 1.0f, 0.15f, 3.0f, std::nullopt, 0}, {0, 0, true, 0.01f, 0.5f, 0.1f, 0.325f, 0},
        {1, 0, true, 0.01f, 0.5f, 0.1f, 0.325f, 0},         {1, 2, false, 1.0f, 0.15f, 3.0f, 0.5f, 0},
        {2, 0, false, 1.0f, 0.15f, 3.0f, 0.3f, 5},          {2, 1, false, 1.0f, 0.15f, 3.0f, 0.2f, 0},
        {3, 0, false, 1.0f, 0.05f, 3.0f, 0.475f, 0},        {3, 1, false, 1.0f, 0.15f, 3.0f, 0.2f, 0},
        {4, 0, true, 0.01f, 0.5f, 0.8f, 0.2f, 0},           {4, 2, false, 1.0f, 0.15f, 0.8f, 0.5f, 0},
        {5, 0, false, 1.0f, 0.15f, 3.0f, std::nullopt, 0},  {0, 7, false, 1.0f, 0.15f, 3.0f, std::nullopt, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "finish " << c.finish << " sealant " << c.sealant);
        auto concrete = makeInterface<ulsi::ConcreteWardMaterial>();
        // Planted for the rows without a glossiness, where value_or() below expects this number
        // back.
        concrete->set_ward_glossiness(kKeptGlossiness);
        concrete->set_concrete_finish(c.finish);
        concrete->set_concrete_sealant(c.sealant);
        concrete->update();
        EXPECT_EQ(concrete->get_ward_refl_hl_only(), c.highlightOnly);
        EXPECT_EQ(concrete->get_ward_brdf90_reflectivity(), c.brdf90);
        EXPECT_EQ(concrete->get_ward_brdf00_reflectivity(), c.brdf00);
        EXPECT_EQ(concrete->get_ward_brdf_curve_power(), c.curvePower);
        EXPECT_EQ(concrete->get_ward_glossiness(), c.glossiness.value_or(kKeptGlossiness));
        EXPECT_EQ(concrete->get_ward_procedure_enable(), c.procedure);
    }
}

TEST_F(ConcreteWardMaterialTest, BroomFinishesBuildANormalMapFromTheirPath)
{
    struct Case {
        int finish;
        const wchar_t* straight;
        const wchar_t* curved;
        const wchar_t* expected; // null: no normal map
    };
    const Case cases[] = {
        {0, L"straight.png", L"curved.png", L"straight.png"},
        {1, L"straight.png", L"curved.png", L"curved.png"},
        {0, L"", L"curved.png", nullptr},
        {1, L"straight.png", L"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.finish);
        auto concrete = makeInterface<ulsi::ConcreteWardMaterial>();
        const auto previous = bitmapOf(L"previous.png");
        // An older map is linked first, so the cases that expect none also prove that the update
        // removes what was there.
        concrete->set_linked_texture_ward_normal0_map(&previous);
        concrete->set_scene_unit(kUnitCentimeter);
        // The sealant changes the reflectance of these finishes but does not keep their normal map
        // from being built.
        concrete->set_concrete_sealant(2);
        concrete->set_concrete_bump_amount(0.4f);
        concrete->set_concrete_finish(c.finish);
        concrete->set_broom_straight(UnicodeString(c.straight));
        concrete->set_broom_curved(UnicodeString(c.curved));
        concrete->update();
        if (c.expected == nullptr) {
            EXPECT_FALSE(concrete->get_ward_normal0_enable());
            EXPECT_FALSE(concrete->has_linked_texture_ward_normal0_map());
            continue;
        }
        EXPECT_TRUE(concrete->get_ward_normal0_enable());
        // Broom finishes use half of the bump amount, 0.5 * 0.4 = 0.2. The product is written out
        // so that it rounds just as the translation does.
        EXPECT_EQ(concrete->get_ward_normal0_amount(), 0.5f * 0.4f);
        const auto* broom = dynamic_cast<const ulsi::TextureInfo_UnifiedBitmap*>(
            concrete->get_linked_texture_ward_normal0_map());
        ASSERT_NE(broom, nullptr);
        EXPECT_TRUE(broom->get_fileName() == UnicodeString(c.expected));
        // One repeat of the image covers 20 metres. In a centimetre scene that is 20 * 100 = 2000
        // units, which gives a scale of 0.0005.
        const float repetitions = 1.0f / (20.0f * 100.0f);
        EXPECT_EQ(broom->get_scale(), (lum::Vec2f{repetitions, repetitions}));
    }
}

TEST_F(ConcreteWardMaterialTest, FinishFourTakesTheBumpMapAndOtherFinishesDropTheMap)
{
    const auto bump = bitmapOf(L"bump.png");
    auto concrete = makeInterface<ulsi::ConcreteWardMaterial>();
    concrete->set_concrete_finish(4);
    concrete->set_concrete_bump_amount(0.7f);
    concrete->set_linked_texture_concrete_bump_map(&bump);
    concrete->update();
    EXPECT_TRUE(concrete->get_ward_normal0_enable());
    // Finish 4 takes the bump amount whole, unlike the broom finishes with their factor of one
    // half.
    EXPECT_EQ(concrete->get_ward_normal0_amount(), 0.7f);
    EXPECT_TRUE(linkedFile(concrete->get_linked_texture_ward_normal0_map()) == UnicodeString(L"bump.png"));

    // The concrete's own bump map stays linked across this change; only the Ward link made from it
    // has to go.
    concrete->set_concrete_finish(3);
    concrete->update();
    EXPECT_FALSE(concrete->get_ward_normal0_enable());
    EXPECT_FALSE(concrete->has_linked_texture_ward_normal0_map());
}

// The reset of the starting values switches the procedure off, but tiling and amount stay.
TEST_F(ConcreteWardMaterialTest, LeavingFinishTwoKeepsItsTilingAndAmount)
{
    auto concrete = makeInterface<ulsi::ConcreteWardMaterial>();
    concrete->set_scene_unit(kUnitMillimeter);
    concrete->set_concrete_finish(2);
    concrete->update();
    // The tile is 2.5 metres on each axis, which is 2500 in a millimetre scene.
    const lum::Vec3f tiling{2.5f * 1000.0f, 2.5f * 1000.0f, 2.5f * 1000.0f};
    EXPECT_EQ(concrete->get_ward_procedure_tiling(), tiling);
    EXPECT_EQ(concrete->get_ward_normal1_amount(), 0.1f);

    concrete->set_concrete_finish(3);
    concrete->update();
    EXPECT_EQ(concrete->get_ward_procedure_enable(), 0);
    EXPECT_EQ(concrete->get_ward_procedure_tiling(), tiling);
    EXPECT_EQ(concrete->get_ward_normal1_amount(), 0.1f);
}

TEST_F(ConcreteWardMaterialTest, BrightnessModeSelectsTheImageFade)
{
    const auto variation = bitmapOf(L"variation.png");
    const auto stale = bitmapOf(L"stale.png");
    struct Case {
        int mode;
        bool withMap;
        int fadeEnable;
        const wchar_t* fadeTexture; // null: none
    };
    // Mode 1 gives fade setting 4 without a texture. Mode 2 gives setting 2 whether or not a map
    // is linked. Other modes, such as 0 and 9, switch the fade off and ignore the map even when
    // there is one.
    const Case cases[] = {
        {1, true, 4, nullptr}, {2, true, 2, L"variation.png"}, {2, false, 2, nullptr},
        {0, true, 0, nullptr}, {9, true, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " map " << c.withMap);
        auto concrete = makeInterface<ulsi::ConcreteWardMaterial>();
        // The stale texture and the fade of 0.25 are leftovers that the update must replace: cases
        // without a fade texture have to end with no link at all, not with the old one.
        concrete->set_linked_texture_ward_image_fade_color(&stale);
        concrete->set_ward_image_fade(0.25f);
        concrete->set_concrete_brightmode(c.mode);
        if (c.withMap) concrete->set_linked_texture_concrete_bm_map(&variation);
        concrete->update();
        EXPECT_EQ(concrete->get_ward_image_fade_enable(), c.fadeEnable);
        EXPECT_EQ(concrete->get_ward_image_fade(), 1.0f);
        EXPECT_TRUE(concrete->get_ward_image_fade_modulate_tint());
        if (c.fadeTexture == nullptr)
            EXPECT_FALSE(concrete->has_linked_texture_ward_image_fade_color());
        else
            EXPECT_TRUE(linkedFile(concrete->get_linked_texture_ward_image_fade_color()) ==
                        UnicodeString(c.fadeTexture));
    }
}

// A converted metre of 0 or beyond float would make the broom scale infinite.
TEST(WardKindSupport, UnusableConvertedLengthCountsAsOne)
{
    const double cases[][2] = {{0.0, 1.0}, {-0.0, 1.0}, {1e300, 1.0}, {100.0, 100.0}, {0.5, 0.5}};
    for (const auto& c : cases)
        EXPECT_EQ(ulsi::usableLength(c[0]), static_cast<float>(c[1])) << c[0];
    // A divisor that would spoil the result leaves the numerator as it was. This holds for 0 and
    // also for 1e-40, since 3 / 1e-40 is about 3e40 and a float ends near 3.4e38.
    EXPECT_EQ(ulsi::divideOrKeep(3.0f, 0.0f), 3.0f);
    EXPECT_EQ(ulsi::divideOrKeep(3.0f, 1e-40f), 3.0f);
    EXPECT_EQ(ulsi::divideOrKeep(3.0f, 2.0f), 1.5f);
}

} // namespace
