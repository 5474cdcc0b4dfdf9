// A later update of a photometric light under the web distribution whose file and parameters did not
// change, beside its floor in the same run: the same uniform calls on the same shader in the update's own
// edit brackets. The web's part of the update, reading the IES file, resampling it and filling the three
// textures, is measured apart on the same file, shader and textures, so the figures show where the time
// goes: the update minus the web is the light's own work (intensity, colour, maps, emitter mesh and
// uniforms). Two files: a common 5-degree web and a 1-degree one.

#include "UlvoLumoraShaderInterface/GenericPhotometricLight.h"
#include "UlvoLumoraShaderInterface/Texture.h"
#include "bench/BenchSupport.h"
#include "bench/UniformReplay.h"
#include "lights/ies/IESTestSupport.h"
#include "lights/ies/PhotometricWeb.h"

#include "lum/lum.h"
#include "lum/recorder.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace ulsi = Ulvo::LumoraShaderInterface;

namespace {

using ulsi_bench::startLibrary;

// The stand-in keeps a copy of every texture it is given; a 1-degree web hands it about 3 MB per update, so
// the history is dropped every few iterations, off the clock, in all three measurements alike.
constexpr std::int64_t kIterationsPerHistory = 8;

struct WebCase {
    const char* label;
    double verticalStep;   // degrees, 0 to 180
    double horizontalStep; // degrees, 0 to 360
};
constexpr WebCase kFiveDegrees{"FiveDegrees", 5.0, 5.0};
constexpr WebCase kOneDegree{"OneDegree", 1.0, 1.0};

// The web's file, written once per case into the temporary folder and removed at exit.
class WebFile {
public:
    explicit WebFile(const WebCase& c)
        : m_path((std::filesystem::temp_directory_path() /
                  ("ulsi_photometric_bench_" + std::to_string(getpid()) + "_" + c.label + ".ies"))
                     .string())
    {
        const std::vector<double> verticals = ies_test::steps(0.0, 180.0, c.verticalStep);
        const std::vector<double> horizontals = ies_test::steps(0.0, 360.0, c.horizontalStep);
        std::ofstream(m_path, std::ios::binary) << ies_test::webText(
            1, verticals, horizontals, [&](int v, int h) {
                const double theta = verticals[v] * 3.14159265358979 / 180.0;
                return 800.0 * (1.0 + std::cos(theta)) * (1.0 + 0.1 * std::sin(horizontals[h] * 0.05)) + 5.0;
            });
    }
    ~WebFile() { std::filesystem::remove(m_path); }
    WebFile(const WebFile&) = delete;
    WebFile& operator=(const WebFile&) = delete;

    ulsi::UnicodeString name() const
    {
        return ulsi::UnicodeString(std::wstring(m_path.begin(), m_path.end()).c_str());
    }

private:
    std::string m_path;
};

const WebFile& webFile(const WebCase& c)
{
    static const WebFile fiveDegrees(kFiveDegrees);
    static const WebFile oneDegree(kOneDegree);
    return &c == &kFiveDegrees ? fiveDegrees : oneDegree;
}

// A web spot light as a host would set one: a flux, a colour temperature, a disc emitter, a placed web.
class WebLight : public ulsi::GenericPhotometricLight {
public:
    explicit WebLight(const WebCase& c)
    {
        set_distribution(3);
        set_lightProfileFileName(webFile(c).name());
        set_intensityUnits(1);
        set_lightTempPresets(-1);
        set_lightTemperature(3000.0f);
        set_lightobjectareatype(2);
        set_disc_radius(0.05f);
        set_webRotation(lum::Vec3f{0.1f, 0.2f, 0.3f});
    }
    // Textures of the kind the light fills, for the web measured on its own.
    static ulsi::TextureRef webTexture() { return createTextureHandle(); }
};

using LightPtr = ulsi_bench::InterfacePtr<WebLight>;

LightPtr updatedLight(benchmark::State& state, const WebCase& c)
{
    startLibrary();
    LightPtr light(new WebLight(c));
    lum::recorder::reset();
    if (!light->update()) state.SkipWithError("first update failed");
    return light;
}

void BM_WebLightLaterUpdate(benchmark::State& state, const WebCase* c)
{
    LightPtr light = updatedLight(state, *c);
    std::int64_t iteration = 0;
    for (auto _ : state) {
        if (!light->update()) state.SkipWithError("update failed");
        ulsi_bench::forgetRendererHistory(state, iteration++, kIterationsPerHistory);
    }
    lum::recorder::reset();
}

// The web's part: the file read, resampled and uploaded into three textures, its uniforms written.
void BM_WebReadAndResample(benchmark::State& state, const WebCase* c)
{
    LightPtr light = updatedLight(state, *c);
    const ulsi::TextureRef map = WebLight::webTexture();
    const ulsi::TextureRef theta = WebLight::webTexture();
    const ulsi::TextureRef phi = WebLight::webTexture();
    const ulsi::UnicodeString fileName = webFile(*c).name();
    {
        const ulsi::PhotometricWeb web(light->getHandle(), fileName, map, theta, phi);
        if (web.fault() != ulsi::IESFault::None) state.SkipWithError(web.faultMessage().c_str());
        state.counters["grid_texels"] = static_cast<double>(web.map().size());
    }
    std::int64_t iteration = 0;
    for (auto _ : state) {
        const ulsi::PhotometricWeb web(light->getHandle(), fileName, map, theta, phi);
        benchmark::DoNotOptimize(web.verticalSpan());
        ulsi_bench::forgetRendererHistory(state, iteration++, kIterationsPerHistory);
    }
    lum::recorder::reset();
}

// Floor: the update's own shader calls made straight on the stand-in.
void BM_FloorSameUniformCalls(benchmark::State& state, const WebCase* c)
{
    LightPtr light = updatedLight(state, *c);
    bool updated = false;
    const std::vector<ulsi_bench::ShaderStep> steps = ulsi_bench::stepsOfOneUpdate(*light, updated);
    if (!updated) state.SkipWithError("update failed");
    for (const ulsi_bench::ShaderStep& step : steps)
        if (step.kind == ulsi_bench::ShaderStep::Uniform && step.call.status != lum::recorder::StatusOk)
            state.SkipWithError("a uniform was refused");
    const lum::THandle handle = light->getHandle();
    std::int64_t iteration = 0;
    for (auto _ : state) {
        ulsi_bench::replaySteps(handle, steps);
        ulsi_bench::forgetRendererHistory(state, iteration++, kIterationsPerHistory);
    }
    state.counters["uniform_calls"] = static_cast<double>(ulsi_bench::uniformCount(steps));
    lum::recorder::reset();
}

#define ULSI_PHOTOMETRIC_BENCHMARKS(webCase)                                                                 \
    BENCHMARK_CAPTURE(BM_FloorSameUniformCalls, webCase, &k##webCase)                                        \
        ->Repetitions(5)                                                                                     \
        ->ReportAggregatesOnly(true);                                                                        \
    BENCHMARK_CAPTURE(BM_WebReadAndResample, webCase, &k##webCase)                                           \
        ->Repetitions(5)                                                                                     \
        ->ReportAggregatesOnly(true);                                                                        \
    BENCHMARK_CAPTURE(BM_WebLightLaterUpdate, webCase, &k##webCase)                                          \
        ->Repetitions(5)                                                                                     \
        ->ReportAggregatesOnly(true);

ULSI_PHOTOMETRIC_BENCHMARKS(FiveDegrees)
ULSI_PHOTOMETRIC_BENCHMARKS(OneDegree)

} // namespace
