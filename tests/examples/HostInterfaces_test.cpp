// What the host sets beside an interface's asset (linked textures, matrices, tiling) and the tone mapping it
// hands to a background, driven in-process on the library's objects.
#include "examples/host/HostInterfaces.h"
#include "examples/host/HostToneMapping.h"
#include "examples/host/PngImageReader.h"
#include "examples/host/Report.h"
#include "examples/host/SceneFile.h"

#include "UlvoLumoraShaderInterface/AShader.h"
#include "UlvoLumoraShaderInterface/BackgroundMaterials.h"
#include "UlvoLumoraShaderInterface/Backgrounds.h"
#include "UlvoLumoraShaderInterface/InterfaceFactory.h"
#include "UlvoLumoraShaderInterface/TextureInfoBitmap.h"
#include "UlvoLumoraShaderInterface/ZellMaterial.h"
#include "support/FakeHostObjects.h"
#include "support/InMemoryImageReader.h"

#include "lum/lum.h"
#include "lum/recorder.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace ulsi = Ulvo::LumoraShaderInterface;
namespace recorder = lum::recorder;


// The last accepted value of the uniform among the record's calls.
std::optional<recorder::UniformCall> lastSent(const ulsi_host::InterfaceRecord& record, const std::string& name)
{
    std::optional<recorder::UniformCall> last;
    for (const recorder::UniformCall& call : record.uniformCalls)
        if (call.name == name && call.status == recorder::StatusOk) last = call;
    return last;
}

// The library started over a reader that holds a 2:1 sky at /scenes/images/sky.png; each test makes the
// interface of a one-entry scene read from the folder /scenes.
class HostInterfacesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        reader.addImage(ulsi::UnicodeString(L"/scenes/images/sky.png"),
                        ulsi_test::InMemoryImage::generate(16, 8, 3, ulsi::AImageReader::PixelDataInt8,
                                                           [](int x, int y, int c) { return 7.0 * (x + y + c); }));
        ulsi::AShader::shutdown();
        ulsi::AShader::init(&reader, ulsi::UnicodeString(), nullptr, nullptr, nullptr, nullptr);
        recorder::reset();
    }
    void TearDown() override
    {
        if (shader) shader->destroy();
        ulsi::InterfaceFactory::releaseRef();
        ulsi::AShader::shutdown();
    }

    // Makes the entry's interface, fills it from its asset and sets the host's values; their result.
    bool make(const std::string& entry)
    {
        record = ulsi_host::InterfaceRecord();
        std::vector<std::string> errors;
        if (!ulsi_host::parseScene(R"({"interfaces": [)" + entry + "]}", "/scenes", scene, errors)) {
            ADD_FAILURE() << errors.front();
            return false;
        }
        shader = ulsi_host::makeInterface(scene.interfaces[0], record);
        if (!shader) {
            ADD_FAILURE() << record.failure;
            return false;
        }
        record.shader = shader->getHandle();
        shader->set(*scene.adapter(scene.interfaces[0]), scene.options.sceneUnit, scene.options.resolution);
        return ulsi_host::setHostValues(*shader, scene, scene.interfaces[0], record);
    }

    // Updates, applies the tone mapping and takes the calls, as the host does; the update's result.
    bool update()
    {
        const std::uint64_t mark = recorder::callSequence();
        record.updated = shader->update() && ulsi_host::applyToneMapping(*shader, scene.interfaces[0], record);
        ulsi_host::takeRendererCalls(mark, record);
        return record.updated;
    }

    ulsi_test::InMemoryImageReader reader;
    ulsi_host::Scene scene;
    ulsi_host::InterfaceRecord record;
    ulsi::AShader* shader = nullptr;
};

// The simple background's environment image has no registered parameter: its accessor takes the record.
// The matrix goes through the parameter container, row after row; the tiling values reach the update.
TEST_F(HostInterfacesTest, TheHostsValuesReachParametersNoAssetFills)
{
    ASSERT_TRUE(make(R"({"construct": "SimpleBackgroundEnvironment",
        "asset": {"properties": {"useEnvironmentImage": true, "environmentImageHasCubeFormat": false}},
        "linked_textures": {"environmentImage": {"type": "UnifiedBitmap", "bitmap": "images/sky.png"}},
        "matrices": {"environmentMatrix": [[1, 2, 3], [4, 5, 6], [7, 8, 9]]},
        "tiling": {"position": [640, 360], "full_image_size": [1280, 720]}})"))
        << record.failure;
    auto& background = dynamic_cast<ulsi::SimpleBackgroundEnvironment&>(*shader);
    const auto* image =
        dynamic_cast<const ulsi::TextureInfo_UnifiedBitmap*>(background.get_linked_texture_environmentImage());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(std::wstring(image->get_fileName().w_str()), L"/scenes/images/sky.png");
    const lum::Mat3f matrix = background.get_environmentMatrix();
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(matrix[i], static_cast<float>(i + 1)) << i;
    EXPECT_TRUE(background.TilingEnabled()) << "tiling is on unless the record says otherwise";

    ASSERT_TRUE(update()) << record.failure;
    EXPECT_TRUE(lastSent(record, "useBackgroundLatLongImage")->asBool());
    EXPECT_EQ(lastSent(record, "u_tilingPosition")->ints, (std::vector<int>{640, 360}));
    EXPECT_EQ(lastSent(record, "u_tilingFullImageSize")->ints, (std::vector<int>{1280, 720}));
    EXPECT_FALSE(record.toneMapping) << "no tone mapping asked for";
    EXPECT_FALSE(lastSent(record, "u_tm_enabled")) << "nor sent";
}

// A registered texture parameter is linked through the container, and a 4 x 4 matrix fills the last row too.
TEST_F(HostInterfacesTest, RegisteredTexturesAndLargeMatricesGoThroughTheContainer)
{
    ASSERT_TRUE(make(R"({"construct": "EnvironmentGround", "asset": {"properties":
        {"environment_image_has_cube_format": false}},
        "linked_textures": {"environment_image": {"type": "UnifiedBitmap", "bitmap": "/scenes/images/sky.png"}}})"))
        << record.failure;
    ASSERT_TRUE(dynamic_cast<ulsi::EnvironmentGround&>(*shader).has_linked_texture_environment_image());
    ASSERT_TRUE(update()) << record.failure;
    EXPECT_TRUE(lum::hasIndex(lastSent(record, "environment_map_latlong")->texture));
    shader->destroy();
    shader = nullptr;

    ASSERT_TRUE(make(R"({"factory": "ZellOpaque", "matrices": {"overall_inverse_tile_transform":
        [[1, 0, 0, 0], [0, 1, 0, 0], [0, 0, 1, 0], [2.5, -3, 4, 1]]}})"))
        << record.failure;
    const lum::Mat4f matrix = dynamic_cast<ulsi::ZellMaterial&>(*shader).get_overall_inverse_tile_transform();
    EXPECT_EQ(matrix[12], 2.5f);
    EXPECT_EQ(matrix[13], -3.0f);
    EXPECT_EQ(matrix[14], 4.0f);
    EXPECT_EQ(matrix[15], 1.0f);
}

// The background takes the host's parameters after its update and sends the switch; the host's own
// reference goes at once, so the background holds the last one.
TEST_F(HostInterfacesTest, ToneMappingIsAppliedAfterTheUpdate)
{
    ASSERT_TRUE(make(R"({"construct": "BackgroundGradient", "tone_mapping": {"exposure": 1.5, "reverse": false}})"))
        << record.failure;
    ASSERT_TRUE(update()) << record.failure;
    ASSERT_TRUE(record.toneMapping);
    EXPECT_TRUE(record.toneMapping->applied);
    EXPECT_EQ(record.toneMapping->exposure, 1.5f);
    EXPECT_FALSE(record.toneMapping->reverse);
    EXPECT_FALSE(dynamic_cast<ulsi::IToneMapping&>(*shader).ReverseToneMappingEnabled());
    EXPECT_FALSE(lastSent(record, "u_tm_enabled")->asBool()) << "reverse tone mapping switched off";
    // Equal parameters handed over again are applied already.
    EXPECT_TRUE(update());
    EXPECT_TRUE(record.toneMapping->applied);

    // A refused switch leaves the parameters unapplied, which fails the interface.
    shader->destroy();
    shader = nullptr;
    ASSERT_TRUE(make(R"({"construct": "BackgroundGradient", "tone_mapping": {}})"));
    recorder::failUniform("u_tm_enabled");
    EXPECT_FALSE(update());
    EXPECT_FALSE(record.toneMapping->applied);
    EXPECT_EQ(record.failure, "the tone-mapping parameters were not applied");
    recorder::clearFaults();
}

// The sample scene run as the host runs it, then more calls than the renderer's log keeps: each record
// holds its interface's calls, taken right after its work, and the report written afterwards lists them
// whole though the log has lost them all.
TEST_F(HostInterfacesTest, EveryRecordKeepsItsCallsWhenTheLogOverflows)
{
    const fs::path sampleFile = ULSI_SAMPLE_SCENE;
    std::ifstream sampleStream(sampleFile);
    nlohmann::json sample = nlohmann::json::parse(sampleStream);
    // Debug variables would stay set for the other tests of this program.
    for (auto& entry : sample["interfaces"])
        entry.erase("debug_variables");
    std::vector<std::string> errors;
    ASSERT_TRUE(ulsi_host::parseScene(sample.dump(), sampleFile.parent_path(), scene, errors)) << errors.front();
    ulsi_host::PngImageReader pngReader;
    ulsi::AShader::shutdown();
    ulsi::AShader::init(&pngReader, ulsi::UnicodeString(), nullptr, nullptr, nullptr, nullptr);

    ulsi_host::RunRecord run;
    run.interfaces.resize(scene.interfaces.size());
    std::vector<ulsi::AShader*> made(scene.interfaces.size(), nullptr);
    for (std::size_t i = 0; i < scene.interfaces.size(); ++i) {
        ulsi_host::InterfaceRecord& record = run.interfaces[i];
        ulsi_host::runInterface(scene, scene.interfaces[i], made, i, record);
        SCOPED_TRACE(record.name);
        ASSERT_TRUE(record.updated) << record.failure;
        const std::vector<recorder::UniformCall> logged = recorder::uniformCalls(record.shader);
        ASSERT_FALSE(logged.empty());
        ASSERT_EQ(record.uniformCalls.size(), logged.size());
        for (std::size_t k = 0; k < logged.size(); ++k)
            ASSERT_EQ(record.uniformCalls[k].name, logged[k].name);
    }

    // The calls of a scene many times the sample's size, on a shader of no program (refused, but logged).
    const lum::THandle flood = lum::makeHandle(
        lum::handle_internal::createInstance(lum::invalidHandle(lum::ClassShader)), lum::ClassShader);
    auto* floodShader = lum::handle_internal::beginEditAs<lum::Shader>(flood);
    ASSERT_NE(floodShader, nullptr);
    for (std::size_t i = 0; i < recorder::kCallLogCapacity; ++i)
        floodShader->setUniform1f("u_flood", 1.0f);
    lum::handle_internal::endEdit(flood);
    lum::handle_internal::destroy(flood);

    ASSERT_TRUE(recorder::uniformCalls(run.interfaces.back().shader).empty()) << "the log has moved on";
    const fs::path folder = fs::path(::testing::TempDir()) / ("ulsi_log_" + std::to_string(getpid()));
    fs::remove_all(folder);
    ASSERT_TRUE(ulsi_host::writeReport(folder, run, errors)) << errors.front();
    std::ifstream reportStream(folder / "report.json");
    const nlohmann::json report = nlohmann::json::parse(reportStream);
    EXPECT_EQ(report["summary"]["refused"], 0);
    for (std::size_t i = 0; i < run.interfaces.size(); ++i) {
        SCOPED_TRACE(run.interfaces[i].name);
        const nlohmann::json& uniforms = report["interfaces"][i]["uniforms"];
        ASSERT_EQ(uniforms.size(), run.interfaces[i].uniformCalls.size());
        EXPECT_EQ(uniforms.back()["name"], run.interfaces[i].uniformCalls.back().name);
    }
    for (auto it = made.rbegin(); it != made.rend(); ++it)
        if (*it) (*it)->destroy();
    ulsi::AShader::shutdown();
    fs::remove_all(folder);
}

TEST(HostToneMapping, EqualExposuresOfTheHostsOwnClassAreEqual)
{
    ulsi_host::HostToneMapping* parameters = ulsi_host::HostToneMapping::create(0.5f);
    ulsi_host::HostToneMapping* same = ulsi_host::HostToneMapping::create(0.5f);
    ulsi_host::HostToneMapping* brighter = ulsi_host::HostToneMapping::create(1.0f);
    ulsi_test::FakeToneMappingParameters foreign(0.5f);
    EXPECT_TRUE(parameters->IsEqual(*same));
    EXPECT_FALSE(parameters->IsEqual(*brighter));
    EXPECT_FALSE(parameters->IsEqual(foreign));
    EXPECT_TRUE(parameters->WriteToShader(lum::makeHandle(3, lum::ClassShader)));
    EXPECT_FALSE(parameters->WriteToShader(lum::invalidHandle(lum::ClassShader)));
    EXPECT_FALSE(parameters->WriteToShader(lum::makeHandle(3, lum::ClassTexture)));
    // A second holder keeps the object past its maker's release (AddRef, ReleaseRef twice: freed once).
    parameters->AddRef();
    parameters->ReleaseRef();
    EXPECT_EQ(parameters->exposure(), 0.5f);
    for (ulsi_host::HostToneMapping* made : {parameters, same, brighter})
        made->ReleaseRef();
}

// Every value the interface does not take fails it before its update, naming the record.
TEST_F(HostInterfacesTest, ValuesNoParameterTakesFailTheInterface)
{
    struct Case {
        const char* entry;
        const char* failure;
    };
    const Case cases[] = {
        {R"({"construct": "SimpleBackgroundEnvironment", "linked_textures": {"environmentImages": {"type": "UnifiedBitmap", "bitmap": "a.png"}}})",
         "linked_textures.environmentImages: the interface has no texture parameter of that name"},
        // The accessor belongs to the simple background alone.
        {R"({"construct": "BackgroundGradient", "linked_textures": {"environmentImage": {"type": "UnifiedBitmap", "bitmap": "a.png"}}})",
         "linked_textures.environmentImage: the interface has no texture parameter of that name"},
        {R"({"construct": "BackgroundImage", "linked_textures": {"background_texture": {"type": "Nonsense"}}})",
         "linked_textures.background_texture: the record is no texture description"},
        {R"({"construct": "SimpleBackgroundEnvironment", "matrices": {"environmentMatrix": [[1, 0, 0, 0], [0, 1, 0, 0], [0, 0, 1, 0], [0, 0, 0, 1]]}})",
         "matrices.environmentMatrix: the interface has no matrix parameter of that name and size"},
        {R"({"construct": "SimpleBackgroundEnvironment", "matrices": {"backgroundColor": [[1, 0, 0], [0, 1, 0], [0, 0, 1]]}})",
         "matrices.backgroundColor: the interface has no matrix parameter of that name and size"},
        {R"({"construct": "SimpleBackgroundEnvironment", "matrices": {"environmentImage": [[1, 0, 0], [0, 1, 0], [0, 0, 1]]}})",
         "matrices.environmentImage: the interface has no matrix parameter"},
        {R"({"construct": "BackgroundGeometry", "tiling": {"position": [0, 0], "full_image_size": [2, 2]}})",
         "tiling: the interface is not rendered in tiles"},
        {R"({"construct": "EnvironmentGround", "tone_mapping": {"exposure": 1}})",
         "tone_mapping: the interface takes no tone-mapping parameters"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        EXPECT_FALSE(make(c.entry));
        EXPECT_NE(record.failure.find(c.failure), std::string::npos) << record.failure;
        if (shader) shader->destroy();
        shader = nullptr;
    }
}

} // namespace
