// Every variable kind parses the same text: a refused text changes nothing, and an accepted value's text
// form is accepted again and gives the same text.
#include "UlvoLumoraShaderInterface/DVar.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace Ulvo::LumoraShaderInterface;

namespace {

// Both members are of one kind. The echo is only given text that the first variable wrote, so a
// refusal there means the first produced a form its own kind cannot read.
struct Pair {
    DVar& variable;
    DVar& echo;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    const ForgetRendererHistory forget;
    // Static, so each variable is constructed once and keeps its value between inputs: the text in
    // before is whatever an earlier input left, not necessarily the default.
    static DVarBool b("fuzz_bool", false), b2("fuzz_bool_echo", false);
    static DVarInt i("fuzz_int", 0), i2("fuzz_int_echo", 0);
    static DVarDouble d("fuzz_double", 0.0), d2("fuzz_double_echo", 0.0);
    static DVarTristate t("fuzz_tristate", DVarTristate::off), t2("fuzz_tristate_echo", DVarTristate::off);
    static DVarString s("fuzz_string", ""), s2("fuzz_string_echo", "");
    static DVarDoubleArray a("fuzz_array", 3, 0.0), a2("fuzz_array_echo", 3, 0.0);
    static Pair const pairs[] = {{b, b2}, {i, i2}, {d, d2}, {t, t2}, {s, s2}, {a, a2}};

    // The copy supplies the terminator that the raw input lacks. Through c_str() the text ends at
    // the first null byte, so the bytes '1', 0, '2' are offered as "1".
    std::string const text(reinterpret_cast<char const*>(data), size);
    for (Pair const& pair : pairs) {
        char before[1024];
        char after[1024];
        pair.variable.get(before, sizeof before);
        bool const accepted = pair.variable.set(text.c_str());
        pair.variable.get(after, sizeof after);
        if (!accepted) {
            if (std::strcmp(before, after) != 0) std::abort();
            continue;
        }
        char echo[1024];
        if (!pair.echo.set(after)) std::abort();
        pair.echo.get(echo, sizeof echo);
        if (std::strcmp(echo, after) != 0) std::abort();
    }
    return 0;
}
