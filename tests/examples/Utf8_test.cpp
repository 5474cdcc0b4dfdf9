#include "examples/host/Utf8.h"

#include <gtest/gtest.h>

namespace {

TEST(Utf8, DecodesCharactersAndReplacesBrokenSequences)
{
    struct Case {
        const char* utf8;
        const wchar_t* wide;
        bool roundTrips;
    };
    const Case cases[] = {
        {"oak", L"oak", true},
        {"a\xC3\xA9", L"a\u00E9", true},
        {"\xE2\x82\xAC", L"\u20AC", true},
        {"\xF0\x9F\x8E\xA8", L"\U0001F3A8", true},
        {"\xC3", L"\uFFFD", false},                // cut short
        {"\xC0\xAF", L"\uFFFD", false},            // overlong
        {"\xED\xA0\x80", L"\uFFFD", false},        // a surrogate
        {"\xF4\x90\x80\x80", L"\uFFFD", false},    // past U+10FFFF
        {"\xE2\x28\xA1", L"\uFFFD(\uFFFD", false}, // the byte that breaks a sequence is kept
        {"\xFF"
         "a",
         L"\uFFFD"
         "a",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(ulsi_host::wideFromUtf8(c.utf8), c.wide);
        if (c.roundTrips) {
            EXPECT_EQ(ulsi_host::utf8FromWide(c.wide), c.utf8);
        }
    }
    EXPECT_EQ(ulsi_host::utf8FromWide(nullptr), "");
}

} // namespace
