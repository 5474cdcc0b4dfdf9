/*
 * Bounded string copies and formatting, file status and path splitting for wide and narrow text.
 * The copy and path calls return 0 or an errno value, while the formatting calls return the length
 * written or -1. Text that does not fit is never cut short: the destination is emptied instead, so
 * a caller that ignores the status finds a terminated string. Both copy calls and the path
 * splitter write through one bounded copy, and the status call converts its path to UTF-8 first.
 */
#include "Ulvo/OS.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cwchar>
#include <string>

namespace Ulvo::OS {

namespace {

// The count is tested before the character, so a text without a terminator is fine as long as it
// has at least that many characters.
template <typename C> std::size_t boundedLength(const C* text, std::size_t most)
{
    std::size_t n = 0;
    while (n < most && text[n] != C(0))
        ++n;
    return n;
}

// With room for 4, copying "abcd" with count 3 gives "abc"; with count 4 the terminator has no
// room, so the result is ERANGE and an empty destination.
template <typename C> int boundedCopy(C* dest, std::size_t destSize, const C* src, std::size_t count)
{
    if (!dest || destSize == 0) return EINVAL;
    if (!src) {
        dest[0] = C(0);
        return EINVAL;
    }
    // Reads no further than count characters of src.
    const std::size_t n = boundedLength(src, count);
    if (n >= destSize) {
        dest[0] = C(0);
        return ERANGE;
    }
    for (std::size_t i = 0; i < n; ++i)
        dest[i] = src[i];
    dest[n] = C(0);
    return 0;
}

// Paths reach the file system as UTF-8 whatever the locale; a wide text that
// is not a sequence of Unicode scalar values cannot name a file.
bool toUtf8(const wchar_t* text, std::string& out)
{
    // Each range takes the shortest encoding: 0x20AC goes through the three-byte branch and
    // becomes E2 82 AC. On failure, out keeps the bytes appended so far.
    for (; *text; ++text) {
        const auto c = static_cast<std::uint32_t>(*text);
        if (c > 0x10FFFFu || (c >= 0xD800u && c <= 0xDFFFu)) return false;
        if (c < 0x80u) {
            out += static_cast<char>(c);
        } else if (c < 0x800u) {
            out += static_cast<char>(0xC0u | (c >> 6));
            out += static_cast<char>(0x80u | (c & 0x3Fu));
        } else if (c < 0x10000u) {
            out += static_cast<char>(0xE0u | (c >> 12));
            out += static_cast<char>(0x80u | ((c >> 6) & 0x3Fu));
            out += static_cast<char>(0x80u | (c & 0x3Fu));
        } else {
            out += static_cast<char>(0xF0u | (c >> 18));
            out += static_cast<char>(0x80u | ((c >> 12) & 0x3Fu));
            out += static_cast<char>(0x80u | ((c >> 6) & 0x3Fu));
            out += static_cast<char>(0x80u | (c & 0x3Fu));
        }
    }
    return true;
}

// One output of wsplitpath: the caller's buffer and its size, and the piece of the path meant for
// it, which is not terminated at its end.
struct PathPart {
    wchar_t* buffer;
    std::size_t size;
    const wchar_t* begin;
    std::size_t length;
};

} // namespace

int strncpy_s(char* dest, std::size_t destSize, const char* src, std::size_t count)
{
    return boundedCopy(dest, destSize, src, count);
}

int wcsncpy_s(wchar_t* dest, std::size_t destSize, const wchar_t* src, std::size_t count)
{
    return boundedCopy(dest, destSize, src, count);
}

int sprintf_s(char* buffer, std::size_t size, const char* format, ...)
{
    if (!buffer || size == 0) return -1;
    if (!format) {
        buffer[0] = '\0';
        return -1;
    }
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, size, format, args);
    va_end(args);
    // vsnprintf returns the length the full text needs, without the terminator, so a result equal
    // to size is already too long.
    if (n < 0 || static_cast<std::size_t>(n) >= size) {
        buffer[0] = '\0';
        return -1;
    }
    return n;
}

int swprintf_s(wchar_t* buffer, std::size_t size, const wchar_t* format, ...)
{
    if (!buffer || size == 0) return -1;
    if (!format) {
        buffer[0] = L'\0';
        return -1;
    }
    va_list args;
    va_start(args, format);
    // Negative when the text does not fit.
    const int n = std::vswprintf(buffer, size, format, args);
    va_end(args);
    if (n < 0 || static_cast<std::size_t>(n) >= size) {
        buffer[0] = L'\0';
        return -1;
    }
    return n;
}

// The record is written only on success; on failure it keeps what the caller had in it.
int wstat(const wchar_t* path, StatRecord* record)
{
    if (!path || !record) return EINVAL;
    // Hosts ask for the status of their images on every update: the text keeps its room between calls.
    thread_local std::string narrow;
    // Drops the previous path, or what a failed conversion left, but keeps the capacity.
    narrow.clear();
    if (!toUtf8(path, narrow)) return EINVAL;
    struct stat status;
    // errno is read right after the call; ENOENT stands in if it is 0, so a failure never returns
    // 0.
    if (::stat(narrow.c_str(), &status) != 0) return errno != 0 ? errno : ENOENT;
    StatRecord result;
    result.st_atime = static_cast<std::int64_t>(status.st_atime);
    result.st_mtime = static_cast<std::int64_t>(status.st_mtime);
    result.st_ctime = static_cast<std::int64_t>(status.st_ctime);
#ifdef st_mtime
    // Where st_mtime is a macro, it stands for the seconds field of st_mtim, so the nanosecond
    // fields exist.
    result.st_atim.tv_nsec = static_cast<std::int64_t>(status.st_atim.tv_nsec);
    result.st_mtim.tv_nsec = static_cast<std::int64_t>(status.st_mtim.tv_nsec);
    result.st_ctim.tv_nsec = static_cast<std::int64_t>(status.st_ctim.tv_nsec);
#endif
    result.st_size = static_cast<std::int64_t>(status.st_size);
    result.st_mode = static_cast<std::uint32_t>(status.st_mode);
    *record = result;
    return 0;
}

// Splits at the last slash of either kind and at the last dot after it: "dir/a.b.png" gives
// "dir/", "a.b" and ".png". Put together, the parts give the path again. A null buffer skips its
// part.
int wsplitpath(const wchar_t* path, wchar_t* folder, std::size_t folderSize, wchar_t* fileName,
               std::size_t fileNameSize, wchar_t* extension, std::size_t extensionSize)
{
    PathPart parts[] = {
        {folder, folderSize, path, 0},
        {fileName, fileNameSize, path, 0},
        {extension, extensionSize, path, 0},
    };
    int status = 0;
    if (!path) {
        status = EINVAL;
    } else {
        const std::size_t length = std::wcslen(path);
        std::size_t nameStart = 0;
        for (std::size_t i = 0; i < length; ++i)
            if (path[i] == L'/' || path[i] == L'\\') nameStart = i + 1;
        // Without a dot in the name it stays at the end, which makes the extension empty. Dots in
        // folder names are not seen, since the search starts at nameStart.
        std::size_t dot = length;
        for (std::size_t i = nameStart; i < length; ++i)
            if (path[i] == L'.') dot = i;
        parts[0] = {folder, folderSize, path, nameStart};
        parts[1] = {fileName, fileNameSize, path + nameStart, dot - nameStart};
        parts[2] = {extension, extensionSize, path + dot, length - dot};
        // All parts are measured before any is written. Each needs room for its terminator: ".png"
        // takes 5 characters.
        for (const PathPart& part : parts)
            if (part.buffer && part.length >= part.size) status = part.size == 0 ? EINVAL : ERANGE;
    }
    // All or nothing: one part that does not fit empties every buffer given.
    for (const PathPart& part : parts) {
        if (!part.buffer || part.size == 0) continue;
        if (status == 0)
            boundedCopy(part.buffer, part.size, part.begin, part.length);
        else
            part.buffer[0] = L'\0';
    }
    return status;
}

} // namespace Ulvo::OS
