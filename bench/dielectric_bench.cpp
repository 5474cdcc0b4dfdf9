// Later updates of the dielectric, the water and the metallic paint, each beside a floor measured in the same
// run: the water with waves beside its wave texture alone (the 512 x 512 image is the cost), the dielectric
// and the paint beside a replay of the very renderer calls their update makes (its edit brackets and uniform
// setters), made straight on the stand-in renderer.

#include "BenchSupport.h"
#include "UlvoLumoraShaderInterface/AShader.h"
#include "UlvoLumoraShaderInterface/AssetMaterials.h"
#include "UlvoLumoraShaderInterface/Texture.h"
#include "UlvoLumoraShaderInterface/TextureInfoBitmap.h"
#include "UniformReplay.h"
#include "materials/WaterWaveTexture.h"

#include "lum/lum.h"
#include "lum/recorder.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace ulsi = Ulvo::LumoraShaderInterface;
namespace recorder = lum::recorder;

namespace {

using MaterialPtr = ulsi_bench::InterfacePtr<ulsi::AShader>;
using ulsi_bench::forgetRendererHistory;
using ulsi_bench::startLibrary;

std::unique_ptr<ulsi::TextureInfo_UnifiedBitmap> bitmapOf(const wchar_t* fileName)
{
    auto bitmap = std::make_unique<ulsi::TextureInfo_UnifiedBitmap>();
    bitmap->set_fileName(ulsi::UnicodeString(fileName));
    return bitmap;
}

enum class Subject { DielectricPlain, DielectricFourBitmaps, PaintPlain, PaintBaseBitmap };

MaterialPtr materialOf(Subject subject)
{
    const auto bitmap = bitmapOf(L"bench_map.png");
    switch (subject) {
    case Subject::DielectricPlain:
        return MaterialPtr(new ulsi::DielectricMaterial());
    case Subject::DielectricFourBitmaps: {
        auto* dielectric = new ulsi::DielectricMaterial();
        dielectric->set_dielectric_normal0_enable(true);
        dielectric->set_linked_texture_dielectric_normal0_map(bitmap.get());
        dielectric->set_dielectric_normal1_enable(true);
        dielectric->set_linked_texture_dielectric_normal1_map(bitmap.get());
        dielectric->set_linked_texture_dielectric_rough(bitmap.get());
        dielectric->set_linked_texture_dielectric_abs_coef(bitmap.get());
        return MaterialPtr(dielectric);
    }
    case Subject::PaintPlain:
        return MaterialPtr(new ulsi::MetallicPaint2Material());
    case Subject::PaintBaseBitmap: {
        auto* paint = new ulsi::MetallicPaint2Material();
        paint->set_linked_texture_metallicpaint_base_color(bitmap.get());
        paint->set_metallicpaint_flecks(1);
        return MaterialPtr(paint);
    }
    }
    return nullptr;
}

void BM_LaterUpdate(benchmark::State& state, Subject subject)
{
    startLibrary();
    MaterialPtr material = materialOf(subject);
    if (!material->update()) state.SkipWithError("first update failed");
    recorder::reset();
    if (!material->update()) state.SkipWithError("second update failed");
    state.counters["calls"] = static_cast<double>(recorder::uniformCalls(material->getHandle()).size());
    // Update and floor start from the same empty history.
    recorder::reset();
    std::int64_t iteration = 0;
    for (auto _ : state) {
        if (!material->update()) state.SkipWithError("update failed");
        forgetRendererHistory(state, iteration++);
    }
}
BENCHMARK_CAPTURE(BM_LaterUpdate, DielectricPlain, Subject::DielectricPlain);
BENCHMARK_CAPTURE(BM_LaterUpdate, DielectricFourBitmaps, Subject::DielectricFourBitmaps);
BENCHMARK_CAPTURE(BM_LaterUpdate, PaintPlain, Subject::PaintPlain);
BENCHMARK_CAPTURE(BM_LaterUpdate, PaintBaseBitmap, Subject::PaintBaseBitmap);

// Floor: the renderer calls of one later update (edit brackets and setters, same names, kinds and values),
// made bare on the material's compiled shader.
void BM_FloorSameUniformCalls(benchmark::State& state, Subject subject)
{
    startLibrary();
    MaterialPtr material = materialOf(subject);
    if (!material->update()) state.SkipWithError("first update failed");
    bool updated = false;
    const std::vector<ulsi_bench::ShaderStep> steps = ulsi_bench::stepsOfOneUpdate(*material, updated);
    if (!updated) state.SkipWithError("second update failed");
    state.counters["calls"] = static_cast<double>(ulsi_bench::uniformCount(steps));
    const lum::THandle handle = material->getHandle();
    std::int64_t iteration = 0;
    for (auto _ : state) {
        ulsi_bench::replaySteps(handle, steps);
        forgetRendererHistory(state, iteration++);
    }
}
BENCHMARK_CAPTURE(BM_FloorSameUniformCalls, DielectricPlain, Subject::DielectricPlain);
BENCHMARK_CAPTURE(BM_FloorSameUniformCalls, DielectricFourBitmaps, Subject::DielectricFourBitmaps);
BENCHMARK_CAPTURE(BM_FloorSameUniformCalls, PaintPlain, Subject::PaintPlain);
BENCHMARK_CAPTURE(BM_FloorSameUniformCalls, PaintBaseBitmap, Subject::PaintBaseBitmap);

// A later water update with waves: the whole field is made again and uploaded at every update.
void BM_WaterUpdateWithWaves(benchmark::State& state)
{
    startLibrary();
    auto* water = new ulsi::DielectricWaterMaterial();
    MaterialPtr material(water);
    water->set_water_bump_amount(0.4f);
    if (!material->update()) state.SkipWithError("first update failed");
    recorder::reset();
    std::int64_t iteration = 0;
    for (auto _ : state) {
        if (!material->update()) state.SkipWithError("update failed");
        forgetRendererHistory(state, iteration++);
    }
}
BENCHMARK(BM_WaterUpdateWithWaves)->Unit(benchmark::kMillisecond);

// Floor: the wave texture alone with the same settings, writing into a texture of its own.
void BM_FloorWaveTextureAlone(benchmark::State& state)
{
    startLibrary();
    ulsi::TextureRef texture(ulsi::Texture::createUncachedHandle());
    ulsi::WaterWaveTexture waves(0.4f, 6.0f, 0.1f, 0.0f, {1.0f, 1.0f});
    waves.setTextureHandle(texture.handle());
    recorder::reset();
    std::int64_t iteration = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(waves.update());
        forgetRendererHistory(state, iteration++);
    }
}
BENCHMARK(BM_FloorWaveTextureAlone)->Unit(benchmark::kMillisecond);

} // namespace
