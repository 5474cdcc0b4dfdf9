/*
 * Runs the glazing material's update and checks which uniforms reach its shader, in what order and
 * with what values. A typical test sets parameters, updates, and reads the recorded calls back
 * through the material's handle. The transmittance map accounts for much of the branching: it may
 * be absent, a bitmap, a procedural graph, or a description that yields no texture. The
 * linearization mode chosen at the start decides whether expected colours are written raw or
 * passed through srgb.
 */
#include "materials/AssetMaterialTestSupport.h"

#include "UlvoLumoraShaderInterface/InterfaceFactory.h"
#include "UlvoLumoraShaderInterface/ShaderFactory.h"
#include "UlvoLumoraShaderInterface/TextureInfoProcedural.h"
#include "support/InMemoryImageReader.h"

#include "Ulvo/Objects.h"

#include <cmath>

namespace {

using namespace ulsi_test;
using recorder::UniformCall;

// The name of the shader without a graph; a material with a procedural map gets a different one.
constexpr const char* kGlazingShader = "hvd_lmsh_Mtl_Glazing";

// The destructor is public here, which lets a test hold the material as a local.
struct Glazing : ulsi::Glazing2Material {
    ~Glazing() override = default;
};

// Leaves out names with the given prefix, which a texture graph's uniforms carry, for example
// u_glazing_transmittance_map_Noise_size. What remains is the material's own sequence.
std::vector<UniformCall> glazingCalls(lum::THandle shader)
{
    return ownCalls(shader, {"u_glazing_"});
}

class GlazingUpdate : public AssetMaterialTest {};

TEST_F(GlazingUpdate, FreshGlazingSendsItsDefaultsInOrder)
{
    // With linearization off the table colour arrives as written, so 0.858 is expected as 0.858.
    start(ulsi::ShaderOptions::LinearizationNone);
    // Made by name through the factory, so the cast also checks which class that name yields.
    Owned<ulsi::AShader> made(ulsi::InterfaceFactory::getRef()->createInterface(UnicodeString(L"Glazing")));
    auto* glazing = dynamic_cast<ulsi::Glazing2Material*>(made.get());
    ASSERT_NE(glazing, nullptr);
    update(*glazing);
    const lum::THandle shader = glazing->getHandle();
    EXPECT_EQ(recorder::shader(shader).name, kGlazingShader);
    const std::vector<UniformCall> calls = recorder::uniformCalls(shader);
    const std::vector<std::string> expected = {
        "u_reflectColor",           "u_refractColor",     "u_reflectance",     "u_level",
        "u_transmittanceMapEnable", "u_commonTintEnable", "u_commonTintColor", "u_colorByObject",
    };
    EXPECT_EQ(namesOf(calls), expected);
    expectNoRefusedUniform(shader);
    const Row rows[] = {
        {"u_reflectColor", lum::Vec3f{1.0f, 1.0f, 1.0f}},
        {"u_refractColor", lum::Vec3f{0.858f, 0.893f, 0.879f}},
        {"u_reflectance", 1.0f},
        {"u_level", 1.0f},
        {"u_transmittanceMapEnable", false},
        {"u_commonTintEnable", false},
        {"u_commonTintColor", lum::Vec4f{1.0f, 1.0f, 1.0f, 1.0f}},
        {"u_colorByObject", false},
    };
    expectRows(calls, rows);
    // There is no plain "uv" here; it joins the list when a bitmap is bound.
    EXPECT_EQ(varyingNamesOf(*glazing), (std::vector<std::string>{"uv1", "uv2", "uv3", "uv4"}));
}

// Each row through the colour conversion, the custom colour included; a row outside the table sends no
// colour, so the shader keeps the one it holds.
TEST_F(GlazingUpdate, ColourRowsAndTheirRangeCheck)
{
    // Rows 0 to 5 are the fixed colours. Row 6 is the custom one and repeats the map colour set in
    // the loop, without its alpha of 0.1.
    const lum::Vec3f kRows[] = {
        {0.858f, 0.893f, 0.879f}, {0.676f, 0.797f, 0.737f}, {0.451f, 0.449f, 0.472f},
        {0.367f, 0.514f, 0.651f}, {0.654f, 0.788f, 0.772f}, {0.583f, 0.516f, 0.467f},
        {0.25f, 0.5f, 1.0f},
    };
    // Runs one step past both ends of the table: -1 and 7 are the rows outside it.
    for (int row = -1; row <= 7; ++row) {
        SCOPED_TRACE(row);
        Glazing glazing;
        glazing.set_glazing_transmittance_color(row);
        glazing.set_glazing_transmittance_map({0.25f, 0.5f, 1.0f, 0.1f});
        update(glazing);
        const std::vector<UniformCall> calls = recorder::uniformCalls(glazing.getHandle());
        if (row >= 0 && row <= 6) {
            expectRow(calls, {"u_refractColor", srgb(kRows[row])});
        } else {
            EXPECT_FALSE(wasSent(calls, "u_refractColor"));
            EXPECT_TRUE(wasSent(calls, "u_level")) << "the rest is sent";
        }
        // Holds for row 6 too: a custom colour without a linked image does not switch the map on.
        EXPECT_FALSE(lastBool(calls, "u_transmittanceMapEnable"));
        expectNoRefusedUniform(glazing.getHandle());
    }
}

// Each of n panes lets the n-th root of the whole through; no panes or fewer count as one.
TEST_F(GlazingUpdate, PanesTakeTheRootOfTheColour)
{
    // Keeps the colour conversion out, so the expected values are plain roots of the table row.
    start(ulsi::ShaderOptions::LinearizationNone);
    struct Case {
        int levels;
        float sent;
        lum::Vec3f refract;
    };
    // Row 2 starts with 0.451. Two panes give its square root, 0.671565, and three its cube root;
    // for 0 and -3 both the level and the exponent fall back to one, so 0.451 goes out whole.
    const Case kCases[] = {
        {2, 2.0f, {0.671565f, 0.670075f, 0.687023f}},
        {1, 1.0f, {0.451f, 0.449f, 0.472f}},
        {0, 1.0f, {0.451f, 0.449f, 0.472f}},
        {-3, 1.0f, {0.451f, 0.449f, 0.472f}},
        {3, 3.0f, {std::cbrt(0.451f), std::cbrt(0.449f), std::cbrt(0.472f)}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.levels);
        Glazing glazing;
        glazing.set_glazing_transmittance_color(2);
        glazing.set_glazing_no_levels(c.levels);
        update(glazing);
        const Row rows[] = {{"u_level", c.sent}, {"u_refractColor", c.refract}};
        expectRows(recorder::uniformCalls(glazing.getHandle()), rows);
    }
}

// Row 6 with an image: its strength in a bracket of its own, then the map family, the transform transposed.
TEST_F(GlazingUpdate, CustomRowWithABitmapBindsTheTransmittanceMap)
{
    Glazing glazing;
    auto image = bitmapOf(L"pane.png");
    image->set_amount({0.5f, 0.5f, 0.5f});
    image->set_scale({2.0f, 3.0f});
    glazing.set_glazing_transmittance_color(6);
    glazing.set_linked_texture_glazing_transmittance_map(image.get());
    update(glazing);
    const lum::THandle shader = glazing.getHandle();
    expectNoRefusedUniform(shader);
    const std::vector<UniformCall> calls = glazingCalls(shader);
    // Three names more than the default list: the amount goes before the enable flag, the map and
    // its transform after it.
    const std::vector<std::string> expected = {
        "u_reflectColor",        "u_refractColor",           "u_reflectance",      "u_level",
        "u_transmittanceAmount", "u_transmittanceMapEnable", "u_transmittanceMap", "u_transmittanceTransform",
        "u_commonTintEnable",    "u_commonTintColor",        "u_colorByObject",
    };
    EXPECT_EQ(namesOf(calls), expected);
    const Row rows[] = {
        {"u_transmittanceAmount", lum::Vec3f{0.5f, 0.5f, 0.5f}},
        {"u_transmittanceMapEnable", true},
        {"u_transmittanceMap", Texture2D::Live},
        {"u_transmittanceTransform", Transposed{transformOf(*image)}},
    };
    expectRows(calls, rows);
    EXPECT_EQ(
        recorder::texture(lastCall(calls, "u_transmittanceMap")->texture).contents->descriptor.texelType, 0)
        << "read as stored";
    // The bitmap needs coordinates of its own, hence the additional "uv".
    EXPECT_EQ(varyingNamesOf(glazing), (std::vector<std::string>{"uv", "uv1", "uv2", "uv3", "uv4"}));

    // Another row leaves the image unused.
    glazing.set_glazing_transmittance_color(5);
    // The image is still linked, so the row alone decides: the flag goes out as false, the amount
    // and the map are not sent, and "uv" leaves the varyings again.
    update(glazing);
    const std::vector<UniformCall> unused = glazingCalls(shader);
    EXPECT_FALSE(lastBool(unused, "u_transmittanceMapEnable"));
    EXPECT_FALSE(wasSent(unused, "u_transmittanceAmount"));
    EXPECT_FALSE(wasSent(unused, "u_transmittanceMap"));
    EXPECT_EQ(varyingNamesOf(glazing), (std::vector<std::string>{"uv1", "uv2", "uv3", "uv4"}));
}

// The noise is computed inside the generated shader text, so update enables the map and sends its
// amount but binds no texture.
TEST_F(GlazingUpdate, ProceduralTransmittanceIsLeftToTheGeneratedCode)
{
    Glazing glazing;
    ulsi::TextureInfo_Noise noise;
    glazing.set_glazing_transmittance_color(6);
    glazing.set_linked_texture_glazing_transmittance_map(&noise);
    update(glazing);
    const lum::THandle shader = glazing.getHandle();
    EXPECT_NE(recorder::shader(shader).name, kGlazingShader) << "a variant for the graph";
    // The graph feeds the transparency channel, so its call has to appear in the text as that
    // assignment.
    EXPECT_NE(recorder::shader(shader).text.find("transparency = Noise("), std::string::npos);
    expectNoRefusedUniform(shader);
    const Row rows[] = {
        {"u_transmittanceAmount", lum::Vec3f{1.0f, 1.0f, 1.0f}},
        {"u_transmittanceMapEnable", true},
        {"u_transmittanceMap", Texture2D::None},
    };
    expectRows(glazingCalls(shader), rows);
    EXPECT_TRUE(wasSent(recorder::uniformCalls(shader), "u_glazing_transmittance_map_Noise_size"))
        << "the graph's own uniforms follow";
}

// A map whose texture cannot be made is sent switched off, as the dielectric sends it: an unreadable image,
// or a procedural description without a fallback on the precompiled road.
TEST_F(GlazingUpdate, MapWithoutATextureIsSentSwitchedOff)
{
    // Holds no images, so the path below cannot be opened.
    InMemoryImageReader reader;
    start(ulsi::ShaderOptions::LinearizationTexturesAndParameters, &reader);
    const auto missing = bitmapOf(L"missing.png");
    {
        Glazing glazing;
        glazing.set_glazing_transmittance_color(6);
        glazing.set_linked_texture_glazing_transmittance_map(missing.get());
        update(glazing);
        const std::vector<UniformCall> calls = glazingCalls(glazing.getHandle());
        EXPECT_FALSE(lastBool(calls, "u_transmittanceMapEnable"));
        // With the flag off, the amount, map and transform are skipped as a group, while the
        // uniforms after them still go out.
        for (const char* absent : {"u_transmittanceAmount", "u_transmittanceMap", "u_transmittanceTransform"})
            EXPECT_FALSE(wasSent(calls, absent)) << absent;
        EXPECT_TRUE(wasSent(calls, "u_colorByObject"));
    }

    // On this road the shader is taken as registered and no variant is generated for the noise;
    // with no fallback texture either, there is nothing to bind.
    registerPrecompiledShader(kGlazingShader);
    ulsi::usePrecompiledShaders.set("true");
    Glazing glazing;
    ulsi::TextureInfo_Noise noise;
    glazing.set_glazing_transmittance_color(6);
    glazing.set_linked_texture_glazing_transmittance_map(&noise);
    ASSERT_TRUE(glazing.update());
    const std::vector<UniformCall> calls = glazingCalls(glazing.getHandle());
    EXPECT_FALSE(lastBool(calls, "u_transmittanceMapEnable"));
    EXPECT_FALSE(wasSent(calls, "u_transmittanceMap"));
    // The setting belongs to the library and not to this material, so it is put back for the tests
    // that follow.
    ulsi::usePrecompiledShaders.set("false");
}

TEST_F(GlazingUpdate, ReflectanceTintAndColourByObject)
{
    Glazing glazing;
    glazing.set_glazing_reflectance(0.4f);
    glazing.set_common_Tint_toggle(true);
    glazing.set_common_Tint_color({0.5f, 0.25f, 1.0f, 0.3f});
    glazing.set_glazing_color_by_object(true);
    update(glazing);
    // In the tint, 0.5 and 0.25 go through the conversion, 1.0 is the same before and after it,
    // and alpha 0.3 is passed on as it is. The reflectance is a plain number and is not converted.
    const Row rows[] = {
        {"u_reflectance", 0.4f},
        {"u_commonTintEnable", true},
        {"u_commonTintColor", lum::Vec4f{srgb(0.5f), srgb(0.25f), 1.0f, 0.3f}},
        {"u_colorByObject", true},
    };
    expectRows(recorder::uniformCalls(glazing.getHandle()), rows);
}

TEST_F(GlazingUpdate, FailedCreationSendsNothing)
{
    Glazing glazing;
    // Makes the creation of the shader fail, so update has no shader to write to and must return
    // false.
    recorder::failCompile();
    EXPECT_FALSE(glazing.update());
    EXPECT_TRUE(recorder::uniformCalls(glazing.getHandle()).empty());
    // The failure is not final: the next update on the same material tries again, and the shader
    // it ends up with has been compiled once.
    update(glazing);
    EXPECT_EQ(recorder::shader(glazing.getHandle()).compileCount, 1);
}

// Uses no fixture and runs no update: these queries are answered from the material's parameters,
// without a shader.
TEST(GlazingQueries, TransparencyIsTheOnlyProceduralChannel)
{
    Stackable<ulsi::Glazing2Material> glazing;
    // The channel and the parameter have different names but must lead to the same object.
    // "transmittance", although close to the parameter's name, is not a channel and gives null.
    EXPECT_EQ(glazing.getProceduralParameterByName(Ulvo::Objects::InternA("transparency")),
              glazing.getParameter(UnicodeString(L"glazing_transmittance_map")));
    for (const char* other : {"diffuse", "normal0", "transmittance"})
        EXPECT_EQ(glazing.getProceduralParameterByName(Ulvo::Objects::InternA(other)), nullptr) << other;
    EXPECT_FALSE(glazing.hasNormalMap0());
    EXPECT_EQ(glazing.getProcedureTiling(), (lum::Vec3f{8.0f, 2.4f, 2.4f}));
}

} // namespace
