/*
 * Exercises the image background: which uniforms an update sends for each layout, how the rotation
 * angle turns into quarter turns, and when the picture's texture is bound, reused or released. The
 * tests set parameters, call the fixture's update() and inspect the calls it returns. An update
 * that lacks a resolution its layout needs stops part of the way, so the list of sent names shows
 * where it gave up. Texture handles from earlier updates are kept to ask later whether they are
 * still live.
 */
#include "UlvoLumoraShaderInterface/Backgrounds.h"
#include "UlvoLumoraShaderInterface/TextureInfoProcedural.h"
#include "environments/EnvironmentTestSupport.h"
#include "support/AccessorTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace environment_test;

class BackgroundImageTest : public InterfaceFixture<ulsi::BackgroundImage> {
protected:
    void linkPicture(const ulsi::TextureInfo_UnifiedBitmap& bitmap)
    {
        // Only the address is handed over, and some callers pass temporaries that are gone before
        // the next update(), so the tests hold only as long as the setter does not keep that
        // address.
        background->set_linked_texture_background_texture(&bitmap);
    }

    Owned<ulsi::BackgroundImage>& background = subject;
};

TEST_F(BackgroundImageTest, AccessorTable)
{
    ulsi_test::Stackable<ulsi::BackgroundImage> fresh;
    ULSI_CHECK_ACCESSOR_TABLE(fresh, ULSI_BACKGROUND_IMAGE_PARAMETERS);
    ULSI_CHECK_ACCESSOR_TABLE(fresh, ULSI_AENVIRONMENT_PARAMETERS);
    EXPECT_EQ(fresh.clone(), nullptr);
}

TEST_F(BackgroundImageTest, NewBackgroundIsFittedWithoutResolutionsOrPicture)
{
    const std::vector<UniformCall> calls = update();
    EXPECT_EQ(recorder::shader(background->getHandle()).name, "ImageBackground");
    // Neither resolution appears: a fitted picture without a fixed aspect ratio needs none, so the
    // update completes without them.
    EXPECT_EQ(namesOf(calls), (std::vector<std::string>{
                                  "u_hasLightRepresentation", "backgroundColor", "uv_scale", "uv_offset",
                                  "layoutType", "keepAspectRatio", "imageRotationAngle", "backgroundImage",
                                  "u_tilingPosition", "u_tilingFullImageSize", "u_tilingEnabled"}));
    EXPECT_EQ(lastCall(calls, "backgroundColor")->asVec3f(), (lum::Vec3f{0.7f, 0.7f, 0.7f}));
    EXPECT_EQ(lastCall(calls, "uv_scale")->asVec2f(), (lum::Vec2f{1.0f, 1.0f}));
    EXPECT_EQ(lastCall(calls, "uv_offset")->asVec2i(), (lum::Vec2i{0, 0}));
    EXPECT_EQ(lastCall(calls, "layoutType")->asInt(), 0);
    EXPECT_FALSE(lastCall(calls, "keepAspectRatio")->asBool());
    EXPECT_EQ(lastCall(calls, "imageRotationAngle")->asInt(), 0);
    EXPECT_EQ(lastCall(calls, "backgroundImage")->texture, kNoTexture) << "no picture: nothing bound";
    EXPECT_EQ(lastCall(calls, "u_tilingPosition")->asVec2i(), (lum::Vec2i{-1, -1}));
    expectNoRefusedUniform(background->getHandle());
}

TEST_F(BackgroundImageTest, LayoutDecidesWhichResolutionsAreRequired)
{
    const std::vector<std::string> head{"u_hasLightRepresentation", "backgroundColor", "uv_scale",
                                        "uv_offset", "layoutType"};
    const std::vector<std::string> tail{"imageRotationAngle", "backgroundImage", "u_tilingPosition",
                                        "u_tilingFullImageSize", "u_tilingEnabled"};
    auto join = [](std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // middle holds what is sent between layoutType and imageRotationAngle, and complete tells
    // whether the tail follows. Both are needed because a failed update may already have sent part
    // of the middle.
    struct Case {
        const char* name;
        bool fit;
        bool tiling;
        bool fixedAspectRatio;
        lum::Vec2i image;
        lum::Vec2i target;
        bool result;
        int layout;
        std::vector<std::string> middle;
        bool complete;
    };
    // Fitting gives layout 0 even when tiling is on; otherwise tiling gives 2 and plain placement
    // 1. Resolutions are checked on the way: 640x0 for the image stops the update right after
    // layoutType, while 640x480 with a target of 800x0 still sends imageResolution and
    // keepAspectRatio before it fails. Fitting asks for the image resolution only with a fixed
    // aspect ratio, and does without the target.
    const Case kCases[] = {
        {"fitted, fixed ratio, no resolution", true, false, true, {0, 0}, {0, 0}, false, 0, {}, false},
        {"fitted, fixed ratio",
         true,
         false,
         true,
         {1920, 1080},
         {0, 0},
         true,
         0,
         {"imageResolution", "keepAspectRatio"},
         true},
        {"fitted ignores tiling", true, true, false, {0, 0}, {0, 0}, true, 0, {"keepAspectRatio"}, true},
        {"placed, image height 0", false, false, false, {640, 0}, {800, 600}, false, 1, {}, false},
        {"placed, target height 0",
         false,
         false,
         false,
         {640, 480},
         {800, 0},
         false,
         1,
         {"imageResolution", "keepAspectRatio"},
         false},
        {"placed",
         false,
         false,
         false,
         {640, 480},
         {800, 600},
         true,
         1,
         {"imageResolution", "keepAspectRatio", "renderTargetResolution"},
         true},
        {"tiled",
         false,
         true,
         true,
         {64, 32},
         {800, 600},
         true,
         2,
         {"imageResolution", "keepAspectRatio", "renderTargetResolution"},
         true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // One background serves all rows, so each row sets all five parameters; one left out would
        // carry over from the row before.
        background->set_backgroundImageFitToScreen(c.fit);
        background->set_backgroundImageUseTiling(c.tiling);
        background->set_backgroundImageFixedAspectRatio(c.fixedAspectRatio);
        background->set_backgroundImageResolution(c.image);
        background->set_backgroundRenderTargetResolution(c.target);
        const std::vector<UniformCall> calls = update(c.result);
        EXPECT_EQ(namesOf(calls), join(join(head, c.middle), c.complete ? tail : std::vector<std::string>{}));
        EXPECT_EQ(lastCall(calls, "layoutType")->asInt(), c.layout);
        // The result of lastCall is dereferenced, so a uniform is looked up only where this case
        // sent it; layoutType belongs to the head and is there in failed updates too.
        if (sent(calls, "imageResolution")) {
            EXPECT_EQ(lastCall(calls, "imageResolution")->asVec2i(), c.image);
        }
        if (sent(calls, "renderTargetResolution")) {
            EXPECT_EQ(lastCall(calls, "renderTargetResolution")->asVec2i(), c.target);
        }
        if (sent(calls, "keepAspectRatio")) {
            EXPECT_EQ(lastCall(calls, "keepAspectRatio")->asBool(), c.fixedAspectRatio);
        }
    }
    expectNoRefusedUniform(background->getHandle());
}

// The float n units in the last place above a positive value (below for negative n).
float ulpsAway(float value, int n)
{
    // At most one of the loops runs, depending on the sign of n, and 0 returns the value as it is.
    // The bounds 10 and 0 only give nextafter its direction, so value must lie well between them.
    for (int i = 0; i < n; ++i)
        value = std::nextafter(value, 10.0f);
    for (int i = 0; i > n; --i)
        value = std::nextafter(value, 0.0f);
    return value;
}

TEST_F(BackgroundImageTest, RotationIsSentAsWholeQuarterTurns)
{
    constexpr float kPi = 3.1415927f;
    struct Case {
        float angle;
        int turns;
    };
    // An angle counts as a quarter turn only within 8 units in the last place: kPi plus 8 gives 2,
    // plus 9 gives 0, and the same limit holds below 1.5707964. The other angles are sent as 0,
    // not rounded or wrapped: 0.5, a negative quarter turn and a full turn.
    const Case kCases[] = {
        {1.5707964f, 1},
        {ulpsAway(kPi, -1), 2},
        {kPi, 2},
        {ulpsAway(kPi, 8), 2},
        {ulpsAway(kPi, 9), 0},
        {ulpsAway(1.5707964f, -8), 1},
        {ulpsAway(1.5707964f, -9), 0},
        {4.712389f, 3},
        {0.5f, 0},
        {-1.5707964f, 0},
        {2.0f * kPi, 0},
        {0.0f, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.angle);
        background->set_backgroundImageRotationAngle(c.angle);
        EXPECT_EQ(lastCall(update(), "imageRotationAngle")->asInt(), c.turns);
    }
}

TEST_F(BackgroundImageTest, PlacementValuesAreSentAsTheyStand)
{
    background->set_background_color({0.5f, 0.25f, 0.125f});
    background->set_backgroundImageScale({2.0f, 0.5f});
    background->set_backgroundImageOffset({-12, 40});
    const std::vector<UniformCall> calls = update();
    EXPECT_EQ(lastCall(calls, "backgroundColor")->asVec3f(), (lum::Vec3f{0.5f, 0.25f, 0.125f}));
    EXPECT_EQ(lastCall(calls, "uv_scale")->asVec2f(), (lum::Vec2f{2.0f, 0.5f}));
    EXPECT_EQ(lastCall(calls, "uv_offset")->asVec2i(), (lum::Vec2i{-12, 40}));
}

TEST_F(BackgroundImageTest, PictureIsBoundFromItsBitmapOptions)
{
    ulsi::TextureInfo_UnifiedBitmap picture = bitmapOf(kPicture);
    // The two directions get different numbers, so that swapped axes would show in the descriptor.
    picture.set_repeatU(static_cast<ulsi::TextureInfo_UnifiedBitmap::textureRepeatMode>(2));
    picture.set_repeatV(static_cast<ulsi::TextureInfo_UnifiedBitmap::textureRepeatMode>(3));
    picture.set_invert(true);
    linkPicture(picture);
    std::vector<UniformCall> calls = update();
    const UniformCall image = *lastCall(calls, "backgroundImage");
    EXPECT_EQ(image.kind, recorder::UniformKind::Texture2D);
    ASSERT_TRUE(live(image.texture));
    const lum::TextureDescriptor descriptor = descriptorOf(image.texture);
    EXPECT_EQ(descriptor.wrapU, 2);
    EXPECT_EQ(descriptor.wrapV, 3);
    EXPECT_EQ(descriptor.texelType, 0) << "not linearized";
    EXPECT_EQ(descriptor.dimension, 1);

    EXPECT_EQ(lastCall(update(), "backgroundImage")->texture, image.texture) << "taken again from the cache";
    expectNoRefusedUniform(background->getHandle());
}

// A picture that goes away, or cannot be made, is released and unbound rather than left in the shader.
TEST_F(BackgroundImageTest, PictureThatIsUnlinkedOrFailsIsUnbound)
{
    const ulsi::TextureInfo_Noise noise;
    const ulsi::TextureInfo_UnifiedBitmap missing = bitmapOf(kMissing);
    struct Case {
        const char* name;
        const ulsi::TextureInfo* replacement;
    };
    const Case kCases[] = {{"unlinked", nullptr}, {"of another kind", &noise}, {"unreadable", &missing}};
    // Each round links the good picture again and first checks that its texture is live, so the
    // loss seen afterwards can only come from the replacement.
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        linkPicture(bitmapOf(kPicture));
        const lum::THandle image = lastCall(update(), "backgroundImage")->texture;
        ASSERT_TRUE(live(image));

        background->set_linked_texture_background_texture(c.replacement);
        EXPECT_EQ(lastCall(update(), "backgroundImage")->texture, kNoTexture);
        EXPECT_FALSE(live(image));
    }
}

} // namespace
