#include "lights/ies/IESNumbers.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace ies {

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

char upper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

enum class Parsed { None, Number, Overflow, Underflow };

// A decimal number at text (no white space before it). from_chars reads the digits; the sign is taken here
// because from_chars refuses a '+', and the first byte is checked so that "inf" and "nan" are no numbers.
Parsed parseDecimal(const char* text, const char* end, double& value, const char*& next)
{
    const char* p = text;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    if (p == end) return Parsed::None;
    if (!isDigit(*p) && !(*p == '.' && p + 1 < end && isDigit(p[1]))) return Parsed::None;

    double magnitude = 0.0;
    const std::from_chars_result result = std::from_chars(p, end, magnitude, std::chars_format::general);
    if (result.ec == std::errc::invalid_argument) return Parsed::None;
    next = result.ptr;
    if (result.ec == std::errc::result_out_of_range) {
        // from_chars does not say which way the number left the range. A negative exponent, or no
        // exponent and no integer digit other than 0, makes it too small; anything else too large.
        bool integerDigits = false;
        const char* q = p;
        for (; q < next && isDigit(*q); ++q)
            integerDigits = integerDigits || *q != '0';
        while (q < next && *q != 'e' && *q != 'E')
            ++q;
        const bool negativeExponent = q + 1 < next && q[1] == '-';
        const bool tooSmall = negativeExponent || (q == next && !integerDigits);
        value = tooSmall ? 0.0 : std::numeric_limits<double>::infinity();
        if (negative) value = -value;
        return tooSmall ? Parsed::Underflow : Parsed::Overflow;
    }
    value = negative ? -magnitude : magnitude;
    return Parsed::Number;
}

} // namespace

const char* extractNumber(const char* text, const char* end, float& value)
{
    while (text < end && isSpace(*text))
        ++text;
    double number = 0.0;
    const char* next = nullptr;
    if (parseDecimal(text, end, number, next) != Parsed::Number) return nullptr;
    if (!(std::fabs(number) <= std::numeric_limits<float>::max())) return nullptr;
    value = static_cast<float>(number);
    return next;
}

int countNumbers(const char* text, const char* end, int limit)
{
    int count = 0;
    float ignored = 0.0f;
    while (count < limit) {
        text = extractNumber(text, end, ignored);
        if (text == nullptr) break;
        ++count;
    }
    return count;
}

double tokenValue(const char* begin, const char* end)
{
    while (begin < end && isSpace(*begin))
        ++begin;
    double value = 0.0;
    const char* next = nullptr;
    if (parseDecimal(begin, end, value, next) == Parsed::None) return 0.0;
    return value;
}

float toFloat(double value)
{
    constexpr double kLargest = std::numeric_limits<float>::max();
    if (value > kLargest) return std::numeric_limits<float>::infinity();
    if (value < -kLargest) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

std::size_t formatFloat(float value, char* out)
{
    // "-1.23457e+38" is the longest form of six significant digits.
    constexpr std::size_t kCapacity = 15;
    const std::to_chars_result result = std::to_chars(out, out + kCapacity, value, std::chars_format::general, 6);
    return result.ec == std::errc() ? static_cast<std::size_t>(result.ptr - out) : 0;
}

bool startsWithIgnoringCase(const char* text, const char* prefix)
{
    for (; *prefix != '\0'; ++text, ++prefix)
        if (*text == '\0' || upper(*text) != upper(*prefix)) return false;
    return true;
}

} // namespace ies
