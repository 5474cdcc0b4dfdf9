/*
 * Tests how solid glass settings are translated into the parameters of the dielectric material it
 * derives from, and what then reaches the shader. An update first writes the dielectric values,
 * such as absorption, index of refraction and bump, and then creates the shader and sends
 * uniforms. Tests therefore look at both ends: the dielectric getters and the recorded calls.
 * Translated values persist in the object between updates, which several tests rely on.
 */
#include "materials/AssetMaterialTestSupport.h"

#include "UlvoLumoraShaderInterface/InterfaceFactory.h"
#include "UlvoLumoraShaderInterface/TextureInfoProcedural.h"

#include "halvard/units.h"

#include <cmath>
#include <functional>

namespace {

using namespace ulsi_test;
using recorder::UniformCall;
using namespace halvard::platform::data::units;

// Fixes the scene unit to metres, so a falloff distance of 6 means 6 m in the expected
// absorptions. Tests of unit handling override it after construction.
struct Glass : ulsi::DielectricGlassMaterial {
    Glass() { set_scene_unit(kUnitMeter); }
    ~Glass() override = default;
};

class SolidGlassUpdate : public AssetMaterialTest {};

TEST_F(SolidGlassUpdate, FactoryMakesItAndAFreshOneIsClearGlass)
{
    Owned<ulsi::AShader> made(
        ulsi::InterfaceFactory::getRef()->createInterface(UnicodeString(L"SolidGlass")));
    auto* glass = dynamic_cast<ulsi::DielectricGlassMaterial*>(made.get());
    ASSERT_NE(glass, nullptr);
    update(*glass);
    EXPECT_EQ(recorder::shader(glass->getHandle()).name, "hvd_lmsh_Mtl_Dielectric");
    // White transmits everything: the logarithm of 1 is 0, so the absorption is zero whatever the
    // distance or scene unit.
    EXPECT_EQ(glass->get_dielectric_abs_coef(), (lum::Vec3f{0.0f, 0.0f, 0.0f})) << "preset 0 is white";
    EXPECT_FLOAT_EQ(glass->get_dielectric_ior(), 1.52f);
    EXPECT_FLOAT_EQ(glass->get_dielectric_reflectance(), 0.05f);
    EXPECT_FLOAT_EQ(glass->get_dielectric_rough(), 0.0f);
    EXPECT_EQ(glass->get_dielectric_procedure_enable(), 0);
    EXPECT_FALSE(glass->get_dielectric_normal0_enable());
    const Row rows[] = {
        {"u_ior", 1.52f},
        {"u_absorptionCoef", lum::Vec3f{0.0f, 0.0f, 0.0f}},
        {"u_procedureMapEnable", 0},
        {"u_normal0MapEnable", false},
    };
    expectRows(recorder::uniformCalls(glass->getHandle()), rows);
    expectNoRefusedUniform(glass->getHandle());
}

// The six presets, as they stand in every mode, and the custom colour for any other value.
TEST_F(SolidGlassUpdate, TransmittanceRowsGiveTheirAbsorption)
{
    // With linearization off, the custom grey enters the formula as 0.5, so one expression serves
    // presets and custom colour alike.
    start(ulsi::ShaderOptions::LinearizationNone);
    const lum::Vec3f kPresets[] = {
        {1.0f, 1.0f, 1.0f},       {0.676f, 0.797f, 0.737f}, {0.451f, 0.449f, 0.472f},
        {0.367f, 0.514f, 0.651f}, {0.654f, 0.788f, 0.772f}, {0.583f, 0.516f, 0.467f},
    };
    const lum::Vec3f custom{0.5f, 0.5f, 0.5f};
    // Runs past both ends of the table: 0 to 5 are presets, while -1, 6 and 7 fall back to the
    // custom colour. The 6 does so because no image is linked.
    for (int row = -1; row <= 7; ++row) {
        SCOPED_TRACE(row);
        Glass glass;
        glass.set_solidglass_transmittance(row);
        glass.set_solidglass_transmittance_custom_color({custom.x, custom.y, custom.z, 0.25f});
        update(glass);
        const bool preset = row >= 0 && row < 6;
        // The conditional reads the table only for a preset row, which keeps -1, 6 and 7 from
        // indexing outside it. The distance of 6 is the material's default, as no test line sets
        // it.
        const lum::Vec3f expected = absorptionOver(preset ? kPresets[row] : custom, 6.0);
        expectNear(glass.get_dielectric_abs_coef(), expected, 1e-6f);
        expectRow(recorder::uniformCalls(glass.getHandle()), {"u_absorptionCoef", expected});
    }

    // The figures themselves, for two presets and the custom grey.
    const struct {
        int row;
        lum::Vec3f absorption;
    } kPinned[] = {
        {1, {0.02834f, 0.01642f, 0.02209f}},
        {2, {0.05764f, 0.05796f, 0.05434f}},
        {7, {0.05017f, 0.05017f, 0.05017f}},
    };
    for (const auto& pinned : kPinned) {
        SCOPED_TRACE(pinned.row);
        Glass glass;
        glass.set_solidglass_transmittance(pinned.row);
        glass.set_solidglass_transmittance_custom_color({0.5f, 0.5f, 0.5f, 1.0f});
        update(glass);
        expectNear(glass.get_dielectric_abs_coef(), pinned.absorption, 1e-5f);
    }
}

// Leaves the fixture's starting mode in place, which has to linearize parameters for the custom
// expectation to hold. The preset is compared with its raw table colour in that same mode.
TEST_F(SolidGlassUpdate, CustomColourIsLinearizedAndPresetsAreNot)
{
    Glass custom;
    custom.set_solidglass_transmittance(9);
    custom.set_solidglass_transmittance_custom_color({0.5f, 0.25f, 0.75f, 1.0f});
    update(custom);
    expectNear(custom.get_dielectric_abs_coef(), absorptionOver(srgb(lum::Vec3f{0.5f, 0.25f, 0.75f}), 6.0),
               1e-6f);

    Glass preset;
    preset.set_solidglass_transmittance(5);
    update(preset);
    expectNear(preset.get_dielectric_abs_coef(), absorptionOver({0.583f, 0.516f, 0.467f}, 6.0), 1e-6f);
}

// A black channel absorbs strongly but finitely; neither a zero distance nor a scene unit the converter does
// not know sends an infinity or NaN.
TEST_F(SolidGlassUpdate, AbsorptionStaysFinite)
{
    start(ulsi::ShaderOptions::LinearizationNone);
    struct Case {
        const char* label;
        int sceneUnit;
        float distance;
        lum::Vec3f expected;
    };
    // The custom colour has channels 0, 0.5 and 1. Black is held at a logarithm of -25, giving 25
    // / 6 = 4.1667; 0.5 gives 0.0502 and 1 gives 0. At zero distance the divisor ln(10) * distance
    // is replaced by 1, which leaves the natural logarithms 57.56 and 0.693. The millimetre row
    // converts 6000 to 6 m and so matches the first.
    const Case kCases[] = {
        {"black channel",
         kUnitMeter,
         6.0f,
         {25.0f / 6.0f, static_cast<float>(std::log(2.0) / std::log(10.0) / 6.0), 0.0f}},
        {"zero distance",
         kUnitMeter,
         0.0f,
         {static_cast<float>(25.0 * std::log(10.0)), static_cast<float>(std::log(2.0)), 0.0f}},
        {"unknown scene unit counts as metres",
         12345,
         6.0f,
         {25.0f / 6.0f, static_cast<float>(std::log(2.0) / std::log(10.0) / 6.0), 0.0f}},
        {"millimetres",
         kUnitMillimeter,
         6000.0f,
         {25.0f / 6.0f, static_cast<float>(std::log(2.0) / std::log(10.0) / 6.0), 0.0f}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.label);
        Glass glass;
        glass.set_scene_unit(c.sceneUnit);
        glass.set_solidglass_refr_falloff_dist(c.distance);
        glass.set_solidglass_transmittance(7);
        glass.set_solidglass_transmittance_custom_color({0.0f, 0.5f, 1.0f, 1.0f});
        update(glass);
        // Taken from the recorded call instead of the getter, so the check covers the value the
        // shader receives.
        const lum::Vec3f sent =
            lastCall(recorder::uniformCalls(glass.getHandle()), "u_absorptionCoef")->asVec3f();
        for (float component : {sent.x, sent.y, sent.z})
            EXPECT_TRUE(std::isfinite(component));
        expectNear(sent, c.expected, 1e-4f);
    }
}

// Value 6 with an image: the image becomes the transmittance map and the coefficient holds the depth scale.
TEST_F(SolidGlassUpdate, CustomImageBecomesTheTransmittanceMap)
{
    Glass glass;
    glass.set_scene_unit(kUnitMillimeter);
    glass.set_solidglass_refr_falloff_dist(2000.0f);
    glass.set_solidglass_transmittance(6);
    glass.set_solidglass_transmittance_custom_color({0.5f, 0.5f, 0.5f, 1.0f});
    const auto image = bitmapOf(L"tint.png");
    glass.set_linked_texture_solidglass_transmittance_custom_color(image.get());
    update(glass);
    // The distance is converted to metres and multiplied by ln(10): 2.302585 * 0.001 * 2000 =
    // 4.605. All three channels carry this same scale, and the grey custom colour has no part in
    // it.
    const float k = static_cast<float>(std::log(10.0) * 0.001 * 2000.0);
    expectNear(glass.get_dielectric_abs_coef(), {k, k, k}, 1e-5f);
    ASSERT_TRUE(glass.has_linked_texture_dielectric_abs_coef());
    EXPECT_NE(glass.get_linked_texture_dielectric_abs_coef(),
              glass.get_linked_texture_solidglass_transmittance_custom_color())
        << "a copy of its own";
    const std::vector<UniformCall> calls = ownCalls(glass.getHandle(), {"u_dielectric_", "u_solidglass_"});
    EXPECT_TRUE(lastBool(calls, "u_transmittanceMapEnable"));
    expectRow(calls, {"u_transmittanceMap", Texture2D::Live});
    expectNoRefusedUniform(glass.getHandle());

    // The copied image stays with the dielectric after the value changes, as does any translation.
    glass.set_solidglass_transmittance(1);
    update(glass);
    EXPECT_TRUE(glass.has_linked_texture_dielectric_abs_coef());
    EXPECT_TRUE(lastBool(recorder::uniformCalls(glass.getHandle()), "u_transmittanceMapEnable"));

    // Without an image, 6 is a custom colour like any other.
    Glass plain;
    plain.set_solidglass_transmittance(6);
    plain.set_solidglass_transmittance_custom_color({0.5f, 0.5f, 0.5f, 1.0f});
    update(plain);
    expectNear(plain.get_dielectric_abs_coef(), absorptionOver(srgb(lum::Vec3f{0.5f, 0.5f, 0.5f}), 6.0),
               1e-6f);
    EXPECT_FALSE(plain.has_linked_texture_dielectric_abs_coef());
}

TEST_F(SolidGlassUpdate, ValuesReachTheirDielectricParameters)
{
    Glass glass;
    // Glossiness arrives as roughness with its value unchanged, 0.3 to 0.3, with no inversion
    // between the two.
    glass.set_solidglass_glossiness(0.3f);
    glass.set_solidglass_refr_ior(1.7f);
    glass.set_solidglass_reflectance(0.12f);
    glass.set_solidglass_color_by_object(true);
    update(glass);
    EXPECT_FLOAT_EQ(glass.get_dielectric_rough(), 0.3f);
    EXPECT_FLOAT_EQ(glass.get_dielectric_ior(), 1.7f);
    EXPECT_FLOAT_EQ(glass.get_dielectric_reflectance(), 0.12f);
    EXPECT_TRUE(glass.get_dielectric_color_by_object());
    const Row rows[] = {
        {"u_roughValue", 0.3f}, {"u_ior", 1.7f}, {"u_reflectance", 0.12f}, {"u_colorByObject", true}};
    expectRows(recorder::uniformCalls(glass.getHandle()), rows);
}

// The bump modes: 1 and 2 the procedural bump with their tilings, any other value but 0 the bump image.
TEST_F(SolidGlassUpdate, BumpModesTranslateIntoTheDielectricBump)
{
    const auto image = bitmapOf(L"bump.png");
    // The flag normal0 is the expected dielectric parameter and mapSent the expected uniform. They
    // part in the last row: mode 3 without an image switches the parameter on, yet the shader is
    // told there is no map.
    struct Case {
        int mode;
        bool image;
        int procedure;
        lum::Vec3f tiling;
        bool normal0;
        float uvScale;
        bool mapSent;
    };
    const Case kCases[] = {
        {1, false, 1, {10.0f, 10.0f, 10.0f}, false, 1.0f, false},
        {2, false, 1, {8.0f, 2.4f, 2.4f}, false, 1.0f, false},
        {3, true, 0, {8.0f, 2.4f, 2.4f}, true, 0.75f, true},
        {-1, true, 0, {8.0f, 2.4f, 2.4f}, true, 0.75f, true},
        {3, false, 0, {8.0f, 2.4f, 2.4f}, true, 0.75f, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.mode << (c.image ? " with image" : ""));
        Glass glass;
        // A starting tiling that no mode produces, so a 10 or an 8 found afterwards must come from
        // the translation.
        glass.set_dielectric_procedure_tiling({1.0f, 1.0f, 1.0f});
        glass.set_solidglass_bump_enable(c.mode);
        glass.set_solidglass_bump_amount(0.4f);
        if (c.image) glass.set_linked_texture_solidglass_bump_map(image.get());
        update(glass);
        EXPECT_EQ(glass.get_dielectric_procedure_enable(), c.procedure);
        // Tiling is compared only for the procedural modes, the ones that set it.
        if (c.procedure != 0) {
            EXPECT_EQ(glass.get_dielectric_procedure_tiling(), c.tiling);
        }
        EXPECT_EQ(glass.get_dielectric_normal0_enable(), c.normal0);
        EXPECT_EQ(glass.has_linked_texture_dielectric_normal0_map(), c.image);
        EXPECT_FLOAT_EQ(glass.get_dielectric_normal0_uv_scale(), c.uvScale);
        // The bump amount is halved, 0.4 to 0.2, in image and procedural modes alike, and the
        // procedural amount sent below shows the same figure.
        EXPECT_FLOAT_EQ(glass.get_dielectric_normal0_amount(), 0.2f);
        const std::vector<UniformCall> calls =
            ownCalls(glass.getHandle(), {"u_dielectric_", "u_solidglass_"});
        EXPECT_FLOAT_EQ(lastCall(calls, "u_procedureMapAmount")->asFloat(), 0.2f);
        EXPECT_EQ(lastBool(calls, "u_normal0MapEnable"), c.mapSent);
        if (c.mapSent) expectRow(calls, {"u_normal0UVScale", 0.75f});
        expectNoRefusedUniform(glass.getHandle());
    }
}

TEST_F(SolidGlassUpdate, BumpModeZeroLeavesWhatAnEarlierUpdateSet)
{
    Glass glass;
    glass.set_solidglass_bump_enable(1);
    glass.set_solidglass_bump_amount(0.4f);
    update(glass);
    // Had mode 0 been translated, the new amount would give 1.0 / 2 = 0.5 and the procedure would
    // be switched off. The values of the first update, 0.2 and 1, remain instead.
    glass.set_solidglass_bump_enable(0);
    glass.set_solidglass_bump_amount(1.0f);
    update(glass);
    EXPECT_EQ(glass.get_dielectric_procedure_enable(), 1);
    EXPECT_EQ(glass.get_dielectric_procedure_tiling(), (lum::Vec3f{10.0f, 10.0f, 10.0f}));
    EXPECT_FLOAT_EQ(glass.get_dielectric_normal0_amount(), 0.2f);

    // Keeps the default bump mode. The procedure value 2 is one that no bump case above produces,
    // so finding it again shows that the update did not write the parameter.
    Glass untouched;
    untouched.set_dielectric_normal0_amount(0.9f);
    untouched.set_dielectric_procedure_enable(2);
    update(untouched);
    EXPECT_FLOAT_EQ(untouched.get_dielectric_normal0_amount(), 0.9f) << "the host's value stays";
    EXPECT_EQ(untouched.get_dielectric_procedure_enable(), 2);
}

TEST_F(SolidGlassUpdate, FailedCreationKeepsTheTranslation)
{
    Glass glass;
    glass.set_solidglass_refr_ior(1.9f);
    recorder::failCompile();
    EXPECT_FALSE(glass.update());
    // The translation runs before the shader is created, so the new index is readable even though
    // update returned false and no uniform was sent.
    EXPECT_FLOAT_EQ(glass.get_dielectric_ior(), 1.9f);
    EXPECT_TRUE(recorder::uniformCalls(glass.getHandle()).empty());
}

} // namespace
