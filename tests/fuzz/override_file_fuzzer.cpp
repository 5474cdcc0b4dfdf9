// The override-file reader over arbitrary bytes: every line it hands on is a split of at most the kept
// length, without line ends, at the first "=".
#include "UlvoLumoraShaderInterface/DVar.h"

#include "debugvars/DVarOverrideFile.h"
#include "debugvars/DVarRegistry.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdint>
#include <cstdlib>
#include <string>

using namespace Ulvo::LumoraShaderInterface;

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    const ForgetRendererHistory forget;
    static DVarInt number("A", 0);
    static DVarString text("B", "");
    std::size_t position = 0;
    readOverrideLines([&] { return position < size ? static_cast<int>(data[position++]) : EOF; },
                      [](std::string const& name, std::string const& value) {
                          if (name.find_first_of("=\r\n") != std::string::npos) std::abort();
                          if (value.find_first_of("\r\n") != std::string::npos) std::abort();
                          if (name.size() + 1 + value.size() > kOverrideLineLength) std::abort();
                          // Set without storing, so that the process does not collect override texts.
                          DVarRegistry::instance().setDVarsByName(name.c_str(), value.c_str());
                      });
    return 0;
}
