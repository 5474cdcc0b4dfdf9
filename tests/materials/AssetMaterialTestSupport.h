#pragma once

// What the tests of the dielectric family, the glazing, the mirror and the metallic paint share: the library
// started in a chosen linearization mode, updates with the renderer's history cleared, and the calls of a
// material without the uniforms of its linked texture graphs.

#include "UlvoLumoraShaderInterface/AShader.h"
#include "UlvoLumoraShaderInterface/AssetMaterials.h"
#include "UlvoLumoraShaderInterface/InterfaceUtil.h"
#include "UlvoLumoraShaderInterface/ShaderFactory.h"
#include "UlvoLumoraShaderInterface/TextureInfoBitmap.h"
#include "core/AShaderLibrary.h"
#include "materials/ward/WardTestMaterial.h"
#include "support/OwnedInterface.h"
#include "support/UniformCalls.h"

#include "Ulvo/Objects.h"
#include "lum/recorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace ulsi_test {

namespace ulsi = Ulvo::LumoraShaderInterface;
using ulsi::UnicodeString;
using Mode = ulsi::ShaderOptions::LinearizationMode;

// The library started without precompiled shaders; the stored mode outlives shutdown, so the default is put
// back afterwards.
class AssetMaterialTest : public ::testing::Test {
protected:
    void SetUp() override { start(ulsi::ShaderOptions::LinearizationTexturesAndParameters); }
    void TearDown() override
    {
        EXPECT_EQ(recorder::openEdits(), 0);
        EXPECT_EQ(recorder::unmatchedEndEdits(), 0);
        recorder::clearFaults();
        start(ulsi::ShaderOptions::LinearizationTexturesAndParameters);
        ulsi::AShader::shutdown();
    }

    static void start(Mode mode, ulsi::AImageReader* reader = nullptr)
    {
        ulsi::AShader::shutdown();
        ulsi::ShaderOptions options;
        options.InputColorLinearization(mode);
        ulsi::AShader::init(reader, ulsi::UnicodeString(), nullptr, nullptr, nullptr, &options);
        ulsi::usePrecompiledShaders.set("false");
        recorder::reset();
    }

    // The update, with the history before it forgotten; every call lies inside an edit bracket.
    static void update(ulsi::AShader& material)
    {
        recorder::reset();
        ASSERT_TRUE(material.update());
        EXPECT_EQ(recorder::callsOutsideEdit(), 0);
    }
};

// The material's own calls: those of its linked texture graphs are named after the parameters ("u_" and
// the parameter's name), which no uniform of the material itself begins with.
inline std::vector<recorder::UniformCall> ownCalls(lum::THandle shader,
                                                   std::initializer_list<const char*> graphPrefixes)
{
    std::vector<recorder::UniformCall> own;
    for (const recorder::UniformCall& call : recorder::uniformCalls(shader)) {
        bool graph = false;
        for (const char* prefix : graphPrefixes)
            graph = graph || call.name.rfind(prefix, 0) == 0;
        if (!graph) own.push_back(call);
    }
    return own;
}

inline lum::Mat3f transformOf(const ulsi::TextureInfo& info)
{
    return ulsi::InterfaceUtil::convert3fTransformMatrix(ulsi::InterfaceUtil::calcTransformMatrix(info));
}

// The built-in text of a shader, without any graph, registered as the precompiled shader of that name in the
// default library; the text is returned so that a test that resets the renderer can register it again.
inline std::string registerPrecompiledShader(const char* name)
{
    const Ulvo::Objects::UStringA* compileName = nullptr;
    const char* text =
        ulsi::AShader::shaderFactory()->CreateShader(Ulvo::Objects::InternA(name), nullptr, &compileName);
    EXPECT_NE(text, nullptr) << name;
    const std::string copy = text != nullptr ? text : "";
    recorder::registerPrecompiled(L"UlvoLumoraShaders", name, copy);
    return copy;
}

// -ln(c) / (ln(10) * depth) per channel, a channel of 0 counting as 1e-25: the absorption per metre that
// keeps the colour c over the depth in metres.
inline lum::Vec3f absorptionOver(const lum::Vec3f& c, double metres)
{
    const auto channel = [metres](double v) {
        return static_cast<float>(-std::log(v == 0.0 ? 1e-25 : v) / (std::log(10.0) * metres));
    };
    return {channel(c.x), channel(c.y), channel(c.z)};
}

inline void expectNear(const lum::Vec3f& actual, const lum::Vec3f& expected, float tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

inline float srgb(float c)
{
    return c <= 0.04045f ? c / 12.92f : static_cast<float>(std::pow((c + 0.055) / 1.055, 2.4));
}

inline lum::Vec3f srgb(const lum::Vec3f& c)
{
    return {srgb(c.x), srgb(c.y), srgb(c.z)};
}

} // namespace ulsi_test
