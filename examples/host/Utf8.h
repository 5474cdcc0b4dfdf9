#pragma once

#include <string>

namespace ulsi_host {

// Scene files are UTF-8 and the library's wide text is UTF-32 here, so the host converts itself instead of
// relying on the process locale, which it leaves at "C". Malformed input becomes U+FFFD.
std::wstring wideFromUtf8(const std::string& text);
std::string utf8FromWide(const wchar_t* text);

} // namespace ulsi_host
