// Cost of the metal material's update, which makes its shader again every time: a plain metal, a built-in
// relief with its images and a procedural relief of the host (a variant the factory keeps). Floor in the same
// run: the stand-in renderer's check of the very text that update compiles, which every compile runs.

#include "UlvoLumoraShaderInterface/AShader.h"
#include "UlvoLumoraShaderInterface/AssetMaterials.h"
#include "UlvoLumoraShaderInterface/TextureInfoProcedural.h"
#include "bench/BenchSupport.h"
#include "core/AShaderLibrary.h"

#include "halvard/units.h"
#include "lum/recorder.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace ulsi = Ulvo::LumoraShaderInterface;

namespace {

enum class Metal { Plain, BuiltInRelief, ProceduralRelief };

using MetalPtr = ulsi_bench::InterfacePtr<ulsi::MetalWardMaterial>;

// The default reader serves every image name, so the built-in relief and the brush image load.
MetalPtr metalOf(Metal kind)
{
    ulsi_bench::startLibrary();
    MetalPtr metal(new ulsi::MetalWardMaterial());
    metal->set_scene_unit(halvard::platform::data::units::kUnitMeter);
    switch (kind) {
    case Metal::Plain:
        break;
    case Metal::BuiltInRelief:
        metal->set_metal_type(7);
        metal->set_metal_pattern(3);
        metal->set_brush_def_map(ulsi::UnicodeString(L"brush.png"));
        metal->set_bump_checker_map(ulsi::UnicodeString(L"checker.png"));
        metal->set_metal_perforations(2);
        break;
    case Metal::ProceduralRelief: {
        metal->set_metal_type(3);
        metal->set_metal_patina(0.4f);
        metal->set_metal_pattern(4);
        const ulsi::TextureInfo_Noise noise;
        metal->set_linked_texture_metal_pattern_shader(&noise);
        break;
    }
    }
    return metal;
}

using ulsi_bench::forgetRendererHistory;

void BM_MetalUpdate(benchmark::State& state, Metal kind)
{
    MetalPtr metal = metalOf(kind);
    if (!metal->update()) state.SkipWithError("first update failed");
    std::int64_t iteration = 0;
    for (auto _ : state) {
        if (!metal->update()) state.SkipWithError("update failed");
        forgetRendererHistory(state, iteration++);
    }
    state.counters["text_bytes"] = static_cast<double>(lum::recorder::shader(metal->getHandle()).text.size());
}
BENCHMARK_CAPTURE(BM_MetalUpdate, Plain, Metal::Plain);
BENCHMARK_CAPTURE(BM_MetalUpdate, BuiltInRelief, Metal::BuiltInRelief);
BENCHMARK_CAPTURE(BM_MetalUpdate, ProceduralRelief, Metal::ProceduralRelief);

// Floor: the renderer's check of the text that the update of that metal compiles.
void BM_FloorCheckMetalText(benchmark::State& state, Metal kind)
{
    MetalPtr metal = metalOf(kind);
    if (!metal->update()) state.SkipWithError("update failed");
    const lum::recorder::ShaderState compiled = lum::recorder::shader(metal->getHandle());
    for (auto _ : state) {
        lum::recorder::CheckResult result =
            lum::recorder::checkShaderText(compiled.name.c_str(), compiled.text.c_str());
        benchmark::DoNotOptimize(result);
    }
    state.counters["text_bytes"] = static_cast<double>(compiled.text.size());
}
BENCHMARK_CAPTURE(BM_FloorCheckMetalText, Plain, Metal::Plain);
BENCHMARK_CAPTURE(BM_FloorCheckMetalText, BuiltInRelief, Metal::BuiltInRelief);
BENCHMARK_CAPTURE(BM_FloorCheckMetalText, ProceduralRelief, Metal::ProceduralRelief);

} // namespace
