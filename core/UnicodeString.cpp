#include "UlvoLumoraShaderInterface/UnicodeString.h"

#include <Ulvo/OS.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <cwchar>
#include <string>

namespace Ulvo::LumoraShaderInterface {

struct UnicodeString::Record {
    std::u16string text;
    // Filled only by c_str; never copied.
    std::string narrow;
    // Filled by w_str while wideValid is false.
    std::wstring wide;
    bool wideValid = false;
};

namespace {

constexpr char16_t kSubstitute = u'?';

bool isHighSurrogate(char32_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool isLowSurrogate(char32_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// A lone surrogate is kept as it stands so that UTF-16 text delivered one unit
// per wchar_t survives unchanged.
void appendCharacter(std::u16string& text, wchar_t character)
{
    const auto value = static_cast<std::uint32_t>(character);
    if (value <= 0xFFFF) {
        text.push_back(static_cast<char16_t>(value));
    } else if (value <= 0x10FFFF) {
        const std::uint32_t offset = value - 0x10000;
        text.push_back(static_cast<char16_t>(0xD800 + (offset >> 10)));
        text.push_back(static_cast<char16_t>(0xDC00 + (offset & 0x3FF)));
    } else {
        text.push_back(kSubstitute);
    }
}

// Decodes the code point at index, advancing index past it.
wchar_t nextCharacter(const std::u16string& text, std::size_t& index)
{
    const char32_t unit = text[index++];
    if (isHighSurrogate(unit) && index < text.size() && isLowSurrogate(text[index])) {
        const char32_t low = text[index++];
        return static_cast<wchar_t>(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
    }
    return static_cast<wchar_t>(unit);
}

std::u16string fromWide(const wchar_t* text)
{
    std::u16string units;
    if (text == nullptr) return units;
    for (; *text != L'\0'; ++text)
        appendCharacter(units, *text);
    return units;
}

// Converts in the current locale one character at a time, so no fixed buffer
// can cut a multibyte sequence; an invalid or truncated sequence gives '?'.
std::u16string fromNarrowText(const char* text)
{
    std::u16string units;
    if (text == nullptr) return units;
    const std::size_t size = std::strlen(text);
    std::mbstate_t state{};
    std::size_t index = 0;
    while (index < size) {
        wchar_t character = 0;
        const std::size_t used = std::mbrtowc(&character, text + index, size - index, &state);
        if (used == static_cast<std::size_t>(-1) || used == static_cast<std::size_t>(-2)) {
            units.push_back(kSubstitute);
            state = std::mbstate_t{};
            if (used == static_cast<std::size_t>(-2)) break;
            ++index;
            continue;
        }
        if (used == 0) break;
        appendCharacter(units, character);
        index += used;
    }
    return units;
}

// Up to the first zero unit, in the current locale; an unconvertible
// character gives '?'. The result is always complete and terminated.
std::string toNarrowText(const std::u16string& text)
{
    std::string narrow;
    std::mbstate_t state{};
    char bytes[MB_LEN_MAX];
    std::size_t index = 0;
    while (index < text.size() && text[index] != 0) {
        const wchar_t character = nextCharacter(text, index);
        const std::size_t written = std::wcrtomb(bytes, character, &state);
        if (written == static_cast<std::size_t>(-1)) {
            narrow.push_back('?');
            state = std::mbstate_t{};
        } else {
            narrow.append(bytes, written);
        }
    }
    // Return a stateful encoding to its initial shift state; drop the zero.
    const std::size_t written = std::wcrtomb(bytes, L'\0', &state);
    if (written != static_cast<std::size_t>(-1) && written > 1) narrow.append(bytes, written - 1);
    return narrow;
}

} // namespace

UnicodeString::UnicodeString() : m_record(new Record) {}

UnicodeString::UnicodeString(const wchar_t* text) : m_record(new Record)
{
    m_record->text = fromWide(text);
}

UnicodeString::UnicodeString(wchar_t character) : m_record(new Record)
{
    appendCharacter(m_record->text, character);
}

UnicodeString::UnicodeString(const UnicodeString& other) : m_record(new Record)
{
    m_record->text = other.m_record->text;
}

UnicodeString::UnicodeString(const char* text) : m_record(new Record)
{
    m_record->text = fromNarrowText(text);
}

UnicodeString::~UnicodeString() = default;

UnicodeString UnicodeString::fromNarrow(const char* text)
{
    return UnicodeString(text);
}

UnicodeString UnicodeString::concatenate(const UnicodeString& first, const UnicodeString& second)
{
    UnicodeString joined(first);
    joined += second;
    return joined;
}

int UnicodeString::length() const
{
    return static_cast<int>(m_record->text.size());
}

bool UnicodeString::empty() const
{
    return m_record->text.empty();
}

wchar_t UnicodeString::operator[](int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_record->text.size()) return 0;
    return static_cast<wchar_t>(m_record->text[static_cast<std::size_t>(index)]);
}

const wchar_t* UnicodeString::w_str() const
{
    Record& record = *m_record;
    if (!record.wideValid) {
        record.wide.clear();
        // One unit or a surrogate pair per character: the units bound the length.
        record.wide.reserve(record.text.size());
        std::size_t index = 0;
        while (index < record.text.size())
            record.wide.push_back(nextCharacter(record.text, index));
        record.wideValid = true;
    }
    return record.wide.c_str();
}

const char* UnicodeString::c_str() const
{
    if (m_record->text.empty()) return nullptr;
    m_record->narrow = toNarrowText(m_record->text);
    return m_record->narrow.c_str();
}

const char16_t* UnicodeString::units() const
{
    return m_record->text.c_str();
}

char* UnicodeString::getString(char* buffer, int size) const
{
    if (empty() || buffer == nullptr || size <= 0) return nullptr;
    const auto bounded = static_cast<std::size_t>(size);
    return Ulvo::OS::strncpy_s(buffer, bounded, c_str(), bounded) == 0 ? buffer : nullptr;
}

wchar_t* UnicodeString::getString(wchar_t* buffer, int size) const
{
    if (buffer == nullptr || size <= 0) return nullptr;
    const auto bounded = static_cast<std::size_t>(size);
    return Ulvo::OS::wcsncpy_s(buffer, bounded, w_str(), bounded) == 0 ? buffer : nullptr;
}

const UnicodeString UnicodeString::substr(std::uint64_t start, std::uint64_t count) const
{
    UnicodeString part;
    const std::u16string& text = m_record->text;
    if (start <= text.size()) part.m_record->text = text.substr(start, count);
    return part;
}

// The standard searches already give npos when the needle does not fit and
// the clamped position for an empty needle.
std::uint64_t UnicodeString::find(UnicodeString needle) const
{
    return m_record->text.find(needle.m_record->text);
}

std::uint64_t UnicodeString::find(UnicodeString needle, std::uint64_t start) const
{
    return m_record->text.find(needle.m_record->text, start);
}

std::uint64_t UnicodeString::rfind(UnicodeString needle, std::uint64_t position) const
{
    return m_record->text.rfind(needle.m_record->text, position);
}

bool UnicodeString::operator==(const UnicodeString& other) const
{
    // Equal units are equal bytes: one memcmp instead of the unit-by-unit loop of the string's own equality.
    const std::u16string& a = m_record->text;
    const std::u16string& b = other.m_record->text;
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(char16_t)) == 0;
}

bool UnicodeString::operator!=(const UnicodeString& other) const
{
    return !(*this == other);
}

// char16_t is unsigned, so the standard comparison orders by unit value.
bool UnicodeString::operator<(const UnicodeString& other) const
{
    return m_record->text < other.m_record->text;
}

bool UnicodeString::operator>(const UnicodeString& other) const
{
    return other < *this;
}
bool UnicodeString::operator<=(const UnicodeString& other) const
{
    return !(other < *this);
}
bool UnicodeString::operator>=(const UnicodeString& other) const
{
    return !(*this < other);
}

bool UnicodeString::isEqualToNarrowChar(const char* text) const
{
    return m_record->text == fromNarrowText(text);
}

const UnicodeString& UnicodeString::operator=(const UnicodeString& other)
{
    if (this != &other) {
        m_record->text = other.m_record->text;
        m_record->wideValid = false;
    }
    return *this;
}

void UnicodeString::operator+=(const UnicodeString& other)
{
    m_record->text += other.m_record->text;
    m_record->wideValid = false;
}

void UnicodeString::overwriteFromNarrowChar(const char* text)
{
    m_record->text = fromNarrowText(text);
    m_record->wideValid = false;
}

void UnicodeString::clear()
{
    m_record->text.clear();
    m_record->wideValid = false;
}

void UnicodeString::resize(int length)
{
    m_record->text.resize(static_cast<std::size_t>(std::max(length, 0)), u'\0');
    m_record->wideValid = false;
}

} // namespace Ulvo::LumoraShaderInterface
