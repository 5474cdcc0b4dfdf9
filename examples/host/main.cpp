// Example host: reads a scene file, makes each interface through the factory or constructs it, fills it
// from its asset record, updates it, takes what a host attaches to its scene (a material's or an
// environment's shader, a light's entity) and writes what the library sent to the renderer into a report
// folder.
#include "HostInterfaces.h"
#include "PngImageReader.h"
#include "Report.h"
#include "SceneFile.h"
#include "Utf8.h"

#include <UlvoLumoraShaderInterface/AShader.h>
#include <UlvoLumoraShaderInterface/DVar.h>
#include <UlvoLumoraShaderInterface/InterfaceFactory.h>
#include <UlvoLumoraShaderInterface/Lock.h>
#include <UlvoLumoraShaderInterface/UnicodeString.h>

#include "lum/lum.h"
#include "lum/recorder.h"

#include <poll.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

namespace {

using namespace Ulvo::LumoraShaderInterface;
using namespace ulsi_host;
namespace recorder = lum::recorder;

class MutexLock : public ALock {
public:
    void lock() override { m_mutex.lock(); }
    void unlock() override { m_mutex.unlock(); }

private:
    std::mutex m_mutex;
};

// Prints every message with its level and files it under the interface being worked on. Its own mutex,
// not the message lock: the library calls in with the message lock held.
class HostMessages : public lum::IMessageCallback {
public:
    explicit HostMessages(std::vector<ReportMessage>* outside) : m_outside(outside) {}

    void print(int level, const char* text) override { add("print " + std::to_string(level), text, stdout); }
    void warning(const char* text) override { add("warning", text, stderr); }
    void error(const char* text) override { add("error", text, stderr); }
    void fatal(const char* text) override { add("fatal", text, stderr); }

    // Null: messages belong to no interface.
    void fileUnder(std::vector<ReportMessage>* list)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_current = list;
    }

private:
    void add(const std::string& level, const char* text, std::FILE* stream)
    {
        std::string line = text ? text : "";
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        std::lock_guard<std::mutex> lock(m_mutex);
        std::fprintf(stream, "    [%s] %s\n", level.c_str(), line.c_str());
        std::fflush(stream);
        (m_current ? m_current : m_outside)->push_back({level, line});
    }

    std::mutex m_mutex;
    std::vector<ReportMessage>* m_outside;
    std::vector<ReportMessage>* m_current = nullptr;
};

struct Arguments {
    std::filesystem::path scene = ULSI_SAMPLE_SCENE;
    std::filesystem::path out = "report";
    bool wait = false;
    bool strict = false;
};

const char* const kUsage =
    "usage: ulsi_example_host [--out DIR] [--strict] [--wait] [SCENE.json]\n"
    "  SCENE.json  the scene to run (default: the bundled sample scene)\n"
    "  --out DIR   the report folder (default: ./report)\n"
    "  --strict    fail the run on any warning or error message\n"
    "  --wait      keep running after the report, for the debug console (ULVO_DEBUG_VAR_PORT)\n";

// 0 to run, otherwise the exit status.
int parseArguments(int argc, char** argv, Arguments& arguments)
{
    bool sceneGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            std::printf("%s", kUsage);
            return -1;
        } else if (argument == "--wait") {
            arguments.wait = true;
        } else if (argument == "--strict") {
            arguments.strict = true;
        } else if (argument == "--out" && i + 1 < argc && *argv[i + 1] == '\0') {
            std::fprintf(stderr, "ulsi_example_host: --out needs a folder name\n%s", kUsage);
            return 2;
        } else if (argument == "--out" && i + 1 < argc) {
            arguments.out = argv[++i];
        } else if (argument.rfind("--", 0) != 0 && !sceneGiven) {
            arguments.scene = argument;
            sceneGiven = true;
        } else {
            std::fprintf(stderr, "ulsi_example_host: unexpected argument '%s'\n%s", argument.c_str(), kUsage);
            return 2;
        }
    }
    return 0;
}

volatile std::sig_atomic_t g_stopWaiting = 0;

void stopWaiting(int)
{
    g_stopWaiting = 1;
}

// Until Enter or a SIGINT / SIGTERM; a closed standard input is not taken as the end, so the host can
// wait in the background.
void waitForEnd()
{
    std::signal(SIGINT, stopWaiting);
    std::signal(SIGTERM, stopWaiting);
    const char* portText = std::getenv("ULVO_DEBUG_VAR_PORT");
    if (const int port = DVar::consolePort())
        std::printf("Waiting: the debug console listens on port %d; press Enter or Ctrl-C to end.\n", port);
    else if (portText && *portText)
        std::printf("Waiting (no console on ULVO_DEBUG_VAR_PORT=%s); press Enter or Ctrl-C to end.\n",
                    portText);
    else
        std::printf("Waiting (no console: ULVO_DEBUG_VAR_PORT is not set); press Enter or Ctrl-C to end.\n");
    std::fflush(stdout);
    bool inputOpen = true;
    while (!g_stopWaiting) {
        pollfd input{STDIN_FILENO, POLLIN, 0};
        if (poll(inputOpen ? &input : nullptr, inputOpen ? 1 : 0, 250) <= 0 || !inputOpen) continue;
        char buffer[256];
        const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0)
            inputOpen = false;
        else if (std::memchr(buffer, '\n', static_cast<std::size_t>(got)))
            break;
    }
}

// The path made absolute for printing, or as given when the working folder cannot be read.
std::string absoluteText(const std::filesystem::path& path)
{
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return (error ? path : absolute).string();
}

void printLine(const InterfaceRecord& record)
{
    const std::string& maker = record.construct.empty() ? record.factory : record.construct;
    if (!record.updated) {
        std::printf("  FAILED  %-27s %-20s %s\n", maker.c_str(), record.name.c_str(), record.failure.c_str());
        return;
    }
    int textures = 0;
    const std::vector<recorder::UniformCall>& calls = record.uniformCalls;
    for (const recorder::UniformCall& call : calls) {
        const bool isTexture = call.kind == recorder::UniformKind::Texture1D ||
                               call.kind == recorder::UniformKind::Texture2D ||
                               call.kind == recorder::UniformKind::TextureCube;
        if (call.status == recorder::StatusOk && isTexture && lum::hasIndex(call.texture)) ++textures;
    }
    const int refused = refusedUniforms(record);
    std::printf("  %-7s %-27s %-20s shader %s: %zu uniforms (%d refused), %d textures, %zu varyings%s\n",
                refused ? "REFUSED" : "ok", maker.c_str(), record.name.c_str(),
                recorder::shader(record.shader).name.c_str(), calls.size(), refused, textures,
                record.varyings.size(), record.toneMapping ? ", tone mapping applied" : "");
}

} // namespace

int main(int argc, char** argv)
{
    // Line by line also into a pipe, so the library's messages on standard error stay in order.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    Arguments arguments;
    if (const int status = parseArguments(argc, argv, arguments)) return status < 0 ? 0 : status;

    Scene scene;
    std::vector<std::string> errors;
    if (!loadScene(arguments.scene, scene, errors)) {
        for (const std::string& error : errors)
            std::fprintf(stderr, "%s: %s\n", arguments.scene.string().c_str(), error.c_str());
        return 2;
    }

    // Before the library starts: the sky reads it at each update to find its preset clouds.
    if (!scene.options.materialLibrary.empty())
        setenv("MARL_LIBRARY_FILE", scene.options.materialLibrary.c_str(), 1);

    RunRecord run;
    run.sceneFile = absoluteText(arguments.scene);
    run.options = scene.options;
    HostMessages messages(&run.messages);
    PngImageReader reader(&messages);
    MutexLock textureLock;
    MutexLock messageLock;
    ShaderOptions options;
    options.InputColorLinearization(
        static_cast<ShaderOptions::LinearizationMode>(scene.options.linearization));
    AShader::init(&reader, UnicodeString(wideFromUtf8(scene.options.shaderPath).c_str()), &messages,
                  &textureLock, &messageLock, &options);

    std::printf("Scene %s: %zu interfaces\n", run.sceneFile.c_str(), scene.interfaces.size());
    std::vector<AShader*> made(scene.interfaces.size(), nullptr);
    run.interfaces.resize(scene.interfaces.size());
    int failed = 0;
    for (std::size_t i = 0; i < scene.interfaces.size(); ++i) {
        messages.fileUnder(&run.interfaces[i].messages);
        runInterface(scene, scene.interfaces[i], made, i, run.interfaces[i]);
        messages.fileUnder(nullptr);
        printLine(run.interfaces[i]);
        failed += run.interfaces[i].updated ? 0 : 1;
    }

    errors.clear();
    const bool written = writeReport(arguments.out, run, errors);
    for (const std::string& error : errors)
        std::fprintf(stderr, "report: %s\n", error.c_str());
    const int count = static_cast<int>(scene.interfaces.size());
    const int warnings = countWarnings(run);
    const int refused = countRefusedUniforms(run);
    std::printf("%d interfaces: %d updated, %d failed, %d uniforms refused, %d warnings.\n", count,
                count - failed, failed, refused, warnings);
    if (written) std::printf("Report: %s\n", absoluteText(arguments.out / "report.json").c_str());
    // While the interfaces and their shaders still live.
    const int status = runExitStatus(run, written, arguments.strict);

    if (arguments.wait) waitForEnd();

    // The host owns what it made or constructed; each ends by destroy, the factory and the library after.
    for (auto it = made.rbegin(); it != made.rend(); ++it)
        if (*it) (*it)->destroy();
    InterfaceFactory::releaseRef();
    AShader::shutdown();
    return status;
}
