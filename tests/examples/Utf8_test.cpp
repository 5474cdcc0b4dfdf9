#include "examples/host/Utf8.h"

#include <gtest/gtest.h>

#include <string>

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

// Every byte string comes back as it went: the bytes that are no UTF-8 travel as their escapes, which
// display text shows as U+FFFD.
TEST(Utf8, PathsKeepEveryByte)
{
    struct Case {
        std::string bytes;
        const wchar_t* wide;
    };
    const Case cases[] = {
        {"/scenes/oak.png", L"/scenes/oak.png"},
        {"/sc\xC3\xA9nes", L"/sc\u00E9nes"},
        {"/sc\xFFnes", L"/sc\xDCFFnes"},
        {"\x80", L"\xDC80"},
        {"\xC3", L"\xDCC3"},                     // cut short
        {"\xC0\xAF", L"\xDCC0\xDCAF"},           // overlong
        {"\xED\xB2\x80", L"\xDCED\xDCB2\xDC80"}, // the UTF-8 form of an escape is no escape
        {"\xF4\x90\x80\x80", L"\xDCF4\xDC90\xDC80\xDC80"},
        {"\xE2\x28\xA1", L"\xDCE2(\xDCA1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(ulsi_host::wideFromPath(c.bytes), c.wide);
        EXPECT_EQ(ulsi_host::pathFromWide(c.wide), c.bytes);
    }
    EXPECT_EQ(ulsi_host::utf8FromWide(L"/sc\xDCFFnes"), "/sc\xEF\xBF\xBDnes");
    EXPECT_EQ(ulsi_host::pathFromWide(nullptr), "");
}

} // namespace
