// Cost of a later update of the physically based opaque material with every map linked (the five common
// maps, its own four and a bump map), beside its floor in the same run: the same uniform calls, names,
// setters and values, made directly on the same compiled shader in the update's own edit brackets.

#include "UlvoLumoraShaderInterface/AShader.h"
#include "UlvoLumoraShaderInterface/ParameterContainer.h"
#include "UlvoLumoraShaderInterface/TextureInfoBitmap.h"
#include "UlvoLumoraShaderInterface/ZellMaterial.h"
#include "bench/BenchSupport.h"
#include "bench/UniformReplay.h"

#include "lum/lum.h"
#include "lum/recorder.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace ulsi = Ulvo::LumoraShaderInterface;

namespace {

using ulsi_bench::forgetRendererHistory;
using ulsi_bench::startLibrary;

using OpaquePtr = ulsi_bench::InterfacePtr<ulsi::ZellOpaque>;

OpaquePtr opaqueWithEveryMap()
{
    OpaquePtr material(new ulsi::ZellOpaque());
    ulsi::TextureInfo_UnifiedBitmap bitmap;
    bitmap.set_fileName(ulsi::UnicodeString(L"opaque_map.png"));
    bitmap.set_scale({2.0f, 2.0f});
    for (const wchar_t* name : {L"surface_cutout", L"surface_roughness", L"surface_albedo",
                                L"surface_anisotropy", L"surface_rotation", L"opaque_albedo", L"opaque_f0",
                                L"opaque_mfp_modifier", L"opaque_luminance_modifier"}) {
        ulsi::ParameterContainer& container = *material;
        container.getParameter(ulsi::UnicodeString(name))->setLinkedTexture(&bitmap);
    }
    ulsi::TextureInfo_BumpMap bump;
    bump.set_fileName(ulsi::UnicodeString(L"opaque_bump.png"));
    material->set_linked_texture_surface_normal(&bump);
    material->set_opaque_translucency(true);
    material->set_opaque_mfp(0.5f);
    return material;
}

void BM_ZellOpaqueLaterUpdateEveryMap(benchmark::State& state)
{
    startLibrary();
    OpaquePtr material = opaqueWithEveryMap();
    lum::recorder::reset();
    if (!material->update()) state.SkipWithError("first update failed");
    lum::recorder::reset();
    if (!material->update()) state.SkipWithError("update failed");
    const auto calls = lum::recorder::uniformCalls(material->getHandle());
    for (const auto& call : calls)
        if (call.status != lum::recorder::StatusOk) state.SkipWithError("a uniform was refused");
    std::int64_t iteration = 0;
    for (auto _ : state) {
        if (!material->update()) state.SkipWithError("update failed");
        forgetRendererHistory(state, iteration++);
    }
    state.counters["calls"] = static_cast<double>(calls.size());
}
BENCHMARK(BM_ZellOpaqueLaterUpdateEveryMap);

// Floor: the update's own uniform calls without the library around them.
void BM_FloorSameUniformCalls(benchmark::State& state)
{
    startLibrary();
    OpaquePtr material = opaqueWithEveryMap();
    if (!material->update()) state.SkipWithError("first update failed");
    bool updated = false;
    const std::vector<ulsi_bench::ShaderStep> steps = ulsi_bench::stepsOfOneUpdate(*material, updated);
    if (!updated) state.SkipWithError("update failed");
    const lum::THandle handle = material->getHandle();
    std::int64_t iteration = 0;
    for (auto _ : state) {
        ulsi_bench::replaySteps(handle, steps);
        forgetRendererHistory(state, iteration++);
    }
    state.counters["calls"] = static_cast<double>(ulsi_bench::uniformCount(steps));
}
BENCHMARK(BM_FloorSameUniformCalls);

} // namespace
