/*
 * Checks a string type that holds its text as 16-bit units and converts it to and from wide and
 * narrow text. Most tests are tables of cases: each row is built into strings, put through one
 * group of operations and compared with units or literals written out by hand. Tests that need
 * characters outside ASCII in narrow text use the UTF-8 fixture, while the others hold in whatever
 * locale is set. Values such as 0x1D11E are stored in one wchar_t, so the tests count on a wchar_t
 * wider than 16 bits.
 */
#include "UlvoLumoraShaderInterface/UnicodeString.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <cwchar>
#include <string>

namespace Ulvo::LumoraShaderInterface {
namespace {

// Plays two parts in the tables: the result of a search that finds nothing, and a start or count
// that lies past the end of each text used here.
constexpr std::uint64_t npos = UnicodeString::npos;

// Copies by length and not up to a terminator, so zero units inside the text stay visible to a
// comparison.
std::u16string unitsOf(const UnicodeString& text)
{
    return std::u16string(text.units(), text.length());
}

// The narrow conversions follow the process locale; these tests run in UTF-8
// and give the test program its previous locale back.
class UnicodeStringUtf8 : public ::testing::Test {
protected:
    // A failed assertion here keeps the test body from running, so no case is judged under a
    // locale that cannot convert it. TearDown still runs and restores the name saved first.
    void SetUp() override
    {
        // The name is read before the locale is changed and copied into a std::string, because a
        // later setlocale call may overwrite the text the returned pointer refers to.
        m_previous = std::setlocale(LC_ALL, nullptr);
        ASSERT_NE(std::setlocale(LC_ALL, "C.UTF-8"), nullptr);
    }
    void TearDown() override { std::setlocale(LC_ALL, m_previous.c_str()); }

private:
    std::string m_previous;
};

// An empty string differs by direction: the narrow text is a null pointer, while the wide text and
// the units are real pointers to a terminator. Callers of c_str() must therefore allow for null,
// and this holds for each way of making an empty string.
TEST(UnicodeString, EveryEmptyStringHasNullNarrowText)
{
    const UnicodeString strings[] = {UnicodeString(), UnicodeString(L""),
                                     UnicodeString(static_cast<const wchar_t*>(nullptr)),
                                     UnicodeString::fromNarrow(nullptr), UnicodeString::fromNarrow("")};
    for (const UnicodeString& text : strings) {
        EXPECT_TRUE(text.empty());
        EXPECT_EQ(text.length(), 0);
        EXPECT_EQ(text.c_str(), nullptr);
        ASSERT_NE(text.w_str(), nullptr);
        EXPECT_STREQ(text.w_str(), L"");
        EXPECT_EQ(text.units()[0], u'\0');
    }
}

// Sends each text through every way in (wide, narrow, overwriting) and checks the units and both
// ways out, so an error in one conversion cannot be hidden by its inverse.
TEST_F(UnicodeStringUtf8, ConvertsEveryBoundary)
{
    struct Case {
        const wchar_t* wide;
        // Pairs are written as numbers. For U+1D11E, taking off 0x10000 leaves 0xD11E; its upper
        // ten bits, 0x34, give 0xD834 and its lower ten, 0x11E, give 0xDD1E.
        std::u16string units;
        const char* narrow;
    };
    // The narrow literal ending in 9e is split before its b, since b is a hex digit and would
    // otherwise be read as part of the escape.
    const Case cases[] = {
        {L"abc", u"abc", "abc"},
        {L"\u00e9t\u00e9", u"\u00e9t\u00e9", "\xc3\xa9t\xc3\xa9"},
        // Three units give nine bytes: more than twice the length plus one.
        {L"\u20ac\u20ac\u20ac", u"\u20ac\u20ac\u20ac", "\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac"},
        {L"a\U0001D11Eb",
         {u'a', 0xD834, 0xDD1E, u'b'},
         "a\xf0\x9d\x84\x9e"
         "b"},
        {L"\U0001F600\U0001F600", {0xD83D, 0xDE00, 0xD83D, 0xDE00}, "\xf0\x9f\x98\x80\xf0\x9f\x98\x80"},
        // The ends of the ranges: the last single unit, the first pair and the last pair.
        {L"\uFFFF", {0xFFFF}, "\xef\xbf\xbf"},
        {L"\U00010000", {0xD800, 0xDC00}, "\xf0\x90\x80\x80"},
        {L"\U0010FFFF", {0xDBFF, 0xDFFF}, "\xf4\x8f\xbf\xbf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.narrow);
        const UnicodeString fromWide(c.wide);
        EXPECT_EQ(unitsOf(fromWide), c.units);
        // The length counts units, not characters: the text with U+1D11E between a and b has three
        // characters but length 4.
        EXPECT_EQ(fromWide.length(), static_cast<int>(c.units.size()));
        EXPECT_STREQ(fromWide.w_str(), c.wide);
        EXPECT_STREQ(fromWide.c_str(), c.narrow);

        const UnicodeString fromNarrow = UnicodeString::fromNarrow(c.narrow);
        EXPECT_EQ(unitsOf(fromNarrow), c.units);
        EXPECT_TRUE(fromWide.isEqualToNarrowChar(c.narrow));

        // Starts with other text, so anything left over from the old content would show in the
        // comparison.
        UnicodeString overwritten(L"old text");
        overwritten.overwriteFromNarrowChar(c.narrow);
        EXPECT_EQ(overwritten, fromWide);
        EXPECT_STREQ(overwritten.w_str(), c.wide);
    }
}

// What cannot be converted is replaced and never cuts the text short: the characters around it
// survive in both directions.
TEST_F(UnicodeStringUtf8, UnconvertibleTextBecomesQuestionMarks)
{
    // A lone surrogate and a value beyond U+10FFFF are no characters.
    const UnicodeString loneSurrogate(L"a\xD800z");
    EXPECT_EQ(loneSurrogate.length(), 3);
    EXPECT_STREQ(loneSurrogate.c_str(), "a?z");
    const UnicodeString tooLarge(static_cast<wchar_t>(0x110000));
    EXPECT_EQ(unitsOf(tooLarge), u"?");

    struct Case {
        const char* narrow;
        std::u16string units;
    };
    // The cut-off sequence has two bytes but gives one question mark, not one for each byte.
    const Case cases[] = {
        {"a\xff"
         "b",
         u"a?b"},                     // invalid byte
        {"\xc3\xa9\x80", u"\u00e9?"}, // stray continuation byte
        {"ab\xe2\x82", u"ab?"},       // sequence cut off at the end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.narrow);
        EXPECT_EQ(unitsOf(UnicodeString::fromNarrow(c.narrow)), c.units);
    }
}

// The length of 5 includes the three zero units that resize appends, yet the narrow text reads as
// "ab".
TEST(UnicodeString, NarrowTextStopsAtFirstZeroUnit)
{
    UnicodeString text(L"ab");
    text.resize(5);
    EXPECT_EQ(text.length(), 5);
    EXPECT_STREQ(text.c_str(), "ab");
}

TEST(UnicodeString, OneCharacterGivesOneUnitOrAPair)
{
    EXPECT_EQ(UnicodeString(L'x').length(), 1);
    EXPECT_EQ(UnicodeString(L'\u20ac').length(), 1);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(unitsOf(UnicodeString(static_cast<wchar_t>(0x1D11E))), (std::u16string{0xD834, 0xDD1E}));
}

// The index counts units, so the one character after the a fills positions 1 and 2. Position 3,
// which equals the length, and the negative position both give zero instead of failing.
TEST(UnicodeString, IndexReadsUnitsAndZeroOutside)
{
    const UnicodeString text(L"a\U0001D11E");
    EXPECT_EQ(text[0], L'a');
    EXPECT_EQ(text[1], static_cast<wchar_t>(0xD834));
    EXPECT_EQ(text[2], static_cast<wchar_t>(0xDD1E));
    EXPECT_EQ(text[3], 0);
    EXPECT_EQ(text[-1], 0);
}

TEST(UnicodeString, OrdersBySixteenBitUnitValues)
{
    struct Case {
        const wchar_t* a;
        const wchar_t* b;
        int expected; // sign of a compared with b
    };
    // The first differing unit decides before the length does, so "ab" sorts before "b"; only when
    // one text is a prefix of the other does the shorter come first.
    const Case cases[] = {
        {L"a", L"ab", -1},
        {L"ab", L"b", -1},
        {L"B", L"a", -1}, // no case folding
        {L"", L"a", -1},
        {L"abc", L"abc", 0},
        {L"\u00e9", L"z", 1},
        // As UTF-16 the pair (0xD834 ...) sorts before U+FF21; as code points it would not.
        {L"\U0001D11E", L"\uFF21", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        const UnicodeString a(c.a);
        const UnicodeString b(c.b);
        // All six operators are derived from the one expected sign, so none can disagree with the
        // others.
        EXPECT_EQ(a < b, c.expected < 0);
        EXPECT_EQ(a > b, c.expected > 0);
        EXPECT_EQ(a <= b, c.expected <= 0);
        EXPECT_EQ(a >= b, c.expected >= 0);
        EXPECT_EQ(a == b, c.expected == 0);
        EXPECT_EQ(a != b, c.expected != 0);
        EXPECT_EQ(b<a, c.expected> 0);
    }
}

TEST(UnicodeString, SearchesStayWithinTheText)
{
    enum Kind { Find, FindFrom, RFind };
    struct Case {
        Kind kind;
        const wchar_t* text;
        const wchar_t* needle;
        std::uint64_t position;
        std::uint64_t expected;
    };
    // A forward search needs the start to be at most the text's length minus the needle's: for
    // "de" in "abcde" that is 3, so a start of 4 finds nothing. For rfind the position is the last
    // start allowed: "bc" in "abcabc" with 3 gives 1, not 4. An empty needle matches at the
    // position itself, which rfind limits to the length, so 10 becomes 4.
    const Case cases[] = {
        {Find, L"abcabc", L"bc", 0, 1},
        {Find, L"abcabc", L"", 0, 0},
        {Find, L"ab", L"abc", 0, npos},
        {Find, L"abcabc", L"x", 0, npos},
        {FindFrom, L"abcabc", L"bc", 2, 4},
        {FindFrom, L"abcde", L"de", 4, npos}, // start beyond length minus needle length
        {FindFrom, L"abcde", L"", 3, 3},
        {FindFrom, L"ab", L"", 3, npos},
        {FindFrom, L"ab", L"", 2, 2},
        {FindFrom, L"abc", L"a", npos, npos},
        {RFind, L"abcabc", L"bc", npos, 4},
        {RFind, L"abcabc", L"bc", 3, 1},
        {RFind, L"abcabc", L"bc", 0, npos},
        {RFind, L"abcd", L"", 10, 4},
        {RFind, L"abcd", L"", 2, 2},
        {RFind, L"ab", L"abc", npos, npos},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        const UnicodeString text(c.text);
        const UnicodeString needle(c.needle);
        // Find calls the overload without a position, so the 0 in its rows is not used.
        const std::uint64_t found = c.kind == Find       ? text.find(needle)
                                    : c.kind == FindFrom ? text.find(needle, c.position)
                                                         : text.rfind(needle, c.position);
        EXPECT_EQ(found, c.expected);
    }
}

// The count is limited to what remains after the start, so a start of 2 with npos gives "cd".
TEST(UnicodeString, SubstrNeverPassesTheEnd)
{
    const UnicodeString text(L"abcd");
    struct Case {
        std::uint64_t start;
        std::uint64_t count;
        const wchar_t* expected;
    };
    const Case cases[] = {
        {1, 2, L"bc"},     {2, npos, L"cd"}, {0, 0, L""},
        {4, 5, L""},       {5, 1, L""}, // a start beyond the end is a result, not an exception
        {npos, npos, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "start " << c.start);
        EXPECT_EQ(text.substr(c.start, c.count), UnicodeString(c.expected));
    }
}

TEST(UnicodeString, ResizeTruncatesOrAppendsZeroUnits)
{
    UnicodeString six(L"abcdef");
    six.resize(3);
    EXPECT_EQ(six, UnicodeString(L"abc"));

    UnicodeString two(L"ab");
    two.resize(5);
    // Compared as units because a wide literal would end at its first zero.
    EXPECT_EQ(unitsOf(two), (std::u16string{u'a', u'b', 0, 0, 0}));

    UnicodeString negative(L"ab");
    // A negative length counts as zero.
    negative.resize(-1);
    EXPECT_TRUE(negative.empty());
}

// The size counts elements including the terminator, so "abc" needs 4. On failure the result is
// null. An empty string fails for the narrow form but gives an empty text in the wide form.
TEST(UnicodeString, GetStringCopiesOnlyWhatFits)
{
    char narrow[8];
    // Filled so that a write to the buffer would show.
    std::memset(narrow, 'x', sizeof narrow);
    EXPECT_EQ(UnicodeString().getString(narrow, sizeof narrow), nullptr);
    EXPECT_EQ(narrow[0], 'x'); // an empty string leaves the buffer alone

    wchar_t wide[8] = {L'x'};
    EXPECT_EQ(UnicodeString().getString(wide, 8), wide);
    EXPECT_STREQ(wide, L"");

    const UnicodeString text(L"abc");
    EXPECT_EQ(text.getString(narrow, 4), narrow);
    EXPECT_STREQ(narrow, "abc");
    EXPECT_EQ(text.getString(wide, 4), wide);
    EXPECT_STREQ(wide, L"abc");

    // No room for the terminator, no room at all, or no buffer.
    for (int size : {3, 0, -1}) {
        SCOPED_TRACE(size);
        EXPECT_EQ(text.getString(narrow, size), nullptr);
        EXPECT_EQ(text.getString(wide, size), nullptr);
    }
    // The casts choose the overload; a bare nullptr would fit both.
    EXPECT_EQ(text.getString(static_cast<char*>(nullptr), 4), nullptr);
    EXPECT_EQ(text.getString(static_cast<wchar_t*>(nullptr), 4), nullptr);
}

// The room is measured in converted bytes plus the terminator, here 4, and not by length(), which
// is 1.
TEST_F(UnicodeStringUtf8, NarrowGetStringNeedsRoomForEveryByte)
{
    const UnicodeString text(L"\u20ac"); // one unit, three bytes
    char buffer[4];
    EXPECT_EQ(text.getString(buffer, 3), nullptr);
    EXPECT_EQ(text.getString(buffer, 4), buffer);
    EXPECT_STREQ(buffer, "\xe2\x82\xac");
}

// Changing the original after copying must not reach the units or the wide text of either copy,
// and assigning a string to itself must keep its text.
TEST(UnicodeString, CopiesAreIndependent)
{
    UnicodeString original(L"abc");
    UnicodeString copy(original);
    UnicodeString assigned;
    assigned = original;
    original += UnicodeString(L"d");
    EXPECT_EQ(copy, UnicodeString(L"abc"));
    EXPECT_EQ(assigned, UnicodeString(L"abc"));
    EXPECT_STREQ(copy.w_str(), L"abc");

    const UnicodeString& self = assigned;
    assigned = self;
    EXPECT_EQ(assigned, UnicodeString(L"abc"));
}

TEST(UnicodeString, AppendingAndJoining)
{
    UnicodeString text(L"ab");
    // The source is the very text that grows, so its old content has to be read in full before it
    // is lost.
    text += text;
    EXPECT_EQ(text, UnicodeString(L"abab"));

    const UnicodeString first(L"x");
    EXPECT_EQ(UnicodeString::concatenate(first, UnicodeString(L"\U0001D11E")), UnicodeString(L"x\U0001D11E"));
    EXPECT_EQ(first, UnicodeString(L"x"));

    text.clear();
    EXPECT_TRUE(text.empty());
}

TEST(UnicodeString, WideTextFollowsChanges)
{
    UnicodeString text(L"ab");
    const wchar_t* first = text.w_str();
    // Unchanged text keeps its pointer, so two calls in one expression are safe.
    EXPECT_EQ(text.w_str(), first);
    // The wide text has to be made anew after each change; the pointer kept in first is not used
    // past this point.
    text += UnicodeString(L"\U0001F600");
    EXPECT_STREQ(text.w_str(), L"ab\U0001F600");
    text.overwriteFromNarrowChar("z");
    EXPECT_STREQ(text.w_str(), L"z");
}

// Null narrow text counts as empty when assigning and when comparing, so an empty string equals
// both null and "".
TEST(UnicodeString, NullNarrowTextIsEmpty)
{
    UnicodeString text(L"abc");
    EXPECT_FALSE(text.isEqualToNarrowChar(nullptr));
    text.overwriteFromNarrowChar(nullptr);
    EXPECT_TRUE(text.empty());
    EXPECT_TRUE(text.isEqualToNarrowChar(nullptr));
    EXPECT_TRUE(text.isEqualToNarrowChar(""));
}

} // namespace
} // namespace Ulvo::LumoraShaderInterface
