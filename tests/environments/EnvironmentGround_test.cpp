/*
 * Covers the environment ground: the uniforms it sends, the radius it derives from the camera
 * height, the debug variables that take precedence over its parameters, the cube and latlong
 * bindings, and the reuse of generated shader text. The fixture's update() returns the calls of
 * one update for comparison. Debug variables live in a registry shared by the whole process, so
 * the fixture puts the ground's own back after each test. Shader text is also shared between
 * instances, by name, which makes the order of updates matter in the test for it.
 */
#include "UlvoLumoraShaderInterface/BackgroundMaterials.h"
#include "UlvoLumoraShaderInterface/ShaderFactory.h"
#include "UlvoLumoraShaderInterface/TextureInfoProcedural.h"
#include "debugvars/DVarRegistry.h"
#include "environments/EnvironmentTestSupport.h"
#include "support/AccessorTable.h"
#include "support/ScopedDVar.h"

#include "Ulvo/Lumora/ClippingPlanes.h"
#include "Ulvo/Objects.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using namespace environment_test;
using ulsi_test::ScopedDVar;

// The ground's debug variables with their default texts.
const std::pair<const char*, const char*> kGroundVariables[] = {
    {"environment_ground_camera_position", "0 0 0"},
    {"environment_ground_camera_position_override", "0"},
    {"environment_ground_reflections", "unchanged"},
    {"environment_ground_roughness", "-1"},
    {"environment_ground_radius", "-1"},
    {"environment_ground_use_pivot_based_projection", "unchanged"},
};

class EnvironmentGroundTest : public InterfaceFixture<ulsi::EnvironmentGround> {
protected:
    void TearDown() override
    {
        // Debug variables outlive the fixture, so without this a radius or camera position set by
        // one test would reach the next one. It also covers a test that stops at a failed
        // assertion.
        for (const auto& [name, text] : kGroundVariables)
            setDVar(name, text);
        InterfaceFixture::TearDown();
    }

    float radius() { return lastCall(update(), "ground_radius")->asFloat(); }
    void linkImage(const wchar_t* path)
    {
        // The bitmap ends with this method while the updates come later, so the setter must not
        // keep its address.
        const ulsi::TextureInfo_UnifiedBitmap bitmap = bitmapOf(path);
        ground->set_linked_texture_environment_image(&bitmap);
    }
    // The registry indices of the variables of that name, in registry order.
    static std::vector<std::size_t> registryIndices(const char* name)
    {
        std::vector<std::size_t> indices;
        const std::vector<ulsi::DVarListing> listing = ulsi::DVarRegistry::instance().list();
        for (std::size_t i = 0; i < listing.size(); ++i)
            if (listing[i].name == name) indices.push_back(i);
        return indices;
    }

    Owned<ulsi::EnvironmentGround>& ground = subject;
};

TEST_F(EnvironmentGroundTest, AccessorTable)
{
    ulsi_test::Stackable<ulsi::EnvironmentGround> fresh;
    ULSI_CHECK_ACCESSOR_TABLE(fresh, ULSI_ENVIRONMENT_GROUND_PARAMETERS);
    ULSI_CHECK_ACCESSOR_TABLE(fresh, ULSI_AMATERIAL_PARAMETERS);
    EXPECT_FALSE(fresh.isTransparent());
    EXPECT_EQ(fresh.clone(), nullptr);
}

TEST_F(EnvironmentGroundTest, FirstUpdateUnbindsTheImagesThenSendsTheDefaults)
{
    const std::vector<UniformCall> calls = update();
    EXPECT_EQ(recorder::shader(ground->getHandle()).name, "EnvironmentGround");
    // Both maps come first and unbound because no image is linked; with a usable image, only the
    // map of the chosen format is sent.
    EXPECT_EQ(namesOf(calls),
              (std::vector<std::string>{
                  "environment_map_latlong", "environment_map_cube", "enabled", "environment_matrix",
                  "use_envmap_latlong", "environment_camera_position", "ground_radius", "ground_center",
                  "upper_hemisphere_average_color", "reflections", "roughness", "use_pivot_based_projection",
                  "use_ground_solid_color", "ground_solid_color"}));
    EXPECT_EQ(lastCall(calls, "environment_map_latlong")->texture, kNoTexture);
    EXPECT_EQ(lastCall(calls, "environment_map_latlong")->kind, recorder::UniformKind::Texture2D);
    EXPECT_EQ(lastCall(calls, "environment_map_cube")->texture, kNoTexture);
    EXPECT_EQ(lastCall(calls, "environment_map_cube")->kind, recorder::UniformKind::TextureCube);
    EXPECT_TRUE(lastCall(calls, "enabled")->asBool());
    const UniformCall matrix = *lastCall(calls, "environment_matrix");
    EXPECT_EQ(matrix.asMat3f(), lum::Mat3f());
    EXPECT_FALSE(matrix.transpose);
    EXPECT_FALSE(lastCall(calls, "use_envmap_latlong")->asBool());
    EXPECT_EQ(lastCall(calls, "environment_camera_position")->asVec3f(), (lum::Vec3f{0.0f, 1.5f, 0.0f}));
    EXPECT_EQ(lastCall(calls, "ground_radius")->asFloat(), 15.0f) << "ten times the height along y";
    EXPECT_EQ(lastCall(calls, "ground_center")->asVec3f(), (lum::Vec3f{0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(lastCall(calls, "upper_hemisphere_average_color")->asVec3f(),
              (lum::Vec3f{1000.0f, 1000.0f, 1000.0f}));
    EXPECT_FALSE(lastCall(calls, "reflections")->asBool());
    EXPECT_EQ(lastCall(calls, "roughness")->asFloat(), 0.0f);
    EXPECT_TRUE(lastCall(calls, "use_pivot_based_projection")->asBool());
    EXPECT_FALSE(lastCall(calls, "use_ground_solid_color")->asBool());
    expectNoRefusedUniform(ground->getHandle());

    ASSERT_EQ(ground->numVaryings(), 1);
    EXPECT_STREQ(ground->varying(0), "uv");
    EXPECT_EQ(ground->varyingType(0), ulsi::AMaterial::VaryingFloat2);
}

TEST_F(EnvironmentGroundTest, SolidColourIsLinearizedByTheMode)
{
    // In mode 1 the default 0.3 goes through the sRGB curve: ((0.3 + 0.055) / 1.055) to the power
    // 2.4 is about 0.0732. The other two modes send 0.3 as it stands.
    struct Case {
        const char* mode;
        float sent;
    };
    constexpr Case kCases[] = {{"1", 0.07323897f}, {"0", 0.3f}, {"2", 0.3f}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.mode);
        // LinearizationOverride is not in kGroundVariables and so not reset by TearDown; this
        // object's lifetime limits the setting to one round.
        const ScopedDVar mode(ulsi::LinearizationOverride, c.mode);
        const lum::Vec3f colour = lastCall(update(), "ground_solid_color")->asVec3f();
        EXPECT_NEAR(colour.x, c.sent, 1e-6f);
        EXPECT_EQ(colour.x, colour.z);
    }
}

TEST_F(EnvironmentGroundTest, RadiusComesFromTheCameraHeightAlongTheUpAxis)
{
    struct Case {
        const char* name;
        lum::Vec3f orientation;
        lum::Vec3f camera;
        float groundRadius;
        const char* variable;
        float radius;
    };
    // With no radius given, the radius is ten times the camera's coordinate on the up axis: camera
    // {2, 3, 4} gives 40 for z and 20 for x. An orientation that is not x or z within a tiny
    // tolerance falls back to y, so 1.0000001 still counts as z but 1.001 gives 30. A radius
    // parameter of 0 or -1 means not given, whereas 7 is used as it is. A variable of 12 wins over
    // that 7, while 0 or -1 leaves it alone.
    const Case kCases[] = {
        {"z up", {0.0f, 0.0f, 1.0f}, {2.0f, 3.0f, 4.0f}, -1.0f, "-1", 40.0f},
        {"x up", {1.0f, 0.0f, 0.0f}, {2.0f, 3.0f, 4.0f}, -1.0f, "-1", 20.0f},
        {"a diagonal takes y", {0.0f, 0.7071f, 0.7071f}, {2.0f, 3.0f, 4.0f}, -1.0f, "-1", 30.0f},
        {"one ulp off z is z", {0.0f, 0.0f, 1.0000001f}, {2.0f, 3.0f, 4.0f}, -1.0f, "-1", 40.0f},
        {"far off z is y", {0.0f, 0.0f, 1.001f}, {2.0f, 3.0f, 4.0f}, -1.0f, "-1", 30.0f},
        {"-0 is 0", {-0.0f, 0.0f, 1.0f}, {2.0f, 3.0f, 4.0f}, -1.0f, "-1", 40.0f},
        {"below the origin", {0.0f, 1.0f, 0.0f}, {0.0f, -2.0f, 0.0f}, 0.0f, "-1", -20.0f},
        {"not from the centre", {0.0f, 1.0f, 0.0f}, {5.0f, 2.0f, 5.0f}, -1.0f, "-1", 20.0f},
        {"given radius", {0.0f, 1.0f, 0.0f}, {0.0f, 9.0f, 0.0f}, 7.0f, "-1", 7.0f},
        {"variable over the parameter", {0.0f, 1.0f, 0.0f}, {0.0f, 9.0f, 0.0f}, 7.0f, "12", 12.0f},
        {"variable 0 has no effect", {0.0f, 1.0f, 0.0f}, {0.0f, 9.0f, 0.0f}, 7.0f, "0", 7.0f},
    };
    // A centre off the origin shows that the height is measured from the origin: a camera at y 2
    // must give 20, where measuring from the centre would give (2 - 3) * 10 = -10.
    ground->set_ground_center({3.0f, 3.0f, 3.0f});
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ground->set_ground_orientation(c.orientation);
        ground->set_environment_camera_position(c.camera);
        ground->set_ground_radius(c.groundRadius);
        setDVar("environment_ground_radius", c.variable);
        EXPECT_EQ(radius(), c.radius);
    }
}

TEST_F(EnvironmentGroundTest, CameraPositionVariableReplacesTheParameterWhileOverridden)
{
    setDVar("environment_ground_camera_position", "0 10 0");
    std::vector<UniformCall> calls = update();
    EXPECT_EQ(lastCall(calls, "environment_camera_position")->asVec3f(), (lum::Vec3f{0.0f, 1.5f, 0.0f}));

    // Only with the override on does the position count, and it then feeds the radius too: 10 * 10
    // = 100 instead of 10 * 1.5 = 15.
    setDVar("environment_ground_camera_position_override", "1");
    calls = update();
    EXPECT_EQ(lastCall(calls, "environment_camera_position")->asVec3f(), (lum::Vec3f{0.0f, 10.0f, 0.0f}));
    EXPECT_EQ(lastCall(calls, "ground_radius")->asFloat(), 100.0f);
}

TEST_F(EnvironmentGroundTest, VariablesDecideReflectionsRoughnessAndProjection)
{
    // For roughness a negative variable, -0.5 as well as -1, leaves the parameter in force, while
    // 0 is a real value and replaces it. The radius variable differs, since there 0 has no effect.
    struct Case {
        const char* reflections;
        const char* roughness;
        const char* pivot;
        bool sentReflections;
        float sentRoughness;
        bool sentPivot;
    };
    // Parameters: reflections on, roughness 0.5, pivot projection off. A tristate reads "unchanged" as 2.
    constexpr Case kCases[] = {
        {"unchanged", "-1", "unchanged", true, 0.5f, false},
        {"0", "0", "1", false, 0.0f, true},
        {"1", "-0.5", "0", true, 0.5f, false},
        {"unchanged", "0.25", "unchanged", true, 0.25f, false},
    };
    // The parameters are moved away from their defaults (off, 0 and on), so a value that passes
    // through cannot be mistaken for an untouched default.
    ground->set_reflections(true);
    ground->set_roughness(0.5f);
    ground->set_use_pivot_based_projection(false);
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.reflections) + " " + c.roughness + " " + c.pivot);
        setDVar("environment_ground_reflections", c.reflections);
        setDVar("environment_ground_roughness", c.roughness);
        setDVar("environment_ground_use_pivot_based_projection", c.pivot);
        const std::vector<UniformCall> calls = update();
        EXPECT_EQ(lastCall(calls, "reflections")->asBool(), c.sentReflections);
        EXPECT_EQ(lastCall(calls, "roughness")->asFloat(), c.sentRoughness);
        EXPECT_EQ(lastCall(calls, "use_pivot_based_projection")->asBool(), c.sentPivot);
    }
}

// Every name has a second definition that nothing reads: a setting by name counts two, a setting by registry
// index reaches one entry, and only the one the ground reads changes what it sends.
TEST_F(EnvironmentGroundTest, EachVariableIsDefinedTwice)
{
    for (const auto& [name, text] : kGroundVariables) {
        SCOPED_TRACE(name);
        EXPECT_EQ(registryIndices(name).size(), 2u);
        EXPECT_EQ(ulsi::setDVarsByNameAndStoreOverride(name, text), 2);
    }

    int effective = 0;
    // With both entries at -1 the default camera height gives 15, so 12 can only come from the
    // entry just set.
    for (const std::size_t index : registryIndices("environment_ground_radius")) {
        ASSERT_EQ(ulsi::DVarRegistry::instance().setDVarAt(index, "12", nullptr),
                  ulsi::DVarSetResult::Accepted);
        if (radius() == 12.0f) ++effective;
        // This must be undone before the next round: if the entry that is read kept its 12, the
        // other one could seem effective as well and the count could reach 2.
        ulsi::DVarRegistry::instance().setDVarAt(index, "-1", nullptr);
    }
    EXPECT_EQ(effective, 1);
}

TEST_F(EnvironmentGroundTest, CubeImageBindsTheCubeAndTheOtherFormatKeepsItsBinding)
{
    linkImage(kSky);
    std::vector<UniformCall> calls = update();
    const UniformCall cube = *lastCall(calls, "environment_map_cube");
    ASSERT_TRUE(live(cube.texture));
    EXPECT_EQ(descriptorOf(cube.texture).dimension, 3);
    EXPECT_EQ(descriptorOf(cube.texture).texelType, 2) << "linearized";
    EXPECT_FALSE(sent(calls, "environment_map_latlong"));
    EXPECT_FALSE(lastCall(calls, "use_envmap_latlong")->asBool());

    // The format switch makes a second texture from the same image without touching the first, so
    // both are live until an update finds no usable image.
    ground->set_environment_image_has_cube_format(false);
    calls = update();
    const UniformCall latLong = *lastCall(calls, "environment_map_latlong");
    ASSERT_TRUE(live(latLong.texture));
    EXPECT_EQ(descriptorOf(latLong.texture).dimension, 1);
    EXPECT_EQ(descriptorOf(latLong.texture).wrapU, 1);
    EXPECT_EQ(descriptorOf(latLong.texture).wrapV, 1);
    EXPECT_FALSE(sent(calls, "environment_map_cube")) << "keeps its former value";
    EXPECT_TRUE(live(cube.texture)) << "until an update binds no image";
    EXPECT_TRUE(lastCall(calls, "use_envmap_latlong")->asBool());

    // An image of another kind is no image: both released and unbound.
    const ulsi::TextureInfo_Noise noise;
    ground->set_linked_texture_environment_image(&noise);
    calls = update();
    EXPECT_EQ(lastCall(calls, "environment_map_latlong")->texture, kNoTexture);
    EXPECT_EQ(lastCall(calls, "environment_map_cube")->texture, kNoTexture);
    EXPECT_FALSE(live(cube.texture));
    EXPECT_FALSE(live(latLong.texture));
    expectNoRefusedUniform(ground->getHandle());
}

TEST_F(EnvironmentGroundTest, ImageThatFailsReleasesBothAndUnbindsThem)
{
    linkImage(kSky);
    // Only the cube texture was made here, yet both uniforms must be sent as unbound after the
    // failure.
    const lum::THandle cube = lastCall(update(), "environment_map_cube")->texture;
    linkImage(kMissing);
    const std::vector<UniformCall> calls = update();
    EXPECT_EQ(lastCall(calls, "environment_map_latlong")->texture, kNoTexture);
    EXPECT_EQ(lastCall(calls, "environment_map_cube")->texture, kNoTexture);
    EXPECT_FALSE(live(cube));
}

// The ground compiles the text its name last produced when that text was made for the same graphs, and a
// text of its own otherwise: a text made for other graphs would declare another shader.
TEST_F(EnvironmentGroundTest, LastGeneratedTextServesOnlyTheSameGraphs)
{
    const Ulvo::Objects::UStringA* name = Ulvo::Objects::InternA("EnvironmentGround");
    ulsi::ShaderFactory* factory = ulsi::AShader::shaderFactory();
    // The fixture's ground has to update first, so that the last text kept under the name is the
    // one for plain graphs.
    ASSERT_TRUE(ground->update());
    const std::string first = recorder::shader(ground->getHandle()).text;

    Owned<ulsi::EnvironmentGround> same(new ulsi::EnvironmentGround());
    EXPECT_EQ(std::string(factory->GetStaticShaderCodeForMaterial(name, same.get())), first);
    ASSERT_TRUE(same->update());
    EXPECT_EQ(recorder::shader(same->getHandle()).text, first);

    Owned<ulsi::EnvironmentGround> noisy(new ulsi::EnvironmentGround());
    const ulsi::TextureInfo_Noise noise;
    noisy->set_linked_texture_environment_image(&noise);
    // An empty text means there is nothing to reuse, as the last one was made without the noise
    // graph; the update then compiles a text of its own under another shader name.
    EXPECT_STREQ(factory->GetStaticShaderCodeForMaterial(name, noisy.get()), "");
    ASSERT_TRUE(noisy->update());
    const std::string variant = recorder::shader(noisy->getHandle()).name;
    EXPECT_NE(variant, "EnvironmentGround") << "a variant for the graph";

    // The noise variant has replaced the remembered text, so even plain graphs get nothing now:
    // the latest text counts, not one for each set of graphs. Generating again must give the same
    // text as the first time.
    Owned<ulsi::EnvironmentGround> plainAgain(new ulsi::EnvironmentGround());
    EXPECT_STREQ(factory->GetStaticShaderCodeForMaterial(name, plainAgain.get()), "");
    ASSERT_TRUE(plainAgain->update());
    EXPECT_EQ(recorder::shader(plainAgain->getHandle()).name, "EnvironmentGround");
    EXPECT_EQ(recorder::shader(plainAgain->getHandle()).text, first);
    for (ulsi::EnvironmentGround* each : {ground.get(), same.get(), noisy.get(), plainAgain.get()})
        expectNoRefusedUniform(each->getHandle());
}

TEST_F(EnvironmentGroundTest, ClippingPlanesAreDeclared)
{
    ASSERT_TRUE(ground->update());
    // This call sends uniforms outside update(), so they are read from the calls recorded for the
    // handle; the check for refused uniforms then shows whether the shader accepts them.
    ground->setGlobalClippingPlanes(Ulvo::Lumora::_LumoraGlobalClippingPlaneContainer(), true);
    EXPECT_FALSE(lastCall(ground->getHandle(), "_transparentHint")->asBool()) << "never transparent";
    expectNoRefusedUniform(ground->getHandle());
}

} // namespace
