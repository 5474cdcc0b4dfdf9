#pragma once

#include <cstddef>

// The number syntax of IES files, independent of the process locale: a decimal number with an optional sign,
// fraction and exponent ("12", "-0.5", ".5e3"); no hexadecimal, no "inf" or "nan".
namespace ies {

// One number as a stream extraction reads it: white space skipped, then a decimal number that a float can
// hold. The position after it, or null when none stands at text (a number beyond a float's range counts as
// none); value is untouched then.
const char* extractNumber(const char* text, const char* end, float& value);

// How many numbers extractNumber finds one after another from text, counting no further than limit.
int countNumbers(const char* text, const char* end, int limit);

// The longest leading decimal number of a token after white space, as the C conversion reads it: 0 when
// the token holds none, an infinity beyond a double's range, 0 below it.
double tokenValue(const char* begin, const char* end);

// A double as a float; a value beyond a float's range becomes an infinity of its sign.
float toFloat(double value);

// Whether a byte separates the tokens of angle and candela lines.
inline bool isTokenSeparator(char c)
{
    return c == ' ' || c == ',' || c == '\t';
}

// Calls take(value) with tokenValue of every token of a line, in order.
template <class Take> void forEachToken(const char* text, const char* end, Take&& take)
{
    while (text < end) {
        while (text < end && isTokenSeparator(*text))
            ++text;
        if (text == end) break;
        const char* tokenEnd = text;
        while (tokenEnd < end && !isTokenSeparator(*tokenEnd))
            ++tokenEnd;
        take(tokenValue(text, tokenEnd));
        text = tokenEnd;
    }
}

// A float as a stream writes it by default: six significant digits, shortest form. Returns the length
// written (at most 15 bytes, no terminating zero).
std::size_t formatFloat(float value, char* out);

// ASCII only, so that bytes beyond it stay opaque whatever the locale.
bool startsWithIgnoringCase(const char* text, const char* prefix);

} // namespace ies
