/*
 * Checks which uniforms the metallic paint material sends to its shader, in what order and with
 * what values. A typical test sets properties on a paint, runs an update, then reads back the
 * calls the recorder holds for the paint's shader handle and compares them with expected rows or
 * an exact list of names. The recorder, the linearization mode and the precompiled switch are
 * shared state outside the paint, so they have to be set up before the update they are meant to
 * influence. The last test needs none of this and queries a paint that was never updated.
 */
#include "materials/AssetMaterialTestSupport.h"

#include "UlvoLumoraShaderInterface/InterfaceFactory.h"
#include "UlvoLumoraShaderInterface/ShaderFactory.h"
#include "UlvoLumoraShaderInterface/TextureInfoProcedural.h"
#include "support/InMemoryImageReader.h"

#include "Ulvo/Objects.h"

namespace {

using namespace ulsi_test;
using recorder::UniformCall;

// Used in two ways: as the name a generated shader must carry, and as the name under which the
// precompiled one is registered.
constexpr const char* kPaintShader = "hvd_lmsh_Mtl_MetallicPaint";

// The public destructor lets a test hold a paint as a plain local variable, where the factory's
// object is kept in an Owned pointer instead.
struct Paint : ulsi::MetallicPaint2Material {
    ~Paint() override = default;
};

std::vector<UniformCall> paintCalls(lum::THandle shader)
{
    // The exact name lists compared with this result contain no name with the given prefix, so the
    // prefix marks calls to drop, not calls to keep.
    return ownCalls(shader, {"u_metallicpaint_"});
}

// Order matters, because whole lists are compared with it: a uniform added to the material must be
// inserted here at the position where it is sent. The base map names are left out since they vary;
// u_baseMapEnable comes before this batch, followed by u_baseMap and u_baseTransform when a bitmap
// is bound.
const std::vector<std::string> kMainBatch = {
    "u_diffuse_color",
    "u_diffuse_weight",
    "u_diffuse_bias",
    "u_reflectivity",
    "u_brdfCurvePower",
    "u_brdf00Reflectivity",
    "u_brdf90Reflectivity",
    "u_spec0gloss",
    "u_spec0weight",
    "u_spec1color",
    "u_spec1gloss",
    "u_spec1weight",
    "u_pearl",
    "u_pearlAmount",
    "u_pearlColor",
    "u_pearlIor",
    "u_flecksEnable",
    "u_flecksSize",
    "u_flecksColor",
    "u_flecksGloss",
    "u_flecksWeight",
    "u_finish",
    "u_finishPeelAmount",
    "u_commonTintEnable",
    "u_commonTintColor",
    "u_baseColorByObject",
    "u_flecksColorByObject",
    "u_pearlColorByObject",
    "_transparentHint",
};

class MetallicPaintUpdate : public AssetMaterialTest {};

TEST_F(MetallicPaintUpdate, FreshPaintSendsItsLayersInOrder)
{
    // The paint is made by its registered name here, so the test also covers the factory's mapping
    // from that name to the right class. The Owned pointer keeps the object alive; the cast result
    // below only borrows it.
    Owned<ulsi::AShader> made(
        ulsi::InterfaceFactory::getRef()->createInterface(UnicodeString(L"MetallicPaint")));
    auto* paint = dynamic_cast<ulsi::MetallicPaint2Material*>(made.get());
    ASSERT_NE(paint, nullptr);
    update(*paint);
    const lum::THandle shader = paint->getHandle();
    EXPECT_EQ(recorder::shader(shader).name, kPaintShader);
    const std::vector<UniformCall> calls = recorder::uniformCalls(shader);
    std::vector<std::string> expected = {"u_baseMapEnable"};
    expected.insert(expected.end(), kMainBatch.begin(), kMainBatch.end());
    EXPECT_EQ(namesOf(calls), expected);
    expectNoRefusedUniform(shader);
    // The literal's type counts as well as its value: switches are bool, kinds are int and amounts
    // are float. No mode is chosen in this test, yet the pearl and fleck colours are expected
    // converted by srgb, so the fixture's initial mode already linearizes parameters.
    const Row rows[] = {
        {"u_baseMapEnable", false},
        {"u_diffuse_color", lum::Vec3f{0.0f, 0.0f, 0.0f}},
        {"u_diffuse_bias", 1.5f},
        {"u_spec0gloss", 1.0f},
        {"u_spec0weight", 1.0f},
        {"u_spec1color", lum::Vec3f{0.0f, 0.0f, 0.0f}},
        {"u_spec1weight", 0.3f},
        {"u_brdfCurvePower", 7.0f},
        {"u_pearl", 0},
        {"u_pearlAmount", 0.5f},
        {"u_pearlColor", srgb(lum::Vec3f{0.8f, 0.118f, 0.0f})},
        {"u_pearlIor", 0.2f},
        {"u_flecksEnable", false},
        {"u_flecksSize", 0.015f},
        {"u_flecksColor", srgb(lum::Vec3f{0.471f, 0.471f, 0.471f})},
        {"u_finish", 0},
        {"u_finishPeelAmount", 0.05f},
        {"u_commonTintColor", lum::Vec4f{1.0f, 1.0f, 1.0f, 1.0f}},
        {"_transparentHint", false},
    };
    expectRows(calls, rows);
    EXPECT_EQ(varyingNamesOf(*paint), (std::vector<std::string>{"binormal", "bitangent", "tangent", "uv",
                                                                "uv1", "uv2", "uv3", "uv4"}));
}

// The second lobe's colour is the base colour with its hue scaled by 0.9.
TEST_F(MetallicPaintUpdate, SecondLobeTakesTheHueShiftedBaseColour)
{
    // Without linearization the expected colours can be written as plain numbers, so only the hue
    // shift is being tested.
    start(ulsi::ShaderOptions::LinearizationNone);
    struct Case {
        lum::Vec3f base;
        lum::Vec3f shifted;
    };
    // Red counts as hue 360, not 0, or scaling would leave it unchanged: 360 * 0.9 = 324, which
    // keeps red at 0.5 and puts blue at 0.5 - 0.4 * 0.25 = 0.4. Green goes from 120 to 108,
    // raising red to 0.3. The third colour goes from 220 to 198, giving green 0.8 - 0.3 * 0.6 =
    // 0.62. Grey has no hue and stays as it is.
    const Case kCases[] = {
        {{0.5f, 0.25f, 0.25f}, {0.5f, 0.25f, 0.4f}},
        {{0.25f, 0.5f, 0.25f}, {0.3f, 0.5f, 0.25f}},
        {{0.2f, 0.4f, 0.8f}, {0.2f, 0.62f, 0.8f}},
        {{0.3f, 0.3f, 0.3f}, {0.3f, 0.3f, 0.3f}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.base.x << " " << c.base.y << " " << c.base.z);
        Paint paint;
        paint.set_metallicpaint_base_color({c.base.x, c.base.y, c.base.z, 1.0f});
        update(paint);
        const Row rows[] = {{"u_diffuse_color", c.base}, {"u_spec1color", c.shifted}};
        expectRows(recorder::uniformCalls(paint.getHandle()), rows);
    }
}

// Every top coat kind with glossiness 0.8, falloff 0.2 and spread 0.5; kind 3 with and without flecks.
TEST_F(MetallicPaintUpdate, TopCoatTableToItsLastRow)
{
    start(ulsi::ShaderOptions::LinearizationNone);
    // The hue-shifted form of the base colour set in the loop, the same pair as the first case of
    // the previous test. Kinds 2 and 3 expect white instead.
    const lum::Vec3f shifted{0.5f, 0.25f, 0.4f};
    const lum::Vec3f white{1.0f, 1.0f, 1.0f};
    struct Case {
        int kind;
        int flecks;
        float diffuseWeight, reflectivity, curvePower, brdf00, brdf90, spec0Gloss;
        lum::Vec3f spec1Color;
        float spec1Gloss, spec1Weight, flecksGloss, flecksWeight;
    };
    // Kinds 5 and -1 fall outside the table and expect the values of kind 0, except that
    // u_spec0gloss is the paint's glossiness of 0.8 instead of a fixed 1. For kind 3, 0.576 is 0.8
    // * 0.72 and 0.64 is 0.8 * 0.8. Its fleck gloss and weight change only when flecks are on;
    // without them they return to the 0.4 and 1.0 of kind 0.
    const Case kCases[] = {
        {0, 0, 1.0f, 0.88f, 7.0f, 0.2f, 1.0f, 1.0f, shifted, 0.2f, 0.3f, 0.4f, 1.0f},
        {1, 0, 0.48f, 0.92f, 7.0f, 0.78f, 1.0f, 1.0f, shifted, 0.2f, 0.1f, 0.9f, 0.5f},
        {2, 0, 1.0f, 0.88f, 5.0f, 0.12f, 0.72f, 0.24f, white, 0.3f, 0.2f, 0.3f, 0.6f},
        {3, 1, 1.0f, 0.88f, 5.0f, 0.576f, 0.72f, 0.8f, white, 0.82f, 0.64f, 0.3f, 0.8f / 1.5f},
        {3, 0, 1.0f, 0.88f, 5.0f, 0.576f, 0.72f, 0.8f, white, 0.82f, 0.64f, 0.4f, 1.0f},
        {5, 1, 1.0f, 0.88f, 7.0f, 0.2f, 1.0f, 0.8f, shifted, 0.2f, 0.3f, 0.4f, 1.0f},
        {-1, 0, 1.0f, 0.88f, 7.0f, 0.2f, 1.0f, 0.8f, shifted, 0.2f, 0.3f, 0.4f, 1.0f},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " flecks " << c.flecks);
        Paint paint;
        paint.set_metallicpaint_base_color({0.5f, 0.25f, 0.25f, 1.0f});
        paint.set_metallicpaint_topcoat(c.kind);
        paint.set_metallicpaint_flecks(c.flecks);
        update(paint);
        const Row rows[] = {
            {"u_diffuse_weight", c.diffuseWeight},
            {"u_reflectivity", c.reflectivity},
            {"u_brdfCurvePower", c.curvePower},
            {"u_brdf00Reflectivity", c.brdf00},
            {"u_brdf90Reflectivity", c.brdf90},
            {"u_spec0gloss", c.spec0Gloss},
            {"u_spec0weight", 1.0f},
            {"u_spec1color", c.spec1Color},
            {"u_spec1gloss", c.spec1Gloss},
            {"u_spec1weight", c.spec1Weight},
            {"u_flecksGloss", c.flecksGloss},
            {"u_flecksWeight", c.flecksWeight},
        };
        expectRows(recorder::uniformCalls(paint.getHandle()), rows);
    }
}

TEST_F(MetallicPaintUpdate, FlecksNeedACountAndASize)
{
    struct Case {
        int flecks;
        float size;
        bool enabled;
    };
    // Both values must be above zero. A size of 0 turns flecks off even with a count of 1, and a
    // negative count such as -2 is treated like 0.
    constexpr Case kCases[] = {{1, 0.015f, true}, {1, 0.0f, false}, {0, 0.015f, false}, {-2, 0.015f, false}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.flecks << " " << c.size);
        Paint paint;
        paint.set_metallicpaint_flecks(c.flecks);
        paint.set_metallicpaint_flecks_size(c.size);
        update(paint);
        expectRow(recorder::uniformCalls(paint.getHandle()), {"u_flecksEnable", c.enabled});
    }
}

TEST_F(MetallicPaintUpdate, ColoursFollowTheModeAndTheByObjectSwitchesTravel)
{
    start(ulsi::ShaderOptions::LinearizationNone);
    Paint paint;
    // The alpha of 0.2 must not reach the shader: the expected u_diffuse_color has three
    // components only.
    paint.set_metallicpaint_base_color({0.5f, 0.25f, 0.75f, 0.2f});
    paint.set_metallicpaint_pearl_color({0.6f, 0.3f, 0.1f, 1.0f});
    paint.set_metallicpaint_flecks_color({0.2f, 0.4f, 0.6f, 1.0f});
    paint.set_metallicpaint_pearl(2);
    paint.set_metallicpaint_finish(1);
    paint.set_metallicpaint_finish_peelamount(0.3f);
    // The spread feeds two uniforms. With 0.25, u_diffuse_bias is 1 + 0.25 = 1.25 and
    // u_spec1weight is 0.15, half of the 0.3 expected at the default spread of 0.5.
    paint.set_metallicpaint_base_highlightspread(0.25f);
    paint.set_metallicpaint_base_color_by_object(true);
    paint.set_metallicpaint_pearl_color_by_object(true);
    update(paint);
    const Row asStored[] = {
        {"u_diffuse_color", lum::Vec3f{0.5f, 0.25f, 0.75f}},
        {"u_pearlColor", lum::Vec3f{0.6f, 0.3f, 0.1f}},
        {"u_flecksColor", lum::Vec3f{0.2f, 0.4f, 0.6f}},
        {"u_pearl", 2},
        {"u_finish", 1},
        {"u_finishPeelAmount", 0.3f},
        {"u_diffuse_bias", 1.25f},
        {"u_spec1weight", 0.15f},
        {"u_baseColorByObject", true},
        {"u_flecksColorByObject", false},
        {"u_pearlColorByObject", true},
    };
    expectRows(recorder::uniformCalls(paint.getHandle()), asStored);

    // The same paint is updated again with no property touched, so the changed colours can only
    // come from the new mode. The handle is asked for again after the update instead of being kept
    // from the first one.
    start(ulsi::ShaderOptions::LinearizationTexturesAndParameters);
    update(paint);
    const Row linear[] = {
        {"u_diffuse_color", srgb(lum::Vec3f{0.5f, 0.25f, 0.75f})},
        {"u_pearlColor", srgb(lum::Vec3f{0.6f, 0.3f, 0.1f})},
        {"u_flecksColor", srgb(lum::Vec3f{0.2f, 0.4f, 0.6f})},
    };
    expectRows(recorder::uniformCalls(paint.getHandle()), linear);
}

// The base map in a bracket of its own: a linearized colour texture with its transform, then switched off
// once the bitmap is gone.
TEST_F(MetallicPaintUpdate, BaseBitmapIsBoundThenReleased)
{
    Paint paint;
    auto image = bitmapOf(L"base.png");
    // Unequal scales make a swapped axis or a transform left at identity show up in
    // u_baseTransform.
    image->set_scale({2.0f, 0.5f});
    paint.set_linked_texture_metallicpaint_base_color(image.get());
    update(paint);
    const lum::THandle shader = paint.getHandle();
    expectNoRefusedUniform(shader);
    std::vector<UniformCall> calls = paintCalls(shader);
    std::vector<std::string> expected = {"u_baseMapEnable", "u_baseMap", "u_baseTransform"};
    expected.insert(expected.end(), kMainBatch.begin(), kMainBatch.end());
    EXPECT_EQ(namesOf(calls), expected);
    const Row rows[] = {
        {"u_baseMapEnable", true},
        {"u_baseMap", Texture2D::Live},
        {"u_baseTransform", transformOf(*image)},
    };
    expectRows(calls, rows);
    // Follows the handle from the recorded call to the texture itself, so the uploaded format is
    // checked and not just the fact that something was bound.
    const lum::THandle texture = lastCall(calls, "u_baseMap")->texture;
    EXPECT_EQ(recorder::texture(texture).contents->descriptor.texelType, 2) << "a colour image, linearized";

    paint.clear_linked_texture_metallicpaint_base_color();
    update(paint);
    // The first update did send u_baseMap to this same handle, so the check for its absence relies
    // on the recorded list covering only the latest update.
    calls = paintCalls(shader);
    EXPECT_FALSE(lastBool(calls, "u_baseMapEnable"));
    EXPECT_FALSE(wasSent(calls, "u_baseMap"));
}

// A procedural texture becomes shader code, so the flag is true although no texture is bound:
// u_baseMapEnable says that the base has a map, not that a bitmap exists. The sampler is still
// sent, holding no texture, while the transform is left out.
TEST_F(MetallicPaintUpdate, ProceduralBaseIsLeftToTheGeneratedCode)
{
    Paint paint;
    ulsi::TextureInfo_Noise noise;
    paint.set_linked_texture_metallicpaint_base_color(&noise);
    update(paint);
    const lum::THandle shader = paint.getHandle();
    EXPECT_NE(recorder::shader(shader).text.find("diffuse = Noise("), std::string::npos);
    expectNoRefusedUniform(shader);
    const std::vector<UniformCall> calls = paintCalls(shader);
    const Row rows[] = {{"u_baseMapEnable", true}, {"u_baseMap", Texture2D::None}};
    expectRows(calls, rows);
    EXPECT_FALSE(wasSent(calls, "u_baseTransform")) << "no texture to place";
}

// An unreadable image, or a procedural base without a fallback on the precompiled road, switches the map
// off; with a fallback its bitmap is bound where the fallback places it.
TEST_F(MetallicPaintUpdate, BaseMapWithoutATextureIsSwitchedOff)
{
    InMemoryImageReader reader;
    // The only image this reader holds, which makes missing.png and absent.png unreadable. Its
    // four pixels differ, with values 0, 60, 30 and 90, and are grey because the lambda ignores
    // its third argument.
    reader.addImage(UnicodeString(L"fallback.png"),
                    InMemoryImage::generate(2, 2, 3, ulsi::AImageReader::PixelDataInt8,
                                            [](int x, int y, int) { return x * 60 + y * 30; }));
    start(ulsi::ShaderOptions::LinearizationTexturesAndParameters, &reader);
    {
        Paint paint;
        const auto missing = bitmapOf(L"missing.png");
        paint.set_linked_texture_metallicpaint_base_color(missing.get());
        update(paint);
        const std::vector<UniformCall> calls = paintCalls(paint.getHandle());
        EXPECT_FALSE(lastBool(calls, "u_baseMapEnable"));
        EXPECT_FALSE(wasSent(calls, "u_baseMap"));
        EXPECT_TRUE(wasSent(calls, "_transparentHint")) << "the rest is sent";
    }

    registerPrecompiledShader(kPaintShader);
    // The switch lives at namespace scope, not in the paint, so it applies to each paint made in
    // the loop until it is set to false after it. The block above runs before it and therefore
    // uses a generated shader.
    ulsi::usePrecompiledShaders.set("true");
    struct Case {
        const wchar_t* fallback;
        bool bound;
    };
    constexpr Case kCases[] = {{L"fallback.png", true}, {L"", false}, {L"absent.png", false}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.bound);
        Paint paint;
        ulsi::TextureInfo_Noise noise;
        noise.set_fallbackFileName(UnicodeString(c.fallback));
        noise.set_fallbackScale({2.0f, 3.0f, 1.0f});
        paint.set_linked_texture_metallicpaint_base_color(&noise);
        ASSERT_TRUE(paint.update());
        const std::vector<UniformCall> calls = paintCalls(paint.getHandle());
        for (const UniformCall& call : calls)
            EXPECT_EQ(call.status, recorder::StatusOk) << call.name;
        EXPECT_EQ(lastBool(calls, "u_baseMapEnable"), c.bound);
        EXPECT_EQ(wasSent(calls, "u_baseMap"), c.bound);
        if (c.bound) {
            // The matrix starts as the noise's own transform and is handed to the fallback
            // creation before it is compared, so these steps must keep their order. The unique_ptr
            // is there to free the created info; only the matrix is used.
            lum::Mat3f folded = transformOf(noise);
            std::unique_ptr<ulsi::TextureInfo_UnifiedBitmap> fallback(
                ulsi::InterfaceUtil::CreateFallbackTextureInfo(&noise, folded));
            expectRow(calls, {"u_baseTransform", folded});
        }
    }
    ulsi::usePrecompiledShaders.set("false");
}

// A failed compile must leave no uniform calls behind, and it must not spoil the paint: the second
// update on the same object ends with a shader compiled once. The failure has to be requested
// before the update that should hit it.
TEST_F(MetallicPaintUpdate, FailedCreationSendsNothing)
{
    Paint paint;
    recorder::failCompile();
    EXPECT_FALSE(paint.update());
    EXPECT_TRUE(recorder::uniformCalls(paint.getHandle()).empty());
    update(paint);
    EXPECT_EQ(recorder::shader(paint.getHandle()).compileCount, 1);
}

// Runs without the fixture because these answers come from the object itself, with no shader
// created. The channel is called "diffuse" while its parameter is metallicpaint_base_color, so
// "base" finds nothing; an unknown channel gives null.
TEST(MetallicPaintQueries, DiffuseIsTheOnlyProceduralChannel)
{
    Stackable<ulsi::MetallicPaint2Material> paint;
    EXPECT_EQ(paint.getProceduralParameterByName(Ulvo::Objects::InternA("diffuse")),
              paint.getParameter(UnicodeString(L"metallicpaint_base_color")));
    for (const char* other : {"normal0", "transparency", "base"})
        EXPECT_EQ(paint.getProceduralParameterByName(Ulvo::Objects::InternA(other)), nullptr) << other;
    EXPECT_FALSE(paint.hasNormalMap0());
    EXPECT_FALSE(paint.isTransparent());
}

} // namespace
