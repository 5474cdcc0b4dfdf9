#include "support/FakeMaterial.h"

namespace ulsi_test {

using Ulvo::LumoraShaderInterface::AMaterial;
using Ulvo::LumoraShaderInterface::UnicodeString;

const Ulvo::LumoraShaderInterface::ProceduralCodegen kFakeMaterialCodegen = {
    [](const AMaterial* m) { return UnicodeString(FakeMaterial::of(m).signature.c_str()); },
    [](const AMaterial* m) { return FakeMaterial::of(m).uniforms; },
    [](const AMaterial* m, const Ulvo::Objects::UStringA* tag) {
        const auto& inputs = FakeMaterial::of(m).inputs;
        const auto found = inputs.find(tag->GetBuffer());
        return found == inputs.end() ? std::string() : found->second;
    },
    nullptr,
};

} // namespace ulsi_test
