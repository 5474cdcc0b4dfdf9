/*
 * Holds the installed table of graph code generation functions, along with a hash for signatures
 * and a cutter for include names. The table pointer is the only shared state. The release store in
 * setProceduralCodegen pairs with the acquire load in proceduralCodegen, so a thread that sees a
 * new table also sees what was written to it before.
 */
#include "core/ShaderPreprocessor.h"

#include "core/ShaderGraphVisitor.h"

#include <atomic>

namespace Ulvo::LumoraShaderInterface {

namespace {

// Constant-initialised: the graph code generation is there before any static initialiser runs.
std::atomic<const ProceduralCodegen*> g_codegen{&kShaderGraphCodegen};

} // namespace

void setProceduralCodegen(const ProceduralCodegen* codegen)
{
    g_codegen.store(codegen, std::memory_order_release);
}

const ProceduralCodegen* proceduralCodegen()
{
    return g_codegen.load(std::memory_order_acquire);
}

UnicodeString proceduralGraphSignature(const AMaterial* material)
{
    // Read once, so a table swapped meanwhile cannot come between the checks and the call.
    const ProceduralCodegen* codegen = proceduralCodegen();
    if (!material || !codegen || !codegen->getProceduralGraphSignature) return UnicodeString();
    return codegen->getProceduralGraphSignature(material);
}

std::uint32_t graphSignatureHash(const UnicodeString& signature)
{
    std::uint32_t hash = 0x811C9DC5u;
    for (const char16_t* unit = signature.units(); *unit != 0; ++unit) {
        hash *= 0x01000193u;
        hash ^= static_cast<std::uint16_t>(*unit);
    }
    return hash;
}

std::string_view includeStem(std::string_view includeName)
{
    // The folder goes first, so its dots do not count: "a.b/fog.part.h" gives "fog.part".
    const std::size_t slash = includeName.rfind('/');
    std::string_view stem = slash == std::string_view::npos ? includeName : includeName.substr(slash + 1);
    const std::size_t dot = stem.rfind('.');
    if (dot != std::string_view::npos) stem = stem.substr(0, dot);
    return stem;
}

} // namespace Ulvo::LumoraShaderInterface
