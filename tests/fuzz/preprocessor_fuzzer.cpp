// Random shader sources with includes and code-generation tag lines. The
// input holds up to four sources separated by lines "%%%"; they are
// registered as F0 to F3, so includes of those stems resolve, and F0 is
// generated without and with a material. Generation must end, stay in
// bounds and give the same text when repeated.
#include "UlvoLumoraShaderInterface/ShaderFactory.h"

#include "core/ShaderPreprocessor.h"

#include "tests/support/FakeMaterial.h"
#include "tests/fuzz/FuzzSupport.h"
#include <cstdint>

#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using namespace Ulvo::LumoraShaderInterface;
using Ulvo::Objects::InternA;
using Ulvo::Objects::UStringA;

const ProceduralCodegen kCodegen = {
    [](const AMaterial*) { return UnicodeString(L"p=Noise()"); },
    [](const AMaterial*) { return std::string("uniform float4 u_p_Noise_color1;\n"); },
    [](const AMaterial*, const UStringA* tag) {
        return std::string_view(tag->GetBuffer()) == "normal1" ? std::string() : std::string("x = 1;\n");
    },
    nullptr,
};

// Only its address reaches the fake code generation above.

std::string generateTwice(ShaderFactory& factory, AMaterial* material)
{
    const UStringA* outName = nullptr;
    const char* first = factory.CreateShader(InternA("F0"), material, &outName);
    if (!first) std::abort();
    const std::string copy = first;
    // With a material the second call meets the stored variant.
    const char* second = factory.CreateShader(InternA("F0"), material, &outName);
    if (!second || copy != second) std::abort();
    return copy;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const ForgetRendererHistory forget;
    std::string input(reinterpret_cast<const char*>(data), size);
    // Registered texts are terminated narrow texts.
    for (char& c : input)
        if (c == '\0') c = ' ';

    setProceduralCodegen(&kCodegen);
    auto* factory = new ShaderFactory();
    factory->AddRef();
    std::size_t start = 0;
    for (int index = 0; index < 4 && start <= input.size(); ++index) {
        std::size_t end = input.find("\n%%%\n", start);
        if (end == std::string::npos || index == 3) end = input.size();
        const std::string name = "F" + std::to_string(index);
        factory->RegisterShader(InternA(name.c_str()), input.substr(start, end - start).c_str());
        start = end + 5;
    }

    generateTwice(*factory, nullptr);
    ulsi_test::FakeMaterial material;
    generateTwice(*factory, &material);
    factory->ReleaseRef();
    setProceduralCodegen(nullptr);
    return 0;
}
