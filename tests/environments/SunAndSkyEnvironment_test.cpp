/*
 * Checks how SunAndSkyEnvironment turns its parameters, its two image links and the cloud preset
 * override into uniforms and textures. The fixture starts the library over images in memory, makes
 * one environment and reads back the last value sent under each name. Where a test must prove that
 * something was not sent, it clears the recorder's history before the update. Preset clouds also
 * depend on a process variable that names the library file, because the preset path is built from
 * that file's folder. This variable and the override outlive a single environment, so the fixture
 * puts both back after each test.
 */
#include "UlvoLumoraShaderInterface/SunAndSkyEnvironment.h"

#include "UlvoLumoraShaderInterface/InterfaceFactory.h"
#include "UlvoLumoraShaderInterface/TextureInfoBitmap.h"
#include "core/AShaderLibrary.h"
#include "environments/CloudPresets.h"
#include "lights/SunPosition.h"

#include "lights/LightTestSupport.h"
#include "support/AccessorTable.h"
#include "support/InMemoryImageReader.h"
#include "support/OwnedInterface.h"

#include "lum/lum.h"
#include "lum/recorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace ulsi = Ulvo::LumoraShaderInterface;
namespace recorder = lum::recorder;
namespace fs = std::filesystem;
using ulsi::SunAndSkyEnvironment;
using ulsi_test::expectNear;
using ulsi_test::Owned;
using Names = std::vector<std::string>;

constexpr const char* kLibraryFileVariable = "MARL_LIBRARY_FILE";
const ulsi::UnicodeString kCloudFile(L"clouds.png");
const ulsi::UnicodeString kSkyFile(L"sky.png");
// The preset folder below the library file's folder, with this platform's separator.
const std::string kPresetFolder = "looklib_core.qmd/Environments/SunAndSky/Presets/5/";

// An environment that lets the tests call its direction adjustment.
class OpenEnvironment : public SunAndSkyEnvironment {
public:
    using SunAndSkyEnvironment::adjustDirection;
};

ulsi::TextureInfo_UnifiedBitmap bitmapOf(const ulsi::UnicodeString& fileName)
{
    ulsi::TextureInfo_UnifiedBitmap bitmap;
    bitmap.set_fileName(fileName);
    return bitmap;
}

std::string narrow(const ulsi::UnicodeString& text)
{
    // A std::string must not be built from a null pointer, so a text without characters becomes an
    // empty string.
    return text.c_str() ? text.c_str() : "";
}

// The file name of the bitmap linked to "haze", or none.
std::optional<std::string> cloudFileName(const SunAndSkyEnvironment& environment)
{
    // The cast gives null both for an empty link and for a description of another kind, so the
    // caller gets none in either case.
    const auto* bitmap =
        dynamic_cast<const ulsi::TextureInfo_UnifiedBitmap*>(environment.get_linked_texture_haze());
    if (!bitmap) return std::nullopt;
    return narrow(bitmap->get_fileName());
}

// The library started with images in memory; one environment; the debug variable and the library file
// variable as they were afterwards.
class SunAndSkyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* previous = std::getenv(kLibraryFileVariable);
        // The text is copied before unsetenv, which may invalidate the pointer that getenv
        // returned. Removing the variable keeps a value from the surrounding shell out of the
        // tests.
        if (previous) m_previousLibraryFile = previous;
        unsetenv(kLibraryFileVariable);
        m_reader.addImage(kCloudFile, ulsi_test::InMemoryImage::generate(
                                          4, 4, 4, ulsi::AImageReader::PixelDataInt8,
                                          [](int x, int y, int c) { return 40 * x + 10 * y + c; }));
        m_reader.addImage(kSkyFile, ulsi_test::InMemoryImage::generate(
                                        8, 6, 3, ulsi::AImageReader::PixelDataInt8,
                                        [](int x, int y, int c) { return 20 * x + 5 * y + c; }));
        // Any library still running is stopped first, so that init takes this fixture's reader.
        // The environment is made only after init, and the history is cleared last, so that a test
        // sees nothing recorded during the setup.
        ulsi::AShader::shutdown();
        ulsi::AShader::init(&m_reader, ulsi::UnicodeString(), nullptr, nullptr, nullptr, nullptr);
        ulsi::usePrecompiledShaders.set("false");
        m_environment.reset(new OpenEnvironment());
        recorder::reset();
    }
    void TearDown() override
    {
        // The environment ends before the edit counts are read, so edits left open by its
        // destruction count too, and before the library it belongs to is shut down.
        m_environment.reset();
        EXPECT_EQ(recorder::openEdits(), 0);
        EXPECT_EQ(recorder::unmatchedEndEdits(), 0);
        recorder::clearFaults();
        ulsi::skyCloudMapOverride.set("-1");
        if (m_previousLibraryFile)
            setenv(kLibraryFileVariable, m_previousLibraryFile->c_str(), 1);
        else
            unsetenv(kLibraryFileVariable);
        // The path is empty unless makeLibraryFolder ran, and then it is the folder freshly made
        // by mkdtemp, so nothing else is deleted.
        if (!m_folder.empty()) fs::remove_all(m_folder);
        ulsi::AShader::shutdown();
    }

    lum::THandle shader() { return m_environment->getHandle(); }

    std::optional<recorder::UniformCall> sent(const char* name)
    {
        // This is the last call since the history was cleared, not since the last update. A value
        // from an earlier update still shows if the latest one did not send it again, so a test
        // for absence has to clear the history first.
        return recorder::lastUniform(shader(), name);
    }
    float sentFloat(const char* name)
    {
        const auto call = sent(name);
        EXPECT_TRUE(call.has_value()) << name;
        // A uniform that was not sent fails the test above and yields NaN. NaN equals nothing, so
        // the caller's comparison fails as well instead of matching by chance.
        return call ? call->asFloat() : NAN;
    }
    bool sentBool(const char* name)
    {
        const auto call = sent(name);
        EXPECT_TRUE(call.has_value()) << name;
        // A missing call reads as false, which a caller expecting false would accept; the
        // expectation above is what reports it.
        return call && call->asBool();
    }

    Names uniformNames() { return ulsi_test::uniformNames(shader()); }

    // Calls of the uniform since the renderer's history was last forgotten.
    long callCount(const char* name)
    {
        const Names names = uniformNames();
        return std::count(names.begin(), names.end(), name);
    }

    // A temporary folder holding a library file and the four preset images in their sub-folder.
    fs::path makeLibraryFolder()
    {
        // mkdtemp writes the final name over the X characters, so the pattern has to be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/ulsi_sky_XXXXXX";
        const char* made = mkdtemp(pattern);
        EXPECT_NE(made, nullptr);
        m_folder = made ? made : "";
        // Creates every level of the preset path. An ofstream makes no folders, and without them
        // the writes below would fail without a message.
        fs::create_directories(m_folder / kPresetFolder);
        std::ofstream(m_folder / "materials.lib") << "library";
        // These files hold only a word of text, because the tests merely ask whether they exist.
        // Pixels come from the reader in memory, which needs its own entry under the same path.
        for (int preset = 1; preset <= 4; ++preset)
            std::ofstream(m_folder / kPresetFolder / ("Clouds" + std::to_string(preset) + ".png")) << "image";
        return m_folder;
    }

    // The library gets the address of this reader in init, so the reader has to stay in place
    // until TearDown has shut the library down.
    ulsi_test::InMemoryImageReader m_reader;
    Owned<OpenEnvironment> m_environment;
    // Empty when the variable was not set at the start. TearDown then removes the variable instead
    // of setting it to an empty text, which would be a different state.
    std::optional<std::string> m_previousLibraryFile;
    fs::path m_folder;
};

TEST_F(SunAndSkyTest, AccessorTable)
{
    ulsi_test::Stackable<SunAndSkyEnvironment> environment;
    ULSI_CHECK_ACCESSOR_TABLE(environment, ULSI_SUNANDSKYENVIRONMENT_PARAMETERS);
    ULSI_CHECK_ACCESSOR_TABLE(environment, ULSI_AENVIRONMENT_PARAMETERS);
}

TEST_F(SunAndSkyTest, FirstUpdateSendsTheSkyInOrder)
{
    ASSERT_TRUE(m_environment->update());
    EXPECT_EQ(recorder::shader(shader()).name, "hvd_lmsh_Env_Sky");
    // The whole list is compared, so order and completeness count. With no image linked, cloud_map
    // and sky_map are absent and only their two switches are sent.
    EXPECT_EQ(uniformNames(), (Names{"u_hasLightRepresentation",
                                     "ground_color",
                                     "multiplier",
                                     "y_is_up",
                                     "rgb_unit_conversion",
                                     "backgroundOn",
                                     "redblueshift",
                                     "saturation",
                                     "horizon_height",
                                     "horizon_blur",
                                     "night_color",
                                     "sun_disk_intensity",
                                     "sun_disk_scale",
                                     "sun_glow_intensity",
                                     "sun_color",
                                     "illuminationOn",
                                     "sun_region",
                                     "horizon_region",
                                     "ground_factor",
                                     "adj_sun_direction",
                                     "haze",
                                     "use_cloud_map",
                                     "use_sky_map"}));
    ulsi_test::expectNoRefusedUniform(shader());
    EXPECT_EQ(recorder::callsOutsideEdit(), 0);
    EXPECT_FALSE(sentBool("u_hasLightRepresentation"));
    EXPECT_EQ(sent("ground_color")->asVec4f(), (lum::Vec4f{0.2f, 0.2f, 0.2f, 1.0f}));
    EXPECT_EQ(sentFloat("multiplier"), 1.0f);
    EXPECT_TRUE(sentBool("y_is_up"));
    EXPECT_EQ(sent("rgb_unit_conversion")->asVec4f(), (lum::Vec4f{0.3183099f, 0.3183099f, 0.3183099f, 1.0f}));
    EXPECT_TRUE(sentBool("backgroundOn"));
    EXPECT_EQ(sentFloat("redblueshift"), 0.0f);
    EXPECT_EQ(sentFloat("saturation"), 1.0f);
    EXPECT_EQ(sentFloat("horizon_height"), 0.0f);
    EXPECT_FLOAT_EQ(sentFloat("horizon_blur"), 0.01f);
    EXPECT_EQ(sent("night_color")->asVec4f(), (lum::Vec4f{0, 0, 0, 0}));
    EXPECT_EQ(sentFloat("sun_disk_intensity"), 1.0f);
    EXPECT_EQ(sentFloat("sun_disk_scale"), 4.0f);
    EXPECT_EQ(sentFloat("sun_glow_intensity"), 1.0f);
    EXPECT_EQ(sent("sun_color")->asVec4f(), (lum::Vec4f{1, 1, 1, 1}));
    EXPECT_TRUE(sentBool("illuminationOn"));
    EXPECT_NEAR(sentFloat("sun_region"), 0.98275f, 1e-5f);
    EXPECT_NEAR(sentFloat("horizon_region"), 0.0087265f, 1e-7f);
    EXPECT_EQ(sentFloat("ground_factor"), 1.0f);
    // The sun light's direction with y up, its height above the horizon moved to the third component.
    expectNear(sent("adj_sun_direction")->asVec3f(), {0.669f, 0.169f, 0.723f}, 1e-3f);
    EXPECT_EQ(sentFloat("haze"), 2.0f);
    EXPECT_FALSE(sentBool("use_cloud_map"));
    EXPECT_FALSE(sentBool("use_sky_map"));
}

// Haze becomes a turbidity of at least 2; the multiplier is divided by the photometric scale, a scale of 0
// giving 0 rather than an infinity.
TEST_F(SunAndSkyTest, HazeAndMultiplierAreConverted)
{
    struct Case {
        float haze, multiplier, scale;
        float sentHaze, sentMultiplier;
    };
    // The haze sent is the larger of haze + 2 and 2: 1.5 gives 3.5, while -2 and -5 both give 2. A
    // multiplier of 3 over a scale of 2 gives 1.5, and over a scale of 0 it gives 0.
    const Case cases[] = {
        {0.0f, 1.0f, 1.0f, 2.0f, 1.0f}, {-5.0f, 1.0f, 1.0f, 2.0f, 1.0f}, {-2.0f, 1.0f, 1.0f, 2.0f, 1.0f},
        {1.5f, 1.0f, 1.0f, 3.5f, 1.0f}, {0.0f, 3.0f, 2.0f, 2.0f, 1.5f}, {0.0f, 3.0f, 0.0f, 2.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "haze " << c.haze << ", multiplier " << c.multiplier);
        // One environment serves all cases, so each case sets all three parameters; otherwise a
        // value from the case before would carry over.
        m_environment->set_haze(c.haze);
        m_environment->set_multiplier(c.multiplier);
        m_environment->set_photometric_scale(c.scale);
        ASSERT_TRUE(m_environment->update());
        EXPECT_EQ(sentFloat("haze"), c.sentHaze);
        EXPECT_EQ(sentFloat("multiplier"), c.sentMultiplier);
    }
}

// The sun's height above the horizon, after the horizon offset, is kept at 0.001 or more; a sun below the
// horizon dims the ground by its depth.
TEST_F(SunAndSkyTest, SunHeightIsClampedAndDimsTheGround)
{
    struct Case {
        const char* name;
        bool yIsUp;
        float height;        // of the unit direction above the horizon, before the offset
        float horizonHeight; // the parameter; a tenth of it is taken off the height
        float groundFactor;
        float clampedHeight; // third component before the final normalization
    };
    // With the horizon raised by 2, a height of 0.5 becomes 0.5 - 0.2 = 0.3 and the ground stays
    // at 1. A height of 0.1 becomes -0.1, which is clamped to 0.001 and gives a ground factor of 1
    // - 0.1 = 0.9. A height of 0.0005 is clamped as well but is not negative, so it does not dim
    // the ground.
    const Case cases[] = {
        {"below the horizon, y up", true, -0.25f, 0.0f, 0.75f, 0.001f},
        {"below the horizon, z up", false, -0.25f, 0.0f, 0.75f, 0.001f},
        {"just above the horizon", true, 0.0005f, 0.0f, 1.0f, 0.001f},
        {"at the clamp", true, 0.001f, 0.0f, 1.0f, 0.001f},
        {"high", true, 0.5f, 0.0f, 1.0f, 0.5f},
        {"horizon raised by 2", true, 0.5f, 2.0f, 1.0f, 0.3f},
        {"horizon raised past the sun", false, 0.1f, 2.0f, 0.9f, 0.001f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_environment->set_use_altitude_azimuth(true);
        m_environment->set_y_is_up(c.yIsUp);
        // The angle is measured from the upward axis, not from the horizon: a height of 0.5 needs
        // acos(0.5), which is 60 degrees. A height of -0.25 gives about 104.5 degrees, a sun below
        // the horizon.
        m_environment->set_Altitude(std::acos(c.height) * 180.0f / 3.1415927f);
        m_environment->set_Azimuth(30.0f);
        m_environment->set_horizon_height(c.horizonHeight);
        const lum::Vec3f d = ulsi::sunDirectionOf(*m_environment);
        // The two horizontal components in the frame with the height third.
        const float a = d.x, b = c.yIsUp ? d.z : d.y;
        // Confirms that the angle produced the height in the table. If it did not, the checks
        // below would run on another sun position, so the test stops here.
        ASSERT_NEAR(c.yIsUp ? d.y : d.z, c.height, 1e-6f);
        ASSERT_TRUE(m_environment->update());
        EXPECT_NEAR(sentFloat("ground_factor"), c.groundFactor, 1e-6f);
        // Only the height is replaced before the vector is normalized, yet all three components
        // change with the new length. For a height of 0.5 lowered to 0.3, the horizontal part
        // keeps its square of 0.75, the length is sqrt(0.75 + 0.09), about 0.917, and the third
        // component becomes about 0.327.
        const float length = std::sqrt(a * a + b * b + c.clampedHeight * c.clampedHeight);
        expectNear(sent("adj_sun_direction")->asVec3f(), {a / length, b / length, c.clampedHeight / length},
                   1e-6f);
    }
}

TEST_F(SunAndSkyTest, AdjustDirectionExchangesAndLowers)
{
    struct Case {
        lum::Vec3f in;
        bool swap;
        float offset;
        lum::Vec3f out;
    };
    // The exchange comes before the offset: {1, 2, 3} becomes {1, 3, 2}, and 0.5 is then taken off
    // the third component, leaving 1.5. With the steps reversed the result would be {1, 2.5, 2}. A
    // negative offset raises the height, 3 + 1 = 4. The results are neither clamped nor normalized
    // at this stage.
    const Case cases[] = {
        {{1, 2, 3}, true, 0.0f, {1, 3, 2}},
        {{1, 2, 3}, false, 0.0f, {1, 2, 3}},
        {{1, 2, 3}, true, 0.5f, {1, 3, 1.5f}},
        {{1, 2, 3}, false, -1.0f, {1, 2, 4}},
    };
    for (const Case& c : cases) {
        // The adjustment changes its argument in place, so each case works on a copy.
        lum::Vec3f d = c.in;
        OpenEnvironment::adjustDirection(d, c.swap, c.offset);
        EXPECT_EQ(d, c.out);
    }
}

// The cloud image: bound from the bitmap linked to "haze" with wrap mode 1; none while the override is 0,
// for a file that cannot be read, and for a description that is no bitmap.
TEST_F(SunAndSkyTest, CloudImageFollowsTheLinkAndTheOverride)
{
    const auto clouds = bitmapOf(kCloudFile);
    m_environment->set_linked_texture_haze(&clouds);
    ASSERT_TRUE(m_environment->update());
    ASSERT_TRUE(sentBool("use_cloud_map"));
    const lum::THandle texture = sent("cloud_map")->texture;
    const recorder::TextureState state = recorder::texture(texture);
    ASSERT_TRUE(state.live);
    EXPECT_EQ(state.contents->descriptor.dimension, 1);
    EXPECT_EQ(state.contents->descriptor.wrapU, 1);
    EXPECT_EQ(state.contents->descriptor.wrapV, 1);
    ulsi_test::expectNoRefusedUniform(shader());

    // An override of 0 releases the texture but leaves the host's link, whose file name can still
    // be read. That is why going back to -1 brings the clouds back without linking them again.
    ulsi::skyCloudMapOverride.set("0");
    ASSERT_TRUE(m_environment->update());
    EXPECT_FALSE(sentBool("use_cloud_map"));
    EXPECT_FALSE(recorder::texture(texture).live);
    EXPECT_EQ(cloudFileName(*m_environment), "clouds.png");

    ulsi::skyCloudMapOverride.set("-1");
    ASSERT_TRUE(m_environment->update());
    EXPECT_TRUE(sentBool("use_cloud_map"));
    EXPECT_TRUE(recorder::texture(sent("cloud_map")->texture).live);

    // Another override value than 0 to 4 keeps the link too.
    ulsi::skyCloudMapOverride.set("5");
    ASSERT_TRUE(m_environment->update());
    EXPECT_TRUE(sentBool("use_cloud_map"));

    const auto missing = bitmapOf(L"missing.png");
    m_environment->set_linked_texture_haze(&missing);
    // Clearing the history drops the earlier bindings of cloud_map, so a count of 0 shows that
    // nothing was bound for the unreadable file. The update still succeeds: a missing image
    // switches the clouds off and is not an error.
    recorder::reset();
    ASSERT_TRUE(m_environment->update());
    EXPECT_FALSE(sentBool("use_cloud_map"));
    EXPECT_EQ(callCount("cloud_map"), 0);

    const ulsi_test::AccessorTableTexture other;
    m_environment->set_linked_texture_haze(&other);
    ASSERT_TRUE(m_environment->update());
    EXPECT_FALSE(sentBool("use_cloud_map"));
}

// The sky image: a cube from the linked bitmap; released and off when unlinked, unreadable or no bitmap.
TEST_F(SunAndSkyTest, SkyImageIsACubeWhileLinked)
{
    auto sky = bitmapOf(kSkyFile);
    m_environment->set_linked_texture_sky_texture(&sky);
    ASSERT_TRUE(m_environment->update());
    ASSERT_TRUE(sentBool("use_sky_map"));
    const auto call = sent("sky_map");
    ASSERT_TRUE(call.has_value());
    EXPECT_EQ(call->kind, recorder::UniformKind::TextureCube);
    const lum::THandle texture = call->texture;
    ASSERT_TRUE(recorder::texture(texture).live);
    EXPECT_EQ(recorder::texture(texture).contents->descriptor.dimension, 3);
    ulsi_test::expectNoRefusedUniform(shader());

    // Unlinking releases the sky texture at the next update, although the environment itself lives
    // on.
    m_environment->clear_linked_texture_sky_texture();
    ASSERT_TRUE(m_environment->update());
    EXPECT_FALSE(sentBool("use_sky_map"));
    EXPECT_FALSE(recorder::texture(texture).live);

    const auto missing = bitmapOf(L"missing.png");
    // The readable image is linked and loaded again first, so that the missing file replaces a
    // loaded texture and not an empty slot.
    m_environment->set_linked_texture_sky_texture(&sky);
    ASSERT_TRUE(m_environment->update());
    m_environment->set_linked_texture_sky_texture(&missing);
    recorder::reset();
    ASSERT_TRUE(m_environment->update());
    EXPECT_FALSE(sentBool("use_sky_map"));
    EXPECT_EQ(callCount("sky_map"), 0);

    m_environment->set_linked_texture_sky_texture(&sky);
    ASSERT_TRUE(m_environment->update());
    // The first handle ended with the unlink above, so the new one is read here for the release
    // check below.
    const lum::THandle again = sent("sky_map")->texture;
    const ulsi_test::AccessorTableTexture other;
    m_environment->set_linked_texture_sky_texture(&other);
    ASSERT_TRUE(m_environment->update());
    EXPECT_FALSE(sentBool("use_sky_map"));
    EXPECT_FALSE(recorder::texture(again).live);
}

// A preset number links the preset image beside the library file to "haze", replacing the host's link, and
// the link stays after the override goes back.
TEST_F(SunAndSkyTest, PresetCloudImageLiesBesideTheLibraryFile)
{
    const fs::path folder = makeLibraryFolder();
    // The library and the environment already exist at this point, so the test relies on the
    // variable being read later than their creation.
    setenv(kLibraryFileVariable, (folder / "materials.lib").c_str(), 1);
    const std::string preset = (folder / kPresetFolder / "Clouds3.png").string();
    // The reader opens only the paths added to it, so the preset is added under its full path. Its
    // width of 2 differs from the 4 of the host's cloud image, which lets the width check below
    // tell which of the two was loaded.
    m_reader.addImage(ulsi::UnicodeString::fromNarrow(preset.c_str()),
                      ulsi_test::InMemoryImage::generate(2, 2, 4, ulsi::AImageReader::PixelDataInt8,
                                                         [](int, int, int) { return 128; }));
    const auto clouds = bitmapOf(kCloudFile);
    m_environment->set_linked_texture_haze(&clouds);

    ulsi::skyCloudMapOverride.set("3");
    ASSERT_TRUE(m_environment->update());
    ASSERT_EQ(cloudFileName(*m_environment), preset);
    EXPECT_TRUE(fs::exists(preset));
    EXPECT_TRUE(sentBool("use_cloud_map"));
    EXPECT_EQ(recorder::texture(sent("cloud_map")->texture).contents->descriptor.width, 2);

    ulsi::skyCloudMapOverride.set("-1");
    ASSERT_TRUE(m_environment->update());
    EXPECT_EQ(cloudFileName(*m_environment), preset);
    EXPECT_TRUE(sentBool("use_cloud_map"));

    // Every preset number names an existing image of the folder.
    for (int number = ulsi::kFirstCloudPreset; number <= ulsi::kLastCloudPreset; ++number) {
        // Only Clouds3.png was added to the reader, so this loop checks the linked name and the
        // file on disk, and not whether the clouds are switched on.
        ulsi::skyCloudMapOverride.set(std::to_string(number).c_str());
        ASSERT_TRUE(m_environment->update());
        ASSERT_TRUE(cloudFileName(*m_environment).has_value());
        EXPECT_TRUE(fs::exists(*cloudFileName(*m_environment))) << *cloudFileName(*m_environment);
    }
}

// A library file variable that is unset, empty, names no folder or makes too long a path leaves the host's
// cloud image linked; a folder longer than a fixed buffer would take still works.
TEST_F(SunAndSkyTest, PresetNeedsAFolderThatFits)
{
    // A folder name of 600 characters must be accepted and one of 5000 must not. Neither folder is
    // created, because the test compares linked file names and needs no image to load.
    const std::string longFolder = "/tmp/" + std::string(600, 'f') + "/";
    const std::string tooLongFolder = "/tmp/" + std::string(5000, 't') + "/";
    struct Case {
        const char* name;
        std::optional<std::string> value;
        std::optional<std::string> linked; // none: the host's link stays
    };
    // The folder is what stands before the last separator. "/srv/" is therefore enough without a
    // file name, while "materials.lib" has no separator and gives no folder.
    const Case cases[] = {
        {"unset", std::nullopt, std::nullopt},
        {"empty", std::string(), std::nullopt},
        {"no folder", std::string("materials.lib"), std::nullopt},
        {"too long", tooLongFolder + "materials.lib", std::nullopt},
        {"long", longFolder + "materials.lib", longFolder + kPresetFolder + "Clouds2.png"},
        {"a folder alone", std::string("/srv/"), "/srv/" + kPresetFolder + "Clouds2.png"},
    };
    ulsi::skyCloudMapOverride.set("2");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The host's image is linked anew in each round, because a preset that applied replaces
        // the link and stays there, which would hide the result of the next case.
        const auto clouds = bitmapOf(kCloudFile);
        m_environment->set_linked_texture_haze(&clouds);
        // The variable changes between updates of the same environment, so a value remembered from
        // an earlier round would fail the later cases.
        if (c.value)
            setenv(kLibraryFileVariable, c.value->c_str(), 1);
        else
            unsetenv(kLibraryFileVariable);
        ASSERT_TRUE(m_environment->update());
        EXPECT_EQ(cloudFileName(*m_environment), c.linked ? *c.linked : std::string("clouds.png"));
    }
}

// Checks both ends of the valid range, 1 and 4, and the numbers just outside it, 0 and 5. A number
// out of range and a null library path both give an empty path.
TEST(CloudPresetPath, NumbersOutsideThePresetsNameNone)
{
    for (int number : {-1, 0, 5, 1000})
        EXPECT_TRUE(ulsi::cloudPresetPath(number, "/lib/materials.lib").empty()) << number;
    EXPECT_EQ(narrow(ulsi::cloudPresetPath(1, "/lib/materials.lib")),
              "/lib/" + kPresetFolder + "Clouds1.png");
    EXPECT_EQ(narrow(ulsi::cloudPresetPath(4, "/lib/materials.lib")),
              "/lib/" + kPresetFolder + "Clouds4.png");
    EXPECT_TRUE(ulsi::cloudPresetPath(1, nullptr).empty());
}

// The shader declares everything sent in the main configurations.
TEST_F(SunAndSkyTest, ShaderAcceptsEveryUniform)
{
    const auto clouds = bitmapOf(kCloudFile);
    const auto sky = bitmapOf(kSkyFile);
    // Lambdas without captures convert to plain function pointers, which gives the three entries
    // one common type. As they cannot capture, the two images are handed in as arguments.
    const std::pair<const char*,
                    void (*)(SunAndSkyEnvironment&, const ulsi::TextureInfo*, const ulsi::TextureInfo*)>
        configurations[] = {
            {"defaults", [](SunAndSkyEnvironment&, const ulsi::TextureInfo*, const ulsi::TextureInfo*) {}},
            {"clouds and sky",
             [](SunAndSkyEnvironment& e, const ulsi::TextureInfo* c, const ulsi::TextureInfo* s) {
                 e.set_linked_texture_haze(c);
                 e.set_linked_texture_sky_texture(s);
                 e.set_hasLightRepresentation(true);
             }},
            {"z up, night",
             [](SunAndSkyEnvironment& e, const ulsi::TextureInfo*, const ulsi::TextureInfo*) {
                 e.set_y_is_up(false);
                 e.set_Time(2.0f);
                 e.set_horizon_height(1.0f);
             }},
        };
    for (const auto& [name, configure] : configurations) {
        SCOPED_TRACE(name);
        // A new environment for each configuration keeps the settings of one from leaking into the
        // next.
        Owned<SunAndSkyEnvironment> environment(new SunAndSkyEnvironment());
        configure(*environment, &clouds, &sky);
        recorder::reset();
        // The first update creates the shader and the second finds it already made. The history is
        // cleared only before the first, so a uniform refused in either one is reported.
        ASSERT_TRUE(environment->update());
        ASSERT_TRUE(environment->update());
        ulsi_test::expectNoRefusedUniform(environment->getHandle());
    }
}

TEST_F(SunAndSkyTest, FailedCreationSendsNothingAndIsTriedAgain)
{
    recorder::failCompile();
    EXPECT_FALSE(m_environment->update());
    EXPECT_TRUE(recorder::uniformCalls(shader()).empty());
    ASSERT_TRUE(m_environment->update());
    EXPECT_TRUE(recorder::shader(shader()).hasProgram);
    // 23 is the length of the full list in the first update test, so the retry sends the complete
    // set once and leaves nothing out because of the failed attempt.
    EXPECT_EQ(uniformNames().size(), 23u);
    ASSERT_TRUE(m_environment->update());
    // One failed compile and one successful retry; the third update reuses the shader and adds
    // none.
    EXPECT_EQ(recorder::shader(shader()).compileCount, 2);
}

TEST_F(SunAndSkyTest, FactoryMakesItUnderItsName)
{
    ulsi::AShader* made = ulsi::InterfaceFactory::getRef()->createInterface(L"SunAndSky");
    ASSERT_NE(made, nullptr);
    EXPECT_NE(dynamic_cast<SunAndSkyEnvironment*>(made), nullptr);
    EXPECT_EQ(made->clone(), nullptr);
    // The factory hands out a plain pointer that no Owned holds, so the test ends the object
    // itself, before TearDown shuts the library down.
    made->destroy();
}

} // namespace
