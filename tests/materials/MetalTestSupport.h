#pragma once

#include "UlvoLumoraShaderInterface/AShader.h"
#include "UlvoLumoraShaderInterface/AssetMaterials.h"
#include "UlvoLumoraShaderInterface/DVar.h"
#include "core/AShaderLibrary.h"
#include "support/InMemoryImageReader.h"
#include "support/ScopedDVar.h"

#include "lum/recorder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace ulsi_test {

namespace ulsi = Ulvo::LumoraShaderInterface;

// A metal the tests hold on the stack, with the protected calls they look at.
class MetalTestMaterial : public ulsi::MetalWardMaterial {
public:
    ~MetalTestMaterial() override = default;
    using ulsi::MetalWardMaterial::getBuildInMapUVScale;
};

// The library started in linearization mode 1 with a reader that holds the images the metal tests name;
// every other path does not open.
class MetalFixture : public ::testing::Test {
protected:
    static constexpr const wchar_t* kImages[] = {L"brush.png",   L"break.png",   L"diamond.png",
                                                 L"checker.png", L"pattern.png", L"holes.png"};

    void SetUp() override
    {
        for (const wchar_t* path : kImages)
            m_reader.addImage(
                ulsi::UnicodeString(path),
                InMemoryImage::generate(4, 4, 3, ulsi::AImageReader::PixelDataInt8,
                                        [](int x, int y, int c) { return 20.0 * (x + 2 * y + c); }));
        ulsi::AShader::shutdown();
        ulsi::ShaderOptions options;
        options.InputColorLinearization(ulsi::ShaderOptions::LinearizationTexturesAndParameters);
        ulsi::AShader::init(&m_reader, ulsi::UnicodeString(), nullptr, nullptr, nullptr, &options);
        ulsi::usePrecompiledShaders.set("false");
        lum::recorder::reset();
    }
    void TearDown() override
    {
        EXPECT_EQ(lum::recorder::openEdits(), 0);
        lum::recorder::clearFaults();
        ulsi::AShader::shutdown();
    }

    // The last call of that name on the material's shader.
    static std::optional<lum::recorder::UniformCall> last(ulsi::AShader& material, const std::string& name)
    {
        const std::vector<lum::recorder::UniformCall> calls =
            lum::recorder::uniformCalls(material.getHandle());
        for (auto it = calls.rbegin(); it != calls.rend(); ++it)
            if (it->name == name) return *it;
        return std::nullopt;
    }

    // Every call on the material's shader was accepted.
    static void expectNoRefusedUniform(ulsi::AShader& material)
    {
        for (const lum::recorder::UniformCall& call : lum::recorder::uniformCalls(material.getHandle()))
            EXPECT_EQ(call.status, lum::recorder::StatusOk)
                << call.name << " (" << lum::recorder::uniformKindName(call.kind) << ") refused";
    }

    InMemoryImageReader m_reader;
};

} // namespace ulsi_test
