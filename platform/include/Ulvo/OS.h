#pragma once

// Stand-in for the maker's OS helpers: bounded copies and formatting, file
// status and path splitting. All of them report failure through the result
// and never write past the sizes they are given.

#include <cstddef>
#include <cstdint>
#include <sys/stat.h>

namespace Ulvo::OS {

// Copies at most `count` characters of `src` (fewer when it ends earlier) and
// terminates. 0 on success; EINVAL for a null pointer or a zero size, ERANGE
// when the copy and its terminator do not fit. Whenever dest is non-null and
// destSize > 0, dest holds a terminated text afterwards (empty on failure).
int strncpy_s(char* dest, std::size_t destSize, const char* src, std::size_t count);
int wcsncpy_s(wchar_t* dest, std::size_t destSize, const wchar_t* src, std::size_t count);

// printf-style formatting into a buffer of `size` characters. Returns the
// number of characters written (without the terminator), or -1 when the
// arguments are bad or the text does not fit; then the buffer holds an empty
// text when size > 0.
int sprintf_s(char* buffer, std::size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));
int swprintf_s(wchar_t* buffer, std::size_t size, const wchar_t* format, ...);

struct TimeSpec64 {
    std::int64_t tv_sec = 0;
    std::int64_t tv_nsec = 0;
};

// File status with 64-bit times in seconds. Read the times as `st_ctime` and
// `st_mtime`; where the C library spells those as macros over the timespec
// members, the record carries timespec members so that both spellings work.
struct StatRecord {
#ifdef st_mtime
    TimeSpec64 st_atim;
    TimeSpec64 st_mtim;
    TimeSpec64 st_ctim;
#else
    std::int64_t st_atime = 0;
    std::int64_t st_mtime = 0;
    std::int64_t st_ctime = 0;
#endif
    std::int64_t st_size = 0;
    std::uint32_t st_mode = 0;
};

// 0 on success with *record filled; non-zero (record untouched) when the path
// is null, cannot be encoded or the file cannot be queried.
int wstat(const wchar_t* path, StatRecord* record);

// Splits a path into folder (everything up to and including the last '/' or
// '\\', drive prefix included), file name (up to the last '.') and extension
// (from the last '.'). Any part may be null, its size is then ignored.
// 0 on success; non-zero for a null path or when a part does not fit, and
// then every given part holds an empty text.
int wsplitpath(const wchar_t* path, wchar_t* folder, std::size_t folderSize, wchar_t* fileName,
               std::size_t fileNameSize, wchar_t* extension, std::size_t extensionSize);

} // namespace Ulvo::OS
