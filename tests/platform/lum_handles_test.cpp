/*
 * Checks the life of renderer handles: how index and class tag are packed, when an object counts
 * as live, how edit brackets open and close, and what the recorder notes about it all. A handle
 * comes from createInstance and makeHandle, is edited between beginEdit and endEdit, and ends with
 * destroy. Each beginEdit needs its endEdit, even one that returned null, and the tests prove this
 * through the counts of open edits and unmatched ends. The last test runs the same cycle from
 * several threads at once.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "lum/lum.h"
#include "lum/recorder.h"

namespace {

using namespace lum;
namespace hi = lum::handle_internal;

// createInstance learns the class from an invalid handle and returns a bare index, which
// makeHandle joins with the tag. The caller has to destroy the object.
THandle create(HandleClass tag)
{
    return makeHandle(hi::createInstance(invalidHandle(tag)), tag);
}

// A reset keeps live objects, so some from earlier tests may still exist here. That is why tests
// compare liveCount with a value taken at their start.
class LumHandles : public ::testing::Test {
protected:
    void SetUp() override { recorder::reset(); }
    void TearDown() override { recorder::clearFaults(); }
};

// An invalid handle is the index -1 joined to its tag: -9 is 0xFFFFFFF7, with the tag 7 in the low
// four bits and ones in all the others. Index 5 with that tag gives (5 << 4) | 7 = 87.
TEST(LumHandleEncoding, InvalidHandlesAndTagsAreFixed)
{
    struct Row {
        HandleClass tag;
        THandle invalid;
    };
    const Row rows[] = {{ClassEntity, -9},
                        {ClassShader, -8},
                        {ClassGeometry, -7},
                        {ClassTexture, -6},
                        {ClassRenderAttributes, -4}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.tag);
        EXPECT_EQ(invalidHandle(row.tag), row.invalid);
        EXPECT_EQ(handleClass(row.invalid), row.tag);
        EXPECT_FALSE(hasIndex(row.invalid));
        const THandle handle = makeHandle(5, row.tag);
        EXPECT_EQ(handle, (5 << 4) | row.tag);
        EXPECT_EQ(handleIndex(handle), 5);
        EXPECT_TRUE(hasIndex(handle));
    }
}

TEST_F(LumHandles, CreatedHandlesAreLiveUntilDestroyedAndNeverReused)
{
    for (HandleClass tag : {ClassEntity, ClassShader, ClassGeometry, ClassTexture, ClassRenderAttributes}) {
        SCOPED_TRACE(tag);
        const int before = recorder::liveCount(tag);
        const THandle first = create(tag);
        const THandle second = create(tag);
        EXPECT_EQ(handleClass(first), tag);
        EXPECT_TRUE(hasIndex(first));
        EXPECT_NE(first, second);
        EXPECT_TRUE(hi::isValid(first));
        EXPECT_EQ(recorder::liveCount(tag), before + 2);

        hi::destroy(first);
        EXPECT_FALSE(hi::isValid(first));
        EXPECT_EQ(hi::beginEdit(first), nullptr);
        hi::endEdit(first); // closes the refused bracket
        EXPECT_EQ(recorder::liveCount(tag), before + 1);
        // Created after first has gone, so a reused index would show up as third being equal to
        // first.
        const THandle third = create(tag);
        EXPECT_NE(third, first);
        EXPECT_NE(third, second);
        hi::destroy(second);
        hi::destroy(third);
    }
    EXPECT_EQ(recorder::unmatchedEndEdits(), 0);
}

TEST_F(LumHandles, InvalidAndForeignHandlesAreHarmless)
{
    EXPECT_EQ(hi::createInstance(static_cast<THandle>(0xFFFFFFF3u)), -1); // tag 3 names no class
    // None of these was created here: two invalid handles, the zero handle, and a well-formed
    // shader handle with a made-up index.
    for (THandle handle :
         {invalidHandle(ClassTexture), invalidHandle(ClassEntity), THandle{0}, makeHandle(77, ClassShader)}) {
        EXPECT_FALSE(hi::isValid(handle));
        hi::destroy(handle);
        EXPECT_EQ(hi::beginEdit(handle), nullptr);
        hi::endEdit(handle);
    }
    EXPECT_EQ(recorder::unmatchedEndEdits(), 0);
}

TEST_F(LumHandles, BeginEditYieldsTheObjectOfTheHandlesClass)
{
    const THandle shader = create(ClassShader);
    const THandle entity = create(ClassEntity);
    Instance* object = hi::beginEdit(shader);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->handle(), shader);
    EXPECT_NE(object->as<Shader>(), nullptr);
    EXPECT_EQ(object->as<Texture>(), nullptr);

    // Brackets nest, on the same object and on others.
    Entity* edited = hi::beginEditAs<Entity>(entity);
    ASSERT_NE(edited, nullptr);
    // An entity can be edited through its base type Object as well, so this cast succeeds where
    // Geometry gives null.
    EXPECT_NE(hi::beginEditAs<Object>(entity), nullptr);
    EXPECT_EQ(hi::beginEditAs<Geometry>(entity), nullptr); // wrong class: the bracket is still open
    // The failed Geometry cast counts among the three on the entity; the shader's own bracket
    // makes 4 in all.
    EXPECT_EQ(recorder::editDepth(entity), 3);
    EXPECT_EQ(recorder::openEdits(), 4);
    hi::endEdit(entity);
    hi::endEdit(entity);
    hi::endEdit(entity);
    hi::endEdit(shader);
    EXPECT_EQ(recorder::openEdits(), 0);

    // One more end than there were beginnings; it is counted as unmatched.
    hi::endEdit(shader);
    EXPECT_EQ(recorder::unmatchedEndEdits(), 1);
}

TEST_F(LumHandles, InjectedEditFaultsRefuseBrackets)
{
    const THandle a = create(ClassTexture);
    const THandle b = create(ClassTexture);
    const THandle shader = create(ClassShader);

    recorder::failBeginEdit(a);
    EXPECT_EQ(hi::beginEdit(a), nullptr);
    hi::endEdit(a);
    EXPECT_NE(hi::beginEdit(a), nullptr) << "Times::Next refuses one bracket only";
    hi::endEdit(a);

    // Set by class, so it reaches both a and b, and it lasts through all three rounds until
    // clearFaults.
    recorder::failBeginEditOfClass(ClassTexture, recorder::Times::Always);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(hi::beginEdit(a), nullptr);
        EXPECT_EQ(hi::beginEdit(b), nullptr);
        hi::endEdit(a);
        hi::endEdit(b);
    }
    EXPECT_NE(hi::beginEdit(shader), nullptr) << "another class is not affected";
    hi::endEdit(shader);

    recorder::clearFaults();
    EXPECT_NE(hi::beginEdit(b), nullptr);
    hi::endEdit(b);
    EXPECT_EQ(recorder::openEdits(), 0);
    EXPECT_EQ(recorder::unmatchedEndEdits(), 0);
}

TEST_F(LumHandles, CallLogKeepsTheOrderOfCalls)
{
    const THandle shader = create(ClassShader);
    const THandle entity = create(ClassEntity);
    Entity* object = hi::beginEditAs<Entity>(entity);
    ASSERT_NE(object, nullptr);
    object->setShader(shader);
    hi::endEdit(entity);
    // The result is dropped because only the log entry matters: queries are logged just like
    // changes.
    hi::isValid(shader);
    hi::destroy(entity);

    std::vector<std::string> ops;
    for (const recorder::CallEntry& entry : recorder::callLog())
        ops.push_back(entry.op);
    const std::vector<std::string> expected = {"createInstance", "createInstance", "beginEdit", "setShader",
                                               "endEdit",        "isValid",        "destroy"};
    EXPECT_EQ(ops, expected);
    const std::vector<std::string> lines = recorder::callLogLines();
    // Fatal on a mismatch, because lines[3] is read next.
    ASSERT_EQ(lines.size(), expected.size());
    EXPECT_EQ(lines[3], "setShader entity:" + std::to_string(handleIndex(entity)) +
                            " shader:" + std::to_string(handleIndex(shader)) + " -> 0");
    // The record outlives the object: after destroy it still names the shader, with live now
    // false.
    EXPECT_EQ(recorder::entity(entity).shader, shader);
    EXPECT_FALSE(recorder::entity(entity).live);
}

TEST_F(LumHandles, CallsOutsideABracketAreCounted)
{
    const THandle geometry = create(ClassGeometry);
    Geometry* object = hi::beginEditAs<Geometry>(geometry);
    ASSERT_NE(object, nullptr);
    object->init(GeometryTypeTriangles);
    hi::endEdit(geometry);
    EXPECT_EQ(recorder::callsOutsideEdit(), 0);
    // Only the bracket has ended, the geometry itself is still live, so the count rises for the
    // missing bracket alone.
    object->init(GeometryTypeTriangles); // pointer kept past endEdit
    EXPECT_EQ(recorder::callsOutsideEdit(), 1);
}

TEST_F(LumHandles, ResetForgetsHistoryButKeepsLiveObjects)
{
    const THandle kept = create(ClassShader);
    const THandle gone = create(ClassShader);
    hi::destroy(gone);
    // Armed before the reset, so the beginEdit further down shows whether the fault survived it.
    recorder::failBeginEdit(kept, recorder::Times::Always);
    recorder::reset();
    EXPECT_TRUE(recorder::callLog().empty());
    EXPECT_TRUE(hi::isValid(kept));
    EXPECT_FALSE(recorder::shader(gone).known);
    EXPECT_NE(hi::beginEdit(kept), nullptr) << "reset clears faults";
    hi::endEdit(kept);
    EXPECT_NE(create(ClassShader), gone) << "indices are not reused after reset";
}

// Every destroy call is kept in order, also those of invalid handles, of ended objects and repeated ones;
// reset forgets them.
TEST_F(LumHandles, DestroyCallsAreRecordedInOrder)
{
    const THandle entity = create(ClassEntity);
    const THandle geometry = create(ClassGeometry);
    hi::destroy(entity);
    hi::destroy(invalidHandle(ClassRenderAttributes));
    hi::destroy(entity);
    hi::destroy(geometry);
    // The entity is listed twice, since the second destroy is kept although the object had already
    // ended.
    EXPECT_EQ(recorder::destroyCalls(),
              (std::vector<THandle>{entity, invalidHandle(ClassRenderAttributes), entity, geometry}));
    recorder::reset();
    EXPECT_TRUE(recorder::destroyCalls().empty());
}

using LumConcurrency = LumHandles;

// LumConcurrency is an alias of the fixture, which gives this test a suite name of its own with
// the same setup.
TEST_F(LumConcurrency, EditsFromManyThreads)
{
    constexpr int kThreads = 8;
    constexpr int kRounds = 200;
    const int texturesBefore = recorder::liveCount(ClassTexture);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([] {
            for (int i = 0; i < kRounds; ++i) {
                const THandle texture = create(ClassTexture);
                const float texel = static_cast<float>(i);
                TextureDescriptor descriptor;
                descriptor.texelType = 1;
                descriptor.channels = 1;
                descriptor.width = 1;
                // Points at the local texel, which lives until the end of the round and so
                // outlasts the create call.
                descriptor.texels = &texel;
                // The endEdit below stands outside the if, because a refused bracket must be
                // closed too.
                if (Texture* object = hi::beginEditAs<Texture>(texture)) object->create(descriptor);
                hi::endEdit(texture);
                hi::destroy(texture);
            }
        });
    }
    // The counts below are final only once all threads have ended.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(recorder::liveCount(ClassTexture), texturesBefore);
    EXPECT_EQ(recorder::openEdits(), 0);
    // A round logs createInstance, beginEdit, create, endEdit and destroy, so 8 * 200 * 5 = 8000
    // entries. The log drops its oldest entries when full, so its capacity must not be smaller
    // than this product.
    EXPECT_EQ(recorder::callLog().size(), static_cast<size_t>(kThreads * kRounds * 5));
}

} // namespace
