// The host guide's code, extracted from docs/host-guide.md at build time, compiled here and run as the
// small host it makes up.
#include "host-guide-code.inc"

#include "support/InMemoryAsset.h"

#include "lum/recorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

// The guide's host decodes images with a library of its own; here every "*.png" is a 2 x 2 grey image.
int g_decoded = 0;

bool decodeHostImage(const wchar_t* path, HostImage& image)
{
    const std::wstring name = path;
    if (name.size() < 4 || name.compare(name.size() - 4, 4, L".png") != 0) return false;
    ++g_decoded;
    image.width = image.height = 2;
    image.channels = 1;
    image.samples = {0.2f, 0.4f, 0.6f, 0.8f};
    return true;
}

namespace {

namespace recorder = lum::recorder;

// The guide's calls in their order: start, make by name and directly, fill from an asset and by accessors,
// update, take the handles, stop.
TEST(HostGuide, TheGuidesHostRunsASceneAndEndsEverything)
{
    ulsi::AShader::shutdown();
    recorder::reset();
    g_decoded = 0;
    const int before = ulsi::AShader::debugGetNumberOfExistingShaderInterfaces();
    HostLibrary host;
    startLibrary(host);
    std::vector<ulsi::AShader*> interfaces;
    HostScene scene;

    // A floor of hardwood with a bitmap, from an asset.
    ulsi::AShader* floor = makeByName(L"Hardwood");
    ASSERT_NE(floor, nullptr);
    interfaces.push_back(floor);
    ulsi_test::InMemoryAsset bitmap("UnifiedBitmap");
    bitmap.setBitmapPath(Ulvo::Kivo::eTextureResolutionMedium, L"/scene/oak.png");
    ulsi_test::InMemoryAsset asset;
    asset.setInt("hardwood_finish", 2).connect("hardwood_color", bitmap);
    fillFromAsset(*floor, asset);
    auto* floorMaterial = dynamic_cast<ulsi::AMaterial*>(floor);
    ASSERT_NE(floorMaterial, nullptr);
    ASSERT_TRUE(updateMaterial(*floorMaterial, scene));
    EXPECT_GE(g_decoded, 1) << "the bitmap is read through the guide's reader";
    EXPECT_EQ(floor->get_scene_unit(), halvard::platform::data::units::kUnitMeter);
    EXPECT_EQ(scene.meshVaryings.count("uv"), 1u);

    // A decal on the floor.
    ulsi::AShader* decal = makeByName(L"DecalAppearance");
    ASSERT_NE(decal, nullptr);
    interfaces.push_back(decal);
    ASSERT_TRUE(updateDecal(*dynamic_cast<ulsi::AMaterial*>(decal), *floorMaterial, scene));

    // A light the host constructs, filled by accessors; its entity sits at its direction.
    ulsi::DirectionalLight* window = makeWindowLight();
    interfaces.push_back(window);
    aimWindowLight(*window);
    ASSERT_TRUE(updateLight(*window, scene));
    const recorder::EntityState windowEntity = recorder::entity(scene.lightEntities.back());
    EXPECT_EQ(windowEntity.shader, window->getHandle());
    EXPECT_EQ(windowEntity.transform[12], -2.0f);
    EXPECT_EQ(windowEntity.transform[13], 3.0f);
    EXPECT_EQ(windowEntity.transform[14], 1.0f);

    // The sun over Madrid with the west-positive signs stands where calcDirection puts it.
    ulsi::AShader* sun = makeByName(L"SunAndSkyLight");
    ASSERT_NE(sun, nullptr);
    interfaces.push_back(sun);
    placeSunOverMadrid(*dynamic_cast<ulsi::SunAndSkyLight*>(sun));
    ASSERT_TRUE(updateLight(*dynamic_cast<ulsi::ALight*>(sun), scene));
    const lum::Vec3f direction = madridSunDirection();
    const recorder::EntityState sunEntity = recorder::entity(scene.lightEntities.back());
    EXPECT_NEAR(sunEntity.transform[12], direction.x, 1e-6);
    EXPECT_NEAR(sunEntity.transform[13], direction.y, 1e-6);
    EXPECT_NEAR(sunEntity.transform[14], direction.z, 1e-6);
    EXPECT_GT(direction.y, 0.5f) << "a June afternoon sun stands high";

    // The sky with its image and preset clouds forced by a debug variable; with no material library named
    // it finds no preset and shows none.
    ulsi::AShader* sky = makeByName(L"SunAndSky");
    ASSERT_NE(sky, nullptr);
    interfaces.push_back(sky);
    giveSkyImage(*dynamic_cast<ulsi::SunAndSkyEnvironment*>(sky), L"/scene/sky_cross.png");
    forcePresetClouds();
    ASSERT_TRUE(updateEnvironment(*dynamic_cast<ulsi::AEnvironment*>(sky), scene));
    ulsi::AShader::debugSetDVarByName("skyCloudMapOverride", "-1");
    EXPECT_EQ(scene.environmentShader, sky->getHandle());
    EXPECT_TRUE(recorder::shader(scene.environmentShader).hasProgram);

    EXPECT_EQ(makeByName(L"NoSuchInterface"), nullptr);
    EXPECT_EQ(scene.surfaceShaders.size(), 2u);
    for (lum::THandle shader : scene.surfaceShaders)
        EXPECT_TRUE(recorder::shader(shader).hasProgram);
    EXPECT_EQ(host.messages.problems(), 0);

    stopLibrary(interfaces);
    EXPECT_TRUE(interfaces.empty());
    EXPECT_EQ(ulsi::AShader::debugGetNumberOfExistingShaderInterfaces(), before);
    EXPECT_EQ(recorder::openEdits(), 0);
}

// The guide's background: tiled by the values set before its update, tone mapped after it; parameters equal
// to those it holds are not applied again, and the background keeps its own reference.
TEST(HostGuide, TheGuidesBackgroundsAreTiledAndToneMapped)
{
    ulsi::AShader::shutdown();
    recorder::reset();
    HostLibrary host;
    startLibrary(host);
    std::vector<ulsi::AShader*> interfaces;
    HostScene scene;

    ulsi::BackgroundGradient* gradient = makeStudioGradient();
    interfaces.push_back(gradient);
    auto* toneMapping = new HostToneMapping(0.5f);
    ASSERT_TRUE(updateBackgroundTile(*gradient, {960, 0}, {1920, 1080}, toneMapping, scene));
    toneMapping->ReleaseRef(); // the gradient holds the last reference
    EXPECT_EQ(scene.environmentShader, gradient->getHandle());
    const lum::THandle shader = gradient->getHandle();
    EXPECT_EQ(recorder::lastUniform(shader, "u_tilingPosition")->asVec2i(), (lum::Vec2i{960, 0}));
    EXPECT_EQ(recorder::lastUniform(shader, "u_tilingFullImageSize")->asVec2i(), (lum::Vec2i{1920, 1080}));
    EXPECT_TRUE(recorder::lastUniform(shader, "u_tilingEnabled")->asBool());
    EXPECT_TRUE(recorder::lastUniform(shader, "u_tm_enabled")->asBool());
    EXPECT_FALSE(recorder::lastUniform(shader, "twoColorsOnly")->asBool());

    auto* equal = new HostToneMapping(0.5f);
    recorder::clearCallLog();
    ASSERT_TRUE(updateBackgroundTile(*gradient, {0, 0}, {1920, 1080}, equal, scene));
    equal->ReleaseRef(); // not taken: this was the last reference
    for (const recorder::UniformCall& call : recorder::uniformCalls(shader))
        EXPECT_NE(call.name, "u_tm_enabled") << "applied already";

    // The simple background shows the environment image linked by its accessor.
    auto* simple = new ulsi::SimpleBackgroundEnvironment();
    interfaces.push_back(simple);
    giveEnvironmentImage(*simple, L"/scene/sky_latlong.png");
    ASSERT_TRUE(updateBackgroundTile(*simple, {0, 0}, {640, 480}, nullptr, scene));
    EXPECT_TRUE(recorder::lastUniform(simple->getHandle(), "useBackgroundLatLongImage")->asBool());
    EXPECT_TRUE(lum::hasIndex(recorder::lastUniform(simple->getHandle(), "backgroundLatLongImage")->texture));
    EXPECT_EQ(host.messages.problems(), 0);

    stopLibrary(interfaces);
    EXPECT_EQ(recorder::openEdits(), 0);
}

// The guide's reader clamps what the library passes unchecked and fills grey into the three colours.
TEST(HostGuide, TheGuidesReaderServesGreyImagesAtTheirEdges)
{
    HostImageReader reader;
    ASSERT_TRUE(reader.newImageFile(ulsi::UnicodeString(L"grey.png")));
    EXPECT_EQ(reader.getWidth(), 2);
    EXPECT_EQ(reader.getChannels(), 1);
    float r, g, b, a;
    reader.getPixel(5, -3, r, g, b, a);
    EXPECT_EQ(r, 0.4f);
    EXPECT_EQ(g, 0.4f);
    EXPECT_EQ(b, 0.4f);
    EXPECT_EQ(a, 1.0f);
    EXPECT_FALSE(reader.newImageFile(ulsi::UnicodeString(L"notes.txt")));
    EXPECT_EQ(reader.getWidth(), 0);
}

} // namespace
