/*
 * Tests the shader interface base class through a small subclass whose hooks the tests steer and
 * count. The fixture restarts the library for each test with a recording callback and a counting
 * lock, while the renderer's recorder keeps the compile, instantiate and edit history that the
 * assertions read back. Shader creation takes one of two roads, chosen by usePrecompiledShaders:
 * text registered with the factory is compiled, or a shader registered with the recorder is
 * instantiated from a library. Other tests cover the update protocol, cloning, destruction and the
 * graph description.
 */
#include "UlvoLumoraShaderInterface/AShader.h"
#include "UlvoLumoraShaderInterface/ShaderFactory.h"
#include "core/AShaderLibrary.h"
#include "core/EditBracket.h"
#include "core/ShaderPreprocessor.h"
#include "support/AccessorTable.h"

#include "Ulvo/Objects.h"
#include "lum/lum.h"
#include "lum/recorder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace ulsi = Ulvo::LumoraShaderInterface;
namespace recorder = lum::recorder;

namespace {

// One list feeds both the registration in the constructor and the declarations in the class, so a
// parameter added here reaches both.
#define TEST_INTERFACE_PARAMETERS(X) X(Value, float, test_gloss, 0.25f)

// The smallest interface: an update whose result the test chooses, counters for the protocol's calls, and
// a graph signature carried along by clone.
class TestInterface : public ulsi::AShader {
public:
    TestInterface() { ULSI_REGISTER_PARAMETERS(TEST_INTERFACE_PARAMETERS); }
    ~TestInterface() override = default;
    ULSI_DECLARE_PARAMETERS(TEST_INTERFACE_PARAMETERS)

    using AShader::as3f;
    using AShader::createNewLumoraShader;
    using AShader::getShaderGraphDescription;
    using AShader::hasValidHandle;

    // clone() gets its new object from here, so a null result makes clone() return null too;
    // clearing cloneable selects that case.
    AShader* instantiate() const override { return cloneable ? new TestInterface() : nullptr; }

    bool cloneable = true;
    bool updateResult = true;
    int updateCalls = 0;
    int postUpdateCalls = 0;
    // Overwritten by each updateHandle call, so an update without a hint resets it to null.
    UpdateHint* hintSeenByUpdate = nullptr;
    const AShader* copiedFrom = nullptr;
    bool isMaterial = false;
    std::wstring graphSignature;

protected:
    bool updateHandle() override
    {
        ++updateCalls;
        hintSeenByUpdate = getUpdateHint();
        return updateResult;
    }
    void postUpdate() override { ++postUpdateCalls; }
    void copyNonParameterData(const AShader* source) override
    {
        // The source pointer is kept so that a test can prove which object clone() copied from.
        // The cast below is unchecked and relies on the source being a TestInterface, which holds
        // when clone() is called on one.
        copiedFrom = source;
        const auto* other = static_cast<const TestInterface*>(source);
        isMaterial = other->isMaterial;
        graphSignature = other->graphSignature;
    }
};

class TestHint : public ulsi::AShader::UpdateHint {};

// Graph description hook that names each linked parameter.
ulsi::UnicodeString testParameterGraphName(const ulsi::AParameter* parameter)
{
    // A parameter named test_gloss gives "[test_gloss]"; the brackets keep neighbouring names
    // apart once they are joined.
    ulsi::UnicodeString text(L"[");
    text += parameter->getName();
    text += ulsi::UnicodeString(L"]");
    return text;
}

// setProceduralCodegen receives the address of this table, so it has static storage; TearDown puts
// the earlier table back.
const ulsi::ProceduralCodegen kTestGraphNames = {nullptr, nullptr, nullptr, testParameterGraphName};

// Puts the messages of all four severities into one list in order of arrival, so a test can
// compare the complete output. The text is copied, so the caller's buffer need not outlive the
// call.
class RecordingCallback final : public lum::IMessageCallback {
public:
    void print(int, const char* text) override { messages.push_back(text); }
    void warning(const char* text) override { messages.push_back(text); }
    void error(const char* text) override { messages.push_back(text); }
    void fatal(const char* text) override { messages.push_back(text); }
    std::vector<std::string> messages;
};

// Counts calls without blocking, which is enough to tell whether the library took the lock.
class CountingLock final : public ulsi::ALock {
public:
    void lock() override { ++locks; }
    void unlock() override { ++unlocks; }
    int locks = 0;
    int unlocks = 0;
};

std::string shaderText(const std::string& name)
{
    return "shader " + std::string(name) + " : material\nuniform float u_value;\n";
}

// The library started with a recording callback, the renderer's history cleared and no debug override.
class AShaderTest : public ::testing::Test {
protected:
    // The shutdown comes first so that init starts afresh whatever ran before. The recorder is
    // reset after init, so renderer calls made during startup do not show up in a test's counts.
    void SetUp() override
    {
        ulsi::AShader::shutdown();
        ulsi::usePrecompiledShaders.set("false");
        ulsi::AShader::init(nullptr, ulsi::UnicodeString(), &callback, nullptr, &messageLock, nullptr);
        recorder::reset();
        m_previousCodegen = ulsi::proceduralCodegen();
    }
    // Clears armed faults so that none reaches the next test. The shutdown runs here, while
    // callback and messageLock, whose addresses init was given, still exist.
    void TearDown() override
    {
        ulsi::setProceduralCodegen(m_previousCodegen);
        ulsi::usePrecompiledShaders.set("false");
        recorder::clearFaults();
        ulsi::AShader::shutdown();
    }

    static void registerSource(const char* name, const std::string& text)
    {
        // A failed ASSERT_TRUE returns from this helper only; the calling test is marked as failed
        // but carries on.
        ASSERT_TRUE(
            ulsi::AShader::shaderFactory()->RegisterShader(Ulvo::Objects::InternA(name), text.c_str()));
    }

    static std::string variantName(const char* name, const wchar_t* signature)
    {
        char hex[9];
        std::snprintf(hex, sizeof hex, "%08x",
                      static_cast<unsigned>(ulsi::graphSignatureHash(ulsi::UnicodeString(signature))));
        return std::string(name) + "_" + hex;
    }

    RecordingCallback callback;
    CountingLock messageLock;
    const ulsi::ProceduralCodegen* m_previousCodegen = nullptr;
};

TEST_F(AShaderTest, ParametersAccessorTable)
{
    TestInterface shader;
    ULSI_CHECK_ACCESSOR_TABLE(shader, ULSI_ASHADER_PARAMETERS);
}

TEST_F(AShaderTest, ConstructionMakesALiveShaderHandleAndCountsTheInterface)
{
    // Counts are compared with a starting value, so interfaces that already exist do not disturb
    // the result.
    const int before = ulsi::AShader::debugGetNumberOfExistingShaderInterfaces();
    auto* first = new TestInterface();
    auto* second = new TestInterface();
    EXPECT_EQ(ulsi::AShader::debugGetNumberOfExistingShaderInterfaces(), before + 2);

    const lum::THandle firstHandle = first->getHandle();
    EXPECT_EQ(lum::handleClass(firstHandle), lum::ClassShader);
    EXPECT_TRUE(lum::handle_internal::isValid(firstHandle));
    EXPECT_NE(firstHandle, second->getHandle());
    // A live handle is not yet a valid one in this sense: hasValidHandle() turns true once a
    // shader has been created on it.
    EXPECT_FALSE(first->hasValidHandle());

    first->destroy();
    // Uses the handle copied earlier, because destroy() has deleted the interface itself.
    EXPECT_FALSE(lum::handle_internal::isValid(firstHandle));
    EXPECT_EQ(ulsi::AShader::debugGetNumberOfExistingShaderInterfaces(), before + 1);
    second->destroy();
    EXPECT_EQ(ulsi::AShader::debugGetNumberOfExistingShaderInterfaces(), before);
}

TEST_F(AShaderTest, InterfacesWorkBeforeInit)
{
    // SetUp has already called init, so the library is shut down again to reach the state this
    // test is about.
    ulsi::AShader::shutdown();
    TestInterface shader;
    EXPECT_TRUE(lum::handle_internal::isValid(shader.getHandle()));
    // No source is registered before init, so the generated road has nothing to compile.
    EXPECT_FALSE(shader.createNewLumoraShader(ulsi::UnicodeString(L"hvd_lmsh_Mtl_Ward"),
                                              ulsi::UnicodeString(), false));
    EXPECT_EQ(recorder::shader(shader.getHandle()).compileCount, 0);
}

// update's result, postUpdate and the hint for both answers of updateHandle.
TEST_F(AShaderTest, UpdateProtocol)
{
    for (const bool ready : {true, false}) {
        SCOPED_TRACE(ready ? "updateHandle succeeds" : "updateHandle fails");
        // A new interface in each pass starts the call counters at zero.
        TestInterface shader;
        TestHint hint;
        shader.updateResult = ready;
        shader.setUpdateHint(&hint);

        EXPECT_EQ(shader.update(), ready);
        EXPECT_EQ(shader.updateCalls, 1);
        EXPECT_EQ(shader.hintSeenByUpdate, &hint);
        // postUpdate follows a successful updateHandle only: one call when ready is true, none
        // when it is false.
        EXPECT_EQ(shader.postUpdateCalls, ready ? 1 : 0);

        // The hint lasted for one update only.
        shader.update();
        EXPECT_EQ(shader.hintSeenByUpdate, nullptr);
    }
}

TEST_F(AShaderTest, GeneratedRoadCompilesOnEveryCallWithTheHostCallback)
{
    registerSource("TestGenerated", shaderText("TestGenerated"));
    TestInterface shader;
    for (int call = 1; call <= 2; ++call) {
        EXPECT_TRUE(shader.createNewLumoraShader(ulsi::UnicodeString(L"TestGenerated"), ulsi::UnicodeString(),
                                                 false));
        EXPECT_TRUE(shader.hasValidHandle());
        const recorder::ShaderState state = recorder::shader(shader.getHandle());
        // The same name is compiled again, giving a count of 1 and then 2; the precompiled road
        // instead skips a repeated name.
        EXPECT_EQ(state.compileCount, call);
        EXPECT_EQ(state.name, "TestGenerated");
    }
    EXPECT_EQ(recorder::openEdits(), 0);
    // Both counters are needed: a missing endEdit shows in openEdits, a surplus one here.
    EXPECT_EQ(recorder::unmatchedEndEdits(), 0);
}

TEST_F(AShaderTest, CompileDiagnosticsReachTheCallbackWithoutTheMessageLock)
{
    // The closing brace has no opening partner, so this source is registered without trouble but
    // fails to compile.
    registerSource("TestBroken", "shader TestBroken : material\n}\n");
    TestInterface shader;
    const int locksBefore = messageLock.locks;
    EXPECT_FALSE(
        shader.createNewLumoraShader(ulsi::UnicodeString(L"TestBroken"), ulsi::UnicodeString(), false));
    EXPECT_FALSE(shader.hasValidHandle());
    ASSERT_EQ(callback.messages.size(), 1u);
    EXPECT_NE(callback.messages[0].find("TestBroken"), std::string::npos);
    // Startup or construction may have taken the lock before, so only the change across the failed
    // compile counts.
    EXPECT_EQ(messageLock.locks, locksBefore);
}

TEST_F(AShaderTest, FailedCompileLeavesNoNameAndTheNextCallTriesAgain)
{
    registerSource("TestRetry", shaderText("TestRetry"));
    TestInterface shader;
    // The fault is spent by one compile, since the second creation succeeds without clearing it.
    // The final count of 2 shows that both attempts reached the compiler.
    recorder::failCompile();
    EXPECT_FALSE(
        shader.createNewLumoraShader(ulsi::UnicodeString(L"TestRetry"), ulsi::UnicodeString(), false));
    EXPECT_FALSE(shader.hasValidHandle());
    EXPECT_TRUE(
        shader.createNewLumoraShader(ulsi::UnicodeString(L"TestRetry"), ulsi::UnicodeString(), false));
    EXPECT_EQ(recorder::shader(shader.getHandle()).compileCount, 2);
}

TEST_F(AShaderTest, UnregisteredNameFailsWithoutACompileCall)
{
    registerSource("TestKnown", shaderText("TestKnown"));
    TestInterface shader;
    // Creating a shader first gives the interface a valid handle, so the loop can show that a
    // failed lookup takes that validity away.
    ASSERT_TRUE(
        shader.createNewLumoraShader(ulsi::UnicodeString(L"TestKnown"), ulsi::UnicodeString(), false));
    for (const bool tryStatic : {false, true}) {
        EXPECT_FALSE(shader.createNewLumoraShader(ulsi::UnicodeString(L"TestNeverRegistered"),
                                                  ulsi::UnicodeString(), tryStatic));
        EXPECT_FALSE(shader.hasValidHandle());
    }
    const recorder::ShaderState state = recorder::shader(shader.getHandle());
    EXPECT_EQ(state.compileCount, 1);
    // The last name the compiler saw is still the known one, so neither failed lookup got that
    // far.
    EXPECT_EQ(state.lastAttemptName, "TestKnown");
    // With the precompiled road the current name must be empty for the next instantiate to run.
    ulsi::usePrecompiledShaders.set("true");
    recorder::registerPrecompiled(L"UlvoLumoraShaders", "TestKnown", shaderText("TestKnown"));
    EXPECT_TRUE(
        shader.createNewLumoraShader(ulsi::UnicodeString(L"TestKnown"), ulsi::UnicodeString(), false));
    EXPECT_EQ(recorder::shader(shader.getHandle()).instantiateCount, 1);
}

TEST_F(AShaderTest, PrecompiledRoadInstantiatesOnceWhileTheNameStays)
{
    ulsi::usePrecompiledShaders.set("true");
    // This is the built-in default library, used because the argument, the interface's path and
    // init's path are all empty.
    recorder::registerPrecompiled(L"UlvoLumoraShaders", "TestPrecompiled", shaderText("TestPrecompiled"));
    TestInterface shader;
    EXPECT_TRUE(
        shader.createNewLumoraShader(ulsi::UnicodeString(L"TestPrecompiled"), ulsi::UnicodeString(), false));
    EXPECT_TRUE(
        shader.createNewLumoraShader(ulsi::UnicodeString(L"TestPrecompiled"), ulsi::UnicodeString(), false));
    EXPECT_TRUE(shader.hasValidHandle());
    EXPECT_EQ(recorder::shader(shader.getHandle()).instantiateCount, 1);
    EXPECT_EQ(recorder::shader(shader.getHandle()).compileCount, 0);
    EXPECT_EQ(recorder::openEdits(), 0);
}

TEST_F(AShaderTest, FailedInstantiateLeavesNoNameAndTheNextCallTriesAgain)
{
    ulsi::usePrecompiledShaders.set("true");
    TestInterface shader;
    EXPECT_FALSE(
        shader.createNewLumoraShader(ulsi::UnicodeString(L"TestLate"), ulsi::UnicodeString(), false));
    EXPECT_FALSE(shader.hasValidHandle());
    // The same call succeeds once the shader exists. Had the failed name been kept as current, the
    // second call would have been skipped and the count would stay at 1.
    recorder::registerPrecompiled(L"UlvoLumoraShaders", "TestLate", shaderText("TestLate"));
    EXPECT_TRUE(shader.createNewLumoraShader(ulsi::UnicodeString(L"TestLate"), ulsi::UnicodeString(), false));
    EXPECT_EQ(recorder::shader(shader.getHandle()).instantiateCount, 2);
}

// The library of the precompiled road: the argument, else the interface's path, else init's path, else the
// built-in default. While the library lacks the shader, each attempt names both to the host; one that loads
// says nothing.
TEST_F(AShaderTest, PrecompiledLibraryChain)
{
    ulsi::usePrecompiledShaders.set("true");
    struct Case {
        const wchar_t* argument;
        const wchar_t* interfacePath;
        const wchar_t* initPath;
        const wchar_t* expected;
    };
    const Case cases[] = {
        {L"ArgumentLib", L"InterfaceLib", L"InitLib", L"ArgumentLib"},
        {L"", L"InterfaceLib", L"InitLib", L"InterfaceLib"},
        {L"", L"", L"InitLib", L"InitLib"},
        {L"", L"", L"", L"UlvoLumoraShaders"},
    };
    for (const Case& c : cases) {
        // The third link of the chain is an argument of init, so each case needs a restart.
        ulsi::AShader::shutdown();
        ulsi::AShader::init(nullptr, ulsi::UnicodeString(c.initPath), &callback, nullptr, &messageLock,
                            nullptr);
        TestInterface shader;
        shader.setShaderPath(ulsi::UnicodeString(c.interfacePath));
        // Two attempts must give two identical messages, which shows that the report is not
        // limited to the first failure.
        for (int attempt = 0; attempt < 2; ++attempt)
            EXPECT_FALSE(shader.createNewLumoraShader(ulsi::UnicodeString(L"TestChained"),
                                                      ulsi::UnicodeString(c.argument), false));
        // The wide library name is narrowed character by character, which is exact here because
        // the names are plain ASCII.
        const std::string missing =
            "Precompiled shader \"TestChained\" could not be loaded from shader library \"" +
            std::string(c.expected, c.expected + std::wcslen(c.expected)) + "\"";
        EXPECT_EQ(callback.messages, (std::vector<std::string>{missing, missing}));
        callback.messages.clear();
        // Each case expects a different library, so a registration left by an earlier case cannot
        // satisfy a later one.
        recorder::registerPrecompiled(c.expected, "TestChained", shaderText("TestChained"));
        EXPECT_TRUE(shader.createNewLumoraShader(ulsi::UnicodeString(L"TestChained"),
                                                 ulsi::UnicodeString(c.argument), false));
        EXPECT_EQ(recorder::shader(shader.getHandle()).library, std::wstring(c.expected));
        EXPECT_EQ(callback.messages, std::vector<std::string>{});
    }
}

TEST_F(AShaderTest, RefusedEditFailsTheCreationAndStillClosesTheBracket)
{
    registerSource("TestRefused", shaderText("TestRefused"));
    for (const bool precompiled : {false, true}) {
        SCOPED_TRACE(precompiled ? "precompiled" : "generated");
        ulsi::usePrecompiledShaders.set(precompiled ? "true" : "false");
        recorder::registerPrecompiled(L"UlvoLumoraShaders", "TestRefused", shaderText("TestRefused"));
        TestInterface shader;
        // Refuses the next edit on this handle. The fault is used up by the first creation, so the
        // second one below succeeds on either road.
        recorder::failBeginEdit(shader.getHandle());
        EXPECT_FALSE(
            shader.createNewLumoraShader(ulsi::UnicodeString(L"TestRefused"), ulsi::UnicodeString(), false));
        EXPECT_FALSE(shader.hasValidHandle());
        // A refused beginEdit must still be paired with an endEdit, and exactly one: no edit left
        // open and none closed in excess.
        EXPECT_EQ(recorder::openEdits(), 0);
        EXPECT_EQ(recorder::unmatchedEndEdits(), 0);
        EXPECT_TRUE(
            shader.createNewLumoraShader(ulsi::UnicodeString(L"TestRefused"), ulsi::UnicodeString(), false));
    }
}

TEST_F(AShaderTest, EditBracketClosesOnEveryWayOut)
{
    TestInterface shader;
    {
        // The bracket closes in its destructor, so the inner scopes decide when the edit depth
        // drops back to 0.
        ulsi::EditBracket<lum::Shader> edit(shader.getHandle());
        EXPECT_TRUE(edit);
        EXPECT_EQ(recorder::editDepth(shader.getHandle()), 1);
    }
    {
        // A handle of another class yields no shader object, and the bracket is closed all the same.
        ulsi::EditBracket<lum::Texture> edit(shader.getHandle());
        EXPECT_FALSE(edit);
    }
    EXPECT_EQ(recorder::editDepth(shader.getHandle()), 0);
    EXPECT_EQ(recorder::unmatchedEndEdits(), 0);
}

TEST_F(AShaderTest, CloneCopiesParametersAndNonParameterDataIntoAFreshInterface)
{
    ulsi::usePrecompiledShaders.set("true");
    // The shader is registered in both libraries, so creation works whichever path the copy uses
    // and the recorded library name tells which one it was.
    recorder::registerPrecompiled(L"OriginalLib", "TestClone", shaderText("TestClone"));
    recorder::registerPrecompiled(L"UlvoLumoraShaders", "TestClone", shaderText("TestClone"));
    TestInterface original;
    original.set_scene_unit(8214);
    original.set_photometric_scale(2.5f);
    original.set_test_gloss(0.75f);
    original.graphSignature = L"kept";
    original.setShaderPath(ulsi::UnicodeString(L"OriginalLib"));
    ASSERT_TRUE(
        original.createNewLumoraShader(ulsi::UnicodeString(L"TestClone"), ulsi::UnicodeString(), false));

    auto* copy = dynamic_cast<TestInterface*>(original.clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->get_scene_unit(), 8214);
    EXPECT_EQ(copy->get_photometric_scale(), 2.5f);
    EXPECT_EQ(copy->get_test_gloss(), 0.75f);
    EXPECT_EQ(copy->copiedFrom, &original);
    EXPECT_EQ(copy->graphSignature, L"kept");
    EXPECT_NE(copy->getHandle(), original.getHandle());
    // The copy has a handle of its own and does not inherit the original's created shader.
    EXPECT_FALSE(copy->hasValidHandle());
    // The shader path is the original's own, not copied.
    ASSERT_TRUE(copy->createNewLumoraShader(ulsi::UnicodeString(L"TestClone"), ulsi::UnicodeString(), false));
    EXPECT_EQ(recorder::shader(copy->getHandle()).library, L"UlvoLumoraShaders");
    copy->destroy();
}

TEST_F(AShaderTest, CloneOfAnInterfaceWithoutInstantiateIsNull)
{
    TestInterface light;
    light.cloneable = false;
    const int before = ulsi::AShader::debugGetNumberOfExistingShaderInterfaces();
    EXPECT_EQ(light.clone(), nullptr);
    // An unchanged count shows that the failed clone left no half-made interface behind.
    EXPECT_EQ(ulsi::AShader::debugGetNumberOfExistingShaderInterfaces(), before);
}

// Lives outside the fixture because recordDestroy is a plain function with no object to write to;
// the test clears it before use.
std::vector<ulsi::AShader*> destroyedByFunction;
void recordDestroy(ulsi::AShader* shader)
{
    destroyedByFunction.push_back(shader);
}

TEST_F(AShaderTest, DestroyCallsTheRegisteredFunctionInsteadOfDeleting)
{
    destroyedByFunction.clear();
    auto* shader = new TestInterface();
    // Taken after construction, so it includes this shader: the count stays equal while the
    // function stands in for deletion, and falls to before - 1 once the shader is really deleted.
    const int before = ulsi::AShader::debugGetNumberOfExistingShaderInterfaces();
    shader->registerDestroyFunc(recordDestroy);
    shader->destroy();
    ASSERT_EQ(destroyedByFunction.size(), 1u);
    EXPECT_EQ(destroyedByFunction[0], shader);
    EXPECT_EQ(ulsi::AShader::debugGetNumberOfExistingShaderInterfaces(), before);

    // Null removes the function, so the next destroy() deletes the object; without this step the
    // interface would leak.
    shader->registerDestroyFunc(nullptr);
    shader->destroy();
    EXPECT_EQ(ulsi::AShader::debugGetNumberOfExistingShaderInterfaces(), before - 1);
    EXPECT_EQ(destroyedByFunction.size(), 1u);
}

TEST_F(AShaderTest, ShaderGraphDescriptionJoinsLinkedParametersInNameOrder)
{
    TestInterface shader;
    EXPECT_TRUE(shader.getShaderGraphDescription().empty());
    const ulsi_test::AccessorTableTexture texture;
    // Linked in reverse name order on purpose, so the expected text can come only from sorting and
    // not from the order of the calls.
    shader.set_linked_texture_test_gloss(&texture);
    shader.set_linked_texture_photometric_scale(&texture);
    ulsi::setProceduralCodegen(&kTestGraphNames);
    EXPECT_TRUE(shader.getShaderGraphDescription() ==
                ulsi::UnicodeString(L"[photometric_scale][test_gloss]"));
}

TEST_F(AShaderTest, As3fTakesTheFirstThreeComponents)
{
    // The fourth component is dropped, not divided by: dividing by 4 would give 0.25, 0.5, 0.75.
    EXPECT_EQ(TestInterface::as3f(lum::Vec4f{1.0f, 2.0f, 3.0f, 4.0f}), (lum::Vec3f{1.0f, 2.0f, 3.0f}));
}

} // namespace
