#pragma once

// What the physically based family's update suites share: a started library over in-memory images, the
// family's debug variables put back after each test, and ways to reach a parameter by its name.

#include "UlvoLumoraShaderInterface/AShader.h"
#include "UlvoLumoraShaderInterface/InterfaceUtil.h"
#include "UlvoLumoraShaderInterface/Parameter.h"
#include "UlvoLumoraShaderInterface/Texture.h"
#include "UlvoLumoraShaderInterface/TextureInfoBitmap.h"
#include "UlvoLumoraShaderInterface/TextureParameters.h"
#include "UlvoLumoraShaderInterface/ZellMaterial.h"
#include "core/AShaderLibrary.h"
#include "materials/zell/ZellSupport.h"
#include "support/InMemoryImageReader.h"
#include "support/OwnedInterface.h"
#include "support/UniformCalls.h"

#include "lum/recorder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace zell_test {

namespace ulsi = Ulvo::LumoraShaderInterface;
namespace recorder = lum::recorder;

using ulsi::UnicodeString;
using ulsi_test::expectRow;
using ulsi_test::expectRows;
using ulsi_test::InMemoryImage;
using ulsi_test::lastCallOf;
using ulsi_test::Owned;
using ulsi_test::Texture2D;
using ulsi_test::Row;
using ulsi_test::wasSent;

// The images the reader holds; any other path does not open.
constexpr const wchar_t* kMapImage = L"map.png";
constexpr const wchar_t* kNormalImage = L"normal.png";
constexpr int kNormalWidth = 1024;
constexpr int kNormalHeight = 512;
constexpr const wchar_t* kMissingImage = L"missing.png";

inline UnicodeString wide(const char* narrow)
{
    UnicodeString text;
    text.overwriteFromNarrowChar(narrow);
    return text;
}

inline ulsi::AParameter* parameterOf(ulsi::ZellMaterial& material, const char* name)
{
    ulsi::ParameterContainer& container = material;
    return container.getParameter(wide(name));
}

inline void link(ulsi::ZellMaterial& material, const char* name, const ulsi::TextureInfo& texture)
{
    ulsi::AParameter* parameter = parameterOf(material, name);
    ASSERT_NE(parameter, nullptr) << name;
    parameter->setLinkedTexture(&texture);
}

template <typename T> void setValue(ulsi::ZellMaterial& material, const char* name, const T& value)
{
    auto* parameter = dynamic_cast<ulsi::Parameter<T>*>(parameterOf(material, name));
    ASSERT_NE(parameter, nullptr) << name;
    parameter->value() = value;
}

// A bitmap whose options all enter its texture key: a clamped U so that the border colour counts, a gain,
// and a placement so that its transform is not the identity.
inline ulsi::TextureInfo_UnifiedBitmap mapBitmap(const wchar_t* file = kMapImage)
{
    ulsi::TextureInfo_UnifiedBitmap bitmap;
    bitmap.set_fileName(UnicodeString(file));
    bitmap.set_repeatU(static_cast<ulsi::TextureInfo_UnifiedBitmap::textureRepeatMode>(2));
    bitmap.set_gain({0.75f, 1.0f, 1.25f});
    bitmap.set_amount({0.5f, 0.25f, 2.0f});
    bitmap.set_scale({2.0f, 3.0f});
    bitmap.set_offset({0.25f, 0.5f});
    bitmap.set_angle({0.0f, 0.0f, 30.0f});
    return bitmap;
}

inline ulsi::TextureInfo_BumpMap bumpMap(const wchar_t* file = kNormalImage, int type = 0)
{
    ulsi::TextureInfo_BumpMap bump;
    bump.set_fileName(UnicodeString(file));
    bump.set_type(static_cast<ulsi::TextureInfo_BumpMap::BumpMapType>(type));
    bump.set_depth(7.0f);
    bump.set_normalScale(0.6f);
    bump.set_realWorldScaleX(4.0f);
    bump.set_realWorldScaleY(2.0f);
    bump.set_repeatV(false);
    bump.set_scale({1.5f, 0.5f});
    bump.set_angle({0.0f, 0.0f, 45.0f});
    return bump;
}

inline lum::Mat3f transformOf(const ulsi::TextureInfo& texture)
{
    return ulsi::InterfaceUtil::convert3fTransformMatrix(ulsi::InterfaceUtil::calcTransformMatrix(texture));
}

// The texture key a map of mapBitmap() must be bound with.
inline ulsi::TextureParameters mapKey(const ulsi::TextureInfo_UnifiedBitmap& bitmap, int channels,
                                      bool linearize, bool mipmapped, bool transparentBorder)
{
    ulsi::TextureParameters key(bitmap.get_fileName(), false, false);
    key.invert = bitmap.get_invert();
    key.repeatU = bitmap.get_repeatU();
    key.repeatV = bitmap.get_repeatV();
    key.filter = mipmapped ? 0 : 1;
    key.channels = channels;
    const lum::Vec3f gain = bitmap.get_gain();
    key.gain[0] = gain.x;
    key.gain[1] = gain.y;
    key.gain[2] = gain.z;
    key.linearize = linearize;
    if (transparentBorder) key.borderColor = ulsi::TextureParameters::color4(0.0f, 0.0f, 0.0f, 0.0f);
    return key;
}

// The cache answers an equal key with the texture already made, any other key with a new one: a bound
// texture equals textureOf(key) exactly when it was made with that key.
inline lum::THandle textureOf(const ulsi::TextureParameters& key)
{
    ulsi::TextureRef texture;
    EXPECT_EQ(ulsi::InterfaceUtil::createTexture(texture, key), ulsi::StatusSuccess);
    return texture.handle();
}

// How a map of a kind must be bound.
struct MapOptions {
    const char* kind;
    const char* key;
    int channels;
    bool linearize;
    float amountScale;
    bool mipmapped;
};

// The map's four uniforms after an update with the bitmap linked: in use, the texture of its key, the
// bitmap's transform untransposed, its amount scaled (one float for one channel).
inline void expectBoundMap(const std::vector<recorder::UniformCall>& calls,
                           const ulsi::TextureInfo_UnifiedBitmap& bitmap, const MapOptions& map)
{
    SCOPED_TRACE(map.key);
    const std::string key = map.key;
    expectRow(calls, {("u_use_" + key + "_map").c_str(), true});
    const auto texture = lastCallOf(calls, "u_" + key + "_map");
    ASSERT_TRUE(texture.has_value());
    EXPECT_EQ(texture->texture, textureOf(mapKey(bitmap, map.channels, map.linearize, map.mipmapped, false)));
    const auto transform = lastCallOf(calls, "u_" + key + "_map_transform");
    ASSERT_TRUE(transform.has_value());
    EXPECT_FALSE(transform->transpose);
    expectRow(calls, {transform->name.c_str(), transformOf(bitmap)});
    const lum::Vec3f amount = bitmap.get_amount();
    const float scale = map.amountScale;
    if (map.channels == 1)
        expectRow(calls, {("u_" + key + "_map_amount").c_str(), amount.x * scale});
    else
        expectRow(calls, {("u_" + key + "_map_amount").c_str(),
                                 lum::Vec3f{amount.x * scale, amount.y * scale, amount.z * scale}});
}

inline std::vector<recorder::UniformCall> callsOf(ulsi::ZellMaterial& material)
{
    return recorder::uniformCalls(material.getHandle());
}

struct Kind {
    const char* name;
    const char* shader;
    std::function<ulsi::ZellMaterial*()> make;
};

// Every kind: its factory name and its renderer shader.
inline std::vector<Kind> allKinds()
{
    return {
        {"ZellOpaque", "zell_opaque", [] { return new ulsi::ZellOpaque(); }},
        {"ZellMetal", "zell_metal", [] { return new ulsi::ZellMetal(); }},
        {"ZellLayered", "zell_layered", [] { return new ulsi::ZellLayered(); }},
        {"ZellTransparent", "zell_transparent", [] { return new ulsi::ZellTransparent(); }},
        {"ZellGlazing", "zell_glazing", [] { return new ulsi::ZellGlazing(); }},
        {"ZellWood", "zell_wood", [] { return new ulsi::ZellWood(); }},
    };
}

// A new material of the kind of that factory name.
inline ulsi::ZellMaterial* makeKind(const char* name)
{
    for (const Kind& kind : allKinds())
        if (std::string(kind.name) == name) return kind.make();
    ADD_FAILURE() << "no kind " << name;
    return new ulsi::ZellOpaque();
}

// The library started over the in-memory images, with generated shaders; the family's debug variables are
// put back after every test.
class ZellUpdate : public ::testing::Test {
protected:
    void SetUp() override
    {
        reader.addImage(UnicodeString(kMapImage),
                        InMemoryImage::generate(4, 2, 4, ulsi::AImageReader::PixelDataInt8,
                                                [](int x, int y, int c) { return x * 50 + y * 20 + c; }));
        reader.addImage(UnicodeString(kNormalImage),
                        InMemoryImage::generate(kNormalWidth, kNormalHeight, 3,
                                                ulsi::AImageReader::PixelDataInt8,
                                                [](int x, int, int) { return x % 256; }));
        start();
    }
    void TearDown() override
    {
        EXPECT_EQ(recorder::openEdits(), 0);
        ulsi::ZellDVars::surface_normal_real_world_depth.set(-1.0);
        ulsi::ZellDVars::use_bump_adjust_method.set("false");
        ulsi::ZellDVars::ZellOpaqueMFP.set(-1.0);
        ulsi::ZellDVars::ZellOpaqueMFPModifier.set("-1;-1;-1");
        ulsi::ZellDVars::ZellOpaqueLuminance.set(-1.0);
        ulsi::ZellDVars::ZellOpaqueLuminanceModifier.set("-1;-1;-1");
        ulsi::ZellDVars::zellTransparentDistanceFactor.set(1.0);
        ulsi::LinearizationOverride.set(-1);
        ulsi::AShader::shutdown();
    }

    void start(
        ulsi::ShaderOptions::LinearizationMode mode = ulsi::ShaderOptions::LinearizationTexturesAndParameters)
    {
        ulsi::AShader::shutdown();
        ulsi::ShaderOptions options;
        options.InputColorLinearization(mode);
        ulsi::AShader::init(&reader, UnicodeString(), nullptr, nullptr, nullptr, &options);
        ulsi::usePrecompiledShaders.set("false");
        recorder::reset();
    }

    // The calls of one update of the material.
    static std::vector<recorder::UniformCall> update(ulsi::ZellMaterial& material)
    {
        recorder::reset();
        EXPECT_TRUE(material.update());
        return callsOf(material);
    }

    ulsi_test::InMemoryImageReader reader;
};

} // namespace zell_test
