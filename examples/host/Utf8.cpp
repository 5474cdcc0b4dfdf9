#include "Utf8.h"

namespace ulsi_host {

namespace {

constexpr char32_t kReplacement = 0xFFFD;
// Lone low surrogates U+DC80..U+DCFF carry the bytes 0x80..0xFF of a path that are no UTF-8.
constexpr char32_t kByteEscape = 0xDC00;

// Lead bytes of UTF-8: the bits that mark the form, how many bytes follow, and the smallest value that
// form may carry (anything smaller is an overlong form).
struct LeadByte {
    unsigned char mask;
    unsigned char marker;
    int extra;
    char32_t minimum;
};
constexpr LeadByte kLeadBytes[] = {
    {0x80, 0x00, 0, 0x0},
    {0xE0, 0xC0, 1, 0x80},
    {0xF0, 0xE0, 2, 0x800},
    {0xF8, 0xF0, 3, 0x10000},
};

bool isContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

bool isSurrogate(char32_t code)
{
    return code >= 0xD800 && code <= 0xDFFF;
}

// escapeBytes: each byte of a malformed sequence becomes its escape, else the sequence becomes one U+FFFD.
std::wstring decode(const std::string& text, bool escapeBytes)
{
    std::wstring wide;
    wide.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        const LeadByte* form = nullptr;
        for (const LeadByte& candidate : kLeadBytes)
            if ((lead & candidate.mask) == candidate.marker) form = &candidate;
        char32_t code = form ? lead & static_cast<unsigned char>(~form->mask) : 0;
        std::size_t next = i + 1;
        bool valid = form != nullptr;
        for (int k = 0; valid && k < form->extra; ++k, ++next) {
            if (next >= text.size() || !isContinuation(static_cast<unsigned char>(text[next]))) {
                valid = false;
                break;
            }
            code = (code << 6) | (static_cast<unsigned char>(text[next]) & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not characters.
        if (valid && code >= form->minimum && code <= 0x10FFFF && !isSurrogate(code)) {
            wide.push_back(static_cast<wchar_t>(code));
            i = next;
        } else if (escapeBytes) {
            wide.push_back(static_cast<wchar_t>(kByteEscape + lead));
            ++i;
        } else {
            // A broken sequence resumes at the byte that broke it, so a following character survives.
            wide.push_back(static_cast<wchar_t>(kReplacement));
            i = form ? next : i + 1;
        }
    }
    return wide;
}

void appendUtf8(char32_t code, std::string& narrow)
{
    if (code < 0x80) {
        narrow.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        narrow.push_back(static_cast<char>(0xC0 | (code >> 6)));
        narrow.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        narrow.push_back(static_cast<char>(0xE0 | (code >> 12)));
        narrow.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        narrow.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        narrow.push_back(static_cast<char>(0xF0 | (code >> 18)));
        narrow.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        narrow.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        narrow.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

std::string encode(const wchar_t* text, bool unescapeBytes)
{
    std::string narrow;
    if (!text) return narrow;
    for (; *text; ++text) {
        char32_t code = static_cast<char32_t>(*text);
        if (unescapeBytes && code >= kByteEscape + 0x80 && code <= kByteEscape + 0xFF) {
            narrow.push_back(static_cast<char>(code - kByteEscape));
            continue;
        }
        if (code > 0x10FFFF || isSurrogate(code)) code = kReplacement;
        appendUtf8(code, narrow);
    }
    return narrow;
}

} // namespace

std::wstring wideFromUtf8(const std::string& text)
{
    return decode(text, false);
}

std::string utf8FromWide(const wchar_t* text)
{
    return encode(text, false);
}

std::wstring wideFromPath(const std::string& bytes)
{
    return decode(bytes, true);
}

std::string pathFromWide(const wchar_t* text)
{
    return encode(text, true);
}

} // namespace ulsi_host
