/*
 * Checks what a SimpleBackgroundEnvironment sends to its shader and which textures it keeps alive.
 * Each test sets parameters or links on the fixture's interface, calls update, and looks at the
 * calls that this one update added to the recorder. Texture handles are kept across updates, so
 * that later checks can tell whether an image was reused, kept while switched off, or released.
 * The texture tests depend on the order of their steps, because each step starts from the state
 * that the previous update left.
 */
#include "UlvoLumoraShaderInterface/Backgrounds.h"
#include "UlvoLumoraShaderInterface/TextureInfoProcedural.h"
#include "environments/EnvironmentTestSupport.h"
#include "support/AccessorTable.h"
#include "support/InMemoryAsset.h"

#include "halvard/units.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace environment_test;

constexpr const char* kOverride = "SimpleBackgroundEnvironment_use_virtual_ground_projection_override";

class SimpleBackgroundTest : public InterfaceFixture<ulsi::SimpleBackgroundEnvironment> {
protected:
    void TearDown() override
    {
        // The debug variable is reached by name and belongs to no single interface, so it is put
        // back here. This comes first, while the library is still running, because the base class
        // shuts it down.
        setDVar(kOverride, "unchanged");
        InterfaceFixture::TearDown();
    }

    void linkEnvironmentImage(const wchar_t* path)
    {
        // The description is a local that ends with this call, before the update that loads the
        // image. The tests therefore rely on the link outliving the object it was set from.
        const ulsi::TextureInfo_UnifiedBitmap bitmap = bitmapOf(path);
        background->set_linked_texture_environmentImage(&bitmap);
    }
    void linkBackgroundImage(const wchar_t* path)
    {
        const ulsi::TextureInfo_UnifiedBitmap bitmap = bitmapOf(path);
        background->set_linked_texture_backgroundColor(&bitmap);
    }

    // Another name for the base fixture's subject, not a second owner. It is bound while subject
    // is still empty and sees the interface that SetUp puts in later.
    Owned<ulsi::SimpleBackgroundEnvironment>& background = subject;
};

TEST_F(SimpleBackgroundTest, AccessorTable)
{
    ulsi_test::Stackable<ulsi::SimpleBackgroundEnvironment> fresh;
    ULSI_CHECK_ACCESSOR_TABLE(fresh, ULSI_SIMPLE_BACKGROUND_ENVIRONMENT_PARAMETERS);
    ULSI_CHECK_ACCESSOR_TABLE(fresh, ULSI_AENVIRONMENT_PARAMETERS);
    // The class offers no copy: clone returns null, so a caller has to check the result.
    EXPECT_EQ(fresh.clone(), nullptr);
}

TEST_F(SimpleBackgroundTest, FirstUpdateSendsTheDefaultsThenTheTilingValues)
{
    const std::vector<UniformCall> calls = update();
    EXPECT_EQ(recorder::shader(background->getHandle()).name, "SimpleBackground");
    // The names are compared in the order of sending, so a reordered, extra or missing uniform
    // fails here even if its value is right. The three tiling values have to come last.
    EXPECT_EQ(namesOf(calls),
              (std::vector<std::string>{"u_hasLightRepresentation", "useBackgroundImage", "backgroundImage",
                                        "useBackgroundCubeImage", "useBackgroundLatLongImage",
                                        "backgroundColor", "environmentMatrix", "useVirtualGroundProjection",
                                        "virtualGroundPlaneHeight", "environmentCameraPosition",
                                        "virtualGroundOrientation", "u_tilingPosition",
                                        "u_tilingFullImageSize", "u_tilingEnabled"}));
    EXPECT_FALSE(lastCall(calls, "useBackgroundImage")->asBool());
    EXPECT_EQ(lastCall(calls, "backgroundImage")->texture, kNoTexture);
    EXPECT_FALSE(lastCall(calls, "useBackgroundCubeImage")->asBool());
    EXPECT_FALSE(lastCall(calls, "useBackgroundLatLongImage")->asBool());
    // The fixture starts the library with linearization of textures and parameters, yet 0.5 is
    // expected to arrive as 0.5: this colour is exempt.
    EXPECT_EQ(lastCall(calls, "backgroundColor")->asVec3f(), (lum::Vec3f{0.5f, 0.5f, 0.5f}))
        << "not linearized";
    const UniformCall matrix = *lastCall(calls, "environmentMatrix");
    EXPECT_EQ(matrix.asMat3f(), lum::Mat3f());
    EXPECT_FALSE(matrix.transpose);
    EXPECT_FALSE(lastCall(calls, "useVirtualGroundProjection")->asBool());
    EXPECT_EQ(lastCall(calls, "virtualGroundPlaneHeight")->asFloat(), 0.0f);
    EXPECT_EQ(lastCall(calls, "environmentCameraPosition")->asVec3f(), (lum::Vec3f{0.0f, 1.5f, 0.0f}));
    EXPECT_EQ(lastCall(calls, "virtualGroundOrientation")->asVec3f(), (lum::Vec3f{0.0f, 1.0f, 0.0f}));
    EXPECT_EQ(lastCall(calls, "u_tilingPosition")->asVec2i(), (lum::Vec2i{-1, -1}));
    EXPECT_EQ(lastCall(calls, "u_tilingFullImageSize")->asVec2i(), (lum::Vec2i{-1, -1}));
    EXPECT_FALSE(lastCall(calls, "u_tilingEnabled")->asBool());
    expectNoRefusedUniform(background->getHandle());
}

TEST_F(SimpleBackgroundTest, ParametersAreSentAsTheyStand)
{
    // The override is set to 1 for this update alone and to -1 right after it. It must not alter
    // what is sent: a green of 0.25 goes out as 0.25. The numbers used here are exact in binary
    // floating point, so the checks can compare for equality.
    setDVar("LinearizationOverride", "1");
    lum::Mat3f turned;
    // Elements 1 and 3 mirror each other across the diagonal. Giving them different values makes
    // the matrix differ from its transpose, so exchanged rows and columns would show.
    turned.m[1] = 0.5f;
    turned.m[3] = -0.5f;
    background->set_backgroundColor({0.5f, 0.25f, 0.125f});
    background->set_environmentMatrix(turned);
    background->set_virtualGroundPlaneHeight(-1.25f);
    background->set_environmentCameraPosition({1.0f, 2.0f, 3.0f});
    background->set_virtualGroundOrientation({0.0f, 0.0f, 1.0f});
    const std::vector<UniformCall> calls = update();
    setDVar("LinearizationOverride", "-1");

    EXPECT_EQ(lastCall(calls, "backgroundColor")->asVec3f(), (lum::Vec3f{0.5f, 0.25f, 0.125f}));
    EXPECT_EQ(lastCall(calls, "environmentMatrix")->asMat3f(), turned);
    EXPECT_EQ(lastCall(calls, "virtualGroundPlaneHeight")->asFloat(), -1.25f);
    EXPECT_EQ(lastCall(calls, "environmentCameraPosition")->asVec3f(), (lum::Vec3f{1.0f, 2.0f, 3.0f}));
    EXPECT_EQ(lastCall(calls, "virtualGroundOrientation")->asVec3f(), (lum::Vec3f{0.0f, 0.0f, 1.0f}));
}

TEST_F(SimpleBackgroundTest, DebugVariableDecidesTheVirtualGroundProjection)
{
    // The parameter is what the host sets, and sent is what the shader must get. The texts 1 and 0
    // win over the parameter, so 0 turns a parameter of true into false; "unchanged" lets the
    // parameter through.
    struct Case {
        const char* variable;
        bool parameter;
        bool sent;
    };
    // "unchanged" is the text of 2; each case follows one that set the variable otherwise.
    constexpr Case kCases[] = {
        {"1", false, true},
        {"unchanged", false, false},
        {"0", true, false},
        {"unchanged", true, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.variable) + (c.parameter ? " on" : " off"));
        setDVar(kOverride, c.variable);
        background->set_useVirtualGroundProjection(c.parameter);
        // update returns the calls of this round alone, so a value sent for the case before cannot
        // satisfy the check.
        EXPECT_EQ(lastCall(update(), "useVirtualGroundProjection")->asBool(), c.sent);
    }
}

TEST_F(SimpleBackgroundTest, CubeImageIsBoundAndItsUseFollowsTheParameter)
{
    ulsi::TextureInfo_UnifiedBitmap sky = bitmapOf(kSky);
    // Three different gains, so that exchanged channels would show in the vector sent.
    sky.set_gain({2.0f, 1.5f, 1.0f});
    background->set_linked_texture_environmentImage(&sky);

    std::vector<UniformCall> calls = update();
    const UniformCall cube = *lastCall(calls, "backgroundCubeImage");
    EXPECT_EQ(cube.kind, recorder::UniformKind::TextureCube);
    EXPECT_TRUE(live(cube.texture));
    const lum::TextureDescriptor descriptor = descriptorOf(cube.texture);
    EXPECT_EQ(descriptor.dimension, 3) << "a cube map";
    EXPECT_EQ(descriptor.texelType, 2) << "linearized";
    EXPECT_EQ(lastCall(calls, "environmentGain")->asVec3f(), (lum::Vec3f{2.0f, 1.5f, 1.0f}));
    // The link alone decides whether the image is loaded and bound, while the parameter decides
    // the switch. Turning the parameter on later therefore needs no new link.
    EXPECT_FALSE(lastCall(calls, "useBackgroundCubeImage")->asBool()) << "loaded and bound, not used";
    EXPECT_FALSE(lastCall(calls, "useBackgroundLatLongImage")->asBool());
    EXPECT_FALSE(sent(calls, "backgroundLatLongImage"));

    background->set_useEnvironmentImage(true);
    calls = update();
    EXPECT_EQ(lastCall(calls, "backgroundCubeImage")->texture, cube.texture) << "taken again from the cache";
    EXPECT_TRUE(lastCall(calls, "useBackgroundCubeImage")->asBool());
    EXPECT_FALSE(lastCall(calls, "useBackgroundLatLongImage")->asBool());
    expectNoRefusedUniform(background->getHandle());
}

// Follows two textures made from one link. A change of format loads the second beside the first,
// unlinking keeps both with their switches off, and a failed load is what releases them. Releasing
// the cube at the change of format would break the checks in the middle of the test.
TEST_F(SimpleBackgroundTest, LatLongFormatKeepsTheCubeUntilALoadFails)
{
    background->set_useEnvironmentImage(true);
    linkEnvironmentImage(kSky);
    const lum::THandle cube = lastCall(update(), "backgroundCubeImage")->texture;

    // The link is left alone: the change of format is enough to make the next update load the same
    // file as the other kind of texture.
    background->set_environmentImageHasCubeFormat(false);
    std::vector<UniformCall> calls = update();
    const UniformCall latLong = *lastCall(calls, "backgroundLatLongImage");
    EXPECT_EQ(latLong.kind, recorder::UniformKind::Texture2D);
    EXPECT_NE(latLong.texture, cube);
    // The two-dimensional texture is described by dimension 1, where the cube map had 3.
    EXPECT_EQ(descriptorOf(latLong.texture).dimension, 1);
    EXPECT_EQ(descriptorOf(latLong.texture).wrapU, 1);
    EXPECT_EQ(descriptorOf(latLong.texture).wrapV, 1);
    EXPECT_FALSE(lastCall(calls, "useBackgroundCubeImage")->asBool());
    EXPECT_TRUE(lastCall(calls, "useBackgroundLatLongImage")->asBool());
    EXPECT_FALSE(sent(calls, "backgroundCubeImage"));
    EXPECT_TRUE(live(cube)) << "the cube texture stays referenced";

    // Unlinked: both stay loaded, switched off.
    background->clear_linked_texture_environmentImage();
    calls = update();
    EXPECT_FALSE(lastCall(calls, "useBackgroundCubeImage")->asBool());
    EXPECT_FALSE(lastCall(calls, "useBackgroundLatLongImage")->asBool());
    EXPECT_TRUE(live(cube));
    EXPECT_TRUE(live(latLong.texture));

    // A failed load releases both, and neither stays bound.
    linkEnvironmentImage(kMissing);
    calls = update();
    EXPECT_FALSE(live(cube));
    EXPECT_FALSE(live(latLong.texture));
    // Both textures have ended by now, so the shader must be given the empty handle in their
    // place; otherwise it would go on naming textures that no longer exist.
    EXPECT_EQ(lastCall(calls, "backgroundCubeImage")->texture, kNoTexture);
    EXPECT_EQ(lastCall(calls, "backgroundLatLongImage")->texture, kNoTexture);
    EXPECT_FALSE(lastCall(calls, "useBackgroundCubeImage")->asBool());
    EXPECT_FALSE(lastCall(calls, "useBackgroundLatLongImage")->asBool());
    expectNoRefusedUniform(background->getHandle());
}

TEST_F(SimpleBackgroundTest, EnvironmentImageOfAnotherKindIsNoImage)
{
    background->set_useEnvironmentImage(true);
    linkEnvironmentImage(kSky);
    const lum::THandle cube = lastCall(update(), "backgroundCubeImage")->texture;

    // A noise description is a valid link but no bitmap, so it brings no image and no gain. It
    // behaves like an unlink, not like a failed load: the switches go off and the earlier cube
    // stays live.
    const ulsi::TextureInfo_Noise noise;
    background->set_linked_texture_environmentImage(&noise);
    const std::vector<UniformCall> calls = update();
    EXPECT_FALSE(lastCall(calls, "useBackgroundCubeImage")->asBool());
    EXPECT_FALSE(lastCall(calls, "useBackgroundLatLongImage")->asBool());
    EXPECT_FALSE(sent(calls, "environmentGain"));
    EXPECT_TRUE(live(cube));
}

TEST_F(SimpleBackgroundTest, BackgroundImageFollowsTheLinkOfTheColour)
{
    linkBackgroundImage(kPicture);
    std::vector<UniformCall> calls = update();
    const UniformCall image = *lastCall(calls, "backgroundImage");
    EXPECT_TRUE(lastCall(calls, "useBackgroundImage")->asBool());
    EXPECT_TRUE(live(image.texture));
    const lum::TextureDescriptor descriptor = descriptorOf(image.texture);
    EXPECT_EQ(descriptor.wrapU, 1);
    EXPECT_EQ(descriptor.wrapV, 1);
    // Texel type 0 here, against 2 for the linearized environment image.
    EXPECT_EQ(descriptor.texelType, 0) << "not linearized";

    // A procedural description after the bitmap keeps and binds the bitmap's image.
    const ulsi::TextureInfo_Noise noise;
    background->set_linked_texture_backgroundColor(&noise);
    calls = update();
    EXPECT_TRUE(lastCall(calls, "useBackgroundImage")->asBool());
    EXPECT_EQ(lastCall(calls, "backgroundImage")->texture, image.texture);

    // Unlinked: released and unbound.
    background->clear_linked_texture_backgroundColor();
    // Unlike the environment image, which outlives its link, this texture has to be gone after the
    // next update.
    calls = update();
    EXPECT_FALSE(lastCall(calls, "useBackgroundImage")->asBool());
    EXPECT_EQ(lastCall(calls, "backgroundImage")->texture, kNoTexture);
    EXPECT_FALSE(live(image.texture));
    expectNoRefusedUniform(background->getHandle());
}

TEST_F(SimpleBackgroundTest, BackgroundImageThatFailsIsSwitchedOffAndUnbound)
{
    // A readable image is loaded first, so that the later failure has a texture to release and a
    // binding to clear.
    linkBackgroundImage(kPicture);
    const lum::THandle image = lastCall(update(), "backgroundImage")->texture;

    linkBackgroundImage(kMissing);
    const std::vector<UniformCall> calls = update();
    EXPECT_FALSE(lastCall(calls, "useBackgroundImage")->asBool());
    EXPECT_EQ(lastCall(calls, "backgroundImage")->texture, kNoTexture);
    EXPECT_FALSE(live(image));
}

TEST_F(SimpleBackgroundTest, AssetNeverLinksTheEnvironmentImage)
{
    ulsi_test::InMemoryAsset bitmapAsset("UnifiedBitmap");
    bitmapAsset.setBitmapPath(Ulvo::Kivo::eTextureResolutionLow, kSky);
    ulsi_test::InMemoryAsset asset("SimpleBackground");
    // Both slots are connected to the same bitmap asset, so the slot is the one thing that can
    // make the results differ: the colour gets its link and the environment image does not. The
    // flag is still taken over, so a host that wants the environment image has to link it itself
    // after reading the asset.
    asset.setBool("useEnvironmentImage", true)
        .connect("environmentImage", bitmapAsset)
        .connect("backgroundColor", bitmapAsset);
    background->set(asset, halvard::platform::data::units::kUnitMeter, Ulvo::Kivo::eTextureResolutionLow);
    EXPECT_TRUE(background->get_useEnvironmentImage());
    EXPECT_TRUE(background->has_linked_texture_backgroundColor());
    EXPECT_FALSE(background->has_linked_texture_environmentImage());
}

} // namespace
