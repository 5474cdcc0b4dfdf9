/*
 * Checks which uniforms a water material sends on an update, and with which values, as its kind,
 * tint, wave height, scene unit and up axis change. The tests share one path: configure a
 * material, update it, then ask the recorder what its shader handle received. A name can be sent
 * twice in one update, so values are read from the last call. The wave tests follow the sent
 * texture handle further, to the recorded texture, and one compares its texels with an image
 * generated on the spot. Tests that switch linearization off compare plain colours; the others
 * pass their expected colours through srgb first.
 */
#include "materials/AssetMaterialTestSupport.h"

#include "UlvoLumoraShaderInterface/InterfaceFactory.h"
#include "UlvoLumoraShaderInterface/ShaderFactory.h"
#include "materials/WaterWave.h"

#include "Ulvo/Objects.h"
#include "halvard/units.h"

#include <cmath>
#include <cstring>

namespace {

using namespace ulsi_test;
using recorder::UniformCall;
using namespace halvard::platform::data::units;

// Fixes the scene unit, because the wave scale is derived from it. A test that wants another unit
// sets it after construction, as the wave scale test does.
struct Water : ulsi::DielectricWaterMaterial {
    Water() { set_scene_unit(kUnitMeter); }
    ~Water() override = default;
};

// The literal expectations have six decimals and so may be off by 5e-7 on their own; the tolerance
// leaves room for that and for float rounding.
constexpr float kAbsorptionTolerance = 2e-6f;

// Reads the three floats through the address of x, which relies on x, y and z lying next to each
// other in Vec3f. The ASSERT leaves only this helper when the uniform is missing; the calling test
// goes on.
void expectAbsorption(const std::vector<UniformCall>& calls, const lum::Vec3f& expected)
{
    const std::optional<UniformCall> call = lastCall(calls, "u_absorptionCoef");
    ASSERT_TRUE(call.has_value());
    expectFloats(*call, &expected.x, 3, kAbsorptionTolerance);
}

// The water's first batch, the waves' batch when there are waves, and the last batch.
std::vector<std::string> waterBatch(const std::vector<std::string>& waves)
{
    std::vector<std::string> names = {"u_roughValue",     "u_roughMapEnable", "u_ior",
                                      "u_absorptionCoef", "u_reflectance",    "u_reflectColor",
                                      "u_refractColor",   "u_falloffEnable",  "u_normal0MapEnable"};
    // With waves the list holds u_normal0MapEnable twice, since the waves' batch begins with a
    // name that the first batch has already sent. Only the last of the two tells whether waves are
    // on.
    names.insert(names.end(), waves.begin(), waves.end());
    for (const char* name :
         {"u_normal1MapEnable", "u_commonTintEnable", "u_commonTintColor", "u_isWater", "u_colorByObject"})
        names.push_back(name);
    return names;
}

class WaterUpdate : public AssetMaterialTest {};

// Goes through the factory by name instead of the Water helper, so it also covers that the name
// yields a DielectricWaterMaterial. The values are those of kind 0 with tint row 0.
TEST_F(WaterUpdate, FreshWaterSendsItsBatchesInOrder)
{
    start(ulsi::ShaderOptions::LinearizationNone);
    Owned<ulsi::AShader> made(ulsi::InterfaceFactory::getRef()->createInterface(UnicodeString(L"Water")));
    auto* water = dynamic_cast<ulsi::DielectricWaterMaterial*>(made.get());
    ASSERT_NE(water, nullptr);
    // The factory's object has not passed through the Water constructor, so the unit has to be set
    // by hand to match the other tests.
    water->set_scene_unit(kUnitMeter);
    update(*water);
    const lum::THandle shader = water->getHandle();
    EXPECT_EQ(recorder::shader(shader).name, "hvd_lmsh_Mtl_Dielectric");
    const std::vector<UniformCall> calls = recorder::uniformCalls(shader);
    EXPECT_EQ(namesOf(calls), waterBatch({})) << "no waves at the default height, no graph uniforms";
    expectNoRefusedUniform(shader);
    const Row rows[] = {
        {"u_roughValue", 0.0f},
        {"u_roughMapEnable", false},
        {"u_ior", 1.33f},
        {"u_reflectance", 0.2f},
        {"u_reflectColor", lum::Vec3f{1.0f, 1.0f, 1.0f}},
        {"u_refractColor", lum::Vec3f{0.957f, 0.984f, 0.996f}},
        {"u_falloffEnable", true},
        {"u_normal0MapEnable", false},
        {"u_normal1MapEnable", false},
        {"u_commonTintColor", lum::Vec4f{1.0f, 1.0f, 1.0f, 1.0f}},
        {"u_isWater", true},
        {"u_colorByObject", false},
    };
    expectRows(calls, rows);
    // Each component is -log10(colour) / 36 for the colour (0.416, 0.953, 0.847). For red,
    // 0.380907 / 36 gives 0.010581.
    expectAbsorption(calls, {0.010581f, 0.000581f, 0.002003f});
    EXPECT_EQ(water->numVaryings(), 6) << "the dielectric's varyings: no texture coordinates";
}

// The same water as above, but the colour is linearized before the logarithm: 0.416 becomes about
// 0.1444, and -log10(0.1444) / 36 gives 0.02335 in place of 0.010581. The refraction colour goes
// through the same curve.
TEST_F(WaterUpdate, AbsorptionColourIsLinearizedInModeOne)
{
    Water water;
    update(water);
    const std::vector<UniformCall> calls = recorder::uniformCalls(water.getHandle());
    expectAbsorption(calls, {0.023349f, 0.001319f, 0.004536f});
    expectRow(calls, {"u_refractColor", srgb(lum::Vec3f{0.957f, 0.984f, 0.996f})});
}

// Each kind with the tint of row 0, which is also the fixed colour of kinds 0 and 1.
TEST_F(WaterUpdate, KindsGiveTheirOpticalConstants)
{
    start(ulsi::ShaderOptions::LinearizationNone);
    const lum::Vec3f kRowZero{0.416f, 0.953f, 0.847f};
    struct Case {
        int type;
        // The divisor of the logarithm. Kind 0 with 36 gives the literal coefficients of the fresh
        // water test; a depth of 1 leaves the plain logarithm, about 0.381 for red.
        double depth;
        lum::Vec3f refract;
        bool falloff;
        float roughness;
    };
    // Kinds 3 and 4 differ only in the falloff flag. The last two rows are values beyond the kinds
    // 0 to 4, one above and one below, and both end with the same neutral constants: white
    // refraction, depth 1 and no roughness.
    const Case kCases[] = {
        {0, 36.0, {0.957f, 0.984f, 0.996f}, true, 0.0f},
        {1, 36.0, {0.0973f, 0.0969f, 0.0933f}, false, 0.0f},
        {2, 120.0, {0.933f, 0.961f, 0.973f}, true, 0.002f},
        {3, 144.0, {0.965f, 0.98f, 0.984f}, true, 0.002f},
        {4, 144.0, {0.965f, 0.98f, 0.984f}, false, 0.002f},
        {5, 1.0, {1.0f, 1.0f, 1.0f}, true, 0.0f},
        {-1, 1.0, {1.0f, 1.0f, 1.0f}, true, 0.0f},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.type);
        Water water;
        water.set_water_type(c.type);
        update(water);
        const std::vector<UniformCall> calls = recorder::uniformCalls(water.getHandle());
        const Row rows[] = {
            {"u_refractColor", c.refract},
            {"u_falloffEnable", c.falloff},
            {"u_roughValue", c.roughness},
        };
        expectRows(calls, rows);
        expectAbsorption(calls, absorptionOver(kRowZero, c.depth));
        expectNoRefusedUniform(water.getHandle());
    }
}

// The tint rows of the kinds that read them; 2 and 3 darken the refraction and still send a finite
// coefficient.
TEST_F(WaterUpdate, TintRowsGiveTheAbsorptionColour)
{
    // Three different components, so that a swapped channel would show. The alpha of 0.5 passed
    // along with them has no place in the three expected absorption values.
    const lum::Vec3f custom{1.0f, 0.5f, 0.25f};
    struct Case {
        int tint;
        lum::Vec3f colour;
        bool dark;
    };
    // Rows 5 and 6 share one colour. 7 and -1 lie outside the fixed rows and both take the custom
    // colour, so the custom colour is not tied to a single index.
    const Case kCases[] = {
        {0, srgb(lum::Vec3f{0.416f, 0.953f, 0.847f}), false},
        {1, srgb(lum::Vec3f{0.675f, 0.686f, 0.557f}), false},
        {2, {0.0f, 0.0f, 0.0f}, true},
        {3, {0.0f, 0.0f, 0.0f}, true},
        {4, srgb(lum::Vec3f{0.459f, 0.435f, 0.192f}), false},
        {5, srgb(lum::Vec3f{0.145f, 0.161f, 0.067f}), false},
        {6, srgb(lum::Vec3f{0.145f, 0.161f, 0.067f}), false},
        {7, srgb(custom), false},
        {-1, srgb(custom), false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.tint);
        Water water;
        // Kind 3 reads the tint and has falloff on by default, so a dark row shows in both the
        // refraction colour and the falloff flag. Its depth of 144 is the one used for the
        // expected coefficient.
        water.set_water_type(3);
        water.set_water_tint_enable(c.tint);
        water.set_water_tint_color({custom.x, custom.y, custom.z, 0.5f});
        update(water);
        const std::vector<UniformCall> calls = recorder::uniformCalls(water.getHandle());
        expectAbsorption(calls, absorptionOver(c.colour, 144.0));
        const lum::Vec3f refract =
            c.dark ? lum::Vec3f{0.0f, 0.0f, 0.0f} : srgb(lum::Vec3f{0.965f, 0.98f, 0.984f});
        expectRow(calls, {"u_refractColor", refract});
        expectRow(calls, {"u_falloffEnable", !c.dark});
        // Copied into a vector of its own: before C++23, a loop directly over the member of the
        // returned optional would outlive that temporary. The finite check matters for the black
        // rows, where the logarithm of zero would be minus infinity.
        const std::vector<float> absorption = lastCall(calls, "u_absorptionCoef")->floats;
        for (float component : absorption)
            EXPECT_TRUE(std::isfinite(component));
    }
}

TEST_F(WaterUpdate, FirstTwoKindsIgnoreTheTint)
{
    // Tint row 2 is chosen because it would turn the refraction black in a kind that reads it. The
    // coefficients are compared exactly, as both waters must arrive at them from the same
    // constants.
    for (int type : {0, 1}) {
        SCOPED_TRACE(type);
        Water plain;
        plain.set_water_type(type);
        update(plain);
        const std::vector<float> reference =
            lastCall(recorder::uniformCalls(plain.getHandle()), "u_absorptionCoef")->floats;
        Water tinted;
        tinted.set_water_type(type);
        tinted.set_water_tint_enable(2);
        tinted.set_water_tint_color({0.1f, 0.2f, 0.3f, 1.0f});
        update(tinted);
        const std::vector<UniformCall> calls = recorder::uniformCalls(tinted.getHandle());
        EXPECT_EQ(lastCall(calls, "u_absorptionCoef")->floats, reference);
        EXPECT_NE(lastCall(calls, "u_refractColor")->floats, (std::vector<float>{0.0f, 0.0f, 0.0f}));
    }
}

// Kept as the schema has it: the calm kind stores 0 as the wave height, and the waves stay off afterwards.
TEST_F(WaterUpdate, CalmKindStoresZeroAsTheWaveHeight)
{
    Water water;
    water.set_water_type(1);
    water.set_water_bump_amount(0.5f);
    update(water);
    EXPECT_EQ(water.get_water_bump_amount(), 0.0f);
    EXPECT_FALSE(lastBool(recorder::uniformCalls(water.getHandle()), "u_normal0MapEnable"));
    // Kind 0 shows waves from a height of 0.00001 on, so if the 0.5 had survived the calm kind
    // they would appear here.
    water.set_water_type(0);
    update(water);
    EXPECT_FALSE(lastBool(recorder::uniformCalls(water.getHandle()), "u_normal0MapEnable"));
}

TEST_F(WaterUpdate, WavesFromJustAboveTheThreshold)
{
    struct Case {
        float height;
        bool waves;
    };
    // The limit lies between 0.000001 and 0.00001. A negative height counts as no waves, so the
    // comparison is on the signed value and not on its magnitude.
    constexpr Case kCases[] = {{0.0f, false}, {0.000001f, false}, {0.00001f, true}, {-1.0f, false}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.height);
        Water water;
        water.set_water_bump_amount(c.height);
        update(water);
        EXPECT_EQ(lastBool(recorder::uniformCalls(water.getHandle()), "u_normal0MapEnable"), c.waves);
    }
}

// The waves: a renderer texture of the material's own, the first normal map, mapped on the plane.
TEST_F(WaterUpdate, WavesAreTheFirstNormalMapOnThePlane)
{
    Water water;
    water.set_water_type(2);
    water.set_water_bump_amount(0.3f);
    update(water);
    const lum::THandle shader = water.getHandle();
    std::vector<UniformCall> calls = recorder::uniformCalls(shader);
    EXPECT_EQ(namesOf(calls),
              waterBatch({"u_normal0MapEnable", "u_normal0Map", "u_normal0Amount", "u_waterScale",
                          "u_planarMappingWaveTransform", "u_normal0Transform"}));
    expectNoRefusedUniform(shader);
    // Takes the ones of the lower 2 x 2 block off the diagonal, which makes the second and third
    // coordinates change places.
    lum::Mat3f planar;
    planar.m[4] = 0.0f;
    planar.m[5] = 1.0f;
    planar.m[7] = 1.0f;
    planar.m[8] = 0.0f;
    const Row rows[] = {
        {"u_normal0MapEnable", true},
        {"u_normal0Map", Texture2D::Live},
        {"u_normal0Amount", 0.3f},
        {"u_waterScale", static_cast<float>(0.25 / 0.0254)},
        {"u_planarMappingWaveTransform", planar},
        {"u_normal0Transform", lum::Mat3f{}},
    };
    expectRows(calls, rows);

    // The image of the generator with this kind's constants, in a 512 x 512 RGB texture.
    const lum::THandle texture = lastCall(calls, "u_normal0Map")->texture;
    const recorder::TextureState state = recorder::texture(texture);
    ASSERT_TRUE(state.contents.has_value());
    const lum::TextureDescriptor& descriptor = state.contents->descriptor;
    EXPECT_EQ(descriptor.dimension, 1);
    EXPECT_EQ(descriptor.texelType, 0);
    EXPECT_EQ(descriptor.channels, 3);
    EXPECT_EQ(descriptor.width, 512);
    EXPECT_EQ(descriptor.height, 512);
    ulsi::WaterWaveGenerator generator;
    // The wave height serves as the amplitude; 12 is the gravity and 1.5 / 12 = 0.125 the
    // small-wave factor of this kind. The size is asserted before the bytes are compared, so
    // memcmp cannot read past the recorded texels.
    const std::uint8_t* image = generator.generate(0.3f, 12.0f, {1.0f, 1.0f}, 1.5f / 12.0f, 0.0f);
    ASSERT_EQ(state.contents->texels.size(), 512u * 512u * 3u);
    EXPECT_EQ(std::memcmp(state.contents->texels.data(), image, state.contents->texels.size()), 0);

    // Later updates write into the same texture; another water has its own.
    water.set_water_type(3);
    // Switching the kind must not replace the texture, so the handle is compared with the one
    // noted before.
    update(water);
    calls = recorder::uniformCalls(shader);
    EXPECT_EQ(lastCall(calls, "u_normal0Map")->texture, texture);
    EXPECT_EQ(recorder::texture(texture).creations.size(), 1u) << "counted since the reset";
    Water other;
    other.set_water_bump_amount(0.3f);
    update(other);
    EXPECT_NE(lastCall(recorder::uniformCalls(other.getHandle()), "u_normal0Map")->texture, texture);

    // With no waves the texture stays with the material, unsent.
    water.set_water_bump_amount(0.0f);
    update(water);
    calls = recorder::uniformCalls(shader);
    EXPECT_FALSE(lastBool(calls, "u_normal0MapEnable"));
    // Earlier updates did send the map, so this holds only because the calls read here are those
    // of the latest update.
    EXPECT_FALSE(wasSent(calls, "u_normal0Map"));
    EXPECT_TRUE(recorder::texture(texture).live);
}

TEST_F(WaterUpdate, WaveScaleAndPlaneFollowTheSceneAndTheUpAxis)
{
    struct Case {
        int sceneUnit;
        bool yIsUp;
        float scale;
    };
    // The factor is 0.25 times the inches in a unit: a foot gives 12 * 0.25 = 3. The unknown unit
    // 12345 is treated like inches. With y up the plane transform differs from the default matrix,
    // otherwise it equals it.
    const Case kCases[] = {
        {kUnitInch, true, 0.25f},
        {kUnitFoot, false, 3.0f},
        {12345, true, 0.25f},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.sceneUnit);
        Water water;
        water.set_scene_unit(c.sceneUnit);
        water.materialYisUp(c.yIsUp);
        water.set_water_bump_amount(0.1f);
        update(water);
        const std::vector<UniformCall> calls = recorder::uniformCalls(water.getHandle());
        expectRow(calls, {"u_waterScale", c.scale});
        const lum::Mat3f transform = lastCall(calls, "u_planarMappingWaveTransform")->asMat3f();
        EXPECT_EQ(transform == lum::Mat3f{}, !c.yIsUp);
    }
}

// A water whose first waves came before the library was started gets its texture once the library runs.
TEST_F(WaterUpdate, WavesBeforeInitGetATextureOnceTheLibraryRuns)
{
    // The shader text is fetched while the library still runs, because it is registered again
    // after the shutdown and the recorder's reset.
    const std::string text = registerPrecompiledShader("hvd_lmsh_Mtl_Dielectric");
    ulsi::AShader::shutdown();
    ulsi::usePrecompiledShaders.set("true");
    recorder::reset();
    recorder::registerPrecompiled(L"UlvoLumoraShaders", "hvd_lmsh_Mtl_Dielectric", text);

    Water water;
    water.set_water_bump_amount(0.2f);
    ASSERT_TRUE(water.update()) << "the precompiled road needs no library";
    expectRow(recorder::uniformCalls(water.getHandle()), {"u_normal0Map", Texture2D::None});

    // The switch and the shader are set up a second time after the start, so the test does not
    // depend on either surviving it.
    start(ulsi::ShaderOptions::LinearizationTexturesAndParameters);
    ulsi::usePrecompiledShaders.set("true");
    recorder::registerPrecompiled(L"UlvoLumoraShaders", "hvd_lmsh_Mtl_Dielectric", text);
    ASSERT_TRUE(water.update());
    std::vector<UniformCall> calls = recorder::uniformCalls(water.getHandle());
    expectRow(calls, {"u_normal0Map", Texture2D::Live});
    const lum::THandle texture = lastCall(calls, "u_normal0Map")->texture;
    ASSERT_TRUE(recorder::texture(texture).contents.has_value()) << "the waves are written into it";

    // A further update must keep the texture obtained late and not create another one.
    ASSERT_TRUE(water.update());
    EXPECT_EQ(lastCall(recorder::uniformCalls(water.getHandle()), "u_normal0Map")->texture, texture);
    // The switch is not part of the material, so it is turned off again for the tests that follow
    // in the same process.
    ulsi::usePrecompiledShaders.set("false");
}

TEST_F(WaterUpdate, FailedCreationMakesNoWaves)
{
    Water water;
    water.set_water_bump_amount(0.5f);
    // Counted beforehand, since only the difference matters: a failed creation must leave no
    // additional texture behind.
    const int textures = recorder::liveCount(lum::ClassTexture);
    recorder::failCompile();
    EXPECT_FALSE(water.update());
    EXPECT_TRUE(recorder::uniformCalls(water.getHandle()).empty());
    EXPECT_EQ(recorder::liveCount(lum::ClassTexture), textures);
    // The failure applies to one compile only. The same object must recover and send its waves
    // without being configured again.
    update(water);
    EXPECT_TRUE(lastBool(recorder::uniformCalls(water.getHandle()), "u_normal0MapEnable"));
}

TEST_F(WaterUpdate, TintAndColourByObject)
{
    Water water;
    water.set_common_Tint_toggle(true);
    water.set_common_Tint_color({0.5f, 0.25f, 1.0f, 0.3f});
    water.set_water_color_by_object(true);
    update(water);
    // Only the colour channels of the tint are linearized; the alpha of 0.3 arrives unchanged, and
    // 1.0 is a fixed point of the curve.
    const Row rows[] = {
        {"u_commonTintEnable", true},
        {"u_commonTintColor", lum::Vec4f{srgb(0.5f), srgb(0.25f), 1.0f, 0.3f}},
        {"u_colorByObject", true},
    };
    expectRows(recorder::uniformCalls(water.getHandle()), rows);
}

} // namespace
