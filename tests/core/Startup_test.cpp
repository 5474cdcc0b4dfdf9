/*
 * Tests what starting and stopping the library does to its process-wide state: message callback,
 * locks, shader path, options, shader factory and linearization override. This state outlives a
 * single test, so the fixture resets it around each one. Most tests start the library with
 * initWith or AShader::init, then read the state back or send messages, which pass through
 * LoggingLock and LoggingCallback into one EventLog whose order is compared. The concurrency test
 * at the end stands outside the fixture and does its own cleaning up.
 */
#include "UlvoLumoraShaderInterface/AShader.h"
#include "UlvoLumoraShaderInterface/ShaderFactory.h"
#include "core/AShaderLibrary.h"

#include "Ulvo/Objects.h"
#include "lum/lum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ulsi = Ulvo::LumoraShaderInterface;

namespace {

// One log for the lock and the callback, so a test sees the order of lock, message and unlock.
struct EventLog {
    // Lock events are bare words; messages are the operation, a colon and the text, such as
    // "error:e2".
    std::vector<std::string> events;
};

class LoggingLock final : public ulsi::ALock {
public:
    explicit LoggingLock(EventLog& log) : m_log(log) {}
    void lock() override { m_log.events.push_back("lock"); }
    void unlock() override { m_log.events.push_back("unlock"); }

private:
    EventLog& m_log;
};

class LoggingCallback final : public lum::IMessageCallback {
public:
    explicit LoggingCallback(EventLog& log) : m_log(log) {}
    void print(int level, const char* text) override
    {
        // The level follows the word directly: level 7 with the text p4.0 is logged as
        // "print7:p4.0".
        m_log.events.push_back("print" + std::to_string(level) + ":" + text);
    }
    void warning(const char* text) override { m_log.events.push_back(std::string("warning:") + text); }
    void error(const char* text) override { m_log.events.push_back(std::string("error:") + text); }
    void fatal(const char* text) override { m_log.events.push_back(std::string("fatal:") + text); }

private:
    EventLog& m_log;
};

// Reaches the protected message functions the way the library's own classes do.
class Messenger : public ulsi::AShader {
public:
    using AShader::error;
    using AShader::fatal;
    using AShader::print;
    using AShader::warning;

    // The message functions are called without an object. An object is made only where a test
    // needs an existing shader interface, because each one counts as such while it lives.
    Messenger() = default;
    ~Messenger() override = default;
    bool updateHandle() override { return true; }
};

// Compared as part of a whole event, so it must match the library's text character by character.
constexpr const char* kInterfacesStillExistWarning =
    "Lumora Shader Interface initialized without first deleting all interfaces, initialization may be "
    "unstable";

// Every test starts and ends with the library stopped and no linearization override.
class Startup : public ::testing::Test {
protected:
    void SetUp() override
    {
        // May meet a library that was never started; ShutdownWithoutInitReleasesNothing covers
        // that case.
        ulsi::AShader::shutdown();
        // -1 lies outside 0 to 2, so the stored mode applies.
        ulsi::LinearizationOverride.set(-1);
    }
    void TearDown() override
    {
        // Must happen before the fixture is destroyed: the library holds pointers to its lock and
        // callback, which would otherwise dangle.
        ulsi::AShader::shutdown();
        ulsi::LinearizationOverride.set(-1);
    }

    // Leaves the texture lock null, which selects the shared dummy lock. The defaults change
    // nothing that is stored: null options keep the mode, and an empty path keeps the path of an
    // earlier init.
    static void initWith(lum::IMessageCallback* callback, ulsi::ALock* messageLock,
                         const ulsi::ShaderOptions* options = nullptr, const wchar_t* path = L"")
    {
        ulsi::AShader::init(nullptr, ulsi::UnicodeString(path), callback, nullptr, messageLock, options);
    }

    static ulsi::ShaderOptions optionsWithMode(ulsi::ShaderOptions::LinearizationMode mode)
    {
        ulsi::ShaderOptions options;
        options.InputColorLinearization(mode);
        return options;
    }

    // Declared before the lock and the callback, which keep references to it. Members are
    // destroyed in reverse order, so the log outlives both.
    EventLog log;
    LoggingLock lock{log};
    LoggingCallback callback{log};
};

TEST_F(Startup, StoppedBeforeInitStartedAfterStoppedAgainAfterShutdown)
{
    EXPECT_EQ(ulsi::Library::messageCallback(), nullptr);
    initWith(&callback, &lock);
    EXPECT_EQ(ulsi::Library::messageCallback(), &callback);
    // initWith passes no texture lock, and still the library has one to offer.
    EXPECT_NE(ulsi::Library::textureLock(), nullptr);

    ulsi::AShader::shutdown();
    EXPECT_EQ(ulsi::Library::messageCallback(), nullptr);
    EXPECT_TRUE(ulsi::Library::defaultShaderPath().empty());
    // The texture lock stays for textures that are still cached.
    EXPECT_NE(ulsi::Library::textureLock(), nullptr);
    // The options can be read while the library is stopped and then give the default mode.
    EXPECT_EQ(ulsi::AShader::options().InputColorLinearization(),
              ulsi::ShaderOptions::LinearizationTexturesAndParameters);
}

TEST_F(Startup, HostTextureLockIsKeptByShutdownAndAMissingOneIsTheSharedDummyLock)
{
    // Remembered because shutdown does not reset the texture lock, so the fixture would not undo
    // the change made here.
    ulsi::ALock* const previous = ulsi::Library::textureLock();
    EventLog textureLog;
    LoggingLock textureLock{textureLog};
    ulsi::AShader::init(nullptr, ulsi::UnicodeString(), &callback, &textureLock, &lock, nullptr);
    EXPECT_EQ(ulsi::Library::textureLock(), &textureLock);
    ulsi::AShader::shutdown();
    EXPECT_EQ(ulsi::Library::textureLock(), &textureLock);
    // Also takes the library off the local textureLock, which is about to go out of scope;
    // shutdown alone would leave it pointing there.
    ulsi::AShader::init(nullptr, ulsi::UnicodeString(), &callback, nullptr, &lock, nullptr);
    EXPECT_EQ(ulsi::Library::textureLock(), ulsi::DummyLock::shared());
    ulsi::Library::setTextureLock(previous);
}

TEST_F(Startup, ShutdownWithoutInitReleasesNothing)
{
    // The count is compared with its value at the start and not with a fixed number, so factories
    // that exist for other reasons do not matter.
    const int factories = ulsi::ShaderFactory::NetObjectCount();
    ulsi::AShader::shutdown();
    ulsi::AShader::shutdown();
    EXPECT_EQ(ulsi::ShaderFactory::NetObjectCount(), factories);
    EXPECT_EQ(ulsi::Library::messageCallback(), nullptr);
}

TEST_F(Startup, ShutdownReleasesTheFactoryAndInitBuildsANewOneWithBuiltinSources)
{
    const Ulvo::Objects::UStringA* builtinName = Ulvo::Objects::InternA("hvd_lmsh_Mtl_Ward");
    const Ulvo::Objects::UStringA* hostName = Ulvo::Objects::InternA("HostOwnSource");
    const int factoriesBefore = ulsi::ShaderFactory::NetObjectCount();

    initWith(&callback, &lock);
    ulsi::ShaderFactory* first = ulsi::AShader::shaderFactory();
    EXPECT_EQ(ulsi::ShaderFactory::NetObjectCount(), factoriesBefore + 1);
    ASSERT_NE(first->GetStaticShaderCode(builtinName), nullptr);
    // This source marks the first factory. Finding it after the second init shows that the factory
    // was kept, and not finding it after the restart shows a new one. The address alone would not
    // prove that, since a new factory may get the old one's address.
    ASSERT_TRUE(first->RegisterShader(hostName, "shader HostOwnSource : material\n"));

    // A second init keeps the factory and what it holds.
    initWith(&callback, &lock);
    EXPECT_EQ(ulsi::AShader::shaderFactory(), first);
    EXPECT_NE(first->GetStaticShaderCode(hostName), nullptr);

    ulsi::AShader::shutdown();
    // The factory is gone from here on, so first must not be used any more.
    EXPECT_EQ(ulsi::ShaderFactory::NetObjectCount(), factoriesBefore);

    initWith(&callback, &lock);
    ulsi::ShaderFactory* second = ulsi::AShader::shaderFactory();
    EXPECT_NE(second->GetStaticShaderCode(builtinName), nullptr);
    EXPECT_EQ(second->GetStaticShaderCode(hostName), nullptr);
    EXPECT_EQ(ulsi::ShaderFactory::NetObjectCount(), factoriesBefore + 1);
}

TEST_F(Startup, FactoryMadeBeforeInitKeepsTheHostSourceOfABuiltinName)
{
    const Ulvo::Objects::UStringA* builtinName = Ulvo::Objects::InternA("hvd_lmsh_Mtl_Ward");
    const char* hostText = "shader hvd_lmsh_Mtl_Ward : material\n// the host's own\n";
    // shaderFactory() supplies a factory even before init, so a host can register sources early.
    ASSERT_TRUE(ulsi::AShader::shaderFactory()->RegisterShader(builtinName, hostText));
    // Here init meets a factory that already holds a source under a builtin name, and must leave
    // that source in place.
    initWith(&callback, &lock);
    const Ulvo::Objects::UStringA* outName = nullptr;
    const char* generated = ulsi::AShader::shaderFactory()->CreateShader(builtinName, nullptr, &outName);
    ASSERT_NE(generated, nullptr);
    // The comment line in hostText serves as the marker. The generated text may hold more than the
    // source, so it is searched and not compared.
    EXPECT_NE(std::strstr(generated, "the host's own"), nullptr);
}

TEST_F(Startup, DefaultShaderPathKeptByEmptyArgumentAndEmptiedByShutdown)
{
    initWith(&callback, &lock, nullptr, L"C:/shaders/first");
    // An empty path means "no change", not "clear"; only shutdown empties it.
    initWith(&callback, &lock, nullptr, L"");
    EXPECT_TRUE(ulsi::Library::defaultShaderPath() == ulsi::UnicodeString(L"C:/shaders/first"));
    // The new path replaces the old one and is not joined to it, although it is relative: the
    // result is "second" alone.
    initWith(&callback, &lock, nullptr, L"second");
    EXPECT_TRUE(ulsi::Library::defaultShaderPath() == ulsi::UnicodeString(L"second"));
    ulsi::AShader::shutdown();
    EXPECT_TRUE(ulsi::Library::defaultShaderPath().empty());
}

TEST_F(Startup, InitWarnsOnceWhenInterfacesStillExist)
{
    Messenger first;
    // Two interfaces exist, yet a single warning is expected: it is sent for the init and not for
    // each interface.
    Messenger second;
    initWith(&callback, &lock);
    // The warning arrives through the callback and the lock handed to this same init, so both must
    // be in place before the warning is sent.
    const std::vector<std::string> expected = {"lock", std::string("warning:") + kInterfacesStillExistWarning,
                                               "unlock"};
    EXPECT_EQ(log.events, expected);
}

TEST_F(Startup, InitWithoutInterfacesSendsNothing)
{
    // An interface left over from elsewhere would bring on the warning, so this is ruled out
    // before the empty log can mean anything.
    ASSERT_EQ(ulsi::AShader::debugGetNumberOfExistingShaderInterfaces(), 0);
    initWith(&callback, &lock);
    EXPECT_TRUE(log.events.empty());
}

TEST_F(Startup, MessagesReachTheMatchingCallbackOperationUnderTheMessageLock)
{
    initWith(&callback, &lock);
    Messenger::fatal("f%d", 1);
    Messenger::error("e%s", "2");
    Messenger::warning("w%c", '3');
    Messenger::print(7, "p%.1f", 4.0);
    // Each message is enclosed by its own lock and unlock, and the callback gets text that is
    // already formatted: "p%.1f" with 4.0 arrives as p4.0.
    const std::vector<std::string> expected = {"lock",     "fatal:f1", "unlock",      "lock",
                                               "error:e2", "unlock",   "lock",        "warning:w3",
                                               "unlock",   "lock",     "print7:p4.0", "unlock"};
    EXPECT_EQ(log.events, expected);
}

TEST_F(Startup, OutsideTextAsArgumentArrivesUnchanged)
{
    initWith(&callback, &lock);
    const char* path = "C:/100%/%s%n%x";
    // The path holds percent signs and passes as an argument. If the finished text were formatted
    // a second time, %s and %n would be taken as conversions without arguments.
    Messenger::error("cannot read %s", path);
    // Lock, message, unlock: the message is at index 1. The size is checked first so that the
    // index is valid.
    ASSERT_EQ(log.events.size(), 3u);
    EXPECT_EQ(log.events[1], std::string("error:cannot read ") + path);
}

TEST_F(Startup, LongMessageIsCutTo4095Bytes)
{
    initWith(&callback, &lock);
    // Of 5000 characters the first 4095 arrive and 905 are dropped. The limit applies to the
    // message itself; the prefix "warning:" is added by LoggingCallback.
    const std::string longText(5000, 'x');
    Messenger::warning("%s", longText.c_str());
    ASSERT_EQ(log.events.size(), 3u);
    EXPECT_EQ(log.events[1], "warning:" + std::string(4095, 'x'));
}

TEST_F(Startup, MessagesBeforeInitAndAfterShutdownAreDropped)
{
    Messenger::error("%s", "nobody listens");
    initWith(&callback, &lock);
    ulsi::AShader::shutdown();
    Messenger::fatal("%s", "nobody listens");
    // The log also records the lock, so its being empty shows that a dropped message does not even
    // take it.
    EXPECT_TRUE(log.events.empty());
}

TEST_F(Startup, DefaultCallbackWritesToStandardOutputAndPrintsOnlyUpToLevelOne)
{
    // With a null callback the library uses its own, and with a null message lock messages still
    // get through.
    ulsi::AShader::init(nullptr, ulsi::UnicodeString(), nullptr, nullptr, nullptr, nullptr);
    struct Case {
        int level;
        bool written;
    };
    // Level 1 is the last one written and 2 the first one dropped. Negative levels are below the
    // limit and are written.
    constexpr Case cases[] = {{2, false}, {1, true}, {0, true}, {-1, true}, {100, false}};
    for (const Case& c : cases) {
        ::testing::internal::CaptureStdout();
        Messenger::print(c.level, "level %d", c.level);
        const std::string out = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(out, c.written ? "level " + std::to_string(c.level) : "") << "level " << c.level;
    }
    ::testing::internal::CaptureStdout();
    Messenger::warning("%s", "w");
    Messenger::error("%s", "e");
    Messenger::fatal("%s", "f");
    // The texts come out one after the other, with no prefix and no line break added.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "wef");
}

TEST_F(Startup, OptionsDefaultToTexturesAndParametersAndCopyTheirMode)
{
    ulsi::ShaderOptions options;
    EXPECT_EQ(options.InputColorLinearization(), ulsi::ShaderOptions::LinearizationTexturesAndParameters);
    ulsi::ShaderOptions copy;
    // The source is a temporary that is gone after this statement, so the copy must hold the mode
    // itself.
    copy = optionsWithMode(ulsi::ShaderOptions::LinearizationTexturesOnly);
    EXPECT_EQ(copy.InputColorLinearization(), ulsi::ShaderOptions::LinearizationTexturesOnly);
}

// The effective mode for every stored mode and override: an override of 0, 1 or 2 wins, anything else leaves
// the stored mode.
TEST_F(Startup, EffectiveModeOfEveryStoredModeAndOverride)
{
    using Mode = ulsi::ShaderOptions::LinearizationMode;
    constexpr Mode modes[] = {ulsi::ShaderOptions::LinearizationNone,
                              ulsi::ShaderOptions::LinearizationTexturesAndParameters,
                              ulsi::ShaderOptions::LinearizationTexturesOnly};
    // Contains both ends of the valid range, 0 and 2, and their neighbours -1 and 3.
    constexpr int overrides[] = {-1, 0, 1, 2, 3, 5, -7};
    for (Mode stored : modes) {
        for (int overrideMode : overrides) {
            ulsi::LinearizationOverride.set(overrideMode);
            const ulsi::ShaderOptions options = optionsWithMode(stored);
            // With none stored, an override of 2 gives 2: textures are linearized and parameters
            // are not. An override of 3 is ignored, and the stored mode applies.
            const int effective = overrideMode >= 0 && overrideMode <= 2 ? overrideMode : stored;
            SCOPED_TRACE("stored " + std::to_string(stored) + " override " + std::to_string(overrideMode));
            EXPECT_EQ(options.InputColorLinearization(), effective);
            EXPECT_EQ(options.InputColorTextureLinearization(), effective != 0);
            EXPECT_EQ(options.InputColorParametersLinearization(), effective == 1);

            // Has to follow the override, because the texture setting is taken at init.
            ulsi::AShader::init(nullptr, ulsi::UnicodeString(), &callback, nullptr, &lock, &options);
            // 0.5 becomes about 0.214 when it is converted. 0 and 1 map to themselves and could
            // not show whether a conversion took place.
            const float converted = ulsi::srgbToLinear(0.5f);
            EXPECT_EQ(converted != 0.5f, effective == 1);
            EXPECT_EQ(ulsi::Library::textureLinearization(), effective != 0);
            ulsi::AShader::shutdown();
        }
    }
}

TEST_F(Startup, InitWithoutOptionsKeepsTheStoredMode)
{
    const ulsi::ShaderOptions none = optionsWithMode(ulsi::ShaderOptions::LinearizationNone);
    initWith(&callback, &lock, &none);
    // Null options are not the same as default options: those would turn texture linearization on
    // again.
    initWith(&callback, &lock, nullptr);
    EXPECT_EQ(ulsi::AShader::options().InputColorLinearization(), ulsi::ShaderOptions::LinearizationNone);
    EXPECT_FALSE(ulsi::Library::textureLinearization());
}

TEST_F(Startup, OverrideChangesParametersAtOnceButTexturesOnlyAtTheNextInit)
{
    initWith(&callback, &lock);
    ASSERT_TRUE(ulsi::Library::textureLinearization());
    ulsi::LinearizationOverride.set(0);
    // The conversion reads the override at each call, while the texture setting keeps the value
    // from init until the next init, which needs no shutdown in between.
    EXPECT_EQ(ulsi::srgbToLinear(0.5f), 0.5f);
    EXPECT_TRUE(ulsi::Library::textureLinearization());
    initWith(&callback, &lock);
    EXPECT_FALSE(ulsi::Library::textureLinearization());
}

TEST_F(Startup, SrgbToLinearValues)
{
    struct Case {
        float input;
        float expected;
    };
    // 0.04045 is still on the straight part and gives about 0.00313; -0.5 stays there too and
    // gives about -0.0387. 0.5 is on the power part and gives about 0.214, computed in double and
    // rounded to float once. The comparison is exact, so the library's result has to match to the
    // last bit.
    const Case cases[] = {
        {0.0f, 0.0f},
        {1.0f, 1.0f},
        {0.04045f, 0.04045f / 12.92f},
        {-0.5f, -0.5f / 12.92f},
        {0.5f, static_cast<float>(std::pow((0.5 + 0.055) / 1.055, 2.4))},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ulsi::srgbToLinear(c.input), c.expected) << "input " << c.input;
    // A NaN is not equal even to itself, so EXPECT_EQ could not be used.
    EXPECT_TRUE(std::isnan(ulsi::srgbToLinear(std::nanf(""))));
}

TEST_F(Startup, LinearizeColorConvertsThreeComponentsAndKeepsAlphaBitForBit)
{
    const float expected = ulsi::srgbToLinear(0.5f);
    const lum::Vec3f rgb = ulsi::AShader::linearizeColor(lum::Vec3f{0.5f, 0.5f, 0.5f});
    EXPECT_EQ(rgb, (lum::Vec3f{expected, expected, expected}));

    float alpha;
    const std::uint32_t alphaBits = 0x7fc12345u; // a NaN with a payload
    // Copies the bits without converting a value. As NaNs cannot be compared with ==, the check
    // further down compares the bits as integers, payload included.
    std::memcpy(&alpha, &alphaBits, sizeof alpha);
    // Three different inputs, so that components in the wrong order would be noticed.
    const lum::Vec4f rgba = ulsi::AShader::linearizeColor(lum::Vec4f{0.5f, 1.0f, 0.0f, alpha});
    EXPECT_EQ(rgba.x, expected);
    EXPECT_EQ(rgba.y, 1.0f);
    EXPECT_EQ(rgba.z, 0.0f);
    std::uint32_t resultBits;
    std::memcpy(&resultBits, &rgba.w, sizeof resultBits);
    EXPECT_EQ(resultBits, alphaBits);
}

TEST_F(Startup, DebugSetDVarByNameSetsNowAndLater)
{
    ulsi::AShader::debugSetDVarByName("LinearizationOverride", "2");
    EXPECT_EQ(ulsi::LinearizationOverride.value(), 2);
    // No variable of this name exists yet. The text is kept, and the constructor below takes 41
    // from it in place of its default 1.
    ulsi::AShader::debugSetDVarByName("StartupTestLaterVariable", "41");
    ulsi::DVarInt later("StartupTestLaterVariable", 1);
    EXPECT_EQ(later.value(), 41);
    // Refused text leaves the value.
    ulsi::AShader::debugSetDVarByName("LinearizationOverride", "none");
    EXPECT_EQ(ulsi::LinearizationOverride.value(), 2);
    // A null name or a null value is ignored, and the override keeps the 2 set at the beginning.
    ulsi::AShader::debugSetDVarByName(nullptr, "1");
    ulsi::AShader::debugSetDVarByName("LinearizationOverride", nullptr);
    EXPECT_EQ(ulsi::LinearizationOverride.value(), 2);
}

// A lock that really excludes other threads; LoggingLock only records the calls.
class MutexLock final : public ulsi::ALock {
public:
    void lock() override { m_mutex.lock(); }
    void unlock() override { m_mutex.unlock(); }

private:
    std::mutex m_mutex;
};

// The callback needs no lock of its own: the library holds the host's message lock around every call.
class UnguardedCountingCallback final : public lum::IMessageCallback {
public:
    void print(int, const char*) override { ++count; }
    void warning(const char*) override { ++count; }
    void error(const char*) override { ++count; }
    void fatal(const char*) override { ++count; }
    // A plain int on purpose: increments from two threads at once would be a data race and could
    // get lost, so the total depends on the message lock.
    int count = 0;
};

TEST(StartupConcurrency, MessagesFromManyThreadsAreSerialisedByTheMessageLock)
{
    MutexLock messageLock;
    UnguardedCountingCallback counter;
    ulsi::AShader::init(nullptr, ulsi::UnicodeString(), &counter, nullptr, &messageLock, nullptr);
    constexpr int kThreads = 4;
    constexpr int kMessages = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < kMessages; ++i) {
                // Made and destroyed in each round, so the number of existing interfaces goes up
                // and down from several threads at once. It has to be back at 0 after the join.
                Messenger interface;
                Messenger::print(0, "thread %d message %d", t, i);
                (void)ulsi::srgbToLinear(0.5f);
            }
        });
    // Runs through -1, 0, 1 and 2 while the other threads read the override in srgbToLinear.
    for (int i = 0; i < kMessages; ++i)
        ulsi::LinearizationOverride.set(i % 4 - 1);
    // Joining comes before the total is read, since the count may only be read without the lock
    // when no thread still writes it.
    for (std::thread& thread : threads)
        thread.join();
    ulsi::LinearizationOverride.set(-1);
    // 4 threads with 200 messages each make 800.
    EXPECT_EQ(counter.count, kThreads * kMessages);
    EXPECT_EQ(ulsi::AShader::debugGetNumberOfExistingShaderInterfaces(), 0);
    // The library must let go of the local lock and counter before they are destroyed, and no
    // fixture does that here.
    ulsi::AShader::shutdown();
}

} // namespace
