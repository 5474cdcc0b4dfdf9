// Cost of a later update of each background whose inputs did not change: its shader is kept, its images come
// again from the texture cache and its uniforms are written again. Floor in the same run: the very calls that
// update makes on the renderer's shader (the same edit brackets and uniform setters with the same values),
// replayed alone, so the ratio is what the library adds to the renderer's own work.

#include "UlvoLumoraShaderInterface/AShader.h"
#include "UlvoLumoraShaderInterface/Backgrounds.h"
#include "UlvoLumoraShaderInterface/TextureInfoBitmap.h"
#include "bench/BenchSupport.h"
#include "bench/UniformReplay.h"

#include "lum/lum.h"
#include "lum/recorder.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace ulsi = Ulvo::LumoraShaderInterface;
namespace recorder = lum::recorder;

namespace {

enum class Background { SimpleWithImages, ImagePlaced, Gradient };

using BackgroundPtr = ulsi_bench::InterfacePtr<ulsi::AShader>;

ulsi::TextureInfo_UnifiedBitmap bitmapOf(const wchar_t* path)
{
    ulsi::TextureInfo_UnifiedBitmap bitmap;
    bitmap.set_fileName(ulsi::UnicodeString(path));
    return bitmap;
}

// The library's test reader serves every path. A reader of this file's own would replace the one the other
// benchmarks of the run start the library with, whichever of them ran first.
using ulsi_bench::startLibrary;

// Each background as a host would leave it between frames: with its images and a tiled frame.
BackgroundPtr backgroundOf(Background kind)
{
    startLibrary();
    switch (kind) {
    case Background::SimpleWithImages: {
        auto* simple = new ulsi::SimpleBackgroundEnvironment();
        const ulsi::TextureInfo_UnifiedBitmap picture = bitmapOf(L"picture.png");
        const ulsi::TextureInfo_UnifiedBitmap sky = bitmapOf(L"sky.png");
        simple->set_linked_texture_backgroundColor(&picture);
        simple->set_linked_texture_environmentImage(&sky);
        simple->set_useEnvironmentImage(true);
        simple->TilingParameters({0, 0}, {1920, 1080});
        simple->TilingEnabled(true);
        return BackgroundPtr(simple);
    }
    case Background::ImagePlaced: {
        auto* image = new ulsi::BackgroundImage();
        const ulsi::TextureInfo_UnifiedBitmap picture = bitmapOf(L"picture.png");
        image->set_linked_texture_background_texture(&picture);
        image->set_backgroundImageFitToScreen(false);
        image->set_backgroundImageFixedAspectRatio(true);
        image->set_backgroundImageResolution({64, 48});
        image->set_backgroundRenderTargetResolution({1920, 1080});
        image->set_backgroundImageRotationAngle(1.5707964f);
        return BackgroundPtr(image);
    }
    case Background::Gradient: {
        auto* gradient = new ulsi::BackgroundGradient();
        gradient->set_gradientUseTwoColors(false);
        return BackgroundPtr(gradient);
    }
    }
    return nullptr;
}

using ulsi_bench::forgetRendererHistory;

void BM_LaterUpdate(benchmark::State& state, Background kind)
{
    BackgroundPtr background = backgroundOf(kind);
    if (!background->update()) state.SkipWithError("first update failed");
    std::int64_t iteration = 0;
    for (auto _ : state) {
        if (!background->update()) state.SkipWithError("update failed");
        forgetRendererHistory(state, iteration++);
    }
}

void BM_SameUniformCallsAlone(benchmark::State& state, Background kind)
{
    BackgroundPtr background = backgroundOf(kind);
    if (!background->update()) state.SkipWithError("first update failed");
    bool updated = false;
    const std::vector<ulsi_bench::ShaderStep> steps = ulsi_bench::stepsOfOneUpdate(*background, updated);
    if (!updated) state.SkipWithError("update failed");
    const lum::THandle handle = background->getHandle();
    std::int64_t iteration = 0;
    for (auto _ : state) {
        ulsi_bench::replaySteps(handle, steps);
        forgetRendererHistory(state, iteration++);
    }
    state.counters["uniform_calls"] = static_cast<double>(ulsi_bench::uniformCount(steps));
}

BENCHMARK_CAPTURE(BM_LaterUpdate, SimpleWithImages, Background::SimpleWithImages);
BENCHMARK_CAPTURE(BM_SameUniformCallsAlone, SimpleWithImages, Background::SimpleWithImages);
BENCHMARK_CAPTURE(BM_LaterUpdate, ImagePlaced, Background::ImagePlaced);
BENCHMARK_CAPTURE(BM_SameUniformCallsAlone, ImagePlaced, Background::ImagePlaced);
BENCHMARK_CAPTURE(BM_LaterUpdate, Gradient, Background::Gradient);
BENCHMARK_CAPTURE(BM_SameUniformCallsAlone, Gradient, Background::Gradient);

} // namespace
