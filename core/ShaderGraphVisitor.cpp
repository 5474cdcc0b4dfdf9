/*
 * Turns the graph of texture descriptions linked to material parameters into shader text: uniform
 * declarations, sampling calls and the names that tell one graph from another. ShaderGraphVisitor
 * walks a graph depth first, calling enterParameter and leaveParameter around each parameter, and
 * its subclasses build their output in those two calls. Declarations and calls derive uniform
 * names from the same path, so a change to the naming must reach both. Text builders end each part
 * with a comma, which is cut where a list closes. The functions are handed out through the table
 * at the end.
 */
#include "core/ShaderGraphVisitor.h"

#include "UlvoLumoraShaderInterface/AMaterial.h"
#include "UlvoLumoraShaderInterface/Parameter.h"
#include "UlvoLumoraShaderInterface/TextureInfo.h"
#include "UlvoLumoraShaderInterface/TextureInfoBitmap.h"
#include "UlvoLumoraShaderInterface/TextureInfoGradient.h"
#include "UlvoLumoraShaderInterface/TextureInfoProcedural.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <cwchar>
#include <functional>
#include <string_view>
#include <typeinfo>

namespace Ulvo::LumoraShaderInterface {

namespace {

// Types are compared by name, as parameters compare theirs, so that objects made in another module match.
bool sameType(const std::type_info& a, const std::type_info& b)
{
    return a == b || std::strcmp(a.name(), b.name()) == 0;
}

struct KindName {
    const std::type_info& type;
    const wchar_t* name;
};

// The exact types only: a class derived from a kind is not that kind.
const KindName kKindNames[] = {
    {typeid(TextureInfo_UnifiedBitmap), L"UnifiedBitmap"},
    {typeid(TextureInfo_BumpMap), L"BumpMap"},
    {typeid(TextureInfo_Noise), L"Noise"},
    {typeid(TextureInfo_Tile), L"Tile"},
    {typeid(TextureInfo_Cellular), L"Cellular"},
    {typeid(TextureInfo_Checker), L"Checker"},
    {typeid(TextureInfo_Gradient), L"Gradient"},
    {typeid(TextureInfo_Marble), L"Marble"},
    {typeid(TextureInfo_Smoke), L"Smoke"},
    {typeid(TextureInfo_Speckle), L"Speckle"},
    {typeid(TextureInfo_Wave), L"Wave"},
    {typeid(TextureInfo_Wood), L"Wood"},
};
// Stands in for a null description and for a type not in the table. It is a plain string like the
// others, so it flows into names and generated code without stopping the walk.
constexpr const wchar_t* kUnsupportedKindName = L"UNSUPPORTED TEXTURE INFO";

struct LeafType {
    const std::type_info& type;
    LeafUniformKind kind;
};

// The enumerations travel as their numbers: a declaration the compiler refuses would cost every material
// that links a bump map its shader.
const LeafType kLeafTypes[] = {
    {typeid(Parameter<bool>), LeafUniformKind::Bool},
    {typeid(Parameter<int>), LeafUniformKind::Int},
    {typeid(Parameter<TextureInfo_BumpMap::BumpMapType>), LeafUniformKind::Int},
    {typeid(Parameter<TextureInfo_UnifiedBitmap::textureRepeatMode>), LeafUniformKind::Int},
    {typeid(Parameter<TextureInfo_UnifiedBitmap::textureFilterMode>), LeafUniformKind::Int},
    {typeid(Parameter<texture1DData>), LeafUniformKind::Texture1D},
    {typeid(Parameter<UnicodeString>), LeafUniformKind::Texture2D},
    {typeid(Parameter<float>), LeafUniformKind::Float},
    {typeid(Parameter<lum::Vec2f>), LeafUniformKind::Float2},
    {typeid(Parameter<lum::Vec3f>), LeafUniformKind::Float3},
    {typeid(Parameter<lum::Vec4f>), LeafUniformKind::Float4},
};

// Indexed by LeafUniformKind.
constexpr const char* kUniformTypeNames[] = {
    "float4x4", "bool",   "int",    "texture1D", "texture2D",
    "float",    "float2", "float3", "float4",    "UNSUPPORTED_TYPE ",
};
static_assert(sizeof(kUniformTypeNames) / sizeof(kUniformTypeNames[0]) ==
                  static_cast<std::size_t>(LeafUniformKind::Unsupported) + 1,
              "one type name per leaf kind");

// These leaves get neither a uniform nor an argument in the generated call. The list applies to
// leaves only: a parameter of such a name that links a description is still walked.
constexpr std::wstring_view kExcludedLeafNames[] = {
    L"angle",           L"fallbackFileName", L"fallbackOffset", L"fallbackScale", L"offset",  L"is_decal",
    L"decal_transform", L"invert",           L"filter",         L"repeatU",       L"repeatV",
};

// The distance between the middle and each sample when a pattern is turned into a normal. It is
// printed with six decimals, so this one reaches the shader as 0.001953.
constexpr float kTileSampleOffset = 0.001953125f;
constexpr float kPatternSampleOffset = 0.0675f;

// Every walk asks this of every parameter against a table of names, so the lengths decide most comparisons.
// The names compared with are ASCII: a name with other characters never equals one, whatever its length.
bool isNamed(const UnicodeString& own, std::size_t length, std::wstring_view name)
{
    if (length != name.size()) return false;
    // The 16-bit units themselves: a description made anew each update has not made its wide text yet.
    const char16_t* units = own.units();
    for (std::size_t i = 0; i < length; ++i)
        if (units[i] != static_cast<char16_t>(name[i])) return false;
    return true;
}

bool isNamed(const AParameter& parameter, std::wstring_view name)
{
    const UnicodeString& own = parameter.getName();
    return isNamed(own, static_cast<std::size_t>(own.length()), name);
}

bool isBitmapOrBumpMap(const TextureInfo* info)
{
    // Goes by the kind name, so null and classes derived from the two kinds give false.
    const wchar_t* kind = textureInfoKindName(info);
    return std::wcscmp(kind, L"UnifiedBitmap") == 0 || std::wcscmp(kind, L"BumpMap") == 0;
}

void stripTrailingCommas(std::wstring& text)
{
    // Generated lists end each element with a comma, so the last one must go before a bracket or
    // semicolon follows.
    while (!text.empty() && text.back() == L',')
        text.pop_back();
}

// A name's wide text up to its first zero. Read from its units where each is a character of its own (a
// description made anew each update has not made its wide text yet).
void appendName(std::wstring& text, const UnicodeString& name)
{
    const char16_t* units = name.units();
    const std::size_t length = static_cast<std::size_t>(name.length());
    // A zero or half of a surrogate pair hands the whole name to w_str. Nothing has been appended
    // by then, so no part of the name appears twice.
    for (std::size_t i = 0; i < length; ++i)
        if (units[i] == 0 || (units[i] >= 0xD800 && units[i] <= 0xDFFF)) {
            text += name.w_str();
            return;
        }
    text.append(units, units + length);
}

void appendUniformLeafName(std::wstring& name, const AParameter* parameter)
{
    // The two renamed leaves show up in shader text only under their new names, so code that looks
    // up uniforms must use texture and xform.
    if (isNamed(*parameter, L"fileName"))
        name += L"texture";
    else if (isNamed(*parameter, L"scale"))
        name += L"xform";
    else
        appendName(name, parameter->getName());
}

// One parameter's part of a uniform name: "_" and its leaf name, and "_" and the kind of what it links.
void appendUniformNamePart(std::wstring& name, const AParameter* parameter)
{
    // A parameter diffuse that links a Noise with a leaf scale gives "_diffuse_Noise" and then
    // "_xform", so the full uniform name is u_diffuse_Noise_xform.
    name += L'_';
    appendUniformLeafName(name, parameter);
    if (parameter->hasLinkedTexture()) {
        name += L'_';
        name += textureInfoKindName(parameter->getLinkedTexture());
    }
}

// The path runs from the outermost parameter to the leaf. GraphLeafCollector builds the same name
// step by step, so both must start with "u" and use the same parts.
std::wstring uniformNameFromPath(const std::vector<const AParameter*>& path)
{
    std::wstring name = L"u";
    for (const AParameter* parameter : path)
        appendUniformNamePart(name, parameter);
    return name;
}

// Generated text is ASCII apart from unusual parameter names, which take the locale's conversion that every
// other narrow name of the library takes.
void toNarrow(const std::wstring& text, std::string& narrow)
{
    // Resizing the caller's string lets a reused leaf keep its buffer. One wide unit gives one
    // narrow one as long as the text is ASCII.
    narrow.resize(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] <= 0 || text[i] >= 0x80) {
            const char* converted = UnicodeString(text.c_str()).c_str();
            narrow = converted != nullptr ? converted : "";
            return;
        }
        narrow[i] = static_cast<char>(text[i]);
    }
}

std::string toNarrow(const std::wstring& text)
{
    std::string narrow;
    toNarrow(text, narrow);
    return narrow;
}

// The leaves of a walk with their uniform names: the name of the path so far is kept, each parameter's part
// appended when it is entered and cut when it is left.
class GraphLeafCollector : public ShaderGraphVisitor {
public:
    explicit GraphLeafCollector(std::vector<GraphLeaf>& leaves) : m_leaves(leaves) {}
    std::size_t count() const { return m_count; }

protected:
    void enterParameter(const AParameter* parameter) override
    {
        // The length is saved before the part is added, and for linked parameters too, because
        // leaveParameter takes one length off for each parameter entered.
        m_lengths.push_back(m_name.size());
        appendUniformNamePart(m_name, parameter);
        if (parameter->hasLinkedTexture()) return;
        // Entries left from an earlier collection are overwritten in place and the vector grows
        // only when they run out. Until the caller cuts it to count(), its tail may hold old
        // leaves.
        if (m_count == m_leaves.size()) m_leaves.emplace_back();
        GraphLeaf& leaf = m_leaves[m_count++];
        leaf.leaf = parameter;
        // The walk pushes a description after entering the parameter that links it, so at a leaf
        // this is the description that holds the leaf.
        leaf.owner = innermostDescription();
        leaf.kind = leafUniformKind(*parameter);
        toNarrow(m_name, leaf.uniformName);
    }
    void leaveParameter(const AParameter*) override
    {
        m_name.resize(m_lengths.back());
        m_lengths.pop_back();
    }

private:
    std::vector<GraphLeaf>& m_leaves;
    std::size_t m_count = 0;
    std::wstring m_name = L"u";
    std::vector<std::size_t> m_lengths;
};

// Leaves value untouched when the leaf is of another type, which lets the caller try one
// enumeration after another.
template <typename Enumeration> bool readEnumeration(const AParameter& leaf, int& value)
{
    const auto* enumeration = dynamic_cast<const Parameter<Enumeration>*>(&leaf);
    if (enumeration == nullptr) return false;
    value = static_cast<int>(enumeration->value());
    return true;
}

} // namespace

LeafUniformKind leafUniformKind(const AParameter& leaf)
{
    // The name wins over the type: any parameter called scale is declared as a float4x4, whatever
    // value type it holds.
    if (isNamed(leaf, L"scale")) return LeafUniformKind::Transform;
    const std::type_info& type = typeid(leaf);
    // Identity first: comparing type names is only for objects made in another module. The objects' own
    // addresses, as type_info's equality may already compare the names.
    for (const LeafType& row : kLeafTypes)
        if (&row.type == &type) return row.kind;
    for (const LeafType& row : kLeafTypes)
        if (sameType(row.type, type)) return row.kind;
    return LeafUniformKind::Unsupported;
}

const char* uniformTypeName(const AParameter& leaf)
{
    // The cast is a direct index, so the order of the names must follow the enumeration. The
    // assertion beside the table checks only their number.
    return kUniformTypeNames[static_cast<std::size_t>(leafUniformKind(leaf))];
}

int leafIntValue(const AParameter& leaf)
{
    int value = 0;
    // The chain stops at the first type that matches. A leaf that holds none of the four gives 0,
    // which cannot be told from a stored 0.
    if (readEnumeration<int>(leaf, value) || readEnumeration<TextureInfo_BumpMap::BumpMapType>(leaf, value) ||
        readEnumeration<TextureInfo_UnifiedBitmap::textureRepeatMode>(leaf, value) ||
        readEnumeration<TextureInfo_UnifiedBitmap::textureFilterMode>(leaf, value))
        return value;
    return 0;
}

const wchar_t* textureInfoKindName(const TextureInfo* info)
{
    if (info == nullptr) return kUnsupportedKindName;
    // For a polymorphic object typeid gives the dynamic type, so a class derived from a listed
    // kind finds no row and gets the unsupported name.
    const std::type_info& type = typeid(*info);
    for (const KindName& row : kKindNames)
        if (&row.type == &type) return row.name;
    for (const KindName& row : kKindNames)
        if (sameType(row.type, type)) return row.name;
    return kUnsupportedKindName;
}

bool isGraphExcludedParameter(const AParameter* parameter)
{
    if (parameter->hasLinkedTexture()) return false;
    const UnicodeString& name = parameter->getName();
    // The length is taken once for the whole table, as most comparisons end on it.
    const auto length = static_cast<std::size_t>(name.length());
    for (std::wstring_view excluded : kExcludedLeafNames)
        if (isNamed(name, length, excluded)) return true;
    return false;
}

std::wstring uniformLeafName(const AParameter* parameter)
{
    std::wstring name;
    appendUniformLeafName(name, parameter);
    return name;
}

ShaderGraphVisitor::~ShaderGraphVisitor() = default;

// An excluded or null parameter is skipped without either call, so enterParameter and
// leaveParameter stay paired. The description is on the stack only while its own parameters are
// walked; during the two calls for the linking parameter, innermostDescription still gives the
// enclosing one. The recursion ends only at leaves, so the graph must have no cycles.
void ShaderGraphVisitor::traverse(const AParameter* parameter)
{
    if (parameter == nullptr || isGraphExcludedParameter(parameter)) return;
    enterParameter(parameter);
    if (const TextureInfo* description = parameter->getLinkedTexture()) {
        m_descriptions.push_back(description);
        for (const AParameter* inner : *description)
            traverse(inner);
        m_descriptions.pop_back();
    }
    leaveParameter(parameter);
}

const TextureInfo* ShaderGraphVisitor::innermostDescription() const
{
    // Null means that the parameter being visited is the one the walk started from.
    return m_descriptions.empty() ? nullptr : m_descriptions.back();
}

void ShaderGraphVisitor_GetUniforms::enterParameter(const AParameter* parameter)
{
    // Linked parameters go on the path as well, since they form the middle of the leaf's name and
    // leaveParameter pops once for each parameter.
    m_path.push_back(parameter);
    if (parameter->hasLinkedTexture()) return;
    m_uniformNames[parameter] = UnicodeString(uniformNameFromPath(m_path).c_str());
    m_owners[parameter] = innermostDescription();
    m_walkOrder.push_back(parameter);
}

void ShaderGraphVisitor_GetUniforms::leaveParameter(const AParameter*)
{
    m_path.pop_back();
}

namespace {

void openGraphName(std::wstring& text, const AParameter* parameter)
{
    appendName(text, parameter->getName());
    text += L'=';
    text += textureInfoKindName(parameter->getLinkedTexture());
    text += L'(';
}

// Cuts the comma of the last inner graph, closes the bracket and adds a comma for the next
// sibling. If a links a Tile whose b links a Noise, the text grows from "a=Tile(b=Noise(" to
// "a=Tile(b=Noise()," and ends as "a=Tile(b=Noise()),".
void closeGraphName(std::wstring& text)
{
    stripTrailingCommas(text);
    text += L"),";
}

// The visitor's text without its walk: leaves add nothing to it, and a parameter that links a description
// is never left out, so only linked parameters are visited. Signatures are made on every shader request,
// also when the variant is known.
void appendGraphName(std::wstring& text, const AParameter* parameter)
{
    // Must give the same text as ShaderGraphVisitor_GetShaderName, so a change to one belongs in
    // the other. Leaf values do not enter it: two materials that differ only in those share a
    // name.
    const TextureInfo* description = parameter->getLinkedTexture();
    if (description == nullptr) return;
    openGraphName(text, parameter);
    for (const AParameter* inner : *description)
        appendGraphName(text, inner);
    closeGraphName(text);
}

} // namespace

void ShaderGraphVisitor_GetShaderName::enterParameter(const AParameter* parameter)
{
    if (parameter->hasLinkedTexture()) openGraphName(m_text, parameter);
}

void ShaderGraphVisitor_GetShaderName::leaveParameter(const AParameter* parameter)
{
    if (parameter->hasLinkedTexture()) closeGraphName(m_text);
}

void ShaderGraphVisitor_GetShaderCode::enterParameter(const AParameter* parameter)
{
    m_path.push_back(parameter);
    // A leaf becomes an argument by its uniform name, a linked parameter a nested call that its
    // own parameters then fill. A Noise under diffuse with the leaf scale gives "Noise(uv,
    // SurfacePositionLocal,u_diffuse_Noise_xform),".
    if (!parameter->hasLinkedTexture()) {
        m_code += uniformNameFromPath(m_path);
        return;
    }
    const wchar_t* kind = textureInfoKindName(parameter->getLinkedTexture());
    m_code += kind;
    // Only the bitmap is placed in texture coordinates alone.
    m_code += std::wcscmp(kind, L"UnifiedBitmap") == 0 ? L"(uv," : L"(uv, SurfacePositionLocal,";
}

void ShaderGraphVisitor_GetShaderCode::leaveParameter(const AParameter* parameter)
{
    m_path.pop_back();
    // The inner comma is cut before the bracket closes, which also covers a description without
    // arguments: "Noise(uv, SurfacePositionLocal," becomes "Noise(uv, SurfacePositionLocal)". The
    // comma added last stays at the end of a finished walk, so users of the code cut it
    // themselves.
    if (parameter->hasLinkedTexture()) {
        stripTrailingCommas(m_code);
        m_code += L')';
    }
    m_code += L',';
}

void stripTrailingCommas(UnicodeString& text)
{
    int length = text.length();
    while (length > 0 && text[length - 1] == L',')
        --length;
    // The text is resized only if a comma was found, so one without a trailing comma is left
    // untouched.
    if (length != text.length()) text.resize(length);
}

void collectGraphLeaves(const AParameter* parameter, std::vector<GraphLeaf>& leaves)
{
    // A null parameter or one without a link leaves the count at 0, so the vector comes back
    // empty, not with its former content.
    std::size_t count = 0;
    if (parameter != nullptr && parameter->hasLinkedTexture()) {
        GraphLeafCollector collector(leaves);
        collector.traverse(parameter);
        count = collector.count();
    }
    leaves.resize(count);
    // The result is in address order, not walk order. std::less is used because the built-in
    // comparison gives no dependable order for pointers to unrelated objects.
    std::sort(leaves.begin(), leaves.end(), [](const GraphLeaf& a, const GraphLeaf& b) {
        return std::less<const AParameter*>()(a.leaf, b.leaf);
    });
}

UnicodeString getParameterGraphName(const AParameter* parameter)
{
    // A plain leaf has an empty graph name. For a linked parameter the text keeps its trailing
    // comma, which the signature of a material does not.
    if (parameter == nullptr || !parameter->hasLinkedTexture()) return UnicodeString();
    std::wstring text;
    appendGraphName(text, parameter);
    return UnicodeString(text.c_str());
}

UnicodeString getProceduralGraphSignature(const AMaterial* material)
{
    if (material == nullptr) return UnicodeString();
    std::wstring signature;
    for (const AParameter* parameter : *material) {
        // Bitmaps and bump maps linked directly to the material are left out, so a material with
        // only those has an empty signature. Inside another graph they are still named.
        if (!parameter->hasLinkedTexture() || isBitmapOrBumpMap(parameter->getLinkedTexture())) continue;
        appendGraphName(signature, parameter);
    }
    stripTrailingCommas(signature);
    return UnicodeString(signature.c_str());
}

namespace {

std::wstring uniformDeclarations(const AParameter* parameter)
{
    std::wstring declarations;
    if (parameter == nullptr || !parameter->hasLinkedTexture()) return declarations;
    ShaderGraphVisitor_GetUniforms visitor;
    visitor.traverse(parameter);
    // Walk order keeps the declarations the same from run to run; an order by address would not.
    // Each leaf gives one line, such as "uniform float4x4 u_diffuse_Noise_xform;".
    for (const AParameter* leaf : visitor.leavesInWalkOrder()) {
        declarations += L"uniform ";
        for (const char* type = uniformTypeName(*leaf); *type != '\0'; ++type)
            declarations += static_cast<wchar_t>(*type);
        declarations += L' ';
        declarations += visitor.uniformNames().at(leaf).w_str();
        declarations += L";\n";
    }
    return declarations;
}

// Writes shader code that samples the call at four shifted points and makes a normal from the
// differences. The code expects uv, SurfacePositionLocal, tangent and bitangent to be in scope
// where it is placed, and it declares names such as uvOrig and uvOffset outside any braces of its
// own.
std::wstring bumpToNormalCode(const std::wstring& tag, const std::wstring& call, float offset)
{
    // Shader text takes the "C" form of the number, whatever locale the host process has set.
    char number[64];
    // to_chars writes no terminating zero, so the string is built from the range it reports. The
    // largest float takes 39 digits, a point and six decimals, which fits the 64 characters.
    const std::to_chars_result printed = std::to_chars(
        number, number + sizeof(number), static_cast<double>(offset), std::chars_format::fixed, 6);
    const std::wstring T = tag;
    const std::wstring O(number, printed.ptr);

    std::wstring code;
    // Each sample is the graph's call with the coordinates shifted; its commas are cut where it ends.
    const auto appendSample = [&](const wchar_t* shift, const wchar_t* positionShift, const wchar_t* side) {
        // Each sample has its own braces, where uv and SurfacePositionLocal are declared again
        // with shifted values. The call uses these names and so needs no change; the originals
        // must be saved under other names first, as the inner ones hide them.
        code += L"{\nfloat2 uv = uvOrig ";
        code += shift;
        code += L";\nfloat3 SurfacePositionLocal = originalSurfacePositionLocal ";
        code += positionShift;
        code += L" * uvOffset;\n";
        code += T + side + L" = ";
        code += call;
        stripTrailingCommas(code);
        code += L";\n}\n";
    };

    code += L"float2 uvOrig = uv;\n";
    code += L"float4 " + T + L"UP," + T + L"DOWN," + T + L"LEFT," + T + L"RIGHT;\n";
    code += L"float uvOffset = " + O + L";\n";
    code += L"float3 originalSurfacePositionLocal = SurfacePositionLocal;\n";
    appendSample(L"+ float2(0.0, uvOffset)", L"+ tangent", L"UP");
    appendSample(L"- float2(0.0, uvOffset)", L"- tangent", L"DOWN");
    appendSample(L"- float2(uvOffset, 0.0)", L"- bitangent", L"LEFT");
    appendSample(L"+ float2(uvOffset, 0.0)", L"+ bitangent", L"RIGHT");
    code += L"{\n";
    // The sum of red, green and blue serves as the height of a sample.
    code += L"float up    = " + T + L"UP.r + " + T + L"UP.g + " + T + L"UP.b;\n";
    code += L"float down  = " + T + L"DOWN.r + " + T + L"DOWN.g + " + T + L"DOWN.b;\n";
    code += L"float left  = " + T + L"LEFT.r + " + T + L"LEFT.g + " + T + L"LEFT.b;\n";
    code += L"float right = " + T + L"RIGHT.r + " + T + L"RIGHT.g + " + T + L"RIGHT.b;\n";
    // 0.0675 is the same for every kind; only the offset depends on it.
    code += L"float dX = (right - left) * 0.0675 / " + O + L";\n";
    // The factor is 1 for an offset of 0.067500 and about 34.56 for 0.001953, so the smaller
    // differences of close samples are scaled up.
    code += L"float dY = (down - up)    * 0.0675 / " + O + L";\n";
    // Four equal samples give dX and dY of 0, hence n = (0, 0, 1), which is stored as the colour
    // (0.5, 0.5, 1.0). Halving and adding 0.5 moves the range -1 to 1 into 0 to 1.
    code += L"float3 n = normalize(float3(-dX, -dY, 2.0));\n";
    code += T + L".rgb = n * 0.5 + float3(0.5);\n";
    code += T + L".a = 1.0;\n}\n";
    return code;
}

std::wstring proceduralInputCode(const std::wstring& tag, const AParameter* parameter)
{
    // Without a linked description there is no assignment at all, so the input keeps whatever the
    // surrounding shader gave it.
    if (parameter == nullptr || !parameter->hasLinkedTexture()) return std::wstring();
    ShaderGraphVisitor_GetShaderCode visitor;
    visitor.traverse(parameter);

    const TextureInfo* description = parameter->getLinkedTexture();
    // Only these two exact tags ask for a normal. A bitmap or bump map is assigned directly even
    // there; any other kind goes through the four samples.
    const bool normalInput = tag == L"normal0" || tag == L"normal1";
    if (isBitmapOrBumpMap(description) || !normalInput) {
        std::wstring code = tag + L" = " + visitor.code();
        stripTrailingCommas(code);
        code += L";\n";
        return code;
    }
    const bool tile = std::wcscmp(textureInfoKindName(description), L"Tile") == 0;
    return bumpToNormalCode(tag, visitor.code(), tile ? kTileSampleOffset : kPatternSampleOffset);
}

} // namespace

UnicodeString emitUniformDeclarations(const AParameter* parameter)
{
    return UnicodeString(uniformDeclarations(parameter).c_str());
}

UnicodeString emitProceduralInputCode(const UnicodeString& tag, const AParameter* parameter)
{
    return UnicodeString(proceduralInputCode(tag.w_str(), parameter).c_str());
}

UnicodeString emitBumpToNormalCode(const UnicodeString& tag, const ShaderGraphVisitor_GetShaderCode& visitor,
                                   float offset)
{
    // The visitor must have finished its walk, since its text is used as it stands.
    return UnicodeString(bumpToNormalCode(tag.w_str(), visitor.code(), offset).c_str());
}

std::string materialUniformDeclarations(const AMaterial* material)
{
    std::wstring declarations;
    if (material != nullptr)
        for (const AParameter* parameter : *material)
            if (parameter->hasLinkedTexture()) declarations += uniformDeclarations(parameter);
    return toNarrow(declarations);
}

std::string materialProceduralInputCode(const AMaterial* material, const Ulvo::Objects::UStringA* tag)
{
    if (material == nullptr || tag == nullptr) return std::string();
    // A tag that matches no parameter may yield null here, which proceduralInputCode turns into
    // empty text.
    const AParameter* parameter = material->getProceduralParameterByName(tag);
    const std::wstring code =
        proceduralInputCode(UnicodeString::fromNarrow(tag->GetBuffer()).w_str(), parameter);
    return toNarrow(code);
}

// The entries are matched to the structure's members by position, so their order must follow its
// declaration.
const ProceduralCodegen kShaderGraphCodegen = {
    getProceduralGraphSignature,
    materialUniformDeclarations,
    materialProceduralInputCode,
    getParameterGraphName,
};

} // namespace Ulvo::LumoraShaderInterface
