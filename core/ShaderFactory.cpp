#include "UlvoLumoraShaderInterface/ShaderFactory.h"

#include "UlvoLumoraShaderInterface/AMaterial.h"
#include "core/LumoraShaderCode.h"
#include "core/ShaderPreprocessor.h"

#include <cstdio>
#include <memory>
#include <string>

namespace Ulvo::LumoraShaderInterface {

using Ulvo::Objects::InternA;
using Ulvo::Objects::UStringA;

namespace {

constexpr int kBucketCount = 41;

} // namespace

int ShaderFactory::mNetObjectCount = 0;

namespace {

// c_str's text; graph texts are ASCII, which needs no conversion through the locale (a cache hit makes two).
std::string narrowText(const UnicodeString& text)
{
    std::string narrow;
    for (const char16_t* unit = text.units(); *unit != 0; ++unit) {
        if (*unit >= 0x80) {
            const char* converted = text.c_str();
            return converted ? converted : "";
        }
        narrow += static_cast<char>(*unit);
    }
    return narrow;
}

} // namespace

std::string ShaderFactory::materialGraphs(const AMaterial* material, const UnicodeString& signature)
{
    if (material == nullptr) return std::string();
    std::string graphs = narrowText(signature);
    const UnicodeString linked = material->getShaderGraphDescription();
    if (!linked.empty()) {
        graphs += '\n';
        graphs += narrowText(linked);
    }
    return graphs;
}

ShaderFactory::ShaderFactory() : m_registry(kBucketCount) {}

ShaderFactory::~ShaderFactory()
{
    m_registry.ForEach([](const UStringA*, LumoraShaderCode*& record) { delete record; });
    m_registry.Clear();
}

bool ShaderFactory::RegisterShader(const UStringA* name, const char* source)
{
    if (!name || !source || m_registry.Contains(name)) return false;
    auto record = std::make_unique<LumoraShaderCode>(source);
    m_registry.Add(name, record.get());
    record.release();
    return true;
}

bool ShaderFactory::RegisterShader(const UStringA* name, const LumoraShaderCode* code)
{
    if (!name || !code || m_registry.Contains(name)) return false;
    auto record = std::make_unique<LumoraShaderCode>(*code);
    m_registry.Add(name, record.get());
    record.release();
    return true;
}

const char* ShaderFactory::GetStaticShaderCode(const UStringA* name) const
{
    LumoraShaderCode* const* record = m_registry.Find(name);
    return record ? (*record)->outputText() : nullptr;
}

const char* ShaderFactory::GetStaticShaderSignature(const UStringA* name) const
{
    LumoraShaderCode* const* record = m_registry.Find(name);
    return record ? (*record)->signatureText() : nullptr;
}

const char* ShaderFactory::GetStaticShaderCodeForMaterial(const UStringA* name,
                                                          const AMaterial* material) const
{
    LumoraShaderCode* const* found = m_registry.Find(name);
    if (!found) return nullptr;
    const LumoraShaderCode& record = **found;
    // The text must declare this very name (an include generation declares
    // none) and have been expanded for the same graphs.
    if (std::string(record.nameText()) != name->GetBuffer() ||
        record.graphsText() != materialGraphs(material, proceduralGraphSignature(material)))
        return "";
    return record.outputText();
}

const char* ShaderFactory::GetShaderCode(const UStringA* name, ShaderIncludeSet* includes,
                                         AMaterial* material)
{
    LumoraShaderCode* const* record = m_registry.Find(name);
    if (!record) return nullptr;
    (*record)->generate(this, includes, material, nullptr, nullptr);
    return (*record)->outputText();
}

const char* ShaderFactory::CreateShader(const UStringA* name, AMaterial* material, const UStringA** outName)
{
    if (outName) *outName = name;
    if (!name) return nullptr;

    const UStringA* compileName = name;
    const UnicodeString signature = proceduralGraphSignature(material);
    if (!signature.empty()) {
        char hex[9];
        std::snprintf(hex, sizeof hex, "%08x", static_cast<unsigned>(graphSignatureHash(signature)));
        compileName = InternA((std::string(name->GetBuffer()) + "_" + hex).c_str());
        if (outName) *outName = compileName;
    }

    const std::string graphs = materialGraphs(material, signature);
    bool registerVariant = compileName != name;
    if (registerVariant) {
        if (LumoraShaderCode* const* variant = m_registry.Find(compileName)) {
            if ((*variant)->graphsText() == graphs) return (*variant)->outputText();
            // Other graphs under the same name (a 32-bit hash collision, or the
            // same procedural graphs with other bitmaps, which the name leaves
            // out but the text holds): the text must not be handed out, and
            // this material's text cannot take the name.
            registerVariant = false;
        }
    }

    LumoraShaderCode* const* found = m_registry.Find(name);
    if (!found) return nullptr;
    LumoraShaderCode* record = *found;

    // The top-level stem counts as included, so a source that includes
    // itself never regenerates the record being generated.
    ShaderIncludeSet includes(kBucketCount);
    includes.Add(name);
    const char* narrowSignature = signature.c_str();
    record->generate(this, &includes, material, compileName->GetBuffer(), narrowSignature ? narrowSignature : "",
                     graphs.c_str());
    if (registerVariant) RegisterShader(compileName, record);
    return record->outputText();
}

int ShaderFactory::CurObjectCount() const
{
    return mNetObjectCount;
}

int ShaderFactory::NetObjectCount()
{
    return mNetObjectCount;
}

void ShaderFactory::IncreaseNetObjectCount()
{
    ++mNetObjectCount;
}

void ShaderFactory::DecreaseNetObjectCount()
{
    --mNetObjectCount;
}

} // namespace Ulvo::LumoraShaderInterface
