/*
 * Checks how text of name=value lines becomes overrides of debug variables, and which files, path
 * lengths, sizes and numbers of names are accepted. The parsing test feeds readOverrideLines from
 * memory through parse; the other tests mostly write real files in a temporary directory and pass
 * their paths to applyOverrideFile. Results are read back from variables, from the overrides
 * stored in the registry and from the returned warnings. The registry is shared by the whole
 * process and nothing here clears its overrides, so tests and loop passes use variable names of
 * their own.
 */
#include "UlvoLumoraShaderInterface/DVar.h"

#include "debugvars/DVarOverrideFile.h"
#include "debugvars/DVarRegistry.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using namespace Ulvo::LumoraShaderInterface;
using Lines = std::vector<std::pair<std::string, std::string>>;

Lines parse(std::string const& text)
{
    Lines lines;
    size_t position = 0;
    // The reader pulls one character per call and hands over finished pairs. Without the cast to
    // unsigned char, a byte 0xFF could become -1 where char is signed, which is the usual EOF, and
    // the text would end early.
    readOverrideLines(
        [&] { return position < text.size() ? static_cast<unsigned char>(text[position++]) : EOF; },
        [&](std::string const& name, std::string const& value) { lines.emplace_back(name, value); });
    return lines;
}

struct ParseCase {
    std::string text;
    Lines expected;
};

TEST(DVarOverrideFile, LinesAreSplitAtTheFirstEquals)
{
    std::string const longName(1100, 'x');
    std::string const longValue(1990, 'v');
    // Blank lines and lines without "=" give no pair, spaces stay part of name and value, and "#"
    // or ";" starts an ordinary name. In the last case "ninechars=" takes 10 of the 1023 kept
    // characters, which leaves 1013 for the value; the other 977 are dropped up to the line end,
    // so B=2 is still read as its own line.
    ParseCase const cases[] = {
        {"A=1\r\nB=2\r\n", {{"A", "1"}, {"B", "2"}}},
        {"A=1\rB=2\r", {{"A", "1"}, {"B", "2"}}},
        {"A=1\nB=2", {{"A", "1"}, {"B", "2"}}},
        {"\n\r\n\r\rA=1\n\n", {{"A", "1"}}},
        {"A=", {{"A", ""}}},
        {" A=1", {{" A", "1"}}},
        {"A=b=c", {{"A", "b=c"}}},
        {"#A=1\n;B=2", {{"#A", "1"}, {";B", "2"}}},
        {"no equals\nA = 1 ", {{"A ", " 1 "}}},
        {"=v", {{"", "v"}}},
        // The "=" beyond the kept 1023 characters does not count.
        {longName + "=1" + std::string(900, 'y') + "\nB=2", {{"B", "2"}}},
        {"ninechars=" + longValue + "\nB=2", {{"ninechars", std::string(1013, 'v')}, {"B", "2"}}},
    };
    for (ParseCase const& c : cases)
        EXPECT_EQ(parse(c.text), c.expected) << c.text.substr(0, 40);
}

// Gives each test a fresh directory and remembers what was created in it. Anything a test creates
// without write or makeDirectory must be added to m_files by hand, or the final rmdir fails on a
// directory that is not empty.
class OverrideFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X characters in place, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/dvar_override_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_directory = pattern;
    }
    void TearDown() override
    {
        // Files go first because rmdir removes only empty directories. Directories then go in
        // reverse order of creation, so that a nested one is removed before its parent.
        for (std::string const& path : m_files)
            std::remove(path.c_str());
        for (auto it = m_directories.rbegin(); it != m_directories.rend(); ++it)
            rmdir(it->c_str());
        rmdir(m_directory.c_str());
    }
    std::string write(std::string const& relativePath, std::string const& content)
    {
        std::string const path = m_directory + "/" + relativePath;
        std::FILE* file = std::fopen(path.c_str(), "wb");
        // ASSERT_NE cannot be used here, since it returns without a value and this function
        // returns a string. A failed open is therefore recorded, and the check below keeps the
        // null pointer away from fwrite.
        EXPECT_NE(file, nullptr);
        if (file != nullptr) {
            std::fwrite(content.data(), 1, content.size(), file);
            std::fclose(file);
        }
        m_files.push_back(path);
        return path;
    }
    std::string makeDirectory(std::string const& relativePath)
    {
        std::string const path = m_directory + "/" + relativePath;
        // Creates a single level, so the parents in relativePath must exist already.
        mkdir(path.c_str(), 0700);
        m_directories.push_back(path);
        return path;
    }
    std::string m_directory;
    std::vector<std::string> m_files;
    std::vector<std::string> m_directories;
};

TEST_F(OverrideFileTest, LineEndsOfEveryKindGiveTheSameResult)
{
    int n = 0;
    for (char const* end : {"\r\n", "\r", "\n"}) {
        // Overrides stay stored between passes. With a reused name, the variable would start from
        // the previous pass's value and the test could pass without the file being read.
        std::string const suffix = std::to_string(n++);
        std::string const a = "file_end_a" + suffix;
        std::string const b = "file_end_b" + suffix;
        DVarInt existing(a.c_str(), 0);
        std::string const path = write("ends" + suffix, a + "=5" + end + b + "=6" + end + "junk" + end);
        applyOverrideFile(path.c_str());
        // Constructed after the file is applied, so its 6 can only come from the stored override,
        // while the variable above already existed and had to be updated in place.
        DVarInt later(b.c_str(), 0);
        EXPECT_EQ(existing.value(), 5);
        EXPECT_EQ(later.value(), 6);
        EXPECT_EQ(DVarRegistry::instance().findDVarOverride(a.c_str()), std::string("5"));
    }
}

TEST_F(OverrideFileTest, EmptyValueAndLaterLineWin)
{
    // Two variables of different types share this name, so one line must reach both: the string
    // becomes empty and the tristate leaves "on" for unchanged.
    DVarString text("file_empty", "dflt");
    DVarTristate state("file_empty", DVarTristate::on);
    DVarInt number("file_twice", 0);
    applyOverrideFile(write("empty", "file_empty=\nfile_twice=1\nfile_twice=2\n").c_str());
    EXPECT_EQ(*text, "");
    EXPECT_TRUE(state.isUnchanged());
    EXPECT_EQ(number.value(), 2);
    EXPECT_EQ(DVarRegistry::instance().findDVarOverride("file_empty"), std::string(""));
}

TEST_F(OverrideFileTest, MissingOrEmptyPathAppliesNothing)
{
    applyOverrideFile(nullptr);
    applyOverrideFile("");
    applyOverrideFile((m_directory + "/does-not-exist").c_str());
    // The test passes when the three calls return; no warnings are checked.
    SUCCEED();
}

TEST_F(OverrideFileTest, PathLongerThanItsBufferOpensNoCutFile)
{
    // Build a real file whose path has exactly the longest length, then name it with one character more:
    // cutting that name would open the real file.
    std::string relative;
    // Each round adds 201 characters and stops once at most 250 are left. The last round starts
    // with at least 251 left, so 50 to 250 remain for the file name, which keeps every path
    // component within the usual limit of 255.
    while (m_directory.size() + 1 + relative.size() < kOverridePathLength - 250) {
        relative += std::string(200, 'd');
        makeDirectory(relative);
        relative += "/";
    }
    size_t const nameLength = kOverridePathLength - (m_directory.size() + 1 + relative.size());
    std::string const path = write(relative + std::string(nameLength, 'f'), "file_cut=1\n");
    ASSERT_EQ(path.size(), kOverridePathLength);
    DVarBool flag("file_cut", false);
    // The overlong name must be tried first: once the real path has been applied the flag is true,
    // and a wrongly opened file would no longer show.
    applyOverrideFile((path + "x").c_str());
    EXPECT_FALSE(flag.value());
    applyOverrideFile(path.c_str());
    EXPECT_TRUE(flag.value());
}

// Runs applyOverrideFile on a thread of its own, so that a file that blocks fails the test instead of
// hanging it. The thread is left behind when it does not return.
std::optional<std::vector<std::string>> applyWithin(std::string const& path, std::chrono::seconds limit)
{
    // The promise is shared and the path copied into the lambda because the detached thread may
    // outlive this call. A future taken from a promise also does not wait in its destructor, as
    // one from std::async would, so the timeout can really return.
    auto result = std::make_shared<std::promise<std::vector<std::string>>>();
    std::future<std::vector<std::string>> done = result->get_future();
    std::thread([path, result] { result->set_value(applyOverrideFile(path.c_str())); }).detach();
    if (done.wait_for(limit) != std::future_status::ready) return std::nullopt;
    return done.get();
}

std::string notRegular(std::string const& path)
{
    return "Debug-variable override file '" + path + "' is not a regular file; it is ignored";
}

// A named pipe without a writer, endless devices and a folder are refused at once with a warning; a link to
// a regular file is read.
TEST_F(OverrideFileTest, OnlyARegularFileIsRead)
{
    std::string const pipe = m_directory + "/pipe";
    // Opening a pipe for reading normally waits for a writer, and none ever comes here; that is
    // the case the time limit guards.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    m_files.push_back(pipe);
    std::string const folder = makeDirectory("folder");
    for (std::string const& path : {pipe, std::string("/dev/zero"), std::string("/dev/urandom"), folder}) {
        auto const warnings = applyWithin(path, std::chrono::seconds(10));
        ASSERT_TRUE(warnings.has_value()) << path << " blocks";
        EXPECT_EQ(*warnings, std::vector<std::string>{notRegular(path)});
    }

    std::string const target = write("target", "file_linked=1\n");
    std::string const link = m_directory + "/link";
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    // Removing the link deletes the link itself and not its target, so both are listed for
    // TearDown.
    m_files.push_back(link);
    DVarBool flag("file_linked", false);
    EXPECT_EQ(applyOverrideFile(link.c_str()), std::vector<std::string>{});
    EXPECT_TRUE(flag.value());
}

// Lines of 1000 characters without "=", up to the given length, then the tail.
std::string paddedTo(std::size_t length, std::string const& tail)
{
    std::string text;
    while (text.size() + 1001 + tail.size() <= length)
        text += std::string(1000, 'x') + "\n";
    // At most 1000 here, since the loop stops when another 1001 characters do not fit. For length
    // 2500 and a tail of 12, two full lines give 2002, rest is 486, and 485 characters plus a line
    // end complete the 2500. The tail must not be longer than length, or the subtraction wraps
    // around.
    std::size_t const rest = length - tail.size() - text.size();
    if (rest > 0) text += std::string(rest - 1, 'x') + "\n";
    return text + tail;
}

struct SizeCase {
    std::size_t length;
    std::string tail;
    // The value the variable named by the tail ends with; 0 when no line applies.
    int value;
};

TEST_F(OverrideFileTest, BytesBeyondTheBoundAreIgnoredFromTheLineTheyCut)
{
    std::size_t const bound = kOverrideFileMaxBytes;
    std::string const cutWarning = "' is longer than " + std::to_string(bound) +
                                   " bytes; the line at that length and the rest are ignored";
    SizeCase const cases[] = {
        // The last line ends at the bound without a line end.
        {bound, "file_bound=7", 7},
        // Its line end is the first byte beyond: the line is whole.
        {bound + 1, "file_bound=7\n", 7},
        // The bound falls inside the value: a cut value is not set.
        {bound + 1, "file_bound=78", 0},
        {bound + 2, "file_bound=7\nfile_bound=8", 7},
        {3 * bound, "file_bound=9\n", 0},
    };
    int n = 0;
    for (SizeCase const& c : cases) {
        std::string const name = "file_bound" + std::to_string(n++);
        std::string tail = c.tail;
        // The new name is one character longer, but paddedTo measures the tail after this step, so
        // the file still has exactly c.length bytes.
        tail.replace(0, std::string("file_bound").size(), name);
        std::string const path = write(name, paddedTo(c.length, tail));
        DVarInt number(name.c_str(), 0);
        std::vector<std::string> const warnings = applyOverrideFile(path.c_str());
        EXPECT_EQ(number.value(), c.value) << name;
        EXPECT_EQ(DVarRegistry::instance().hasDVarOverride(name.c_str()), c.value != 0) << name;
        std::vector<std::string> expected;
        // The warning depends on the file length alone. It is expected even for bound + 1 with a
        // final line end, where the value 7 is still applied.
        if (c.length > bound) expected.push_back("Debug-variable override file '" + path + cutWarning);
        EXPECT_EQ(warnings, expected) << name;
    }
}

TEST_F(OverrideFileTest, NamesBeyondTheBoundAreIgnored)
{
    std::string text;
    // Writes two names more than the limit. Indexes up to kOverrideFileMaxNames - 1 are kept, and
    // the last two lines are the "2 lines" of the warning; the repeated file_name_0 is not counted
    // among them.
    for (std::size_t i = 0; i < kOverrideFileMaxNames + 2; ++i)
        text += "file_name_" + std::to_string(i) + "=1\n";
    // A name the file already stored still takes later lines.
    text += "file_name_0=2\n";
    std::string const path = write("names", text);
    std::string const last = "file_name_" + std::to_string(kOverrideFileMaxNames - 1);
    std::string const beyond = "file_name_" + std::to_string(kOverrideFileMaxNames);
    DVarInt first("file_name_0", 0);
    DVarInt lastKept(last.c_str(), 0);
    DVarInt skipped(beyond.c_str(), 0);
    EXPECT_EQ(applyOverrideFile(path.c_str()),
              std::vector<std::string>{"Debug-variable override file '" + path +
                                       "': 2 lines naming more than " +
                                       std::to_string(kOverrideFileMaxNames) + " variables are ignored"});
    EXPECT_EQ(first.value(), 2);
    EXPECT_EQ(lastKept.value(), 1);
    EXPECT_EQ(skipped.value(), 0);
    EXPECT_FALSE(DVarRegistry::instance().hasDVarOverride(beyond.c_str()));
}

} // namespace
