#pragma once

#include "UlvoLumoraShaderInterface/UnicodeString.h"

#include "Ulvo/Objects.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace Ulvo::LumoraShaderInterface {

class AMaterial;
class AParameter;

// What the shader preprocessor and the interface base ask of the texture graph
// code generation. The graph visitors' functions (kShaderGraphCodegen) are in
// place from the start; setProceduralCodegen replaces them (tests install
// fakes). Without a table (or for a null entry) a material counts as having no
// graphs: no signature, an empty "uniforms" expansion, the default code of
// every procedural input pair and no graph descriptions.
struct ProceduralCodegen {
    // The material's graph signature; empty when it links no procedural description.
    UnicodeString (*getProceduralGraphSignature)(const AMaterial* material);
    // The text of the "uniforms" pair: the uniform declarations of the graph
    // of every parameter with a linked description, in name order.
    std::string (*uniformDeclarations)(const AMaterial* material);
    // The text of a procedural input pair (tag interned, one of the ten input
    // names); empty when the material feeds nothing to that input, which keeps
    // the pair's default code. The material pointer is never null.
    std::string (*proceduralInputCode)(const AMaterial* material, const Ulvo::Objects::UStringA* tag);
    // The graph description of a parameter's linked texture; empty when it links none.
    UnicodeString (*parameterGraphName)(const AParameter* parameter);
};

// Null removes the functions; passing the previous table restores it. The
// table must outlive its use.
void setProceduralCodegen(const ProceduralCodegen* codegen);
const ProceduralCodegen* proceduralCodegen();

// The material's graph signature through the installed functions; empty
// without material or functions.
UnicodeString proceduralGraphSignature(const AMaterial* material);

// 32-bit FNV-1 over UTF-16 units up to the first zero unit, each unit hashed whole.
std::uint32_t graphSignatureHash(const UnicodeString& signature);

// The file stem of an include name: the text after the last '/', cut before
// the last '.' that follows it. A backslash is no separator.
std::string_view includeStem(std::string_view includeName);

} // namespace Ulvo::LumoraShaderInterface
