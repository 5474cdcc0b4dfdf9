/*
 * Checks what the base Ward material sends to the renderer on update: which uniforms, in which
 * order, with which values and textures, and when the shader is compiled again. A test sets
 * parameters or links texture descriptions, runs the fixture's update, and reads the recorder
 * through the material's shader handle. The helper clears the recorder first, so counts and calls
 * belong to the latest update alone, and anything needed from an earlier one must be copied before
 * the next. Uniforms of the linked texture graphs are recorded with the Ward's own and are
 * filtered out where only the latter matter. The library, the precompiled switch and the recorder
 * are global state, which the fixture sets up and puts back around each test.
 */
#include "UlvoLumoraShaderInterface/WardMaterial.h"

#include "UlvoLumoraShaderInterface/InterfaceUtil.h"
#include "UlvoLumoraShaderInterface/ShaderFactory.h"
#include "UlvoLumoraShaderInterface/TextureInfoBitmap.h"
#include "UlvoLumoraShaderInterface/TextureInfoProcedural.h"
#include "core/AShaderLibrary.h"
#include "materials/ward/WardNoise.h"
#include "materials/ward/WardTestMaterial.h"
#include "support/UniformCalls.h"

#include "Ulvo/Objects.h"
#include "lum/recorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace ulsi = Ulvo::LumoraShaderInterface;
namespace recorder = lum::recorder;

namespace {

using Material = ulsi_test::WardTestMaterial;
using recorder::UniformCall;
using recorder::UniformKind;
using ulsi_test::bitmapOf;
using ulsi_test::expectNoRefusedUniform;
using ulsi_test::expectRow;
using ulsi_test::kNoTexture;
using ulsi_test::lastBool;
using ulsi_test::lastCall;
using ulsi_test::namesOf;
using ulsi_test::Row;
using ulsi_test::Texture1D;
using ulsi_test::Texture2D;
using ulsi_test::wasSent;

// The name of the plain shader. A variant for procedural graphs appends an underscore and eight
// hex digits to it.
constexpr const char* kWardShader = "hvd_lmsh_Mtl_Ward";

// The uniforms of the linked texture graphs, which the last step sends after the Ward's own.
bool isGraphUniform(const std::string& name)
{
    // With position 0, rfind can match only at the start, so this is a prefix test:
    // u_ward_diffuse_color_Noise_color1 is a graph uniform, u_diffuseMap is not.
    return name.rfind("u_ward_", 0) == 0;
}

// Keeps the order of sending, since callers compare the names as a sequence.
std::vector<UniformCall> wardCalls(lum::THandle shader)
{
    std::vector<UniformCall> own;
    for (const UniformCall& call : recorder::uniformCalls(shader))
        if (!isGraphUniform(call.name)) own.push_back(call);
    return own;
}

lum::Mat3f transformOf(const ulsi::TextureInfo& info)
{
    // Takes the same two steps the expected uniform stands for: the placement of the description
    // as a matrix, then its 3 by 3 form.
    return ulsi::InterfaceUtil::convert3fTransformMatrix(ulsi::InterfaceUtil::calcTransformMatrix(info));
}

// Decodes an sRGB value to linear, by the power branch of the curve only. That branch holds above
// about 0.04, which covers its inputs here: 0.5 gives about 0.214 and 0.25 about 0.051.
float srgb(float c)
{
    return static_cast<float>(std::pow((c + 0.055) / 1.055, 2.4));
}

// The library started without precompiled shaders, the renderer's history cleared.
class WardUpdate : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Stops whatever an earlier test left running, so that init starts from the same state
        // each time.
        ulsi::AShader::shutdown();
        ulsi::AShader::init(nullptr, ulsi::UnicodeString(), nullptr, nullptr, nullptr, nullptr);
        ulsi::usePrecompiledShaders.set("false");
        // Comes last, so that anything the start itself did in the renderer is not counted by the
        // test.
        recorder::reset();
    }
    void TearDown() override
    {
        // Each uniform edit that was opened must have been closed, and none closed twice. Checking
        // it here applies the rule to all tests of the fixture.
        EXPECT_EQ(recorder::openEdits(), 0);
        EXPECT_EQ(recorder::unmatchedEndEdits(), 0);
        // A test may arm a compile failure or turn on precompiled shaders. Both are global and
        // would otherwise carry over into the next test.
        recorder::clearFaults();
        ulsi::usePrecompiledShaders.set("false");
        ulsi::AShader::shutdown();
    }

    // The update, with the history before it forgotten.
    static void update(Material& material)
    {
        // Only the history goes: the shader handle of an earlier update stays usable, and its
        // compileCount starts again from 0.
        recorder::reset();
        // A fatal failure returns from this helper only; the calling test goes on with its own
        // checks.
        ASSERT_TRUE(material.update());
        EXPECT_EQ(recorder::callsOutsideEdit(), 0);
    }
};

// The exact sequence for a material with nothing linked. A channel without a texture sends its
// enable flag, and where it has one its value, but no map, transform or amount. The decal uniforms
// are missing altogether, as they are sent only for a decal.
const std::vector<std::string> kDefaultBatch = {
    "u_diffuseMapEnable",
    "u_diffuseColor",
    "u_imageFadeEnable",
    "u_imageFade",
    "u_imageFadeColor",
    "u_imageFadeModulateTint",
    "u_specularMapEnable",
    "u_specularColor",
    "u_additionalMapEnable",
    "u_additionalColor",
    "u_emissionIlluminates",
    "u_normal0AmountMapEnable",
    "u_normal0MapEnable",
    "u_normal1MapEnable",
    "u_cutoutMapEnable",
    "u_glossinessMapEnable",
    "u_glossinessValue",
    "u_anisotropyMapEnable",
    "u_anisotropyValue",
    "u_anisoRotationMapEnable",
    "u_anisoRotationValue",
    "u_procedureMapEnable",
    "u_procedureMapTiling",
    "u_procedureMapAmount",
    "u_brdfCurvePower",
    "u_brdf00ReflectMapEnable",
    "u_brdf00Reflectivity",
    "u_brdf90ReflectMapEnable",
    "u_brdf90Reflectivity",
    "u_cosineUsesBump",
    "u_reflectivity",
    "u_isMetal",
    "u_translucencyMapEnable",
    "u_translucencyValue",
    "u_transparency",
    "u_transparencyValue",
    "u_transparencyMapEnable",
    "u_transparencyFade",
    "u_ior",
    "u_reflectionHighlightOnly",
    "u_commonTintEnable",
    "u_commonTintColor",
    "u_colorByObject",
    "u_useSecondSpecular",
    "u_secondSpecularColor",
    "u_secondSpecularRoughness",
    "_transparentHint",
    "u_smokeMap",
};

TEST_F(WardUpdate, DefaultMaterialCreatesTheWardShaderAndSendsTheBatchInOrder)
{
    Material material;
    update(material);
    const lum::THandle shader = material.getHandle();
    const recorder::ShaderState state = recorder::shader(shader);
    EXPECT_EQ(state.name, kWardShader);
    EXPECT_EQ(state.compileCount, 1);

    const std::vector<UniformCall> calls = recorder::uniformCalls(shader);
    // Compares the unfiltered calls, so it also shows that no graph uniform is sent when nothing
    // is linked.
    EXPECT_EQ(namesOf(calls), kDefaultBatch);
    expectNoRefusedUniform(shader);

    // A selection of values from the batch. Image fade and procedure are modes and are written as
    // integers, while the other enables are written as booleans.
    const Row rows[] = {
        {"u_diffuseMapEnable", false},
        {"u_diffuseColor", lum::Vec3f{0.0f, 0.0f, 0.0f}},
        {"u_imageFadeEnable", 0},
        {"u_imageFade", 1.0f},
        {"u_specularMapEnable", false},
        {"u_specularColor", lum::Vec3f{1.0f, 1.0f, 1.0f}},
        {"u_emissionIlluminates", true},
        {"u_normal0MapEnable", false},
        {"u_normal1MapEnable", false},
        {"u_anisotropyValue", 1.0f},
        {"u_procedureMapEnable", 0},
        {"u_procedureMapTiling", lum::Vec3f{8.0f, 2.4f, 2.4f}},
        {"u_procedureMapAmount", 1.0f},
        {"u_brdf00Reflectivity", 0.1f},
        {"u_brdf90Reflectivity", 1.0f},
        {"u_transparency", false},
        {"u_ior", 1.0f},
        {"u_commonTintEnable", false},
        {"u_commonTintColor", lum::Vec4f{1.0f, 1.0f, 1.0f, 1.0f}},
        {"u_secondSpecularColor", lum::Vec3f{1.0f, 1.0f, 1.0f}},
        {"u_secondSpecularRoughness", 0.2f},
        {"_transparentHint", false},
        {"u_smokeMap", Texture1D::None},
    };
    for (const Row& row : rows)
        expectRow(calls, row);
}

TEST_F(WardUpdate, SecondUpdateKeepsTheShaderAndSendsTheSame)
{
    Material material;
    update(material);
    // Copied before the next update, whose reset would discard these calls.
    const std::vector<UniformCall> first = recorder::uniformCalls(material.getHandle());
    update(material);
    const std::vector<UniformCall> second = recorder::uniformCalls(material.getHandle());
    EXPECT_EQ(recorder::shader(material.getHandle()).compileCount, 0) << "counted since the reset";
    // Fatal, because the loop indexes both lists by the size of the first.
    ASSERT_EQ(namesOf(second), namesOf(first));
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(second[i].floats, first[i].floats) << first[i].name;
        EXPECT_EQ(second[i].ints, first[i].ints) << first[i].name;
    }
}

// Every channel bound with a bitmap, both normal maps, a transparent metal decal.
class ConfiguredWard : public WardUpdate {
protected:
    void SetUp() override
    {
        WardUpdate::SetUp();
        // The descriptions end with this function, while the tests update the material later, so
        // the fixture relies on the setters not holding on to the bare pointers.
        auto diffuse = bitmapOf(L"diffuse.png");
        // Three different components, so that a swapped or repeated one shows up in
        // u_diffuseAmount.
        diffuse->set_amount({0.2f, 0.3f, 0.4f});
        diffuse->set_scale({2.0f, 4.0f});
        diffuse->set_offset({0.25f, 0.5f});
        // Mode 2 has to arrive as a repeat flag of false and mode 3 as true, which gives the two
        // directions different results.
        diffuse->set_repeatU(static_cast<ulsi::TextureInfo_UnifiedBitmap::textureRepeatMode>(2));
        diffuse->set_repeatV(static_cast<ulsi::TextureInfo_UnifiedBitmap::textureRepeatMode>(3));
        auto gloss = bitmapOf(L"gloss.png");
        // Glossiness is a single value, so only one component of the amount can be sent: the
        // expected u_glossinessAmount is 0.5, the first.
        gloss->set_amount({0.5f, 0.7f, 0.9f});
        // One description for the remaining channels, with its amount left at the default.
        // Channels that load the same image in the same way can then be seen to share a texture.
        const auto plain = bitmapOf(L"plain.png");

        m.set_linked_texture_ward_diffuse_color(diffuse.get());
        m.set_linked_texture_ward_image_fade_color(plain.get());
        m.set_linked_texture_ward_specular_color(plain.get());
        m.set_linked_texture_ward_additional_color(plain.get());
        m.set_linked_texture_ward_transparent(plain.get());
        m.set_linked_texture_ward_translucency(plain.get());
        m.set_linked_texture_ward_normal0_map(plain.get());
        m.set_linked_texture_ward_normal0_amount(plain.get());
        m.set_linked_texture_ward_normal1_map(plain.get());
        m.set_linked_texture_ward_cutout_map(plain.get());
        m.set_linked_texture_ward_glossiness(gloss.get());
        m.set_linked_texture_ward_anisotropy(plain.get());
        m.set_linked_texture_ward_anisoRotation(plain.get());
        m.set_linked_texture_ward_brdf00_reflectivity(plain.get());
        m.set_linked_texture_ward_brdf90_reflectivity(plain.get());

        // The normal maps and the cutout have a gate besides their link;
        // ClosedGatesLeaveTheirChannelsUnbound shows that a linked texture alone does not bind
        // them.
        m.set_ward_normal0_enable(true);
        m.set_ward_normal1_enable(true);
        m.set_ward_cutout_enable(true);
        // This 2.0 is not sent as it stands: u_normal0Amount is expected to be 0.6, while the 0.75
        // of normal1 passes unchanged.
        m.set_ward_normal0_amount(2.0f);
        m.set_ward_normal1_amount(0.75f);
        m.set_ward_is_metal(true);
        m.set_ward_is_decal(true);
        // The flag stays off although a transparency texture is linked, which separates what comes
        // from the flag from what comes from the map.
        m.set_ward_is_transparent(false);
        // The alpha of 0.5 has no place in u_diffuseColor, which carries three components.
        m.set_ward_diffuse_color({0.1f, 0.2f, 0.3f, 0.5f});
        m.set_ward_use_diffuse_color_outside_texture(true);
        m.set_ward_image_fade_enable(2);
        m.set_ward_procedure_enable(3);
        m.set_ward_glossiness(0.35f);
        m.set_common_Tint_toggle(true);
        // The colour components are linearized on the way and alpha is not, so the same 0.5
        // arrives as about 0.214 in red and as 0.5 in alpha.
        m.set_common_Tint_color({0.5f, 0.25f, 1.0f, 0.5f});
        lum::Mat4f decal;
        // Two distinct elements set, so that the matrix differs from a default one when it is
        // compared as a whole.
        decal.m[12] = 1.5f;
        decal.m[5] = 2.0f;
        m.set_ward_decal_transform(decal);
        // Computed now, because the diffuse description no longer exists when the tests run.
        diffuseTransform = transformOf(*diffuse);
    }

    Material m;
    lum::Mat3f diffuseTransform;
};

// The Ward's own uniforms with all channels linked, without those of the graphs. The order is part
// of the check and has irregular places to keep: u_normal1MapEnable follows its map and amount,
// whereas the normal0 flag comes first, and u_transparency appears twice. The normal maps have no
// entry among the leading amounts.
const std::vector<std::string> kConfiguredSequence = {
    // the amounts of steps 2 and 3, each in a bracket of its own
    "u_diffuseAmount",
    "u_imageFadeAmount",
    "u_specularAmount",
    "u_additionalAmount",
    "u_transparencyAmount",
    "u_translucencyAmount",
    "u_cutoutAmount",
    "u_glossinessAmount",
    "u_anisotropyAmount",
    "u_anisoRotationAmount",
    "u_brdf00ReflectAmount",
    "u_brdf90ReflectAmount",
    // the main batch
    "u_diffuseMapEnable",
    "u_diffuseMap",
    "u_diffuseTransform",
    "u_useDiffuseColorOutsideTexture",
    "u_diffuseRepeatU",
    "u_diffuseRepeatV",
    "u_diffuseColor",
    "u_imageFadeEnable",
    "u_imageFadeMap",
    "u_imageFadeTransform",
    "u_imageFade",
    "u_imageFadeColor",
    "u_imageFadeModulateTint",
    "u_specularMapEnable",
    "u_specularMap",
    "u_specularTransform",
    "u_specularColor",
    "u_additionalMapEnable",
    "u_additionalMap",
    "u_additionalMapTransform",
    "u_additionalColor",
    "u_emissionIlluminates",
    "u_normal0AmountMapEnable",
    "u_normal0AmountMap",
    "u_normal0AmountTransform",
    "u_normal0MapEnable",
    "u_normal0Map",
    "u_normal0Transform",
    "u_normal0Amount",
    "u_normal1Map",
    "u_normal1Transform",
    "u_normal1Amount",
    "u_normal1MapEnable",
    "u_normal1AsShadingNormal",
    "u_cutoutMapEnable",
    "u_cutoutMap",
    "u_cutoutTransform",
    "u_glossinessMapEnable",
    "u_glossinessMap",
    "u_glossinessTransform",
    "u_glossinessValue",
    "u_anisotropyMapEnable",
    "u_anisotropyMap",
    "u_anisotropyTransform",
    "u_anisotropyValue",
    "u_anisoRotationMapEnable",
    "u_anisoRotationMap",
    "u_anisoRotationTransform",
    "u_anisoRotationValue",
    "u_procedureMapEnable",
    "u_procedureMapTiling",
    "u_procedureMapAmount",
    "u_brdfCurvePower",
    "u_brdf00ReflectMapEnable",
    "u_brdf00ReflectMap",
    "u_brdf00ReflectTransform",
    "u_brdf00Reflectivity",
    "u_brdf90ReflectMapEnable",
    "u_brdf90ReflectMap",
    "u_brdf90ReflectTransform",
    "u_brdf90Reflectivity",
    "u_cosineUsesBump",
    "u_reflectivity",
    "u_isMetal",
    "u_translucencyMapEnable",
    "u_translucencyMap",
    "u_translucencyTransform",
    "u_translucencyValue",
    "u_transparency",
    "u_transparencyValue",
    "u_transparencyMapEnable",
    "u_transparencyFade",
    "u_transparency",
    "u_transparencyMap",
    "u_transparencyTransform",
    "u_ior",
    "u_reflectionHighlightOnly",
    "u_isDecal",
    "u_decalTransform",
    "u_commonTintEnable",
    "u_commonTintColor",
    "u_colorByObject",
    "u_useSecondSpecular",
    "u_secondSpecularColor",
    "u_secondSpecularRoughness",
    "_transparentHint",
    "u_smokeMap",
};

TEST_F(ConfiguredWard, EveryChannelBoundInTheBatchOrder)
{
    update(m);
    const lum::THandle shader = m.getHandle();
    EXPECT_EQ(recorder::shader(shader).name, kWardShader) << "bitmaps make no variant";
    const std::vector<UniformCall> calls = wardCalls(shader);
    EXPECT_EQ(namesOf(calls), kConfiguredSequence);
    expectNoRefusedUniform(shader);
    // Looks in the full record, since wardCalls has already dropped the names with this prefix.
    EXPECT_TRUE(wasSent(recorder::uniformCalls(shader), "u_ward_diffuse_color_UnifiedBitmap_texture"))
        << "the graph uniforms follow";

    // Values traced from the set-up: the diffuse colour loses its alpha, the repeat modes 2 and 3
    // become false and true, and the transparency map is bound with a value of 0 because the
    // transparent flag is off. The hint is true for this decal with its transparency texture.
    const Row rows[] = {
        {"u_diffuseAmount", lum::Vec3f{0.2f, 0.3f, 0.4f}},
        {"u_glossinessAmount", 0.5f},
        {"u_cutoutAmount", 1.0f},
        {"u_transparencyAmount", lum::Vec3f{1.0f, 1.0f, 1.0f}},
        {"u_diffuseMapEnable", true},
        {"u_diffuseMap", Texture2D::Live},
        {"u_diffuseTransform", diffuseTransform},
        {"u_useDiffuseColorOutsideTexture", true},
        {"u_diffuseRepeatU", false},
        {"u_diffuseRepeatV", true},
        {"u_diffuseColor", lum::Vec3f{0.1f, 0.2f, 0.3f}},
        {"u_imageFadeEnable", 2},
        {"u_imageFadeMap", Texture2D::Live},
        {"u_normal0Map", Texture2D::Live},
        {"u_normal0Amount", 0.6f},
        {"u_normal1Map", Texture2D::Live},
        {"u_normal1Amount", 0.75f},
        {"u_normal1MapEnable", true},
        {"u_normal1AsShadingNormal", false},
        {"u_cutoutMapEnable", true},
        {"u_glossinessValue", 0.35f},
        {"u_procedureMapEnable", 3},
        {"u_procedureMapAmount", 0.75f},
        {"u_isMetal", true},
        {"u_transparencyValue", 0.0f},
        {"u_transparencyMapEnable", true},
        {"u_transparencyMap", Texture2D::Live},
        {"u_isDecal", true},
        {"u_decalTransform", m.get_ward_decal_transform()},
        {"u_commonTintEnable", true},
        {"u_commonTintColor", lum::Vec4f{srgb(0.5f), srgb(0.25f), 1.0f, 0.5f}},
        {"_transparentHint", true},
        {"u_smokeMap", Texture1D::None},
    };
    for (const Row& row : rows)
        expectRow(calls, row);

    // Channels of one image share a texture exactly when their options agree: the normal maps are made
    // from its heights, colour inputs are linearized, value inputs are not.
    auto textureOf = [&](const char* name) {
        const std::optional<UniformCall> call = lastCall(calls, name);
        return call ? call->texture : kNoTexture;
    };
    EXPECT_EQ(textureOf("u_normal0Map"), textureOf("u_normal1Map"));
    EXPECT_NE(textureOf("u_normal0Map"), textureOf("u_cutoutMap"));
    EXPECT_EQ(textureOf("u_transparencyMap"), textureOf("u_cutoutMap"));
    EXPECT_EQ(textureOf("u_translucencyMap"), textureOf("u_cutoutMap"));
    EXPECT_EQ(textureOf("u_specularMap"), textureOf("u_additionalMap"));
    EXPECT_NE(textureOf("u_specularMap"), textureOf("u_cutoutMap"));

    // The flag first, then true for the bound map.
    std::vector<bool> transparency;
    // All calls are collected here because a lookup of the last one would show only the second
    // value and hide the first.
    for (const UniformCall& call : calls)
        if (call.name == "u_transparency") transparency.push_back(call.asBool());
    EXPECT_EQ(transparency, (std::vector<bool>{false, true}));
}

TEST_F(ConfiguredWard, ClosedGatesLeaveTheirChannelsUnbound)
{
    // Binds all channels first, so that the second update has something to undo. The textures stay
    // linked throughout; only the gates change.
    update(m);
    m.set_ward_normal0_enable(false);
    m.set_ward_normal1_enable(false);
    m.set_ward_cutout_enable(false);
    update(m);
    const std::vector<UniformCall> calls = wardCalls(m.getHandle());
    EXPECT_FALSE(lastBool(calls, "u_normal0MapEnable"));
    EXPECT_FALSE(lastBool(calls, "u_normal1MapEnable")) << "sent at every update";
    EXPECT_FALSE(lastBool(calls, "u_cutoutMapEnable"));
    // With a closed gate, only the enable flag is left. Map, amount and the shading flag must be
    // missing, not merely sent with neutral values.
    for (const char* absent : {"u_normal0Map", "u_normal0Amount", "u_normal1Map", "u_normal1Amount",
                               "u_normal1AsShadingNormal", "u_cutoutMap", "u_cutoutAmount"})
        EXPECT_FALSE(wasSent(calls, absent)) << absent;
    // The closed gate also takes the normal0 graph off the material, although the description is
    // still linked to the channel.
    EXPECT_EQ(m.getProceduralParameterByName(Ulvo::Objects::InternA("normal0")), nullptr);
    expectNoRefusedUniform(m.getHandle());
}

TEST_F(ConfiguredWard, RemovedTextureUnbindsItsChannelAtTheNextUpdate)
{
    update(m);
    m.clear_linked_texture_ward_diffuse_color();
    m.clear_linked_texture_ward_transparent();
    // Decal and cutout are switched off as well, and the transparent flag has been false since the
    // set-up, so the hint checked below is left to depend on the removed texture.
    m.set_ward_is_decal(false);
    m.set_ward_cutout_enable(false);
    update(m);
    const std::vector<UniformCall> calls = wardCalls(m.getHandle());
    EXPECT_FALSE(lastBool(calls, "u_diffuseMapEnable"));
    EXPECT_FALSE(lastBool(calls, "u_transparencyMapEnable"));
    EXPECT_FALSE(wasSent(calls, "u_diffuseMap"));
    EXPECT_FALSE(wasSent(calls, "u_isDecal"));
    EXPECT_FALSE(lastBool(calls, "_transparentHint")) << "the released transparency texture no longer counts";
}

TEST_F(WardUpdate, TransparencyMapCountsOnceBound)
{
    Material material;
    // The flag and the link are both in place before the update, yet the material does not count
    // as transparent: the texture has to be bound by an update first.
    material.set_ward_is_transparent(true);
    const auto alpha = bitmapOf(L"alpha.png");
    material.set_linked_texture_ward_transparent(alpha.get());
    EXPECT_FALSE(material.isTransparent()) << "no texture before the first update";
    update(material);
    EXPECT_TRUE(material.isTransparent());
    EXPECT_TRUE(lastBool(wardCalls(material.getHandle()), "_transparentHint"));
}

TEST_F(WardUpdate, DiffuseBitmapChannelCountFollowsImageFade)
{
    struct Case {
        int imageFadeEnable;
        int channels;
    };
    // Only fade mode 1 needs the fourth channel of the diffuse image; modes 0 and 2 load three.
    constexpr Case kCases[] = {{0, 3}, {1, 4}, {2, 3}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.imageFadeEnable);
        // A new material for each mode, so that no texture bound for the previous mode can stand
        // in for the one being checked.
        Material material;
        material.set_ward_image_fade_enable(c.imageFadeEnable);
        const auto diffuse = bitmapOf(L"fade.png");
        material.set_linked_texture_ward_diffuse_color(diffuse.get());
        update(material);
        const std::optional<UniformCall> map = lastCall(wardCalls(material.getHandle()), "u_diffuseMap");
        // The map must have been sent before its handle can be looked up in the recorder.
        ASSERT_TRUE(map.has_value());
        const recorder::TextureState texture = recorder::texture(map->texture);
        ASSERT_TRUE(texture.contents.has_value());
        EXPECT_EQ(texture.contents->descriptor.channels, c.channels);
    }
}

// A later update sends the transform of the description linked now, also after a relink to one placed
// elsewhere.
TEST_F(WardUpdate, DiffuseTransformFollowsTheLinkedDescription)
{
    Material material;
    // The file name is the same for both descriptions, so the placement is the only thing that
    // differs between them.
    const auto placedAt = [](float u, float v) {
        auto description = bitmapOf(L"placed.png");
        description->set_offset({u, v});
        return description;
    };
    const auto sentTransform = [&material] {
        const std::optional<UniformCall> call =
            lastCall(wardCalls(material.getHandle()), "u_diffuseTransform");
        return call ? call->asMat3f() : lum::Mat3f{};
    };
    // Reads the description back from the material at the time of the call, so the expectation
    // moves along with a relink.
    const auto expected = [&material] {
        return ulsi::InterfaceUtil::convert3fTransformMatrix(
            ulsi::InterfaceUtil::calcTransformMatrix(*material.get_linked_texture_ward_diffuse_color()));
    };

    const auto first = placedAt(0.25f, 0.5f);
    material.set_linked_texture_ward_diffuse_color(first.get());
    update(material);
    // The second update runs with the shader already made, which shows that the transform is also
    // right when nothing is created anew.
    update(material);
    const lum::Mat3f firstTransform = sentTransform();
    EXPECT_EQ(firstTransform, expected());

    const auto second = placedAt(0.75f, 0.125f);
    material.set_linked_texture_ward_diffuse_color(second.get());
    update(material);
    EXPECT_EQ(sentTransform(), expected());
    // Keeps the test meaningful: if both placements gave the same matrix, a stale transform would
    // pass the check above.
    EXPECT_NE(sentTransform(), firstTransform);
}

// The diffuse repeat flags come from the linked description, by its kind.
TEST_F(WardUpdate, DiffuseRepeatFlagsFollowTheLinkedKind)
{
    using Mode = ulsi::TextureInfo_UnifiedBitmap::textureRepeatMode;
    // This helper and the two after it return the base type, so that the table can hold
    // descriptions of different kinds.
    auto bitmap = [](int u, int v) {
        auto description = bitmapOf(L"repeat.png");
        description->set_repeatU(static_cast<Mode>(u));
        description->set_repeatV(static_cast<Mode>(v));
        return std::unique_ptr<ulsi::TextureInfo>(description.release());
    };
    auto checker = [](bool x, bool y) {
        auto description = std::make_unique<ulsi::TextureInfo_Checker>();
        description->set_repeatX(x);
        description->set_repeatY(y);
        return std::unique_ptr<ulsi::TextureInfo>(description.release());
    };
    auto tile = [](bool x, bool y) {
        auto description = std::make_unique<ulsi::TextureInfo_Tile>();
        description->set_repeatX(x);
        description->set_repeatY(y);
        return std::unique_ptr<ulsi::TextureInfo>(description.release());
    };
    struct Case {
        const char* what;
        std::unique_ptr<ulsi::TextureInfo> description;
        bool u;
        bool v;
    };
    // For a bitmap, modes 0 and 3 mean repeat, and 1 and 2 do not. Checker and tile pass their X
    // and Y flags on as U and V. A kind without such flags counts as repeating in both directions.
    Case cases[] = {
        {"bitmap modes 0 and 3 repeat", bitmap(0, 3), true, true},
        {"bitmap modes 2 and 1 do not", bitmap(2, 1), false, false},
        {"checker", checker(false, true), false, true},
        {"tile", tile(true, false), true, false},
        {"noise, which has no flags", std::make_unique<ulsi::TextureInfo_Noise>(), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Material material;
        material.set_linked_texture_ward_diffuse_color(c.description.get());
        update(material);
        const std::vector<UniformCall> calls = wardCalls(material.getHandle());
        EXPECT_EQ(lastBool(calls, "u_diffuseRepeatU"), c.u);
        EXPECT_EQ(lastBool(calls, "u_diffuseRepeatV"), c.v);
        expectNoRefusedUniform(material.getHandle());
    }
}

TEST_F(WardUpdate, ProceduralDiffuseIsBoundForTheGeneratedCode)
{
    Material material;
    ulsi::TextureInfo_Noise noise;
    material.set_linked_texture_ward_diffuse_color(&noise);
    update(material);
    const lum::THandle shader = material.getHandle();
    const recorder::ShaderState state = recorder::shader(shader);
    // A procedural graph becomes part of the shader code, so the shader gets a name of its own:
    // the Ward name, an underscore and eight hex digits, nine characters more.
    EXPECT_EQ(state.name.rfind(std::string(kWardShader) + "_", 0), 0u) << state.name;
    EXPECT_EQ(state.name.size(), std::string(kWardShader).size() + 9) << "eight hex digits";
    const std::vector<UniformCall> calls = wardCalls(shader);
    EXPECT_TRUE(lastBool(calls, "u_diffuseMapEnable"));
    expectRow(calls, {"u_diffuseAmount", lum::Vec3f{1.0f, 1.0f, 1.0f}});
    // The channel is enabled but has no image: the generated code computes the colour, and the
    // sampler is sent as none.
    expectRow(calls, {"u_diffuseMap", Texture2D::None});
    EXPECT_TRUE(wasSent(recorder::uniformCalls(shader), "u_ward_diffuse_color_Noise_color1"));
    expectNoRefusedUniform(shader);
    // The noise is called in the assignment to the diffuse input, so the graph has arrived in the
    // code and not only in the uniforms.
    EXPECT_NE(state.text.find("diffuse = Noise(uv, SurfacePositionLocal,"), std::string::npos)
        << "the graph reaches the shader text";
}

// Each of the ten procedural inputs of the Ward source takes the code of its graph, and the text compiles.
TEST_F(WardUpdate, EveryProceduralInputReachesTheShaderText)
{
    Material material;
    ulsi::TextureInfo_Noise noise;
    // The normal inputs need their gates open before their graphs are taken up. The cutout is
    // linked without its gate being set here, and its code is expected all the same.
    material.set_ward_normal0_enable(true);
    material.set_ward_normal1_enable(true);
    material.set_linked_texture_ward_diffuse_color(&noise);
    material.set_linked_texture_ward_normal0_map(&noise);
    material.set_linked_texture_ward_normal1_map(&noise);
    material.set_linked_texture_ward_transparent(&noise);
    material.set_linked_texture_ward_cutout_map(&noise);
    material.set_linked_texture_ward_image_fade_color(&noise);
    material.set_linked_texture_ward_translucency(&noise);
    material.set_linked_texture_ward_additional_color(&noise);
    material.set_linked_texture_ward_brdf00_reflectivity(&noise);
    material.set_linked_texture_ward_brdf90_reflectivity(&noise);
    update(material);
    const recorder::ShaderState state = recorder::shader(material.getHandle());
    // Shows the first compiler message on failure, with a guard for an empty list.
    ASSERT_TRUE(state.hasProgram) << (state.diagnostics.empty() ? "" : state.diagnostics.front());
    for (const char* input : {"diffuse", "transparency", "cutout_opacity", "image_fade", "translucency",
                              "emission", "reflectivity00", "reflectivity90"})
        EXPECT_NE(state.text.find(std::string(input) + " = Noise("), std::string::npos) << input;
    // The two normal inputs are assigned under names ending in UP, so they are searched for apart
    // from the eight above.
    for (const char* input : {"normal0", "normal1"})
        EXPECT_NE(state.text.find(std::string(input) + "UP = Noise("), std::string::npos) << input;
    expectNoRefusedUniform(material.getHandle());
}

// The fault this guards: a texture graph linked, changed or removed after the first update never reached
// the kept shader, while its uniforms went to names the shader lacked, and a removed bitmap stayed in the
// code of its input.
TEST_F(WardUpdate, GraphChangeRecompilesOnceAndOnlyThen)
{
    Material material;
    update(material);
    // Read once and used throughout, because a recompile keeps the same shader handle and only
    // changes its name and text.
    const lum::THandle shader = material.getHandle();
    // Starts at 1 for the compile of the first update, which has already happened.
    int compiles = 1;

    struct Step {
        const char* what;
        bool changesGraphs;
    };
    // Each update clears the recorder, so compileCount is 1 for a step that changes the graphs and
    // 0 for any other. The running total is kept here for the check at the end.
    auto run = [&](const Step& step) {
        SCOPED_TRACE(step.what);
        update(material);
        if (step.changesGraphs) ++compiles;
        recorder::ShaderState state = recorder::shader(shader);
        EXPECT_EQ(state.compileCount, step.changesGraphs ? 1 : 0);
        expectNoRefusedUniform(shader);
        return state;
    };

    const auto bitmap = bitmapOf(L"first.png");
    const auto otherBitmap = bitmapOf(L"second.png");
    ulsi::TextureInfo_Noise noise;
    ulsi::TextureInfo_Noise otherNoise;
    // A changed value travels as a uniform, so it must not cause a recompile when this noise
    // replaces the other.
    otherNoise.set_size(4.0f);
    ulsi::TextureInfo_Checker checker;

    run({"nothing changed", false});
    material.set_linked_texture_ward_diffuse_color(bitmap.get());
    const recorder::ShaderState withBitmap = run({"a bitmap linked", true});
    EXPECT_EQ(withBitmap.name, kWardShader) << "a bitmap makes no variant";
    EXPECT_NE(withBitmap.text.find("diffuse = UnifiedBitmap("), std::string::npos);
    // Both descriptions give the same graph and differ only in the image, which is bound as a
    // texture.
    material.set_linked_texture_ward_diffuse_color(otherBitmap.get());
    run({"another image in the same bitmap", false});
    material.set_linked_texture_ward_additional_color(&noise);
    // The bitmap is still linked to the diffuse channel, but only the noise accounts for the new
    // name.
    const recorder::ShaderState withNoise = run({"a noise linked", true});
    EXPECT_NE(withNoise.name, kWardShader);
    EXPECT_NE(withNoise.text.find("emission = Noise("), std::string::npos);
    run({"the same graphs again", false});
    material.set_linked_texture_ward_additional_color(&otherNoise);
    run({"other values in the same graph", false});
    material.set_linked_texture_ward_specular_color(&checker);
    const recorder::ShaderState withTwo = run({"a second procedural graph", true});
    EXPECT_NE(withTwo.name, withNoise.name);
    material.clear_linked_texture_ward_specular_color();
    // The name returns to that of the noise alone, so it depends on the graphs linked now and not
    // on how the material got there.
    EXPECT_EQ(run({"the second graph removed", true}).name, withNoise.name) << "named by its graphs";
    material.clear_linked_texture_ward_diffuse_color();
    const recorder::ShaderState withoutBitmap = run({"the bitmap removed", true});
    // The noise keeps this shader a variant, so the removed bitmap is looked for in the code and
    // not in the name.
    EXPECT_EQ(withoutBitmap.text.find("diffuse = UnifiedBitmap("), std::string::npos)
        << "a removed bitmap leaves the code of its input";
    material.clear_linked_texture_ward_additional_color();
    const recorder::ShaderState plain = run({"every graph removed", true});
    EXPECT_EQ(plain.name, kWardShader);
    EXPECT_EQ(plain.text.find("= Noise("), std::string::npos);
    // The first compile and the six steps marked as changing graphs: bitmap, noise and checker
    // linked, then checker, bitmap and noise removed.
    EXPECT_EQ(compiles, 7);
}

TEST_F(WardUpdate, SharedGraphVariantIsGeneratedOnce)
{
    ulsi::TextureInfo_Noise noise;
    Material first;
    first.set_linked_texture_ward_diffuse_color(&noise);
    update(first);
    // Name and text are copied because the update of the second material clears the record.
    const std::string name = recorder::shader(first.getHandle()).name;
    const std::string text = recorder::shader(first.getHandle()).text;

    // The first material is still alive, so the two hold the same variant at the same time.
    Material second;
    second.set_linked_texture_ward_diffuse_color(&noise);
    update(second);
    EXPECT_EQ(recorder::shader(second.getHandle()).name, name);
    EXPECT_EQ(recorder::shader(second.getHandle()).text, text);
    expectNoRefusedUniform(second.getHandle());
}

TEST_F(WardUpdate, FailedCreationSendsNothingAndIsTriedAgain)
{
    Material material;
    const auto diffuse = bitmapOf(L"never.png");
    material.set_linked_texture_ward_diffuse_color(diffuse.get());
    // Mode 2 would draw noise and fill a texture, which makes it visible if the failed update went
    // on past the shader.
    material.set_ward_procedure_enable(2);
    // Both readings are taken before the failure and serve as the baseline for the checks after
    // it.
    const int textures = recorder::liveCount(lum::ClassTexture);
    const std::uint32_t noise = ulsi::WardNoise::state();
    recorder::failCompile();
    // Calls the material directly, since the fixture's helper demands success.
    EXPECT_FALSE(material.update());
    EXPECT_TRUE(recorder::uniformCalls(material.getHandle()).empty());
    EXPECT_EQ(recorder::liveCount(lum::ClassTexture), textures) << "no texture is touched";
    EXPECT_EQ(ulsi::WardNoise::state(), noise);
    EXPECT_EQ(material.numVaryings(), 0) << "postUpdate skipped";
    // Nothing is set again in between, so the retry comes from the material itself, and the
    // configuration has survived the failure.
    update(material);
    EXPECT_EQ(recorder::shader(material.getHandle()).compileCount, 1);
    EXPECT_EQ(recorder::shader(material.getHandle()).name, kWardShader);
}

TEST_F(WardUpdate, VaryingsOfTheWardShader)
{
    Material material;
    update(material);
    struct Expectation {
        const char* name;
        ulsi::AMaterial::vTypes type;
        ulsi::AMaterial::vInterpretation interpretation;
    };
    // Listed in the order the material returns them, which here is alphabetical. The plain uv has
    // two components and a generic meaning; uv1 to uv4 have four and each names its own UV set.
    const Expectation expected[] = {
        {"binormal", ulsi::AMaterial::VaryingFloat3, ulsi::AMaterial::VaryingGeneric},
        {"bitangent", ulsi::AMaterial::VaryingFloat3, ulsi::AMaterial::VaryingGeneric},
        {"tangent", ulsi::AMaterial::VaryingFloat3, ulsi::AMaterial::VaryingGeneric},
        {"uv", ulsi::AMaterial::VaryingFloat2, ulsi::AMaterial::VaryingGeneric},
        {"uv1", ulsi::AMaterial::VaryingFloat4, ulsi::AMaterial::VaryingUVSet1},
        {"uv2", ulsi::AMaterial::VaryingFloat4, ulsi::AMaterial::VaryingUVSet2},
        {"uv3", ulsi::AMaterial::VaryingFloat4, ulsi::AMaterial::VaryingUVSet3},
        {"uv4", ulsi::AMaterial::VaryingFloat4, ulsi::AMaterial::VaryingUVSet4},
    };
    // Fatal, because the loop below asks for eight varyings by index.
    ASSERT_EQ(material.numVaryings(), 8);
    const std::string text = recorder::shader(material.getHandle()).text;
    for (int i = 0; i < 8; ++i) {
        EXPECT_STREQ(material.varying(i), expected[i].name);
        EXPECT_EQ(material.varyingType(i), expected[i].type);
        EXPECT_EQ(material.varyingInterpretation(i), expected[i].interpretation);
        EXPECT_NE(text.find(expected[i].name), std::string::npos) << "the shader reads " << expected[i].name;
    }
}

TEST_F(WardUpdate, ParametersWithoutAUniformChangeNothingSent)
{
    Material material;
    update(material);
    const std::vector<UniformCall> before = recorder::uniformCalls(material.getHandle());
    // Both are set to values that stand out, and the complete record, names, floats and integers,
    // must still equal the one before.
    material.set_ward_self_illumination_enable(true);
    material.set_ward_trans_abs_coef({0.5f, 0.25f, 0.125f});
    update(material);
    const std::vector<UniformCall> after = recorder::uniformCalls(material.getHandle());
    ASSERT_EQ(namesOf(after), namesOf(before));
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(after[i].floats, before[i].floats) << before[i].name;
        EXPECT_EQ(after[i].ints, before[i].ints) << before[i].name;
    }
}

// The 60 draws that follow the given state, in draw order.
std::vector<float> drawsFrom(std::uint32_t state)
{
    // The steps of Microsoft's C rand: multiply, add, and keep 15 bits from the upper half, with
    // the 32-bit state wrapping on overflow. From 34147 the next state is 3015465626 and the first
    // draw 13244. Sixty draws fill 20 texels of three channels.
    std::vector<float> values;
    for (int i = 0; i < 60; ++i) {
        state = state * 214013u + 2531011u;
        values.push_back(static_cast<float>((state >> 16) & 0x7FFFu));
    }
    return values;
}

TEST_F(WardUpdate, NoiseModeFillsOneTextureWithNewDrawsEachUpdate)
{
    Material material;
    material.set_ward_procedure_enable(2);
    std::vector<lum::THandle> textures;
    std::vector<std::vector<float>> contents;
    for (int i = 0; i < 2; ++i) {
        // Worked out before the update, which moves the generator on.
        const std::vector<float> expected = drawsFrom(ulsi::WardNoise::state());
        update(material);
        const std::optional<UniformCall> smoke = lastCall(wardCalls(material.getHandle()), "u_smokeMap");
        ASSERT_TRUE(smoke.has_value());
        EXPECT_EQ(smoke->kind, UniformKind::Texture1D);
        EXPECT_EQ(smoke->status, recorder::StatusOk);
        const recorder::TextureState texture = recorder::texture(smoke->texture);
        // The reset inside update leaves one creation on record, although the texture itself lives
        // on from the first round.
        ASSERT_EQ(texture.creations.size(), 1u) << "one upload per update";
        const lum::TextureDescriptor& descriptor = texture.creations[0].descriptor;
        EXPECT_EQ(descriptor.dimension, 0);
        EXPECT_EQ(descriptor.texelType, 1);
        EXPECT_EQ(descriptor.channels, 3);
        EXPECT_EQ(descriptor.mipmaps, 0) << "raw lookup values have no smaller levels";
        EXPECT_EQ(descriptor.wrapU, 1);
        EXPECT_EQ(descriptor.wrapV, 0);
        EXPECT_EQ(descriptor.reserved1, 1);
        // Twenty texels of three channels take exactly the 60 draws that drawsFrom supplies.
        EXPECT_EQ(descriptor.width, 20);
        EXPECT_EQ(descriptor.height, 0);
        EXPECT_EQ(descriptor.reserved2, 0);
        // The draws are stored as they come, in the range 0 to 32767, without scaling and in draw
        // order.
        EXPECT_EQ(texture.creations[0].texelFloats(), expected);
        textures.push_back(smoke->texture);
        contents.push_back(texture.creations[0].texelFloats());
    }
    // The same handle with different contents: the texture is refilled in place and not replaced
    // by another.
    EXPECT_EQ(textures[0], textures[1]) << "the same renderer texture";
    EXPECT_NE(contents[0], contents[1]);

    material.set_ward_procedure_enable(0);
    // Read after the mode change, so the comparison covers just the one update outside mode 2.
    const std::uint32_t state = ulsi::WardNoise::state();
    update(material);
    expectRow(wardCalls(material.getHandle()), {"u_smokeMap", Texture1D::None});
    EXPECT_EQ(ulsi::WardNoise::state(), state) << "no draws outside mode 2";
    EXPECT_TRUE(recorder::texture(textures[0]).live) << "the noise texture stays with the material";
}

TEST_F(WardUpdate, NoiseOfAFreshProcessStartsFromItsSeed)
{
    // In this style the child starts the test program afresh and runs up to this test, so the
    // generator has its initial state. A plain fork would inherit the draws of earlier tests. The
    // child exits with 0 only if the seed, the update and the texture contents all hold, and _Exit
    // ends it without the fixture's teardown.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A child process of its own, so that no other update has drawn before.
    EXPECT_EXIT(
        {
            Material material;
            material.set_ward_procedure_enable(2);
            const bool seeded = ulsi::WardNoise::state() == 34147u;
            const bool updated = material.update();
            const auto smoke = recorder::lastUniform(material.getHandle(), "u_smokeMap");
            const bool drawn = smoke.has_value() && recorder::texture(smoke->texture).contents.has_value() &&
                               recorder::texture(smoke->texture).contents->texelFloats() == drawsFrom(34147u);
            std::_Exit(seeded && updated && drawn ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(WardUpdate, StoppedLibraryBindsNoTextureAndStillDraws)
{
    Material material;
    const auto diffuse = bitmapOf(L"stopped.png");
    material.set_linked_texture_ward_diffuse_color(diffuse.get());
    update(material);
    // Makes sure the channel was bound while the library was running, so that the later false is a
    // change.
    EXPECT_TRUE(lastBool(wardCalls(material.getHandle()), "u_diffuseMapEnable"));

    // The material outlives the library here. Its next update must still succeed, as the helper
    // asserts, but it can bind neither the diffuse image nor the noise texture.
    ulsi::AShader::shutdown();
    material.set_ward_procedure_enable(2);
    const std::uint32_t state = ulsi::WardNoise::state();
    update(material);
    const std::vector<UniformCall> calls = wardCalls(material.getHandle());
    EXPECT_FALSE(lastBool(calls, "u_diffuseMapEnable"));
    EXPECT_FALSE(wasSent(calls, "u_diffuseMap"));
    expectRow(calls, {"u_smokeMap", Texture1D::None});
    EXPECT_NE(ulsi::WardNoise::state(), state) << "the shared generator advances all the same";
}

// The fallback rule of the precompiled road, and no second instantiation while the name stays.
TEST_F(WardUpdate, PrecompiledRoadBindsTheFallbackOfAProceduralDescription)
{
    const Ulvo::Objects::UStringA* compileName = nullptr;
    // Generates the plain Ward text, without any graphs, to register it below as the precompiled
    // shader.
    const std::string text = ulsi::AShader::shaderFactory()->CreateShader(Ulvo::Objects::InternA(kWardShader),
                                                                          nullptr, &compileName);
    ASSERT_FALSE(text.empty());
    ulsi::usePrecompiledShaders.set("true");
    // The renderer forgets its libraries with its history.
    auto precompiledUpdate = [&](Material& material) {
        recorder::reset();
        recorder::registerPrecompiled(L"UlvoLumoraShaders", kWardShader, text);
        EXPECT_TRUE(material.update());
    };

    struct Case {
        const wchar_t* fallback;
        bool bound;
    };
    // The first case has a fallback image and expects it to be bound in place of the noise; the
    // second expects the channel to stay off.
    constexpr Case kCases[] = {{L"fallback.png", true}, {L"", false}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.bound);
        Material material;
        ulsi::TextureInfo_Noise noise;
        noise.set_fallbackFileName(ulsi::UnicodeString(c.fallback));
        // Offset and scale differ from a neutral placement, so their share in the transform can be
        // seen.
        noise.set_fallbackOffset({0.25f, 0.5f, 0.0f});
        noise.set_fallbackScale({2.0f, 3.0f, 1.0f});
        material.set_linked_texture_ward_diffuse_color(&noise);
        precompiledUpdate(material);
        const lum::THandle shader = material.getHandle();
        const recorder::ShaderState state = recorder::shader(shader);
        EXPECT_EQ(state.name, kWardShader);
        // The shader is taken from the registered library: one instantiation, no compile, and the
        // plain name although a procedural description is linked.
        EXPECT_EQ(state.instantiateCount, 1);
        EXPECT_EQ(state.compileCount, 0);
        // The graph uniforms reach a precompiled shader all the same; only the Ward's own are checked.
        const std::vector<UniformCall> calls = wardCalls(shader);
        for (const UniformCall& call : calls)
            EXPECT_EQ(call.status, recorder::StatusOk) << call.name;
        EXPECT_EQ(lastBool(calls, "u_diffuseMapEnable"), c.bound);
        if (c.bound) {
            // Starts as the transform of the noise itself. CreateFallbackTextureInfo then works
            // the fallback offset and scale into it through the reference, and the description it
            // returns is owned here.
            lum::Mat3f folded = transformOf(noise);
            std::unique_ptr<ulsi::TextureInfo_UnifiedBitmap> fallback(
                ulsi::InterfaceUtil::CreateFallbackTextureInfo(&noise, folded));
            EXPECT_NE(folded, transformOf(noise)) << "the fallback placement enters the transform";
            expectRow(calls, {"u_diffuseTransform", folded});
            expectRow(calls, {"u_diffuseMap", Texture2D::Live});
        } else {
            EXPECT_FALSE(wasSent(calls, "u_diffuseMap"));
        }

        // A second procedural graph would change the name on the generating path. Here the plain
        // name is kept, so the shader already loaded must be used again.
        ulsi::TextureInfo_Noise another;
        material.set_linked_texture_ward_additional_color(&another);
        precompiledUpdate(material);
        EXPECT_EQ(recorder::shader(shader).instantiateCount, 0) << "the name stays: nothing is reloaded";
    }
}

} // namespace
