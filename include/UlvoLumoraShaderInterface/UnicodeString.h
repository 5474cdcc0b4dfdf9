#pragma once

#include <cstdint>
#include <memory>

#include "UlvoLumoraShaderInterface/Export.h"

namespace Ulvo::LumoraShaderInterface {

// The library's string. The text is held as UTF-16 units whatever the width of
// wchar_t: lengths, positions, order and hashes count 16-bit units. wchar_t
// text is converted at the boundary (a character beyond U+FFFF becomes a
// surrogate pair and back); narrow text follows the process locale, which the
// library never sets. A character that the locale cannot convert, in either
// direction, and a wchar_t that is no character (beyond U+10FFFF) become '?'.
// No lock: c_str and w_str fill caches of a const string, so two threads must
// not call them on the same string at the same time.
class ULSI_API UnicodeString {
public:
    // Result of a search that finds nothing.
    static constexpr std::uint64_t npos = ~std::uint64_t(0);

    UnicodeString();
    // Units up to the terminating zero; null gives the empty string.
    UnicodeString(const wchar_t* text);
    // One character: one unit, or a surrogate pair beyond U+FFFF.
    explicit UnicodeString(wchar_t character);
    UnicodeString(const UnicodeString& other);
    ~UnicodeString();

    int length() const;
    bool empty() const;
    // The unit at index as a wide character; 0 outside the text.
    wchar_t operator[](int index) const;

    // Terminated wide text, never null. Valid until the text changes or the
    // string is destroyed.
    const wchar_t* w_str() const;
    // Terminated narrow text in the current locale, null for an empty string;
    // stops at the first zero unit. Valid until the next c_str on the same
    // string or its destruction; changing the text does not refresh it.
    const char* c_str() const;
    // The terminated UTF-16 units, never null; valid until the text changes.
    const char16_t* units() const;

    // Copy c_str into buffer; null for an empty string (buffer untouched), or
    // when the text does not fit, buffer is null or size is not positive.
    char* getString(char* buffer, int size) const;
    // Copy the wide text into buffer (an empty text for an empty string);
    // null when it does not fit, buffer is null or size is not positive.
    wchar_t* getString(wchar_t* buffer, int size) const;

    // At most count units from start, never past the end. A start beyond the
    // length gives the empty string (failures are results, not exceptions).
    const UnicodeString substr(std::uint64_t start, std::uint64_t count) const;
    std::uint64_t find(UnicodeString needle) const;
    std::uint64_t find(UnicodeString needle, std::uint64_t start) const;
    std::uint64_t rfind(UnicodeString needle, std::uint64_t position) const;

    // Lexicographic by unsigned unit value, a proper prefix first; no locale,
    // no case folding. This is the order of every name map in the library.
    bool operator==(const UnicodeString& other) const;
    bool operator!=(const UnicodeString& other) const;
    bool operator<(const UnicodeString& other) const;
    bool operator>(const UnicodeString& other) const;
    bool operator<=(const UnicodeString& other) const;
    bool operator>=(const UnicodeString& other) const;
    // Null is the empty text.
    bool isEqualToNarrowChar(const char* text) const;

    const UnicodeString& operator=(const UnicodeString& other);
    void operator+=(const UnicodeString& other);
    // Null is the empty text.
    void overwriteFromNarrowChar(const char* text);
    void clear();
    // Truncates, or appends zero units; a negative length gives the empty string.
    void resize(int length);

    // For the library only: a string from narrow text in the current locale
    // (null gives the empty string), and the join of two strings.
    ULSI_LOCAL static UnicodeString fromNarrow(const char* text);
    ULSI_LOCAL static UnicodeString concatenate(const UnicodeString& first, const UnicodeString& second);

private:
    explicit UnicodeString(const char* text);

    struct Record;
    std::unique_ptr<Record> m_record;
};

} // namespace Ulvo::LumoraShaderInterface
