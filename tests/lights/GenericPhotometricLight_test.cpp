#include "UlvoLumoraShaderInterface/GenericPhotometricLight.h"

#include "UlvoLumoraShaderInterface/InterfaceFactory.h"
#include "UlvoLumoraShaderInterface/InterfaceUtil.h"
#include "UlvoLumoraShaderInterface/TextureInfoBitmap.h"
#include "UlvoLumoraShaderInterface/TextureParameters.h"
#include "lights/PhotometricLightSupport.h"
#include "lights/PhotometricLightTestSupport.h"
#include "lights/ies/PhotometricWeb.h"

#include "support/AccessorTable.h"
#include "support/DVarListings.h"
#include "support/OwnedInterface.h"

#include "lum/lum.h"
#include "lum/recorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

namespace ulsi = Ulvo::LumoraShaderInterface;
namespace recorder = lum::recorder;
using ulsi::GenericPhotometricLight;
using ulsi::UnicodeString;
using ulsi_test::Owned;
using Names = std::vector<std::string>;

constexpr float kPi = 3.1415927f;
// A shape code outside 0 to 5: no mesh and an emitter factor of 1, so "intensity" shows the value alone.
constexpr int kNoShape = 6;

ULSI_ACCESSOR_TABLE_TEST(GenericPhotometricLightParameters, GenericPhotometricLight,
                         ULSI_GENERICPHOTOMETRICLIGHT_PARAMETERS)

// The 42 parameters and the two every interface has, and no other.
TEST(GenericPhotometricLightParameters, RegistersItsParametersAndNoOther)
{
    ulsi_test::Stackable<GenericPhotometricLight> light;
    int count = 0;
    for (const ulsi::AParameter* parameter : light) {
        (void)parameter;
        ++count;
    }
    EXPECT_EQ(count, 44);
}

using ulsi_test::listingsNamed;

TEST(GenericPhotometricLightParameters, DebugVariablesAreRegisteredAtTheirDefaults)
{
    ulsi_test::resetPhotometricDebugVariables();
    struct Case {
        const char* name;
        const char* type;
        const char* value;
    };
    const Case cases[] = {
        {"LineLightOrientation", "double[3]", "0;1;0"},
        {"LineLightDiffuseOrientationSwap", "bool", "false"},
        {"PhotometricLightDistribution", "int", "-1"},
        {"PhotometricLightShape", "int", "-1"},
        {"PhotometricLightCylinderRadius", "double", "-1"},
        {"PhotometricLightCylinderLength", "double", "-1"},
        {"PhotometricLightSphereRadius", "double", "-1"},
        {"PhotometricLightIntensityMultiplier", "double", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<ulsi::DVarListing> rows = listingsNamed(c.name);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].typeHint, c.type);
        if (rows[0].typeHint == "double")
            EXPECT_EQ(std::strtod(rows[0].value.c_str(), nullptr), std::strtod(c.value, nullptr));
        else
            EXPECT_EQ(rows[0].value, c.value);
    }
    EXPECT_EQ(ulsi::LineLightOrientation.values(), (std::vector<double>{0.0, 1.0, 0.0}));
}

class PhotometricLightUpdate : public ulsi_test::PhotometricLightTest {};

lum::Vec3f kelvinColor(float kelvin, lum::Vec3f filter = {1.0f, 1.0f, 1.0f})
{
    return ulsi::InterfaceUtil::kelvin2RGB(kelvin, 1.0f, filter);
}

lum::Vec3f times(const lum::Vec3f& v, float f)
{
    return {v.x * f, v.y * f, v.z * f};
}

// The default preset, index 0, is 2800 K; lightTemperature counts only for an index outside the presets.
TEST_F(PhotometricLightUpdate, NewLightIsASphereLightOfItsPointEmitter)
{
    ASSERT_TRUE(m_light->update());
    EXPECT_EQ(recorder::shader(shader()).name, "hvd_lmsh_Lgt_Sphere");
    EXPECT_EQ(entity().shader, shader());
    // A sphere of diameter 0.01 (60 vertices at a budget of 64).
    EXPECT_EQ(geometry().positions.size(), 60u);
    EXPECT_NEAR(geometry().positions[0].y, 0.005f, 1e-9f);
    const lum::Vec3f color = kelvinColor(2800.0f);
    const lum::THandle none = lum::invalidHandle(lum::ClassTexture);
    EXPECT_FALSE(sentBool("u_light_shape_visible"));
    EXPECT_TRUE(sentBool("cast_shadows"));
    EXPECT_FALSE(sentBool("lightAffectShadowCol"));
    EXPECT_EQ(sentVec3f("shadowCol"), (lum::Vec3f{0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(sentFloat("shadowDensity"), 1.0f);
    EXPECT_FALSE(sentBool("useShadowColMap"));
    EXPECT_EQ(sentTexture("shadowColMap"), none);
    EXPECT_FALSE(sentBool("projMapOn"));
    EXPECT_EQ(sentTexture("projMap"), none);
    EXPECT_EQ(sentVec3f("color"), color);
    ulsi_test::expectNear(sentVec3f("integratedColor"), times(color, 6000.0f), 1e-3f);
    EXPECT_EQ(sentFloat("intensity"), 6000.0f);
    EXPECT_EQ(ulsi_test::uniformNames(shader()).size(), 12u);
    ulsi_test::expectNoRefusedUniform(shader());
}

// Each distribution's shader and the uniforms it receives, in the order they are sent.
TEST_F(PhotometricLightUpdate, EachDistributionDrivesItsShader)
{
    const Names maps = {"cast_shadows",    "lightAffectShadowCol", "shadowCol", "shadowDensity",
                        "useShadowColMap", "shadowColMap",         "projMapOn", "projMap"};
    const Names colors = {"color", "integratedColor", "intensity"};
    const auto join = [](std::initializer_list<Names> parts) {
        Names all{"u_light_shape_visible"};
        for (const Names& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    struct Case {
        int distribution;
        const char* shaderName;
        Names sent;
    };
    const Case cases[] = {
        {0, "hvd_lmsh_Lgt_Sphere", join({maps, colors})},
        {1, "hvd_lmsh_Lgt_Spot", join({{"hotspot", "falloff", "decay"}, maps, colors})},
        {2, "hvd_lmsh_Lgt_Diffuse", join({maps, colors})},
        // Without a file the web sends none of its own uniforms.
        {3, "hvd_lmsh_Lgt_PhotometricWeb",
         join({{"webRotationMatrix"},
               maps,
               {"areaType", "discRadius", "rectangleWidth", "rectangleLength", "rgbLightColor"}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shaderName);
        m_light->set_distribution(c.distribution);
        recorder::reset();
        ASSERT_TRUE(m_light->update());
        EXPECT_EQ(recorder::shader(shader()).name, c.shaderName);
        EXPECT_EQ(ulsi_test::uniformNames(shader()), c.sent);
        ulsi_test::expectNoRefusedUniform(shader());
    }
}

TEST_F(PhotometricLightUpdate, ShaderIsMadeAgainOnlyWhenTheDistributionChanges)
{
    ASSERT_TRUE(m_light->update());
    ASSERT_TRUE(m_light->update());
    EXPECT_EQ(recorder::shader(shader()).compileCount, 1);

    m_light->set_distribution(1);
    ASSERT_TRUE(m_light->update());
    ASSERT_TRUE(m_light->update());
    EXPECT_EQ(recorder::shader(shader()).name, "hvd_lmsh_Lgt_Spot");
    EXPECT_EQ(recorder::shader(shader()).compileCount, 2);

    // The debug variable counts as a change of distribution, and so does letting it go again.
    ulsi::AShader::debugSetDVarByName("PhotometricLightDistribution", "2");
    ASSERT_TRUE(m_light->update());
    EXPECT_EQ(recorder::shader(shader()).name, "hvd_lmsh_Lgt_Diffuse");
    ulsi::AShader::debugSetDVarByName("PhotometricLightDistribution", "-1");
    ASSERT_TRUE(m_light->update());
    ASSERT_TRUE(m_light->update());
    EXPECT_EQ(recorder::shader(shader()).name, "hvd_lmsh_Lgt_Spot");
    EXPECT_EQ(recorder::shader(shader()).compileCount, 4);
}

// The debug variable converts as well as selects: a spot forced diffuse divides a flux by pi.
TEST_F(PhotometricLightUpdate, ForcedDistributionIsBuiltAndConvertedAsItsOwn)
{
    m_light->set_distribution(1);
    m_light->set_intensityUnits(1);
    m_light->set_lightobjectareatype(kNoShape);
    ulsi::AShader::debugSetDVarByName("PhotometricLightDistribution", "2");
    ASSERT_TRUE(m_light->update());
    EXPECT_EQ(recorder::shader(shader()).name, "hvd_lmsh_Lgt_Diffuse");
    EXPECT_NEAR(sentFloat("intensity"), 477.465f, 1e-3f);
}

// Intensity in the unit of intensityUnits, per distribution, for an emitter without factor.
TEST_F(PhotometricLightUpdate, IntensityIsConvertedFromItsUnits)
{
    struct Case {
        int distribution;
        int units;
        float value;
        float expected;
    };
    const Case cases[] = {
        {0, 0, 1500.0f, 1500.0f},
        {0, 1, 1500.0f, 119.366f},
        {2, 1, 1500.0f, 477.465f},
        {1, 1, 1500.0f, 5766.5f},
        // Electrical power: times the efficiency 15, then a flux.
        {0, 3, 100.0f, 119.366f},
        {2, 3, 100.0f, 477.465f},
        {1, 3, 100.0f, 5766.5f},
        // Illuminance at 3: times 9, and no conversion by the distribution.
        {0, 2, 10.0f, 90.0f},
        {1, 2, 10.0f, 90.0f},
        {2, 2, 10.0f, 90.0f},
        // Another unit reads as an intensity.
        {0, 4, 1500.0f, 1500.0f},
        {1, -1, 1500.0f, 1500.0f},
    };
    m_light->set_lightobjectareatype(kNoShape);
    m_light->set_illuminanceAt(3.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "distribution " << c.distribution << " units " << c.units);
        m_light->set_distribution(c.distribution);
        m_light->set_intensityUnits(c.units);
        m_light->set_intensityValue(c.value);
        ASSERT_TRUE(m_light->update());
        EXPECT_NEAR(sentFloat("intensity"), c.expected, c.expected * 2e-5f);
    }
}

// Dimmer, loss factor, the debug multiplier, photometric scale and scene unit all scale the intensity.
TEST_F(PhotometricLightUpdate, IntensityFactors)
{
    m_light->set_lightobjectareatype(kNoShape);
    m_light->set_dimmer(0.5f);
    m_light->set_lightLossFactor(0.8f);
    ulsi::AShader::debugSetDVarByName("PhotometricLightIntensityMultiplier", "2");
    ASSERT_TRUE(m_light->update());
    EXPECT_FLOAT_EQ(sentFloat("intensity"), 1200.0f);
    const lum::Vec3f color = sentVec3f("color");
    ulsi_test::expectNear(sentVec3f("integratedColor"), times(color, 1200.0f), 1e-3f);

    m_light->set_photometric_scale(4.0f);
    ASSERT_TRUE(m_light->update());
    EXPECT_FLOAT_EQ(sentFloat("intensity"), 300.0f);

    // One foot is 12 inches: the intensity is divided by their square.
    m_light->set_photometric_scale(1.0f);
    m_light->set_scene_unit(8194);
    ASSERT_TRUE(m_light->update());
    EXPECT_FLOAT_EQ(sentFloat("intensity"), 1200.0f / 144.0f);

    // A unit the converter does not know leaves the intensity unconverted.
    m_light->set_scene_unit(1);
    ASSERT_TRUE(m_light->update());
    EXPECT_FLOAT_EQ(sentFloat("intensity"), 1200.0f);
}

TEST_F(PhotometricLightUpdate, PhotometricScaleZeroSendsNoInfinity)
{
    for (int distribution = 0; distribution < 4; ++distribution) {
        SCOPED_TRACE(distribution);
        m_light->set_distribution(distribution);
        m_light->set_photometric_scale(0.0f);
        recorder::reset();
        ASSERT_TRUE(m_light->update());
        ulsi_test::expectFiniteUniforms(shader());
        const char* emitted = distribution == 3 ? "rgbLightColor" : "integratedColor";
        EXPECT_EQ(sentVec3f(emitted), (lum::Vec3f{0.0f, 0.0f, 0.0f}));
    }
}

TEST_F(PhotometricLightUpdate, SpotConesAndDecay)
{
    struct Case {
        float hotSpot, fallOff;
        float hotspot, falloff, decay;
    };
    const Case cases[] = {
        {0.5f, 1.0f, 0.968912f, 0.877583f, 21.948f},
        // A falloff not wider than the hot spot is widened by 2 for the shader, not for the flux.
        {0.5f, 0.5f, 0.968912f, 0.315322f, 21.948f},
    };
    m_light->set_distribution(1);
    m_light->set_intensityUnits(1);
    m_light->set_lightobjectareatype(kNoShape);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "hotSpot " << c.hotSpot << " fallOff " << c.fallOff);
        m_light->set_hotSpot(c.hotSpot);
        m_light->set_fallOff(c.fallOff);
        ASSERT_TRUE(m_light->update());
        EXPECT_NEAR(sentFloat("hotspot"), c.hotspot, 1e-5f);
        EXPECT_NEAR(sentFloat("falloff"), c.falloff, 1e-5f);
        EXPECT_NEAR(sentFloat("decay"), c.decay, 1e-3f);
        const double expected = ulsi::spotLumenToCandela(c.hotSpot, c.fallOff, 1500.0);
        EXPECT_NEAR(sentFloat("intensity"), static_cast<float>(expected), 1e-2f);
        EXPECT_EQ(m_light->get_fallOff(), c.fallOff);
    }
    EXPECT_NEAR(ulsi::spotLumenToCandela(0.5f, 1.0f, 1500.0), 5766.5, 0.1);
}

// The flux of a cone cut at its falloff: the lobe's integral out to the falloff's half angle.
TEST(PhotometricSpot, LumenToCandelaIsTheCutLobesIntegral)
{
    for (float hotSpot : {0.2f, 0.5f, 1.0f, 2.0f}) {
        for (float fallOff : {0.6f, 1.5f, 3.0f, 3.5f}) {
            SCOPED_TRACE(::testing::Message() << hotSpot << " " << fallOff);
            const double ch = static_cast<double>(std::cos(hotSpot * 0.5f));
            const double cf = static_cast<double>(std::cos(fallOff * 0.5f));
            const double n = std::log(0.5) / std::log(ch) + 1.0;
            // Integral of cos^(n-1) over the cap from 0 to the falloff's half angle (the whole hemisphere
            // beyond 90 degrees), by the midpoint rule.
            const double upper = cf > 0.0 ? std::acos(cf) : 3.14159265358979 / 2.0;
            double integral = 0.0;
            const int steps = 20000;
            for (int k = 0; k < steps; ++k) {
                const double theta = (k + 0.5) * upper / steps;
                integral += std::pow(std::cos(theta), n - 1.0) * std::sin(theta) * (upper / steps);
            }
            integral *= 2.0 * 3.14159265358979;
            EXPECT_NEAR(ulsi::spotLumenToCandela(hotSpot, fallOff, 1000.0), 1000.0 / integral,
                        1000.0 / integral * 1e-4);
        }
    }
}

// A hot spot of 0 is the narrowest lobe, one of pi or more the widest; a falloff of 0 has no solid angle.
// None sends an infinity or NaN.
TEST_F(PhotometricLightUpdate, DegenerateSpotSendsFiniteValues)
{
    struct Case {
        float hotSpot, fallOff;
    };
    const Case cases[] = {{0.0f, 1.0f}, {0.0f, 0.0f}, {kPi, 1.0f}, {4.0f, 4.5f}, {-0.5f, 1.0f}, {0.5f, 0.0f}};
    m_light->set_distribution(1);
    for (int units : {0, 1, 3}) {
        m_light->set_intensityUnits(units);
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message()
                         << "units " << units << " hotSpot " << c.hotSpot << " fallOff " << c.fallOff);
            m_light->set_hotSpot(c.hotSpot);
            m_light->set_fallOff(c.fallOff);
            recorder::reset();
            ASSERT_TRUE(m_light->update());
            ulsi_test::expectFiniteUniforms(shader());
        }
    }
    // The limits: a very narrow lobe (large decay, large peak) and a flat one (decay near 0).
    EXPECT_GT(ulsi::spotDecay(0.0f), 1e6f);
    EXPECT_GT(ulsi::spotLumenToCandela(0.0f, 1.0f, 1.0), 1e5);
    EXPECT_GT(ulsi::spotDecay(kPi), 0.0f);
    EXPECT_LT(ulsi::spotDecay(kPi), 0.01f);
    // Beyond 90 degrees the falloff cuts nothing: the lobe's whole hemisphere, 2 pi / n.
    EXPECT_NEAR(ulsi::spotLumenToCandela(4.0f, 4.5f, 1.0),
                (ulsi::spotDecay(4.0f) + 1.0) / (2.0 * 3.14159265358979), 1e-6);
}

TEST_F(PhotometricLightUpdate, ColourFromTemperatureOrRGB)
{
    struct Case {
        int preset;
        float temperature;
        int shifting;
        float dimmer;
        float kelvin;
    };
    const Case cases[] = {
        {0, 3500.0f, 0, 1.0f, 2800.0f},
        {19, 3500.0f, 0, 1.0f, 5000.0f},
        {18, 3500.0f, 0, 1.0f, 6500.0f},
        {20, 3500.0f, 0, 1.0f, 3500.0f},
        {-1, 4100.0f, 0, 1.0f, 4100.0f},
        // Dimming shifts the temperature only with colorShifting above 0 and a dimmer below 1.
        {-1, 3500.0f, 1, 0.5f, 3500.0f * std::pow(0.5f, 0.42f)},
        {-1, 3500.0f, 0, 0.5f, 3500.0f},
        {-1, 3500.0f, 1, 1.0f, 3500.0f},
    };
    const lum::Vec4f filter{0.5f, 1.0f, 0.25f, 1.0f};
    m_light->set_filterColor(filter);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kelvin);
        m_light->set_lightTempPresets(c.preset);
        m_light->set_lightTemperature(c.temperature);
        m_light->set_colorShifting(c.shifting);
        m_light->set_dimmer(c.dimmer);
        ASSERT_TRUE(m_light->update());
        EXPECT_EQ(sentVec3f("color"), kelvinColor(c.kelvin, {0.5f, 1.0f, 0.25f}));
    }
    EXPECT_NEAR(3500.0f * std::pow(0.5f, 0.42f), 2616.0f, 1.0f);

    m_light->set_lightColorUnits(1);
    m_light->set_filterColor(lum::Vec4f{0.5f, 1.0f, 1.0f, 1.0f});
    m_light->set_rgbLightColor(lum::Vec4f{1.0f, 0.2f, 0.4f, 1.0f});
    ASSERT_TRUE(m_light->update());
    EXPECT_EQ(sentVec3f("color"), (lum::Vec3f{0.5f, 0.2f, 0.4f}));
}

// The shader step runs before the colour: the new shader stays, and no uniform after the flag is sent.
TEST_F(PhotometricLightUpdate, UnknownColourUnitsFailAfterTheShader)
{
    m_light->set_lightColorUnits(2);
    EXPECT_FALSE(m_light->update());
    EXPECT_EQ(recorder::shader(shader()).name, "hvd_lmsh_Lgt_Sphere");
    EXPECT_EQ(ulsi_test::uniformNames(shader()), Names{"u_light_shape_visible"});
    m_light->set_lightColorUnits(0);
    ASSERT_TRUE(m_light->update());
    EXPECT_EQ(recorder::shader(shader()).compileCount, 1);
}

TEST_F(PhotometricLightUpdate, LightOffOrAmbientOnlyDetachesTheShader)
{
    ASSERT_TRUE(m_light->update());
    const lum::THandle attached = entity().geometry;
    for (int ambient = 0; ambient < 2; ++ambient) {
        SCOPED_TRACE(ambient);
        m_light->set_on(ambient == 1);
        m_light->set_ambientOnly(ambient == 1);
        m_light->set_distribution(1);
        recorder::reset();
        ASSERT_TRUE(m_light->update());
        EXPECT_EQ(entity().shader, lum::invalidHandle(lum::ClassShader));
        EXPECT_EQ(entity().geometry, attached);
        EXPECT_TRUE(recorder::uniformCalls(shader()).empty());
        EXPECT_EQ(recorder::shader(shader()).name, "hvd_lmsh_Lgt_Sphere");
        // A changed shape flag still reaches the shader.
        m_light->set_lightobjectvisible(true);
        ASSERT_TRUE(m_light->update());
        EXPECT_EQ(ulsi_test::uniformNames(shader()), Names{"u_light_shape_visible"});
        m_light->set_lightobjectvisible(false);
        ASSERT_TRUE(m_light->update());
    }
    m_light->set_on(true);
    m_light->set_ambientOnly(false);
    ASSERT_TRUE(m_light->update());
    EXPECT_EQ(entity().shader, shader());
    EXPECT_EQ(recorder::shader(shader()).name, "hvd_lmsh_Lgt_Spot");
}

// A visible shape on the first update is told to the shader once it exists, never to a shader without one.
TEST_F(PhotometricLightUpdate, VisibleShapeOnTheFirstUpdateIsNotRefused)
{
    m_light->set_lightobjectvisible(true);
    recorder::reset();
    ASSERT_TRUE(m_light->update());
    ulsi_test::expectNoRefusedUniform(shader());
    EXPECT_TRUE(recorder::lastUniform(shader(), "u_light_shape_visible")->asBool());
}

TEST_F(PhotometricLightUpdate, UnknownDistributionFailsBeforeAnyShader)
{
    ASSERT_TRUE(m_light->update());
    for (int distribution : {4, 5, -2}) {
        SCOPED_TRACE(distribution);
        m_light->set_distribution(distribution);
        recorder::reset();
        EXPECT_FALSE(m_light->update());
        EXPECT_EQ(recorder::shader(shader()).compileCount, 0);
        EXPECT_TRUE(recorder::uniformCalls(shader()).empty());
        EXPECT_EQ(recorder::shader(shader()).name, "hvd_lmsh_Lgt_Sphere");
    }
    // Back to the shader it holds: nothing to compile.
    m_light->set_distribution(0);
    ASSERT_TRUE(m_light->update());
    EXPECT_EQ(recorder::shader(shader()).compileCount, 0);
}

// 4 is the value of a light that never had a shader: it creates none and fails at the distribution step.
TEST_F(PhotometricLightUpdate, DistributionFourOnANewLightFails)
{
    m_light->set_distribution(4);
    EXPECT_FALSE(m_light->update());
    EXPECT_EQ(recorder::shader(shader()).compileCount, 0);
}

TEST_F(PhotometricLightUpdate, FailedCreationIsTriedAgain)
{
    recorder::failCompile();
    EXPECT_FALSE(m_light->update());
    EXPECT_EQ(entity().shader, shader());
    EXPECT_TRUE(recorder::uniformCalls(shader()).empty());
    ASSERT_TRUE(m_light->update());
    EXPECT_EQ(recorder::shader(shader()).name, "hvd_lmsh_Lgt_Sphere");
    EXPECT_EQ(recorder::shader(shader()).compileCount, 2);
}

// lightobjectexponent and webHasSymmetry are kept for the host only.
TEST_F(PhotometricLightUpdate, KeptParametersChangeNothingSent)
{
    const auto sent = [&] {
        std::vector<std::pair<std::string, std::vector<float>>> all;
        for (const recorder::UniformCall& call : calls())
            all.emplace_back(call.name, call.floats);
        return all;
    };
    ASSERT_TRUE(m_light->update());
    recorder::reset();
    ASSERT_TRUE(m_light->update());
    const auto plain = sent();
    m_light->set_lightobjectexponent(7.0f);
    m_light->set_webHasSymmetry(false);
    recorder::reset();
    ASSERT_TRUE(m_light->update());
    EXPECT_EQ(sent(), plain);
}

class PhotometricLightMaps : public ulsi_test::PhotometricLightTest {
protected:
    // The image as the cache holds it; held for the test so that it stays the same texture.
    lum::THandle cachedTexture(const wchar_t* fileName)
    {
        m_held.emplace_back();
        EXPECT_EQ(ulsi::InterfaceUtil::createTexture(
                      m_held.back(), ulsi::TextureParameters(UnicodeString(fileName), false, false)),
                  ulsi::StatusSuccess);
        return m_held.back().handle();
    }
    void TearDown() override
    {
        m_held.clear();
        PhotometricLightTest::TearDown();
    }

    std::vector<ulsi::TextureRef> m_held;
};

// Both maps: the cached image while switched on with a name; the invalid handle when switched off, without
// a name or when the image cannot be read, so no earlier image stays bound.
TEST_F(PhotometricLightMaps, MapFollowsItsSwitchAndName)
{
    struct Map {
        const char* uniform;
        const wchar_t* image;
        void (GenericPhotometricLight::*setOn)(const bool&);
        void (GenericPhotometricLight::*setName)(const UnicodeString&);
        void (GenericPhotometricLight::*link)(const ulsi::TextureInfo*);
    };
    const Map maps[] = {
        {"shadowColMap", L"shadow.png", &GenericPhotometricLight::set_useShadowColMap,
         &GenericPhotometricLight::set_shadowColMap,
         &GenericPhotometricLight::set_linked_texture_shadowColMap},
        {"projMap", L"proj.png", &GenericPhotometricLight::set_projMapOn,
         &GenericPhotometricLight::set_projMap, &GenericPhotometricLight::set_linked_texture_projMap},
    };
    const lum::THandle none = lum::invalidHandle(lum::ClassTexture);
    for (const Map& map : maps) {
        SCOPED_TRACE(map.uniform);
        Owned<GenericPhotometricLight> light(new GenericPhotometricLight());
        m_light.swap(light);
        const lum::THandle image = cachedTexture(map.image);

        ((*m_light).*map.setName)(UnicodeString(map.image));
        ASSERT_TRUE(m_light->update());
        EXPECT_EQ(sentTexture(map.uniform), none) << "switched off";

        ((*m_light).*map.setOn)(true);
        ASSERT_TRUE(m_light->update());
        EXPECT_EQ(sentTexture(map.uniform), image) << "the cached image";

        ((*m_light).*map.setName)(UnicodeString());
        ASSERT_TRUE(m_light->update());
        EXPECT_EQ(sentTexture(map.uniform), none) << "no name";

        ((*m_light).*map.setName)(UnicodeString(L"missing.png"));
        ASSERT_TRUE(m_light->update());
        EXPECT_EQ(sentTexture(map.uniform), none) << "an image that cannot be read";

        // A linked bitmap names the file in the parameter's place.
        ulsi::TextureInfo_UnifiedBitmap bitmap;
        bitmap.set_fileName(UnicodeString(map.image));
        ((*m_light).*map.link)(&bitmap);
        ASSERT_TRUE(m_light->update());
        EXPECT_EQ(sentTexture(map.uniform), image) << "the linked bitmap's file";

        ((*m_light).*map.setOn)(false);
        ASSERT_TRUE(m_light->update());
        EXPECT_EQ(sentTexture(map.uniform), none) << "switched off again";
        ulsi_test::expectNoRefusedUniform(shader());
        m_light.swap(light);
    }
}

// The light holds no texture of a map it does not use: the cached image goes when its last user lets go.
TEST_F(PhotometricLightMaps, SwitchedOffMapLetsItsImageGo)
{
    m_light->set_useShadowColMap(true);
    m_light->set_shadowColMap(UnicodeString(L"shadow.png"));
    ASSERT_TRUE(m_light->update());
    const lum::THandle image = sentTexture("shadowColMap");
    ASSERT_TRUE(recorder::texture(image).live);
    m_light->set_useShadowColMap(false);
    ASSERT_TRUE(m_light->update());
    EXPECT_FALSE(recorder::texture(image).live);
    EXPECT_FALSE(sentBool("useShadowColMap"));
}

TEST_F(PhotometricLightMaps, ShadowUniformsAreSentAsTheyStand)
{
    m_light->set_shadowOn(false);
    m_light->set_lightAffectShadowCol(true);
    m_light->set_shadowCol(lum::Vec4f{0.9f, 0.5f, 0.25f, 0.1f});
    m_light->set_shadowDensity(0.3f);
    m_light->set_projMapOn(true);
    ASSERT_TRUE(m_light->update());
    EXPECT_FALSE(sentBool("cast_shadows"));
    EXPECT_TRUE(sentBool("lightAffectShadowCol"));
    EXPECT_EQ(sentVec3f("shadowCol"), (lum::Vec3f{0.9f, 0.5f, 0.25f}));
    EXPECT_EQ(sentFloat("shadowDensity"), 0.3f);
    EXPECT_FALSE(sentBool("useShadowColMap"));
    EXPECT_TRUE(sentBool("projMapOn"));
    EXPECT_EQ(sentTexture("projMap"), lum::invalidHandle(lum::ClassTexture));
}

class PhotometricWebLight : public ulsi_test::PhotometricLightTest {
protected:
    void SetUp() override
    {
        PhotometricLightTest::SetUp();
        m_light->set_distribution(3);
        m_web = writeFile("web.ies", ulsi_test::hemisphereWeb());
    }

    // The textures the light's web shader was given, in the order map, theta, phi.
    std::vector<lum::THandle> webTextures()
    {
        std::vector<lum::THandle> handles;
        for (const char* name : {"webMap", "thetaCDF", "phiCDF"}) {
            const auto call = recorder::lastUniform(shader(), name);
            handles.push_back(call ? call->texture : 0);
        }
        return handles;
    }

    // What the light's web builds of the file, on its own.
    static ulsi::PhotometricWeb webOf(const UnicodeString& fileName)
    {
        return ulsi::PhotometricWeb(lum::invalidHandle(lum::ClassShader), fileName, ulsi::TextureRef(),
                                    ulsi::TextureRef(), ulsi::TextureRef());
    }

    UnicodeString m_web;
};

TEST_F(PhotometricWebLight, WebFillsItsTexturesAndUniforms)
{
    m_light->set_lightProfileFileName(m_web);
    m_light->set_intensityUnits(1);
    m_light->set_lightobjectareatype(kNoShape);
    ASSERT_TRUE(m_light->update());
    EXPECT_EQ(recorder::shader(shader()).name, "hvd_lmsh_Lgt_PhotometricWeb");
    for (lum::THandle texture : webTextures())
        EXPECT_TRUE(recorder::texture(texture).contents.has_value()) << recorder::describeHandle(texture);
    ulsi_test::expectNoRefusedUniform(shader());
    EXPECT_TRUE(m_messages.warnings.empty());

    const ulsi::PhotometricWeb web = webOf(m_web);
    const float expected = static_cast<float>(web.lumenScale(1500.0f));
    ASSERT_NE(expected, 1500.0f);
    const lum::Vec3f color = kelvinColor(2800.0f);
    EXPECT_EQ(sentInt("areaType"), kNoShape);
    EXPECT_EQ(sentFloat("discRadius"), 1.0f);
    EXPECT_EQ(sentFloat("rectangleWidth"), 1.0f);
    EXPECT_EQ(sentFloat("rectangleLength"), 1.0f);
    ulsi_test::expectNear(sentVec3f("rgbLightColor"), times(color, expected), 1e-2f);
    EXPECT_EQ(sentInt("web_photo_type"), 1);
    EXPECT_FALSE(recorder::lastUniform(shader(), "color").has_value());
}

// The three web textures are made on the first web update and refilled in place afterwards, also after a
// time under another distribution.
TEST_F(PhotometricWebLight, WebTexturesAreMadeOnceAndKept)
{
    m_light->set_lightProfileFileName(m_web);
    ASSERT_TRUE(m_light->update());
    const std::vector<lum::THandle> first = webTextures();
    const int textures = recorder::liveCount(lum::ClassTexture);
    m_light->set_distribution(0);
    ASSERT_TRUE(m_light->update());
    m_light->set_distribution(3);
    recorder::reset();
    ASSERT_TRUE(m_light->update());
    EXPECT_EQ(webTextures(), first);
    EXPECT_EQ(recorder::liveCount(lum::ClassTexture), textures);
    EXPECT_EQ(recorder::texture(first[0]).creations.size(), 1u) << "refilled at this update";
}

// Under the web a flux (or a power times the efficiency) becomes the web's peak intensity; an intensity
// and an illuminance are left as they are.
TEST_F(PhotometricWebLight, IntensityIsConvertedByTheWeb)
{
    struct Case {
        int units;
        float value;
        const char* multiplier;
        double flux; // the flux the web converts; 0 for none
        float expected;
    };
    const Case cases[] = {
        {0, 1500.0f, "1", 0.0, 1500.0f}, {1, 1500.0f, "1", 1500.0, 0.0f}, {3, 100.0f, "1", 1500.0, 0.0f},
        {2, 10.0f, "1", 0.0, 90.0f},     {1, 1500.0f, "2", 3000.0, 0.0f},
    };
    const ulsi::PhotometricWeb web = webOf(m_web);
    m_light->set_lightProfileFileName(m_web);
    m_light->set_lightColorUnits(1);
    m_light->set_lightobjectareatype(kNoShape);
    m_light->set_illuminanceAt(3.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "units " << c.units << " multiplier " << c.multiplier);
        m_light->set_intensityUnits(c.units);
        m_light->set_intensityValue(c.value);
        ulsi::AShader::debugSetDVarByName("PhotometricLightIntensityMultiplier", c.multiplier);
        ASSERT_TRUE(m_light->update());
        const float expected = c.flux > 0.0 ? static_cast<float>(web.lumenScale(c.flux)) : c.expected;
        EXPECT_NEAR(sentVec3f("rgbLightColor").x, expected, expected * 1e-6f);
    }
    EXPECT_NEAR(web.lumenScale(1500.0), 3000.0, 1e-9) << "the fixture's peak is twice its lumens";
}

TEST_F(PhotometricWebLight, LinkedBitmapNamesTheFile)
{
    m_light->set_lightProfileFileName(UnicodeString(L"not-this.ies"));
    ulsi::TextureInfo_UnifiedBitmap bitmap;
    bitmap.set_fileName(m_web);
    m_light->set_linked_texture_lightProfileFileName(&bitmap);
    ASSERT_TRUE(m_light->update());
    EXPECT_TRUE(recorder::lastUniform(shader(), "webMap").has_value());
    EXPECT_TRUE(m_messages.warnings.empty());
}

// A file that gives no web is named to the host; the light still updates, without web uniforms, with the
// flux unconverted and a vertical span of 0.
TEST_F(PhotometricWebLight, UnusableFileIsReportedAndTheLightGoesOn)
{
    struct Case {
        const char* label;
        UnicodeString fileName;
        std::string fault;
    };
    const UnicodeString empty = writeFile("empty.ies", "");
    const UnicodeString cut = writeFile("cut.ies", "IESNA:LM-63-1995\nTILT=NONE\n1 1000 1 3 4 1 2 0 0 0\n");
    const UnicodeString missing = writeFile("gone.ies", "");
    std::filesystem::remove(missing.c_str());
    const Case cases[] = {
        {"missing", missing, "Cannot open the IES file \"" + std::string(missing.c_str()) + "\""},
        {"empty", empty,
         "The IES file \"" + std::string(empty.c_str()) + "\" holds no complete photometric web"},
        {"cut", cut, "The IES file \"" + std::string(cut.c_str()) + "\" holds no complete photometric web"},
    };
    m_light->set_intensityUnits(1);
    m_light->set_lightobjectareatype(1);
    m_light->set_lightColorUnits(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        m_light->set_lightProfileFileName(c.fileName);
        m_messages.warnings.clear();
        recorder::reset();
        ASSERT_TRUE(m_light->update());
        EXPECT_EQ(m_messages.warnings, Names{c.fault});
        EXPECT_FALSE(recorder::lastUniform(shader(), "webMap").has_value());
        // The quad (span 0), factor 1, and the flux as it stands.
        EXPECT_EQ(geometry().positions.size(), 4u);
        EXPECT_EQ(sentVec3f("rgbLightColor"), (lum::Vec3f{1500.0f, 1500.0f, 1500.0f}));
    }
    // No file named: nothing to report.
    m_light->set_lightProfileFileName(UnicodeString());
    m_messages.warnings.clear();
    ASSERT_TRUE(m_light->update());
    EXPECT_TRUE(m_messages.warnings.empty());
}

TEST_F(PhotometricWebLight, PlacementMatrixIsSentTransposed)
{
    const float half = kPi / 2.0f;
    m_light->set_webRotation(lum::Vec3f{0.0f, 0.0f, half});
    ASSERT_TRUE(m_light->update());
    const auto call = recorder::lastUniform(shader(), "webRotationMatrix");
    ASSERT_TRUE(call.has_value());
    EXPECT_TRUE(call->transpose);
    const lum::Mat4f m = call->asMat4f();
    const float firstRows[] = {0, 1, 0, 0, -1, 0, 0, 0};
    for (int i = 0; i < 8; ++i)
        EXPECT_NEAR(m.m[i], firstRows[i], 1e-6f) << i;

    m_light->set_webRotation(lum::Vec3f{});
    m_light->set_webTranslation(lum::Vec3f{1.0f, 2.0f, 3.0f});
    ASSERT_TRUE(m_light->update());
    const lum::Mat4f moved = recorder::lastUniform(shader(), "webRotationMatrix")->asMat4f();
    const float lastRow[] = {1, 2, 3, 1};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(moved.m[12 + i], lastRow[i]);
}

lum::Vec3f transformPoint(const lum::Mat4f& m, const lum::Vec3f& p)
{
    return {p.x * m.m[0] + p.y * m.m[4] + p.z * m.m[8] + m.m[12],
            p.x * m.m[1] + p.y * m.m[5] + p.z * m.m[9] + m.m[13],
            p.x * m.m[2] + p.y * m.m[6] + p.z * m.m[10] + m.m[14]};
}

// A point is scaled, moved, then turned about z, y and x, each right-handed.
TEST(PhotometricWebPlacement, ScaleThenMoveThenTurnZYX)
{
    const float half = kPi / 2.0f;
    struct Case {
        lum::Vec3f rotation, translation, scale, point, expected;
    };
    const Case cases[] = {
        {{half, 0, 0}, {}, {1, 1, 1}, {0, 1, 0}, {0, 0, 1}},
        {{0, half, 0}, {}, {1, 1, 1}, {0, 0, 1}, {1, 0, 0}},
        {{0, 0, half}, {}, {1, 1, 1}, {1, 0, 0}, {0, 1, 0}},
        // z before x: x then z would leave (0, 1, 0).
        {{half, 0, half}, {}, {1, 1, 1}, {1, 0, 0}, {0, 0, 1}},
        // Scale, then move, then turn.
        {{0, 0, half}, {1, 0, 0}, {2, 1, 1}, {1, 0, 0}, {0, 3, 0}},
    };
    for (const Case& c : cases) {
        const lum::Mat4f m = ulsi::webPlacementMatrix(c.rotation, c.translation, c.scale);
        ulsi_test::expectNear(transformPoint(m, c.point), c.expected, 1e-6f);
    }
}

// A copy of a web light gets its own web textures: updating one never rewrites the other's.
TEST_F(PhotometricWebLight, CopyHasItsOwnWebTextures)
{
    m_light->set_lightProfileFileName(m_web);
    m_light->set_useShadowColMap(true);
    m_light->set_shadowColMap(UnicodeString(L"shadow.png"));
    ulsi::TextureInfo_UnifiedBitmap bitmap;
    m_light->set_linked_texture_rgbLightColor(&bitmap);
    ASSERT_TRUE(m_light->update());
    const std::vector<lum::THandle> original = webTextures();
    const lum::THandle shadow = recorder::lastUniform(shader(), "shadowColMap")->texture;

    GenericPhotometricLight copy(*m_light);
    EXPECT_NE(copy.getHandle(), shader());
    EXPECT_NE(copy.getLightHandle(), m_light->getLightHandle());
    EXPECT_EQ(copy.get_lightProfileFileName(), m_web);
    ASSERT_TRUE(copy.has_linked_texture_rgbLightColor());
    EXPECT_NE(copy.get_linked_texture_rgbLightColor(), m_light->get_linked_texture_rgbLightColor());

    recorder::reset();
    ASSERT_TRUE(copy.update());
    EXPECT_EQ(recorder::shader(copy.getHandle()).name, "hvd_lmsh_Lgt_PhotometricWeb");
    for (const char* name : {"webMap", "thetaCDF", "phiCDF"}) {
        const lum::THandle own = recorder::lastUniform(copy.getHandle(), name)->texture;
        for (lum::THandle other : original)
            EXPECT_NE(own, other) << name;
    }
    for (lum::THandle texture : original)
        EXPECT_TRUE(recorder::texture(texture).creations.empty()) << "the original's web was rewritten";
    // The cached image is shared.
    EXPECT_EQ(recorder::lastUniform(copy.getHandle(), "shadowColMap")->texture, shadow);
    EXPECT_EQ(recorder::entity(copy.getLightHandle()).shader, copy.getHandle());
}

// Assignment takes the parameters and keeps the light's own renderer objects, shader and web textures.
TEST_F(PhotometricWebLight, AssignmentKeepsItsOwnWebTextures)
{
    m_light->set_lightProfileFileName(m_web);
    ASSERT_TRUE(m_light->update());
    const std::vector<lum::THandle> original = webTextures();

    Owned<GenericPhotometricLight> other(new GenericPhotometricLight());
    other->set_distribution(3);
    ASSERT_TRUE(other->update());
    const lum::THandle otherEntity = other->getLightHandle();
    *other = *m_light;
    EXPECT_EQ(other->getLightHandle(), otherEntity);
    EXPECT_EQ(other->get_lightProfileFileName(), m_web);
    recorder::reset();
    ASSERT_TRUE(other->update());
    EXPECT_EQ(recorder::shader(other->getHandle()).compileCount, 0);
    for (lum::THandle texture : original)
        EXPECT_TRUE(recorder::texture(texture).creations.empty());
    EXPECT_TRUE(recorder::lastUniform(other->getHandle(), "webMap").has_value());
}

TEST_F(PhotometricLightUpdate, CloneGivesNoLight)
{
    EXPECT_EQ(m_light->clone(), nullptr);
}

TEST_F(PhotometricLightUpdate, FactoryMakesItUnderItsName)
{
    ulsi::AShader* made = ulsi::InterfaceFactory::getRef()->createInterface(L"GenericPhotometricLight");
    ASSERT_NE(made, nullptr);
    EXPECT_NE(dynamic_cast<GenericPhotometricLight*>(made), nullptr);
    made->destroy();
}

// A light constructed before init has no entity or geometry: it builds no mesh, yet its shader is made.
TEST_F(PhotometricLightUpdate, LightBeforeInitBuildsNoShape)
{
    ulsi::AShader::shutdown();
    Owned<GenericPhotometricLight> early(new GenericPhotometricLight());
    ulsi::AShader::init(&m_reader, UnicodeString(), &m_messages, nullptr, nullptr, nullptr);
    const int geometries = recorder::liveCount(lum::ClassGeometry);
    recorder::reset();
    EXPECT_TRUE(early->update());
    EXPECT_EQ(recorder::liveCount(lum::ClassGeometry), geometries);
    EXPECT_EQ(early->getLightHandle(), lum::invalidHandle(lum::ClassEntity));
    EXPECT_EQ(recorder::shader(early->getHandle()).name, "hvd_lmsh_Lgt_Sphere");
    for (const recorder::CallEntry& entry : recorder::callLog())
        EXPECT_NE(entry.op, "init") << entry.line;
}

} // namespace
