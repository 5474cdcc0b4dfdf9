/*
 * Updates gradient backgrounds and compares the uniform calls recorded for their handle with the
 * expected names and values. Each test that updates builds its own instance, so the recorded calls
 * begin with that instance's first update. Parameters go in through the setters, update() sends
 * them, and only then are the calls read back.
 */
#include "UlvoLumoraShaderInterface/Backgrounds.h"
#include "environments/EnvironmentTestSupport.h"
#include "support/AccessorTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace environment_test;

class BackgroundGradientTest : public EnvironmentFixture {};

TEST_F(BackgroundGradientTest, AccessorTable)
{
    ulsi_test::Stackable<ulsi::BackgroundGradient> fresh;
    ULSI_CHECK_ACCESSOR_TABLE(fresh, ULSI_BACKGROUND_GRADIENT_PARAMETERS);
    ULSI_CHECK_ACCESSOR_TABLE(fresh, ULSI_AENVIRONMENT_PARAMETERS);
    EXPECT_EQ(fresh.clone(), nullptr);
}

TEST_F(BackgroundGradientTest, FirstUpdateSendsTheDefaultsThenTheTilingValues)
{
    Owned<ulsi::BackgroundGradient> gradient(new ulsi::BackgroundGradient());
    ASSERT_TRUE(gradient->update());
    const std::vector<UniformCall> calls = recorder::uniformCalls(gradient->getHandle());
    EXPECT_EQ(recorder::shader(gradient->getHandle()).name, "GradientBackground");
    // The lists are compared whole, so a uniform that is added, dropped, sent twice or moved fails
    // here, not just a wrong value.
    EXPECT_EQ(namesOf(calls),
              (std::vector<std::string>{"u_hasLightRepresentation", "twoColorsOnly", "backgroundTopColor",
                                        "backgroundMiddleColor", "backgroundBottomColor", "rotationAngle",
                                        "u_tilingPosition", "u_tilingFullImageSize", "u_tilingEnabled"}));
    EXPECT_TRUE(lastCall(calls, "twoColorsOnly")->asBool());
    for (const char* colour : {"backgroundTopColor", "backgroundMiddleColor", "backgroundBottomColor"})
        EXPECT_EQ(lastCall(calls, colour)->asVec3f(), (lum::Vec3f{0.7f, 0.7f, 0.7f})) << colour;
    EXPECT_EQ(lastCall(calls, "rotationAngle")->asFloat(), 0.0f);
    EXPECT_EQ(lastCall(calls, "u_tilingFullImageSize")->asVec2i(), (lum::Vec2i{-1, -1}));
    expectNoRefusedUniform(gradient->getHandle());
}

TEST_F(BackgroundGradientTest, EachParameterReachesItsOwnUniformUnchanged)
{
    Owned<ulsi::BackgroundGradient> gradient(new ulsi::BackgroundGradient());
    gradient->set_gradientUseTwoColors(true);
    gradient->set_gradientColorTop({1.0f, 0.5f, 0.25f});
    gradient->set_gradientColorMiddle({0.5f, 0.5f, 0.5f});
    gradient->set_gradientColorBottom({0.0f, 0.125f, 0.75f});
    gradient->set_gradientRotationAngle(-2.5f);
    // Mode 1 makes the ground's solid colour drop from 0.3 to about 0.073; here the colours must
    // still arrive exactly as set, which shows that a gradient's colours bypass linearization.
    setDVar("LinearizationOverride", "1");
    ASSERT_TRUE(gradient->update());
    setDVar("LinearizationOverride", "-1");
    const std::vector<UniformCall> calls = recorder::uniformCalls(gradient->getHandle());
    EXPECT_EQ(lastCall(calls, "backgroundTopColor")->asVec3f(), (lum::Vec3f{1.0f, 0.5f, 0.25f}));
    EXPECT_EQ(lastCall(calls, "backgroundMiddleColor")->asVec3f(), (lum::Vec3f{0.5f, 0.5f, 0.5f}))
        << "sent with two colours too";
    EXPECT_EQ(lastCall(calls, "backgroundBottomColor")->asVec3f(), (lum::Vec3f{0.0f, 0.125f, 0.75f}));
    EXPECT_EQ(lastCall(calls, "rotationAngle")->asFloat(), -2.5f);

    // True is also the default, so only this change to false proves that the flag follows its
    // parameter. The check below asks the handle anew because calls is a copy taken before this
    // update.
    gradient->set_gradientUseTwoColors(false);
    ASSERT_TRUE(gradient->update());
    EXPECT_FALSE(lastCall(gradient->getHandle(), "twoColorsOnly")->asBool());
}

} // namespace
