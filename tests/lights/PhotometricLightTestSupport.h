#pragma once

#include "UlvoLumoraShaderInterface/GenericPhotometricLight.h"
#include "core/AShaderLibrary.h"

#include "lights/LightTestSupport.h"
#include "lights/ies/IESTestSupport.h"
#include "support/InMemoryImageReader.h"
#include "support/OwnedInterface.h"

#include "lum/lum.h"
#include "lum/recorder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace ulsi_test {

// Warnings the library hands to the host, apart from everything else it says.
class HostMessages final : public lum::IMessageCallback {
public:
    void print(int, const char*) override {}
    void warning(const char* text) override { warnings.push_back(text); }
    void error(const char* text) override { errors.push_back(text); }
    void fatal(const char* text) override { errors.push_back(text); }
    std::vector<std::string> warnings;
    std::vector<std::string> errors;
};

// The debug variables of the photometric light at their defaults, as the library loads them.
inline void resetPhotometricDebugVariables()
{
    const char* const defaults[][2] = {
        {"LineLightOrientation", "0;1;0"},        {"LineLightDiffuseOrientationSwap", "false"},
        {"PhotometricLightDistribution", "-1"},   {"PhotometricLightShape", "-1"},
        {"PhotometricLightCylinderRadius", "-1"}, {"PhotometricLightCylinderLength", "-1"},
        {"PhotometricLightSphereRadius", "-1"},   {"PhotometricLightIntensityMultiplier", "1"},
    };
    for (const auto& row : defaults)
        Ulvo::LumoraShaderInterface::AShader::debugSetDVarByName(row[0], row[1]);
}

// One new photometric light of a library started with an image reader that knows "shadow.png" and
// "proj.png" (and nothing else) and a host callback that keeps the warnings; IES files written for the
// test are removed at its end.
class PhotometricLightTest : public ::testing::Test {
protected:
    using Light = Ulvo::LumoraShaderInterface::GenericPhotometricLight;

    void SetUp() override
    {
        namespace ulsi = Ulvo::LumoraShaderInterface;
        ulsi::AShader::shutdown();
        m_reader.addImage(ulsi::UnicodeString(L"shadow.png"), InMemoryImage::bytesOf(1, 1, 3, {10, 20, 30}));
        m_reader.addImage(ulsi::UnicodeString(L"proj.png"), InMemoryImage::bytesOf(1, 1, 3, {40, 50, 60}));
        ulsi::AShader::init(&m_reader, ulsi::UnicodeString(), &m_messages, nullptr, nullptr, nullptr);
        ulsi::usePrecompiledShaders.set("false");
        resetPhotometricDebugVariables();
        m_light.reset(new Light());
        lum::recorder::reset();
    }
    void TearDown() override
    {
        EXPECT_EQ(lum::recorder::openEdits(), 0);
        EXPECT_EQ(lum::recorder::unmatchedEndEdits(), 0);
        EXPECT_EQ(lum::recorder::callsOutsideEdit(), 0);
        lum::recorder::clearFaults();
        resetPhotometricDebugVariables();
        m_light.reset();
        Ulvo::LumoraShaderInterface::AShader::shutdown();
        for (const std::string& path : m_files)
            std::filesystem::remove(path);
    }

    lum::THandle shader() { return m_light->getHandle(); }
    lum::recorder::EntityState entity() { return lum::recorder::entity(m_light->getLightHandle()); }
    lum::recorder::GeometryState geometry() { return lum::recorder::geometry(entity().geometry); }
    std::vector<lum::recorder::UniformCall> calls() { return lum::recorder::uniformCalls(shader()); }

    // The last accepted call of the name, which the setter of that kind must have made.
    std::optional<lum::recorder::UniformCall> sent(const char* name, lum::recorder::UniformKind kind)
    {
        const auto call = lum::recorder::lastUniform(shader(), name);
        EXPECT_TRUE(call.has_value()) << name << " was not sent";
        if (call) {
            EXPECT_EQ(call->kind, kind) << name << " sent by " << lum::recorder::uniformKindName(call->kind);
        }
        return call;
    }
    bool sentBool(const char* name)
    {
        const auto call = sent(name, lum::recorder::UniformKind::Bool);
        return call && call->asBool();
    }
    int sentInt(const char* name)
    {
        const auto call = sent(name, lum::recorder::UniformKind::Int);
        return call ? call->asInt() : -1;
    }
    float sentFloat(const char* name)
    {
        const auto call = sent(name, lum::recorder::UniformKind::Float);
        return call ? call->asFloat() : NAN;
    }
    lum::Vec3f sentVec3f(const char* name)
    {
        const auto call = sent(name, lum::recorder::UniformKind::Float3);
        return call ? call->asVec3f() : lum::Vec3f{NAN, NAN, NAN};
    }
    lum::THandle sentTexture(const char* name)
    {
        const auto call = sent(name, lum::recorder::UniformKind::Texture2D);
        return call ? call->texture : 0;
    }

    // A file of the test's own under the temporary folder; its name as the light takes it.
    Ulvo::LumoraShaderInterface::UnicodeString writeFile(const std::string& name, const std::string& text)
    {
        const std::string path = (std::filesystem::path(::testing::TempDir()) /
                                  ("ulsi_photometric_" + std::to_string(getpid()) + "_" + name))
                                     .string();
        std::ofstream(path, std::ios::binary) << text;
        m_files.push_back(path);
        return Ulvo::LumoraShaderInterface::UnicodeString(std::wstring(path.begin(), path.end()).c_str());
    }

    InMemoryImageReader m_reader;
    HostMessages m_messages;
    Owned<Light> m_light;
    std::vector<std::string> m_files;
};

// Every float the shader received is finite.
inline void expectFiniteUniforms(lum::THandle shader)
{
    for (const lum::recorder::UniformCall& call : lum::recorder::uniformCalls(shader))
        for (float value : call.floats)
            EXPECT_TRUE(std::isfinite(value)) << call.name << " received " << value;
}

// A web over the lower hemisphere, 0 to 90 degrees in 45-degree steps, around the full circle; a lamp of
// 1000 lumens with its peak of 2000 candela at nadir. Its vertical span is 90.
inline std::string hemisphereWeb()
{
    return ies_test::webText(1, {0, 45, 90}, {0, 90, 180, 270},
                             [](int v, int) { return 2000.0 - 600.0 * v; });
}

} // namespace ulsi_test
