/*
 * Serves lines, bytes and numbers from a text held in memory, all three advancing one shared
 * position, so the kinds of read can be mixed freely. An open supplies the bytes through setText,
 * or an empty text with a reason through setFault. The file reader loads and closes its file
 * before the first read, so disk errors show up at open and not during parsing.
 */
#include "lights/ies/TextReader.h"

#include "lights/ies/IESNumbers.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

using Ulvo::LumoraShaderInterface::UnicodeString;

ITextReader::ITextReader() = default;
ITextReader::~ITextReader() = default;

bool ITextReader::eof() const
{
    return m_eof;
}

const char* ITextReader::readLine()
{
    m_numbersFailed = false;
    m_line.clear();
    if (m_position >= m_text.size()) {
        m_eof = true;
        return m_line.c_str();
    }
    const char* begin = m_text.data() + m_position;
    const std::size_t rest = m_text.size() - m_position;
    const void* found = std::memchr(begin, '\n', rest);
    if (found == nullptr) {
        m_line.assign(begin, rest);
        m_position = m_text.size();
        // An unterminated last line sets eof together with its text: for "a\nb" the second call
        // returns "b" with eof already true, while "a\nb\n" needs a third, empty call.
        m_eof = true;
        return m_line.c_str();
    }
    std::size_t length = static_cast<std::size_t>(static_cast<const char*>(found) - begin);
    m_position += length + 1;
    if (length > 0 && begin[length - 1] == '\r') --length;
    m_line.assign(begin, length);
    return m_line.c_str();
}

int ITextReader::readChar()
{
    if (m_position >= m_text.size()) {
        m_eof = true;
        return -1;
    }
    // The cast keeps bytes from 128 up positive, so none can be mistaken for the -1 that marks the
    // end.
    return static_cast<unsigned char>(m_text[m_position++]);
}

bool ITextReader::readFloat(float& value)
{
    value = 0.0f;
    if (m_numbersFailed) return false;
    const char* begin = m_text.data() + m_position;
    const char* end = m_text.data() + m_text.size();
    float number = 0.0f;
    const char* next = ies::extractNumber(begin, end, number);
    if (next == nullptr) {
        // Like a stream, the failed extraction has consumed the white space before it.
        while (begin < end && (*begin == ' ' || (*begin >= '\t' && *begin <= '\r')))
            ++begin;
        m_position = static_cast<std::size_t>(begin - m_text.data());
        if (begin == end) m_eof = true;
        m_numbersFailed = true;
        return false;
    }
    m_position = static_cast<std::size_t>(next - m_text.data());
    // A number that touches the end sets eof although it was read, so the result, not eof, tells
    // success.
    if (next == end) m_eof = true;
    value = number;
    return true;
}

void ITextReader::setText(std::string_view text)
{
    if (text.size() > kMaxTextBytes) {
        setFault(IESReadFault::TooLarge);
        return;
    }
    m_text = text;
    m_position = 0;
    m_eof = false;
    m_numbersFailed = false;
    m_fault = IESReadFault::None;
}

void ITextReader::setFault(IESReadFault fault)
{
    m_text = std::string_view();
    m_position = 0;
    m_eof = true;
    m_numbersFailed = false;
    m_fault = fault;
}

STLTextReader::STLTextReader(std::size_t maxBytes) : m_maxBytes(std::min(maxBytes, kMaxTextBytes)) {}

STLTextReader::~STLTextReader() = default;

bool STLTextReader::open(const UnicodeString& fileName)
{
    // A non-empty m_fileName marks the reader as open. It stays set after a read fault too, so
    // another name is refused until close.
    if (!m_fileName.empty()) return fileName == m_fileName;

    // A character that the locale cannot convert turns into '?', which would name another file.
    char narrow[1024];
    const bool converted =
        fileName.getString(narrow, sizeof narrow) != nullptr &&
        std::count(narrow, narrow + std::strlen(narrow), '?') ==
            std::count(fileName.w_str(), fileName.w_str() + fileName.length(), L'?');
    std::FILE* file = converted ? std::fopen(narrow, "rb") : nullptr;
    if (file == nullptr) {
        setFault(IESReadFault::CannotOpen);
        return false;
    }

    // One byte past the bound tells a file that is too large.
    constexpr std::size_t kChunk = std::size_t(1) << 16;
    IESReadFault fault = IESReadFault::None;
    m_bytes.clear();
    for (;;) {
        // With a bound of 10, 11 bytes are requested: a 10-byte file comes up short and passes, an
        // 11-byte one exceeds the bound. The size never passes the bound here, so wanted is at
        // least 1.
        const std::size_t wanted = std::min(kChunk, m_maxBytes + 1 - m_bytes.size());
        const std::size_t used = m_bytes.size();
        m_bytes.resize(used + wanted);
        const std::size_t got = std::fread(&m_bytes[used], 1, wanted, file);
        m_bytes.resize(used + got);
        if (m_bytes.size() > m_maxBytes) {
            fault = IESReadFault::TooLarge;
            break;
        }
        if (got < wanted) {
            if (std::ferror(file)) fault = IESReadFault::ReadError;
            break;
        }
    }
    std::fclose(file);

    m_fileName = fileName;
    if (fault != IESReadFault::None) {
        std::string().swap(m_bytes);
        setFault(fault);
    } else {
        // The view is taken only after the last resize, since growing m_bytes can move its
        // storage.
        setText(m_bytes);
    }
    return true;
}

void STLTextReader::close()
{
    std::string().swap(m_bytes);
    m_fileName.clear();
    setText(std::string_view());
}

bool MemoryTextReader::open(const UnicodeString&)
{
    // Each open starts again from the first byte, even in the middle of reading.
    setText(m_source);
    return true;
}

void MemoryTextReader::close()
{
    setText(std::string_view());
}
