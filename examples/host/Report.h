#pragma once

#include "SceneFile.h"

#include "lum/types.h"

#include <filesystem>
#include <string>
#include <vector>

namespace ulsi_host {

struct ReportMessage {
    std::string level; // "print 2", "warning", "error", "fatal"
    std::string text;
};

struct ReportVarying {
    std::string name;
    int type = 0;
    int interpretation = 0;
};

// What the host saw of one interface; the rest (shader, uniforms, textures) the report reads from the
// renderer's record when it is written.
struct InterfaceRecord {
    std::string name;
    std::string factory;
    bool created = false;
    bool updated = false;
    std::string failure; // why the interface failed, empty when it updated
    lum::THandle shader = lum::invalidHandle(lum::ClassShader);
    std::vector<ReportVarying> varyings;
    std::vector<ReportMessage> messages;
    // Textures to which the renderer accepted contents during the update, in the order of creation.
    std::vector<lum::THandle> createdTextures;
};

struct RunRecord {
    std::string sceneFile;
    SceneOptions options;
    std::vector<ReportMessage> messages; // sent outside any interface's work
    std::vector<InterfaceRecord> interfaces;
};

// A message that tells of something wrong: a warning, an error or a fatal one.
bool isWarning(const ReportMessage& message);
// The run's messages of that kind, inside and outside the interfaces' work.
int countWarnings(const RunRecord& run);

// Writes report.json, each compiled shader text under shaders/ and each created texture as PNG under
// textures/ into folder, which it creates; report.json lists those files under "files". The files that a
// report.json already in folder lists there are removed first, and nothing else. False when something
// could not be written or removed, or folder is empty; errors says what.
bool writeReport(const std::filesystem::path& folder, const RunRecord& run, std::vector<std::string>& errors);

} // namespace ulsi_host
