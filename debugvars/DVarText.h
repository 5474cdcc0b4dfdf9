#pragma once

#include <string>
#include <vector>

// Text conversions of the debug variables. Doubles are read and written in the "C" locale whatever locale
// the host has set, so that the decimal point is always ".".
namespace Ulvo::LumoraShaderInterface::DVarText {

enum class BoolWord { True, False, Neither };
enum class TristateWord { On, Off, Unchanged, Neither };

BoolWord parseBoolWord(char const* text);
TristateWord parseTristateWord(char const* text);

// As "%d" reads: leading white space, an optional sign, digits; what follows is ignored. False when no
// number is there or it does not fit an int.
bool parseLeadingInt(char const* text, int& value);
// A number as strtod reads it, followed only by blanks, tabs, CR and LF.
bool parseDouble(char const* text, double& value);
// Exactly count numbers separated (and optionally ended) by runs of blanks, tabs, CR, LF and ";".
bool parseDoubleList(char const* text, int count, std::vector<double>& values);

// "%.20lg".
std::string formatDouble(double value);
// Copies the text into the buffer, cut to fit and NUL-terminated; nothing when size is below 1.
void copyToBuffer(std::string const& text, char* buffer, int size);

} // namespace Ulvo::LumoraShaderInterface::DVarText
