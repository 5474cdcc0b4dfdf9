// The example host run as a program: exit status, what it prints and what it leaves in the report folder.
#include "examples/host/HostInterfaces.h"
#include "examples/host/PngImageReader.h"
#include "examples/host/PngWriter.h"
#include "examples/host/Utf8.h"

#include "UlvoLumoraShaderInterface/AShader.h"
#include "UlvoLumoraShaderInterface/InterfaceFactory.h"
#include "environments/CloudPresets.h"
#include "lights/ies/PhotometricWeb.h"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// POSIX leaves the declaration of environ to the program. runHost copies from this list to build
// the environment it gives the child.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// What runHost brings back from one run. The two texts are read from the files that the child's
// standard output and standard error were sent to.
struct HostRun {
    int status = -1; // the exit status, -1 when the host did not exit by itself
    std::string out;
    std::string err;
};

// A file that cannot be opened reads as an empty string. Parsing that as JSON throws, so a missing
// report.json fails the test at the parse and not here.
std::string readFile(const fs::path& file)
{
    std::ifstream stream(file, std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

void writeFile(const fs::path& file, const std::string& text)
{
    // Makes the folders on the way, so a test can name a nested file such as textures/mine.png
    // directly.
    fs::create_directories(file.parent_path());
    // The unnamed stream is closed at the end of the statement, so the whole text is in the file
    // before a host is started on it.
    std::ofstream(file, std::ios::binary) << text;
}

// A folder of its own per test, emptied first; the process id keeps test programs that run at once apart.
fs::path freshFolder(const std::string& name)
{
    const fs::path folder = fs::path(::testing::TempDir()) / ("ulsi_host_" + std::to_string(getpid())) / name;
    // Removing a folder that does not exist is no error, so the first use of a name and a repeated
    // one take the same path.
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// Runs the host in folder with arguments; the debug console and the override file stay off.
HostRun runHost(const fs::path& folder, const std::vector<std::string>& arguments)
{
    // Holds copies of the entries to keep. The pointers in envp refer to these strings, so the
    // vector must be complete before the first pointer is taken and must live until the fork.
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry)
        if (std::strncmp(*entry, "ULVO_DEBUG_VAR_", 15) != 0) environment.push_back(*entry);
    // The loop below goes by reference because execve wants pointers into the stored strings.
    // Pointers into loop copies would dangle after each turn.
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    // execve finds the end of the list by this null pointer, as it does for argv.
    envp.push_back(nullptr);
    // The first argument is the program itself, by the convention for argv. execve does not search
    // PATH, and the child has changed folder by then, so the macro has to hold a path that is
    // still valid from there.
    std::vector<std::string> args = {ULSI_EXAMPLE_HOST};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : args)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    // Plain files take the output instead of pipes, so the parent can simply wait: a child that
    // prints a lot cannot block on a full pipe that nobody drains.
    const fs::path outFile = folder / "host.out";
    const fs::path errFile = folder / "host.err";
    // The strings and pointer arrays are all built before the fork. The child then only makes
    // system calls on memory that is ready, which matters if the test program has other threads,
    // since their locks may be held in the copied process.
    const pid_t child = fork();
    if (child == 0) {
        // Relative arguments such as scene.json and --out report are resolved in the test's folder
        // because of this. _exit skips the exit handlers and buffered output inherited from the
        // test program, and 127 is a status that no test here expects.
        if (chdir(folder.c_str()) != 0) _exit(127);
        // O_TRUNC matters when a test runs the host several times in one folder: each run then
        // shows its own output only.
        const int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Standard input is at its end from the start, so a host that read from it would not wait
        // for a terminal.
        const int in = open("/dev/null", O_RDONLY);
        if (out < 0 || err < 0 || in < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 || dup2(in, 0) < 0)
            _exit(127);
        // Returns only on failure, so the _exit after it is reached just when the program could
        // not be started.
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    HostRun run;
    int status = 0;
    // The order of the tests matters: after a failed fork child is -1, and waitpid(-1) would wait
    // for any child at all. A host ended by a signal fails WIFEXITED and keeps the -1, so a crash
    // cannot pass for an ordinary error status such as 1 or 2.
    if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status))
        run.status = WEXITSTATUS(status);
    // Read after the wait, when the host has finished writing. After a failed start the texts may
    // be empty.
    run.out = readFile(outFile);
    run.err = readFile(errFile);
    return run;
}

// A 4 x 4 grey picture.
void writeImage(const fs::path& file)
{
    fs::create_directories(file.parent_path());
    ulsi_host::PngPicture picture;
    picture.width = picture.height = 4;
    picture.channels = 1;
    // One channel for each of 4 * 4 pixels makes 16 samples.
    picture.samples.assign(16, 128);
    std::string error;
    // ASSERT_TRUE leaves only the function it stands in, and that function must return void. The
    // calling test records the failure but goes on.
    ASSERT_TRUE(ulsi_host::writePng(file, picture, error)) << error;
}

// A hardwood floor whose colour is the image at bitmap, relative to the scene's folder.
std::string floorScene(const std::string& bitmap)
{
    return R"({"interfaces": [{"factory": "Hardwood", "asset": {"properties": {"hardwood_color": {"connected": )"
           R"({"type": "UnifiedBitmap", "bitmap": ")" +
           bitmap + R"("}}}}}]})";
}

// One record without an asset, so it names no image. It serves the tests that are about the report
// folder rather than the scene.
const char* const kPlainScene = R"({"interfaces": [{"factory": "Generic"}]})";

TEST(Host, BadScenesGiveAnErrorAndStatus2)
{
    // Far past the limit of 256 that the error names. Code that recursed once per level without a
    // limit could exhaust the stack at this depth.
    const int kLevels = 100000;
    struct Case {
        const char* name;
        std::string scene;
        const char* error; // a part of standard error
    };
    const Case cases[] = {
        {"number out of range",
         R"({"interfaces": [{"factory": "Generic", "asset": {"properties": {"generic_glossiness": 1e400}}}]})",
         "number overflow"},
        {"arrays nested in a unit",
         R"({"interfaces": [{"factory": "Generic", "asset": {"properties": {"a": {"value": 1, "unit": )" +
             std::string(kLevels, '[') + std::string(kLevels, ']') + "}}}}]}",
         "values are nested deeper than 256 levels"},
        {"a NUL in a name", R"({"interfaces": [{"factory": "Generic\u0000Appearance"}]})",
         "interfaces[0].factory: holds a NUL character"},
        {"a NUL in a path", floorScene("images/oak.png\\u0000.txt"),
         "interfaces[0].asset.properties.hardwood_color.connected.bitmap: holds a NUL character"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same name is used for every case and emptied each time, so a report folder left by
        // one case cannot decide the check of the next.
        const fs::path folder = freshFolder("bad");
        writeFile(folder / "scene.json", c.scene);
        const HostRun run = runHost(folder, {"scene.json", "--out", "report"});
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
        // A refused scene must leave nothing behind, not even an empty report folder.
        EXPECT_FALSE(fs::exists(folder / "report"));
    }
}

TEST(Host, AReportFolderWithoutANameIsRefused)
{
    const fs::path folder = freshFolder("unnamed");
    writeFile(folder / "scene.json", kPlainScene);
    // The argument is present but empty, which is different from leaving out the value of --out.
    const HostRun run = runHost(folder, {"scene.json", "--out", ""});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("--out needs a folder name"), std::string::npos) << run.err;
    // An empty folder joined with a file name gives a path in the current folder, so a host that
    // accepted the name would leave its files right beside the scene.
    EXPECT_FALSE(fs::exists(folder / "shaders"));
    EXPECT_FALSE(fs::exists(folder / "report.json"));
}

TEST(Host, AReportThatCannotBeWrittenFailsWithoutItsReportLine)
{
    const fs::path folder = freshFolder("unwritable");
    writeFile(folder / "scene.json", kPlainScene);
    // A regular file cannot have a folder below it, so creating taken/report fails whatever rights
    // the user has. Taking away write permission would not stop a test run as root.
    writeFile(folder / "taken", "a file where the report folder would go");
    const HostRun run = runHost(folder, {"scene.json", "--out", "taken/report"});
    // Status 1 stands for a run that started and failed, status 2 for a scene or command line that
    // was refused beforehand.
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("report: cannot create"), std::string::npos) << run.err;
    // Standard output must not announce a report that was never written.
    EXPECT_EQ(run.out.find("Report:"), std::string::npos) << run.out;
}

// An unreadable image leaves the interface updated; the summary counts the message, --strict fails on it.
TEST(Host, WarningsAreCountedAndFailAStrictRun)
{
    const fs::path folder = freshFolder("warnings");
    writeFile(folder / "scene.json", floorScene("images/missing.png"));
    const HostRun run = runHost(folder, {"scene.json", "--out", "report"});
    EXPECT_EQ(run.status, 0) << run.err;
    const nlohmann::json report = nlohmann::json::parse(readFile(folder / "report" / "report.json"));
    // Each comparison adds 0 or 1, so this counts the messages of level error that name the
    // missing file.
    int unreadable = 0;
    for (const auto& message : report["interfaces"][0]["messages"])
        unreadable += message["level"] == "error" &&
                      message["text"].get<std::string>().find("missing.png") != std::string::npos;
    EXPECT_GE(unreadable, 1);
    // The summary counts messages of level error among its warnings. Equality also means that no
    // other message was counted in this run.
    EXPECT_EQ(report["summary"]["warnings"], unreadable);
    // With one such message the line reads "1 interfaces: 1 updated, 0 failed, 0 uniforms refused,
    // 1 warnings."
    EXPECT_NE(run.out.find("1 interfaces: 1 updated, 0 failed, 0 uniforms refused, " +
                           std::to_string(unreadable) + " warnings."),
              std::string::npos)
        << run.out;

    // Same scene and same folder, so the changed status comes from the flag alone.
    const HostRun strict = runHost(folder, {"scene.json", "--out", "report", "--strict"});
    EXPECT_EQ(strict.status, 1);
    // Puts a readable picture exactly where the scene looks for it. The next run has the same
    // arguments and must now pass.
    writeImage(folder / "images" / "missing.png");
    const HostRun mended = runHost(folder, {"scene.json", "--out", "report", "--strict"});
    EXPECT_EQ(mended.status, 0) << mended.out << mended.err;
    EXPECT_NE(mended.out.find("0 warnings."), std::string::npos) << mended.out;
}

// The path of a scene in a folder whose name is no UTF-8 reaches its images byte for byte.
TEST(Host, ASceneInAFolderNamedInNoUtf8FindsItsImages)
{
    // The byte FF occurs in no valid UTF-8 text. The hex escape ends before the n, which is no hex
    // digit. The file system has to accept such a name for the folder to be made.
    const fs::path folder = freshFolder("bytes") / "sc\xFFnes";
    writeImage(folder / "images" / "oak.png");
    writeFile(folder / "scene.json", floorScene("images/oak.png"));
    const HostRun run = runHost(folder, {"scene.json", "--out", "report", "--strict"});
    // Under --strict an image that was not found would fail the run, so status 0 already shows
    // that the path survived.
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    const nlohmann::json report = nlohmann::json::parse(readFile(folder / "report" / "report.json"));
    EXPECT_EQ(report["summary"]["warnings"], 0);
    const nlohmann::json& created = report["interfaces"][0]["created_textures"];
    // Stops here if the list is empty, because the code below reads its first element.
    ASSERT_FALSE(created.empty());
    // The texture written back row by row reads as a picture of its size.
    ulsi_host::PngImageReader reader;
    // The report lists its files relative to the report folder, so that folder is put in front
    // again before the file is opened.
    const std::string file = created[0]["files"][0];
    // The path contains the odd byte too, so it goes through wideFromPath and not through a
    // conversion that expects UTF-8.
    ASSERT_TRUE(reader.newImageFile(Ulvo::LumoraShaderInterface::UnicodeString(
        ulsi_host::wideFromPath((folder / "report" / file).string()).c_str())));
    EXPECT_EQ(reader.getWidth(), created[0]["width"]);
    EXPECT_EQ(reader.getHeight(), created[0]["height"]);
}

// A second run in the same folder removes the files the first report lists, and nothing else.
TEST(Host, AnEarlierReportIsReplacedAndTheRestOfTheFolderStays)
{
    const fs::path folder = freshFolder("again");
    writeImage(folder / "images" / "oak.png");
    writeFile(folder / "floor.json", floorScene("images/oak.png"));
    writeFile(folder / "plain.json", kPlainScene);
    writeFile(folder / "notes.txt", "mine");
    // This file lies in the folder that the report fills with its own textures, so emptying that
    // folder as a whole would delete it.
    writeFile(folder / "textures" / "mine.png", "mine");

    // The current folder as report folder, as in a source tree.
    ASSERT_EQ(runHost(folder, {"floor.json", "--out", "."}).status, 0);
    // Read before the second run, which replaces report.json and with it the only list of the
    // first run's files.
    const nlohmann::json first = nlohmann::json::parse(readFile(folder / "report.json"));
    std::vector<std::string> textures;
    // rfind with position 0 can match only at the start, which makes it a prefix test.
    for (const auto& file : first["files"])
        if (file.get<std::string>().rfind("textures/", 0) == 0) textures.push_back(file);
    // With an empty list the check for removed files further down would pass without testing
    // anything.
    ASSERT_FALSE(textures.empty());
    for (const std::string& file : textures)
        EXPECT_TRUE(fs::exists(folder / file)) << file;

    // The plain scene names no image, so the second run has no reason to write the floor's
    // textures again under the same names.
    const HostRun second = runHost(folder, {"plain.json", "--out", "."});
    ASSERT_EQ(second.status, 0) << second.err;
    const nlohmann::json report = nlohmann::json::parse(readFile(folder / "report.json"));
    for (const std::string& file : textures)
        EXPECT_FALSE(fs::exists(folder / file)) << file;
    for (const auto& file : report["files"])
        EXPECT_TRUE(fs::exists(folder / file.get<std::string>())) << file;
    // Covers files beside the report, one inside its textures folder, and the inputs of both runs.
    for (const char* kept : {"notes.txt", "textures/mine.png", "images/oak.png", "floor.json", "plain.json"})
        EXPECT_TRUE(fs::exists(folder / kept)) << kept;
}

// The factory's built-in names. A name whose class is not part of the library yet makes nothing; once it
// does, the sample scene must hold it.
constexpr const char* kFactoryNames[] = {"Mirror",          "SolidGlass",
                                         "Generic",         "Hardwood",
                                         "Metal",           "Ceramic",
                                         "Glazing",         "MasonryCMU",
                                         "MetallicPaint",   "PlasticVinyl",
                                         "Stone",           "Water",
                                         "Concrete",        "WallPaint",
                                         "DecalAppearance", "ZellMetal",
                                         "ZellOpaque",      "ZellTransparent",
                                         "ZellLayered",     "ZellWood",
                                         "ZellGlazing",     "GenericPhotometricLight",
                                         "StandardLight",   "SunAndSkyLight",
                                         "SunAndSky"};
// The array takes its length from the initializer, so adding or dropping a name stops the build
// until the number is changed as well.
static_assert(std::size(kFactoryNames) == 25);

// Answers by making one object and giving it back at once. A null result means that the factory
// has no class for the name.
bool factoryMakes(const char* name)
{
    namespace ulsi = Ulvo::LumoraShaderInterface;
    ulsi::AShader* shader = ulsi::InterfaceFactory::getRef()->createInterface(
        ulsi::UnicodeString(ulsi_host::wideFromUtf8(name).c_str()));
    // The object is given back through destroy and not with delete. After that only the pointer's
    // being null or not is of interest.
    if (shader) shader->destroy();
    return shader != nullptr;
}

// Comes from the build. The path is handed to a child that has changed folder, so it must not
// depend on the folder the test started in.
const fs::path kSampleScene = ULSI_SAMPLE_SCENE;

// The main job: the bundled scene holds every interface the factory makes and every one the host
// constructs, each updates with no uniform refused and no warning, and the report shows what a host takes
// from lights (entity, transform, shader, geometry) and environments (shader, images).
TEST(Host, TheSampleSceneCoversEveryInterfaceWithNothingRefused)
{
    const fs::path folder = freshFolder("sample");
    // With --strict a single warning makes the status 1, so the first assertion already covers
    // most of what the summary checks spell out.
    const HostRun run = runHost(folder, {kSampleScene.string(), "--out", "report", "--strict"});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    const fs::path reportFolder = folder / "report";
    const nlohmann::json report = nlohmann::json::parse(readFile(reportFolder / "report.json"));
    EXPECT_EQ(report["summary"]["failed"], 0);
    EXPECT_EQ(report["summary"]["refused"], 0);
    EXPECT_EQ(report["summary"]["warnings"], 0);
    // Ties the summary's number to the entries really listed.
    EXPECT_EQ(report["summary"]["interfaces"], report["interfaces"].size());

    // Counts the report entries whose key has this value. contains comes first because operator[]
    // on a const object requires the key to exist, and an entry need not hold both factory and
    // construct.
    const auto listed = [&report](const char* key, const std::string& name) {
        int count = 0;
        for (const auto& entry : report["interfaces"])
            count += entry.contains(key) && entry[key] == name;
        return count;
    };
    for (const char* name : kFactoryNames) {
        SCOPED_TRACE(name);
        // A name the factory cannot make yet is passed over. As soon as it can, the scene needs a
        // record for it or this fails.
        if (factoryMakes(name)) {
            EXPECT_GE(listed("factory", name), 1);
        }
    }
    // The names come from the host's own code, so a class added there needs a record in the sample
    // scene before this test passes again.
    for (const std::string& name : ulsi_host::constructedInterfaceNames()) {
        SCOPED_TRACE(name);
        EXPECT_GE(listed("construct", name), 1);
    }

    // Counted so that the checks inside the loop cannot pass merely because the scene holds no
    // light, shape or environment.
    int lights = 0, shapes = 0, environments = 0;
    for (const auto& entry : report["interfaces"]) {
        SCOPED_TRACE(entry["name"].get<std::string>());
        EXPECT_TRUE(entry["updated"].get<bool>());
        EXPECT_EQ(entry["refused"], 0);
        for (const auto& uniform : entry["uniforms"])
            EXPECT_FALSE(uniform.contains("refused")) << uniform;
        if (entry["kind"] == "light") {
            ++lights;
            const auto& light = entry["light"];
            EXPECT_NE(light["entity"], "entity:invalid");
            EXPECT_TRUE(light["carries_its_shader"].get<bool>());
            EXPECT_EQ(light["transform"].size(), 4u);
            // Null marks a light without a shape, which is allowed. Only lights that have one name
            // a geometry file.
            if (!light["geometry"].is_null()) {
                ++shapes;
                // What a mesh viewer reads: as many vertices and faces as the light's geometry holds.
                const std::string obj = readFile(reportFolder / light["geometry"]["file"].get<std::string>());
                std::istringstream lines(obj);
                std::size_t vertices = 0, faces = 0;
                for (std::string line; std::getline(lines, line);) {
                    // The space after the letter keeps out the vn and vt lines of the OBJ format,
                    // which also begin with v.
                    vertices += line.rfind("v ", 0) == 0;
                    faces += line.rfind("f ", 0) == 0;
                }
                EXPECT_EQ(vertices, light["geometry"]["vertices"]);
                // One f line stands for one triangle, so the two counts must be equal.
                EXPECT_EQ(faces, light["geometry"]["triangles"]);
                EXPECT_GT(faces, 0u);
            }
        }
        if (entry["kind"] == "environment") {
            ++environments;
            EXPECT_TRUE(entry["environment"]["is_its_shader"].get<bool>());
        }
        // An entry may have no images key. value then supplies an empty array, where operator[] on
        // the const entry would need the key.
        for (const auto& image : entry.value("images", nlohmann::json::array()))
            for (const auto& file : image["files"])
                EXPECT_TRUE(fs::exists(reportFolder / file.get<std::string>())) << file;
    }
    EXPECT_GE(lights, 3);
    EXPECT_GE(shapes, 1);
    EXPECT_GE(environments, 2);

    // The cloudy sky finds its preset clouds through the scene's material library and its sky image.
    for (const auto& entry : report["interfaces"]) {
        if (entry["name"] != "cloudy sky") continue;
        std::vector<std::string> uniforms;
        for (const auto& image : entry["images"])
            uniforms.push_back(image["uniform"]);
        // Comparing whole vectors checks the order too, and that there is no third image.
        EXPECT_EQ(uniforms, (std::vector<std::string>{"cloud_map", "sky_map"}));
    }

    // Tone mapping is applied where the scene asks for it, and only there; tiling values and the values no
    // asset fills reach their uniforms.
    const nlohmann::json sample = nlohmann::json::parse(readFile(kSampleScene));
    int toneMapped = 0, tiled = 0;
    // Scene record and report entry are paired by position, which relies on the report keeping the
    // order of the scene.
    for (std::size_t i = 0; i < sample["interfaces"].size(); ++i) {
        const nlohmann::json& asked = sample["interfaces"][i];
        const nlohmann::json& entry = report["interfaces"][i];
        SCOPED_TRACE(entry["name"].get<std::string>());
        // Looks up what was sent to a uniform. A name that is not listed gives a JSON null, which
        // differs from any expected number, flag or array. If a name were listed twice, the last
        // value would count.
        const auto sentValue = [&entry](const std::string& name) {
            nlohmann::json value;
            for (const auto& uniform : entry["uniforms"])
                if (uniform["name"] == name) value = uniform["value"];
            return value;
        };
        // Equality checks both directions: no block missing where the scene asks for one, and none
        // where it does not.
        EXPECT_EQ(entry.contains("tone_mapping"), asked.contains("tone_mapping"));
        if (asked.contains("tone_mapping")) {
            ++toneMapped;
            EXPECT_TRUE(entry["tone_mapping"]["applied"].get<bool>());
            // A record that leaves out reverse is expected to behave as if it said true.
            EXPECT_EQ(sentValue("u_tm_enabled"), asked["tone_mapping"].value("reverse", true));
        }
        if (asked.contains("tiling")) {
            ++tiled;
            EXPECT_EQ(sentValue("u_tilingPosition"), asked["tiling"]["position"]);
            EXPECT_EQ(sentValue("u_tilingFullImageSize"), asked["tiling"]["full_image_size"]);
        }
        // Kept in a variable because items() refers to the object it walks. Called on a temporary
        // inside the loop header, it could be left dangling.
        const nlohmann::json matrices = asked.value("matrices", nlohmann::json::object());
        for (const auto& [name, rows] : matrices.items()) {
            // The scene writes a matrix as rows and the report lists one flat array, so the rows
            // are joined in order: [[1, 2], [3, 4]] becomes [1, 2, 3, 4].
            nlohmann::json values = nlohmann::json::array();
            for (const auto& row : rows)
                for (const auto& value : row)
                    values.push_back(value);
            EXPECT_EQ(sentValue(name), values) << name;
        }
        // A linked environment image is one of the images the background shows.
        if (asked.contains("linked_textures")) {
            EXPECT_FALSE(entry["images"].empty());
        }
    }
    // Keeps the conditional checks above from passing on a scene that asks for no tone mapping or
    // tiling.
    EXPECT_GE(toneMapped, 2);
    EXPECT_GE(tiled, 1);
}

// The sample's IES file, for the photometric light, reads as a web of its own counts.
TEST(Host, TheSampleIesFileReadsWhole)
{
    namespace ulsi = Ulvo::LumoraShaderInterface;
    ulsi::PhotometricWeb web;
    web.load(ulsi::UnicodeString(
        ulsi_host::wideFromPath((kSampleScene.parent_path() / "lights" / "downlight.ies").string()).c_str()));
    // Stops on a fault with its message, before the record is used.
    ASSERT_EQ(web.fault(), ulsi::IESFault::None) << web.faultMessage();
    ASSERT_NE(web.record(), nullptr);
    EXPECT_EQ(web.record()->numVerticalAngles, 19);
    EXPECT_EQ(web.record()->numHorizontalAngles, 3);
    // One value for each pair of angles, 19 * 3 = 57 in all.
    EXPECT_EQ(web.record()->candelas.size(), 19u * 3u);
    EXPECT_FLOAT_EQ(web.record()->maxCandela, 805.0f);
}

// Every preset cloud image lies where the sky looks beside the scene's material library file, and reads.
TEST(Host, TheSampleCloudPresetsLieWhereTheSkyLooks)
{
    namespace ulsi = Ulvo::LumoraShaderInterface;
    const std::string library = (kSampleScene.parent_path() / "library" / "material-library.txt").string();
    // The presets are looked up relative to this file, so it has to exist even though its content
    // is not read here.
    ASSERT_TRUE(fs::exists(library));
    // The path above is put together by hand. This search makes sure that the scene names the same
    // file, so that the presets checked here are the ones its sky uses.
    EXPECT_NE(readFile(kSampleScene).find("\"material_library\": \"library/material-library.txt\""),
              std::string::npos);
    // Both ends belong to the range, hence the <=.
    for (int preset = ulsi::kFirstCloudPreset; preset <= ulsi::kLastCloudPreset; ++preset) {
        SCOPED_TRACE(preset);
        const ulsi::UnicodeString path = ulsi::cloudPresetPath(preset, library.c_str());
        // An assertion in the loop ends the whole test at the first preset without a path, and the
        // trace names which one.
        ASSERT_FALSE(path.empty());
        ulsi_host::PngImageReader reader;
        ASSERT_TRUE(reader.newImageFile(path)) << reader.lastError();
        EXPECT_GT(reader.getWidth(), 0);
    }
}

// A value the interface does not take fails the run before the update, naming the record.
TEST(Host, AValueTheInterfaceDoesNotTakeFailsTheRun)
{
    const fs::path folder = freshFolder("host-values");
    // Two records on purpose: the first asks for tiling where it is not taken, the second is sound
    // and shows that one failure does not end the run.
    writeFile(folder / "scene.json", R"({"interfaces": [{"name": "wall", "construct": "BackgroundGeometry",
        "tiling": {"position": [0, 0], "full_image_size": [640, 480]}}, {"factory": "Generic"}]})");
    const HostRun run = runHost(folder, {"scene.json", "--out", "report"});
    // The run fails as a whole, yet the report is written and can be parsed below.
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("tiling: the interface is not rendered in tiles"), std::string::npos) << run.out;
    const nlohmann::json report = nlohmann::json::parse(readFile(folder / "report" / "report.json"));
    // Created but not updated: the failure falls between the two steps, so no uniform may be
    // listed.
    EXPECT_TRUE(report["interfaces"][0]["created"].get<bool>());
    EXPECT_FALSE(report["interfaces"][0]["updated"].get<bool>());
    EXPECT_TRUE(report["interfaces"][0]["uniforms"].empty()) << "never updated";
    EXPECT_TRUE(report["interfaces"][1]["updated"].get<bool>()) << "the next interface still runs";
    EXPECT_EQ(report["summary"]["failed"], 1);
}

// A class the host does not construct fails the run with its name.
TEST(Host, AnUnknownClassToConstructFailsTheRun)
{
    const fs::path folder = freshFolder("construct");
    writeFile(folder / "scene.json", R"({"interfaces": [{"construct": "PaintedBackdrop"}]})");
    const HostRun run = runHost(folder, {"scene.json", "--out", "report"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("the host constructs no interface named \"PaintedBackdrop\""), std::string::npos)
        << run.out;
    // Even with its only record failed the host writes a report, and the entry keeps the name that
    // was asked for.
    const nlohmann::json report = nlohmann::json::parse(readFile(folder / "report" / "report.json"));
    EXPECT_EQ(report["interfaces"][0]["construct"], "PaintedBackdrop");
    EXPECT_FALSE(report["interfaces"][0]["created"].get<bool>());
}

} // namespace
