/*
 * Runs one typed test over five background and ground interfaces: a compile that fails must make
 * update return false and send no uniforms, and the next update must compile again.
 */
#include "UlvoLumoraShaderInterface/BackgroundMaterials.h"
#include "UlvoLumoraShaderInterface/Backgrounds.h"
#include "environments/EnvironmentTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace environment_test;

template <class Interface> class ShaderCreationTest : public InterfaceFixture<Interface> {
};

using Interfaces =
    ::testing::Types<ulsi::SimpleBackgroundEnvironment, ulsi::BackgroundImage, ulsi::BackgroundGradient,
                     ulsi::BackgroundGeometry, ulsi::EnvironmentGround>;
TYPED_TEST_SUITE(ShaderCreationTest, Interfaces);

TYPED_TEST(ShaderCreationTest, FailedCreationSendsNothingAndIsTriedAgain)
{
    lum::THandle shader = this->subject->getHandle();
    // Makes the next compile fail. The count of 2 below is this failed attempt plus the one retry
    // that succeeds.
    recorder::failCompile();
    EXPECT_FALSE(this->subject->update());
    EXPECT_TRUE(recorder::uniformCalls(shader).empty());
    EXPECT_TRUE(this->subject->update());
    EXPECT_EQ(recorder::shader(shader).compileCount, 2);
    this->expectNoRefusedUniform(shader);

    // Kept: later updates make no shader.
    EXPECT_TRUE(this->subject->update());
    EXPECT_EQ(recorder::shader(shader).compileCount, 2);
}

} // namespace
