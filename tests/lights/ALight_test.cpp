/*
 * Checks the light base class through a bare subclass and a recorder of renderer calls: which
 * renderer objects a light creates and destroys, and how its shape-visible flag reaches the
 * shader. A test usually prepares a light, resets the recorder so that the preparation is
 * forgotten, acts, and then reads what was recorded. The two debug variables used here are shared
 * by all lights, so the fixture puts them back after each test.
 */
#include "UlvoLumoraShaderInterface/ALight.h"

#include "UlvoLumoraShaderInterface/Lights.h"
#include "lights/LightSupport.h"
#include "lights/LightTestSupport.h"

#include "support/OwnedInterface.h"

#include "lum/lum.h"
#include "lum/recorder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

namespace ulsi = Ulvo::LumoraShaderInterface;
namespace recorder = lum::recorder;
using ulsi::DVarTristate;
using ulsi_test::Owned;

// The base's own update, and a shader that declares the flag's uniform.
class TestLight : public ulsi::ALight {
public:
    using ALight::getGeometryLightHandle;
    // Can be called again on the same light to replace its program. A successful call also sends
    // the flag the light holds, so a test that counts sends has to reset the recorder afterwards.
    bool makeShader() { return createLightShader(ulsi::UnicodeString(L"PointLight")); }
};

constexpr lum::THandle kNoEntity = lum::invalidHandle(lum::ClassEntity);
constexpr lum::THandle kNoGeometry = lum::invalidHandle(lum::ClassGeometry);
constexpr lum::THandle kNoRenderAttributes = lum::invalidHandle(lum::ClassRenderAttributes);

class ALightTest : public ulsi_test::StartedLibrary {
protected:
    // Without this, a test that leaves the flag forced off or "SampleAsLight" false would change
    // what lights in later tests send and how they are constructed.
    void TearDown() override
    {
        *ulsi::lightShapeVisible = DVarTristate::unchanged;
        ulsi::AShader::debugSetDVarByName("SampleAsLight", "true");
        StartedLibrary::TearDown();
    }

    // A light whose shader declares "u_light_shape_visible", with the history before it forgotten.
    static Owned<TestLight> compiledLight()
    {
        // The reset has to follow makeShader(), which sends the flag itself; otherwise that send
        // would appear in the call log and as an extra first entry in sentFlags().
        Owned<TestLight> light(new TestLight());
        EXPECT_TRUE(light->makeShader());
        recorder::reset();
        return light;
    }

    // The values of every "u_light_shape_visible" the renderer accepted since the last reset.
    static std::vector<bool> sentFlags(TestLight& light)
    {
        // Any other uniform name, or a call the renderer refused, fails the test here. It
        // therefore suits only lights that send nothing but the flag.
        std::vector<bool> flags;
        for (const recorder::UniformCall& call : recorder::uniformCalls(light.getHandle())) {
            EXPECT_EQ(call.name, "u_light_shape_visible");
            EXPECT_EQ(call.status, recorder::StatusOk);
            flags.push_back(call.asBool());
        }
        return flags;
    }
};

TEST_F(ALightTest, LightBeforeInitKeepsInvalidObjectsAndStillDestroysThem)
{
    // The light is constructed while the library is shut down, and the library is started again
    // before anything is checked. This shows that a later init does not supply the objects the
    // light missed.
    ulsi::AShader::shutdown();
    // Counted before the constructor runs, so that the comparison below covers both the
    // construction and the init.
    const int entities = recorder::liveCount(lum::ClassEntity);
    auto* light = new TestLight();
    ulsi::AShader::init(nullptr, ulsi::UnicodeString(), nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(light->getLightHandle(), kNoEntity);
    EXPECT_EQ(light->getGeometryLightHandle(), kNoGeometry);
    EXPECT_EQ(recorder::liveCount(lum::ClassEntity), entities);

    // Read now because the light must not be used after destroy().
    const lum::THandle shader = light->getHandle();
    recorder::reset();
    light->destroy();
    // The invalid handles are passed to the renderer's destroy as well, in the same order as for a
    // complete light: entity, geometry, render attributes, shader.
    EXPECT_EQ(recorder::destroyCalls(),
              (std::vector<lum::THandle>{kNoEntity, kNoGeometry, kNoRenderAttributes, shader}));
}

TEST_F(ALightTest, LightAfterInitOwnsEntityGeometryAndRenderAttributes)
{
    auto* light = new TestLight();
    // The handles are copied first, since the checks after destroy() still need them to look up
    // the ended objects.
    const lum::THandle entity = light->getLightHandle();
    const lum::THandle geometry = light->getGeometryLightHandle();
    const recorder::EntityState state = recorder::entity(entity);
    const lum::THandle attributes = state.renderAttributes;
    ASSERT_TRUE(state.live);
    EXPECT_TRUE(recorder::geometry(geometry).live);
    // The base creates the geometry but puts no mesh into it.
    EXPECT_FALSE(recorder::geometry(geometry).initialized);
    EXPECT_EQ(state.setRenderAttributesCount, 1);
    // The concrete light attaches its shader and its shape.
    EXPECT_EQ(state.shader, lum::invalidHandle(lum::ClassShader));
    EXPECT_EQ(state.geometry, kNoGeometry);
    const recorder::RenderAttributesState values = recorder::renderAttributes(attributes);
    ASSERT_TRUE(values.live);
    // Value 1 follows "SampleAsLight", which is true here; value 2 is true whatever that variable
    // says.
    EXPECT_EQ(values.values, (std::vector<std::pair<int, bool>>{{1, true}, {2, true}}));
    EXPECT_EQ(recorder::callsOutsideEdit(), 0);

    const lum::THandle shader = light->getHandle();
    recorder::reset();
    light->destroy();
    EXPECT_EQ(recorder::destroyCalls(), (std::vector<lum::THandle>{entity, geometry, attributes, shader}));
    EXPECT_FALSE(recorder::entity(entity).live);
    EXPECT_FALSE(recorder::geometry(geometry).live);
    EXPECT_FALSE(recorder::renderAttributes(attributes).live);
}

// Render attribute 1 takes the value of "SampleAsLight" when the light is constructed; a later change
// reaches only lights constructed later.
TEST_F(ALightTest, SampleAsLightIsReadAtConstruction)
{
    Owned<TestLight> before(new TestLight());
    ulsi::AShader::debugSetDVarByName("SampleAsLight", "false");
    Owned<TestLight> after(new TestLight());
    // Goes from the light to its entity, then to the render attributes attached to that entity,
    // and reads value 1 there.
    const auto sampleAsLight = [](TestLight& light) {
        return recorder::renderAttributes(recorder::entity(light.getLightHandle()).renderAttributes).value(1);
    };
    EXPECT_EQ(sampleAsLight(*before), true);
    EXPECT_EQ(sampleAsLight(*after), false);
    EXPECT_EQ(recorder::renderAttributes(recorder::entity(after->getLightHandle()).renderAttributes).value(2),
              true);
}

TEST_F(ALightTest, ChangedFlagIsSentAndTheSameFlagSendsNothing)
{
    Owned<TestLight> light = compiledLight();
    // A new light already holds false, so this is no change and nothing is sent.
    light->setLightShapeVisible(false);
    EXPECT_TRUE(recorder::callLog().empty());
    EXPECT_FALSE(light->isLightShapeVisible());

    light->setLightShapeVisible(true);
    EXPECT_TRUE(light->isLightShapeVisible());
    EXPECT_EQ(sentFlags(*light), std::vector<bool>{true});

    recorder::reset();
    *ulsi::lightShapeVisible = DVarTristate::off;
    // The new value is compared with the light's own flag, not with what would be sent. The flag
    // is already true, so nothing goes out although the forced value is now false; the shader
    // learns of it at the next send.
    light->setLightShapeVisible(true);
    EXPECT_TRUE(recorder::callLog().empty());
}

// The debug variable decides what the shader receives at every send; the light keeps its own flag.
TEST_F(ALightTest, DebugVariableForcesTheSentValueNotTheFlag)
{
    struct Case {
        DVarTristate::states forced;
        bool flag;
        bool sent;
    };
    // Traced for on with flag false: the light is first set to true and that send is forgotten,
    // then setting false sends true, update() sends true again, and the light still reports false.
    const Case cases[] = {
        {DVarTristate::off, true, false},      {DVarTristate::on, true, true},
        {DVarTristate::unchanged, true, true}, {DVarTristate::on, false, true},
        {DVarTristate::off, false, false},     {DVarTristate::unchanged, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "forced " << c.forced << " flag " << c.flag);
        Owned<TestLight> light = compiledLight();
        // Gives the light the opposite flag first. A new light holds false, so without this
        // setting false would send nothing and only the send from update() would be recorded.
        if (!c.flag) light->setLightShapeVisible(true);
        recorder::reset();
        *ulsi::lightShapeVisible = c.forced;
        light->setLightShapeVisible(c.flag);
        // The base's update sends it as well.
        EXPECT_TRUE(light->update());
        // The first entry comes from the setter, the second from update().
        EXPECT_EQ(sentFlags(*light), (std::vector<bool>{c.sent, c.sent}));
        EXPECT_EQ(light->isLightShapeVisible(), c.flag);
    }
}

// A flag set before the light's shader exists is kept and reaches the shader when it is made, and every
// later shader: a new program starts without the values of the one before.
TEST_F(ALightTest, FlagBeforeTheShaderIsKept)
{
    Owned<TestLight> light(new TestLight());
    recorder::reset();
    light->setLightShapeVisible(true);
    EXPECT_TRUE(light->isLightShapeVisible());
    // Not even a refused call is recorded: without a shader the setter only stores the flag.
    EXPECT_TRUE(recorder::uniformCalls(light->getHandle()).empty());
    // The base's update fails while there is no shader to receive the flag.
    EXPECT_FALSE(light->update());

    recorder::reset();
    // Making the shader sends the stored flag once, with no call to the setter or update().
    ASSERT_TRUE(light->makeShader());
    EXPECT_EQ(sentFlags(*light), std::vector<bool>{true});
    ASSERT_TRUE(light->makeShader());
    EXPECT_TRUE(recorder::lastUniform(light->getHandle(), "u_light_shape_visible")->asBool());
    // Leaves only the send from update() to be counted below.
    recorder::reset();
    EXPECT_TRUE(light->update());
    EXPECT_EQ(sentFlags(*light), std::vector<bool>{true});
}

TEST_F(ALightTest, ApplyLightShapeVisibleFailsWithoutAUsableShader)
{
    // An invalid handle is turned away before any renderer call is made.
    EXPECT_FALSE(ulsi::applyLightShapeVisible(lum::invalidHandle(lum::ClassShader), true));
    EXPECT_TRUE(recorder::callLog().empty());

    // This handle was valid once, so the check has to notice that its object is gone, not just
    // compare with the invalid handle.
    const lum::THandle ended = ulsi_test::newRendererObject(lum::ClassShader);
    lum::handle_internal::destroy(ended);
    recorder::reset();
    EXPECT_FALSE(ulsi::applyLightShapeVisible(ended, true));
    EXPECT_TRUE(recorder::uniformCalls(ended).empty());

    Owned<TestLight> light = compiledLight();
    // The failure applies to one send only: the first call returns false because the renderer
    // refused the uniform, and the same call then succeeds.
    recorder::failUniform("u_light_shape_visible");
    EXPECT_FALSE(ulsi::applyLightShapeVisible(light->getHandle(), true));
    EXPECT_TRUE(ulsi::applyLightShapeVisible(light->getHandle(), true));
}

TEST_F(ALightTest, LightsCannotBeCloned)
{
    Owned<TestLight> base(new TestLight());
    Owned<ulsi::StandardLight> standard(new ulsi::StandardLight());
    Owned<ulsi::DirectionalLight> directional(new ulsi::DirectionalLight());
    // Taken while the three lights exist. A clone() that made an object and still returned null
    // would raise this count.
    const int live = ulsi::AShader::debugGetNumberOfExistingShaderInterfaces();
    EXPECT_EQ(base->clone(), nullptr);
    EXPECT_EQ(standard->clone(), nullptr);
    EXPECT_EQ(directional->clone(), nullptr);
    EXPECT_EQ(ulsi::AShader::debugGetNumberOfExistingShaderInterfaces(), live);
}

} // namespace
