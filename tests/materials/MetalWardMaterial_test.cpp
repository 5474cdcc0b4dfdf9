/*
 * Sets parameters on a metal material, calls update() and reads back from the recorder which
 * uniforms were sent, in what order and with what value and status. An expected uniform is a name
 * with a variant value, and the type held by the variant decides which kind of uniform is
 * demanded. Textures are compared by handle: a test asks the texture cache for the same image with
 * the same options and expects the same handle. Parameters and linked descriptions have to be set
 * before update(), which derives both the shader and the uniforms from them. Recorded calls pile
 * up over several updates, so a check that something was not sent needs a new material or a reset
 * first. The last tests query the material directly, for decals, procedural inputs and defaults.
 */
#include "UlvoLumoraShaderInterface/AssetMaterials.h"

#include "UlvoLumoraShaderInterface/DecalAppearance.h"
#include "UlvoLumoraShaderInterface/InterfaceUtil.h"
#include "UlvoLumoraShaderInterface/ShaderFactory.h"
#include "UlvoLumoraShaderInterface/TextureInfoBitmap.h"
#include "UlvoLumoraShaderInterface/TextureInfoProcedural.h"
#include "UlvoLumoraShaderInterface/TextureParameters.h"
#include "core/AShaderLibrary.h"
#include "materials/AssetMaterialSupport.h"
#include "materials/MetalTestSupport.h"
#include "materials/MetalTranslation.h"
#include "materials/ward/WardTestMaterial.h"
#include "support/OwnedInterface.h"

#include "Ulvo/Objects.h"
#include "halvard/units.h"
#include "lum/recorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace ulsi = Ulvo::LumoraShaderInterface;
namespace recorder = lum::recorder;

namespace {

using Material = ulsi_test::MetalTestMaterial;
using recorder::UniformCall;
using recorder::UniformKind;
using ulsi::UnicodeString;
using ulsi_test::ScopedDVar;

// The name of the metal without procedural graphs. A variant with generated code carries nine more
// characters, so equality with this name also proves that no such code went in.
constexpr const char* kMetalShader = "hvd_lmsh_Mtl_Metal";
// An unbound map is still sent, with this handle, so that a texture from an earlier update does
// not stay bound.
constexpr lum::THandle kNoTexture = lum::invalidHandle(lum::ClassTexture);
// With this unit a scene length converts by a factor of 1, which keeps the expected scales down to
// the pattern scale and the 20 metre repetition.
constexpr int kMetre = halvard::platform::data::units::kUnitMeter;
constexpr float kTolerance = 1e-6f;

// A 3 x 3 matrix sent with the transpose flag set.
struct Transposed {
    // A type of its own in the variant, so that expecting a matrix also means expecting the
    // transpose flag.
    lum::Mat3f matrix;
};
// Keeps a texture handle apart from the number alternatives, so the check can demand a texture
// uniform and print the handle.
struct Texture {
    lum::THandle handle;
};
using Value = std::variant<bool, int, float, lum::Vec3f, lum::Vec4f, Transposed, Texture>;

// The literal chooses the variant's alternative and thereby the uniform kind: 0 expects an
// integer, 0.0f a float and false a boolean. Writing 1 for a float uniform fails on the kind even
// though the number matches.
struct Expected {
    const char* name;
    Value value;
};

// Checks the status first, then the kind, then the value. The expectations are not fatal, so a
// single failing call can report all three.
void expectCall(const UniformCall& call, const Value& value)
{
    SCOPED_TRACE(call.name);
    EXPECT_EQ(call.status, recorder::StatusOk);
    std::visit(
        [&](const auto& expected) {
            using T = std::decay_t<decltype(expected)>;
            // The visitor receives a const reference, so its type is decayed first; without that
            // none of the comparisons would match and every value would fall into the texture
            // branch.
            if constexpr (std::is_same_v<T, bool>) {
                EXPECT_EQ(call.kind, UniformKind::Bool);
                EXPECT_EQ(call.asBool(), expected);
            } else if constexpr (std::is_same_v<T, int>) {
                EXPECT_EQ(call.kind, UniformKind::Int);
                EXPECT_EQ(call.asInt(), expected);
            } else if constexpr (std::is_same_v<T, float>) {
                EXPECT_EQ(call.kind, UniformKind::Float);
                // Floats are compared with a tolerance because many of them are products or
                // quotients, such as a scale in metres divided by 20.
                EXPECT_NEAR(call.asFloat(), expected, kTolerance);
            } else if constexpr (std::is_same_v<T, lum::Vec3f>) {
                EXPECT_EQ(call.kind, UniformKind::Float3);
                const lum::Vec3f actual = call.asVec3f();
                EXPECT_NEAR(actual.x, expected.x, kTolerance);
                EXPECT_NEAR(actual.y, expected.y, kTolerance);
                EXPECT_NEAR(actual.z, expected.z, kTolerance);
            } else if constexpr (std::is_same_v<T, lum::Vec4f>) {
                EXPECT_EQ(call.kind, UniformKind::Float4);
                const lum::Vec4f actual = call.asVec4f();
                EXPECT_NEAR(actual.x, expected.x, kTolerance);
                EXPECT_NEAR(actual.y, expected.y, kTolerance);
                EXPECT_NEAR(actual.z, expected.z, kTolerance);
                EXPECT_NEAR(actual.w, expected.w, kTolerance);
            } else if constexpr (std::is_same_v<T, Transposed>) {
                EXPECT_EQ(call.kind, UniformKind::Float3x3);
                // The same nine numbers sent without the flag would be read with rows and columns
                // exchanged, so the flag is part of the expected value.
                EXPECT_TRUE(call.transpose);
                const lum::Mat3f actual = call.asMat3f();
                // Elements are numbered row by row, row * 3 + column, so element 5 in a failure
                // message is row 1, column 2.
                for (int i = 0; i < 9; ++i)
                    EXPECT_NEAR(actual[i], expected.matrix[i], kTolerance) << "element " << i;
            } else {
                EXPECT_EQ(call.kind, UniformKind::Texture2D);
                EXPECT_EQ(call.texture, expected.handle) << recorder::describeHandle(call.texture);
            }
        },
        value);
}

// A new Mat3f is the identity, so just the first two diagonal elements need setting and element 8
// stays 1. For 0.05 the diagonal is 0.05, 0.05, 1.
lum::Mat3f scaleMatrix(float s)
{
    lum::Mat3f matrix;
    matrix[0] = s;
    matrix[4] = s;
    return matrix;
}

// Uses the interface's own conversion. The curve itself is therefore not under test here, just
// whether a colour was converted.
float linear(float c)
{
    return ulsi::srgbToLinear(c);
}

// The caller owns the description. Only the file name is set, so tests that need an amount, a
// scale, an offset or an angle add them afterwards.
std::unique_ptr<ulsi::TextureInfo_UnifiedBitmap> bitmapOf(const wchar_t* fileName)
{
    auto bitmap = std::make_unique<ulsi::TextureInfo_UnifiedBitmap>();
    bitmap->set_fileName(UnicodeString(fileName));
    return bitmap;
}

// The texture the cache holds for an image as a brush or break image asks for it.
lum::THandle surfaceImageTexture(ulsi::TextureRef& holder, const wchar_t* fileName)
{
    ulsi::InterfaceUtil::createTexture(holder,
                                       ulsi::TextureParameters(UnicodeString(fileName), false, false));
    return holder.handle();
}

// The normal-map texture a relief image asks for.
lum::THandle reliefTexture(ulsi::TextureRef& holder, const ulsi::TextureInfo& description, float bumpScale,
                           bool smoothing)
{
    lum::Mat3f transform;
    lum::Vec3f amount;
    // The expectation is not fatal because a fatal one returns without a value, which a function
    // with a result cannot do.
    EXPECT_TRUE(ulsi::InterfaceUtil::UpdateTexture(holder, &description, transform, amount, false, 3, true,
                                                   bumpScale, false, false, smoothing));
    return holder.handle();
}

// Adds checks that look at the latest call of a given name, so after a second update they see the
// new value rather than the first one.
class MetalUpdate : public ulsi_test::MetalFixture {
protected:
    void expectLast(ulsi::AShader& material, const Expected& expected)
    {
        // The fatal check below keeps an empty optional from being dereferenced. It leaves this
        // helper alone; the calling test goes on with its next line.
        const std::optional<UniformCall> call = last(material, expected.name);
        ASSERT_TRUE(call.has_value()) << expected.name << " was not sent";
        expectCall(*call, expected.value);
    }
    bool sent(ulsi::AShader& material, const std::string& name) { return last(material, name).has_value(); }
    void expectNoReliefMapAtTheNextUpdate(ulsi::AShader& material)
    {
        // The earlier update did send "u_normal0Map". Without the reset that call would still be
        // found and the last check would fail.
        recorder::reset();
        ASSERT_TRUE(material.update());
        expectLast(material, {"u_normal0MapEnable", false});
        EXPECT_FALSE(sent(material, "u_normal0Map"));
    }
};

// A new metal: every uniform of the update in order, with its value, and nothing refused.
TEST_F(MetalUpdate, NewMetalSendsItsUniformsInOrder)
{
    Material material;
    ASSERT_TRUE(material.update());
    // A new metal behaves as type 0 with finish 0, whose diffuse is 0.957 in sRGB. Expecting the
    // linear value, about 0.905, shows that colours are converted when no variable says otherwise.
    const float grey = linear(0.957f);
    // A new material measures in inches, so a pattern scale of 1 arrives as 0.0254.
    const float metresPerInch = 0.0254f;
    // The derived numbers are the frequency, 1 / (4 + 0.2) for the default hole size and spacing,
    // and the rotation, a quarter turn in radians. Uniforms that need a bound image or a patina,
    // such as "u_brushTransform" and "u_patinaColor", are missing from the list, and the exact
    // count below makes sure they are not sent.
    const Expected kCalls[] = {
        {"u_diffuseColor", lum::Vec3f{grey, grey, grey}},
        {"u_specularColor", lum::Vec3f{1.0f, 1.0f, 1.0f}},
        {"u_reflectSwitcher", 0},
        {"u_diffuseWeight", 1.0f},
        {"u_anisoSwitcher", 0},
        {"u_anisoRotSwitcher", 1},
        {"u_anisotropyAmount", 0.2f},
        {"u_anisoRotationAmount", 0.6f},
        {"u_reflectivity", 0.8f},
        {"u_brdf00Reflectivity", 0.32f},
        {"u_brdf90Reflectivity", 0.8f},
        {"u_brdfCurvePower", 2.0f},
        {"u_bumpSwitcher", 0},
        {"u_uvScale", metresPerInch},
        {"u_otherScale", 1.0f},
        {"u_uvDefScale", 1.0f},
        {"u_anisotropyValue", 0.45f},
        {"u_anisoRotationValue", 1.5707964f},
        {"u_brushMapEnable", false},
        {"u_brushMap", Texture{kNoTexture}},
        {"u_breakMapEnable", false},
        {"u_breakMap", Texture{kNoTexture}},
        {"u_roughness", 0.09169f},
        {"u_SecondSpecularRoughness", 0.01f},
        {"u_UseDiffuseColorForSecondLobe", true},
        {"skipSecondSpecular", false},
        {"u_cutoutsSwitcher", 0},
        {"u_cutoutsSize", 4.0f},
        {"u_cutoutsCenter", 0.0f},
        {"u_cutoutsSpace", 0.2f},
        {"u_uFactor", 1.0f / 4.2f},
        {"_transparentHint", false},
        {"u_cutoutMap", Texture{kNoTexture}},
        {"u_normal0MapEnable", false},
        {"u_normal0Amount", 1.0f},
        {"u_commonTintEnable", false},
        {"u_commonTintColor", lum::Vec4f{1.0f, 1.0f, 1.0f, 1.0f}},
        {"u_colorByObject", false},
    };
    const std::vector<UniformCall> calls = recorder::uniformCalls(material.getHandle());
    // Fatal, because the loop runs over the recorded calls and one call too many would read past
    // the end of the expected list.
    ASSERT_EQ(calls.size(), sizeof(kCalls) / sizeof(kCalls[0]));
    for (std::size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].name, kCalls[i].name) << "call " << i;
        expectCall(calls[i], kCalls[i].value);
    }
    EXPECT_EQ(recorder::shader(material.getHandle()).name, kMetalShader);
}

// With every image, a patina, a built-in relief and a perforation map: the order of the whole update, the
// uniforms of the linked graphs last.
TEST_F(MetalUpdate, FullMetalSendsItsUniformsInOrder)
{
    Material material;
    material.set_scene_unit(kMetre);
    // Type 3 with finish 2 has a reflect switcher of 3, which brings in the break image. It is
    // also a type with a patina, so one material reaches both optional groups.
    material.set_metal_type(3);
    material.set_metal_finish(2);
    material.set_metal_patina(0.5f);
    // Pattern 2 takes the diamond image as its relief, and perforation kind 7 below is the one
    // that uses a linked map.
    material.set_metal_pattern(2);
    material.set_metal_perforations(7);
    material.set_break_def_map(UnicodeString(L"break.png"));
    material.set_bump_diamond_map(UnicodeString(L"diamond.png"));
    const std::unique_ptr<ulsi::TextureInfo_UnifiedBitmap> holes = bitmapOf(L"holes.png");
    material.set_linked_texture_metal_perforations_shader(holes.get());
    ASSERT_TRUE(material.update());

    // Ten names more than for a new metal: the break transform, five patina uniforms, the
    // transform and amount of the cutout map, and the map and transform of the relief. Each group
    // sits right after the uniform it belongs to, and the names around it keep their order.
    const char* kOwn[] = {"u_diffuseColor",
                          "u_specularColor",
                          "u_reflectSwitcher",
                          "u_diffuseWeight",
                          "u_anisoSwitcher",
                          "u_anisoRotSwitcher",
                          "u_anisotropyAmount",
                          "u_anisoRotationAmount",
                          "u_reflectivity",
                          "u_brdf00Reflectivity",
                          "u_brdf90Reflectivity",
                          "u_brdfCurvePower",
                          "u_bumpSwitcher",
                          "u_uvScale",
                          "u_otherScale",
                          "u_uvDefScale",
                          "u_anisotropyValue",
                          "u_anisoRotationValue",
                          "u_brushMapEnable",
                          "u_brushMap",
                          "u_breakMapEnable",
                          "u_breakMap",
                          "u_breakTransform",
                          "n_patinaPercent",
                          "u_patinaEnable",
                          "u_patinaColor",
                          "u_patinaGlossy",
                          "u_patinaBrdf00Reflectivity",
                          "u_roughness",
                          "u_SecondSpecularRoughness",
                          "u_UseDiffuseColorForSecondLobe",
                          "skipSecondSpecular",
                          "u_cutoutsSwitcher",
                          "u_cutoutsSize",
                          "u_cutoutsCenter",
                          "u_cutoutsSpace",
                          "u_uFactor",
                          "_transparentHint",
                          "u_cutoutMap",
                          "u_cutoutTransform",
                          "u_cutoutAmount",
                          "u_normal0MapEnable",
                          "u_normal0Map",
                          "u_normal0Transform",
                          "u_normal0Amount",
                          "u_commonTintEnable",
                          "u_commonTintColor",
                          "u_colorByObject"};
    const std::size_t own = sizeof(kOwn) / sizeof(kOwn[0]);
    const std::vector<UniformCall> calls = recorder::uniformCalls(material.getHandle());
    // Strictly more calls are needed: the linked graphs must send something of their own, and the
    // loop below must not run past the end.
    ASSERT_GT(calls.size(), own);
    for (std::size_t i = 0; i < own; ++i)
        EXPECT_EQ(calls[i].name, kOwn[i]) << "call " << i;
    for (std::size_t i = own; i < calls.size(); ++i) {
        // Searching backwards from position 0 can match nowhere but at the start, so this tests
        // for a prefix.
        const bool graph = calls[i].name.rfind("u_metal_pattern_shader_", 0) == 0 ||
                           calls[i].name.rfind("u_metal_perforations_shader_", 0) == 0;
        EXPECT_TRUE(graph) << calls[i].name;
    }
    expectNoRefusedUniform(material);
    ulsi::TextureRef breakImage;
    expectLast(material, {"u_breakMap", Texture{surfaceImageTexture(breakImage, L"break.png")}});
    // One repetition every 20 metres at a scale of 1 gives 1 / 20 = 0.05.
    expectLast(material, {"u_breakTransform", Transposed{scaleMatrix(0.05f)}});
    // The bound break image lowers the relief from its default height of 1 to 0.08.
    expectLast(material, {"u_normal0Amount", 0.08f});
}

// The shader is asked for at every update, and the same parameters send the same uniforms again.
TEST_F(MetalUpdate, EveryUpdateMakesTheShaderAgain)
{
    Material material;
    material.set_metal_type(3);
    material.set_metal_patina(0.5f);
    ASSERT_TRUE(material.update());
    const std::vector<UniformCall> first = recorder::uniformCalls(material.getHandle());
    ASSERT_TRUE(material.update());
    // Nothing is reset in between, so this list holds the calls of the first update followed by
    // those of the second.
    const std::vector<UniformCall> both = recorder::uniformCalls(material.getHandle());
    EXPECT_EQ(recorder::shader(material.getHandle()).compileCount, 2);
    ASSERT_EQ(both.size(), 2 * first.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(both[first.size() + i].name, first[i].name);
        // The raw numbers are compared without a tolerance: the same parameters must give exactly
        // the same values, with nothing carried over from the first update.
        EXPECT_EQ(both[first.size() + i].floats, first[i].floats) << first[i].name;
        EXPECT_EQ(both[first.size() + i].ints, first[i].ints) << first[i].name;
    }
}

TEST_F(MetalUpdate, FailedShaderCreationSendsNothing)
{
    Material material;
    // The failure applies to one compilation. Nothing is cleared afterwards, and the second update
    // has to recover by itself.
    recorder::failCompile();
    EXPECT_FALSE(material.update());
    EXPECT_TRUE(recorder::uniformCalls(material.getHandle()).empty());
    // The varyings are filled in by a successful update, so a failed first one leaves none.
    EXPECT_EQ(material.numVaryings(), 0);
    EXPECT_TRUE(material.update());
    EXPECT_EQ(material.numVaryings(), 8);
}

// The metal reads the Ward shader's varyings: the tangent frame and every coordinate set.
TEST_F(MetalUpdate, VaryingsAreThoseOfTheWardShader)
{
    Material material;
    ASSERT_TRUE(material.update());
    ulsi_test::WardTestMaterial ward;
    ASSERT_TRUE(ward.update());
    // The loop below uses a fixed count of 8, so this is checked before the two materials are
    // compared with each other.
    ASSERT_EQ(material.numVaryings(), 8);
    ASSERT_EQ(material.numVaryings(), ward.numVaryings());
    for (int i = 0; i < 8; ++i) {
        EXPECT_STREQ(material.varying(i), ward.varying(i));
        EXPECT_EQ(material.varyingType(i), ward.varyingType(i));
        EXPECT_EQ(material.varyingInterpretation(i), ward.varyingInterpretation(i));
    }
    // One literal name fixes the order. The comparison above would also pass if both shaders
    // changed in the same way.
    EXPECT_STREQ(material.varying(7), "uv4");
}

// Which of the two surface images each look binds, given both file names: the break image with a reflect
// switcher of 3, the brush image with a switcher of 2; a bound image makes the relief shallow.
TEST_F(MetalUpdate, SurfaceImagesFollowTypeFinishAndPattern)
{
    // One value per case instead of two flags, because in none of these cases are both images
    // bound.
    enum class Image { None, Brush, Break };
    struct Case {
        int type;
        int finish;
        int pattern;
        Image bound;
    };
    // The image follows the switcher from the translation: type 0 with finish 3 has 2 and takes
    // the brush, type 4 with finish 0 has 3 and takes the break image, type 1 has 4 and takes
    // neither. Type 3 with finish 9 still gets the break image, since an unknown finish leaves the
    // type's own switcher in place, whereas type -1 stays at 0. Pattern 4 removes the break image
    // but leaves the brush image of type 7 alone.
    const Case kCases[] = {
        {0, 0, 0, Image::None},
        {0, 3, 0, Image::Brush},
        {1, 3, 0, Image::None},
        {2, 3, 0, Image::Brush},
        {3, 2, 0, Image::Break},
        {3, 3, 0, Image::Brush},
        {4, 0, 0, Image::Break},
        {5, 3, 0, Image::Brush},
        {6, 1, 0, Image::Break},
        {6, 3, 0, Image::Brush},
        {7, 0, 0, Image::Brush},
        {7, 2, 0, Image::Brush},
        // A linked pattern takes the reflection: no break image.
        {3, 2, 4, Image::None},
        {7, 2, 4, Image::Brush},
        {-1, 0, 0, Image::None},
        {3, 9, 0, Image::Break},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message()
                     << "type " << c.type << " finish " << c.finish << " pattern " << c.pattern);
        Material material;
        material.set_scene_unit(kMetre);
        material.set_metal_type(c.type);
        material.set_metal_finish(c.finish);
        material.set_metal_pattern(c.pattern);
        // A height that differs from both 0.08 and the default of 1, so the amount shows which
        // rule supplied it.
        material.set_metal_pattern_height(0.7f);
        material.set_brush_def_map(UnicodeString(L"brush.png"));
        material.set_break_def_map(UnicodeString(L"break.png"));
        recorder::reset();
        ASSERT_TRUE(material.update());

        ulsi::TextureRef brush;
        ulsi::TextureRef breakImage;
        const lum::Mat3f scale = scaleMatrix(1.0f / 20.0f);
        expectLast(material, {"u_brushMapEnable", c.bound == Image::Brush});
        // The map uniform is sent either way; an image that does not apply is replaced by the
        // invalid handle. The transform below is sent for a bound image alone.
        expectLast(material,
                   {"u_brushMap", Texture{c.bound == Image::Brush ? surfaceImageTexture(brush, L"brush.png")
                                                                  : kNoTexture}});
        EXPECT_EQ(sent(material, "u_brushTransform"), c.bound == Image::Brush);
        if (c.bound == Image::Brush) expectLast(material, {"u_brushTransform", Transposed{scale}});
        expectLast(material, {"u_breakMapEnable", c.bound == Image::Break});
        expectLast(material, {"u_breakMap",
                              Texture{c.bound == Image::Break ? surfaceImageTexture(breakImage, L"break.png")
                                                              : kNoTexture}});
        EXPECT_EQ(sent(material, "u_breakTransform"), c.bound == Image::Break);
        if (c.bound == Image::Break) expectLast(material, {"u_breakTransform", Transposed{scale}});
        expectLast(material, {"u_normal0Amount", c.bound == Image::None ? 0.7f : 0.08f});
        // Pattern 0 has no relief and pattern 4 has no description linked here, so the relief
        // stays off although the amount is sent.
        expectLast(material, {"u_normal0MapEnable", false});
    }
}

// Without a file name an image does not apply, and one that cannot be read is switched off: the relief
// keeps its own height.
TEST_F(MetalUpdate, SurfaceImageWithoutATextureIsSwitchedOff)
{
    for (const wchar_t* fileName : {L"", L"missing.png"}) {
        Material material;
        // Type 7 asks for the brush image with every finish, so the file name is what decides in
        // this test.
        material.set_metal_type(7);
        material.set_metal_pattern_height(0.4f);
        material.set_brush_def_map(UnicodeString(fileName));
        ASSERT_TRUE(material.update());
        expectLast(material, {"u_brushMapEnable", false});
        expectLast(material, {"u_brushMap", Texture{kNoTexture}});
        EXPECT_FALSE(sent(material, "u_brushTransform"));
        // The shallow amount depends on a texture that was actually bound, not on the type asking
        // for one.
        expectLast(material, {"u_normal0Amount", 0.4f});
    }
}

// The built-in images are placed in metres of the scene: one repetition every 20 metres at a scale of 1.
TEST_F(MetalUpdate, SceneUnitPlacesTheBuiltInImages)
{
    struct Case {
        int sceneUnit;
        float metresPerUnit;
    };
    // The last unit is not a known one and must give a factor of 1 rather than 0 or a failure.
    const Case kCases[] = {{kMetre, 1.0f},
                           {halvard::platform::data::units::kUnitInch, 0.0254f},
                           {halvard::platform::data::units::kUnitMillimeter, 0.001f},
                           // No conversion: lengths as they stand.
                           {4242, 1.0f}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.sceneUnit);
        Material material;
        material.set_scene_unit(c.sceneUnit);
        material.set_metal_pattern_scale(2.0f);
        material.set_metal_type(7);
        material.set_brush_def_map(UnicodeString(L"brush.png"));
        ASSERT_TRUE(material.update());
        // For inches this is 2 x 0.0254 / 20 = 0.00254, for millimetres 2 x 0.001 / 20 = 0.0001.
        const float s = 2.0f * c.metresPerUnit / 20.0f;
        // The millimetre value is just 0.0001, so the usual tolerance of 0.000001 would allow an
        // error of one percent.
        EXPECT_NEAR(material.getBuildInMapUVScale(), s, 1e-7f);
        expectLast(material, {"u_uvScale", 2.0f * c.metresPerUnit});
        // This one carries the pattern scale without the unit, so it is 2 in every case.
        expectLast(material, {"u_otherScale", 2.0f});
        expectLast(material, {"u_brushTransform", Transposed{scaleMatrix(s)}});
    }
}

TEST_F(MetalUpdate, PatinaUniformsOnlyAboveTheThreshold)
{
    const char* kPatina[] = {"n_patinaPercent", "u_patinaEnable", "u_patinaColor", "u_patinaGlossy",
                             "u_patinaBrdf00Reflectivity"};
    struct Case {
        float patina;
        bool sent;
        float percent;
    };
    // The threshold itself does not count: 0.01 sends nothing and 0.011 does. Negative amounts and
    // not a number are held to 0 and so fall below it.
    const Case kCases[] = {{0.01f, false, 0.0f},
                           {0.011f, true, 0.011f},
                           {0.0f, false, 0.0f},
                           {-3.0f, false, 0.0f},
                           {std::numeric_limits<float>::quiet_NaN(), false, 0.0f},
                           // Held to the range the translation used.
                           {5.0f, true, 1.0f}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.patina);
        Material material;
        material.set_metal_type(3);
        material.set_metal_patina(c.patina);
        ASSERT_TRUE(material.update());
        // The five uniforms go together; a patina that does not apply sends none of them, not even
        // "u_patinaEnable" as false.
        for (const char* name : kPatina)
            EXPECT_EQ(sent(material, name), c.sent) << name;
        if (!c.sent) continue;
        // The translation gets the unheld amount and must hold it just as the material does. The
        // black asset colour makes no difference, because type 3 takes its colours from the table.
        const ulsi::MetalTranslation metal = ulsi::translateMetal(3, 0, c.patina, {0, 0, 0, 1});
        expectLast(material, {"n_patinaPercent", c.percent});
        expectLast(material, {"u_patinaEnable", true});
        expectLast(material, {"u_patinaColor", metal.patinaColor});
        expectLast(material, {"u_patinaGlossy", 0.98f});
        expectLast(material, {"u_patinaBrdf00Reflectivity", metal.patinaBrdf00});
    }
}

TEST_F(MetalUpdate, DebugVariablesReachTheLobeUniforms)
{
    Material material;
    {
        // The variables last until the end of this block, so the second update below runs without
        // them.
        const ScopedDVar roughness(ulsi::MetalDVars::roughness, "0.2");
        const ScopedDVar second(ulsi::MetalDVars::secondRoughness, "0.03");
        const ScopedDVar skip(ulsi::MetalDVars::skipSecondSpecular, "true");
        ASSERT_TRUE(material.update());
        expectLast(material, {"u_roughness", 0.2f});
        expectLast(material, {"u_SecondSpecularRoughness", 0.03f});
        expectLast(material, {"skipSecondSpecular", true});
    }
    // The same material goes back to the table values, which shows that the variables are read at
    // each update and not kept from the first one.
    ASSERT_TRUE(material.update());
    expectLast(material, {"u_roughness", 0.09169f});
    expectLast(material, {"skipSecondSpecular", false});
}

TEST_F(MetalUpdate, TintAndColourByObject)
{
    Material material;
    material.set_common_Tint_toggle(true);
    material.set_common_Tint_color({0.5f, 0.25f, 0.75f, 0.4f});
    material.set_metal_color_by_object(true);
    ASSERT_TRUE(material.update());
    expectLast(material, {"u_commonTintEnable", true});
    // The three colour components are converted to linear, while the fourth is passed on as it
    // stands.
    expectLast(material, {"u_commonTintColor", lum::Vec4f{linear(0.5f), linear(0.25f), linear(0.75f), 0.4f}});
    expectLast(material, {"u_colorByObject", true});
}

// Perforations make the metal transparent; a map is bound only for kind 7 with a linked description.
TEST_F(MetalUpdate, PerforationsAndTheirMap)
{
    const std::unique_ptr<ulsi::TextureInfo_UnifiedBitmap> holes = bitmapOf(L"holes.png");
    // Three different components, because one float is sent: the first, 0.5, has to arrive as
    // "u_cutoutAmount".
    holes->set_amount({0.5f, 0.25f, 0.125f});
    holes->set_scale({2.0f, 4.0f});
    holes->set_offset({0.25f, 0.5f});
    const lum::Mat3f holesTransform =
        ulsi::InterfaceUtil::convert3fTransformMatrix(ulsi::InterfaceUtil::calcTransformMatrix(*holes));

    {
        Material material;
        // Kind 3 has no use for a map, so the linked description is dropped during the update and
        // the handle sent is the invalid one.
        material.set_metal_perforations(3);
        material.set_linked_texture_metal_perforations_shader(holes.get());
        ASSERT_TRUE(material.update());
        EXPECT_TRUE(material.isTransparent());
        expectLast(material, {"_transparentHint", true});
        expectLast(material, {"u_cutoutsSwitcher", 3});
        expectLast(material, {"u_cutoutMap", Texture{kNoTexture}});
        EXPECT_FALSE(material.has_linked_texture_metal_perforations_shader());
    }
    {
        Material material;
        material.set_metal_perforations(7);
        material.set_linked_texture_metal_perforations_shader(holes.get());
        ASSERT_TRUE(material.update());
        ulsi::TextureRef expected;
        lum::Mat3f transform;
        lum::Vec3f amount;
        // The request differs from that of a relief: it is not turned into a normal map, and bump
        // scale and smoothing have neutral values.
        ASSERT_TRUE(ulsi::InterfaceUtil::UpdateTexture(expected, holes.get(), transform, amount, false, 3,
                                                       false, 1.0f, false, false, false));
        expectLast(material, {"u_cutoutMap", Texture{expected.handle()}});
        expectLast(material, {"u_cutoutTransform", Transposed{holesTransform}});
        expectLast(material, {"u_cutoutAmount", 0.5f});
        expectLast(material, {"u_cutoutsSwitcher", 7});
        EXPECT_TRUE(material.has_linked_texture_metal_perforations_shader());
        expectNoRefusedUniform(material);
    }
    {
        // A map that cannot be read switches the perforations off.
        Material material;
        material.set_metal_perforations(7);
        const std::unique_ptr<ulsi::TextureInfo_UnifiedBitmap> missing = bitmapOf(L"missing.png");
        material.set_linked_texture_metal_perforations_shader(missing.get());
        ASSERT_TRUE(material.update());
        expectLast(material, {"u_cutoutMap", Texture{kNoTexture}});
        // The parameter is still 7, but the value sent is 0: without a readable map there are no
        // holes to cut.
        expectLast(material, {"u_cutoutsSwitcher", 0});
        EXPECT_FALSE(sent(material, "u_cutoutTransform"));
    }
    {
        // Kind 7 without a description has no map to bind.
        Material material;
        // Differs from the unreadable map above: with no description there is no failed load, and
        // the switcher is sent as 7.
        material.set_metal_perforations(7);
        ASSERT_TRUE(material.update());
        expectLast(material, {"u_cutoutMap", Texture{kNoTexture}});
        expectLast(material, {"u_cutoutsSwitcher", 7});
    }
}

// A procedural perforation map is evaluated by the generated code: the shader is its own variant, and the
// graph's uniforms are declared and accepted.
TEST_F(MetalUpdate, ProceduralPerforationMapIsGenerated)
{
    Material material;
    material.set_metal_perforations(7);
    ulsi::TextureInfo_Checker checker;
    material.set_linked_texture_metal_perforations_shader(&checker);
    ASSERT_TRUE(material.update());
    const recorder::ShaderState state = recorder::shader(material.getHandle());
    // The suffix of a variant has nine characters. Its length is checked, not its content.
    EXPECT_EQ(state.name.size(), std::string(kMetalShader).size() + 9) << state.name;
    EXPECT_NE(state.text.find("cutout_opacity = Checker("), std::string::npos);
    // The pattern is computed in the shader, so there is no image to bind although a map is
    // linked.
    expectLast(material, {"u_cutoutMap", Texture{kNoTexture}});
    expectNoRefusedUniform(material);
    EXPECT_TRUE(sent(material, "u_metal_perforations_shader_Checker_color1"));
}

TEST_F(MetalUpdate, PerforationFrequencyStaysFinite)
{
    struct Case {
        float size;
        float space;
        float frequency;
    };
    // The frequency is 1 / (size + space), so 1 and 1 give 0.5. The last two cases add up to 0,
    // where the division would give infinity; 0 is sent instead.
    const Case kCases[] = {
        {4.0f, 0.2f, 1.0f / 4.2f}, {1.0f, 1.0f, 0.5f}, {0.0f, 0.0f, 0.0f}, {-0.2f, 0.2f, 0.0f}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.size << " + " << c.space);
        Material material;
        material.set_metal_perforations_size(c.size);
        material.set_metal_perforations_space(c.space);
        ASSERT_TRUE(material.update());
        expectLast(material, {"u_uFactor", c.frequency});
    }
}

// Patterns 2 and 3 link their built-in image to "metal_pattern_shader" and relieve with it; another pattern
// takes the link away again.
TEST_F(MetalUpdate, BuiltInReliefPatterns)
{
    struct Case {
        int pattern;
        const wchar_t* image;
    };
    // Both images are set on the material in both cases, so binding the right one depends on the
    // pattern number alone.
    for (const Case& c : {Case{2, L"diamond.png"}, Case{3, L"checker.png"}}) {
        SCOPED_TRACE(c.pattern);
        Material material;
        material.set_scene_unit(kMetre);
        material.set_metal_pattern(c.pattern);
        material.set_metal_pattern_height(0.6f);
        material.set_bump_diamond_map(UnicodeString(L"diamond.png"));
        material.set_bump_checker_map(UnicodeString(L"checker.png"));
        ASSERT_TRUE(material.update());

        // The material made this description itself during the update. The getter returns the base
        // type, and the cast shows that it is a bitmap.
        const auto* linked = dynamic_cast<const ulsi::TextureInfo_UnifiedBitmap*>(
            material.get_linked_texture_metal_pattern_shader());
        ASSERT_NE(linked, nullptr);
        EXPECT_TRUE(linked->get_fileName() == UnicodeString(c.image));
        EXPECT_TRUE(linked->get_scale() == (lum::Vec2f{0.05f, 0.05f}));

        ulsi::TextureRef expected;
        const std::unique_ptr<ulsi::TextureInfo_UnifiedBitmap> image = bitmapOf(c.image);
        expectLast(material, {"u_bumpSwitcher", c.pattern});
        expectLast(material, {"u_normal0MapEnable", true});
        // Bump scale 4 and smoothing belong to the built-in reliefs. With other values the cache
        // would be asked for a different texture and the handles would not match.
        expectLast(material, {"u_normal0Map", Texture{reliefTexture(expected, *image, 4.0f, true)}});
        expectLast(material, {"u_normal0Transform", Transposed{scaleMatrix(0.05f)}});
        expectLast(material, {"u_normal0Amount", 0.6f});
        expectNoRefusedUniform(material);

        material.set_metal_pattern(0);
        // The link was made by the material and not by a host, so the material also has to remove
        // it once the pattern changes.
        expectNoReliefMapAtTheNextUpdate(material);
        EXPECT_FALSE(material.has_linked_texture_metal_pattern_shader());
    }
}

// The first update that chooses a built-in relief makes a shader that already declares the relief's graph,
// so its uniforms are accepted and each one declared receives a value.
TEST_F(MetalUpdate, FirstUpdateWithABuiltInReliefDeclaresItsGraph)
{
    // A single update on a new material is the point here: if the image were linked after the
    // shader was made, its graph would first be declared at the second update and these uniforms
    // would be refused.
    Material material;
    material.set_metal_pattern(3);
    material.set_bump_checker_map(UnicodeString(L"checker.png"));
    ASSERT_TRUE(material.update());
    expectNoRefusedUniform(material);
    const recorder::ShaderState state = recorder::shader(material.getHandle());
    // Counted so that the loop cannot pass by finding nothing; the check after it demands at least
    // one declared uniform of the graph.
    int graphUniforms = 0;
    for (const recorder::UniformDeclaration& declaration : state.uniforms) {
        if (declaration.name.rfind("u_metal_pattern_shader_", 0) != 0) continue;
        ++graphUniforms;
        // A declared uniform without a value would keep whatever the shader starts with, so each
        // declaration of the graph is looked up among the calls.
        EXPECT_TRUE(recorder::lastUniform(material.getHandle(), declaration.name).has_value())
            << declaration.name;
    }
    EXPECT_GT(graphUniforms, 0);
    EXPECT_NE(state.text.find("normal0 = UnifiedBitmap("), std::string::npos);
}

// A built-in pattern without its image keeps the relief switched on with no texture.
TEST_F(MetalUpdate, BuiltInPatternWithoutItsImage)
{
    for (const wchar_t* fileName : {L"", L"missing.png"}) {
        Material material;
        material.set_metal_pattern(2);
        material.set_bump_diamond_map(UnicodeString(fileName));
        ASSERT_TRUE(material.update());
        // Unlike a brush or break image, a relief that has no texture is not switched off: the
        // flag stays true and the handle is the invalid one.
        expectLast(material, {"u_normal0MapEnable", true});
        expectLast(material, {"u_normal0Map", Texture{kNoTexture}});
        EXPECT_TRUE(material.hasNormalMap0());
    }
}

// A brush image bound before the built-in image yields to it but keeps its shallow amount.
TEST_F(MetalUpdate, BuiltInImageWinsOverTheBrushImage)
{
    Material material;
    material.set_scene_unit(kMetre);
    // Type 7 binds the brush image first, which also sets the amount to 0.08. The diamond image
    // then takes over the relief map but not the amount.
    material.set_metal_type(7);
    material.set_metal_pattern(2);
    material.set_brush_def_map(UnicodeString(L"brush.png"));
    material.set_bump_diamond_map(UnicodeString(L"diamond.png"));
    ASSERT_TRUE(material.update());
    ulsi::TextureRef expected;
    expectLast(material, {"u_brushMapEnable", true});
    // The temporary description lives until the end of this statement, which is long enough for
    // the request that reads it.
    expectLast(material,
               {"u_normal0Map", Texture{reliefTexture(expected, *bitmapOf(L"diamond.png"), 4.0f, true)}});
    expectLast(material, {"u_normal0Amount", 0.08f});
}

// Pattern 4 relieves with the host's description: a bitmap becomes a normal map placed by the upper-left
// 3 x 3 of its transform, and the reflection switcher is 1.
TEST_F(MetalUpdate, HostLinkedBitmapRelief)
{
    const std::unique_ptr<ulsi::TextureInfo_UnifiedBitmap> pattern = bitmapOf(L"pattern.png");
    pattern->set_scale({2.0f, 3.0f});
    pattern->set_offset({0.5f, 0.25f});
    // The rotation fills elements off the diagonal, so a matrix sent with rows and columns
    // exchanged would be noticed; a pure scale would hide that.
    pattern->set_angle({0.0f, 0.0f, 30.0f});
    const lum::Mat4f m = ulsi::InterfaceUtil::calcTransformMatrix(*pattern);
    lum::Mat3f upperLeft;
    // Drops the last row and the last column of the 4 x 4 matrix. Row 1, column 2 is element 6
    // there and element 5 here.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            upperLeft[row * 3 + column] = m[row * 4 + column];

    Material material;
    material.set_metal_type(3);
    material.set_metal_pattern(4);
    material.set_metal_pattern_height(0.9f);
    material.set_linked_texture_metal_pattern_shader(pattern.get());
    ASSERT_TRUE(material.update());
    ulsi::TextureRef expected;
    // Type 3 would have a switcher of 3. Pattern 4 replaces it with 1, which is also why no break
    // image is bound and the height of 0.9 goes through unchanged.
    expectLast(material, {"u_reflectSwitcher", 1});
    expectLast(material, {"u_bumpSwitcher", 4});
    expectLast(material, {"u_normal0MapEnable", true});
    // A host's image is used as it is, with a bump scale of 1 and no smoothing, unlike the
    // built-in ones.
    expectLast(material, {"u_normal0Map", Texture{reliefTexture(expected, *pattern, 1.0f, false)}});
    expectLast(material, {"u_normal0Transform", Transposed{upperLeft}});
    expectLast(material, {"u_normal0Amount", 0.9f});
    EXPECT_TRUE(material.has_linked_texture_metal_pattern_shader());
    expectNoRefusedUniform(material);

    // Without a description pattern 4 has no relief map.
    material.clear_linked_texture_metal_pattern_shader();
    expectNoReliefMapAtTheNextUpdate(material);
}

// A procedural description of pattern 4 is evaluated by the generated code through "normal0".
TEST_F(MetalUpdate, HostLinkedProceduralRelief)
{
    Material material;
    material.set_metal_pattern(4);
    ulsi::TextureInfo_Noise noise;
    material.set_linked_texture_metal_pattern_shader(&noise);
    ASSERT_TRUE(material.update());
    const recorder::ShaderState state = recorder::shader(material.getHandle());
    EXPECT_EQ(state.name.size(), std::string(kMetalShader).size() + 9) << state.name;
    // A procedural relief is assigned to "normal0UP", while a bitmap relief is assigned to
    // "normal0" itself, so this text also tells the two kinds apart.
    EXPECT_NE(state.text.find("normal0UP = Noise("), std::string::npos);
    expectLast(material, {"u_normal0MapEnable", true});
    // The relief is switched on without a texture, because the generated code supplies it.
    expectLast(material, {"u_normal0Map", Texture{kNoTexture}});
    expectNoRefusedUniform(material);
}

// On the precompiled road the shader is instantiated once while its name stays, and a procedural relief
// gives way to its fallback image.
TEST_F(MetalUpdate, PrecompiledRoadKeepsTheShaderAndTakesTheFallback)
{
    const Ulvo::Objects::UStringA* compileName = nullptr;
    // The factory writes the text of the plain metal shader, which is then registered under the
    // name the material will ask for. This has to happen before the first update, or there would
    // be nothing to instantiate.
    const std::string text = ulsi::AShader::shaderFactory()->CreateShader(
        Ulvo::Objects::InternA(kMetalShader), nullptr, &compileName);
    ASSERT_FALSE(text.empty());
    recorder::registerPrecompiled(L"UlvoLumoraShaders", kMetalShader, text);
    const ScopedDVar precompiled(ulsi::usePrecompiledShaders, "true");

    Material material;
    material.set_metal_pattern(4);
    ulsi::TextureInfo_Noise noise;
    // Precompiled code cannot contain the noise graph, so the description's fallback image has to
    // stand for it.
    noise.set_fallbackFileName(UnicodeString(L"pattern.png"));
    material.set_linked_texture_metal_pattern_shader(&noise);
    ASSERT_TRUE(material.update());
    ASSERT_TRUE(material.update());
    const recorder::ShaderState state = recorder::shader(material.getHandle());
    EXPECT_EQ(state.name, kMetalShader);
    // Two updates, one instantiation and no compilation: while the name stays the same the shader
    // is kept, whereas the compiled road makes it again at each update.
    EXPECT_EQ(state.instantiateCount, 1);
    EXPECT_EQ(state.compileCount, 0);
    ulsi::TextureRef expected;
    // The fallback is requested like a host's bitmap, with a bump scale of 1 and no smoothing.
    expectLast(material,
               {"u_normal0Map", Texture{reliefTexture(expected, *bitmapOf(L"pattern.png"), 1.0f, false)}});
}

// A pattern above 4 switches the relief on with the transform of a bound surface image, or the identity
// when none was bound; a pattern below 0 has no relief, like 0 and 1.
TEST_F(MetalUpdate, PatternOutsideTheKnownOnes)
{
    {
        Material material;
        material.set_metal_pattern(5);
        ASSERT_TRUE(material.update());
        expectLast(material, {"u_normal0MapEnable", true});
        expectLast(material, {"u_normal0Map", Texture{kNoTexture}});
        // A new matrix is the identity, which is what the transform holds when no surface image
        // has filled it.
        expectLast(material, {"u_normal0Transform", Transposed{lum::Mat3f{}}});
        expectNoRefusedUniform(material);
    }
    {
        Material material;
        material.set_scene_unit(kMetre);
        material.set_metal_type(7);
        material.set_metal_pattern(9);
        material.set_brush_def_map(UnicodeString(L"brush.png"));
        ASSERT_TRUE(material.update());
        ulsi::TextureRef brush;
        // The relief is given the brush texture itself, as loaded for the surface, and not a
        // normal map made from it.
        expectLast(material, {"u_normal0Map", Texture{surfaceImageTexture(brush, L"brush.png")}});
        expectLast(material, {"u_normal0Transform", Transposed{scaleMatrix(0.05f)}});
    }
    for (int pattern : {-1, -100, 1}) {
        SCOPED_TRACE(pattern);
        Material material;
        material.set_metal_pattern(pattern);
        ASSERT_TRUE(material.update());
        expectLast(material, {"u_normal0MapEnable", false});
        // The switcher carries the pattern number unchanged, even a negative one; the relief is
        // kept off by its own flag.
        expectLast(material, {"u_bumpSwitcher", pattern});
        EXPECT_FALSE(material.hasNormalMap0());
    }
}

// The update keeps a host's description only where the pattern (4) or the perforations (7) use it; a dropped
// one is gone before the shader is made, so the shader carries no code of it.
TEST_F(MetalUpdate, UnusedLinkedDescriptionsAreDropped)
{
    struct Case {
        int pattern;
        int perforations;
        bool patternKept;
        bool perforationsKept;
    };
    // The values on both sides of the used ones are covered, such as pattern 5 and perforation
    // kind 8, and so is each description being kept without the other.
    const Case kCases[] = {
        {0, 0, false, false}, {1, 3, false, false}, {5, 8, false, false}, {-1, -7, false, false},
        {4, 0, true, false},  {0, 7, false, true},  {4, 7, true, true},
    };
    // Declared outside the loop, so the descriptions outlive each of the materials they are linked
    // to.
    ulsi::TextureInfo_Noise noise;
    ulsi::TextureInfo_Checker checker;
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << "pattern " << c.pattern << " perforations " << c.perforations);
        Material material;
        material.set_metal_pattern(c.pattern);
        material.set_metal_perforations(c.perforations);
        // Both descriptions are linked in every case, so whether one survives is decided by the
        // update and not by the setup.
        material.set_linked_texture_metal_pattern_shader(&noise);
        material.set_linked_texture_metal_perforations_shader(&checker);
        ASSERT_TRUE(material.update());
        EXPECT_EQ(material.has_linked_texture_metal_pattern_shader(), c.patternKept);
        EXPECT_EQ(material.has_linked_texture_metal_perforations_shader(), c.perforationsKept);
        const recorder::ShaderState state = recorder::shader(material.getHandle());
        // Both pieces of text are required, the call and the variable it is assigned to, so that
        // the relief is recognised as the host's procedural one.
        EXPECT_EQ(state.text.find("Noise(") != std::string::npos &&
                      state.text.find("normal0UP") != std::string::npos,
                  c.patternKept);
        EXPECT_EQ(state.text.find("cutout_opacity = Checker(") != std::string::npos, c.perforationsKept);
        // With both descriptions dropped nothing generated is left, and the shader must go back to
        // its plain name.
        if (!c.patternKept && !c.perforationsKept) {
            EXPECT_EQ(state.name, kMetalShader);
        }
        expectNoRefusedUniform(material);
    }
}

// The built-in relief replaces a description the host linked while the pattern is 2 or 3.
TEST_F(MetalUpdate, BuiltInReliefReplacesTheHostDescription)
{
    Material material;
    material.set_metal_pattern(2);
    material.set_bump_diamond_map(UnicodeString(L"diamond.png"));
    ulsi::TextureInfo_Noise noise;
    // Linked after the pattern was chosen but before the update, and it is the update that puts
    // the built-in image in its place.
    material.set_linked_texture_metal_pattern_shader(&noise);
    ASSERT_TRUE(material.update());
    const auto* linked = dynamic_cast<const ulsi::TextureInfo_UnifiedBitmap*>(
        material.get_linked_texture_metal_pattern_shader());
    ASSERT_NE(linked, nullptr);
    EXPECT_TRUE(linked->get_fileName() == UnicodeString(L"diamond.png"));
    // The plain name shows that the noise was gone before the shader was made, and that a bitmap
    // relief does not lead to a variant of its own.
    EXPECT_EQ(recorder::shader(material.getHandle()).name, kMetalShader);
    expectNoRefusedUniform(material);
}

// What a decal over the metal takes: the relief of pattern 2 on, as a new description the caller owns.
TEST_F(MetalUpdate, NormalMapQueriesForADecal)
{
    struct Case {
        int pattern;
        bool linked;
        // Kept apart from the file name because the two queries may differ: for patterns 5 and 9
        // the material reports a relief but has no description to hand out.
        bool hasMap;
        // Null: no map.
        const wchar_t* fileName;
    };
    const Case kCases[] = {
        {-1, true, false, nullptr},       {0, true, false, nullptr},        {1, true, false, nullptr},
        {2, false, true, L"diamond.png"}, {3, false, true, L"checker.png"}, {4, false, false, nullptr},
        {4, true, true, L"pattern.png"},  {5, true, true, nullptr},         {9, false, true, nullptr},
    };
    const std::unique_ptr<ulsi::TextureInfo_UnifiedBitmap> pattern = bitmapOf(L"pattern.png");
    pattern->set_scale({3.0f, 5.0f});
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << "pattern " << c.pattern << (c.linked ? " linked" : ""));
        Material material;
        material.set_scene_unit(kMetre);
        material.set_metal_pattern_scale(3.0f);
        material.set_metal_pattern(c.pattern);
        material.set_bump_diamond_map(UnicodeString(L"diamond.png"));
        material.set_bump_checker_map(UnicodeString(L"checker.png"));
        if (c.linked) material.set_linked_texture_metal_pattern_shader(pattern.get());
        // No update has run. The queries answer from the parameters alone, so a decal does not
        // depend on the metal having been updated first.
        EXPECT_EQ(material.hasNormalMap0(), c.hasMap);
        // The returned pointer belongs to the caller, so it is taken over at once and released at
        // the end of each case.
        std::unique_ptr<ulsi::TextureInfo> map(material.getNormalMap0());
        ASSERT_EQ(map != nullptr, c.fileName != nullptr);
        if (map) {
            const auto* bitmap = dynamic_cast<const ulsi::TextureInfo_UnifiedBitmap*>(map.get());
            ASSERT_NE(bitmap, nullptr);
            EXPECT_TRUE(bitmap->get_fileName() == UnicodeString(c.fileName));
            // A built-in image is placed by the pattern scale, 3 / 20 = 0.15 in metres, while the
            // host's description keeps its own scale of 3 and 5.
            const lum::Vec2f scale = c.pattern == 4 ? lum::Vec2f{3.0f, 5.0f} : lum::Vec2f{0.15f, 0.15f};
            EXPECT_NEAR(bitmap->get_scale().x, scale.x, kTolerance);
            EXPECT_NEAR(bitmap->get_scale().y, scale.y, kTolerance);
            // Handing out the linked description itself would have the caller delete an object
            // that belongs to the host.
            EXPECT_NE(map.get(), material.get_linked_texture_metal_pattern_shader());
        }
        EXPECT_FALSE(material.hasNormalMap1());
        EXPECT_FALSE(material.hasNormalProcedureMap());
    }

    Material material;
    material.set_metal_pattern(2);
    EXPECT_EQ(material.getNormalMap0(), nullptr) << "no image name";
    // This is the parameter itself and not a copy: writing through it changes the pattern height
    // of the metal, as the last line shows.
    ulsi::Parameter<float>* amount = material.getNormalAmount0();
    ASSERT_NE(amount, nullptr);
    amount->value() = 0.25f;
    EXPECT_FLOAT_EQ(material.get_metal_pattern_height(), 0.25f);
}

// A decal without a bump of its own over a metal with a built-in relief takes the relief image and height.
TEST_F(MetalUpdate, DecalOverTheMetalTakesItsRelief)
{
    Material metal;
    metal.set_metal_pattern(3);
    metal.set_metal_pattern_height(0.35f);
    metal.set_bump_checker_map(UnicodeString(L"checker.png"));
    ulsi_test::Stackable<ulsi::DecalAppearanceMaterial> decal;
    // The hint is how the decal learns about the material below it, so it has to be set before the
    // decal is updated.
    ulsi::AMaterial::MaterialUpdateHint hint(&metal);
    decal.setUpdateHint(&hint);
    ASSERT_TRUE(decal.update());

    const auto* relief =
        dynamic_cast<const ulsi::TextureInfo_UnifiedBitmap*>(decal.get_linked_texture_ward_normal0_map());
    ASSERT_NE(relief, nullptr);
    EXPECT_TRUE(relief->get_fileName() == UnicodeString(L"checker.png"));
    // Compared exactly, since the height is handed over without any calculation.
    EXPECT_EQ(decal.get_generic_bump_amount(), 0.35f);
    // The metal reports neither a second normal map nor a procedural one, so these two inputs of
    // the decal stay off.
    EXPECT_FALSE(decal.get_ward_normal1_enable());
    EXPECT_EQ(decal.get_ward_procedure_enable(), 0);
}

TEST_F(MetalUpdate, ProceduralInputs)
{
    Material material;
    // The lookup goes from the name of an input in the shader to the parameter that feeds it:
    // "normal0" leads to "metal_pattern_shader" and "cutout_opacity" to
    // "metal_perforations_shader". Names the metal does not generate code for give null, and so
    // does a null name.
    const ulsi::AParameter* normal0 =
        material.getProceduralParameterByName(Ulvo::Objects::InternA("normal0"));
    const ulsi::AParameter* cutout =
        material.getProceduralParameterByName(Ulvo::Objects::InternA("cutout_opacity"));
    ASSERT_NE(normal0, nullptr);
    ASSERT_NE(cutout, nullptr);
    EXPECT_STREQ(normal0->getName().c_str(), "metal_pattern_shader");
    EXPECT_STREQ(cutout->getName().c_str(), "metal_perforations_shader");
    for (const char* other : {"diffuse", "normal1", "transparency"})
        EXPECT_EQ(material.getProceduralParameterByName(Ulvo::Objects::InternA(other)), nullptr) << other;
    EXPECT_EQ(material.getProceduralParameterByName(nullptr), nullptr);
}

// The two parameters the asset always states hold fixed values without one: full relief height and no
// sample count.
TEST_F(MetalUpdate, HeightAndSampleCountHaveFixedDefaults)
{
    Material material;
    EXPECT_EQ(material.get_metal_pattern_height(), 1.0f);
    EXPECT_EQ(material.get_reflection_glossy_samples(), 0);
    // Values different from the defaults, so that the clears below have something to undo and must
    // bring back 1 and 0 instead of leaving the last value.
    material.set_metal_pattern_height(0.3f);
    material.set_reflection_glossy_samples(16);
    material.clear_metal_pattern_height();
    material.clear_reflection_glossy_samples();
    EXPECT_EQ(material.get_metal_pattern_height(), 1.0f);
    EXPECT_EQ(material.get_reflection_glossy_samples(), 0);
}

} // namespace
