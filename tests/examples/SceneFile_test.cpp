/*
 * Checks how parseScene turns a scene written as JSON into a Scene, and which errors it gives when
 * it cannot. The tests of good input read the result back partly from plain fields and partly
 * through the adapters the scene makes for an entry, which is how asset properties and linked
 * textures are reached. The folder passed beside the text, /scenes, is where relative paths in it
 * start. The tests of bad input look at the first error, which for most faults begins with the
 * place in the JSON, and the table test also wants the scene left without interfaces. No state is
 * shared between tests.
 */
#include "examples/host/SceneFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ulsi_host::Scene;

// Covers the plain way through: option texts become the constants of the library, and a reference
// by name becomes an index into the interfaces.
TEST(SceneFile, ReadsOptionsEntriesAndTheMaterialUnderADecal)
{
    Scene scene;
    std::vector<std::string> errors;
    // The error text after the macro is evaluated only when the assertion fails, so front() is not
    // called on the empty list of a successful parse.
    ASSERT_TRUE(ulsi_host::parseScene(R"({
        "options": {"scene_unit": "cm", "texture_resolution": "high", "linearization": 2, "shader_path": "lib"},
        "interfaces": [
            {"factory": "Hardwood", "asset": {"properties": {"hardwood_finish": 2}}},
            {"name": "logo", "factory": "DecalAppearance", "under": "Hardwood"}]})",
                                      "/scenes", scene, errors))
        << errors.front();
    EXPECT_EQ(scene.options.sceneUnit, halvard::platform::data::units::kUnitCentimeter);
    EXPECT_EQ(scene.options.resolution, Ulvo::Kivo::eTextureResolutionHigh);
    EXPECT_EQ(scene.options.linearization, 2);
    EXPECT_EQ(scene.options.shaderPath, "lib");
    // An assertion rather than an expectation, because the lines below index both entries.
    ASSERT_EQ(scene.interfaces.size(), 2u);
    // The entry gives no name, so it takes that of its factory. This is also the name the decal
    // refers to.
    EXPECT_EQ(scene.interfaces[0].name, "Hardwood");
    // An entry that lies on nothing holds -1, since 0 is already a valid index.
    EXPECT_EQ(scene.interfaces[0].under, -1);
    // The text Hardwood was looked up among the earlier entries and found at index 0.
    EXPECT_EQ(scene.interfaces[1].under, 0);

    int finish = 0;
    // The variable starts at 0, so the 2 checked below can only have come from the adapter.
    EXPECT_TRUE(scene.adapter(scene.interfaces[0])->getInt("hardwood_finish", finish));
    EXPECT_EQ(finish, 2);
    // An entry without an asset reads as an empty one.
    EXPECT_FALSE(scene.adapter(scene.interfaces[1])->hasProperty("hardwood_finish"));
}

// An entry names its interface by the factory or as a class the host constructs; debug variables come in
// name order, numbers and booleans as their text.
TEST(SceneFile, ReadsConstructedInterfacesAndTheirDebugVariables)
{
    Scene scene;
    std::vector<std::string> errors;
    ASSERT_TRUE(ulsi_host::parseScene(R"({
        "interfaces": [
            {"construct": "DirectionalLight"},
            {"name": "sky", "factory": "SunAndSky",
             "debug_variables": {"skyCloudMapOverride": 3, "lightShapeVisible": true, "roughness": "0.25"}}]})",
                                      "/scenes", scene, errors))
        << errors.front();
    ASSERT_EQ(scene.interfaces.size(), 2u);
    EXPECT_EQ(scene.interfaces[0].construct, "DirectionalLight");
    EXPECT_EQ(scene.interfaces[0].factory, "");
    // Without a name of its own, a constructed interface is named after its class, just as the
    // others are after their factory.
    EXPECT_EQ(scene.interfaces[0].name, "DirectionalLight");
    EXPECT_TRUE(scene.interfaces[0].debugVariables.empty());
    EXPECT_EQ(scene.interfaces[1].construct, "");
    EXPECT_EQ(scene.interfaces[1].factory, "SunAndSky");
    // The text lists skyCloudMapOverride first, so this order shows the sorting: l before r before
    // s. The number 3 and the boolean true become text, while the string 0.25 is taken over
    // without quotes.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"lightShapeVisible", "true"}, {"roughness", "0.25"}, {"skyCloudMapOverride", "3"}};
    // Equal sizes are required before the loop, which uses one index for both lists.
    ASSERT_EQ(scene.interfaces[1].debugVariables.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(scene.interfaces[1].debugVariables[i].name, expected[i].first);
        EXPECT_EQ(scene.interfaces[1].debugVariables[i].value, expected[i].second);
    }
}

// What no asset fills: linked textures as connected records (their paths from the scene's folder), matrices
// row after row, tiling and tone mapping with their defaults.
TEST(SceneFile, ReadsWhatTheHostSetsBesideTheAsset)
{
    Scene scene;
    std::vector<std::string> errors;
    ASSERT_TRUE(ulsi_host::parseScene(R"({
        "interfaces": [
            {"construct": "SimpleBackgroundEnvironment",
             "linked_textures": {"environmentImage": {"type": "UnifiedBitmap", "bitmap": "images/sky.png"},
                                 "backgroundColor": {"type": "UnifiedBitmap", "bitmap": "/pictures/hills.png"}},
             "matrices": {"environmentMatrix": [[0, 0, -1], [0, 1, 0], [1, 0, 0.5]],
                          "transform": [[1, 0, 0, 0], [0, 1, 0, 0], [0, 0, 1, 0], [4, 5, 6, 1]]},
             "tiling": {"position": [960, 0], "full_image_size": [1920, 1080]},
             "tone_mapping": {"exposure": -1.5}},
            {"construct": "BackgroundImage", "tiling": {"position": [0, 540], "full_image_size": [1920, 1080],
             "enabled": false}, "tone_mapping": {"reverse": false}},
            {"construct": "BackgroundGradient"}]})",
                                      "/scenes", scene, errors))
        << errors.front();
    ASSERT_EQ(scene.interfaces.size(), 3u);
    const ulsi_host::SceneInterface& simple = scene.interfaces[0];
    // The names come back sorted, although environmentImage stands first in the text.
    EXPECT_EQ(simple.linkedTextures, (std::vector<std::string>{"backgroundColor", "environmentImage"}));
    // Linked textures have an adapter of their own, apart from the one scene.adapter gives for the
    // entry's asset.
    const auto linked = scene.linkedTextureAdapter(simple);
    // One path of each kind: the relative images/sky.png is joined to /scenes, while
    // /pictures/hills.png is absolute and stays as it is.
    const std::pair<const char*, const wchar_t*> paths[] = {{"environmentImage", L"/scenes/images/sky.png"},
                                                            {"backgroundColor", L"/pictures/hills.png"}};
    for (const auto& [name, path] : paths) {
        SCOPED_TRACE(name);
        // Starts as null so that the check after the call shows whether an adapter was really
        // handed out.
        Ulvo::Marl::IAssetAdapter* connected = nullptr;
        ASSERT_TRUE(linked->getConnectedAsset(name, connected, 0));
        ASSERT_NE(connected, nullptr);
        Ulvo::Objects::KString bitmap;
        // The record gives one bitmap without naming a resolution, and a request for the medium
        // one has to find it.
        EXPECT_TRUE(connected->getBitmapPath(Ulvo::Kivo::eTextureResolutionMedium, bitmap));
        // Wrapped in a wstring so that the characters are compared and not two pointers.
        EXPECT_EQ(std::wstring(bitmap.GetBuffer()), path);
        // The connected adapter comes as a raw pointer that belongs to the caller, so each round
        // frees the one it received.
        delete connected;
    }
    ASSERT_EQ(simple.matrices.size(), 2u);
    EXPECT_EQ(simple.matrices[0].name, "environmentMatrix");
    // The rows follow each other in one flat list. The 0.5 stands in row 2, column 2, so its index
    // is 2 * 3 + 2 = 8, the last of nine.
    EXPECT_EQ(simple.matrices[0].values, (std::vector<float>{0, 0, -1, 0, 1, 0, 1, 0, 0.5f}));
    EXPECT_EQ(simple.matrices[1].name, "transform");
    ASSERT_EQ(simple.matrices[1].values.size(), 16u);
    // The last row, 4 5 6 1, starts at index 3 * 4 = 12, so its first number is found here and its
    // closing 1 at index 15. Columns stored one after another would put 0 at index 12.
    EXPECT_EQ(simple.matrices[1].values[12], 4.0f);
    EXPECT_EQ(simple.matrices[1].values[15], 1.0f);
    // Tiling and tone mapping are optional, so each is asserted to be there before it is
    // dereferenced.
    ASSERT_TRUE(simple.tiling);
    EXPECT_EQ(simple.tiling->position, (Ulvo::vec2<int>{960, 0}));
    EXPECT_EQ(simple.tiling->fullImageSize, (Ulvo::vec2<int>{1920, 1080}));
    EXPECT_TRUE(simple.tiling->enabled) << "on unless the record says otherwise";
    ASSERT_TRUE(simple.toneMapping);
    EXPECT_EQ(simple.toneMapping->exposure, -1.5f);
    // This entry gives only the exposure, so reverse has its default, true.
    EXPECT_TRUE(simple.toneMapping->reverse);

    const ulsi_host::SceneInterface& image = scene.interfaces[1];
    EXPECT_FALSE(image.tiling->enabled);
    EXPECT_EQ(image.tiling->position, (Ulvo::vec2<int>{0, 540}));
    // The opposite of the first entry: here reverse is given and exposure is left out, so the
    // exposure has to be the default of 0. Between them the two entries cover both defaults.
    EXPECT_EQ(image.toneMapping->exposure, 0.0f);
    EXPECT_FALSE(image.toneMapping->reverse);
    EXPECT_TRUE(image.linkedTextures.empty());

    const ulsi_host::SceneInterface& gradient = scene.interfaces[2];
    // A missing record leaves the optional empty instead of filling it with defaults, so a reader
    // can tell an interface without tiling from one with default tiling.
    EXPECT_FALSE(gradient.tiling);
    EXPECT_FALSE(gradient.toneMapping);
    EXPECT_TRUE(gradient.matrices.empty());
    // An interface without linked textures still gets an adapter that can be asked; it just has no
    // properties.
    EXPECT_FALSE(scene.linkedTextureAdapter(gradient)->hasProperty("environmentImage"));
}

// The material library and file properties are paths from the scene's folder, as bitmaps are.
TEST(SceneFile, TheMaterialLibraryAndFilePropertiesStartAtTheScenesFolder)
{
    Scene scene;
    std::vector<std::string> errors;
    ASSERT_TRUE(ulsi_host::parseScene(R"({
        "options": {"material_library": "library/../library/materials.txt"},
        "interfaces": [{"factory": "Metal", "asset": {"properties": {
            "brush_def_map": {"file": "images/brushed.png"},
            "break_def_map": {"file": "/elsewhere/break.png"},
            "bump_checker_map": "plain text"}}}]})",
                                      "/scenes", scene, errors))
        << errors.front();
    // The path is joined to the scene's folder and also tidied: library/../library shrinks to
    // library.
    EXPECT_EQ(scene.options.materialLibrary, "/scenes/library/materials.txt");
    const auto adapter = scene.adapter(scene.interfaces[0]);
    Ulvo::Objects::KString text;
    // A file property is read like any string, and what comes back is the full path and not the
    // text of the record.
    ASSERT_TRUE(adapter->getString("brush_def_map", text));
    EXPECT_EQ(std::wstring(text.GetBuffer()), L"/scenes/images/brushed.png");
    ASSERT_TRUE(adapter->getString("break_def_map", text));
    EXPECT_EQ(std::wstring(text.GetBuffer()), L"/elsewhere/break.png");
    // A plain string stays as written.
    ASSERT_TRUE(adapter->getString("bump_checker_map", text));
    EXPECT_EQ(std::wstring(text.GetBuffer()), L"plain text");
    // A file is no number.
    float number = 7;
    // A failed read must also leave the caller's variable alone, which is why it starts at 7 and
    // is compared with 7 afterwards.
    EXPECT_FALSE(adapter->getFloat("brush_def_map", number));
    EXPECT_EQ(number, 7);

    // Without the option the host leaves MARL_LIBRARY_FILE alone.
    ASSERT_TRUE(
        ulsi_host::parseScene(R"({"interfaces": [{"factory": "Generic"}]})", "/scenes", scene, errors));
    // The same scene was filled by the first text, which did set a library. The empty value
    // therefore also shows that a new parse does not keep this option from the one before.
    EXPECT_TRUE(scene.options.materialLibrary.empty());
}

// Each row holds a text with a fault and the message that has to come first for it, for most rows
// with the path to the faulty value, counted from 0 as in interfaces[1].name.
TEST(SceneFile, EveryFaultIsReportedWithItsPlace)
{
    struct Case {
        const char* text;
        const char* error; // a part of the first error
    };
    // Several rows sit just past a limit. 1e400 is too large for a double, so parsing itself
    // fails; 1e39 fits a double but not a float, whose largest value is about 3.4e38, so the
    // matrix check refuses it; 3000000000 is beyond the 2147483647 of a 32-bit int, so the tiling
    // check does. In the row with the floor, the name exists but belongs to a later entry, and
    // only earlier ones count. A new rule in the parser needs its row here.
    const Case cases[] = {
        {R"({"interfaces": [)", "not valid JSON"},
        {R"([])", "must be a JSON object"},
        {R"({"interfaces": []})", "interfaces: must be a non-empty array"},
        {R"({"interfaces": [{"name": "x"}]})", "interfaces[0].factory: must name an interface"},
        {R"({"interfaces": [{"factory": "Generic", "colour": 1}]})", "interfaces[0]: unknown key \"colour\""},
        {R"({"interfaces": [{"factory": "Generic"}, {"factory": "Generic"}]})",
         "interfaces[1].name: \"Generic\" is used twice"},
        {R"({"interfaces": [{"factory": "DecalAppearance", "under": "floor"}, {"name": "floor", "factory": "Hardwood"}]})",
         "interfaces[0].under: must name an earlier interface"},
        {R"({"options": {"scene_unit": "yd"}, "interfaces": [{"factory": "Generic"}]})",
         "options.scene_unit: unknown unit \"yd\""},
        {R"({"options": {"linearization": 3}, "interfaces": [{"factory": "Generic"}]})",
         "options.linearization: must be 0, 1 or 2"},
        {R"({"options": {"texture_resolution": "ultra"}, "interfaces": [{"factory": "Generic"}]})",
         "options.texture_resolution"},
        {R"({"interfaces": [{"factory": "Generic", "asset": {"properties": {"a": {"value": 2, "unit": "yd"}}}}]})",
         "interfaces[0].asset.properties.a.unit: unknown unit \"yd\""},
        {R"({"interfaces": [{"factory": "Generic", "asset": {"properties": {"a": {"unit": "cm"}}}}]})",
         "interfaces[0].asset.properties.a: a unit needs a number as value"},
        {R"({"interfaces": [{"factory": "Generic", "asset": {"properties": {"a": {"connected": {"type": 3}}}}}]})",
         "interfaces[0].asset.properties.a.connected.type: must be a string"},
        {R"({"interfaces": [{"factory": "Generic", "asset": {"type": "Noise", "bitmap": {"huge": "a.png"}}}]})",
         "interfaces[0].asset.bitmap: unknown resolution \"huge\""},
        {R"({"interfaces": [{"factory": "Generic", "asset": {"properties": {"a": {"valeu": 1}}}}]})",
         "interfaces[0].asset.properties.a: unknown key \"valeu\""},
        // A number no double holds is no parse error of the JSON library, but an exception of its family.
        {R"({"interfaces": [{"factory": "Generic", "asset": {"properties": {"a": 1e400}}}]})",
         "cannot read the JSON: [json.exception.out_of_range.406] number overflow"},
        {R"({"interfaces": [{"factory": "Generic", "asset": {"properties": {"a": {"value": 1, "unit": [[["cm"]]]}}}}]})",
         "interfaces[0].asset.properties.a.unit: unknown unit (array)"},
        // Names and paths holding a NUL would reach the library cut short.
        {R"({"interfaces": [{"factory": "Generic\u0000Appearance"}]})", "interfaces[0].factory: holds a NUL"},
        {R"({"interfaces": [{"name": "oak\u0000", "factory": "Generic"}]})",
         "interfaces[0].name: holds a NUL"},
        {R"({"interfaces": [{"factory": "Hardwood"}, {"factory": "DecalAppearance", "under": "Hardwood\u0000x"}]})",
         "interfaces[1].under: holds a NUL"},
        {R"({"options": {"shader_path": "lib\u0000"}, "interfaces": [{"factory": "Generic"}]})",
         "options.shader_path: holds a NUL"},
        {R"({"interfaces": [{"factory": "Generic", "asset": {"type": "Noise\u0000"}}]})",
         "interfaces[0].asset.type: holds a NUL"},
        {R"({"interfaces": [{"factory": "Generic", "asset": {"bitmap": "oak.png\u0000.txt"}}]})",
         "interfaces[0].asset.bitmap: holds a NUL"},
        {R"({"interfaces": [{"factory": "Generic", "asset": {"bitmap": {"high": "/a\u0000"}}}]})",
         "interfaces[0].asset.bitmap.high: holds a NUL"},
        {R"({"interfaces": [{"factory": "Generic", "asset": {"properties": {"a\u0000b": 1}}}]})",
         "interfaces[0].asset.properties: a name holds a NUL"},
        {R"({"interfaces": [{"factory": "Generic", "asset": {"properties": {"a": "x\u0000"}}}]})",
         "interfaces[0].asset.properties.a: holds a NUL"},
        {R"({"interfaces": [{"factory": "Generic", "asset": {"properties": {"a": {"value": "x\u0000"}}}}]})",
         "interfaces[0].asset.properties.a.value: holds a NUL"},
        // The interface is made one way.
        {R"({"interfaces": [{"factory": "Generic", "construct": "DielectricMaterial"}]})",
         "interfaces[0]: \"factory\" and \"construct\" cannot both name the interface"},
        {R"({"interfaces": [{"construct": ""}]})", "interfaces[0].construct: must name an interface"},
        {R"({"interfaces": [{"construct": 5}]})", "interfaces[0].construct: must name an interface"},
        {R"({"interfaces": [{"construct": "Directional\u0000Light"}]})",
         "interfaces[0].construct: holds a NUL"},
        {R"({"interfaces": [{"construct": "DirectionalLight", "construct2": 1}]})",
         "interfaces[0]: unknown key \"construct2\""},
        {R"({"interfaces": [{"factory": "SunAndSky", "debug_variables": ["skyCloudMapOverride"]}]})",
         "interfaces[0].debug_variables: must be an object of names and values"},
        {R"({"interfaces": [{"factory": "SunAndSky", "debug_variables": {"skyCloudMapOverride": [3]}}]})",
         "interfaces[0].debug_variables.skyCloudMapOverride: must be a text, a number or a boolean"},
        {R"({"interfaces": [{"factory": "SunAndSky", "debug_variables": {"skyCloudMapOverride": null}}]})",
         "interfaces[0].debug_variables.skyCloudMapOverride: must be a text"},
        {R"({"interfaces": [{"factory": "SunAndSky", "debug_variables": {"": 1}}]})",
         "interfaces[0].debug_variables: a name must be a non-empty text without NUL"},
        {R"({"interfaces": [{"factory": "SunAndSky", "debug_variables": {"a\u0000b": 1}}]})",
         "interfaces[0].debug_variables: a name must be a non-empty text without NUL"},
        {R"({"interfaces": [{"factory": "SunAndSky", "debug_variables": {"roughness": "0.5\u0000"}}]})",
         "interfaces[0].debug_variables.roughness: holds a NUL"},
        {R"({"options": {"material_library": ""}, "interfaces": [{"factory": "Generic"}]})",
         "options.material_library: must be a path"},
        {R"({"options": {"material_library": ["a"]}, "interfaces": [{"factory": "Generic"}]})",
         "options.material_library: must be a path"},
        {R"({"options": {"material_library": "lib\u0000.txt"}, "interfaces": [{"factory": "Generic"}]})",
         "options.material_library: holds a NUL"},
        {R"({"interfaces": [{"factory": "Metal", "asset": {"properties": {"a": {"file": 3}}}}]})",
         "interfaces[0].asset.properties.a.file: must be a path"},
        {R"({"interfaces": [{"factory": "Metal", "asset": {"properties": {"a": {"file": ""}}}}]})",
         "interfaces[0].asset.properties.a.file: must be a path"},
        {R"({"interfaces": [{"factory": "Metal", "asset": {"properties": {"a": {"file": "a\u0000.png"}}}}]})",
         "interfaces[0].asset.properties.a.file: holds a NUL"},
        {R"({"interfaces": [{"factory": "Metal", "asset": {"properties": {"a": {"file": "a.png", "value": "b"}}}}]})",
         "interfaces[0].asset.properties.a: a file is the value"},
        // What the host sets beside the asset.
        {R"({"interfaces": [{"construct": "BackgroundImage", "linked_textures": [{"type": "UnifiedBitmap"}]}]})",
         "interfaces[0].linked_textures: must be an object of parameter names and asset records"},
        {R"({"interfaces": [{"construct": "BackgroundImage", "linked_textures": {"": {"type": "UnifiedBitmap"}}}]})",
         "interfaces[0].linked_textures: a name must be a non-empty text without NUL"},
        {R"({"interfaces": [{"construct": "BackgroundImage", "linked_textures": {"a": "images/a.png"}}]})",
         "interfaces[0].linked_textures.a: an asset record must be an object"},
        {R"({"interfaces": [{"construct": "BackgroundImage", "linked_textures": {"a": {"bitmap": "a\u0000.png"}}}]})",
         "interfaces[0].linked_textures.a.bitmap: holds a NUL"},
        {R"({"interfaces": [{"construct": "SimpleBackgroundEnvironment", "matrices": {"m": [[1, 0], [0, 1]]}}]})",
         "interfaces[0].matrices.m: must be 3 rows of 3 numbers or 4 rows of 4"},
        {R"({"interfaces": [{"construct": "SimpleBackgroundEnvironment", "matrices": {"m": [[1, 0, 0], [0, 1, 0], [0, 0]]}}]})",
         "interfaces[0].matrices.m: must be 3 rows of 3 numbers or 4 rows of 4"},
        {R"({"interfaces": [{"construct": "SimpleBackgroundEnvironment", "matrices": {"m": [[1, 0, 0], [0, 1, 0], [0, 0, 1e39]]}}]})",
         "interfaces[0].matrices.m: must be 3 rows of 3 numbers or 4 rows of 4"},
        {R"({"interfaces": [{"construct": "SimpleBackgroundEnvironment", "matrices": {"m": [1, 0, 0, 0, 1, 0, 0, 0, 1]}}]})",
         "interfaces[0].matrices.m: must be 3 rows of 3 numbers or 4 rows of 4"},
        {R"({"interfaces": [{"construct": "BackgroundImage", "tiling": {"position": [0, 0]}}]})",
         "interfaces[0].tiling.full_image_size: must be two integers"},
        {R"({"interfaces": [{"construct": "BackgroundImage", "tiling": {"position": [0.5, 0], "full_image_size": [2, 2]}}]})",
         "interfaces[0].tiling.position: must be two integers"},
        {R"({"interfaces": [{"construct": "BackgroundImage", "tiling": {"position": [0, 3000000000], "full_image_size": [2, 2]}}]})",
         "interfaces[0].tiling.position: must be two integers"},
        {R"({"interfaces": [{"construct": "BackgroundImage", "tiling": {"position": [0, 0], "full_image_size": [2, 2], "enabled": 1}}]})",
         "interfaces[0].tiling.enabled: must be a boolean"},
        {R"({"interfaces": [{"construct": "BackgroundImage", "tiling": {"position": [0, 0], "full_image_size": [2, 2], "size": 1}}]})",
         "interfaces[0].tiling: unknown key \"size\""},
        {R"({"interfaces": [{"construct": "BackgroundImage", "tiling": true}]})",
         "interfaces[0].tiling: must be an object"},
        {R"({"interfaces": [{"construct": "BackgroundImage", "tone_mapping": {"exposure": "bright"}}]})",
         "interfaces[0].tone_mapping.exposure: must be a number"},
        {R"({"interfaces": [{"construct": "BackgroundImage", "tone_mapping": {"reverse": "yes"}}]})",
         "interfaces[0].tone_mapping.reverse: must be a boolean"},
        {R"({"interfaces": [{"construct": "BackgroundImage", "tone_mapping": {"gamma": 2.2}}]})",
         "interfaces[0].tone_mapping: unknown key \"gamma\""},
    };
    // Scene and errors are made anew for each row, so no row can pass on what an earlier one left.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Scene scene;
        std::vector<std::string> errors;
        EXPECT_FALSE(ulsi_host::parseScene(c.text, "/scenes", scene, errors));
        // Guards the call of front() below, which is undefined on an empty vector.
        ASSERT_FALSE(errors.empty());
        // Searches for the expected part instead of comparing whole messages, so the rest of the
        // wording may change without touching the table.
        EXPECT_NE(errors.front().find(c.error), std::string::npos) << errors.front();
        // Holds even where entries before the faulty one are fine, as with the second Generic: a
        // failed parse hands out no half-read list.
        EXPECT_TRUE(scene.interfaces.empty());
    }
}

// Connected assets can hold further connected assets, so the reader has a limit of its own for how
// far it follows them.
TEST(SceneFile, DeeplyNestedAssetsAreRefusedNotFollowed)
{
    std::string asset = R"({"type": "Noise"})";
    // Each round wraps the asset in three more objects: the outer asset, its properties and the
    // property record. After 40 rounds that is 120 levels, plus one for the innermost asset and
    // three around the whole, 124 in all. This stays below the 256 levels allowed while parsing,
    // so the refusal has to come from the limit on nested assets. A higher round count could reach
    // the other limit first and test the wrong thing.
    for (int i = 0; i < 40; ++i)
        asset = R"({"type": "Noise", "properties": {"noise_Color1": {"connected": )" + asset + "}}}";
    Scene scene;
    std::vector<std::string> errors;
    EXPECT_FALSE(ulsi_host::parseScene(R"({"interfaces": [{"factory": "Generic", "asset": )" + asset + "}]}",
                                       "/scenes", scene, errors));
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.front().find("nested too deeply"), std::string::npos) << errors.front();
}

// The JSON library prints, compares and frees values recursively: arrays nested many thousand levels deep
// (here inside a unit, whose message would print them) would overflow the stack.
TEST(SceneFile, DeeplyNestedValuesAreRefusedWhileParsing)
{
    const int kLevels = 100000;
    // As many closing as opening brackets, so the text is valid JSON and only its depth can be the
    // reason for the refusal.
    const std::string unit = std::string(kLevels, '[') + std::string(kLevels, ']');
    Scene scene;
    std::vector<std::string> errors;
    EXPECT_FALSE(ulsi_host::parseScene(
        R"({"interfaces": [{"factory": "Generic", "asset": {"properties": {"a": {"value": 1, "unit": )" +
            unit + "}}}}]}",
        "/scenes", scene, errors));
    // Exactly one error, and without a place in front: parsing stops at the depth limit, before
    // entries are looked at. The table above has a unit nested three deep, which passes this limit
    // and is refused as an unknown unit instead.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "values are nested deeper than 256 levels");
}

// Goes through loadScene, which takes the path of a scene file where parseScene takes the text and
// its folder.
TEST(SceneFile, MissingFileIsReported)
{
    Scene scene;
    std::vector<std::string> errors;
    EXPECT_FALSE(ulsi_host::loadScene("/nonexistent/ulsi/scene.json", scene, errors));
    ASSERT_EQ(errors.size(), 1u);
    // Only the path is looked for, so the message has to say which file it was about but is free
    // in its other words.
    EXPECT_NE(errors[0].find("/nonexistent/ulsi/scene.json"), std::string::npos);
}

} // namespace
