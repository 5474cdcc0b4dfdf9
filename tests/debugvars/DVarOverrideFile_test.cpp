#include "UlvoLumoraShaderInterface/DVar.h"

#include "debugvars/DVarOverrideFile.h"
#include "debugvars/DVarRegistry.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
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

class OverrideFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/dvar_override_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_directory = pattern;
    }
    void TearDown() override
    {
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
        std::string const suffix = std::to_string(n++);
        std::string const a = "file_end_a" + suffix;
        std::string const b = "file_end_b" + suffix;
        DVarInt existing(a.c_str(), 0);
        std::string const path = write("ends" + suffix, a + "=5" + end + b + "=6" + end + "junk" + end);
        applyOverrideFile(path.c_str());
        DVarInt later(b.c_str(), 0);
        EXPECT_EQ(existing.value(), 5);
        EXPECT_EQ(later.value(), 6);
        EXPECT_EQ(DVarRegistry::instance().findDVarOverride(a.c_str()), std::string("5"));
    }
}

TEST_F(OverrideFileTest, EmptyValueAndLaterLineWin)
{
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
    SUCCEED();
}

TEST_F(OverrideFileTest, PathLongerThanItsBufferOpensNoCutFile)
{
    // Build a real file whose path has exactly the longest length, then name it with one character more:
    // cutting that name would open the real file.
    std::string relative;
    while (m_directory.size() + 1 + relative.size() < kOverridePathLength - 250) {
        relative += std::string(200, 'd');
        makeDirectory(relative);
        relative += "/";
    }
    size_t const nameLength = kOverridePathLength - (m_directory.size() + 1 + relative.size());
    std::string const path = write(relative + std::string(nameLength, 'f'), "file_cut=1\n");
    ASSERT_EQ(path.size(), kOverridePathLength);
    DVarBool flag("file_cut", false);
    applyOverrideFile((path + "x").c_str());
    EXPECT_FALSE(flag.value());
    applyOverrideFile(path.c_str());
    EXPECT_TRUE(flag.value());
}

} // namespace
