#pragma once

#include "UlvoLumoraShaderInterface/UnicodeString.h"

#include <cstddef>
#include <string>
#include <string_view>

// Why a text could not be read, or None.
enum class IESReadFault { None, CannotOpen, ReadError, TooLarge };

// A line, character and number reader over the bytes of a text. Bytes are taken as they stand: no
// character conversion happens, so a byte beyond ASCII is opaque text and can never stop the reader.
// A line ends at "\n" or "\r\n".
class ITextReader {
public:
    // The longest text a reader takes: many times the largest web the reader accepts.
    static constexpr std::size_t kMaxTextBytes = std::size_t(64) << 20;

    virtual ~ITextReader();

    virtual bool open(const Ulvo::LumoraShaderInterface::UnicodeString& fileName) = 0;
    virtual void close() = 0;

    // Whether a read has met the end of the text.
    virtual bool eof() const;
    // The next line without its line end, terminated; valid until the next call. At the end of the text an
    // empty line, and eof is true.
    virtual const char* readLine();
    // The next byte (0 to 255), or -1 at the end of the text.
    virtual int readChar();
    // The next number as a stream extraction reads it, across line ends. When none stands there the value
    // becomes 0 and every further number fails too until the next readLine; the result says whether a
    // number was read.
    virtual bool readFloat(float& value);

    // Why the last open could not provide the whole text; None when it could.
    IESReadFault readFault() const { return m_fault; }

protected:
    ITextReader();
    // The text to read from its start; it must outlive the reading. A text beyond kMaxTextBytes reads as
    // empty with the fault TooLarge.
    void setText(std::string_view text);
    // Reads as an empty text with that fault.
    void setFault(IESReadFault fault);

private:
    std::string_view m_text;
    std::size_t m_position = 0;
    bool m_eof = false;
    bool m_numbersFailed = false;
    IESReadFault m_fault = IESReadFault::None;
    std::string m_line;
};

// A reader over a file, which open reads whole.
class STLTextReader : public ITextReader {
public:
    // maxBytes bounds the file that open takes (a larger one reads as empty with the fault TooLarge).
    explicit STLTextReader(std::size_t maxBytes = kMaxTextBytes);
    ~STLTextReader() override;

    // With a file open: true when the name is the open file's (reading goes on), else false, and the open
    // file stays open. Otherwise opens the file of that name in the current locale's multibyte form (at most
    // 1023 bytes). False, and an empty text, when it cannot be opened; true with a readFault when it was
    // opened but could not be read whole.
    bool open(const Ulvo::LumoraShaderInterface::UnicodeString& fileName) override;
    void close() override;

private:
    std::size_t m_maxBytes;
    Ulvo::LumoraShaderInterface::UnicodeString m_fileName;
    std::string m_bytes;
};

// A reader over a text in memory, which the caller keeps alive; open takes any name.
class MemoryTextReader : public ITextReader {
public:
    explicit MemoryTextReader(std::string_view text) : m_source(text) {}

    bool open(const Ulvo::LumoraShaderInterface::UnicodeString& fileName) override;
    void close() override;

private:
    std::string_view m_source;
};
