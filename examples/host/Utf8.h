#pragma once

#include <string>

namespace ulsi_host {

// Scene files are UTF-8 and the library's wide text is UTF-32 here, so the host converts itself instead of
// relying on the process locale, which it leaves at "C". Malformed input becomes U+FFFD.
std::wstring wideFromUtf8(const std::string& text);
std::string utf8FromWide(const wchar_t* text);

// File paths are bytes, UTF-8 or not: a byte that is no part of a UTF-8 character travels as the lone
// surrogate U+DC00 + byte, which no UTF-8 text yields, so pathFromWide(wideFromPath(p)) == p for every p.
std::wstring wideFromPath(const std::string& bytes);
std::string pathFromWide(const wchar_t* text);

} // namespace ulsi_host
