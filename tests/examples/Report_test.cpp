/*
 * Checks what writeReport leaves on disk and how a RunRecord turns into counts and an exit status.
 * The folder tests plant files, some with an earlier report.json, then call writeReport and look
 * at the folder or at the errors it gave. The counting tests build their records in memory, the
 * last one with a real shader instance whose refused uniform is collected into a record. Planting
 * has to be finished before writeReport runs, because the call reads the old report.json and
 * replaces it.
 */
#include "examples/host/Report.h"

#include "lum/lum.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using ulsi_host::RunRecord;

// The process id keeps test processes running side by side apart, and the name keeps the tests of
// one process apart. What an earlier call with the same name left is deleted first, so the
// foreign-report loop starts each of its three rounds with an empty folder.
fs::path freshFolder(const std::string& name)
{
    const fs::path folder =
        fs::path(::testing::TempDir()) / ("ulsi_report_" + std::to_string(getpid())) / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// Missing parent folders are made on the way, so nested files can be planted in one call. The
// stream is a temporary that closes at the end of its statement, so the text is written out before
// the function returns.
void writeFile(const fs::path& file, const std::string& text)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

nlohmann::json readJson(const fs::path& file)
{
    std::ifstream stream(file, std::ios::binary);
    return nlohmann::json::parse(stream);
}

// Only what has the form of a file the report writes goes, whatever an earlier report.json claims.
TEST(Report, OnlyTheEarlierReportsOwnFilesAreRemoved)
{
    // The path in listed serves twice: as an entry of the old report.json and as the place,
    // relative to the report folder, where something is planted.
    struct Case {
        const char* listed;
        bool removed;
    };
    const Case cases[] = {
        {"shaders/hvd_lmsh_Mtl_Ward-2.lsl", true},
        {"textures/texture-7-side5.png", true},
        {"textures/texture-8.lsl", false}, // not what that folder holds
        {"shaders/notes.txt", false},
        {"main.cpp", false}, // beside the report
        {"../outside.png", false},
        {"textures/../../outside.png", false},
        {"textures/sub/texture-1.png", false}, // deeper down
        {"textures/.hidden.png", false},
        {"textures/with space.png", false}, // the writer makes no such name
        {"textures/folder.png", false},     // a folder of that name
        {"textures/link.png", false},       // a link to a file outside
    };
    // The report sits one level below root, so ../outside.png and textures/../../outside.png both
    // land in root, still inside the test's own folder.
    const fs::path root = freshFolder("own-files");
    const fs::path folder = root / "report";
    nlohmann::json files = nlohmann::json::array();
    for (const Case& c : cases)
        files.push_back(c.listed);
    files.push_back(42);
    // Joined to the report folder, an empty entry would name the folder itself.
    files.push_back("");
    writeFile(folder / "report.json", nlohmann::json{{"files", files}}.dump());
    for (const Case& c : cases) {
        const std::string listed = c.listed;
        // The link is left out here and made after the loop, when the textures folder exists to
        // hold it.
        if (listed == "textures/folder.png")
            fs::create_directories(folder / listed);
        else if (listed != "textures/link.png")
            writeFile(folder / listed, "old");
    }
    writeFile(root / "target.png", "outside");
    fs::create_symlink(root / "target.png", folder / "textures" / "link.png");

    std::vector<std::string> errors;
    EXPECT_TRUE(ulsi_host::writeReport(folder, RunRecord{}, errors)) << errors.front();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.listed);
        // symlink_status looks at the link itself; a plain exists would follow it and answer for
        // target.png.
        EXPECT_EQ(fs::exists(fs::symlink_status(folder / c.listed)), !c.removed);
    }
    EXPECT_TRUE(fs::exists(root / "target.png"));
    EXPECT_TRUE(fs::is_directory(folder / "shaders"));
    // The new report lists what it wrote: nothing, for a run without interfaces.
    EXPECT_EQ(readJson(folder / "report.json")["files"], nlohmann::json::array());
}

// A report.json that is not one of ours, or no JSON at all, removes nothing.
TEST(Report, AForeignReportJsonRemovesNothing)
{
    // The second and third texts are valid JSON and name the planted file, but not in an array
    // under files.
    for (const char* text : {"not json", R"({"files": "shaders/a.lsl"})", R"(["shaders/a.lsl"])"}) {
        SCOPED_TRACE(text);
        const fs::path folder = freshFolder("foreign");
        writeFile(folder / "report.json", text);
        writeFile(folder / "shaders" / "a.lsl", "mine");
        std::vector<std::string> errors;
        EXPECT_TRUE(ulsi_host::writeReport(folder, RunRecord{}, errors));
        EXPECT_TRUE(fs::exists(folder / "shaders" / "a.lsl"));
    }
}

TEST(Report, FoldersThatCannotBeUsedAreReported)
{
    const fs::path root = freshFolder("unusable");
    // A plain file blocks the path: one case asks for it as the report folder, the other for a
    // folder below it.
    writeFile(root / "taken", "a file");
    struct Case {
        fs::path folder;
        const char* error;
    };
    const Case cases[] = {
        {"", "the report folder has no name"},
        {root / "taken", "cannot create"},
        {root / "taken" / "report", "cannot create"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder.string());
        std::vector<std::string> errors;
        EXPECT_FALSE(ulsi_host::writeReport(c.folder, RunRecord{}, errors));
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
    }
}

TEST(Report, WarningsAreTheMessagesThatTellOfSomethingWrong)
{
    RunRecord run;
    run.messages = {{"print 2", "made"}, {"warning", "outside"}};
    run.interfaces.resize(2);
    run.interfaces[0].messages = {{"error", "cannot read image"}, {"print 0", "info"}};
    run.interfaces[1].messages = {{"fatal", "gone"}};
    // The run's own warning, the error of interface 0 and the fatal of interface 1 make 1 + 1 + 1
    // = 3; the two print messages add nothing.
    EXPECT_EQ(ulsi_host::countWarnings(run), 3);

    const fs::path folder = freshFolder("warnings");
    std::vector<std::string> errors;
    ASSERT_TRUE(ulsi_host::writeReport(folder, run, errors));
    EXPECT_EQ(readJson(folder / "report.json")["summary"]["warnings"], 3);
}

// The run fails on any interface not updated, any uniform the renderer refused, a report not written, and
// under --strict on any warning.
TEST(Report, TheExitStatusFailsOnAFailureARefusalOrAnUnwrittenReport)
{
    // A shader without a program refuses every uniform.
    const lum::THandle refusing = lum::makeHandle(
        lum::handle_internal::createInstance(lum::invalidHandle(lum::ClassShader)), lum::ClassShader);
    if (lum::Instance* shader = lum::handle_internal::beginEdit(refusing))
        static_cast<lum::Shader*>(shader)->setUniform1f("u_roughness", 0.5f);
    lum::handle_internal::endEdit(refusing);
    ulsi_host::InterfaceRecord refusingRecord;
    refusingRecord.created = refusingRecord.updated = true;
    refusingRecord.shader = refusing;
    // This has to follow the refused setter call, since it moves the shader's refusals into the
    // record. The cases below rely on there being exactly one.
    ulsi_host::takeRendererCalls(0, refusingRecord);
    ASSERT_EQ(ulsi_host::refusedUniforms(refusingRecord), 1);

    struct Case {
        const char* name;
        bool updated;
        bool refused;
        bool warning;
        bool written;
        bool strict;
        int status;
    };
    const Case cases[] = {
        {"all fine", true, false, false, true, false, 0},
        {"all fine, strict", true, false, false, true, true, 0},
        {"an update failed", false, false, false, true, false, 1},
        {"a uniform refused", true, true, false, true, false, 1},
        {"the report not written", true, false, false, false, false, 1},
        {"a warning", true, false, true, true, false, 0},
        {"a warning, strict", true, false, true, true, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunRecord run;
        run.interfaces.resize(2);
        for (ulsi_host::InterfaceRecord& record : run.interfaces)
            record.created = record.updated = true;
        if (c.refused) run.interfaces[1] = refusingRecord;
        // Set after the copy above, which would otherwise overwrite the case's value with the true
        // held in refusingRecord.
        run.interfaces[1].updated = c.updated;
        if (c.warning) run.interfaces[0].messages.push_back({"warning", "an image cannot be read"});
        EXPECT_EQ(ulsi_host::countRefusedUniforms(run), c.refused ? 1 : 0);
        EXPECT_EQ(ulsi_host::runExitStatus(run, c.written, c.strict), c.status);
    }
    lum::handle_internal::destroy(refusing);
}

} // namespace
