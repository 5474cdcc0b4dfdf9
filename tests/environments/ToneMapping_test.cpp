/*
 * Checks how a background holds, replaces and sends tone mapping parameters and tiling values to
 * its shader. The tone mapping tests hand over reference-counted fakes, apply them, then read the
 * fake's reference count, the handles it wrote to and the uniform calls in the recorder. Handing
 * over only stores the object and tells whether an apply is due; the apply sends the flag first
 * and then lets the parameters write. The recorder's log is shared state, so the fixture clears it
 * before each test body. Two tests use the tone mapping mix-in alone, without a shader.
 */
#include "UlvoLumoraShaderInterface/Backgrounds.h"
#include "UlvoLumoraShaderInterface/Tileable.h"
#include "UlvoLumoraShaderInterface/ToneMapping.h"
#include "environments/EnvironmentTestSupport.h"
#include "support/FakeHostObjects.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace {

using namespace environment_test;
using ulsi_test::FakeToneMappingParameters;

// A gradient with its shader made, so tone mapping and tiling have a shader that declares their uniforms.
class ToneMappingTest : public InterfaceFixture<ulsi::BackgroundGradient> {
protected:
    void SetUp() override
    {
        InterfaceFixture::SetUp();
        ASSERT_TRUE(background->update());
        // Drops the calls logged by the update above, so that exact lists such as {0} hold only
        // what the test body caused.
        recorder::reset();
    }

    lum::THandle& shader() { return background->getHandle(); }
    // The values "u_tm_enabled" received since the last reset, refused ones included.
    std::vector<int> flagsSent()
    {
        std::vector<int> flags;
        // A refused call is kept as -1, so {-1, 1} reads as one refused attempt followed by an
        // accepted true.
        for (const UniformCall& call : recorder::uniformCalls(shader()))
            if (call.name == "u_tm_enabled")
                flags.push_back(call.status == recorder::StatusOk ? call.asBool() : -1);
        return flags;
    }

    // The host's objects outlive the background, which the fixture ends before them.
    FakeToneMappingParameters held{1.0f};
    // Same value as held but a separate object, which lets a test tell equality by value from
    // identity.
    FakeToneMappingParameters equal{1.0f};
    FakeToneMappingParameters other{2.0f};
    Owned<ulsi::BackgroundGradient>& background = subject;
};

TEST_F(ToneMappingTest, NewBackgroundSendsToneMappingOffOnceThenNothing)
{
    // The result is not plain success: with nothing held, the first apply sends 0 and still
    // returns false. The second finds "off" already sent, sends nothing and returns true.
    EXPECT_FALSE(background->ApplyToneMappingParameters(shader())) << "no parameters are applied";
    EXPECT_TRUE(background->ApplyToneMappingParameters(shader())) << "tone mapping is already off";
    EXPECT_EQ(flagsSent(), (std::vector<int>{0}));
    EXPECT_TRUE(background->ReverseToneMappingEnabled());
}

TEST_F(ToneMappingTest, EqualParametersAreNotTakenAndAnApplyIsDueUntilOneSucceeds)
{
    EXPECT_TRUE(background->UpdateToneMappingParameters(&held));
    // True here means that an apply is due, not that the object was taken.
    EXPECT_TRUE(background->UpdateToneMappingParameters(&equal)) << "not applied yet";
    EXPECT_EQ(equal.refCount(), 0) << "an equal object is not stored";
    // The fakes start at a count of 0 and the test adds none, so 1 is the background's reference
    // alone.
    EXPECT_EQ(held.refCount(), 1);

    EXPECT_TRUE(background->ApplyToneMappingParameters(shader()));
    EXPECT_EQ(held.writes(), (std::vector<lum::THandle>{shader()}));
    EXPECT_TRUE(equal.writes().empty());
    EXPECT_FALSE(background->UpdateToneMappingParameters(&equal)) << "applied: nothing is due";
    EXPECT_EQ(equal.refCount(), 0);
    EXPECT_EQ(flagsSent(), (std::vector<int>{1}));
}

TEST_F(ToneMappingTest, UnequalParametersReplaceTheHeldOnesAndAreSentAgain)
{
    FakeToneMappingParameters& first = held;
    FakeToneMappingParameters& second = other;
    background->UpdateToneMappingParameters(&first);
    ASSERT_TRUE(background->ApplyToneMappingParameters(shader()));

    EXPECT_TRUE(background->UpdateToneMappingParameters(&second));
    EXPECT_EQ(first.refCount(), 0) << "one reference released on the old object";
    EXPECT_EQ(second.refCount(), 1) << "one reference added to the new one";
    EXPECT_TRUE(background->ApplyToneMappingParameters(shader()));
    EXPECT_EQ(first.writes().size(), 1u);
    EXPECT_EQ(second.writes().size(), 1u);
    // The flag goes out again with the new object although it was already on.
    EXPECT_EQ(flagsSent(), (std::vector<int>{1, 1}));
}

TEST_F(ToneMappingTest, HandingOverNoneDropsTheHeldParameters)
{
    EXPECT_FALSE(background->UpdateToneMappingParameters(nullptr)) << "nothing held, nothing handed over";

    background->UpdateToneMappingParameters(&held);
    ASSERT_TRUE(background->ApplyToneMappingParameters(shader()));
    // Dropping the held object makes an apply due, because the shader still has tone mapping
    // switched on.
    EXPECT_TRUE(background->UpdateToneMappingParameters(nullptr));
    EXPECT_EQ(held.refCount(), 0);
    EXPECT_FALSE(background->ApplyToneMappingParameters(shader())) << "tone mapping off, nothing applied";
    EXPECT_TRUE(background->ApplyToneMappingParameters(shader()));
    EXPECT_EQ(flagsSent(), (std::vector<int>{1, 0}));
    EXPECT_EQ(held.writes().size(), 1u);
}

TEST_F(ToneMappingTest, ReverseSwitchOffSendsOffOnceAndStillLetsTheParametersWrite)
{
    // With a failing write, the false result below can be traced to the parameters, since the flag
    // itself is accepted.
    held.setWriteResult(false);
    background->ReverseToneMappingEnabled(false);
    EXPECT_FALSE(background->ReverseToneMappingEnabled());
    background->UpdateToneMappingParameters(&held);

    EXPECT_FALSE(background->ApplyToneMappingParameters(shader())) << "the parameters' own result";
    EXPECT_EQ(held.writes().size(), 1u);
    // The failed write is not retried while the switch is off: once 0 has been sent, an apply ends
    // early with true.
    EXPECT_TRUE(background->ApplyToneMappingParameters(shader())) << "off already: nothing written";
    background->UpdateToneMappingParameters(&other);
    EXPECT_TRUE(background->ApplyToneMappingParameters(shader())) << "still off";
    EXPECT_TRUE(other.writes().empty());

    background->ReverseToneMappingEnabled(true);
    EXPECT_TRUE(background->ApplyToneMappingParameters(shader()));
    EXPECT_EQ(other.writes().size(), 1u);
    // Four applies send two values: 0 from the first, nothing from the next two, 1 after the
    // switch is turned on again.
    EXPECT_EQ(flagsSent(), (std::vector<int>{0, 1}));
}

TEST_F(ToneMappingTest, RefusedFlagChangesNothingAndTheNextApplySends)
{
    background->UpdateToneMappingParameters(&held);
    recorder::failUniform("u_tm_enabled");
    EXPECT_FALSE(background->ApplyToneMappingParameters(shader()));
    // The flag precedes the write, so a refused flag keeps the parameters from writing at all.
    EXPECT_TRUE(held.writes().empty());
    EXPECT_TRUE(background->UpdateToneMappingParameters(&held)) << "still due";

    // The injected fault covers a single call, so this apply succeeds without the recorder being
    // reset.
    EXPECT_TRUE(background->ApplyToneMappingParameters(shader()));
    EXPECT_EQ(held.writes().size(), 1u);
    EXPECT_EQ(flagsSent(), (std::vector<int>{-1, 1}));

    // A refused edit is a refused flag.
    background->UpdateToneMappingParameters(&other);
    recorder::failBeginEdit(shader());
    EXPECT_FALSE(background->ApplyToneMappingParameters(shader()));
    EXPECT_TRUE(other.writes().empty());
}

TEST_F(ToneMappingTest, FailedWriteLeavesAnApplyDue)
{
    held.setWriteResult(false);
    background->UpdateToneMappingParameters(&held);
    EXPECT_FALSE(background->ApplyToneMappingParameters(shader()));
    // The flag was accepted here and only the write failed, yet handing over the same object still
    // reports an apply as due.
    EXPECT_TRUE(background->UpdateToneMappingParameters(&held));
    EXPECT_EQ(held.refCount(), 1) << "the same object is not taken twice";
}

TEST(ToneMappingMixIn, CopiesShareTheParametersAndEachReleasesItsReference)
{
    FakeToneMappingParameters shared(1.0f);
    FakeToneMappingParameters other(2.0f);
    {
        ulsi::IToneMapping source;
        source.ReverseToneMappingEnabled(false);
        source.UpdateToneMappingParameters(&shared);
        ulsi::IToneMapping copy(source);
        EXPECT_EQ(shared.refCount(), 2);
        EXPECT_FALSE(copy.ReverseToneMappingEnabled()) << "the flags are copied";

        ulsi::IToneMapping assigned;
        assigned.UpdateToneMappingParameters(&other);
        assigned = source;
        EXPECT_EQ(other.refCount(), 0) << "the object held before is released";
        // One reference each for source, copy and assigned.
        EXPECT_EQ(shared.refCount(), 3);

        ulsi::IToneMapping& alias = copy;
        copy = alias;
        EXPECT_EQ(shared.refCount(), 3) << "assigning a mix-in to itself keeps its reference";
    }
    EXPECT_EQ(shared.refCount(), 0);
}

// Copies made on several threads from one source that none of them writes, each then replacing and dropping
// its own parameters: the source's object ends with the source's reference alone.
TEST(ToneMappingConcurrency, CopiesOnSeveralThreadsShareOneSource)
{
    FakeToneMappingParameters shared(1.0f);
    ulsi::IToneMapping source;
    source.UpdateToneMappingParameters(&shared);

    constexpr int kThreads = 4;
    // Holding the objects by pointer keeps their addresses stable, and they must outlive the
    // threads that refer to them.
    std::vector<std::unique_ptr<FakeToneMappingParameters>> own;
    // The values run from 2 to 5, all different from the shared 1. An equal object would not be
    // stored, and the replacement below would not happen.
    for (int i = 0; i < kThreads; ++i)
        own.push_back(std::make_unique<FakeToneMappingParameters>(2.0f + static_cast<float>(i)));
    std::vector<std::thread> threads;
    // The object is bound when the thread is made, so no thread reads the loop's counter after it
    // has moved on.
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&source, &parameters = *own[i]] {
            for (int round = 0; round < 200; ++round) {
                ulsi::IToneMapping copy(source);
                ulsi::IToneMapping assigned;
                assigned = source;
                assigned.UpdateToneMappingParameters(&parameters);
                copy.UpdateToneMappingParameters(nullptr);
            }
        });
    // The counts are final only after every join, and destroying a thread that is still joinable
    // would end the program.
    for (std::thread& thread : threads)
        thread.join();

    // Each round takes two references on the shared object and gives both back: 4 threads by 200
    // rounds make 1600 of each, leaving the source's one.
    EXPECT_EQ(shared.refCount(), 1);
    for (const auto& parameters : own)
        EXPECT_EQ(parameters->refCount(), 0);
}

TEST_F(ToneMappingTest, TilingValuesAreSentAtEachUpdate)
{
    EXPECT_FALSE(background->TilingEnabled());
    background->TilingParameters({64, 32}, {1920, 1080});
    background->TilingEnabled(true);
    ASSERT_TRUE(background->update());
    background->TilingParameters({128, 0}, {3840, 2160});
    ASSERT_TRUE(background->update());
    // Switching off changes the flag alone; position and size keep their last values and are still
    // sent.
    background->TilingEnabled(false);
    ASSERT_TRUE(background->update());

    std::vector<lum::Vec2i> positions;
    std::vector<lum::Vec2i> sizes;
    std::vector<bool> enabled;
    for (const UniformCall& call : recorder::uniformCalls(shader())) {
        EXPECT_EQ(call.status, recorder::StatusOk) << call.name;
        if (call.name == "u_tilingPosition") positions.push_back(call.asVec2i());
        if (call.name == "u_tilingFullImageSize") sizes.push_back(call.asVec2i());
        if (call.name == "u_tilingEnabled") enabled.push_back(call.asBool());
    }
    // Three updates give three entries, the last repeating {128, 0} because nothing new was set
    // before it.
    EXPECT_EQ(positions, (std::vector<lum::Vec2i>{{64, 32}, {128, 0}, {128, 0}}));
    EXPECT_EQ(sizes, (std::vector<lum::Vec2i>{{1920, 1080}, {3840, 2160}, {3840, 2160}}));
    EXPECT_EQ(enabled, (std::vector<bool>{true, true, false}));
}

TEST_F(ToneMappingTest, OneRefusedTilingUniformFailsTheApplyWhileTheOthersAreSent)
{
    for (const char* refused : {"u_tilingPosition", "u_tilingFullImageSize", "u_tilingEnabled"}) {
        SCOPED_TRACE(refused);
        // Clears the previous round's calls, so the names compared below come from one apply.
        recorder::reset();
        recorder::failUniform(refused);
        EXPECT_FALSE(background->ApplyTilingParameters(shader()));
        const std::vector<UniformCall> calls = recorder::uniformCalls(shader());
        EXPECT_EQ(namesOf(calls),
                  (std::vector<std::string>{"u_tilingPosition", "u_tilingFullImageSize", "u_tilingEnabled"}));
        // Only the refused name may have failed, which shows that the apply does not stop at the
        // first refusal.
        for (const UniformCall& call : calls)
            EXPECT_EQ(call.status == recorder::StatusOk, call.name != refused) << call.name;
    }
    EXPECT_TRUE(background->ApplyTilingParameters(shader()));

    // The update ignores the result.
    recorder::failUniform("u_tilingEnabled");
    EXPECT_TRUE(background->update());
}

TEST_F(ToneMappingTest, BackgroundEndsThroughEitherMixInAndReleasesItsParameters)
{
    const int before = ulsi::AShader::debugGetNumberOfExistingShaderInterfaces();

    auto* toneMapped = new ulsi::SimpleBackgroundEnvironment();
    ASSERT_TRUE(toneMapped->update());
    // The handle is copied because the object is gone when its shader is looked up.
    const lum::THandle firstShader = toneMapped->getHandle();
    toneMapped->UpdateToneMappingParameters(&held);
    // Deleting through a mix-in pointer needs a virtual destructor there; it must run the whole
    // background's destruction, shader included.
    delete static_cast<ulsi::IToneMapping*>(toneMapped);
    EXPECT_EQ(held.refCount(), 0);
    EXPECT_FALSE(recorder::shader(firstShader).live);

    auto* tiled = new ulsi::BackgroundImage();
    const lum::THandle secondShader = tiled->getHandle();
    tiled->UpdateToneMappingParameters(&held);
    delete static_cast<ulsi::ITileable*>(tiled);
    EXPECT_EQ(held.refCount(), 0);
    EXPECT_FALSE(recorder::shader(secondShader).live);
    // Compared with the count at the start rather than with zero, since the fixture's own
    // background is still alive.
    EXPECT_EQ(ulsi::AShader::debugGetNumberOfExistingShaderInterfaces(), before);
}

} // namespace
