#pragma once

#include "UlvoLumoraShaderInterface/AShader.h"
#include "UlvoLumoraShaderInterface/TextureInfoBitmap.h"
#include "core/AShaderLibrary.h"
#include "debugvars/DVarRegistry.h"
#include "support/InMemoryImageReader.h"
#include "support/OwnedInterface.h"

#include "lum/recorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace environment_test {

namespace ulsi = Ulvo::LumoraShaderInterface;
namespace recorder = lum::recorder;

using recorder::UniformCall;
using ulsi_test::Owned;

constexpr lum::THandle kNoTexture = lum::invalidHandle(lum::ClassTexture);

// Images the reader holds; every other path does not open.
constexpr const wchar_t* kPicture = L"picture.png";
constexpr const wchar_t* kOtherPicture = L"other.png";
constexpr const wchar_t* kSky = L"sky.png";
constexpr const wchar_t* kMissing = L"missing.png";

inline ulsi::TextureInfo_UnifiedBitmap bitmapOf(const wchar_t* path)
{
    ulsi::TextureInfo_UnifiedBitmap bitmap;
    bitmap.set_fileName(ulsi::UnicodeString(path));
    return bitmap;
}

// Sets every debug variable of the name, as the console's NAME=VALUE does; a text that no variable accepts
// fails the test instead of leaving the variable as it was.
inline void setDVar(const char* name, const char* text)
{
    EXPECT_GT(ulsi::setDVarsByNameAndStoreOverride(name, text), 0) << name << "=" << text;
}

// The library started in linearization mode 1 over a reader that holds the images above, with generated
// shaders; stopped again after the test.
class EnvironmentFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const wchar_t* path : {kPicture, kOtherPicture, kSky})
            reader.addImage(ulsi::UnicodeString(path),
                            ulsi_test::InMemoryImage::generate(
                                8, 6, 3, ulsi::AImageReader::PixelDataInt8,
                                [](int x, int y, int c) { return 10.0 * (x + 3 * y + c); }));
        ulsi::AShader::shutdown();
        ulsi::ShaderOptions options;
        options.InputColorLinearization(ulsi::ShaderOptions::LinearizationTexturesAndParameters);
        ulsi::AShader::init(&reader, ulsi::UnicodeString(), nullptr, nullptr, nullptr, &options);
        ulsi::usePrecompiledShaders.set("false");
        recorder::reset();
    }
    void TearDown() override
    {
        EXPECT_EQ(recorder::openEdits(), 0);
        recorder::clearFaults();
        ulsi::usePrecompiledShaders.set("false");
        ulsi::AShader::shutdown();
    }

    // The calls on the shader from the index on: those of the updates that followed a count taken before.
    static std::vector<UniformCall> callsFrom(lum::THandle shader, std::size_t first)
    {
        const std::vector<UniformCall> calls = recorder::uniformCalls(shader);
        return std::vector<UniformCall>(
            calls.begin() + static_cast<std::ptrdiff_t>(std::min(first, calls.size())), calls.end());
    }
    static std::size_t callCount(lum::THandle shader) { return recorder::uniformCalls(shader).size(); }

    static std::vector<std::string> namesOf(const std::vector<UniformCall>& calls)
    {
        std::vector<std::string> names;
        for (const UniformCall& call : calls)
            names.push_back(call.name);
        return names;
    }

    // The last call of that name among the calls, or none.
    static std::optional<UniformCall> lastCall(const std::vector<UniformCall>& calls, const std::string& name)
    {
        for (auto it = calls.rbegin(); it != calls.rend(); ++it)
            if (it->name == name) return *it;
        return std::nullopt;
    }
    static std::optional<UniformCall> lastCall(lum::THandle shader, const std::string& name)
    {
        return lastCall(recorder::uniformCalls(shader), name);
    }
    static bool sent(const std::vector<UniformCall>& calls, const std::string& name)
    {
        return lastCall(calls, name).has_value();
    }

    // Every call on the shader so far was accepted.
    static void expectNoRefusedUniform(lum::THandle shader)
    {
        for (const UniformCall& call : recorder::uniformCalls(shader))
            EXPECT_EQ(call.status, recorder::StatusOk)
                << call.name << " (" << recorder::uniformKindName(call.kind) << ") refused";
    }

    // The descriptor the texture was last made from; what its key asked for.
    static lum::TextureDescriptor descriptorOf(lum::THandle texture)
    {
        const recorder::TextureState state = recorder::texture(texture);
        EXPECT_TRUE(state.contents.has_value()) << recorder::describeHandle(texture);
        return state.contents ? state.contents->descriptor : lum::TextureDescriptor{};
    }
    static bool live(lum::THandle texture) { return recorder::texture(texture).live; }

    ulsi_test::InMemoryImageReader reader;
};

// One interface of the class, made before each test and ended after it.
template <class Interface> class InterfaceFixture : public EnvironmentFixture {
protected:
    void SetUp() override
    {
        EnvironmentFixture::SetUp();
        subject.reset(new Interface());
    }
    void TearDown() override
    {
        subject.reset();
        EnvironmentFixture::TearDown();
    }

    // Updates, expecting the result, and returns the calls of that update.
    std::vector<UniformCall> update(bool expected = true)
    {
        const std::size_t first = callCount(subject->getHandle());
        EXPECT_EQ(subject->update(), expected);
        return callsFrom(subject->getHandle(), first);
    }

    Owned<Interface> subject;
};

} // namespace environment_test
