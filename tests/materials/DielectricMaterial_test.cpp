/*
 * Runs ulsi::DielectricMaterial against a recording graphics layer and compares what reached the
 * shader with literal tables of uniform names and values. The update tests follow one path: set
 * parameters and link textures, call update, take the shader handle from the material, then read
 * the recorded calls, compile counts and textures for that handle. The recorder is state shared by
 * the material and the test, so the calls have to be read before the next update replaces them.
 * The query tests at the end need no update, because they ask the material directly about its
 * parameters and linked maps.
 */
#include "materials/AssetMaterialTestSupport.h"

#include "UlvoLumoraShaderInterface/ShaderFactory.h"
#include "UlvoLumoraShaderInterface/TextureInfoProcedural.h"
#include "support/InMemoryImageReader.h"

#include "Ulvo/Objects.h"

#include <functional>
#include <optional>

namespace {

using namespace ulsi_test;
using recorder::UniformCall;

// Name of the shader used while no procedural texture is linked. Bitmaps keep this name, since
// they only bind textures, while a procedural graph adds code and so leads to another one.
constexpr const char* kDielectricShader = "hvd_lmsh_Mtl_Dielectric";

// Gives the tests a material with a public destructor, so that each one can be a plain local that
// ends with its scope.
struct Dielectric : ulsi::DielectricMaterial {
    ~Dielectric() override = default;
};

// Leaves out the uniforms of linked texture graphs, so that exact lists can be compared even when
// textures are linked. The test with every map bound relies on this: it expects thirty names here
// but a larger total from recorder::uniformCalls.
std::vector<UniformCall> dielectricCalls(lum::THandle shader)
{
    return ownCalls(shader, {"u_dielectric_"});
}

// The seventeen names sent when nothing is linked, in sending order. The comparison is on whole
// vectors, so a moved, added or dropped uniform fails. Each map still sends its enable flag when
// off, but not its texture, transform or, for the normal maps, its amount.
const std::vector<std::string> kFreshBatch = {
    "u_transmittanceMapEnable", "u_normal0MapEnable",   "u_procedureMapEnable",
    "u_procedureMapTiling",     "u_procedureMapAmount", "u_normal1MapEnable",
    "u_roughMapEnable",         "u_roughValue",         "u_ior",
    "u_absorptionCoef",         "u_reflectance",        "u_reflectColor",
    "u_refractColor",           "u_falloffEnable",      "u_commonTintEnable",
    "u_commonTintColor",        "u_colorByObject",
};

class DielectricUpdate : public AssetMaterialTest {};

TEST_F(DielectricUpdate, FreshMaterialSendsItsDefaultsInOrder)
{
    Dielectric material;
    update(material);
    const lum::THandle shader = material.getHandle();
    EXPECT_EQ(recorder::shader(shader).name, kDielectricShader);
    EXPECT_EQ(recorder::shader(shader).compileCount, 1);
    // The unfiltered list is used on purpose: a stray uniform from a texture graph would also
    // break the equality.
    const std::vector<UniformCall> calls = recorder::uniformCalls(shader);
    EXPECT_EQ(namesOf(calls), kFreshBatch) << "no texture graph, so nothing follows";
    expectNoRefusedUniform(shader);

    // The procedure row holds the integer 0 while the other enable rows hold bools, because that
    // parameter selects a pattern by number; later tests use 1, 2 and 3.
    const Row rows[] = {
        {"u_transmittanceMapEnable", false},
        {"u_normal0MapEnable", false},
        {"u_procedureMapEnable", 0},
        {"u_procedureMapTiling", lum::Vec3f{8.0f, 2.4f, 2.4f}},
        {"u_procedureMapAmount", 0.0f},
        {"u_normal1MapEnable", false},
        {"u_roughMapEnable", false},
        {"u_roughValue", 0.0f},
        {"u_ior", 1.0f},
        {"u_absorptionCoef", lum::Vec3f{0.0f, 0.0f, 0.0f}},
        {"u_reflectance", 0.05f},
        {"u_reflectColor", lum::Vec3f{1.0f, 1.0f, 1.0f}},
        {"u_refractColor", lum::Vec3f{1.0f, 1.0f, 1.0f}},
        {"u_falloffEnable", true},
        {"u_commonTintEnable", false},
        {"u_commonTintColor", lum::Vec4f{1.0f, 1.0f, 1.0f, 1.0f}},
        {"u_colorByObject", false},
    };
    expectRows(calls, rows);

    // With nothing changed the shader is not compiled again, yet the whole batch is sent once
    // more. Both checks look at this second update alone: a compile count of 0, and seventeen
    // names rather than thirty-four.
    update(material);
    EXPECT_EQ(recorder::shader(shader).compileCount, 0) << "the shader is kept";
    EXPECT_EQ(namesOf(recorder::uniformCalls(shader)), kFreshBatch);
}

// Only the colours go through the colour-parameter conversion; the absorption is a coefficient.
TEST_F(DielectricUpdate, ColoursFollowTheLinearizationMode)
{
    // One linearization mode and whether colour parameters are expected to be converted under it.
    struct Case {
        Mode mode;
        bool converted;
    };
    // Only the mode that names parameters converts them. TexturesOnly must behave like None here,
    // since no texture is linked in this test.
    constexpr Case kCases[] = {{ulsi::ShaderOptions::LinearizationNone, false},
                               {ulsi::ShaderOptions::LinearizationTexturesAndParameters, true},
                               {ulsi::ShaderOptions::LinearizationTexturesOnly, false}};
    const lum::Vec3f reflect{0.5f, 0.25f, 0.75f};
    const lum::Vec3f refract{0.2f, 0.4f, 0.6f};
    // Same numbers as the reflection colour, so a conversion applied to the absorption by mistake
    // would show up as the srgb value expected for u_reflectColor.
    const lum::Vec3f absorption{0.5f, 0.25f, 0.75f};
    for (const Case& c : kCases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        // The mode is set before the material is created, so each pass has a material whose whole
        // life falls under a single mode.
        start(c.mode);
        Dielectric material;
        material.set_dielectric_reflectColor(reflect);
        material.set_dielectric_refractColor(refract);
        material.set_dielectric_abs_coef(absorption);
        material.set_common_Tint_toggle(true);
        // The fourth component must arrive as 0.4 in every mode; only the first three are treated
        // as colour.
        material.set_common_Tint_color({0.5f, 0.25f, 0.75f, 0.4f});
        update(material);
        // Builds the expected value for the current mode: the srgb conversion when parameters are
        // converted, otherwise the input unchanged.
        const auto as = [&](const lum::Vec3f& v) { return c.converted ? srgb(v) : v; };
        const lum::Vec3f tint = as(lum::Vec3f{0.5f, 0.25f, 0.75f});
        const Row rows[] = {
            {"u_reflectColor", as(reflect)},
            {"u_refractColor", as(refract)},
            {"u_absorptionCoef", absorption},
            {"u_commonTintEnable", true},
            {"u_commonTintColor", lum::Vec4f{tint.x, tint.y, tint.z, 0.4f}},
        };
        expectRows(recorder::uniformCalls(material.getHandle()), rows);
    }
}

// Four bitmaps: the strengths of roughness and transmittance in brackets of their own first, then each map's
// family in the main batch, every transform with the transpose flag on.
TEST_F(DielectricUpdate, EveryMapBoundWithABitmapInTheBatchOrder)
{
    Dielectric material;
    // One bitmap feeds both normal slots and another feeds both roughness and absorption, which
    // lets the test check further down that slots with the same image share a texture.
    auto normal = bitmapOf(L"normal.png");
    normal->set_scale({2.0f, 4.0f});
    auto values = bitmapOf(L"values.png");
    // Three different amounts show how each slot reads them: roughness takes only the first, 0.5,
    // while transmittance takes all three as a vector.
    values->set_amount({0.5f, 0.25f, 1.0f});
    values->set_offset({0.25f, 0.5f});
    material.set_dielectric_normal0_enable(true);
    material.set_linked_texture_dielectric_normal0_map(normal.get());
    material.set_dielectric_normal1_enable(true);
    material.set_linked_texture_dielectric_normal1_map(normal.get());
    material.set_linked_texture_dielectric_rough(values.get());
    material.set_linked_texture_dielectric_abs_coef(values.get());
    // The two normal amounts differ so that a swap between the slots is caught, and so that the
    // source of u_procedureMapAmount can be told apart.
    material.set_dielectric_normal0_amount(0.7f);
    material.set_dielectric_normal1_amount(0.3f);
    material.set_dielectric_normal0_uv_scale(2.0f);
    material.set_dielectric_rough(0.4f);
    update(material);

    const lum::THandle shader = material.getHandle();
    EXPECT_EQ(recorder::shader(shader).name, kDielectricShader) << "bitmaps make no variant";
    expectNoRefusedUniform(shader);
    const std::vector<UniformCall> calls = dielectricCalls(shader);
    // The seventeen names of the fresh batch plus thirteen more: the two leading amounts, texture
    // and transform for each of the four maps, an amount for each normal map, and a UV scale for
    // the first one only.
    const std::vector<std::string> expected = {
        "u_roughAmount",
        "u_transmittanceAmount",
        "u_transmittanceMapEnable",
        "u_transmittanceMap",
        "u_transmittanceTransform",
        "u_normal0MapEnable",
        "u_normal0Map",
        "u_normal0Transform",
        "u_normal0Amount",
        "u_normal0UVScale",
        "u_procedureMapEnable",
        "u_procedureMapTiling",
        "u_procedureMapAmount",
        "u_normal1MapEnable",
        "u_normal1Map",
        "u_normal1Transform",
        "u_normal1Amount",
        "u_roughMapEnable",
        "u_roughMap",
        "u_roughTransform",
        "u_roughValue",
        "u_ior",
        "u_absorptionCoef",
        "u_reflectance",
        "u_reflectColor",
        "u_refractColor",
        "u_falloffEnable",
        "u_commonTintEnable",
        "u_commonTintColor",
        "u_colorByObject",
    };
    EXPECT_EQ(namesOf(calls), expected);
    EXPECT_GT(recorder::uniformCalls(shader).size(), calls.size()) << "the graph uniforms follow";

    // u_procedureMapAmount is 0.7 although no procedure is selected: it follows the first normal
    // amount regardless. The roughness value 0.4 is still sent next to its map instead of being
    // replaced by it.
    const Row rows[] = {
        {"u_roughAmount", 0.5f},
        {"u_transmittanceAmount", lum::Vec3f{0.5f, 0.25f, 1.0f}},
        {"u_transmittanceMapEnable", true},
        {"u_transmittanceMap", Texture2D::Live},
        {"u_transmittanceTransform", Transposed{transformOf(*values)}},
        {"u_normal0Map", Texture2D::Live},
        {"u_normal0Transform", Transposed{transformOf(*normal)}},
        {"u_normal0Amount", 0.7f},
        {"u_normal0UVScale", 2.0f},
        {"u_procedureMapAmount", 0.7f},
        {"u_normal1Map", Texture2D::Live},
        {"u_normal1Transform", Transposed{transformOf(*normal)}},
        {"u_normal1Amount", 0.3f},
        {"u_roughMapEnable", true},
        {"u_roughMap", Texture2D::Live},
        {"u_roughTransform", Transposed{transformOf(*values)}},
        {"u_roughValue", 0.4f},
    };
    expectRows(calls, rows);

    // A normal map is made from the image's heights; the value images are read as stored and share one
    // texture.
    const auto textureOf = [&](const char* name) {
        const std::optional<UniformCall> call = lastCall(calls, name);
        return call ? call->texture : kNoTexture;
    };
    EXPECT_EQ(textureOf("u_normal0Map"), textureOf("u_normal1Map"));
    EXPECT_EQ(textureOf("u_roughMap"), textureOf("u_transmittanceMap"));
    // Pairs a map uniform with the bitmap behind it and tells whether that image is to be turned
    // into a normal map.
    struct Binding {
        const char* uniform;
        const ulsi::TextureInfo_UnifiedBitmap* bitmap;
        bool normalMap;
    };
    const Binding kBindings[] = {{"u_normal0Map", normal.get(), true}, {"u_roughMap", values.get(), false}};
    for (const Binding& binding : kBindings) {
        SCOPED_TRACE(binding.uniform);
        // Requests the texture a second time through a reference of the test's own. Getting the
        // very handle the material bound shows that both requests end in one shared texture, and
        // gives access to its recorded contents.
        ulsi::TextureRef same;
        lum::Mat3f transform;
        lum::Vec3f amount;
        ASSERT_TRUE(ulsi::InterfaceUtil::UpdateTexture(same, binding.bitmap, transform, amount, false, 3,
                                                       binding.normalMap, 1.0f, false, false, false));
        EXPECT_EQ(textureOf(binding.uniform), same.handle());
        const recorder::TextureState state = recorder::texture(same.handle());
        // Must be an ASSERT, because the next checks dereference the optional.
        ASSERT_TRUE(state.contents.has_value());
        EXPECT_EQ(state.contents->descriptor.channels, 3);
        if (!binding.normalMap) {
            EXPECT_EQ(state.contents->descriptor.texelType, 0) << "not linearized";
        }
    }
}

// A switch without a texture, or a texture without its switch, leaves a normal map off; so does a texture
// that cannot be made, and the rest of the update goes on.
TEST_F(DielectricUpdate, MapWithoutItsTextureIsSentSwitchedOff)
{
    // Declared ahead of the materials and handed over by address; the images are read during the
    // later updates, so it has to outlive the loop.
    InMemoryImageReader reader;
    // Only this file is registered, which is what makes missing.png unreadable. The generator
    // returns x * 90, so the two columns hold 0 and 90 and the image has a height step from which
    // to derive normals.
    reader.addImage(UnicodeString(L"present.png"),
                    InMemoryImage::generate(2, 2, 3, ulsi::AImageReader::PixelDataInt8,
                                            [](int x, int, int) { return x * 90; }));
    start(ulsi::ShaderOptions::LinearizationTexturesAndParameters, &reader);
    const auto present = bitmapOf(L"present.png");
    const auto missing = bitmapOf(L"missing.png");

    // The switch and link to apply to the first normal map after it has already been on once.
    struct Case {
        const char* label;
        bool enable;
        const ulsi::TextureInfo* link;
    };
    const Case kCases[] = {
        {"switch on, nothing linked", true, nullptr},
        {"linked, switch off", false, present.get()},
        {"image cannot be read", true, missing.get()},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.label);
        Dielectric material;
        // Every case begins with a working normal map and one update that proves it is on. The
        // second update then has to turn it off on the same material, even though a texture was
        // bound before.
        material.set_dielectric_normal0_enable(true);
        material.set_linked_texture_dielectric_normal0_map(present.get());
        material.set_linked_texture_dielectric_rough(missing.get());
        update(material);
        EXPECT_TRUE(lastBool(dielectricCalls(material.getHandle()), "u_normal0MapEnable"));

        material.set_dielectric_normal0_enable(c.enable);
        material.set_linked_texture_dielectric_normal0_map(c.link);
        update(material);
        const std::vector<UniformCall> calls = dielectricCalls(material.getHandle());
        EXPECT_FALSE(lastBool(calls, "u_normal0MapEnable"));
        EXPECT_FALSE(lastBool(calls, "u_roughMapEnable")) << "unreadable roughness image";
        // An off map sends its flag and nothing else of its family. The roughness names belong in
        // the list because its image is unreadable, and that holds back even u_roughAmount, which
        // otherwise comes first.
        for (const char* absent : {"u_normal0Map", "u_normal0Transform", "u_normal0Amount",
                                   "u_normal0UVScale", "u_roughAmount", "u_roughMap", "u_roughTransform"})
            EXPECT_FALSE(wasSent(calls, absent)) << absent;
        // This is the last name of the batch, so its presence shows that a failed image did not
        // cut the update short.
        EXPECT_TRUE(wasSent(calls, "u_colorByObject")) << "the batch goes on";
    }
}

// Without precompiled shaders a procedural roughness is evaluated by the generated code: the map counts as
// on, its strength is 1, and its texture uniform keeps what the reference held.
TEST_F(DielectricUpdate, ProceduralRoughnessIsLeftToTheGeneratedCode)
{
    Dielectric material;
    ulsi::TextureInfo_Noise noise;
    material.set_linked_texture_dielectric_rough(&noise);
    update(material);
    const lum::THandle shader = material.getHandle();
    EXPECT_NE(recorder::shader(shader).name, kDielectricShader) << "a procedural graph makes a variant";
    expectNoRefusedUniform(shader);
    std::vector<UniformCall> calls = dielectricCalls(shader);
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front().name, "u_roughAmount");
    // The map is on but its sampler has no texture yet, since no bitmap was ever linked to this
    // material. The transform sent is the noise's own.
    const Row rows[] = {
        {"u_roughAmount", 1.0f},
        {"u_roughMapEnable", true},
        {"u_roughMap", Texture2D::None},
        {"u_roughTransform", Transposed{transformOf(noise)}},
    };
    expectRows(calls, rows);

    // Links a bitmap for one update so that the roughness reference holds a real texture, then
    // goes back to the noise to see what becomes of it. The shader handle taken at the start stays
    // in use through both changes.
    const auto bitmap = bitmapOf(L"rough.png");
    material.set_linked_texture_dielectric_rough(bitmap.get());
    update(material);
    const std::optional<UniformCall> held = lastCall(dielectricCalls(shader), "u_roughMap");
    ASSERT_TRUE(held.has_value());
    // Without this check the final comparison could pass with no texture on either side.
    ASSERT_NE(held->texture, kNoTexture);
    material.set_linked_texture_dielectric_rough(&noise);
    update(material);
    calls = dielectricCalls(shader);
    const std::optional<UniformCall> kept = lastCall(calls, "u_roughMap");
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->texture, held->texture) << "the reference is neither filled nor released";
    expectNoRefusedUniform(shader);
}

// On the precompiled road a procedural map takes its fallback bitmap, placed by the fallback's offset and
// scale; without a fallback it is off.
TEST_F(DielectricUpdate, PrecompiledRoadBindsTheFallbackOrNothing)
{
    // The text is kept because each case resets the recorder and then registers the shader again.
    const std::string text = registerPrecompiledShader(kDielectricShader);
    ulsi::usePrecompiledShaders.set("true");

    // A fallback file name and whether the map is expected to be bound with it.
    struct Case {
        const wchar_t* fallback;
        bool bound;
    };
    constexpr Case kCases[] = {{L"fallback.png", true}, {L"", false}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.bound);
        Dielectric material;
        ulsi::TextureInfo_Noise noise;
        noise.set_fallbackFileName(ulsi::UnicodeString(c.fallback));
        noise.set_fallbackOffset({0.25f, 0.5f, 0.0f});
        noise.set_fallbackScale({2.0f, 3.0f, 1.0f});
        material.set_linked_texture_dielectric_abs_coef(&noise);
        // The reset has to come before the registration, and both before the update, or the shader
        // would not be found as precompiled. That is why update() is called on the material
        // directly here.
        recorder::reset();
        recorder::registerPrecompiled(L"UlvoLumoraShaders", kDielectricShader, text);
        ASSERT_TRUE(material.update());
        const lum::THandle shader = material.getHandle();
        // A precompiled shader is instantiated rather than compiled from generated source, so this
        // is the counter to check.
        EXPECT_EQ(recorder::shader(shader).instantiateCount, 1);
        const std::vector<UniformCall> calls = dielectricCalls(shader);
        // Only the material's own uniforms have their status checked here; those of the texture
        // graph are filtered out.
        for (const UniformCall& call : calls)
            EXPECT_EQ(call.status, recorder::StatusOk) << call.name;
        EXPECT_EQ(lastBool(calls, "u_transmittanceMapEnable"), c.bound);
        EXPECT_EQ(wasSent(calls, "u_transmittanceAmount"), c.bound);
        if (c.bound) {
            // Starts as the noise's own transform and is passed to CreateFallbackTextureInfo,
            // which works the fallback's offset and scale into it. The expected row therefore uses
            // the value after the call. The returned bitmap belongs to the caller, hence the
            // unique_ptr.
            lum::Mat3f folded = transformOf(noise);
            std::unique_ptr<ulsi::TextureInfo_UnifiedBitmap> fallback(
                ulsi::InterfaceUtil::CreateFallbackTextureInfo(&noise, folded));
            expectRow(calls, {"u_transmittanceTransform", Transposed{folded}});
            expectRow(calls, {"u_transmittanceMap", Texture2D::Live});
        } else {
            EXPECT_FALSE(wasSent(calls, "u_transmittanceMap"));
        }
    }
}

// The procedural bump has no amount of its own. With amounts 0.7 and 0.2 set, u_procedureMapAmount
// must be 0.7, so the second amount has no influence. Since no normal map is linked, neither
// normal amount is sent under its own name.
TEST_F(DielectricUpdate, FirstNormalAmountAloneDrivesTheProceduralBump)
{
    Dielectric material;
    material.set_dielectric_procedure_enable(2);
    material.set_dielectric_procedure_tiling({1.0f, 2.0f, 3.0f});
    material.set_dielectric_normal0_amount(0.7f);
    material.set_dielectric_normal1_amount(0.2f);
    update(material);
    const Row rows[] = {
        {"u_procedureMapEnable", 2},
        {"u_procedureMapTiling", lum::Vec3f{1.0f, 2.0f, 3.0f}},
        {"u_procedureMapAmount", 0.7f},
    };
    const std::vector<UniformCall> calls = recorder::uniformCalls(material.getHandle());
    expectRows(calls, rows);
    EXPECT_FALSE(wasSent(calls, "u_normal0Amount")) << "only with its map";
    EXPECT_FALSE(wasSent(calls, "u_normal1Amount"));
}

// Parameters that reach no uniform: the bump switch and amount, and the unregistered glossiness.
TEST_F(DielectricUpdate, ParametersWithoutAUniformChangeNothingSent)
{
    // An untouched material supplies the reference batch, so the test holds no second copy of the
    // defaults.
    Dielectric plain;
    update(plain);
    const std::vector<UniformCall> reference = recorder::uniformCalls(plain.getHandle());

    Dielectric material;
    material.set_dielectric_bump_enable(1);
    material.set_dielectric_bump_amount(7.0f);
    material.set_dielectric_glossy(0.3f);
    update(material);
    const std::vector<UniformCall> calls = recorder::uniformCalls(material.getHandle());
    // Must be an ASSERT: the loop indexes both lists with the same i, which needs equal lengths,
    // and comparing values only makes sense between calls of the same name.
    ASSERT_EQ(namesOf(calls), namesOf(reference));
    for (std::size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].floats, reference[i].floats) << calls[i].name;
        EXPECT_EQ(calls[i].ints, reference[i].ints) << calls[i].name;
    }
}

// When the shader cannot be created, update() returns false before it sends uniforms, makes
// textures or sets up varyings. The material is not left in a failed state: the next update
// compiles once and succeeds with the same settings.
TEST_F(DielectricUpdate, FailedCreationSendsNothingAndIsTriedAgain)
{
    Dielectric material;
    // A normal map is linked and switched on so that a successful update would have to create a
    // texture; otherwise the unchanged texture count would prove nothing.
    const auto bitmap = bitmapOf(L"never.png");
    material.set_dielectric_normal0_enable(true);
    material.set_linked_texture_dielectric_normal0_map(bitmap.get());
    const int textures = recorder::liveCount(lum::ClassTexture);
    // Affects a single compile: nothing switches it off again, yet the update further down is
    // expected to succeed.
    recorder::failCompile();
    EXPECT_FALSE(material.update());
    EXPECT_TRUE(recorder::uniformCalls(material.getHandle()).empty());
    EXPECT_EQ(recorder::liveCount(lum::ClassTexture), textures) << "no texture is touched";
    EXPECT_EQ(material.numVaryings(), 0);
    update(material);
    EXPECT_EQ(recorder::shader(material.getHandle()).compileCount, 1);
}

// The shader holds the code of the linked graphs: it is made again exactly when they change.
TEST_F(DielectricUpdate, GraphChangeMakesTheShaderAgain)
{
    Dielectric material;
    update(material);
    // Taken once and used for all steps, as the handle stays the same when the shader is made
    // again.
    const lum::THandle shader = material.getHandle();
    ulsi::TextureInfo_Noise noise;
    ulsi::TextureInfo_Noise resized;
    // Same kind of texture with another size. Such a value does not alter the generated code, so
    // swapping it in must not cost a compile.
    resized.set_size(3.0f);

    // A change to apply and whether it should cause a compile. The steps run in order on one
    // material, each starting from the state the previous one left, so they cannot be reordered
    // freely.
    struct Step {
        const char* label;
        std::function<void()> change;
        bool compiles;
    };
    const Step kSteps[] = {
        {"nothing changed", [] {}, false},
        {"a noise absorption", [&] { material.set_linked_texture_dielectric_abs_coef(&noise); }, true},
        {"other values in the same graph", [&] { material.set_linked_texture_dielectric_abs_coef(&resized); },
         false},
        {"the graph removed", [&] { material.clear_linked_texture_dielectric_abs_coef(); }, true},
    };
    for (const Step& step : kSteps) {
        SCOPED_TRACE(step.label);
        step.change();
        update(material);
        // Counts the compiles of this step's update only, so the expectation is 1 or 0 rather than
        // a running total.
        EXPECT_EQ(recorder::shader(shader).compileCount, step.compiles ? 1 : 0);
        expectNoRefusedUniform(shader);
    }
    // With the graph removed the material is back on the plain shader name, not on a leftover
    // variant.
    EXPECT_EQ(recorder::shader(shader).name, kDielectricShader);
}

// The plain "uv" varying is requested only when something needs it: a linked and usable image, a
// selected procedure or the bump switch. The other varyings are there in every case, and their
// order is part of the check.
TEST_F(DielectricUpdate, VaryingsFollowWhatIsSampled)
{
    const auto bitmap = bitmapOf(L"v.png");
    struct Case {
        const char* label;
        std::function<void(ulsi::DielectricMaterial&)> configure;
        bool uv;
    };
    // Normal maps need both switch and link before they count, while roughness and absorption
    // images count as soon as they are linked. The bump switch brings in "uv" even though it
    // changes no uniform.
    const Case kCases[] = {
        {"fresh", [](auto&) {}, false},
        {"procedure", [](auto& m) { m.set_dielectric_procedure_enable(1); }, true},
        {"roughness image", [&](auto& m) { m.set_linked_texture_dielectric_rough(bitmap.get()); }, true},
        {"absorption image", [&](auto& m) { m.set_linked_texture_dielectric_abs_coef(bitmap.get()); }, true},
        {"first normal map",
         [&](auto& m) {
             m.set_dielectric_normal0_enable(true);
             m.set_linked_texture_dielectric_normal0_map(bitmap.get());
         },
         true},
        {"first normal map switched off",
         [&](auto& m) { m.set_linked_texture_dielectric_normal0_map(bitmap.get()); }, false},
        {"second normal map",
         [&](auto& m) {
             m.set_dielectric_normal1_enable(true);
             m.set_linked_texture_dielectric_normal1_map(bitmap.get());
         },
         true},
        {"second switch alone", [](auto& m) { m.set_dielectric_normal1_enable(true); }, false},
        {"bump switch", [](auto& m) { m.set_dielectric_bump_enable(1); }, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.label);
        Dielectric material;
        c.configure(material);
        update(material);
        // "uv" sits between the tangent vectors and the numbered sets, so it has to be inserted at
        // this point and not appended at the end.
        std::vector<std::string> expected = {"bitangent", "tangent"};
        if (c.uv) expected.push_back("uv");
        for (const char* set : {"uv1", "uv2", "uv3", "uv4"})
            expected.push_back(set);
        EXPECT_EQ(varyingNamesOf(material), expected);
    }
    Dielectric material;
    update(material);
    // The index is looked up because the numbered sets move by one place when "uv" is present.
    // Index 0 comes before that point and can be written directly.
    EXPECT_EQ(material.varyingType(material.varyingIndex(ulsi::AMaterial::VaryingUVSet4)),
              ulsi::AMaterial::VaryingFloat4);
    EXPECT_EQ(material.varyingType(0), ulsi::AMaterial::VaryingFloat3);
}

// Checks which names lead to a parameter that can carry a procedural texture. "normal0" answers
// only while the first normal map is linked and switched on; "transparency" leads to the
// absorption parameter at any time.
TEST(DielectricQueries, ProceduralChannelsByName)
{
    Stackable<ulsi::DielectricMaterial> material;
    const auto bitmap = bitmapOf(L"n.png");
    // The lookup takes interned names, so the test interns its literals the same way.
    const auto* normal0 = Ulvo::Objects::InternA("normal0");
    const auto* transparency = Ulvo::Objects::InternA("transparency");

    material.set_linked_texture_dielectric_normal0_map(bitmap.get());
    EXPECT_EQ(material.getProceduralParameterByName(normal0), nullptr) << "switched off";
    material.set_dielectric_normal0_enable(true);
    EXPECT_EQ(material.getProceduralParameterByName(normal0),
              material.getParameter(ulsi::UnicodeString(L"dielectric_normal0_map")));
    EXPECT_EQ(material.getProceduralParameterByName(transparency),
              material.getParameter(ulsi::UnicodeString(L"dielectric_abs_coef")))
        << "with or without a linked texture";
    // Names without an answer give null, even "roughness", although that parameter accepts a
    // linked texture. A null name is allowed and also gives null.
    for (const char* other : {"normal1", "diffuse", "roughness"})
        EXPECT_EQ(material.getProceduralParameterByName(Ulvo::Objects::InternA(other)), nullptr) << other;
    EXPECT_EQ(material.getProceduralParameterByName(nullptr), nullptr);
}

// The nine queries a decal asks of the material under it.
TEST(DielectricQueries, NormalMapsForADecal)
{
    Stackable<ulsi::DielectricMaterial> material;
    EXPECT_FALSE(material.hasNormalMap0());
    EXPECT_FALSE(material.hasNormalMap1());
    EXPECT_FALSE(material.hasNormalProcedureMap());
    EXPECT_EQ(material.getNormalMap0(), nullptr);
    EXPECT_EQ(material.getNormalMap1(), nullptr);

    auto bitmap = bitmapOf(L"n.png");
    bitmap->set_scale({1.0f, 3.0f});
    material.set_linked_texture_dielectric_normal0_map(bitmap.get());
    material.set_linked_texture_dielectric_normal1_map(bitmap.get());
    EXPECT_FALSE(material.hasNormalMap0()) << "linked but switched off";
    material.set_dielectric_normal0_enable(true);
    EXPECT_TRUE(material.hasNormalMap0());
    EXPECT_FALSE(material.hasNormalMap1());
    material.set_dielectric_normal1_enable(true);
    EXPECT_TRUE(material.hasNormalMap1());

    material.set_dielectric_normal0_uv_scale(2.0f);
    // getNormalMap0 returns a new object that the caller has to delete, so it goes straight into a
    // unique_ptr. The UV scale is multiplied into the copy: 2 times (1, 3) gives (2, 6).
    std::unique_ptr<ulsi::TextureInfo> first(material.getNormalMap0());
    const auto* scaled = dynamic_cast<const ulsi::TextureInfo_UnifiedBitmap*>(first.get());
    ASSERT_NE(scaled, nullptr);
    EXPECT_EQ(scaled->get_scale(), (lum::Vec2f{2.0f, 6.0f}));
    EXPECT_NE(first.get(), material.get_linked_texture_dielectric_normal0_map()) << "a copy";
    const auto* own = dynamic_cast<const ulsi::TextureInfo_UnifiedBitmap*>(
        material.get_linked_texture_dielectric_normal0_map());
    EXPECT_EQ(own->get_scale(), (lum::Vec2f{1.0f, 3.0f})) << "the material's own map keeps its scale";
    // Also owned by the caller. The UV scale of 2 belongs to the first map alone, so this copy
    // still has (1, 3).
    std::unique_ptr<ulsi::TextureInfo> second(material.getNormalMap1());
    EXPECT_EQ(dynamic_cast<const ulsi::TextureInfo_UnifiedBitmap*>(second.get())->get_scale(),
              (lum::Vec2f{1.0f, 3.0f}))
        << "the second map is not scaled";

    // A pattern placed in object space has no texture-coordinate scale to multiply.
    ulsi::TextureInfo_Noise noise;
    noise.set_scale({1.0f, 3.0f, 5.0f});
    material.set_linked_texture_dielectric_normal0_map(&noise);
    // The UV scale is still 2 at this point, so an unwanted multiplication would show as (2, 6,
    // 10).
    std::unique_ptr<ulsi::TextureInfo> solid(material.getNormalMap0());
    EXPECT_EQ(dynamic_cast<const ulsi::TextureInfo_Noise*>(solid.get())->get_scale(),
              (lum::Vec3f{1.0f, 3.0f, 5.0f}));

    material.set_dielectric_procedure_enable(3);
    material.set_dielectric_procedure_tiling({1.0f, 2.0f, 3.0f});
    EXPECT_TRUE(material.hasNormalProcedureMap());
    // Returns the number of the selected pattern and not a texture, unlike the two normal map
    // queries.
    EXPECT_EQ(material.getNormalProcedureMap(), 3);
    EXPECT_EQ(material.getProcedureTiling(), (lum::Vec3f{1.0f, 2.0f, 3.0f}));
    // The amount queries return the parameter itself, the same pointer that getParameter gives for
    // the name, and not a copy of its value.
    EXPECT_EQ(material.getNormalAmount0(),
              material.getParameter(ulsi::UnicodeString(L"dielectric_normal0_amount")));
    EXPECT_EQ(material.getNormalAmount1(),
              material.getParameter(ulsi::UnicodeString(L"dielectric_normal1_amount")));
}

} // namespace
