/*
 * Tests what the environment base class adds to an update, through a small subclass with a shader
 * of its own. The subclass creates its shader on the first update and then calls the base, which
 * sends one flag; the recorder shows which values reached the shader. The fixture restarts the
 * library around each test and registers the shader source before any update can ask for it.
 */
#include "UlvoLumoraShaderInterface/AEnvironment.h"

#include "UlvoLumoraShaderInterface/ShaderFactory.h"
#include "support/AccessorTable.h"

#include "Ulvo/Objects.h"
#include "lum/recorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ulsi = Ulvo::LumoraShaderInterface;
namespace recorder = lum::recorder;

namespace {

// Declares the one uniform the base sends. The name must match the one that SetUp registers and
// updateHandle asks for.
constexpr const char* kTestEnvironmentSource =
    "shader TestEnvironment : environment\n"
    "uniform bool u_hasLightRepresentation;\n"
    "void main() {}\n";

// The smallest environment: its own shader, then the base's flag.
class TestEnvironment : public ulsi::AEnvironment {
public:
    // Public so that the accessor test can hold an environment on the stack; the other tests
    // allocate theirs and end them with destroy().
    ~TestEnvironment() override = default;
    // Kept apart because updateHandle returns true even when the base fails, so update() alone
    // would not show that failure.
    bool baseResult = false;

protected:
    bool updateHandle() override
    {
        // Only the first update creates the shader; later ones find a valid handle and go straight
        // to the base.
        if (!hasValidHandle() &&
            !createNewLumoraShader(ulsi::UnicodeString(L"TestEnvironment"), ulsi::UnicodeString(), false))
            return false;
        baseResult = AEnvironment::updateHandle();
        return true;
    }
};

class AEnvironmentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ulsi::AShader::shutdown();
        ulsi::AShader::init(nullptr, ulsi::UnicodeString(), nullptr, nullptr, nullptr, nullptr);
        ulsi::AShader::shaderFactory()->RegisterShader(Ulvo::Objects::InternA("TestEnvironment"),
                                                       kTestEnvironmentSource);
        // Reset last, so that the tests do not see calls recorded during the setup.
        recorder::reset();
    }
    void TearDown() override
    {
        EXPECT_EQ(recorder::openEdits(), 0);
        // Removes faults a test has set, so they cannot make a uniform fail in the next one.
        recorder::clearFaults();
        ulsi::AShader::shutdown();
    }

    // The values the flag received, in order.
    static std::vector<bool> flagsSent(TestEnvironment& environment)
    {
        std::vector<bool> sent;
        // Refused calls are left out, so a failed attempt followed by a successful one counts
        // once.
        for (const recorder::UniformCall& call : recorder::uniformCalls(environment.getHandle()))
            if (call.name == "u_hasLightRepresentation" && call.status == recorder::StatusOk)
                sent.push_back(call.asBool());
        return sent;
    }
};

TEST_F(AEnvironmentTest, AccessorTable)
{
    TestEnvironment environment;
    ULSI_CHECK_ACCESSOR_TABLE(environment, ULSI_AENVIRONMENT_PARAMETERS);
}

TEST_F(AEnvironmentTest, FlagFollowsTheParameterAtEachUpdate)
{
    auto* environment = new TestEnvironment();
    ASSERT_TRUE(environment->update());
    EXPECT_TRUE(environment->baseResult);
    environment->set_hasLightRepresentation(true);
    ASSERT_TRUE(environment->update());
    environment->clear_hasLightRepresentation();
    ASSERT_TRUE(environment->update());
    // The first false shows that the default is sent too, not just values the host has set.
    EXPECT_EQ(flagsSent(*environment), (std::vector<bool>{false, true, false}));
    environment->destroy();
}

TEST_F(AEnvironmentTest, RefusedFlagFailsTheBaseAndIsSentAgain)
{
    auto* environment = new TestEnvironment();
    environment->set_hasLightRepresentation(true);
    // The fault hits one call only. No parameter changes before the second update, so the base
    // must remember that the flag never arrived and send it again.
    recorder::failUniform("u_hasLightRepresentation");
    ASSERT_TRUE(environment->update());
    EXPECT_FALSE(environment->baseResult);
    ASSERT_TRUE(environment->update());
    EXPECT_TRUE(environment->baseResult);
    EXPECT_EQ(flagsSent(*environment), (std::vector<bool>{true}));
    environment->destroy();
}

TEST_F(AEnvironmentTest, ShaderHandleIsTheInterfaceHandleThroughUpdatesAndNoClone)
{
    auto* environment = new TestEnvironment();
    // Taken before the first update: the handle exists before its shader does and must stay the
    // same, so a host can store it early.
    const lum::THandle before = environment->getShaderHandle();
    EXPECT_EQ(before, environment->getHandle());
    ASSERT_TRUE(environment->update());
    EXPECT_EQ(environment->getShaderHandle(), before);
    EXPECT_EQ(recorder::shader(before).name, "TestEnvironment");
    EXPECT_EQ(environment->clone(), nullptr);
    environment->destroy();
}

} // namespace
