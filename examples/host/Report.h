#pragma once

#include "SceneFile.h"

#include "lum/recorder.h"
#include "lum/types.h"

#include <cstdint>
#include <filesystem>
#include <optional>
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

// What the host attaches to its own scene from an interface: a material's shader, a light's entity or an
// environment's shader.
enum class InterfaceRole { Material, Light, Environment, Other };

// The tone-mapping parameters the host handed to a background, and whether they were applied.
struct ToneMappingRecord {
    float exposure = 0.0f;
    bool reverse = true;
    bool applied = false;
};

// What the host saw of one interface. What the renderer's bounded call log holds (the uniform calls, the
// textures created) is copied in right after the interface's work, before later interfaces push it out;
// the rest (shader, texture contents, a light's entity and geometry) the report reads from the renderer's
// objects when it is written.
struct InterfaceRecord {
    std::string name;
    std::string factory;   // the factory name it was made by, or empty
    std::string construct; // the class the host constructed, or empty
    InterfaceRole role = InterfaceRole::Other;
    bool created = false;
    bool updated = false;
    std::string failure; // why the interface failed, empty when it updated
    lum::THandle shader = lum::invalidHandle(lum::ClassShader);
    // A light's entity (ALight::getLightHandle) and an environment's shader (AEnvironment::getShaderHandle).
    lum::THandle lightEntity = lum::invalidHandle(lum::ClassEntity);
    lum::THandle environmentShader = lum::invalidHandle(lum::ClassShader);
    std::vector<ReportVarying> varyings;
    std::vector<ReportMessage> messages;
    // Textures to which the renderer accepted contents during the update, in the order of creation.
    std::vector<lum::THandle> createdTextures;
    // Every setter call on the shader until the interface's work ended, refused ones included.
    std::vector<lum::recorder::UniformCall> uniformCalls;
    std::optional<SceneTiling> tiling;
    std::optional<ToneMappingRecord> toneMapping; // when the scene asks for tone mapping
};

struct RunRecord {
    std::string sceneFile;
    SceneOptions options;
    std::vector<ReportMessage> messages; // sent outside any interface's work
    std::vector<InterfaceRecord> interfaces;
};

// Copies into the record what the renderer's call log holds of the interface's work, which began at mark (a
// recorder::callSequence): the textures it created and the uniform calls on its shader.
void takeRendererCalls(std::uint64_t mark, InterfaceRecord& record);

// The interface's uniform calls that the renderer refused.
int refusedUniforms(const InterfaceRecord& record);
// Over every interface of the run.
int countRefusedUniforms(const RunRecord& run);

// A message that tells of something wrong: a warning, an error or a fatal one.
bool isWarning(const ReportMessage& message);
// The run's messages of that kind, inside and outside the interfaces' work.
int countWarnings(const RunRecord& run);

// The host's exit status: 0 when every interface was made and updated, the renderer refused none of their
// uniforms and the report was written (and, when strict, no warning was sent); 1 otherwise.
int runExitStatus(const RunRecord& run, bool reportWritten, bool strict);

// Writes report.json, each compiled shader text under shaders/, each created texture and each texture bound
// to a light or an environment as PNG under textures/ and each light's geometry as OBJ under geometry/ into
// folder, which it creates; report.json lists those files under "files". The files that a
// report.json already in folder lists there are removed first, and nothing else. False when something
// could not be written or removed, or folder is empty; errors says what.
bool writeReport(const std::filesystem::path& folder, const RunRecord& run, std::vector<std::string>& errors);

} // namespace ulsi_host
