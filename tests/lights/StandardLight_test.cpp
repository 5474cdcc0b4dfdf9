/*
 * Checks what StandardLight hands to the renderer by reading back the calls that the lum recorder
 * logged. A test sets parameters, calls update(), and then inspects the light's entity, its
 * geometry and its shader's uniforms; the setters tried here take effect in what is sent at the
 * next update. An update builds the sphere while no shader exists, attaches the shader handle,
 * creates the shader named by the light type and then sends the colour, plus the cone cosines for
 * a spot. The recorder's log is shared, so tests that count or compare calls reset it first.
 */
#include "UlvoLumoraShaderInterface/Lights.h"

#include "UlvoLumoraShaderInterface/InterfaceFactory.h"
#include "lights/LightTestSupport.h"

#include "support/AccessorTable.h"
#include "support/OwnedInterface.h"

#include "lum/lum.h"
#include "lum/recorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

namespace ulsi = Ulvo::LumoraShaderInterface;
namespace recorder = lum::recorder;
using ulsi::StandardLight;
using ulsi_test::Owned;
using Names = std::vector<std::string>;

ULSI_ACCESSOR_TABLE_TEST(StandardLightParameters, StandardLight, ULSI_STANDARDLIGHT_PARAMETERS)

class StandardLightTest : public ulsi_test::OneLight<StandardLight> {
protected:
    // A missing uniform is reported here and comes back as NAN, so the caller's EXPECT_NEAR fails
    // too and the empty optional is never read.
    float sentFloat(const char* name)
    {
        const auto call = recorder::lastUniform(shader(), name);
        EXPECT_TRUE(call.has_value()) << name;
        return call ? call->asFloat() : NAN;
    }
};

TEST_F(StandardLightTest, FirstUpdateAttachesTheSphereAndThePointLight)
{
    ASSERT_TRUE(m_light->update());
    const recorder::EntityState state = entity();
    const recorder::GeometryState sphere = recorder::geometry(state.geometry);
    EXPECT_EQ(sphere.positions.size(), 60u);
    EXPECT_EQ(sphere.indices.size(), 198u);
    EXPECT_EQ(state.shader, shader());
    EXPECT_EQ(recorder::shader(shader()).name, "PointLight");
    EXPECT_EQ(ulsi_test::uniformNames(shader()), (Names{"u_light_shape_visible", "color"}));
    EXPECT_EQ(recorder::lastUniform(shader(), "color")->asVec3f(), (lum::Vec3f{1, 1, 1}));
    EXPECT_EQ(recorder::callsOutsideEdit(), 0);
}

// The identity placement still makes the sphere's directions unit length.
TEST_F(StandardLightTest, SphereFramesAreUnitLength)
{
    ASSERT_TRUE(m_light->update());
    const recorder::GeometryState sphere = recorder::geometry(entity().geometry);
    // Normals, tangents and bitangents are read with the position's index: the sphere carries one
    // of each per vertex.
    for (std::size_t i = 0; i < sphere.positions.size(); ++i) {
        EXPECT_NEAR(ulsi_test::length(sphere.normals[i]), 1.0f, 1e-6f) << i;
        EXPECT_NEAR(ulsi_test::length(sphere.tangents[i]), 1.0f, 1e-6f) << i;
        EXPECT_NEAR(ulsi_test::length(sphere.bitangents[i]), 1.0f, 1e-6f) << i;
    }
}

// Each type's shader declares what the light sends, the shape flag included, in the main configurations.
TEST_F(StandardLightTest, ShaderByTypeAcceptsEveryUniform)
{
    struct Case {
        int type;
        const char* shaderName;
        Names sent;
    };
    const Case cases[] = {
        {0, "PointLight", {"u_light_shape_visible", "color"}},
        {1, "SpotLight", {"u_light_shape_visible", "color", "cosUmbra", "cosPenumbra"}},
        {2, "DirectionalLight", {"u_light_shape_visible", "color"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shaderName);
        Owned<StandardLight> light(new StandardLight());
        light->set_lightobjecttype(c.type);
        // Cleared after construction and the type setter, so the call count below starts at the
        // first update.
        recorder::reset();
        ASSERT_TRUE(light->update());
        EXPECT_EQ(recorder::shader(light->getHandle()).name, c.shaderName);
        EXPECT_EQ(ulsi_test::uniformNames(light->getHandle()), c.sent);
        light->setLightShapeVisible(true);
        light->set_dimmer(3.0f);
        ASSERT_TRUE(light->update());
        light->setLightShapeVisible(false);
        ulsi_test::expectNoRefusedUniform(light->getHandle());
        // Each update creates the shader anew and so sends the shape flag again with the rest,
        // which gives twice the list. The two setLightShapeVisible calls add one each, sent at
        // once without waiting for an update. A point light makes 2 * 2 + 2 = 6 calls, a spot 2 *
        // 4 + 2 = 10.
        EXPECT_EQ(recorder::uniformCalls(light->getHandle()).size(), 2 * c.sent.size() + 2);
    }
}

TEST_F(StandardLightTest, ColorIsTheDimmedColourAsItStands)
{
    m_light->set_dimmer(2.0f);
    // Each channel is multiplied by the dimmer, 2 * (0.5, 0.25, 1) = (1, 0.5, 2). Nothing is
    // clamped to 1, and the zero alpha does not darken the result.
    m_light->set_rgbLightColor(lum::Vec4f{0.5f, 0.25f, 1.0f, 0.0f});
    ASSERT_TRUE(m_light->update());
    EXPECT_EQ(recorder::lastUniform(shader(), "color")->asVec3f(), (lum::Vec3f{1.0f, 0.5f, 2.0f}));
}

// The outer cone must be wider than the inner one by 1e-5; otherwise the cone is 2 wider.
TEST_F(StandardLightTest, SpotConesAreHalfAngleCosines)
{
    struct Case {
        float hotSpot, fallOff, umbra, penumbra;
    };
    // Both angles are halved before the cosine: hotSpot 0.5 gives cos(0.25) = 0.968912. The 2 is
    // added to fallOff, not to hotSpot: 1 and 0.2 give cos((0.2 + 2) / 2) = cos(1.1). The last two
    // rows straddle the limit: a gap of 0.000009 is widened to 3.000009, while a gap of 0.00002
    // stays as given.
    const Case cases[] = {
        {0.5f, 1.0f, 0.968912f, 0.877583f},
        {1.0f, 1.0f, std::cos(0.5f), 0.0707372f},
        {1.0f, 0.2f, std::cos(0.5f), std::cos(1.1f)},
        {1.0f, 1.000009f, std::cos(0.5f), std::cos(1.5000045f)},
        {1.0f, 1.00002f, std::cos(0.5f), std::cos(0.50001f)},
    };
    m_light->set_lightobjecttype(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "hotSpot " << c.hotSpot << " fallOff " << c.fallOff);
        m_light->set_hotSpot(c.hotSpot);
        m_light->set_fallOff(c.fallOff);
        ASSERT_TRUE(m_light->update());
        EXPECT_NEAR(sentFloat("cosUmbra"), c.umbra, 1e-6f);
        EXPECT_NEAR(sentFloat("cosPenumbra"), c.penumbra, 1e-6f);
        // The widening applies only to the cosine sent; the stored parameter keeps the caller's
        // value.
        EXPECT_EQ(m_light->get_fallOff(), c.fallOff);
    }
}

TEST_F(StandardLightTest, LightOffDetachesTheShaderAndCreatesNone)
{
    // Turned off before the first update, so no shader has been created yet when the light
    // detaches it.
    m_light->set_on(false);
    ASSERT_TRUE(m_light->update());
    EXPECT_EQ(entity().shader, lum::invalidHandle(lum::ClassShader));
    EXPECT_EQ(recorder::shader(shader()).compileCount, 0);
    EXPECT_TRUE(recorder::uniformCalls(shader()).empty());
    // No shader yet: the sphere is built again.
    ASSERT_TRUE(m_light->update());
    EXPECT_EQ(recorder::geometry(entity().geometry).initCount, 2);

    m_light->set_on(true);
    ASSERT_TRUE(m_light->update());
    EXPECT_EQ(entity().shader, shader());
    EXPECT_EQ(recorder::shader(shader()).name, "PointLight");
}

// While on, the shader is created by name at every update, so a new type switches it; the sphere is built
// only until a shader exists.
TEST_F(StandardLightTest, ShaderIsCreatedAtEveryUpdateAndTheSphereOnlyUntilThen)
{
    ASSERT_TRUE(m_light->update());
    m_light->set_lightobjecttype(2);
    ASSERT_TRUE(m_light->update());
    EXPECT_EQ(recorder::shader(shader()).name, "DirectionalLight");
    // One creation for each update, while the geometry below was initialised and attached only by
    // the first.
    EXPECT_EQ(recorder::shader(shader()).compileCount, 2);
    EXPECT_EQ(recorder::geometry(entity().geometry).initCount, 1);
    EXPECT_EQ(entity().setGeometryCount, 1);
}

TEST_F(StandardLightTest, UnknownTypeFailsAfterAttachingTheShaderHandle)
{
    m_light->set_lightobjecttype(5);
    EXPECT_FALSE(m_light->update());
    EXPECT_FALSE(m_light->update());
    // The handle is attached before the type is looked up, so it stays on the entity although
    // nothing was compiled. With no shader made, the second failed update builds the sphere again,
    // hence the count of 2 below.
    EXPECT_EQ(entity().shader, shader());
    EXPECT_EQ(recorder::shader(shader()).compileCount, 0);
    EXPECT_TRUE(recorder::uniformCalls(shader()).empty());
    EXPECT_EQ(recorder::geometry(entity().geometry).initCount, 2);
    m_light->set_lightobjecttype(-1);
    EXPECT_FALSE(m_light->update());
}

TEST_F(StandardLightTest, FailedCreationIsTriedAgain)
{
    // The fault hits one compile only, so the next update succeeds without clearing it. That
    // update still finds no shader at its start and therefore rebuilds the sphere.
    recorder::failCompile();
    EXPECT_FALSE(m_light->update());
    EXPECT_TRUE(recorder::uniformCalls(shader()).empty());
    ASSERT_TRUE(m_light->update());
    EXPECT_EQ(recorder::shader(shader()).name, "PointLight");
    EXPECT_EQ(recorder::geometry(entity().geometry).initCount, 2);
}

// Shadows, decay, attenuation and ambient reach no uniform and change nothing the renderer receives.
TEST_F(StandardLightTest, KeptParametersChangeNothingSent)
{
    // Gets the sphere and the first shader out of the way, so that both updates compared below
    // start from the same state.
    ASSERT_TRUE(m_light->update());
    const auto calls = [&] {
        std::vector<std::pair<std::string, std::vector<float>>> sent;
        // Names and float values are compared in the order sent, so a reordered or additional call
        // would also show as a difference.
        for (const recorder::UniformCall& call : recorder::uniformCalls(shader()))
            sent.emplace_back(call.name, call.floats);
        return sent;
    };
    recorder::reset();
    ASSERT_TRUE(m_light->update());
    const auto plain = calls();
    const recorder::EntityState plainEntity = entity();

    m_light->set_shadowOn(false);
    m_light->set_ambientOnly(true);
    m_light->set_decayStartDistance(7.0f);
    m_light->set_decayType(2);
    m_light->set_nearAttenuationOn(true);
    m_light->set_nearAttenuationStart(2.0f);
    m_light->set_nearAttenuationEnd(3.0f);
    m_light->set_farAttenuationOn(true);
    m_light->set_farAttenuationStart(4.0f);
    m_light->set_farAttenuationEnd(5.0f);
    m_light->set_ambientColor(lum::Vec4f{0.1f, 0.2f, 0.3f, 0.4f});
    recorder::reset();
    ASSERT_TRUE(m_light->update());
    EXPECT_EQ(calls(), plain);
    EXPECT_EQ(entity().shader, plainEntity.shader);
    EXPECT_EQ(entity().geometry, plainEntity.geometry);
}

TEST_F(StandardLightTest, FactoryMakesItUnderItsName)
{
    ulsi::AShader* made = ulsi::InterfaceFactory::getRef()->createInterface(L"StandardLight");
    ASSERT_NE(made, nullptr);
    EXPECT_NE(dynamic_cast<StandardLight*>(made), nullptr);
    // The caller owns what the factory returns and releases it through destroy().
    made->destroy();
}

// A light constructed before init never gets an entity: its updates build no shape, though its shader is
// made once the library runs.
TEST_F(StandardLightTest, LightBeforeInitBuildsNoShape)
{
    // The order matters: the light must be constructed while the library is down, and init must
    // follow before its first update.
    ulsi::AShader::shutdown();
    Owned<StandardLight> early(new StandardLight());
    ulsi::AShader::init(nullptr, ulsi::UnicodeString(), nullptr, nullptr, nullptr, nullptr);
    // Counted as a baseline, since only growth caused by the early light's update matters.
    const int geometries = recorder::liveCount(lum::ClassGeometry);
    recorder::reset();
    EXPECT_TRUE(early->update());
    EXPECT_EQ(recorder::liveCount(lum::ClassGeometry), geometries);
    EXPECT_EQ(early->getLightHandle(), lum::invalidHandle(lum::ClassEntity));
    EXPECT_EQ(recorder::shader(early->getHandle()).name, "PointLight");
}

} // namespace
