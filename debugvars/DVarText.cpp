/*
 * Turns the text of debug variables into booleans, tristates, integers and doubles, and doubles
 * back into text. The number parsers write their result only on success, so a caller's value
 * survives rejected input. Doubles are read by one strtod wrapper and written by snprintf, both
 * using the same "C" locale object. Input text must not be null, because it is dereferenced
 * unchecked.
 */
#include "debugvars/DVarText.h"

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>

namespace Ulvo::LumoraShaderInterface::DVarText {
namespace {

constexpr char const* kTrueWords[] = {"true", "TRUE", "True", "1", "Yes", "yes", "YES", "On", "on", "ON"};
constexpr char const* kFalseWords[] = {"false", "FALSE", "False", "0", "No", "no", "NO", "Off", "off", "OFF"};
// Consulted by parseTristateWord alone; parseBoolWord answers Neither for "-1". No word stands in
// two tables, so the order of the lookups does not change a result.
constexpr char const* kUnchangedWords[] = {"unchanged", "Unchanged", "UNCHANGED", "-",       "",  "Z",
                                           "Hi-Z",      "default",   "Default",   "DEFAULT", "-1"};

// The match is exact, case and blanks included: "True" is found, "tRUE" and "true " are not.
template <size_t N> bool isOneOf(char const* text, char const* const (&words)[N])
{
    for (char const* word : words)
        if (std::strcmp(text, word) == 0) return true;
    return false;
}

// Created once and kept for the life of the process; never freed, so no static destructor can race a reader.
locale_t cLocale()
{
    static locale_t const locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

bool isTrailingBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
bool isListSeparator(char c)
{
    return isTrailingBlank(c) || c == ';';
}
// The range from tab to CR also takes in vertical tab and form feed, which isTrailingBlank leaves
// out.
bool isScanfSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// One strtod in the "C" locale; returns the end of the number, or text when none was read.
char const* readDouble(char const* text, double& value)
{
    char* end = nullptr;
    value = strtod_l(text, &end, cLocale());
    return end;
}

} // namespace

BoolWord parseBoolWord(char const* text)
{
    if (isOneOf(text, kTrueWords)) return BoolWord::True;
    if (isOneOf(text, kFalseWords)) return BoolWord::False;
    return BoolWord::Neither;
}

TristateWord parseTristateWord(char const* text)
{
    if (isOneOf(text, kTrueWords)) return TristateWord::On;
    if (isOneOf(text, kFalseWords)) return TristateWord::Off;
    if (isOneOf(text, kUnchangedWords)) return TristateWord::Unchanged;
    return TristateWord::Neither;
}

bool parseLeadingInt(char const* text, int& value)
{
    while (isScanfSpace(*text))
        ++text;
    bool negative = false;
    // A digit must follow the sign directly, so "+-5" and "- 5" are rejected.
    if (*text == '+' || *text == '-') negative = *text++ == '-';
    if (*text < '0' || *text > '9') return false;
    long long magnitude = 0;
    // The negative limit is one higher so that the smallest int can be read: with a 32-bit int
    // "-2147483648" passes and "2147483648" fails. Checking after each digit keeps the long long
    // from overflowing on long input.
    long long const limit =
        negative ? -static_cast<long long>(std::numeric_limits<int>::min()) : std::numeric_limits<int>::max();
    for (; *text >= '0' && *text <= '9'; ++text) {
        magnitude = magnitude * 10 + (*text - '0');
        if (magnitude > limit) return false;
    }
    value = static_cast<int>(negative ? -magnitude : magnitude);
    return true;
}

bool parseDouble(char const* text, double& value)
{
    double read = 0.0;
    char const* end = readDouble(text, read);
    // An unmoved end means no number was read. After a number, "1.5 \n" is accepted and "1.5x" is
    // not.
    if (end == text) return false;
    for (; *end != '\0'; ++end)
        if (!isTrailingBlank(*end)) return false;
    value = read;
    return true;
}

bool parseDoubleList(char const* text, int count, std::vector<double>& values)
{
    // Filled aside and moved out only when all of the text is used up. With count 2, "1; 2;" gives
    // 1 and 2, while "1" and "1;2;3" both fail.
    std::vector<double> scratch(static_cast<size_t>(count > 0 ? count : 0));
    char const* position = text;
    for (double& element : scratch) {
        char const* end = readDouble(position, element);
        if (end == position) return false;
        position = end;
        while (isListSeparator(*position))
            ++position;
    }
    if (*position != '\0') return false;
    values = std::move(scratch);
    return true;
}

std::string formatDouble(double value)
{
    // snprintf takes its decimal point from the current locale. uselocale switches only the
    // calling thread, and the previous locale must be put back before returning.
    locale_t const previous = uselocale(cLocale());
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.20lg", value);
    uselocale(previous);
    return buffer;
}

void copyToBuffer(std::string const& text, char* buffer, int size)
{
    if (buffer == nullptr || size < 1) return;
    // One byte is reserved for the terminator: size 4 cuts "hello" to "hel".
    size_t const length = std::min(text.size(), static_cast<size_t>(size) - 1);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
}

} // namespace Ulvo::LumoraShaderInterface::DVarText
