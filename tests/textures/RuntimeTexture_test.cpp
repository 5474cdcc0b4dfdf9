/*
 * Tests how InterfaceUtil::createRuntimeTexture turns a bitmap description into a texture
 * reference and the key it returns. The fixture initialises the library with an in-memory reader,
 * richBitmap supplies the settings, and expectKey compares the returned key with one built by
 * hand. The recorder then tells whether the texture behind a handle is live. One test covers the
 * settings that reach the key, the other the failures, where a reference that already holds a
 * texture must end up empty.
 */
#include "UlvoLumoraShaderInterface/AImageReader.h"
#include "UlvoLumoraShaderInterface/AShader.h"
#include "UlvoLumoraShaderInterface/InterfaceUtil.h"
#include "UlvoLumoraShaderInterface/Texture.h"
#include "UlvoLumoraShaderInterface/TextureInfoBitmap.h"

#include "lum/recorder.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

namespace ulsi = Ulvo::LumoraShaderInterface;
using ulsi::TextureInfo_UnifiedBitmap;
using ulsi::TextureParameters;
using ulsi::TextureRef;
using ulsi::UnicodeString;

namespace {

// createRuntimeTexture is private to InterfaceUtil and has no public caller of its own; an explicit
// instantiation may name a private member, which hands the test its address.
using RuntimeTextureFunction = TextureParameters (*)(TextureRef&, const TextureInfo_UnifiedBitmap*, bool,
                                                     bool, bool);
// Declared at namespace scope because a friend defined only inside a class template is found
// through its arguments alone, and this function has none.
RuntimeTextureFunction runtimeTextureFunction();
template <RuntimeTextureFunction Function> struct RuntimeTextureAccess {
    friend RuntimeTextureFunction runtimeTextureFunction() { return Function; }
};
// This instantiation is what defines runtimeTextureFunction. A second one for another function of
// the same type would define it twice.
template struct RuntimeTextureAccess<&ulsi::InterfaceUtil::createRuntimeTexture>;

// Takes the bitmap by reference for the usual calls; the case without a bitmap has to call
// runtimeTextureFunction() itself to pass null.
TextureParameters createRuntimeTexture(TextureRef& ref, const TextureInfo_UnifiedBitmap& bitmap,
                                       bool heightToNormal, bool floatNormals, bool linearize)
{
    return runtimeTextureFunction()(ref, &bitmap, heightToNormal, floatNormals, linearize);
}

// Images by path, every pixel mid grey; each file reports a version, which the returned key must not carry.
class SmallImageReader : public ulsi::AImageReader {
public:
    SmallImageReader()
    {
        m_sizes[L"wood.png"] = {2, 2};
        // Three by four pixels gives a vertical cross with faces of one pixel, for the cube map
        // case.
        m_sizes[L"cross.png"] = {3, 4};
    }
    void discardAll() override { m_open = {}; }
    UnicodeString imageVersionIdentifier(UnicodeString) const override { return UnicodeString(L"v1"); }
    int getWidth() const override { return m_open.first; }
    int getHeight() const override { return m_open.second; }
    int getChannels() const override { return 4; }
    pixelDataType getPixelDataType() const override { return PixelDataInt8; }
    void getPixel(int, int, float& r, float& g, float& b, float& a) override
    {
        r = g = b = 0.5f;
        a = 1.0f;
    }
    using AImageReader::getPixel;
    // A path outside the table fails and leaves the size of the last opened image in place.
    bool newFile(UnicodeString path) override
    {
        const auto found = m_sizes.find(path.w_str());
        if (found == m_sizes.end()) return false;
        m_open = found->second;
        return true;
    }

private:
    std::map<std::wstring, std::pair<int, int>> m_sizes;
    std::pair<int, int> m_open;
};

// Compares field by field because == on keys passes over fields that do not count for the kind of
// key, such as bumpScale on a plain one. A wrong value there would go unnoticed.
void expectKey(const TextureParameters& actual, const TextureParameters& expected)
{
    EXPECT_TRUE(actual.fileName == expected.fileName);
    EXPECT_EQ(actual.invert, expected.invert);
    EXPECT_EQ(actual.isCube, expected.isCube);
    EXPECT_EQ(actual.heightToNormal, expected.heightToNormal);
    EXPECT_EQ(actual.bumpScale, expected.bumpScale);
    EXPECT_EQ(actual.smoothNormals, expected.smoothNormals);
    EXPECT_EQ(actual.normalStrength, expected.normalStrength);
    EXPECT_EQ(actual.normalFormat, expected.normalFormat);
    EXPECT_EQ(actual.repeatU, expected.repeatU);
    EXPECT_EQ(actual.repeatV, expected.repeatV);
    EXPECT_EQ(actual.filter, expected.filter);
    EXPECT_EQ(actual.channels, expected.channels);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(actual.gain[i], expected.gain[i]) << "gain " << i;
    EXPECT_EQ(actual.linearize, expected.linearize);
    EXPECT_EQ(actual.descriptorFlag, expected.descriptorFlag);
    EXPECT_EQ(actual.derivativeMap, expected.derivativeMap);
    EXPECT_EQ(actual.data1D.data(), nullptr);
    EXPECT_TRUE(actual.versionId == expected.versionId)
        << "the key as built, before the cache fills the version";
}

// Every setting a bitmap can hand to a key, none of them at its default.
TextureInfo_UnifiedBitmap richBitmap(const wchar_t* fileName)
{
    TextureInfo_UnifiedBitmap bitmap;
    bitmap.set_fileName(UnicodeString(fileName));
    bitmap.set_invert(true);
    // The two repeat modes differ, as do the three gains below, so that swapped fields show up in
    // the key.
    bitmap.set_repeatU(static_cast<TextureInfo_UnifiedBitmap::textureRepeatMode>(2));
    bitmap.set_repeatV(static_cast<TextureInfo_UnifiedBitmap::textureRepeatMode>(3));
    bitmap.set_gain({2, 3, 4});
    bitmap.set_filter(static_cast<TextureInfo_UnifiedBitmap::textureFilterMode>(1));
    // The expected gains stay 2, 3 and 4, so the amount must not be multiplied into them.
    bitmap.set_amount({0.5f, 0.5f, 0.5f});
    return bitmap;
}

class RuntimeTexture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Shutting down first makes init start from the same state whatever ran before.
        ulsi::AShader::shutdown();
        ulsi::AShader::init(&reader, UnicodeString(), nullptr, nullptr, nullptr, nullptr);
    }
    // Runs before the reader member is destroyed, so the library is shut down while the reader it
    // was given still exists.
    void TearDown() override { ulsi::AShader::shutdown(); }

    SmallImageReader reader;
};

TEST_F(RuntimeTexture, KeyOfTheBitmap)
{
    struct Case {
        const char* label;
        const wchar_t* fileName;
        bool isCube;
        bool heightToNormal;
        bool floatNormals;
        bool linearize;
        std::function<void(TextureParameters&)> expected; // changes from a plain key of the file
    };
    const Case cases[] = {
        {"colour image", L"wood.png", false, false, false, true,
         [](TextureParameters& k) {
             k.invert = true;
             k.repeatU = 2;
             k.repeatV = 3;
             k.gain[0] = 2;
             k.gain[1] = 3;
             k.gain[2] = 4;
         }},
        {"values read as stored", L"wood.png", false, false, true, false,
         [](TextureParameters& k) {
             k.invert = true;
             k.repeatU = 2;
             k.repeatV = 3;
             k.gain[0] = 2;
             k.gain[1] = 3;
             k.gain[2] = 4;
             // Linearize follows the last argument. The floatNormals argument is true here as
             // well, yet without heightToNormal it must leave normalFormat at its default.
             k.linearize = false;
         }},
        {"cube map", L"cross.png", true, false, false, true,
         [](TextureParameters& k) {
             k.invert = true;
             k.isCube = true;
             // The repeat modes are still copied into a cube key, although key equality ignores
             // them there.
             k.repeatU = 2;
             k.repeatV = 3;
             k.gain[0] = 2;
             k.gain[1] = 3;
             k.gain[2] = 4;
         }},
        {"float normals from heights ignore the colour settings", L"wood.png", true, true, true, true,
         [](TextureParameters& k) {
             // Only these two fields may differ from a plain key: the cube flag, invert, repeat
             // modes and gains set on the bitmap must all be dropped. The floatNormals argument
             // selects format 1.
             k.heightToNormal = true;
             k.normalFormat = 1;
         }},
        {"8-bit normals from heights", L"wood.png", false, true, false, false,
         [](TextureParameters& k) {
             // The linearize argument is false here, but the key of a normal map must keep the
             // default that a plain key has.
             k.heightToNormal = true;
             k.normalFormat = 0;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TextureInfo_UnifiedBitmap bitmap = richBitmap(c.fileName);
        bitmap.set_isCube(c.isCube);
        // Starts from the plain key, so a field that the case does not edit is checked against its
        // default. That includes filter, which the bitmap sets but no case changes.
        TextureParameters expected(UnicodeString(c.fileName), false, false);
        c.expected(expected);

        TextureRef ref;
        const TextureParameters key =
            createRuntimeTexture(ref, bitmap, c.heightToNormal, c.floatNormals, c.linearize);
        expectKey(key, expected);
        EXPECT_TRUE(ref.valid());
        EXPECT_TRUE(lum::recorder::texture(ref.handle()).live);
    }
}

TEST_F(RuntimeTexture, FailureGivesAKeyWithoutAFileAndAnEmptyReference)
{
    // The bitmap's settings must not survive a failure either: the key has to match a plain one
    // with an empty name.
    const TextureParameters noFile(UnicodeString(), false, false);
    struct Case {
        const char* label;
        const wchar_t* fileName; // null: no bitmap at all
        bool initialised;
    };
    const Case cases[] = {
        {"image cannot be opened", L"missing.png", true},
        {"library not initialised", L"wood.png", false},
        {"no bitmap", nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The library is restarted for each case, since the uninitialised case leaves it shut down
        // for the one after it.
        ulsi::AShader::shutdown();
        ulsi::AShader::init(&reader, UnicodeString(), nullptr, nullptr, nullptr, nullptr);
        TextureRef ref;
        // Fills the reference first, so that the failing call has a texture to let go of.
        createRuntimeTexture(ref, richBitmap(L"wood.png"), false, false, true);
        ASSERT_TRUE(ref.valid());
        // Kept apart from the reference, which is empty by the time the recorder is asked about
        // this texture.
        const lum::THandle held = ref.handle();
        // Happens while ref still holds its texture, so the call below must release it without an
        // initialised library.
        if (!c.initialised) ulsi::AShader::shutdown();

        // With a null fileName this object only fills the variable; the call below gets a null
        // pointer instead of its address.
        const TextureInfo_UnifiedBitmap bitmap = richBitmap(c.fileName != nullptr ? c.fileName : L"");
        const TextureParameters key =
            runtimeTextureFunction()(ref, c.fileName != nullptr ? &bitmap : nullptr, false, false, true);
        expectKey(key, noFile);
        EXPECT_FALSE(ref.valid());
        EXPECT_FALSE(lum::recorder::texture(held).live) << "the texture held before is released";
    }
}

} // namespace
