// The renderer's history stays bounded in a long run and still reads back what was called.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lum/lum.h"
#include "lum/recorder.h"

namespace {

using namespace lum;
namespace hi = lum::handle_internal;

// Takes the index from createInstance and packs it with the tag; the caller must destroy the
// result.
THandle create(HandleClass tag)
{
    return makeHandle(hi::createInstance(invalidHandle(tag)), tag);
}

// Each test runs inside one open bracket on m_shader. Setting that up already logs a
// createInstance and a beginEdit, so the tests find their own calls from the end of the log, by a
// sequence mark or through uniformCalls.
class LumHistory : public ::testing::Test {
protected:
    void SetUp() override
    {
        recorder::reset();
        m_handle = create(ClassShader);
        m_shader = hi::beginEditAs<Shader>(m_handle);
        ASSERT_NE(m_shader, nullptr);
    }
    void TearDown() override
    {
        hi::endEdit(m_handle);
        hi::destroy(m_handle);
        // A full reset rather than clearFaults alone, so the long history made here is dropped as
        // well.
        recorder::reset();
    }
    // Names of 48 and 49 characters sit on both sides of what a log row holds in place.
    static std::string nameOfLength(std::size_t length)
    {
        // Each letter depends only on its position, starting with 'c' at position 2, so the
        // 48-character name is the start of the 49-character one. A log that cut names at 48 would
        // make the two look the same.
        std::string name = "u_";
        while (name.size() < length)
            name += static_cast<char>('a' + name.size() % 26);
        return name;
    }
    void compile()
    {
        const std::string text = "shader H : material\nuniform float u_a;\nuniform float " +
                                 nameOfLength(48) + ";\nuniform float " + nameOfLength(49) +
                                 ";\nuniform float3 u_five[5];\nuniform float3 u_six[6];\n"
                                 "uniform float4x4 u_m;\n";
        // A fatal failure in this helper leaves only the helper; the calling test goes on and
        // fails at its own checks.
        ASSERT_EQ(m_shader->compile("H", text.c_str(), nullptr), 0);
    }

    THandle m_handle = invalidHandle(ClassShader);
    Shader* m_shader = nullptr;
};

TEST_F(LumHistory, LongNamesAndLongArraysReadBackWhole)
{
    compile();
    std::vector<Vec3f> values;
    for (int i = 0; i < 6; ++i)
        values.push_back({float(i), float(i) + 0.5f, -float(i)});
    Mat4f matrix;
    for (int i = 0; i < 16; ++i)
        matrix.m[i] = float(i) * 0.25f;
    ASSERT_EQ(m_shader->setUniform1f(nameOfLength(48).c_str(), 1.5f), 0);
    ASSERT_EQ(m_shader->setUniform1f(nameOfLength(49).c_str(), 2.5f), 0);
    ASSERT_EQ(m_shader->setUniform3fv("u_five", 5, values.data()), 0); // 15 components
    ASSERT_EQ(m_shader->setUniform3fv("u_six", 6, values.data()), 0);  // 18 components
    ASSERT_EQ(m_shader->setUniform4x4f("u_m", true, matrix), 0);

    const std::vector<recorder::UniformCall> calls = recorder::uniformCalls(m_handle);
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[0].name, nameOfLength(48));
    EXPECT_EQ(calls[1].name, nameOfLength(49));
    // Row 2 is the array of five and row 3 the array of six. The last component is the negated
    // index of the last element, -4 and -5, so an array cut short would show up here.
    for (int row = 2; row <= 3; ++row) {
        const std::size_t count = row == 2 ? 5 : 6;
        ASSERT_EQ(calls[row].floats.size(), 3 * count);
        EXPECT_EQ(calls[row].count, static_cast<int>(count));
        EXPECT_EQ(calls[row].floats.back(), -float(count - 1));
    }
    EXPECT_EQ(calls[4].asMat4f(), matrix);
    EXPECT_TRUE(calls[4].transpose);

    EXPECT_EQ(recorder::lastUniform(m_handle, nameOfLength(49))->asFloat(), 2.5f);
    EXPECT_EQ(recorder::lastUniform(m_handle, "u_six")->floats.size(), 18u);
    const std::vector<std::string> lines = recorder::callLogLines();
    ASSERT_GE(lines.size(), 5u);
    // The fourth line from the end is the second of the five sets, which also shows that reading
    // the recorder adds no lines.
    EXPECT_EQ(lines[lines.size() - 4], "setUniform1f " + recorder::describeHandle(m_handle) + " \"" +
                                           nameOfLength(49) + "\" (2.5) -> 0");
}

TEST_F(LumHistory, TheLogKeepsItsNewestEntriesAndReusedRowsShowOnlyTheirOwnCall)
{
    compile();
    // Ten calls more than the log holds, so every row has carried the long name before the short
    // calls below reuse some of them.
    for (std::size_t i = 0; i < recorder::kCallLogCapacity + 10; ++i)
        m_shader->setUniform1f(nameOfLength(49).c_str(), float(i));
    hi::destroy(invalidHandle(ClassTexture)); // "not live"
    hi::isValid(m_handle);                    // no detail at all
    m_shader->setUniform1f("u_a", 7.0f);

    const std::vector<recorder::CallEntry> log = recorder::callLog();
    ASSERT_EQ(log.size(), recorder::kCallLogCapacity);
    // callSequence is the number the next call will get, so the newest entry is one below it and
    // the oldest kept is a full capacity below.
    EXPECT_EQ(log.back().sequence, recorder::callSequence() - 1);
    EXPECT_EQ(log.front().sequence + recorder::kCallLogCapacity, recorder::callSequence());
    const std::string shader = recorder::describeHandle(m_handle);
    EXPECT_EQ(log[log.size() - 3].line, "destroy texture:invalid not live -> 9");
    EXPECT_EQ(log[log.size() - 2].line, "isValid " + shader + " -> 1");
    EXPECT_EQ(log.back().line, "setUniform1f " + shader + " \"u_a\" (7) -> 0");
    // The shader's own list is read from the log, so it holds what the log holds.
    EXPECT_EQ(recorder::uniformCalls(m_handle).size(), recorder::kCallLogCapacity - 2);
}

// The log's bytes wrap around its buffer in a long run; a call larger than the room left must grow
// the buffer without moving or losing the calls still kept on both sides of the wrap.
TEST_F(LumHistory, ACallLargerThanTheRoomLeftKeepsTheCallsBeforeIt)
{
    // The calls from here on number kCallLogCapacity + 12: the loop's, the large one and the last
    // one. The first 12, with values 0 to 11, fall out, so the oldest one kept holds 12.
    compile();
    for (std::size_t i = 0; i < recorder::kCallLogCapacity + 10; ++i)
        m_shader->setUniform1f(nameOfLength(49).c_str(), float(i));
    std::vector<Vec3f> values(200000);
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = {float(i), 0.5f, -float(i)};
    // Passes 200000 elements to an array declared with 6, which gives StatusTypeMismatch; the log
    // must still take all 600000 floats.
    m_shader->setUniform3fv("u_six", static_cast<int>(values.size()), values.data()); // refused, still kept
    m_shader->setUniform1f("u_a", 7.0f);

    const std::vector<recorder::UniformCall> calls = recorder::uniformCalls(m_handle);
    ASSERT_EQ(calls.size(), recorder::kCallLogCapacity);
    EXPECT_EQ(calls.front().name, nameOfLength(49));
    EXPECT_EQ(calls.front().asFloat(), 12.0f);
    const recorder::UniformCall& large = calls[calls.size() - 2];
    EXPECT_EQ(large.status, recorder::StatusTypeMismatch);
    ASSERT_EQ(large.floats.size(), 3 * values.size());
    // The x of the last element, 199999, which a float holds exactly, so the comparison needs no
    // tolerance.
    EXPECT_EQ(large.floats[3 * values.size() - 3], float(values.size() - 1));
    EXPECT_EQ(calls[calls.size() - 3].asFloat(), float(recorder::kCallLogCapacity + 9));
    EXPECT_EQ(calls.back().name, "u_a");
    EXPECT_EQ(calls.back().asFloat(), 7.0f);
}

TEST_F(LumHistory, SequenceMarksFindTheCallsOfAPieceOfWork)
{
    const std::uint64_t before = recorder::callSequence();
    hi::isValid(m_handle);
    // A mark is the number of the next call, so callLogSince(mark) starts with the first call made
    // after it.
    const std::uint64_t mark = recorder::callSequence();
    EXPECT_EQ(mark, before + 1);
    const THandle texture = create(ClassTexture);
    hi::destroy(texture);

    std::vector<std::string> ops;
    for (const recorder::CallEntry& entry : recorder::callLogSince(mark))
        ops.push_back(entry.op);
    EXPECT_EQ(ops, (std::vector<std::string>{"createInstance", "destroy"}));
    EXPECT_TRUE(recorder::callLogSince(recorder::callSequence()).empty());

    // Neither clearing nor a reset takes the count back.
    recorder::clearCallLog();
    EXPECT_TRUE(recorder::callLog().empty());
    // Creating and destroying the texture were two calls, and clearing the log is not counted as
    // one.
    EXPECT_EQ(recorder::callSequence(), mark + 2);
    recorder::reset();
    EXPECT_EQ(recorder::callSequence(), mark + 2);
    hi::isValid(m_handle);
    // The two earlier calls after the mark were erased, so only the new isValid is found, under
    // the number mark + 2.
    ASSERT_EQ(recorder::callLogSince(mark).size(), 1u);
    EXPECT_EQ(recorder::callLogSince(mark).front().sequence, mark + 2);
}

TEST_F(LumHistory, ClearingTheLogKeepsObjectsValuesAndFaults)
{
    compile();
    ASSERT_EQ(m_shader->setUniform1f("u_a", 3.0f), 0);
    // Armed before the log is cleared, so the refused set below proves that the fault survived.
    recorder::failUniform("u_a");
    recorder::clearCallLog();
    EXPECT_TRUE(recorder::uniformCalls(m_handle).empty());
    // The last value is kept apart from the log, unlike the list of calls, which is read from it
    // and is now empty.
    EXPECT_EQ(recorder::lastUniform(m_handle, "u_a")->asFloat(), 3.0f);
    EXPECT_TRUE(recorder::shader(m_handle).hasProgram);
    EXPECT_EQ(m_shader->setUniform1f("u_a", 4.0f), recorder::StatusInjectedFault);
    EXPECT_EQ(recorder::editDepth(m_handle), 1);
}

TEST_F(LumHistory, RecordsOfDestroyedObjectsGoBeyondTheKeptNumber)
{
    const THandle first = create(ClassTexture);
    hi::destroy(first);
    EXPECT_TRUE(recorder::texture(first).known);
    EXPECT_FALSE(recorder::texture(first).live);
    THandle last = first;
    // Together with first this makes one destroyed object more than is kept, so just the oldest
    // record has to go. The live shader is older still and stays, as only ended objects are
    // dropped.
    for (std::size_t i = 0; i < recorder::kDestroyedRecordsKept; ++i) {
        last = create(ClassTexture);
        hi::destroy(last);
    }
    EXPECT_FALSE(recorder::texture(first).known);
    EXPECT_TRUE(recorder::texture(last).known);
    EXPECT_FALSE(recorder::texture(last).live);
    EXPECT_TRUE(recorder::shader(m_handle).live);
}

TEST_F(LumHistory, ADestroyedObjectInsideItsBracketKeepsItsRecord)
{
    const THandle open = create(ClassTexture);
    // The bracket must be open before the destroy, as it is what keeps the record from being
    // dropped.
    ASSERT_NE(hi::beginEdit(open), nullptr);
    hi::destroy(open);
    // Enough destroyed objects to push out the record if it counted like the others.
    for (std::size_t i = 0; i < recorder::kDestroyedRecordsKept; ++i)
        hi::destroy(create(ClassTexture));
    EXPECT_TRUE(recorder::texture(open).known);
    EXPECT_EQ(recorder::editDepth(open), 1);
    // The bracket outlived its object and still has to be closed.
    hi::endEdit(open);
}

} // namespace
