/*
 * Follows textures and uniform values from their descriptions to the renderer. One group of tests
 * builds textures through InterfaceUtil and compares handles with those of hand-built cache keys,
 * since equal keys share one texture. The other links descriptions to the parameters of a small
 * test interface, sends the uniforms and reads them back from the recorder. An in-memory image
 * reader supplies the files, so a name that was not added to it stands for a file that fails to
 * load. The library has to be started before textures can be made, and the fixture starts and
 * stops it around each test.
 */
#include "UlvoLumoraShaderInterface/AShader.h"
#include "UlvoLumoraShaderInterface/InterfaceUtil.h"
#include "UlvoLumoraShaderInterface/ParameterAccessors.h"
#include "UlvoLumoraShaderInterface/Texture.h"
#include "UlvoLumoraShaderInterface/TextureInfoBitmap.h"
#include "UlvoLumoraShaderInterface/TextureInfoGradient.h"
#include "UlvoLumoraShaderInterface/TextureInfoProcedural.h"

#include "core/AShaderLibrary.h"
#include "core/EditBracket.h"
#include "core/ShaderGraphVisitor.h"
#include "support/InMemoryImageReader.h"

#include "lum/lum.h"
#include "lum/recorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ulsi = Ulvo::LumoraShaderInterface;
namespace recorder = lum::recorder;
using ulsi::InterfaceUtil;
using ulsi::StatusCode;
using ulsi::TextureInfo_UnifiedBitmap;
using ulsi::TextureParameters;
using ulsi::TextureRef;
using ulsi::UnicodeString;

namespace {

// The handle expected in the record when a texture uniform is sent without a texture.
constexpr lum::THandle kNoTexture = -6;

// The one list is expanded twice, to declare the parameters and to register them, so the two
// cannot drift apart. The names matter: they become part of the uniform names, and they decide how
// a bitmap is read, as a colour, a plain value or a normal map.
#define TEXTURE_TEST_INTERFACE_PARAMETERS(X)                                                                 \
    X(Texture, diffuse_map)                                                                                  \
    X(Texture, normal0_map)                                                                                  \
    X(Texture, rough_map)                                                                                    \
    X(Texture, pattern)

// An interface whose shader declares exactly the uniforms of its graphs, so that every refused setter call is
// a disagreement between the declarations and the values sent.
class TextureTestInterface : public ulsi::AShader {
public:
    TextureTestInterface() { ULSI_REGISTER_PARAMETERS(TEXTURE_TEST_INTERFACE_PARAMETERS); }
    ~TextureTestInterface() override = default;
    ULSI_DECLARE_PARAMETERS(TEXTURE_TEST_INTERFACE_PARAMETERS)

    bool compileGraphShader()
    {
        // The source is assembled from the graphs linked at this moment, so link the textures
        // first. Uniforms of a graph of another kind linked later would be undeclared.
        std::string text = "shader TextureTest : material\n";
        for (const ulsi::AParameter* parameter : *this) {
            const UnicodeString declarations = ulsi::emitUniformDeclarations(parameter);
            // An empty result may give a null pointer, which must not be appended to a
            // std::string.
            if (const char* narrow = declarations.c_str()) text += narrow;
        }
        // The bracket tests false when the shader cannot be opened for editing, and then nothing
        // is compiled. A return value of 0 from compile is success.
        ulsi::EditBracket<lum::Shader> shader(getHandle());
        return shader && shader->compile("TextureTest", text.c_str(), nullptr) == 0;
    }
    // Sends the values straight to the handle without going through update(), so a test decides
    // exactly when uniforms are recorded.
    void applyUniforms() { InterfaceUtil::applyProceduralUniforms(this, getHandle()); }

protected:
    // There is nothing to build here, because compileGraphShader fills the shader itself.
    bool updateHandle() override { return true; }
};

// Interfaces are given back through destroy(), so the default deleter of unique_ptr would be wrong
// for them.
struct InterfaceDeleter {
    void operator()(ulsi::AShader* shader) const { shader->destroy(); }
};
using InterfacePtr = std::unique_ptr<TextureTestInterface, InterfaceDeleter>;

// Switches the global variable for one scope and puts the earlier value back at its end, even when
// a failed ASSERT returns early. The old value is read in the initialiser list, before the
// constructor body overwrites it.
class PrecompiledShaders {
public:
    explicit PrecompiledShaders(bool on) : m_previous(ulsi::usePrecompiledShaders.value())
    {
        *ulsi::usePrecompiledShaders = on;
    }
    ~PrecompiledShaders() { *ulsi::usePrecompiledShaders = m_previous; }

private:
    bool m_previous;
};

class InterfaceUtilTextures : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every sample is the same mid grey: the tests compare handles and uniform values, not
        // pixels.
        const auto grey = [](int, int, int) { return 128.0; };
        m_reader.addImage(UnicodeString(L"wood.png"), ulsi_test::InMemoryImage::generate(
                                                          4, 4, 3, ulsi::AImageReader::PixelDataInt8, grey));
        m_reader.addImage(
            UnicodeString(L"fallback.png"),
            ulsi_test::InMemoryImage::generate(2, 2, 3, ulsi::AImageReader::PixelDataInt8, grey));
        // The library gets a pointer to the fixture's reader. The reader is a member, so it is
        // still alive when TearDown shuts the library down.
        ulsi::AShader::init(&m_reader, UnicodeString(), nullptr, nullptr, nullptr, nullptr);
        // Clears what start-up may have recorded, so that a test sees its own calls only.
        recorder::reset();
    }
    // Some tests shut the library down themselves, so this can be the second shutdown in a row.
    void TearDown() override { ulsi::AShader::shutdown(); }

    static TextureInfo_UnifiedBitmap bitmap(const wchar_t* fileName)
    {
        TextureInfo_UnifiedBitmap made;
        made.set_fileName(UnicodeString(fileName));
        return made;
    }

    // The texture that a key of the shared cache gives; the same handle means the same key.
    static lum::THandle textureOfKey(const TextureParameters& key, TextureRef& keep)
    {
        // The caller's reference keeps the texture alive. Without it the handle could be released
        // and compared after it had lost its meaning.
        EXPECT_EQ(InterfaceUtil::createTexture(keep, key), ulsi::StatusSuccess);
        return keep.const_handle();
    }

    // Gives the calls in the order they were made, and an empty list if the uniform was not sent
    // since the last reset.
    static std::vector<recorder::UniformCall> callsNamed(const InterfacePtr& shader, const std::string& name)
    {
        std::vector<recorder::UniformCall> calls;
        for (const recorder::UniformCall& call : recorder::uniformCalls(shader->getHandle()))
            if (call.name == name) calls.push_back(call);
        return calls;
    }

    // The recorder keeps refused calls as well. A status other than Ok means that a name or type
    // sent does not match the compiled declarations.
    static void expectNoRefusedUniform(const InterfacePtr& shader)
    {
        for (const recorder::UniformCall& call : recorder::uniformCalls(shader->getHandle()))
            EXPECT_EQ(call.status, recorder::StatusOk)
                << call.name << " via " << recorder::uniformKindName(call.kind);
    }

    // Holds only "wood.png" and "fallback.png"; any other name fails to load.
    ulsi_test::InMemoryImageReader m_reader;
};

TEST_F(InterfaceUtilTextures, EachFormBuildsItsKey)
{
    TextureInfo_UnifiedBitmap source = bitmap(L"wood.png");
    source.set_invert(true);
    source.set_repeatU(static_cast<TextureInfo_UnifiedBitmap::textureRepeatMode>(2));
    source.set_gain(lum::Vec3f{0.5f, 1.0f, 2.0f});
    source.set_amount(lum::Vec3f{0.25f, 0.25f, 0.25f});

    // Spells out by hand the key that the description above should lead to. Only the first and
    // last gain are set, because the middle one is already 1, as in the source's gain of 0.5, 1,
    // 2.
    TextureParameters bitmapKey(UnicodeString(L"wood.png"), true, false);
    bitmapKey.repeatU = 2;
    bitmapKey.channels = 1;
    bitmapKey.gain[0] = 0.5f;
    bitmapKey.gain[2] = 2.0f;
    bitmapKey.linearize = true;
    TextureRef expected;
    const lum::THandle bitmapTexture = textureOfKey(bitmapKey, expected);

    TextureRef fromBitmap;
    EXPECT_EQ(InterfaceUtil::createTexture(fromBitmap, &source, 1, true), ulsi::StatusSuccess);
    EXPECT_EQ(fromBitmap.const_handle(), bitmapTexture);
    // Neither the amount nor the filter is part of the key.
    source.set_amount(lum::Vec3f{1.0f, 1.0f, 1.0f});
    source.set_filter(static_cast<TextureInfo_UnifiedBitmap::textureFilterMode>(1));
    TextureRef again;
    EXPECT_EQ(InterfaceUtil::createTexture(again, &source, 1, true), ulsi::StatusSuccess);
    EXPECT_EQ(again.const_handle(), bitmapTexture);

    TextureParameters fileKey(UnicodeString(L"wood.png"), false, false);
    // Only the second direction gets mode 1, so swapping the two repeat arguments would lead to
    // another key and another texture.
    fileKey.repeatV = 1;
    fileKey.linearize = false;
    TextureRef expectedFile;
    const lum::THandle fileTexture = textureOfKey(fileKey, expectedFile);
    TextureRef fromFile;
    EXPECT_EQ(InterfaceUtil::createTexture(fromFile, UnicodeString(L"wood.png"),
                                           static_cast<TextureInfo_UnifiedBitmap::textureRepeatMode>(0),
                                           static_cast<TextureInfo_UnifiedBitmap::textureRepeatMode>(1),
                                           false, false, false),
              ulsi::StatusSuccess);
    EXPECT_EQ(fromFile.const_handle(), fileTexture);
}

TEST_F(InterfaceUtilTextures, FailuresEmptyTheReference)
{
    const TextureInfo_UnifiedBitmap missing = bitmap(L"missing.png");
    TextureRef ref;
    // Fills the reference first; otherwise the failure below could not be seen to empty it.
    ASSERT_EQ(InterfaceUtil::createTexture(ref, UnicodeString(L"wood.png"),
                                           static_cast<TextureInfo_UnifiedBitmap::textureRepeatMode>(0),
                                           static_cast<TextureInfo_UnifiedBitmap::textureRepeatMode>(0),
                                           false, false, false),
              ulsi::StatusSuccess);
    EXPECT_EQ(InterfaceUtil::createTexture(ref, &missing, 3, true), ulsi::StatusTextureFailed);
    EXPECT_FALSE(ref.valid());

    const TextureInfo_UnifiedBitmap wood = bitmap(L"wood.png");
    // Fills the reference again, so that the shutdown case also starts from a valid one.
    ASSERT_EQ(InterfaceUtil::createTexture(ref, &wood, 3, true), ulsi::StatusSuccess);
    ulsi::AShader::shutdown();
    // The same description worked two lines earlier, so the status comes from the missing start
    // and not from the file. The reference is emptied here too.
    EXPECT_EQ(InterfaceUtil::createTexture(ref, &wood, 3, true), ulsi::StatusNotInitialized);
    EXPECT_FALSE(ref.valid());
    EXPECT_EQ(InterfaceUtil::createTexture(ref, TextureParameters(UnicodeString(L"wood.png"), false, false)),
              ulsi::StatusNotInitialized);
    lum::Mat3f transform;
    lum::Vec3f amount;
    // UpdateTexture reports only a bool, so the missing start shows as a plain false.
    EXPECT_FALSE(InterfaceUtil::UpdateTexture(ref, &wood, transform, amount, false, 3, false, 1.0f, true,
                                              false, false));
}

TEST_F(InterfaceUtilTextures, UpdateTextureServesWhatEachDescriptionNeeds)
{
    lum::Mat3f identity;
    ulsi::TextureInfo_Noise noise;
    const TextureInfo_UnifiedBitmap wood = bitmap(L"wood.png");
    TextureRef held;
    // A valid texture to start from, so that "left alone" and "emptied" can be told apart below.
    ASSERT_EQ(InterfaceUtil::createTexture(held, &wood, 3, true), ulsi::StatusSuccess);
    const lum::THandle heldTexture = held.const_handle();

    {
        // The generated code evaluates a procedural description; nothing is touched.
        PrecompiledShaders off(false);
        // A procedural description and no description at all are treated alike when the code is
        // generated: success, with the reference and transform unchanged.
        for (const ulsi::TextureInfo* info : {static_cast<const ulsi::TextureInfo*>(&noise),
                                              static_cast<const ulsi::TextureInfo*>(nullptr)}) {
            TextureRef ref = held;
            lum::Mat3f transform = identity;
            // Starts at zero to show that the amount is written: it must come back as ones, the
            // neutral factor.
            lum::Vec3f amount{0.0f, 0.0f, 0.0f};
            EXPECT_TRUE(InterfaceUtil::UpdateTexture(ref, info, transform, amount, false, 3, false, 1.0f,
                                                     true, false, false));
            EXPECT_EQ(ref.const_handle(), heldTexture);
            EXPECT_EQ(amount, (lum::Vec3f{1.0f, 1.0f, 1.0f}));
            EXPECT_EQ(transform, identity);
        }
    }
    {
        PrecompiledShaders on(true);
        TextureRef ref = held;
        lum::Mat3f transform = identity;
        lum::Vec3f amount;
        // A precompiled shader has no generated code to fall back on, so without a description
        // there is no texture to serve. The call fails and empties the reference.
        EXPECT_FALSE(InterfaceUtil::UpdateTexture(ref, nullptr, transform, amount, false, 3, false, 1.0f,
                                                  true, false, false));
        EXPECT_FALSE(ref.valid());
        EXPECT_FALSE(InterfaceUtil::UpdateTexture(ref, &noise, transform, amount, false, 3, false, 1.0f, true,
                                                  false, false))
            << "no fallback file name";

        // With a fallback file the same noise can be served as a bitmap, placed by the fallback's
        // own scale.
        noise.set_fallbackFileName(UnicodeString(L"fallback.png"));
        noise.set_fallbackScale(lum::Vec3f{2.0f, 2.0f, 1.0f});
        // Set back to zero so that the ones expected below can only come from this call.
        amount = lum::Vec3f{0.0f, 0.0f, 0.0f};
        EXPECT_TRUE(InterfaceUtil::UpdateTexture(ref, &noise, transform, amount, false, 3, false, 1.0f, true,
                                                 false, false));
        EXPECT_TRUE(ref.valid());
        EXPECT_NE(transform, identity) << "the fallback's scale enters the transform";
        EXPECT_EQ(amount, (lum::Vec3f{1.0f, 1.0f, 1.0f}));
    }

    TextureInfo_UnifiedBitmap tinted = bitmap(L"wood.png");
    tinted.set_amount(lum::Vec3f{0.5f, 0.25f, 1.0f});
    TextureRef ref;
    lum::Mat3f transform = identity;
    lum::Vec3f amount;
    EXPECT_TRUE(InterfaceUtil::UpdateTexture(ref, &tinted, transform, amount, false, 3, false, 1.0f, true,
                                             false, false));
    // The amount travels beside the texture and is not baked into it, so a tinted description
    // shares the handle of the untinted one.
    EXPECT_EQ(ref.const_handle(), heldTexture);
    EXPECT_EQ(amount, (lum::Vec3f{0.5f, 0.25f, 1.0f}));

    // A normal map from the heights: the factor is part of the key.
    TextureParameters normalKey(UnicodeString(L"wood.png"), false, false);
    normalKey.heightToNormal = true;
    // Must equal the 3.0f passed to UpdateTexture below; another factor would be another key and
    // give another texture.
    normalKey.bumpScale = 3.0f;
    normalKey.smoothNormals = true;
    normalKey.normalFormat = 1;
    TextureRef expected;
    const lum::THandle normalTexture = textureOfKey(normalKey, expected);
    EXPECT_TRUE(InterfaceUtil::UpdateTexture(ref, &tinted, transform, amount, false, 3, true, 3.0f, true,
                                             true, true));
    EXPECT_EQ(ref.const_handle(), normalTexture);

    const TextureInfo_UnifiedBitmap missing = bitmap(L"missing.png");
    EXPECT_FALSE(InterfaceUtil::UpdateTexture(ref, &missing, transform, amount, false, 3, false, 1.0f, true,
                                              false, false));
    // The reference held the normal map until this call, so a failed update does not leave the
    // earlier texture behind.
    EXPECT_FALSE(ref.valid());
}

TEST_F(InterfaceUtilTextures, GraphBitmapTexturesFollowTheirUniformNames)
{
    InterfacePtr shader(new TextureTestInterface());
    TextureInfo_UnifiedBitmap tinted = bitmap(L"wood.png");
    tinted.set_amount(lum::Vec3f{0.5f, 0.5f, 0.5f});
    // The same description goes to all three parameters, so any difference between the resulting
    // textures comes from the parameter names alone.
    shader->set_linked_texture_diffuse_map(&tinted);
    shader->set_linked_texture_normal0_map(&tinted);
    shader->set_linked_texture_rough_map(&tinted);
    ASSERT_TRUE(shader->compileGraphShader());
    shader->applyUniforms();
    expectNoRefusedUniform(shader);

    TextureParameters colourKey(UnicodeString(L"wood.png"), false, false);
    colourKey.channels = 3;
    // A diffuse map is a colour and is linearised, while the otherwise equal key for the rough map
    // leaves its values as stored.
    colourKey.linearize = true;
    TextureParameters valueKey = colourKey;
    valueKey.linearize = false;
    TextureParameters normalKey(UnicodeString(L"wood.png"), false, false);
    normalKey.heightToNormal = true;
    normalKey.normalFormat = 0;
    // Holds the expected textures until the end of the test, because the table below stores plain
    // handles that own nothing.
    TextureRef keep[3];
    const struct {
        const char* uniform;
        lum::THandle texture;
        lum::Vec3f amount;
    } cases[] = {
        {"u_diffuse_map_UnifiedBitmap", textureOfKey(colourKey, keep[0]), lum::Vec3f{0.5f, 0.5f, 0.5f}},
        {"u_rough_map_UnifiedBitmap", textureOfKey(valueKey, keep[1]), lum::Vec3f{0.5f, 0.5f, 0.5f}},
        // A normal map's amount would scale its normals.
        {"u_normal0_map_UnifiedBitmap", textureOfKey(normalKey, keep[2]), lum::Vec3f{1.0f, 1.0f, 1.0f}},
    };
    for (const auto& c : cases) {
        const std::string prefix = c.uniform;
        const auto texture = callsNamed(shader, prefix + "_texture");
        // One update sends each uniform once. The ASSERT also guards the index below against an
        // empty list.
        ASSERT_EQ(texture.size(), 1u) << prefix;
        EXPECT_EQ(texture[0].texture, c.texture) << prefix;
        const auto amount = callsNamed(shader, prefix + "_amount");
        ASSERT_EQ(amount.size(), 1u) << prefix;
        EXPECT_EQ(amount[0].asVec3f(), c.amount) << prefix;
    }

    // The table keeps each texture; the next update sends the very same ones.
    recorder::reset();
    shader->applyUniforms();
    for (const auto& c : cases)
        EXPECT_EQ(callsNamed(shader, std::string(c.uniform) + "_texture").at(0).texture, c.texture)
            << c.uniform;
}

// A texture uniform without a texture gets the invalid handle, so the shader does not keep the texture of an
// earlier update; value uniforms are sent all the same.
TEST_F(InterfaceUtilTextures, MissingTextureSendsTheInvalidHandle)
{
    InterfacePtr shader(new TextureTestInterface());
    const TextureInfo_UnifiedBitmap wood = bitmap(L"wood.png");
    shader->set_linked_texture_diffuse_map(&wood);
    ulsi::TextureInfo_Gradient gradient;
    // Two texels of three channels, black and then white, which makes 2 * 3 = 6 bytes.
    const unsigned char texels[6] = {0, 0, 0, 255, 255, 255};
    gradient.set_colorGradient(ulsi::texture1DData(2, 3, texels));
    shader->set_linked_texture_pattern(&gradient);
    ASSERT_TRUE(shader->compileGraphShader());
    shader->applyUniforms();
    // First shows that both uniforms do carry a texture; only then does the invalid handle further
    // down mean that it was replaced.
    EXPECT_NE(callsNamed(shader, "u_diffuse_map_UnifiedBitmap_texture").at(0).texture, kNoTexture);
    EXPECT_NE(callsNamed(shader, "u_pattern_Gradient_colorGradient").at(0).texture, kNoTexture);

    const TextureInfo_UnifiedBitmap missing = bitmap(L"missing.png");
    shader->set_linked_texture_diffuse_map(&missing);
    // An empty gradient leaves nothing to make a texture from, just as the missing file does for
    // the bitmap.
    gradient.set_colorGradient(ulsi::texture1DData());
    shader->set_linked_texture_pattern(&gradient);
    // The shader is not compiled again. Both parameters keep their kind of description, so the
    // uniform names still match the declarations.
    recorder::reset();
    shader->applyUniforms();
    EXPECT_EQ(callsNamed(shader, "u_diffuse_map_UnifiedBitmap_texture").at(0).texture, kNoTexture);
    EXPECT_EQ(callsNamed(shader, "u_pattern_Gradient_colorGradient").at(0).texture, kNoTexture);
    // Losing the gradient texture must not stop the plain values of the same description from
    // being sent.
    EXPECT_EQ(callsNamed(shader, "u_pattern_Gradient_noiseSize").size(), 1u);
    expectNoRefusedUniform(shader);
}

TEST_F(InterfaceUtilTextures, LeavesTravelByTheirType)
{
    InterfacePtr shader(new TextureTestInterface());
    ulsi::TextureInfo_Noise noise;
    noise.set_scale(lum::Vec3f{2.0f, 3.0f, 4.0f});
    ulsi::TextureInfo_Checker checker;
    checker.set_color1(lum::Vec4f{0.1f, 0.2f, 0.3f, 1.0f});
    checker.set_scale(lum::Vec2f{5.0f, 6.0f});
    checker.set_soften(0.75f);
    // Nesting shows in the uniform names: the checker linked to color2 of the noise on pattern
    // sends its values under u_pattern_Noise_color2_Checker.
    noise.set_linked_texture_color2(&checker);
    noise.set_type(2);
    shader->set_linked_texture_pattern(&noise);
    ulsi::TextureInfo_BumpMap bump;
    bump.set_type(static_cast<ulsi::TextureInfo_BumpMap::BumpMapType>(1));
    shader->set_linked_texture_rough_map(&bump);
    ASSERT_TRUE(shader->compileGraphShader());
    shader->applyUniforms();
    expectNoRefusedUniform(shader);

    // The expected transforms are worked out from the descriptions as linked in the shader, not
    // from the local objects.
    const ulsi::TextureInfo* linkedNoise = shader->get_linked_texture_pattern();
    const ulsi::TextureInfo* linkedChecker =
        linkedNoise->getParameter(UnicodeString(L"color2"))->getLinkedTexture();
    // Each "scale" is the transform of its own description.
    EXPECT_EQ(callsNamed(shader, "u_pattern_Noise_xform").at(0).asMat4f(),
              InterfaceUtil::calcTransformMatrix(*linkedNoise));
    EXPECT_EQ(callsNamed(shader, "u_pattern_Noise_color2_Checker_xform").at(0).asMat4f(),
              InterfaceUtil::calcTransformMatrix(*linkedChecker));
    // If the two matrices were equal, the checks above could not show that one description had
    // received the other's transform.
    EXPECT_NE(InterfaceUtil::calcTransformMatrix(*linkedNoise),
              InterfaceUtil::calcTransformMatrix(*linkedChecker));
    EXPECT_EQ(callsNamed(shader, "u_pattern_Noise_color2_Checker_color1").at(0).asVec4f(),
              (lum::Vec4f{0.1f, 0.2f, 0.3f, 1.0f}));
    EXPECT_EQ(callsNamed(shader, "u_pattern_Noise_color2_Checker_soften").at(0).asFloat(), 0.75f);
    // Never set in this test, so defaults are sent as well.
    EXPECT_TRUE(callsNamed(shader, "u_pattern_Noise_color2_Checker_repeatX").at(0).asBool());
    EXPECT_EQ(callsNamed(shader, "u_pattern_Noise_type").at(0).asInt(), 2);
    // The enumeration is an int uniform.
    const auto type = callsNamed(shader, "u_rough_map_BumpMap_type");
    ASSERT_EQ(type.size(), 1u);
    EXPECT_EQ(type[0].kind, recorder::UniformKind::Int);
    EXPECT_EQ(type[0].asInt(), 1);
}

// The leaves of each graph are kept between updates: every relink, unlink and change of kind is followed,
// in whatever parameter order the linked ones come.
TEST_F(InterfaceUtilTextures, KeptLeavesFollowEveryChangeOfTheGraphs)
{
    InterfacePtr shader(new TextureTestInterface());
    // The one number sets both size and scale, so a stale description would show in the plain
    // value and in the transform.
    const auto noiseOfScale = [](float scale) {
        ulsi::TextureInfo_Noise noise;
        noise.set_size(scale);
        noise.set_scale(lum::Vec3f{scale, scale, scale});
        return noise;
    };
    ulsi::TextureInfo_Checker checker;
    checker.set_soften(0.25f);
    const TextureInfo_UnifiedBitmap wood = bitmap(L"wood.png");
    // Gives the latest value sent, or -1 if there was none. The values used here are 0.25, 2 and
    // 3, so -1 cannot be mistaken for one. The shader is not compiled in this test, so only values
    // are checked and not statuses.
    const auto floatSent = [&shader](const char* name) {
        const auto calls = callsNamed(shader, name);
        return calls.empty() ? -1.0f : calls.back().asFloat();
    };

    shader->set_linked_texture_diffuse_map(&wood);
    const ulsi::TextureInfo_Noise first = noiseOfScale(2.0f);
    shader->set_linked_texture_pattern(&first);
    shader->applyUniforms();
    EXPECT_EQ(floatSent("u_pattern_Noise_size"), 2.0f);

    const ulsi::TextureInfo_Noise second = noiseOfScale(3.0f);
    // Another noise in place of a noise: the uniform names stay the same, so only the values can
    // show that the new description is read.
    shader->set_linked_texture_pattern(&second);
    recorder::reset();
    shader->applyUniforms();
    EXPECT_EQ(floatSent("u_pattern_Noise_size"), 3.0f) << "same graph, new description";
    const lum::Mat4f transform = callsNamed(shader, "u_pattern_Noise_xform").at(0).asMat4f();
    EXPECT_EQ(transform, InterfaceUtil::calcTransformMatrix(*shader->get_linked_texture_pattern()));
    // Makes sure that the transform checked above differs from the first noise's, so that a kept
    // old one could not pass.
    EXPECT_NE(transform, InterfaceUtil::calcTransformMatrix(first)) << "its own transform";

    // The first linked parameter goes: the pattern's graph moves to the first place.
    shader->set_linked_texture_diffuse_map(nullptr);
    recorder::reset();
    shader->applyUniforms();
    // An unlinked parameter sends nothing at all, unlike one whose texture failed, which sends the
    // invalid handle.
    EXPECT_TRUE(callsNamed(shader, "u_diffuse_map_UnifiedBitmap_texture").empty());
    EXPECT_EQ(floatSent("u_pattern_Noise_size"), 3.0f);

    // Changes the kind of one graph and adds another in the same step. The first noise now sits
    // under rough_map, so its size of 2 must arrive under that prefix and no noise value under
    // pattern.
    shader->set_linked_texture_pattern(&checker);
    shader->set_linked_texture_rough_map(&first);
    recorder::reset();
    shader->applyUniforms();
    EXPECT_TRUE(callsNamed(shader, "u_pattern_Noise_size").empty());
    EXPECT_EQ(floatSent("u_pattern_Checker_soften"), 0.25f);
    EXPECT_EQ(floatSent("u_rough_map_Noise_size"), 2.0f);

    // Nothing is relinked before this update, so it shows that kept leaves are sent each time and
    // not only after a change.
    recorder::reset();
    shader->applyUniforms();
    EXPECT_EQ(floatSent("u_pattern_Checker_soften"), 0.25f) << "unchanged graphs are sent again";
    EXPECT_EQ(floatSent("u_rough_map_Noise_size"), 2.0f);
}

TEST_F(InterfaceUtilTextures, BeforeStartValuesAreSentWithoutTextures)
{
    InterfacePtr shader(new TextureTestInterface());
    const TextureInfo_UnifiedBitmap wood = bitmap(L"wood.png");
    shader->set_linked_texture_diffuse_map(&wood);
    ASSERT_TRUE(shader->compileGraphShader());
    // Compiled while the library was running and shut down only now, so the sending alone runs
    // without it.
    ulsi::AShader::shutdown();
    shader->applyUniforms();
    EXPECT_EQ(callsNamed(shader, "u_diffuse_map_UnifiedBitmap_texture").at(0).texture, kNoTexture);
    // The gain is a plain value and needs no texture, so it is still sent once.
    EXPECT_EQ(callsNamed(shader, "u_diffuse_map_UnifiedBitmap_gain").size(), 1u);
    expectNoRefusedUniform(shader);
}

TEST_F(InterfaceUtilTextures, UsePrecompiledShadersReadsTheVariableAtEachCall)
{
    {
        PrecompiledShaders on(true);
        EXPECT_TRUE(InterfaceUtil::UsePrecompiledShaders());
    }
    // The scope above has ended and put the old value back. Asking again under the opposite
    // setting shows that the first answer was not remembered.
    PrecompiledShaders off(false);
    EXPECT_FALSE(InterfaceUtil::UsePrecompiledShaders());
}

} // namespace
