// A console session fed from a byte stream, over a registry with one variable of each kind.
#include "UlvoLumoraShaderInterface/DVar.h"

#include "debugvars/DVarConsole.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace Ulvo::LumoraShaderInterface;

namespace {

class BytesStream : public ConsoleStream {
public:
    BytesStream(std::uint8_t const* data, std::size_t size)
        : m_data(data), m_size(size), m_chunk(size % 17 + 1)
    {
    }
    // The input's length chooses how many bytes each read hands out, so that lines and line ends fall
    // across reads in every way while the seeds keep their meaning.
    long read(char* buffer, std::size_t size, Clock::time_point) override
    {
        if (m_position >= m_size) return kEnded;
        std::size_t const chunk = m_chunk < size ? m_chunk : size;
        std::size_t const count = chunk < m_size - m_position ? chunk : m_size - m_position;
        std::memcpy(buffer, m_data + m_position, count);
        m_position += count;
        return static_cast<long>(count);
    }
    bool write(std::string const& bytes, std::chrono::milliseconds) override
    {
        output += bytes;
        return true;
    }
    std::string output;

private:
    std::uint8_t const* m_data;
    std::size_t m_size;
    std::size_t m_chunk;
    std::size_t m_position = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    const ForgetRendererHistory forget;
    static DVarBool b("b", false);
    static DVarInt i("i", 0);
    static DVarDouble d("d", 0.0);
    static DVarTristate t("t", DVarTristate::unchanged);
    static DVarString s("s", "");
    static DVarDoubleArray a("a", 3, 0.0);
    BytesStream stream(data, size);
    runConsoleSession(stream);
    if (stream.output.compare(0, 10, "Ulvo DVar ") != 0) std::abort();
    return 0;
}
