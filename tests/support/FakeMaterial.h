#pragma once

#include "UlvoLumoraShaderInterface/AMaterial.h"

#include "core/ShaderPreprocessor.h"

#include <map>
#include <string>
#include <utility>

namespace ulsi_test {

// A material whose graph code is whatever a test writes into its fields; kFakeMaterialCodegen, installed
// with setProceduralCodegen, reads them back through of().
class FakeMaterial : public Ulvo::LumoraShaderInterface::AMaterial {
public:
    FakeMaterial() = default;
    explicit FakeMaterial(std::wstring graphSignature) : signature(std::move(graphSignature)) {}
    ~FakeMaterial() override = default;

    AMaterial* get() { return this; }
    static const FakeMaterial& of(const AMaterial* material)
    {
        return *static_cast<const FakeMaterial*>(material);
    }

    std::wstring signature;
    std::string uniforms;
    // Input code by procedural input name ("diffuse", "normal0" ...).
    std::map<std::string, std::string> inputs;

protected:
    bool updateHandle() override { return false; }
};

// Reads a FakeMaterial's signature, uniforms and input code; an input the material does not name keeps its
// default code. Every material it meets must be a FakeMaterial.
extern const Ulvo::LumoraShaderInterface::ProceduralCodegen kFakeMaterialCodegen;

} // namespace ulsi_test
