#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace Ulvo::LumoraShaderInterface {

// The longest line of an override file that is kept; the rest of a longer line is skipped.
constexpr std::size_t kOverrideLineLength = 1023;
// The longest override-file path; a longer one names no file rather than a cut one.
constexpr std::size_t kOverridePathLength = 1023;
// What one override file may bring into the process: the bytes read of it, and the distinct names it stores
// override texts for (each kept for the life of the process).
constexpr std::size_t kOverrideFileMaxBytes = std::size_t{1} << 20;
constexpr std::size_t kOverrideFileMaxNames = 4096;

// Reads "NAME=VALUE" lines one character at a time from nextChar (which returns EOF at the end) and hands
// each line that has an "=" to onLine(name, value). Line ends of any kind and empty lines produce nothing;
// nothing is trimmed; the split is at the first "=" of the kept part of the line.
template <typename NextChar, typename OnLine> void readOverrideLines(NextChar nextChar, OnLine onLine)
{
    int c = nextChar();
    while (c != EOF) {
        if (c == '\r' || c == '\n') {
            c = nextChar();
            continue;
        }
        std::string line;
        std::size_t equals = std::string::npos;
        for (; c != EOF && c != '\r' && c != '\n'; c = nextChar()) {
            if (line.size() == kOverrideLineLength) continue;
            if (c == '=' && equals == std::string::npos) equals = line.size();
            line.push_back(static_cast<char>(c));
        }
        if (equals != std::string::npos) onLine(line.substr(0, equals), line.substr(equals + 1));
    }
}

// Applies every line of the file as DVar::set would (set by name, then store the override text). A path
// that is null, empty or longer than kOverridePathLength, or a file that cannot be opened, applies nothing
// and says nothing. What is skipped for the bounds is returned as warnings: a file that is not a regular file
// (a pipe or a device would block or never end), the part beyond kOverrideFileMaxBytes (from the line that
// the bound cuts), and lines naming more than kOverrideFileMaxNames names.
std::vector<std::string> applyOverrideFile(char const* path);

} // namespace Ulvo::LumoraShaderInterface
