#include "Ulvo/OS.h"
#include "Ulvo/Objects.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::wstring widen(const char* text)
{
    return text ? std::wstring(text, text + std::strlen(text)) : std::wstring();
}

struct CopyCase {
    const char* label;
    std::size_t destSize;
    const char* src;
    std::size_t count;
    bool succeeds;
    const char* expected;
};

constexpr CopyCase kCopyCases[] = {
    {"fits", 8, "abc", 8, true, "abc"},
    {"exact fit", 4, "abc", 4, true, "abc"},
    {"one too long", 3, "abc", 3, false, ""},
    {"count stops early", 8, "abcdef", 3, true, "abc"},
    {"count stops early, exact fit", 4, "abcdef", 3, true, "abc"},
    {"empty text", 1, "", 1, true, ""},
    {"null source", 8, nullptr, 8, false, ""},
};

TEST(OSBoundedCopy, NarrowAndWideAgreeOnEveryCase)
{
    for (const CopyCase& c : kCopyCases) {
        SCOPED_TRACE(c.label);
        char narrow[16];
        std::memset(narrow, 'x', sizeof narrow);
        const int n = Ulvo::OS::strncpy_s(narrow, c.destSize, c.src, c.count);
        EXPECT_EQ(n == 0, c.succeeds);
        EXPECT_STREQ(narrow, c.expected);
        EXPECT_EQ(narrow[c.destSize], 'x') << "wrote past the buffer";

        wchar_t wide[16];
        std::wmemset(wide, L'x', 16);
        const std::wstring src = widen(c.src);
        const int w = Ulvo::OS::wcsncpy_s(wide, c.destSize, c.src ? src.c_str() : nullptr, c.count);
        EXPECT_EQ(w == 0, c.succeeds);
        EXPECT_EQ(std::wstring(wide), widen(c.expected));
        EXPECT_EQ(wide[c.destSize], L'x');
    }
}

TEST(OSBoundedCopy, BadDestinationFailsWithoutWriting)
{
    char buffer[4] = {'x', 'x', 'x', 'x'};
    EXPECT_NE(Ulvo::OS::strncpy_s(nullptr, 4, "a", 4), 0);
    EXPECT_NE(Ulvo::OS::strncpy_s(buffer, 0, "a", 4), 0);
    EXPECT_EQ(buffer[0], 'x');
    wchar_t wide[1] = {L'x'};
    EXPECT_NE(Ulvo::OS::wcsncpy_s(nullptr, 4, L"a", 4), 0);
    EXPECT_NE(Ulvo::OS::wcsncpy_s(wide, 0, L"a", 4), 0);
    EXPECT_EQ(wide[0], L'x');
}

TEST(OSBoundedCopy, ReadsNoFurtherThanCount)
{
    // An unterminated source of exactly `count` characters: ASan reports any
    // read past it.
    std::unique_ptr<char[]> src(new char[3]{'a', 'b', 'c'});
    char dest[8];
    EXPECT_EQ(Ulvo::OS::strncpy_s(dest, sizeof dest, src.get(), 3), 0);
    EXPECT_STREQ(dest, "abc");
}

TEST(OSFormat, FitsExactlyOrFailsEmpty)
{
    char narrow[4];
    EXPECT_EQ(Ulvo::OS::sprintf_s(narrow, sizeof narrow, "%d", 123), 3);
    EXPECT_STREQ(narrow, "123");
    EXPECT_EQ(Ulvo::OS::sprintf_s(narrow, sizeof narrow, "%d", 1234), -1);
    EXPECT_STREQ(narrow, "");

    wchar_t wide[34];
    EXPECT_EQ(Ulvo::OS::swprintf_s(wide, 34, L"%016llx-%016llx", 0x1234ull, 0xabcdef0123456789ull), 33);
    EXPECT_EQ(std::wstring(wide), L"0000000000001234-abcdef0123456789");
    EXPECT_EQ(Ulvo::OS::swprintf_s(wide, 33, L"%016llx-%016llx", 0x1234ull, 0x1ull), -1);
    EXPECT_EQ(std::wstring(wide), L"");
    EXPECT_EQ(Ulvo::OS::swprintf_s(wide, 34, nullptr), -1);
    EXPECT_EQ(Ulvo::OS::sprintf_s(nullptr, 4, "x"), -1);
}

struct SplitCase {
    const wchar_t* path;
    const wchar_t* folder;
    const wchar_t* fileName;
    const wchar_t* extension;
};

constexpr SplitCase kSplitCases[] = {
    {L"/opt/looks/core.mlib", L"/opt/looks/", L"core", L".mlib"},
    {L"C:\\Looks\\core.v2.mlib", L"C:\\Looks\\", L"core.v2", L".mlib"},
    {L"mixed/dir\\file", L"mixed/dir\\", L"file", L""},
    {L"dir.d/file", L"dir.d/", L"file", L""},
    {L"/trailing/", L"/trailing/", L"", L""},
    {L"", L"", L"", L""},
};

TEST(OSSplitPath, SplitsFolderNameAndExtension)
{
    for (const SplitCase& c : kSplitCases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.path)));
        wchar_t folder[512], name[64], ext[16];
        ASSERT_EQ(Ulvo::OS::wsplitpath(c.path, folder, 512, name, 64, ext, 16), 0);
        EXPECT_EQ(std::wstring(folder), c.folder);
        EXPECT_EQ(std::wstring(name), c.fileName);
        EXPECT_EQ(std::wstring(ext), c.extension);
    }
}

TEST(OSSplitPath, PartsMayBeOmittedAndTooSmallPartsFail)
{
    wchar_t folder[512];
    EXPECT_EQ(Ulvo::OS::wsplitpath(L"/a/b.c", folder, 512, nullptr, 0, nullptr, 0), 0);
    EXPECT_EQ(std::wstring(folder), L"/a/");

    wchar_t name[4] = L"xx";
    // "/a/" needs four characters with its terminator.
    EXPECT_NE(Ulvo::OS::wsplitpath(L"/a/b.c", folder, 3, name, 4, nullptr, 0), 0);
    EXPECT_EQ(std::wstring(folder, 1), std::wstring(1, L'\0'));
    EXPECT_EQ(std::wstring(name), L"");
    EXPECT_NE(Ulvo::OS::wsplitpath(nullptr, folder, 512, nullptr, 0, nullptr, 0), 0);
    EXPECT_EQ(std::wstring(folder), L"");
}

class OSStat : public testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/ulvo_os_stat_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override
    {
        for (const std::string& f : files_)
            ::unlink(f.c_str());
        ::rmdir(dir_.c_str());
    }
    // A file with this UTF-8 name and the given modification time.
    std::string makeFile(const std::string& name, time_t modified)
    {
        std::string path = dir_ + "/" + name;
        std::FILE* f = std::fopen(path.c_str(), "w");
        EXPECT_NE(f, nullptr);
        if (f) std::fclose(f);
        const struct timespec times[2] = {{modified, 0}, {modified, 0}};
        EXPECT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
        files_.push_back(path);
        return path;
    }
    std::string dir_;
    std::vector<std::string> files_;
};

TEST_F(OSStat, ReportsSixtyFourBitTimesOfANonAsciiPath)
{
    makeFile("caf\xc3\xa9.png", 0x5A5A5A5A);
    const std::wstring path = widen(dir_.c_str()) + L"/caf\u00e9.png";
    Ulvo::OS::StatRecord record;
    ASSERT_EQ(Ulvo::OS::wstat(path.c_str(), &record), 0);
    EXPECT_EQ(record.st_mtime, std::int64_t{0x5A5A5A5A});
    EXPECT_GT(record.st_ctime, std::int64_t{0});
    static_assert(sizeof(record.st_mtime) == 8 && sizeof(record.st_ctime) == 8, "64-bit times");
}

TEST_F(OSStat, FailureLeavesTheRecordUntouched)
{
    const std::wstring missing = widen(dir_.c_str()) + L"/missing.png";
    const wchar_t lone[] = {L'/', static_cast<wchar_t>(0xD800), L'\0'};
    for (const wchar_t* path : {missing.c_str(), lone, static_cast<const wchar_t*>(nullptr)}) {
        Ulvo::OS::StatRecord record;
        record.st_mtime = 42;
        EXPECT_NE(Ulvo::OS::wstat(path, &record), 0);
        EXPECT_EQ(record.st_mtime, 42);
    }
    EXPECT_NE(Ulvo::OS::wstat(missing.c_str(), nullptr), 0);
}

TEST(ObjectsKStringA, IntConstructorWritesDecimalText)
{
    EXPECT_STREQ(Ulvo::Objects::KStringA(3, 2, 0).GetBuffer(), "3");
    EXPECT_STREQ(Ulvo::Objects::KStringA(-120, 2, 0).GetBuffer(), "-120");
}

} // namespace
