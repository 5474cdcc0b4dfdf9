#pragma once

#include "UlvoLumoraShaderInterface/ShaderFactory.h"

#include <string>

namespace Ulvo::LumoraShaderInterface {

class AMaterial;

// One registered shader source with the text of its last generation. The
// factory owns records; a record is copied whole to register a variant.
class LumoraShaderCode {
public:
    explicit LumoraShaderCode(const char* source);
    LumoraShaderCode(const LumoraShaderCode&) = default;
    LumoraShaderCode& operator=(const LumoraShaderCode&) = default;

    // Replaces the output by a new generation of the source: includes
    // expanded by stem (at most once per include set), and, for a material,
    // the code-generation tag pairs. Null name or signature: none. graphs is what the text was made for
    // (the material's whole graph description), kept to tell whether the text serves another material.
    void generate(ShaderFactory* factory, ShaderIncludeSet* includes, AMaterial* material, const char* name,
                  const char* signature, const char* graphs = nullptr);

    const char* outputText() const { return m_output.c_str(); }
    const char* sourceText() const { return m_source.c_str(); }
    // The name and graph signature given to the last generation (empty for none).
    const char* nameText() const { return m_name.c_str(); }
    const char* signatureText() const { return m_signature.c_str(); }
    const char* graphsText() const { return m_graphs.c_str(); }
    ShaderFactory* factory() const { return m_factory; }
    AMaterial* material() const { return m_material; }

private:
    class Generation;

    ShaderFactory* m_factory = nullptr;
    AMaterial* m_material = nullptr;
    std::string m_name;
    std::string m_signature;
    std::string m_graphs;
    std::string m_source;
    std::string m_output;
};

} // namespace Ulvo::LumoraShaderInterface
