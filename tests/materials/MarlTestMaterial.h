#pragma once

// The smallest concrete asset-schema material for the material-base tests: it compiles one shader that
// declares every uniform the base and the extra-colour mix-in write, reports the varyings the test gives it,
// and lets the test choose the update's result and the transparency answer.

#include "UlvoLumoraShaderInterface/AMaterial.h"
#include "UlvoLumoraShaderInterface/MarlMaterial.h"
#include "UlvoLumoraShaderInterface/ShaderFactory.h"
#include "UlvoLumoraShaderInterface/UnicodeString.h"

#include "Ulvo/Objects.h"
#include "lum/lum.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ulsi_test {

namespace ulsi = Ulvo::LumoraShaderInterface;

constexpr const char* kMarlTestShaderName = "TestMarlMaterial";

// The graph signature tag pair lets the shader factory rename the text for a material with graphs.
inline const char* marlTestShaderSource()
{
    return "///AUTO_CODEGEN_TAG:shader_name_begin\n"
           "shader TestMarlMaterial : material\n"
           "///AUTO_CODEGEN_TAG:shader_name_end\n"
           "uniform texture1D u_globalClippingMap;\n"
           "uniform bool u_globalClippingMapEnable;\n"
           "uniform bool _transparentHint;\n"
           "uniform float4 u_extra_color_and_alpha;\n"
           "uniform bool u_extra_color_and_alpha_is_set;\n"
           "uniform bool u_extra_color_and_alpha_is_only_alpha;\n";
}

// Call after AShader::init: the factory lives from init to shutdown.
inline void registerMarlTestShader()
{
    ASSERT_TRUE(ulsi::AShader::shaderFactory()->RegisterShader(Ulvo::Objects::InternA(kMarlTestShaderName),
                                                               marlTestShaderSource()));
}

class MarlTestMaterial : public ulsi::MarlMaterial {
public:
    ~MarlTestMaterial() override = default;

    using AMaterial::IsUpdateGCPsNeeded;
    using MarlMaterial::copyNonParameterData;

    AShader* instantiate() const override { return new MarlTestMaterial(); }
    bool isTransparent() const override { return transparent; }

    std::vector<varyingInfo> varyings;
    bool updateResult = true;
    bool transparent = true;
    bool tryStatic = false;
    // Read by the tests' graph-signature function, which gets the material from the shader factory.
    std::wstring graphSignature;
    const MaterialUpdateHint* hintSeenByUpdate = nullptr;

protected:
    bool updateHandle() override
    {
        hintSeenByUpdate = dynamic_cast<const MaterialUpdateHint*>(getUpdateHint());
        if (!hasValidHandle() && !createNewLumoraShader(ulsi::UnicodeString(L"TestMarlMaterial"),
                                                        ulsi::UnicodeString(), tryStatic))
            return false;
        return updateResult;
    }
    void returnVaryingInfo(varyingInfoData& data) override
    {
        for (const varyingInfo& info : varyings)
            data.insert(info);
    }
};

} // namespace ulsi_test
