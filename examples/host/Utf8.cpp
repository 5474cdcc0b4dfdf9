#include "Utf8.h"

namespace ulsi_host {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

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

} // namespace

std::wstring wideFromUtf8(const std::string& text)
{
    std::wstring wide;
    wide.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        const LeadByte* form = nullptr;
        for (const LeadByte& candidate : kLeadBytes)
            if ((lead & candidate.mask) == candidate.marker) form = &candidate;
        if (!form) {
            wide.push_back(static_cast<wchar_t>(kReplacement));
            ++i;
            continue;
        }
        const int extra = form->extra;
        const char32_t minimum = form->minimum;
        char32_t code = lead & static_cast<unsigned char>(~form->mask);
        std::size_t next = i + 1;
        bool valid = true;
        for (int k = 0; k < extra; ++k, ++next) {
            if (next >= text.size() || !isContinuation(static_cast<unsigned char>(text[next]))) {
                valid = false;
                break;
            }
            code = (code << 6) | (static_cast<unsigned char>(text[next]) & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not characters.
        if (!valid || code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            // A broken sequence resumes at the byte that broke it, so a following character survives.
            wide.push_back(static_cast<wchar_t>(kReplacement));
            i = next;
            continue;
        }
        wide.push_back(static_cast<wchar_t>(code));
        i = next;
    }
    return wide;
}

std::string utf8FromWide(const wchar_t* text)
{
    std::string narrow;
    if (!text) return narrow;
    for (; *text; ++text) {
        char32_t code = static_cast<char32_t>(*text);
        if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = kReplacement;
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
    return narrow;
}

} // namespace ulsi_host
