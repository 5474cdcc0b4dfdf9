#pragma once

#include "UlvoLumoraShaderInterface/TextureParameters.h"
#include "UlvoLumoraShaderInterface/UnicodeString.h"
#include "core/ShaderPreprocessor.h"

#include "Ulvo/Objects.h"
#include "lum/types.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Ulvo::LumoraShaderInterface {

class AMaterial;
class AParameter;
class TextureInfo;

// How a graph leaf reaches the shader: the type it is declared with and the setter its value goes through.
// The generated declarations and the values sent read the same classification, so they cannot disagree.
enum class LeafUniformKind {
    Transform, // a parameter named "scale": the description's whole texture transform
    Bool,
    Int, // int and the texture enumerations
    Texture1D,
    Texture2D,
    Float,
    Float2,
    Float3,
    Float4,
    Unsupported,
};

LeafUniformKind leafUniformKind(const AParameter& leaf);
// The declared type of a leaf's uniform; "UNSUPPORTED_TYPE " (refused by the compiler) for a type no kind
// has.
const char* uniformTypeName(const AParameter& leaf);
// The value of an int or texture-enumeration leaf; 0 for any other.
int leafIntValue(const AParameter& leaf);

// The kind's shader function name by the description's exact type; "UNSUPPORTED TEXTURE INFO" otherwise.
const wchar_t* textureInfoKindName(const TextureInfo* info);
// Placement, fallback and sampling settings: leaves by these names are not part of a graph.
bool isGraphExcludedParameter(const AParameter* parameter);
// "texture" for "fileName", "xform" for "scale", otherwise the parameter's name.
std::wstring uniformLeafName(const AParameter* parameter);

// A depth-first walk over a parameter's texture graph: the parameter, then the parameters of its linked
// description in name order, recursively. A visitor is made for one walk.
class ShaderGraphVisitor {
public:
    ShaderGraphVisitor() = default;
    ShaderGraphVisitor(const ShaderGraphVisitor&) = delete;
    ShaderGraphVisitor& operator=(const ShaderGraphVisitor&) = delete;
    virtual ~ShaderGraphVisitor();

    void traverse(const AParameter* parameter);

protected:
    virtual void enterParameter(const AParameter* parameter) = 0;
    virtual void leaveParameter(const AParameter* parameter) = 0;

    // The description whose parameter is being visited; null at the root.
    const TextureInfo* innermostDescription() const;

private:
    std::vector<const TextureInfo*> m_descriptions;
};

// Every leaf of the graph with its uniform name and the description it belongs to.
class ShaderGraphVisitor_GetUniforms : public ShaderGraphVisitor {
public:
    // Ordered by parameter identity: within one description that is the order the description declares
    // its parameters in, which the uniform binding relies on.
    const std::map<const AParameter*, UnicodeString>& uniformNames() const { return m_uniformNames; }
    const std::map<const AParameter*, const TextureInfo*>& owners() const { return m_owners; }
    // The leaves in walk order, which does not depend on where the objects happen to lie.
    const std::vector<const AParameter*>& leavesInWalkOrder() const { return m_walkOrder; }

protected:
    void enterParameter(const AParameter* parameter) override;
    void leaveParameter(const AParameter* parameter) override;

private:
    std::vector<const AParameter*> m_path;
    std::map<const AParameter*, UnicodeString> m_uniformNames;
    std::map<const AParameter*, const TextureInfo*> m_owners;
    std::vector<const AParameter*> m_walkOrder;
};

// The graph's names, kinds and nesting, without values: name=Kind(inner=Kind(),),
class ShaderGraphVisitor_GetShaderName : public ShaderGraphVisitor {
public:
    const std::wstring& text() const { return m_text; }

protected:
    void enterParameter(const AParameter* parameter) override;
    void leaveParameter(const AParameter* parameter) override;

private:
    std::wstring m_text;
};

// The nested call that evaluates the graph, ending in ",".
class ShaderGraphVisitor_GetShaderCode : public ShaderGraphVisitor {
public:
    const std::wstring& code() const { return m_code; }

protected:
    void enterParameter(const AParameter* parameter) override;
    void leaveParameter(const AParameter* parameter) override;

private:
    std::wstring m_code;
    std::vector<const AParameter*> m_path;
};

// A leaf of a graph as the uniform binding reads it.
struct GraphLeaf {
    const AParameter* leaf = nullptr;
    const TextureInfo* owner = nullptr; // the description whose parameter the leaf is
    std::string uniformName;            // narrow, as the generated declarations write it
    LeafUniformKind kind = LeafUniformKind::Unsupported;
};
// The leaves of one parameter's graph as an interface keeps them between updates: valid while the parameter
// is the same and its graph stamp has not moved.
struct KeptGraphLeaves {
    // The key a texture leaf's texture is asked for by: a function of the leaf alone.
    struct TextureRequest {
        std::size_t leaf;
        TextureParameters key;
    };

    const AParameter* parameter = nullptr;
    std::uint64_t stamp = 0;
    std::vector<GraphLeaf> leaves;
    std::vector<TextureRequest> textures; // in leaf order
    std::vector<bool> neutralAmount;      // per leaf: its bitmap amount is sent neutral
    std::vector<lum::Mat4f> transforms;   // of the transform leaves, in leaf order
};
// The leaves of the parameter's graph, ordered by parameter identity like the maps of
// ShaderGraphVisitor_GetUniforms, in one walk that builds each name from its parent's. The vector is
// refilled; the storage of its names is reused. Empty when the parameter links no description.
void collectGraphLeaves(const AParameter* parameter, std::vector<GraphLeaf>& leaves);

// The graph text of one parameter, with its final ","; empty when it links no description.
UnicodeString getParameterGraphName(const AParameter* parameter);
// The graphs of the material's procedural descriptions (bitmaps and bump maps left out), in name order,
// without a trailing ","; empty without any. Names the material's shader variant.
UnicodeString getProceduralGraphSignature(const AMaterial* material);
// One "uniform TYPE NAME;\n" line per leaf of the parameter's graph; empty when it links no description.
UnicodeString emitUniformDeclarations(const AParameter* parameter);
// The code for a procedural input tag: an assignment of the graph's call, or for a normal input fed by a
// procedural pattern the four-sample code that turns the pattern into a normal. Empty without a graph.
UnicodeString emitProceduralInputCode(const UnicodeString& tag, const AParameter* parameter);
UnicodeString emitBumpToNormalCode(const UnicodeString& tag, const ShaderGraphVisitor_GetShaderCode& visitor,
                                   float offset);
void stripTrailingCommas(UnicodeString& text);

// What the preprocessor writes into a material's source: the "uniforms" pair of every parameter with a
// linked description in name order, and the code of one procedural input. Narrow, as the sources are.
std::string materialUniformDeclarations(const AMaterial* material);
// The tag is interned; empty when the material feeds nothing to that input.
std::string materialProceduralInputCode(const AMaterial* material, const Ulvo::Objects::UStringA* tag);

// The functions above, as the preprocessor and the interface base reach them.
extern const ProceduralCodegen kShaderGraphCodegen;

} // namespace Ulvo::LumoraShaderInterface
