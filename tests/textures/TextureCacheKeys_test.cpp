// The texture cache finds its entries by its own road (a hash of the file name and version, the units kept in
// its nodes); which requests share a texture must still be exactly the equality of their keys, field by
// field, and the key order must still be that of the strings.

#include "UlvoLumoraShaderInterface/AImageReader.h"
#include "UlvoLumoraShaderInterface/Texture.h"
#include "UlvoLumoraShaderInterface/TextureParameters.h"

#include "core/AShaderLibrary.h"

#include "lum/recorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace Ulvo::LumoraShaderInterface {
namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Every path opens as one texel; versions come from a table the test changes between requests.
class AnyPathReader : public AImageReader {
public:
    std::map<std::wstring, std::wstring> versions;

    void discardAll() override {}
    UnicodeString imageVersionIdentifier(UnicodeString path) const override
    {
        const auto found = versions.find(path.w_str());
        return found == versions.end() ? UnicodeString() : UnicodeString(found->second.c_str());
    }
    int getWidth() const override { return 1; }
    int getHeight() const override { return 1; }
    int getChannels() const override { return 4; }
    pixelDataType getPixelDataType() const override { return PixelDataInt8; }
    void getPixel(int, int, float& r, float& g, float& b, float& a) override { r = g = b = a = 0.5f; }
    bool newFile(UnicodeString) override { return true; }
    using AImageReader::getPixel;
};

class TextureCacheKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_linearization = Library::textureLinearization();
        // On, so that linearize stays a field of the key.
        Texture::setLinearization(true);
        m_liveBefore = lum::recorder::liveCount(lum::ClassTexture);
    }
    void TearDown() override
    {
        Texture::setLinearization(m_linearization);
        EXPECT_EQ(lum::recorder::liveCount(lum::ClassTexture), m_liveBefore);
    }
    int texturesMadeHere() const { return lum::recorder::liveCount(lum::ClassTexture) - m_liveBefore; }

    AnyPathReader reader;

private:
    bool m_linearization = false;
    int m_liveBefore = 0;
};

TextureParameters rowKey(int width, int channels, std::vector<unsigned char> bytes)
{
    return TextureParameters(texture1DData(width, channels, bytes.data()));
}

using Edit = std::function<void(TextureParameters&)>;

TEST_F(TextureCacheKeys, RequestsShareATextureExactlyWhenTheirKeysAreEqual)
{
    struct Case {
        const char* name;
        Edit editA;
        Edit editB;
        bool shared;
    };
    const Edit none = [](TextureParameters&) {};
    const auto normal = [](Edit more) {
        return Edit([more](TextureParameters& k) {
            k.heightToNormal = true;
            more(k);
        });
    };
    const auto named = [](const wchar_t* name) {
        return Edit([name](TextureParameters& k) { k.fileName = UnicodeString(name); });
    };
    const auto row = [](int width, int channels, std::vector<unsigned char> bytes, int filter) {
        return Edit([=](TextureParameters& k) {
            k = rowKey(width, channels, bytes);
            k.filter = filter;
        });
    };
    const Case cases[] = {
        {"same key", none, none, true},
        {"file names differing in the last unit", named(L"textures/oak_1.png"), named(L"textures/oak_2.png"),
         false},
        {"a file name and its prefix", named(L"textures/oak.png"), named(L"textures/oak.pn"), false},
        {"invert", none, [](auto& k) { k.invert = true; }, false},
        {"cube", none, [](auto& k) { k.isCube = true; }, false},
        {"cube ignores wrap, border and filter", [](auto& k) { k.isCube = true; },
         [](auto& k) {
             k.isCube = true;
             k.repeatU = k.repeatV = 2;
             k.borderColor = {1, 1, 1, 1};
             k.filter = 1;
         },
         true},
        {"repeatU", none, [](auto& k) { k.repeatU = 1; }, false},
        {"repeatV", none, [](auto& k) { k.repeatV = 3; }, false},
        {"border without a border mode", none,
         [](auto& k) {
             k.borderColor = {1, 0, 0, 1};
         },
         true},
        {"border red with repeatU 2", [](auto& k) { k.repeatU = 2; },
         [](auto& k) {
             k.repeatU = 2;
             k.borderColor.r = 1;
         },
         false},
        {"border alpha with repeatV 5", [](auto& k) { k.repeatV = 5; },
         [](auto& k) {
             k.repeatV = 5;
             k.borderColor.a = 0;
         },
         false},
        {"filter", none, [](auto& k) { k.filter = 1; }, false},
        {"height to normal", none, normal(none), false},
        {"normal map ignores channels, gain and linearize", normal(none), normal([](auto& k) {
             k.channels = 1;
             k.gain[2] = 3;
             k.linearize = false;
         }),
         true},
        {"bump scale of a normal map", normal(none), normal([](auto& k) { k.bumpScale = 2; }), false},
        {"smoothing of a normal map", normal(none), normal([](auto& k) { k.smoothNormals = true; }), false},
        {"format of a normal map", normal(none), normal([](auto& k) { k.normalFormat = 2; }), false},
        {"plain key ignores the normal options", none,
         [](auto& k) {
             k.bumpScale = 2;
             k.smoothNormals = true;
             k.normalFormat = 0;
         },
         true},
        {"normal strength never counts", normal(none), normal([](auto& k) { k.normalStrength = 4; }), true},
        {"channels", none, [](auto& k) { k.channels = 4; }, false},
        {"gain red", none, [](auto& k) { k.gain[0] = 0.5f; }, false},
        {"gain green", none, [](auto& k) { k.gain[1] = 0.5f; }, false},
        {"gain blue", none, [](auto& k) { k.gain[2] = 0.5f; }, false},
        {"gain of zero and minus zero", [](auto& k) { k.gain[1] = 0.0f; }, [](auto& k) { k.gain[1] = -0.0f; },
         true},
        {"NaN gain and NaN gain", [](auto& k) { k.gain[0] = kNaN; }, [](auto& k) { k.gain[0] = kNaN; }, true},
        {"linearize", none, [](auto& k) { k.linearize = false; }, false},
        {"descriptor flag", none, [](auto& k) { k.descriptorFlag = true; }, false},
        {"derivative map", none, [](auto& k) { k.derivativeMap = true; }, false},
        {"rows with the same bytes", row(3, 1, {9, 0, 1}, 0), row(3, 1, {9, 0, 1}, 0), true},
        {"rows differing in the last byte", row(3, 1, {9, 0, 1}, 0), row(3, 1, {9, 0, 2}, 0), false},
        {"rows differing in the first byte", row(3, 1, {9, 0, 1}, 0), row(3, 1, {8, 0, 1}, 0), false},
        {"rows of as many bytes in other shapes", row(2, 3, {1, 2, 3, 4, 5, 6}, 0),
         row(3, 2, {1, 2, 3, 4, 5, 6}, 0), false},
        {"row filter", row(3, 1, {9, 0, 1}, 0), row(3, 1, {9, 0, 1}, 1), false},
        {"a row ignores the file fields", row(3, 1, {9, 0, 1}, 0),
         [&](auto& k) {
             k = rowKey(3, 1, {9, 0, 1});
             k.fileName = UnicodeString(L"ignored.png");
             k.invert = k.isCube = k.heightToNormal = true;
             k.gain[0] = 2;
         },
         true},
        {"a row and a file key", row(1, 3, {0, 0, 0}, 0), none, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextureParameters a(UnicodeString(L"textures/oak.png"), false, false);
        TextureParameters b = a;
        c.editA(a);
        c.editB(b);
        EXPECT_EQ(a == b, c.shared);
        TextureRef first, second;
        ASSERT_EQ(Texture::createNew(first, a, &reader), StatusSuccess);
        ASSERT_EQ(Texture::createNew(second, b, &reader), StatusSuccess);
        EXPECT_EQ(first.handle() == second.handle(), c.shared);
        EXPECT_EQ(texturesMadeHere(), c.shared ? 1 : 2);
    }
}

// The version comes from the reader, for names of every length: whether the name and its version fit the
// cache's node or not, a change in the last unit of either separates the entries.
TEST_F(TextureCacheKeys, NamesAndVersionsOfEveryLengthSeparateInTheirLastUnit)
{
    const std::wstring version = L"0000000000000001-0000000000000002";
    for (const std::size_t length :
         {1u, 3u, 4u, 5u, 8u, 150u, 158u, 159u, 160u, 161u, 191u, 192u, 193u, 400u})
        for (const bool withVersion : {false, true}) {
            SCOPED_TRACE(std::to_string(length) + (withVersion ? " with version" : ""));
            std::wstring name(length, L'n');
            for (std::size_t i = 0; i < length; ++i)
                name[i] = static_cast<wchar_t>(L'a' + i % 26);
            std::wstring other = name;
            other.back() = L'#';
            if (withVersion) {
                reader.versions[name] = version;
                reader.versions[other] = version;
            }

            TextureRef first, same, renamed, reversioned;
            ASSERT_EQ(Texture::createNew(first, TextureParameters(name.c_str(), false, false), &reader),
                      StatusSuccess);
            ASSERT_EQ(Texture::createNew(same, TextureParameters(name.c_str(), false, false), &reader),
                      StatusSuccess);
            ASSERT_EQ(Texture::createNew(renamed, TextureParameters(other.c_str(), false, false), &reader),
                      StatusSuccess);
            EXPECT_EQ(same.handle(), first.handle());
            EXPECT_NE(renamed.handle(), first.handle());

            // The file changes on disk: its last version unit, or a version where there was none.
            reader.versions[name] = withVersion ? version.substr(0, version.size() - 1) + L"3" : version;
            ASSERT_EQ(Texture::createNew(reversioned, TextureParameters(name.c_str(), false, false), &reader),
                      StatusSuccess);
            EXPECT_NE(reversioned.handle(), first.handle());
            EXPECT_EQ(texturesMadeHere(), 3);
            reader.versions.clear();
        }
}

// Names compare by their units as unsigned numbers, a proper prefix first, wherever the difference lies:
// in the first or a later group of four units, in the units after the last whole group, or in a group whose
// later unit would outweigh the first difference if the group were compared as one number.
TEST(TextureKeyOrder, NamesAndVersionsOrderLikeTheirStrings)
{
    std::vector<std::wstring> names = {L"", L"a", L"abcd", L"abcde", L"abcdefgh", L"abcdefghi"};
    const std::wstring base = L"texture/0123456789";
    for (std::size_t i = 0; i < base.size(); ++i) {
        std::wstring lower = base;
        std::wstring higher = base;
        lower[i] = static_cast<wchar_t>(base[i] - 1);
        higher[i] = static_cast<wchar_t>(base[i] + 1);
        names.insert(names.end(), {lower, higher});
    }
    // Units 2 and 3 of a group: the first difference is the smaller unit, the next one the larger.
    names.push_back(std::wstring(L"ab") + wchar_t(0x0001) + wchar_t(0xFFFF));
    names.push_back(std::wstring(L"ab") + wchar_t(0x0002) + wchar_t(0x0000));
    // Units above 0x7FFF are larger than every ASCII unit.
    names.push_back(std::wstring(L"abc") + wchar_t(0x8000));
    names.push_back(std::wstring(L"abc") + wchar_t(0xFFFF) + L"defg");
    names.push_back(std::wstring(L"abc") + L"z");

    for (const bool inVersion : {false, true})
        for (const std::wstring& x : names)
            for (const std::wstring& y : names) {
                const UnicodeString a(x.c_str());
                const UnicodeString b(y.c_str());
                TextureParameters keyA(UnicodeString(L"same.png"), false, false);
                TextureParameters keyB = keyA;
                (inVersion ? keyA.versionId : keyA.fileName) = a;
                (inVersion ? keyB.versionId : keyB.fileName) = b;
                ASSERT_EQ(keyA < keyB, a < b)
                    << (inVersion ? "version " : "name ") << x.size() << " " << y.size();
                ASSERT_EQ(keyA == keyB, a == b);
            }
}

// Entries are made and released in any order among many others, and their nodes are reused: every live key
// keeps finding its own texture, and a released one is read again.
TEST_F(TextureCacheKeys, EntriesStayFoundAsOthersComeAndGo)
{
    const auto keyOf = [](int i) {
        return TextureParameters(
            UnicodeString((L"shared/prefix/of/many/textures/" + std::to_wstring(i)).c_str()), i % 2 == 1,
            false);
    };
    constexpr int kCount = 300;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        std::vector<TextureRef> refs(kCount);
        std::vector<lum::THandle> handles(kCount);
        for (int i = 0; i < kCount; ++i) {
            ASSERT_EQ(Texture::createNew(refs[i], keyOf(i), &reader), StatusSuccess);
            handles[i] = refs[i].handle();
        }
        for (int i = 0; i < kCount; i += 3)
            refs[i].clear();
        // New entries take the released nodes.
        std::vector<TextureRef> newcomers(kCount / 3);
        for (int i = 0; i < kCount / 3; ++i)
            ASSERT_EQ(Texture::createNew(newcomers[i], keyOf(kCount + i), &reader), StatusSuccess);
        for (int i = 0; i < kCount; ++i) {
            TextureRef again;
            ASSERT_EQ(Texture::createNew(again, keyOf(i), &reader), StatusSuccess);
            if (i % 3 == 0) {
                EXPECT_NE(again.handle(), handles[i]) << i;
                refs[i] = again;
            } else {
                EXPECT_EQ(again.handle(), handles[i]) << i;
            }
        }
        EXPECT_EQ(texturesMadeHere(), kCount + kCount / 3);
        // Everything goes, and the cache starts over empty in the next round.
        refs.clear();
        newcomers.clear();
        EXPECT_EQ(texturesMadeHere(), 0);
    }
}

} // namespace
} // namespace Ulvo::LumoraShaderInterface
