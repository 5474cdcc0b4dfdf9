/*
 * Sets a hardwood material's own inputs, runs update() and compares the Ward parameters that the
 * update derived from them. A finish index picks a table row, debug variables may replace parts of
 * that row, and tint and imperfections feed the fade and bump parameters. The image test goes one
 * step further and reads the uniforms recorded for the shader handle. Debug variables are set by
 * name and reach interfaces made later, so the fixture puts them back to their defaults after each
 * test.
 */
#include "UlvoLumoraShaderInterface/DVar.h"
#include "UlvoLumoraShaderInterface/WardKinds.h"
#include "materials/ward/WardKindTestSupport.h"
#include "support/UniformCalls.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace ulsi = Ulvo::LumoraShaderInterface;
namespace recorder = lum::recorder;

namespace {

using ulsi::UnicodeString;
using ward_kind_test::bitmapOf;
using ward_kind_test::linkedFile;
using ward_kind_test::makeInterface;

// The four variables at their defaults, override texts included.
void resetHardwoodVariables()
{
    // A value of -1 means no override. Zero does the same for hardwood_reflectivity, as the
    // override table below shows with finish 2 keeping its 0.6.
    for (const char* name :
         {"hardwood_reflectivity", "hardwood_second_specular_roughness", "hardwood_second_reflectivity"})
        ulsi::AShader::debugSetDVarByName(name, "-1");
    ulsi::AShader::debugSetDVarByName("skipSecondSpecular", "0");
}

class HardwoodWardMaterialTest : public ward_kind_test::WardKindTest {
protected:
    // gtest calls this even after a failed ASSERT ended the test body early, so an override set
    // there does not reach the next test. The variables go back first, then the base shuts the
    // library down.
    void TearDown() override
    {
        resetHardwoodVariables();
        WardKindTest::TearDown();
    }
};

// The tables below fill this by position, so the field order is part of each row: swapping two of
// the float fields would still compile and silently compare the wrong parameters.
struct FinishValues {
    float curvePower;
    float brdf00;
    float brdf90;
    float glossiness;
    float reflectivity;
    bool secondLobe;
    lum::Vec4f secondColor;
    float secondRoughness;
    bool highlightOnly;
};

// Compares exactly, without a tolerance, because the expected numbers are table entries handed on
// unchanged. Failures are reported from inside this helper, so callers in a loop need a
// SCOPED_TRACE to show which row failed. Anisotropy has no field because it is 0.5 in every case
// passed here, finishes outside the table included.
void expectFinish(ulsi::HardwoodWardMaterial& wood, const FinishValues& v)
{
    EXPECT_EQ(wood.get_ward_brdf_curve_power(), v.curvePower);
    EXPECT_EQ(wood.get_ward_brdf00_reflectivity(), v.brdf00);
    EXPECT_EQ(wood.get_ward_brdf90_reflectivity(), v.brdf90);
    EXPECT_EQ(wood.get_ward_glossiness(), v.glossiness);
    EXPECT_EQ(wood.get_ward_reflectivity(), v.reflectivity);
    EXPECT_EQ(wood.get_ward_use_second_specular(), v.secondLobe);
    EXPECT_EQ(wood.get_ward_second_specular_color(), v.secondColor);
    EXPECT_EQ(wood.get_ward_second_specular_roughness(), v.secondRoughness);
    EXPECT_EQ(wood.get_ward_refl_hl_only(), v.highlightOnly);
    EXPECT_EQ(wood.get_ward_anisotropy(), 0.5f);
}

// The second lobe's colour with the lobe on and off. Off goes together with a roughness of 0.2;
// on, and with no override, the roughness is 0.03 for finish 0 and 0.06 for finish 1.
const lum::Vec4f kLobeOn{0.3f, 0.3f, 0.3f, 0.3f};
const lum::Vec4f kLobeOff{1.0f, 1.0f, 1.0f, 1.0f};

TEST_F(HardwoodWardMaterialTest, FinishSelectsTheReflectanceAndTheSecondLobe)
{
    struct Case {
        int finish;
        FinishValues values;
    };
    const Case cases[] = {
        {0, {2.0f, 0.1f, 0.7f, 0.7f, 0.3f, true, kLobeOn, 0.03f, false}},
        {1, {2.15f, 0.1f, 0.65f, 0.55f, 0.3f, true, kLobeOn, 0.06f, false}},
        {2, {2.5f, 0.1f, 0.63f, 0.375f, 0.6f, false, kLobeOff, 0.2f, false}},
        {3, {3.0f, 0.13f, 0.6f, 0.275f, 0.1f, false, kLobeOff, 0.2f, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.finish);
        auto wood = makeInterface<ulsi::HardwoodWardMaterial>();
        wood->set_hardwood_finish(c.finish);
        wood->update();
        expectFinish(*wood, c.values);
    }
}

// Switching from a glossy finish to a plain one turns every second-lobe value back.
TEST_F(HardwoodWardMaterialTest, LeavingAGlossyFinishTurnsTheSecondLobeOff)
{
    auto wood = makeInterface<ulsi::HardwoodWardMaterial>();
    wood->update();
    // Proves that the default finish has the lobe on; without this the second half could pass with
    // nothing to turn off.
    ASSERT_TRUE(wood->get_ward_use_second_specular());
    wood->set_hardwood_finish(2);
    wood->update();
    expectFinish(*wood, {2.5f, 0.1f, 0.63f, 0.375f, 0.6f, false, kLobeOff, 0.2f, false});
}

TEST_F(HardwoodWardMaterialTest, FinishOutsideTheTableLeavesTheTableValues)
{
    for (int finish : {4, -1, 1000000}) {
        SCOPED_TRACE(finish);
        auto wood = makeInterface<ulsi::HardwoodWardMaterial>();
        // Five different values, so that a parameter written to the wrong place shows. The second
        // lobe and the highlight flag are not preset: they are expected off for an unknown finish.
        wood->set_ward_brdf_curve_power(0.11f);
        wood->set_ward_brdf00_reflectivity(0.22f);
        wood->set_ward_brdf90_reflectivity(0.33f);
        wood->set_ward_glossiness(0.44f);
        wood->set_ward_reflectivity(0.55f);
        wood->set_hardwood_finish(finish);
        wood->update();
        expectFinish(*wood, {0.11f, 0.22f, 0.33f, 0.44f, 0.55f, false, kLobeOff, 0.2f, false});
    }
}

TEST_F(HardwoodWardMaterialTest, DebugVariablesReplaceTheDerivedValues)
{
    struct Case {
        const char* name;
        const char* value;
        int finish;
        FinishValues values;
    };
    // Reflectivity 0.45 replaces 0.3 at finish 0 and 0.6 at finish 2, but 0 is ignored. Roughness
    // 0.5 replaces 0.06 at finish 1 and does nothing at finish 3, whose lobe is off, so 0.2 stays.
    // Second reflectivity 0.7 fills all four colour components. Skipping the lobe at finish 1 also
    // lifts the main reflectivity from 0.3 to 0.8.
    const Case cases[] = {
        {"hardwood_reflectivity", "0.45", 0, {2.0f, 0.1f, 0.7f, 0.7f, 0.45f, true, kLobeOn, 0.03f, false}},
        {"hardwood_reflectivity",
         "0.45",
         2,
         {2.5f, 0.1f, 0.63f, 0.375f, 0.45f, false, kLobeOff, 0.2f, false}},
        {"hardwood_reflectivity", "0", 2, {2.5f, 0.1f, 0.63f, 0.375f, 0.6f, false, kLobeOff, 0.2f, false}},
        {"hardwood_second_specular_roughness",
         "0.5",
         1,
         {2.15f, 0.1f, 0.65f, 0.55f, 0.3f, true, kLobeOn, 0.5f, false}},
        {"hardwood_second_specular_roughness",
         "0.5",
         3,
         {3.0f, 0.13f, 0.6f, 0.275f, 0.1f, false, kLobeOff, 0.2f, true}},
        {"hardwood_second_reflectivity",
         "0.7",
         0,
         {2.0f, 0.1f, 0.7f, 0.7f, 0.3f, true, lum::Vec4f{0.7f, 0.7f, 0.7f, 0.7f}, 0.03f, false}},
        {"skipSecondSpecular", "1", 1, {2.15f, 0.1f, 0.65f, 0.55f, 0.8f, false, kLobeOff, 0.2f, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << "=" << c.value << " finish " << c.finish);
        ulsi::AShader::debugSetDVarByName(c.name, c.value);
        auto wood = makeInterface<ulsi::HardwoodWardMaterial>();
        wood->set_hardwood_finish(c.finish);
        wood->update();
        expectFinish(*wood, c.values);
        // Each case sets one variable, and without this reset it would still hold in the next.
        resetHardwoodVariables();
    }
}

// Another class's variable of the same name is a second variable; a set by name reaches both.
TEST_F(HardwoodWardMaterialTest, SkipSecondSpecularOfAnotherClassIsASecondVariable)
{
    ulsi::DVarBool other("skipSecondSpecular", false);
    ulsi::DVar::set("skipSecondSpecular", "1");
    EXPECT_TRUE(other.value());
    auto wood = makeInterface<ulsi::HardwoodWardMaterial>();
    wood->update();
    EXPECT_FALSE(wood->get_ward_use_second_specular());

    // Sets through the object, not by name, so only this variable goes back to false; the
    // material's own still holds 1 and keeps the lobe off.
    other.set("0");
    wood->update();
    EXPECT_FALSE(wood->get_ward_use_second_specular()) << "setting one variable leaves the other";
}

TEST_F(HardwoodWardMaterialTest, TintGoesThroughTheImageFade)
{
    auto wood = makeInterface<ulsi::HardwoodWardMaterial>();
    wood->set_hardwood_tint_enabled(1);
    wood->set_hardwood_tint_color(lum::Vec4f{1.0f, 0.0f, 0.0f, 1.0f});
    wood->set_ward_image_fade_modulate_tint(true);
    wood->update();
    // Tint on gives 3 here, at half strength and with the tint colour. The modulate flag was set
    // to true above, so its false below must come from the update.
    EXPECT_EQ(wood->get_ward_image_fade_enable(), 3);
    EXPECT_EQ(wood->get_ward_image_fade(), 0.5f);
    EXPECT_EQ(wood->get_ward_image_fade_color(), (lum::Vec4f{1.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_FALSE(wood->get_ward_image_fade_modulate_tint());

    // A leftover image link on the fade colour: turning the tint off has to remove it, besides
    // putting strength and colour back to 1.0 and black.
    const auto stale = bitmapOf(L"stale.png");
    wood->set_linked_texture_ward_image_fade_color(&stale);
    wood->set_hardwood_tint_enabled(0);
    wood->update();
    EXPECT_EQ(wood->get_ward_image_fade_enable(), 0);
    EXPECT_EQ(wood->get_ward_image_fade(), 1.0f);
    EXPECT_EQ(wood->get_ward_image_fade_color(), (lum::Vec4f{0.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_FALSE(wood->has_linked_texture_ward_image_fade_color());
}

TEST_F(HardwoodWardMaterialTest, ImperfectionsChooseTheBumpImage)
{
    struct Case {
        int mode;
        bool withWood;
        bool withImage;
        bool enabled;
        const wchar_t* map; // null: none
    };
    // Mode 1 reuses the wood image as bump and stays off without one, even with an imperfections
    // image linked. Mode 2 takes the imperfections image and is on even when none is linked. Modes
    // 0 and 3 are off although both images are linked.
    const Case cases[] = {
        {1, true, true, true, L"wood.png"},
        {1, false, true, false, nullptr},
        {2, true, true, true, L"imperfections.png"},
        {2, true, false, true, nullptr},
        {0, true, true, false, nullptr},
        {3, true, true, false, nullptr},
    };
    const auto woodImage = bitmapOf(L"wood.png");
    const auto imperfections = bitmapOf(L"imperfections.png");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "mode " << c.mode << " wood " << c.withWood << " image " << c.withImage);
        auto wood = makeInterface<ulsi::HardwoodWardMaterial>();
        wood->set_hardwood_imperfections(c.mode);
        wood->set_hardwood_imperfections_amount(0.4f);
        if (c.withWood) wood->set_linked_texture_hardwood_color(&woodImage);
        if (c.withImage) wood->set_linked_texture_hardwood_imperfections_shader(&imperfections);
        wood->update();
        EXPECT_EQ(wood->get_ward_normal0_enable(), c.enabled);
        // The amount and the cosine flag are written in every mode tried, also when the bump is
        // off.
        EXPECT_EQ(wood->get_ward_normal0_amount(), 0.4f);
        EXPECT_TRUE(wood->get_ward_cosine_uses_bump());
        if (c.map == nullptr)
            EXPECT_FALSE(wood->has_linked_texture_ward_normal0_map());
        else
            EXPECT_TRUE(linkedFile(wood->get_linked_texture_ward_normal0_map()) == UnicodeString(c.map));
        EXPECT_EQ(linkedFile(wood->get_linked_texture_ward_diffuse_color()).empty(), !c.withWood);
    }
}

// The wood image is bound as colour and as bump, each also through its graph: one update asks the image's
// version once, reads it only while it is not cached, and the next update asks again, so a file changed
// in between is read anew and bound everywhere.
TEST_F(HardwoodWardMaterialTest, AnUpdateAsksTheWoodImageVersionOnceAndTheNextAsksAgain)
{
    const UnicodeString path(L"wood.png");
    reader.addImage(path, ulsi_test::InMemoryImage::bytesOf(2, 1, 3, {10, 20, 30, 40, 50, 60}));
    reader.setVersion(path, UnicodeString(L"v1"));
    const auto woodImage = bitmapOf(L"wood.png");
    auto wood = makeInterface<ulsi::HardwoodWardMaterial>();
    wood->set_hardwood_imperfections(1);
    wood->set_linked_texture_hardwood_color(&woodImage);

    const auto diffuseTexture = [&] {
        const std::vector<recorder::UniformCall> calls = recorder::uniformCalls(wood->getHandle());
        const std::optional<recorder::UniformCall> call = ulsi_test::lastCall(calls, "u_diffuseMap");
        return call ? call->texture : ulsi_test::kNoTexture;
    };
    for (int update = 0; update < 3; ++update) {
        SCOPED_TRACE(update);
        const int before = reader.versionCalls.load();
        const int filesBefore = reader.newFileCalls;
        ASSERT_TRUE(wood->update());
        // One question per update although the same file is bound as diffuse and as bump; a count
        // of 2 would mean that each binding asks for itself.
        EXPECT_EQ(reader.versionCalls.load() - before, 1);
        if (update > 0) {
            EXPECT_EQ(reader.newFileCalls, filesBefore) << "a cached image is not read again";
        }
    }
    const lum::THandle first = diffuseTexture();
    EXPECT_NE(first, ulsi_test::kNoTexture);

    reader.setVersion(path, UnicodeString(L"v2"));
    const int newFilesBefore = reader.newFileCalls;
    ASSERT_TRUE(wood->update());
    EXPECT_NE(diffuseTexture(), first) << "the changed file is a new texture";
    EXPECT_GT(reader.newFileCalls, newFilesBefore) << "and is read again";

    // The graph's own bindings of the image follow the change too, not the interface's texture of the
    // first version.
    const std::vector<recorder::UniformCall> calls = recorder::uniformCalls(wood->getHandle());
    const auto lastTexture = [&calls](const char* name) {
        const std::optional<recorder::UniformCall> call = ulsi_test::lastCall(calls, name);
        return call ? call->texture : ulsi_test::kNoTexture;
    };
    // The diffuse sampler was shown above to hold the new texture, so equality with it proves that
    // the graph's samplers moved on too.
    EXPECT_EQ(lastTexture("u_ward_diffuse_color_UnifiedBitmap_texture"), lastTexture("u_diffuseMap"));
    EXPECT_EQ(lastTexture("u_hardwood_color_UnifiedBitmap_texture"), lastTexture("u_diffuseMap"));
    EXPECT_EQ(lastTexture("u_ward_normal0_map_UnifiedBitmap_texture"), lastTexture("u_normal0Map"));
}

class HardwoodWardMaterialConcurrency : public HardwoodWardMaterialTest {};

// The console's thread sets the variables while the host's thread updates: each update sees one setting.
TEST_F(HardwoodWardMaterialConcurrency, DebugVariablesChangeDuringUpdates)
{
    auto wood = makeInterface<ulsi::HardwoodWardMaterial>();
    std::atomic<bool> done{false};
    std::thread console([&done] {
        // The two variables change at different rates, so within six rounds all four combinations
        // of override and skip occur.
        for (int i = 0; !done.load(); ++i) {
            ulsi::DVar::set("hardwood_reflectivity", i % 2 == 0 ? "0.45" : "-1");
            ulsi::DVar::set("skipSecondSpecular", i % 3 == 0 ? "1" : "0");
        }
    });
    // Only EXPECT is used while the thread runs: a return through a failed ASSERT would destroy a
    // joinable std::thread, which terminates the process.
    for (int i = 0; i < 200; ++i) {
        wood->update();
        const float reflectivity = wood->get_ward_reflectivity();
        // Finish 0: 0.3 with the second lobe, 1.0 without it, 0.45 with the override either way.
        EXPECT_TRUE(reflectivity == 0.3f || reflectivity == 1.0f || reflectivity == 0.45f) << reflectivity;
    }
    done.store(true);
    console.join();
}

} // namespace
