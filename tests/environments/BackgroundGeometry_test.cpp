/*
 * Tests how the background geometry material turns its parameters and linked textures into shader
 * uniforms. Most tests set parameters, run an update and inspect the uniform calls of that update,
 * then change something and update again to see what is sent, released or kept. The three maps
 * follow different rules: the diffuse map is loaded only when a ground plane or showroom needs it,
 * the cutout map has its own switch, and the background texture is made even when it is not shown.
 * The last tests cover copying and check that the shader declares every uniform sent to it.
 */
#include "UlvoLumoraShaderInterface/BackgroundMaterials.h"
#include "UlvoLumoraShaderInterface/InterfaceUtil.h"
#include "UlvoLumoraShaderInterface/ShaderFactory.h"
#include "UlvoLumoraShaderInterface/TextureInfoProcedural.h"
#include "environments/EnvironmentTestSupport.h"
#include "support/AccessorTable.h"
#include "support/ScopedDVar.h"

#include "Ulvo/Lumora/ClippingPlanes.h"
#include "Ulvo/Objects.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace environment_test;
using ulsi_test::ScopedDVar;

class BackgroundGeometryTest : public InterfaceFixture<ulsi::BackgroundGeometry> {
protected:
    // The precompiled library holds the text the factory makes for the shader.
    static void registerPrecompiledShader()
    {
        // Taking the text from the factory gives the precompiled shader the same uniforms as one
        // compiled at run time. The factory must therefore be running when this is called.
        const Ulvo::Objects::UStringA* name = Ulvo::Objects::InternA("BackgroundGeometry");
        const char* text = ulsi::AShader::shaderFactory()->CreateShader(name, nullptr, &name);
        ASSERT_NE(text, nullptr);
        recorder::registerPrecompiled(L"UlvoLumoraShaders", "BackgroundGeometry", text);
    }

    // Another name for the fixture's object, so the tests read in terms of a material.
    Owned<ulsi::BackgroundGeometry>& material = subject;
};

TEST_F(BackgroundGeometryTest, AccessorTable)
{
    // A separate object with untouched parameters, checked against the class's own table and the
    // one it inherits from the material base.
    ulsi_test::Stackable<ulsi::BackgroundGeometry> fresh;
    ULSI_CHECK_ACCESSOR_TABLE(fresh, ULSI_BACKGROUND_GEOMETRY_PARAMETERS);
    ULSI_CHECK_ACCESSOR_TABLE(fresh, ULSI_AMATERIAL_PARAMETERS);
}

TEST_F(BackgroundGeometryTest, FirstUpdateSendsTheDefaultsAndNoTexture)
{
    const std::vector<UniformCall> calls = update();
    EXPECT_EQ(recorder::shader(material->getHandle()).name, "BackgroundGeometry");
    // The exact list, in order, also shows what is left out: without linked textures no map,
    // amount or transform is sent, and no background texture is bound. A new uniform or a changed
    // order of sending has to be reflected here.
    EXPECT_EQ(namesOf(calls),
              (std::vector<std::string>{"u_diffuseColor", "u_diffuseMapEnable", "u_cutoutMapEnable",
                                        "u_groundPlane", "u_glossiness", "u_brdfCurvePower",
                                        "u_brdf00Reflectivity", "u_brdf90Reflectivity",
                                        "u_hasBackgroundTexture", "u_emissiveScale", "u_showroom"}));
    EXPECT_EQ(lastCall(calls, "u_diffuseColor")->asVec3f(), (lum::Vec3f{0.0f, 0.0f, 0.0f}));
    EXPECT_FALSE(lastCall(calls, "u_diffuseMapEnable")->asBool());
    EXPECT_FALSE(lastCall(calls, "u_cutoutMapEnable")->asBool());
    EXPECT_FALSE(lastCall(calls, "u_groundPlane")->asBool());
    EXPECT_EQ(lastCall(calls, "u_glossiness")->asFloat(), 1.0f);
    EXPECT_EQ(lastCall(calls, "u_brdfCurvePower")->asFloat(), 5.0f);
    EXPECT_EQ(lastCall(calls, "u_brdf00Reflectivity")->asFloat(), 0.1f);
    EXPECT_EQ(lastCall(calls, "u_brdf90Reflectivity")->asFloat(), 1.0f);
    EXPECT_FALSE(lastCall(calls, "u_hasBackgroundTexture")->asBool());
    EXPECT_EQ(lastCall(calls, "u_emissiveScale")->asVec3f(), (lum::Vec3f{1.0f, 1.0f, 1.0f}));
    EXPECT_FALSE(lastCall(calls, "u_showroom")->asBool());
    expectNoRefusedUniform(material->getHandle());

    ASSERT_EQ(material->numVaryings(), 1);
    EXPECT_STREQ(material->varying(0), "uv");
    EXPECT_EQ(material->varyingType(0), ulsi::AMaterial::VaryingFloat2);
    EXPECT_EQ(material->varyingInterpretation(0), ulsi::AMaterial::VaryingGeneric);
}

TEST_F(BackgroundGeometryTest, ParametersReachTheirUniforms)
{
    // The scalar values differ from the defaults and from each other, so a value sent to the wrong
    // uniform shows up.
    material->set_glossiness(0.25f);
    material->set_brdf_curve_power(3.0f);
    material->set_brdf00_reflectivity(0.05f);
    material->set_brdf90_reflectivity(0.75f);
    material->set_emissive_scale({2.0f, 3.0f, 4.0f});
    material->set_ground_plane(true);
    material->set_showroom(true);
    const std::vector<UniformCall> calls = update();
    EXPECT_EQ(lastCall(calls, "u_glossiness")->asFloat(), 0.25f);
    EXPECT_EQ(lastCall(calls, "u_brdfCurvePower")->asFloat(), 3.0f);
    EXPECT_EQ(lastCall(calls, "u_brdf00Reflectivity")->asFloat(), 0.05f);
    EXPECT_EQ(lastCall(calls, "u_brdf90Reflectivity")->asFloat(), 0.75f);
    // Sent as set, whereas the diffuse colour goes through linearization.
    EXPECT_EQ(lastCall(calls, "u_emissiveScale")->asVec3f(), (lum::Vec3f{2.0f, 3.0f, 4.0f})) << "unchanged";
    EXPECT_TRUE(lastCall(calls, "u_groundPlane")->asBool());
    EXPECT_TRUE(lastCall(calls, "u_showroom")->asBool());
}

TEST_F(BackgroundGeometryTest, DiffuseColourIsLinearizedByTheMode)
{
    struct Case {
        const char* mode;
        float sent;
    };
    // Only mode "1" converts: the sRGB curve takes 0.5 to ((0.5 + 0.055) / 1.055)^2.4, about
    // 0.214. The other two modes send 0.5 as it is. The colour stays the same throughout, so each
    // update has to look at the mode again.
    constexpr Case kCases[] = {{"1", 0.21404114f}, {"0", 0.5f}, {"2", 0.5f}};
    material->set_diffuse_color({0.5f, 0.5f, 0.5f, 1.0f});
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.mode);
        const ScopedDVar mode(ulsi::LinearizationOverride, c.mode);
        const lum::Vec3f colour = lastCall(update(), "u_diffuseColor")->asVec3f();
        EXPECT_NEAR(colour.x, c.sent, 1e-6f);
        EXPECT_EQ(colour.x, colour.y);
        EXPECT_EQ(colour.x, colour.z);
    }
}

TEST_F(BackgroundGeometryTest, DiffuseMapWaitsForAGroundPlaneOrAShowroom)
{
    ulsi::TextureInfo_UnifiedBitmap diffuse = bitmapOf(kPicture);
    // Three different amounts reveal swapped channels, and the scale and offset keep the transform
    // from being the identity.
    diffuse.set_amount({0.5f, 0.25f, 0.75f});
    diffuse.set_scale({2.0f, 4.0f});
    diffuse.set_offset({0.25f, 0.5f});
    material->set_linked_texture_diffuse_color(&diffuse);

    // The map is linked, but neither ground plane nor showroom is set, so the update must not even
    // load the image.
    std::vector<UniformCall> calls = update();
    EXPECT_FALSE(lastCall(calls, "u_diffuseMapEnable")->asBool());
    EXPECT_FALSE(sent(calls, "u_diffuseMap"));
    EXPECT_FALSE(sent(calls, "u_diffuseAmount"));
    EXPECT_TRUE(recorder::liveHandles(lum::ClassTexture).empty()) << "not loaded";

    // Showroom alone is enough to load the map; the ground plane is still off.
    material->set_showroom(true);
    calls = update();
    EXPECT_TRUE(lastCall(calls, "u_diffuseMapEnable")->asBool());
    EXPECT_EQ(lastCall(calls, "u_diffuseAmount")->asVec3f(), (lum::Vec3f{0.5f, 0.25f, 0.75f}));
    const UniformCall map = *lastCall(calls, "u_diffuseMap");
    ASSERT_TRUE(live(map.texture));
    EXPECT_EQ(descriptorOf(map.texture).channels, 4);
    EXPECT_EQ(descriptorOf(map.texture).texelType, 2) << "linearized";
    const UniformCall transform = *lastCall(calls, "u_diffuseTransform");
    // The expected matrix is built with the library's own helpers, so this checks that the
    // bitmap's placement arrives with the transpose flag. The comparison after it makes sure that
    // the match is not between two default matrices.
    EXPECT_TRUE(transform.transpose);
    EXPECT_EQ(transform.asMat3f(), ulsi::InterfaceUtil::convert3fTransformMatrix(
                                       ulsi::InterfaceUtil::calcTransformMatrix(diffuse)));
    EXPECT_NE(transform.asMat3f(), lum::Mat3f()) << "the bitmap's placement is in it";

    // Switched off again: nothing is released, the map is only disabled.
    material->set_showroom(false);
    calls = update();
    EXPECT_FALSE(lastCall(calls, "u_diffuseMapEnable")->asBool());
    // With the map disabled its uniform is not touched, so the earlier texture stays bound and has
    // to stay alive.
    EXPECT_FALSE(sent(calls, "u_diffuseMap"));
    EXPECT_TRUE(live(map.texture));

    // Unlinked on a ground plane: released and unbound.
    material->set_ground_plane(true);
    // The texture survived being switched off, but unlinking it while the map is in use releases
    // it. The uniform must then be set to no texture, or the shader would keep a handle to a
    // texture that is gone.
    material->clear_linked_texture_diffuse_color();
    calls = update();
    EXPECT_FALSE(lastCall(calls, "u_diffuseMapEnable")->asBool());
    EXPECT_EQ(lastCall(calls, "u_diffuseMap")->texture, kNoTexture);
    EXPECT_FALSE(live(map.texture));
    expectNoRefusedUniform(material->getHandle());
}

TEST_F(BackgroundGeometryTest, ProceduralDiffuseIsEvaluatedByTheShaderCode)
{
    material->set_ground_plane(true);
    // Noise has no image to load. The map still counts as enabled, with its default amount of 1
    // for each channel, but no texture is bound because the shader code computes the pattern.
    const ulsi::TextureInfo_Noise noise;
    material->set_linked_texture_diffuse_color(&noise);
    const std::vector<UniformCall> calls = update();
    EXPECT_TRUE(lastCall(calls, "u_diffuseMapEnable")->asBool());
    EXPECT_EQ(lastCall(calls, "u_diffuseAmount")->asVec3f(), (lum::Vec3f{1.0f, 1.0f, 1.0f}));
    EXPECT_EQ(lastCall(calls, "u_diffuseMap")->texture, kNoTexture) << "a new material holds no texture";
    expectNoRefusedUniform(material->getHandle());
}

TEST_F(BackgroundGeometryTest, PrecompiledRoadTakesTheFallbackImageOrSwitchesTheMapOff)
{
    // The shader has to be registered before the first update, which is when the material looks
    // for it.
    registerPrecompiledShader();
    ulsi::usePrecompiledShaders.set("true");
    material->set_ground_plane(true);

    // A precompiled shader has fixed text, so noise code cannot be built into it; the fallback
    // image stands in for the pattern. Its scale of 2 makes the transform differ from the default
    // matrix.
    ulsi::TextureInfo_Noise noise;
    noise.set_fallbackFileName(ulsi::UnicodeString(kPicture));
    noise.set_fallbackScale({2.0f, 2.0f, 1.0f});
    material->set_linked_texture_diffuse_color(&noise);
    std::vector<UniformCall> calls = update();
    // One instantiation shows that the shader came from the precompiled library and was not
    // compiled from text.
    EXPECT_EQ(recorder::shader(material->getHandle()).instantiateCount, 1);
    EXPECT_TRUE(lastCall(calls, "u_diffuseMapEnable")->asBool());
    const lum::THandle fallback = lastCall(calls, "u_diffuseMap")->texture;
    EXPECT_TRUE(live(fallback));
    EXPECT_NE(lastCall(calls, "u_diffuseTransform")->asMat3f(), lum::Mat3f()) << "the fallback scale";

    // Without a fallback there is nothing the precompiled shader can show, so the map is turned
    // off. The image from the previous noise must be released and unbound as well, not left
    // behind.
    const ulsi::TextureInfo_Noise withoutFallback;
    material->set_linked_texture_diffuse_color(&withoutFallback);
    calls = update();
    EXPECT_FALSE(lastCall(calls, "u_diffuseMapEnable")->asBool());
    EXPECT_FALSE(sent(calls, "u_diffuseAmount"));
    EXPECT_EQ(lastCall(calls, "u_diffuseMap")->texture, kNoTexture) << "the fallback image was released";
    EXPECT_FALSE(live(fallback));
    expectNoRefusedUniform(material->getHandle());
}

TEST_F(BackgroundGeometryTest, CutoutMapNeedsItsSwitchAndSendsTheFirstAmount)
{
    ulsi::TextureInfo_UnifiedBitmap cutout = bitmapOf(kOtherPicture);
    // Three different values show which one is used: the cutout takes a single float, the first
    // amount, 0.5.
    cutout.set_amount({0.5f, 0.2f, 0.1f});
    material->set_linked_texture_cutout_map(&cutout);
    std::vector<UniformCall> calls = update();
    EXPECT_FALSE(lastCall(calls, "u_cutoutMapEnable")->asBool());
    EXPECT_FALSE(sent(calls, "u_cutoutMap"));

    // The cutout depends on this switch alone; ground plane and showroom stay off throughout this
    // test.
    material->set_cutout_enable(true);
    calls = update();
    EXPECT_TRUE(lastCall(calls, "u_cutoutMapEnable")->asBool());
    EXPECT_EQ(lastCall(calls, "u_cutoutAmount")->asFloat(), 0.5f);
    const lum::THandle map = lastCall(calls, "u_cutoutMap")->texture;
    ASSERT_TRUE(live(map));
    // The cutout is loaded with three channels and unconverted values, unlike the diffuse map with
    // its four linearized channels.
    EXPECT_EQ(descriptorOf(map).channels, 3);
    EXPECT_EQ(descriptorOf(map).texelType, 0) << "not linearized";
    EXPECT_TRUE(lastCall(calls, "u_cutoutTransform")->transpose);

    // A cutout image that cannot be made turns the map off and unbinds the released texture.
    const ulsi::TextureInfo_UnifiedBitmap missing = bitmapOf(kMissing);
    material->set_linked_texture_cutout_map(&missing);
    // The switch is still on here, so the shader's flag must follow the result of loading the
    // image and not just the parameter.
    calls = update();
    EXPECT_FALSE(lastCall(calls, "u_cutoutMapEnable")->asBool());
    EXPECT_EQ(lastCall(calls, "u_cutoutMap")->texture, kNoTexture);
    EXPECT_FALSE(live(map));
    expectNoRefusedUniform(material->getHandle());
}

TEST_F(BackgroundGeometryTest, BackgroundTextureIsKeptWhileUnlinkedAndToldOnlyWhenBound)
{
    // The host asks for a background texture but links none. The shader is told there is none, yet
    // the texture uniform is still set explicitly to no texture.
    material->set_has_background_texture(true);
    material->set_use_background_texture_as_mask(true);
    std::vector<UniformCall> calls = update();
    EXPECT_FALSE(lastCall(calls, "u_hasBackgroundTexture")->asBool()) << "no texture to tell of";
    EXPECT_EQ(lastCall(calls, "u_backgroundTexture")->texture, kNoTexture);

    const ulsi::TextureInfo_UnifiedBitmap background = bitmapOf(kPicture);
    material->set_linked_texture_background_texture(&background);
    calls = update();
    EXPECT_TRUE(lastCall(calls, "u_hasBackgroundTexture")->asBool());
    EXPECT_TRUE(lastCall(calls, "u_useBackgroundTextureAsMask")->asBool());
    const lum::THandle texture = lastCall(calls, "u_backgroundTexture")->texture;
    ASSERT_TRUE(live(texture));
    EXPECT_EQ(descriptorOf(texture).wrapU, 0);
    EXPECT_EQ(descriptorOf(texture).wrapV, 0);
    EXPECT_EQ(descriptorOf(texture).texelType, 2) << "linearized";

    // Unlinking works differently here than for the diffuse map: the texture made earlier stays
    // alive and bound, and the shader is still told it has one.
    material->clear_linked_texture_background_texture();
    calls = update();
    EXPECT_TRUE(lastCall(calls, "u_hasBackgroundTexture")->asBool());
    EXPECT_EQ(lastCall(calls, "u_backgroundTexture")->texture, texture) << "kept from the earlier update";

    // With the parameter off only the flag is sent; the texture and mask uniforms are left as they
    // were.
    material->set_has_background_texture(false);
    calls = update();
    EXPECT_FALSE(lastCall(calls, "u_hasBackgroundTexture")->asBool());
    EXPECT_FALSE(sent(calls, "u_backgroundTexture"));
    EXPECT_FALSE(sent(calls, "u_useBackgroundTextureAsMask"));
    expectNoRefusedUniform(material->getHandle());
}

TEST_F(BackgroundGeometryTest, BackgroundTextureIsMadeWhetherOrNotItIsShown)
{
    // has_background_texture stays off, so nothing is bound, but the image is loaded all the same.
    // The diffuse map, in contrast, is not loaded until it is needed.
    const ulsi::TextureInfo_UnifiedBitmap background = bitmapOf(kPicture);
    material->set_linked_texture_background_texture(&background);
    const std::vector<UniformCall> calls = update();
    EXPECT_FALSE(sent(calls, "u_backgroundTexture"));
    EXPECT_EQ(recorder::liveHandles(lum::ClassTexture).size(), 1u);
}

// A background image that cannot be made, or a description of another kind, releases the texture held so
// far: the shader is told it has none and is unbound from it.
TEST_F(BackgroundGeometryTest, BackgroundTextureThatFailsIsUnboundAndSwitchedOff)
{
    const ulsi::TextureInfo_Noise noise;
    const ulsi::TextureInfo_UnifiedBitmap missing = bitmapOf(kMissing);
    struct Case {
        const char* name;
        const ulsi::TextureInfo* replacement;
    };
    // Two ways to fail: an image that cannot be made, and a noise description where a bitmap is
    // needed.
    const Case kCases[] = {{"unreadable", &missing}, {"of another kind", &noise}};
    material->set_has_background_texture(true);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Each pass first links a good image, so there is a live texture to lose. It also shows
        // that the material recovers after the failure of the pass before.
        const ulsi::TextureInfo_UnifiedBitmap background = bitmapOf(kPicture);
        material->set_linked_texture_background_texture(&background);
        const lum::THandle texture = lastCall(update(), "u_backgroundTexture")->texture;
        ASSERT_TRUE(live(texture));

        material->set_linked_texture_background_texture(c.replacement);
        const std::vector<UniformCall> calls = update();
        EXPECT_FALSE(lastCall(calls, "u_hasBackgroundTexture")->asBool());
        EXPECT_EQ(lastCall(calls, "u_backgroundTexture")->texture, kNoTexture);
        // The mask setting is not sent when there is no texture it could apply to.
        EXPECT_FALSE(sent(calls, "u_useBackgroundTextureAsMask"));
        EXPECT_FALSE(live(texture));
    }
    expectNoRefusedUniform(material->getHandle());
}

TEST_F(BackgroundGeometryTest, CloneCopiesParametersButNotTheMixInOrTheTextures)
{
    const Ulvo::vec4<float> extra{0.1f, 0.2f, 0.3f, 0.4f};
    // The extra colour and its alpha flag are set to non-default values, so a clone that copied
    // them would be noticed.
    material->ExtraColorAndAlpha(&extra);
    material->ExtraColorAndAlphaIsOnlyAlpha(true);
    material->set_glossiness(0.3f);
    material->set_has_background_texture(true);
    const ulsi::TextureInfo_UnifiedBitmap background = bitmapOf(kPicture);
    material->set_linked_texture_background_texture(&background);
    ASSERT_TRUE(material->update());

    // The clone takes over parameters and links, but the extra colour starts out unset.
    Owned<ulsi::BackgroundGeometry> copy(dynamic_cast<ulsi::BackgroundGeometry*>(material->clone()));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->get_glossiness(), 0.3f);
    EXPECT_TRUE(copy->get_has_background_texture());
    ASSERT_NE(copy->get_linked_texture_background_texture(), nullptr);
    // The linked description is a separate object in the copy, so the two materials do not share
    // one.
    EXPECT_NE(copy->get_linked_texture_background_texture(),
              material->get_linked_texture_background_texture());
    EXPECT_EQ(copy->ExtraColorAndAlpha(), nullptr);
    EXPECT_FALSE(copy->ExtraColorAndAlphaIsOnlyAlpha());
    // The one live texture belongs to the original; the copy would make its own during an update,
    // and none has run.
    EXPECT_EQ(recorder::liveHandles(lum::ClassTexture).size(), 1u) << "the copy made no texture";

    // instantiate gives a material of the same class with default parameters: glossiness is 1
    // again, not the 0.3 set above, and nothing is linked.
    Owned<ulsi::AShader> fresh(material->instantiate());
    auto* defaults = dynamic_cast<ulsi::BackgroundGeometry*>(fresh.get());
    ASSERT_NE(defaults, nullptr);
    EXPECT_EQ(defaults->get_glossiness(), 1.0f);
    EXPECT_FALSE(defaults->has_linked_texture_background_texture());
}

// Every map, the host's clipping planes and extra colour, and a procedural diffuse (whose text the factory
// makes for the graph): the shader declares every uniform.
TEST_F(BackgroundGeometryTest, NoUniformIsRefusedInAnyConfiguration)
{
    const ulsi::TextureInfo_UnifiedBitmap picture = bitmapOf(kPicture);
    const ulsi::TextureInfo_Noise noise;
    struct Case {
        const char* name;
        const ulsi::TextureInfo* diffuse;
        bool variant;
    };
    // Bitmaps work with the plain shader, while noise needs a variant whose text includes the
    // pattern.
    const Case kCases[] = {{"bitmaps", &picture, false}, {"procedural diffuse", &noise, true}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // A new material for each case, so its first update chooses the shader for that diffuse
        // texture.
        Owned<ulsi::BackgroundGeometry> full(new ulsi::BackgroundGeometry());
        full->set_ground_plane(true);
        full->set_showroom(true);
        full->set_cutout_enable(true);
        full->set_has_background_texture(true);
        full->set_use_background_texture_as_mask(true);
        full->set_linked_texture_diffuse_color(c.diffuse);
        full->set_linked_texture_cutout_map(&picture);
        full->set_linked_texture_background_texture(&picture);
        ASSERT_TRUE(full->update());
        const std::string compiled = recorder::shader(full->getHandle()).name;
        // Only the length is compared, since the suffix of a variant depends on its graph: 18
        // characters for the plain name, and 27 with an underscore and eight more.
        EXPECT_EQ(compiled.size(), c.variant ? std::string("BackgroundGeometry_12345678").size()
                                             : std::string("BackgroundGeometry").size())
            << compiled;
        const Ulvo::vec4<float> extra{1.0f, 0.5f, 0.25f, 0.5f};
        // The extra colour and the clipping planes are given after update(), so their uniforms
        // have to be sent without another update.
        full->ExtraColorAndAlpha(&extra);
        EXPECT_TRUE(full->Apply(full->getHandle()));
        full->setGlobalClippingPlanes(Ulvo::Lumora::_LumoraGlobalClippingPlaneContainer(), true);
        expectNoRefusedUniform(full->getHandle());
        // An absence of refusals would also hold if nothing had been sent, so these uniforms are
        // each checked to have been set at least once.
        for (const char* name : {"u_diffuseMap", "u_cutoutMap", "u_backgroundTexture", "u_globalClippingMap",
                                 "u_extra_color_and_alpha"})
            EXPECT_TRUE(lastCall(full->getHandle(), name).has_value()) << name;
    }
}

} // namespace
