#pragma once

#include "UlvoLumoraShaderInterface/AMaterial.h"

#include <map>
#include <string>
#include <utility>

namespace ulsi_test {

// A material whose graph code is whatever a test writes into its fields; a fake code generation installed
// with setProceduralCodegen reads them back through of().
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

} // namespace ulsi_test
