/*
 * Feeds small IES photometric texts, built in memory, through the reader and compares the
 * resulting record with hand-worked values. A test passes text to loadText, asserts that record()
 * is not null before reading through it, then checks fields, fault() or printed output. A null
 * record means the load was refused, whereas a truncated text still yields a record with its
 * unfinished parts empty, which only rebuild() reports. The last test calls the number helpers
 * directly, without a file around them. Locale and captured standard output are process-wide, so
 * the tests that touch them put them back themselves.
 */
#include "lights/ies/IESNumbers.h"
#include "lights/ies/PhotometricWeb.h"

#include "IESTestSupport.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <locale>
#include <string>
#include <vector>

namespace {

using Ulvo::LumoraShaderInterface::IESFault;
using ies_test::loadText;

// Type C, no symmetry: every section present, each in its own line.
const std::string kTypeC =
    "IESNA:LM-63-1995\n"
    "[TEST] fixture\n"
    "[MANUFAC] nobody\n"
    "TILT=NONE\n"
    "2 1000 1.5 3 4 1 2 0.5 0.6 0.7\n"
    "0.9 1.1 60\n"
    "0 45 90\n"
    "0 90 180 270\n"
    "100 80 10\n"
    "200 150 20\n"
    "300 220 30\n"
    "400 290 40\n";

// Neighbouring numbers in the fixture's lamp line differ, so a reader that shifts or swaps two
// adjacent fields fails here. The other tests reuse the same text and rely on its shape: four
// leading lines, lamp, ballast, verticals, horizontals, then four candela lines.
TEST(IESReader, ReadsEverySectionIntoItsField)
{
    const auto web = loadText(kTypeC);
    ASSERT_NE(web->record(), nullptr);
    const IESData& r = *web->record();
    EXPECT_EQ(r.formatYear, 1995);
    EXPECT_EQ(r.keywords, (std::vector<std::string>{"[TEST] fixture", "[MANUFAC] nobody"}));
    EXPECT_EQ(r.keywordCount, 2);
    EXPECT_EQ(r.tiltFlag, 0);
    // TILT=NONE brings no tilt block, so the geometry stays at -1 and the pair count at 0.
    EXPECT_EQ(r.tiltGeometry, -1);
    EXPECT_EQ(r.tiltCount, 0);
    EXPECT_EQ(r.numLamps, 2);
    EXPECT_EQ(r.lumensPerLamp, 1000.0f);
    EXPECT_EQ(r.candelaMultiplier, 1.5f);
    EXPECT_EQ(r.numVerticalAngles, 3);
    EXPECT_EQ(r.numHorizontalAngles, 4);
    EXPECT_EQ(r.photometricType, 1);
    EXPECT_EQ(r.unitsType, 2);
    // The lamp line gives width, length, height.
    EXPECT_EQ(r.width, 0.5f);
    EXPECT_EQ(r.length, 0.6f);
    EXPECT_EQ(r.height, 0.7f);
    EXPECT_EQ(r.ballastFactor, 0.9f);
    EXPECT_EQ(r.ballastLampFactor, 1.1f);
    EXPECT_EQ(r.inputWatts, 60.0f);
    EXPECT_EQ(r.verticalAngles, (std::vector<float>{0, 45, 90}));
    EXPECT_EQ(r.horizontalAngles, (std::vector<float>{0, 90, 180, 270}));
    // Three vertical values per horizontal angle, unscaled by the multiplier.
    EXPECT_EQ(r.candelas, (std::vector<float>{100, 80, 10, 200, 150, 20, 300, 220, 30, 400, 290, 40}));
    EXPECT_EQ(r.symmetryType, 0);
    // The maximum is taken from the raw table: 400, not the 600 that the multiplier of 1.5 would
    // give.
    EXPECT_EQ(r.maxCandela, 400.0f);
    EXPECT_EQ(web->fault(), IESFault::None);
}

TEST(IESReader, CarriageReturnLineEndsReadAsLineEnds)
{
    std::string crlf;
    for (char c : kTypeC) {
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    const auto lf = loadText(kTypeC);
    const auto web = loadText(crlf);
    ASSERT_NE(web->record(), nullptr);
    // A carriage return left on the line would show here, as "[TEST] fixture\r" differs from
    // "[TEST] fixture".
    EXPECT_EQ(web->record()->keywords, lf->record()->keywords);
    EXPECT_EQ(web->record()->candelas, lf->record()->candelas);
    EXPECT_EQ(web->record()->horizontalAngles, lf->record()->horizontalAngles);
}

TEST(IESReader, FileWithoutFinalLineEndReadsCompletely)
{
    std::string text = kTypeC;
    // Drops the last line end, so the text stops right after "40". A reader that accepts a line
    // only at its terminator would lose the final candela row.
    text.pop_back();
    const auto web = loadText(text);
    ASSERT_NE(web->record(), nullptr);
    // Asserted rather than expected, because back() on an empty vector is undefined. Three
    // verticals times four horizontals make the 12.
    ASSERT_EQ(web->record()->candelas.size(), 12u);
    EXPECT_EQ(web->record()->candelas.back(), 40.0f);
}

// 1986 is the fallback year: it comes out for an unknown edition, for no header at all and for a
// header without the IESNA prefix. The match ignores case, as the lower-case 1991 row shows.
TEST(IESReader, HeaderLineGivesTheFormatYear)
{
    const struct {
        const char* header;
        int year;
    } cases[] = {
        {"IESNA:LM-63-1995\n", 1995},
        {"iesna:lm-63-1991\n", 1991},
        // The 1991 edition's own header holds neither year in full.
        {"IESNA91\n", 1986},
        {"IESNA:LM-63-2002\n", 1986},
        {"", 1986},
        {"LM-63-1995\n", 1986},
    };
    for (const auto& c : cases) {
        // The smallest complete body: one vertical angle, one horizontal angle, one candela value
        // of 5. Checking that value as well proves that an unrecognised or absent header does not
        // shift the sections after it.
        const auto web = loadText(std::string(c.header) + "TILT=NONE\n1 1 1 1 1 1 1 0 0 0\n1 1 1\n0\n0\n5\n");
        ASSERT_NE(web->record(), nullptr) << c.header;
        EXPECT_EQ(web->record()->formatYear, c.year) << c.header;
        EXPECT_EQ(web->record()->candelas, std::vector<float>{5.0f}) << c.header;
    }
}

TEST(IESReader, TiltIncludeIsReadPastWithALampLineOverTwoLines)
{
    // Three pairs: six numbers on two lines; then ten lamp-line numbers on two lines, an eleventh dropped
    // with the rest of its line.
    const auto web = loadText("IESNA:LM-63-1995\n"
                              "TILT=INCLUDE\n"
                              "1\n"
                              "3\n"
                              "0 45 90\n"
                              "1 0.9 0.8\n"
                              "1 1234.5678 1 2 1\n"
                              "1 1 0.1 0.2 0.3 99\n"
                              "1 1 50\n"
                              "0 90\n"
                              "0\n"
                              "10 20\n");
    ASSERT_NE(web->record(), nullptr);
    const IESData& r = *web->record();
    // Through text at six significant digits.
    EXPECT_EQ(r.lumensPerLamp, 1234.57f);
    EXPECT_EQ(r.numVerticalAngles, 2);
    EXPECT_EQ(r.numHorizontalAngles, 1);
    EXPECT_EQ(r.width, 0.1f);
    EXPECT_EQ(r.length, 0.2f);
    EXPECT_EQ(r.height, 0.3f);
    // Had the dropped 99 been carried over to the next section, this would be 99 instead of 1.
    EXPECT_EQ(r.ballastFactor, 1.0f);
    EXPECT_EQ(r.inputWatts, 50.0f);
    EXPECT_EQ(r.verticalAngles, (std::vector<float>{0, 90}));
    EXPECT_EQ(r.horizontalAngles, std::vector<float>{0});
    EXPECT_EQ(r.candelas, (std::vector<float>{10, 20}));
    // The flag stays 0 even for TILT=INCLUDE, since the block is skipped over and not kept.
    EXPECT_EQ(r.tiltFlag, 0);
    EXPECT_EQ(r.symmetryType, 3);
}

TEST(IESReader, TiltBlockWithSurplusNumbersEndsAtItsCount)
{
    // One pair announced, three numbers on its factor line: the surplus must not swallow the file.
    const auto web = loadText("IESNA:LM-63-1995\n"
                              "TILT=INCLUDE\n"
                              "1\n"
                              "1\n"
                              "0 1 7\n"
                              "1 1000 1 2 1 1 1 0 0 0\n"
                              "1 1 50\n"
                              "0 90\n"
                              "0\n"
                              "10 20\n");
    ASSERT_NE(web->record(), nullptr);
    // One pair needs two numbers, 0 and 1, which leaves the 7 over. If the 7 were carried into the
    // lamp line, every field would move by one and the lumens would read 1.
    EXPECT_EQ(web->record()->lumensPerLamp, 1000.0f);
    EXPECT_EQ(web->record()->candelas, (std::vector<float>{10, 20}));
}

// In these three texts the lamp line follows the tilt line directly. If a value such as "
// INCLUDE", with its leading space, were taken for INCLUDE, the reader would consume the lamp line
// as tilt data and the numbers below would not match.
TEST(IESReader, TiltValueIsRecognisedInAnyCaseAndOnlyExactlyIncludeExpectsData)
{
    const std::string body = "1 1000 1 2 1 1 1 0 0 0\n1 1 50\n0 90\n0\n10 20\n";
    for (const char* tilt : {"tilt=none\n", "TILT= INCLUDE\n", "Tilt=lamp.tlt\n"}) {
        const auto web = loadText(std::string("IESNA:LM-63-1995\n") + tilt + body);
        ASSERT_NE(web->record(), nullptr) << tilt;
        EXPECT_EQ(web->record()->lumensPerLamp, 1000.0f) << tilt;
        EXPECT_EQ(web->record()->candelas, (std::vector<float>{10, 20})) << tilt;
    }
}

TEST(IESReader, WithoutTiltLineTheFirstLineOfExactlyTenNumbersIsTheLampLine)
{
    const auto web = loadText("IESNA:LM-63-1995\n"
                              "some text the reader drops\n"
                              "1 2 3 4 5 6 7 8 9 10 11\n"
                              "1 500 1 2 1 1 1 0 0 0\n"
                              "1 1 50\n"
                              "0 90\n"
                              "0\n"
                              "10 20\n");
    ASSERT_NE(web->record(), nullptr);
    // The line of eleven numbers must be passed over, not cut to ten: taken as the lamp line, it
    // would give 2 lumens here.
    EXPECT_EQ(web->record()->lumensPerLamp, 500.0f);
    EXPECT_EQ(web->record()->candelas, (std::vector<float>{10, 20}));
}

TEST(IESReader, SectionsTakeWholeLines)
{
    // Five ballast numbers: two are lost. The vertical line also holds the horizontal angles, so the
    // horizontal part takes the next line; the candela line holds more values than the table.
    const auto web = loadText("TILT=NONE\n"
                              "1 1000 1 2 2 1 1 0 0 0\n"
                              "0.8 1.2 40 7 8\n"
                              "0 90 0 180\n"
                              "0 90\n"
                              "1 2 3 4 5 6\n");
    ASSERT_NE(web->record(), nullptr);
    const IESData& r = *web->record();
    EXPECT_EQ(r.ballastFactor, 0.8f);
    EXPECT_EQ(r.ballastLampFactor, 1.2f);
    EXPECT_EQ(r.inputWatts, 40.0f);
    EXPECT_EQ(r.verticalAngles, (std::vector<float>{0, 90}));
    // Taking the leftovers of the vertical line instead would give 0 and 180.
    EXPECT_EQ(r.horizontalAngles, (std::vector<float>{0, 90}));
    // Two verticals times two horizontals ask for four values, so the 5 and 6 are discarded.
    EXPECT_EQ(r.candelas, (std::vector<float>{1, 2, 3, 4}));
}

TEST(IESReader, SingleHorizontalAngleMayBeOmitted)
{
    const struct {
        const char* horizontalLine;
        std::vector<float> candelas;
    } cases[] = {
        {"0\n10 20\n", {10, 20}},
        // Not a lone 0: the angle is taken as 0 and the line is the first candela line.
        {"180\n20\n", {180, 20}},
        {"10 20\n", {10, 20}},
        // An empty line adds nothing; the part keeps waiting.
        {"\n0\n10 20\n", {10, 20}},
    };
    for (const auto& c : cases) {
        // The lamp line announces two verticals and one horizontal, so the table needs exactly two
        // values. A lone 0 wrongly counted as a candela would turn the first case into {0, 10}.
        const auto web = loadText(std::string("TILT=NONE\n1 1000 1 2 1 1 1 0 0 0\n1 1 50\n0 90\n") + c.horizontalLine);
        ASSERT_NE(web->record(), nullptr) << c.horizontalLine;
        EXPECT_EQ(web->record()->horizontalAngles, std::vector<float>{0}) << c.horizontalLine;
        EXPECT_EQ(web->record()->candelas, c.candelas) << c.horizontalLine;
    }
}

TEST(IESReader, TokensSplitAtSpacesCommasAndTabsAndNonNumbersCountAsZero)
{
    const auto web = loadText("TILT=NONE\n"
                              "1 1000 1 4 1 1 1 0 0 0\n"
                              "1 1 50\n"
                              "0,x\t45abc 90\n"
                              "0\n"
                              "-5 -6 -7 -8\n");
    ASSERT_NE(web->record(), nullptr);
    // The comma, the tab and the space each end a token, giving four: "0", "x", "45abc" and "90".
    // "x" still fills a slot as 0, so later values keep their positions, and "45abc" keeps its
    // leading 45.
    EXPECT_EQ(web->record()->verticalAngles, (std::vector<float>{0, 0, 45, 90}));
    // An all-negative table still has a largest value of 0.
    EXPECT_EQ(web->record()->maxCandela, 0.0f);
}

TEST(IESReader, NumbersReadTheSameUnderADecimalCommaLocale)
{
    // Copied into a string because the buffer setlocale returns may be overwritten by the next
    // call, and the name is needed again for the restore.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) GTEST_SKIP() << "no locale with a decimal comma";
    // Both the C and the C++ global locale write and read a decimal comma.
    const std::locale previousGlobal = std::locale::global(std::locale("de_DE.UTF-8"));
    const auto web = loadText(kTypeC);
    // Both locales are restored before the first assertion. A failing ASSERT returns from the test
    // at once and would otherwise leave the decimal comma in force for the tests that run later.
    std::locale::global(previousGlobal);
    std::setlocale(LC_ALL, previous.c_str());
    ASSERT_NE(web->record(), nullptr);
    // A parser that follows the locale would stop at the dot and read 0.5 as 0.
    EXPECT_EQ(web->record()->width, 0.5f);
    EXPECT_EQ(web->record()->ballastFactor, 0.9f);
}

// For type 1, a span of 90 degrees gives 2, a span of 180 gives 1, and a single angle or just the
// pair 0 and 360 gives 3. Five angles from 0 to 360 give 0, so the end angles alone do not decide.
// For types 2 and 3, a span of 90 gives 1 and a span of 180 gives 0.
TEST(IESReader, SymmetryFollowsTheHorizontalAngles)
{
    const struct {
        int type;
        std::vector<double> horizontals;
        int symmetry;
    } cases[] = {
        {1, {0}, 3},
        {1, {0, 360}, 3},
        {1, {0, 90, 180}, 1},
        {1, {90, 180, 270}, 1},
        {1, {0, 45, 90}, 2},
        {1, {0, 90, 180, 270, 360}, 0},
        {1, {0, 90, 180, 270}, 0},
        {2, {0, 45, 90}, 1},
        {2, {-90, -45, 0}, 1},
        {2, {-90, 0, 90}, 0},
        {3, {0, 90}, 1},
        {3, {0, 180}, 0},
    };
    for (const auto& c : cases) {
        // The candela value is a constant 1, so only the photometric type and the horizontal
        // angles differ between cases.
        const auto web = loadText(ies_test::webText(c.type, {0, 90}, c.horizontals, [](int, int) { return 1.0; }));
        ASSERT_NE(web->record(), nullptr);
        EXPECT_EQ(web->record()->symmetryType, c.symmetry)
            << "type " << c.type << " with " << c.horizontals.size() << " angles from " << c.horizontals.front();
    }
}

// Keeping 7 lines completes the vertical angles and keeping 8 the horizontal ones. With 11 lines
// the table has nine values plus the cut "1", ten of twelve, and is still left out as a whole.
TEST(IESReader, TruncatedFilesLeaveTheirIncompleteSectionsOut)
{
    const std::string full = kTypeC;
    const struct {
        std::size_t keepLines;
        bool verticals;
        bool horizontals;
    } cases[] = {
        {0, false, false}, {4, false, false}, {6, false, false}, {7, true, false},
        {8, true, true},   {11, true, true},
    };
    for (const auto& c : cases) {
        // Steps past one line end per kept line, so end is the offset where the first dropped line
        // starts; with no lines kept the text is just "1".
        std::size_t end = 0;
        for (std::size_t k = 0; k < c.keepLines; ++k)
            end = full.find('\n', end) + 1;
        // Cut in the middle of the next line.
        const std::string text = full.substr(0, end) + "1";
        const auto web = loadText(text);
        ASSERT_NE(web->record(), nullptr) << c.keepLines;
        const IESData& r = *web->record();
        EXPECT_EQ(!r.verticalAngles.empty(), c.verticals) << c.keepLines;
        EXPECT_EQ(!r.horizontalAngles.empty(), c.horizontals) << c.keepLines;
        EXPECT_TRUE(r.candelas.empty()) << c.keepLines;
        // Symmetry is derived from the horizontal angles, so without them it keeps its initial 0.
        if (!c.horizontals) {
            EXPECT_EQ(r.symmetryType, 0) << c.keepLines;
        }
        // Loading a truncated text is not itself a failure. The missing table surfaces when
        // rebuild() returns false and sets NoData, so the fault is read after this call.
        EXPECT_FALSE(web->rebuild(lum::invalidHandle(lum::ClassShader)));
        EXPECT_EQ(web->fault(), IESFault::NoData) << c.keepLines;
    }
}

// An empty text is still a successful load: the record exists and holds starting values. Lumens
// and multiplier start at 1, not 0, while the counts start at 0.
TEST(IESReader, EmptyTextKeepsTheLampLineReadersValues)
{
    const auto web = loadText("");
    ASSERT_NE(web->record(), nullptr);
    const IESData& r = *web->record();
    EXPECT_EQ(r.formatYear, 1986);
    EXPECT_EQ(r.numLamps, 0);
    EXPECT_EQ(r.lumensPerLamp, 1.0f);
    EXPECT_EQ(r.candelaMultiplier, 1.0f);
    EXPECT_EQ(r.numVerticalAngles, 0);
    EXPECT_EQ(r.numHorizontalAngles, 0);
    EXPECT_EQ(r.photometricType, 0);
    EXPECT_EQ(r.unitsType, 0);
    EXPECT_EQ(r.inputWatts, 50.0f);
    EXPECT_EQ(r.symmetryType, 0);
    EXPECT_FALSE(web->hasAngles());
}

// A single count may reach 10000, and the table size is bounded too: 10000 x 400 = 4,000,000
// passes, 10000 x 401 = 4,010,000 does not. Zero lamps are accepted, -1 is not. The 3e9 rows
// exceed a 32-bit int, where a plain conversion would be undefined, and they cover the type and
// units fields as well as the counts.
TEST(IESReader, CountsOutOfRangeFailTheLoadBeforeAnythingIsAllocated)
{
    const struct {
        const char* text;
        bool fails;
    } cases[] = {
        {"TILT=NONE\n1 1 1 -1 1 1 1 0 0 0\n", true},
        {"TILT=NONE\n1 1 1 1 -1 1 1 0 0 0\n", true},
        {"TILT=NONE\n1 1 1 10001 1 1 1 0 0 0\n", true},
        {"TILT=NONE\n1 1 1 1 10001 1 1 0 0 0\n", true},
        {"TILT=NONE\n1 1 1 10000 401 1 1 0 0 0\n", true},
        {"TILT=NONE\n1 1 1 10000 400 1 1 0 0 0\n", false},
        {"TILT=NONE\n1 1 1 3e9 1 1 1 0 0 0\n", true},
        {"TILT=NONE\n1 1 1 1 1 3e9 1 0 0 0\n", true},
        {"TILT=NONE\n1 1 1 1 1 1 -3e9 0 0 0\n", true},
        {"TILT=NONE\n-1 1 1 1 1 1 1 0 0 0\n", true},
        {"TILT=NONE\n10001 1 1 1 1 1 1 0 0 0\n", true},
        {"TILT=NONE\n0 1 1 1 1 1 1 0 0 0\n", false},
        {"TILT=NONE\n10000 1 1 2.9 1.9 1 1 0 0 0\n", false},
        {"TILT=INCLUDE\n1\n-1\n", true},
        {"TILT=INCLUDE\n1\n10001\n", true},
        {"TILT=INCLUDE\n1\n1e12\n", true},
        {"TILT=INCLUDE\n1\n10000\n", false},
    };
    for (const auto& c : cases) {
        // Capturing has to start before the load, because the reader prints its error line while
        // loading.
        testing::internal::CaptureStdout();
        const auto web = loadText(c.text);
        const std::string out = testing::internal::GetCapturedStdout();
        if (c.fails) {
            EXPECT_EQ(web->record(), nullptr) << c.text;
            EXPECT_EQ(web->fault(), IESFault::CountOutOfRange) << c.text;
            EXPECT_EQ(out, "ERROR: Error reading IES file\n") << c.text;
            EXPECT_EQ(web->faultMessage(), "The IES file \"memory.ies\" holds a count out of range");
        } else {
            // The accepted rows stop right after the count under test, so their records are
            // incomplete, yet the load reports no fault.
            EXPECT_NE(web->record(), nullptr) << c.text;
            EXPECT_EQ(web->fault(), IESFault::None) << c.text;
            EXPECT_EQ(out, "") << c.text;
        }
    }
    // Counts are truncated towards zero.
    const auto web = loadText("TILT=NONE\n10000 1 1 2.9 1.9 1 1 0 0 0\n1 1 1\n0 1\n0\n1 2\n");
    ASSERT_NE(web->record(), nullptr);
    EXPECT_EQ(web->record()->numLamps, 10000);
    // 2.9 becomes 2 and 1.9 becomes 1, which matches the two vertical angles, one horizontal angle
    // and two candela values in the text.
    EXPECT_EQ(web->record()->numVerticalAngles, 2);
    EXPECT_EQ(web->record()->numHorizontalAngles, 1);
}

// The limit is inclusive: exactly kMaxIESKeywordLines lines load, and one more fails the whole
// load with the same fault and message as a bad count, instead of dropping the extra line.
TEST(IESReader, KeywordLinesAreBounded)
{
    std::string keywords;
    for (std::size_t k = 0; k < kMaxIESKeywordLines; ++k)
        keywords += "[K]\n";
    const std::string body = "TILT=NONE\n1 1 1 2 1 1 1 0 0 0\n1 1 1\n0 90\n0\n1 2\n";
    const auto most = loadText(keywords + body);
    ASSERT_NE(most->record(), nullptr);
    EXPECT_EQ(most->record()->keywordCount, static_cast<int>(kMaxIESKeywordLines));
    // Started after the accepted load, so the captured text belongs to the refused one alone.
    testing::internal::CaptureStdout();
    const auto tooMany = loadText(keywords + "[K]\n" + body);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ERROR: Error reading IES file\n");
    EXPECT_EQ(tooMany->record(), nullptr);
    EXPECT_EQ(tooMany->fault(), IESFault::CountOutOfRange);
}

TEST(IESReader, BytesBeyondAsciiAndNulsAreOpaqueText)
{
    std::string text = kTypeC;
    // Inserted right after the nine characters of "[MANUFAC]". Bytes from 0x80 up are negative
    // where char is signed, so they would expose character handling that assumes ASCII.
    text.insert(text.find("[MANUFAC]") + 9, std::string(" Lux\xB0\xFF\xFE\x80", 8));
    // The explicit length of 12 is needed: built from the pointer alone, the string would end at
    // the NUL and lose "after" and the line end.
    text.insert(text.find("TILT"), std::string("[NUL]\0after\n", 12));
    const auto web = loadText(text);
    ASSERT_NE(web->record(), nullptr);
    ASSERT_EQ(web->record()->keywords.size(), 3u);
    EXPECT_EQ(web->record()->keywords[1], "[MANUFAC] Lux\xB0\xFF\xFE\x80 nobody");
    // A line is handed on up to its first NUL.
    EXPECT_EQ(web->record()->keywords[2], "[NUL]");
    // The full table shows that the NUL cuts only its own line and does not end the file.
    EXPECT_EQ(web->record()->candelas.size(), 12u);
}

// The vertical line holds 200,002 numbers where the lamp line asks for two. The rest must be
// neither stored nor passed on to the horizontal part.
TEST(IESReader, LongLinesAndSurplusTokensKeepOnlyWhatTheCountsAsk)
{
    std::string verticals = "0 90";
    for (int k = 0; k < 200000; ++k)
        verticals += " 1";
    const auto web = loadText("TILT=NONE\n1 1000 1 2 1 1 1 0 0 0\n1 1 50\n" + verticals + "\n0\n10 20\n");
    ASSERT_NE(web->record(), nullptr);
    EXPECT_EQ(web->record()->verticalAngles, (std::vector<float>{0, 90}));
    EXPECT_EQ(web->record()->candelas, (std::vector<float>{10, 20}));
}

// Unlike strtod, tokenValue knows no hexadecimal, inf or nan: "0x10" stops at the x and gives 0.
// It reads the longest decimal prefix, so "1.5.3" gives 1.5 and "1e" gives 1, and it skips leading
// white space, including a vertical tab.
TEST(IESNumbers, ReadDecimalNumbersOnly)
{
    const struct {
        const char* token;
        double value;
    } cases[] = {
        {"12", 12},      {"-0.5", -0.5}, {"+.5e1", 5}, {"1.5.3", 1.5}, {"7abc", 7},
        {"abc", 0},      {"0x10", 0},    {"inf", 0},   {"nan", 0},     {"-", 0},
        {"1e-400", 0},   {"", 0},        {".", 0},     {"1e", 1},      {"\v3", 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ies::tokenValue(c.token, c.token + std::char_traits<char>::length(c.token)), c.value) << c.token;
    const char* huge = "-1e400";
    // Overflow becomes a signed infinity and not 0, while underflow, as in 1e-400 above, becomes
    // 0. The end pointer is given by hand: "-1e400" has six characters.
    EXPECT_EQ(ies::tokenValue(huge, huge + 6), -HUGE_VAL);
    EXPECT_EQ(ies::toFloat(1e300), HUGE_VALF);

    // Stream extraction stops at the first text that is no number, and at a number no float holds.
    const auto count = [](const char* text) {
        return ies::countNumbers(text, text + std::char_traits<char>::length(text), 20);
    };
    EXPECT_EQ(count("1 2 3"), 3);
    // The 2 in front of "abc" still counts; extraction then fails on the letters, so the 3 is not
    // reached.
    EXPECT_EQ(count("1 2abc 3"), 2);
    // A comma ends the count here, whereas the token splitting used for the angle lines treats it
    // as a separator.
    EXPECT_EQ(count("1,2"), 1);
    // 1e39 lies above the largest float, about 3.4e38, so it is not counted and the 3 after it is
    // not reached.
    EXPECT_EQ(count("1 1e39 3"), 1);
    EXPECT_EQ(count("  \t1\r"), 1);

    char text[16];
    // formatFloat returns the end of what it wrote, and the string is built from that range, so no
    // terminating NUL is needed. The longest result here, "-1.17549e-38", takes 12 of the 16
    // characters.
    EXPECT_EQ(std::string(text, ies::formatFloat(1234.5678f, text)), "1234.57");
    // With six significant digits, 1e6 needs a seventh place before the point and so switches to
    // exponent form, as %g does.
    EXPECT_EQ(std::string(text, ies::formatFloat(1e6f, text)), "1e+06");
    EXPECT_EQ(std::string(text, ies::formatFloat(-1.17549435e-38f, text)), "-1.17549e-38");
}

} // namespace
