// Cost of the sun: its colour over the whole spectral table, and a later update of the sun-and-sky
// environment. Floors in the same run: one pass of the colour's multiply-adds over the same table (the
// arithmetic without the atmosphere's exponentials and powers), and the update's uniform calls alone, in the
// same edit brackets, on the renderer stand-in.

#include "UlvoLumoraShaderInterface/AShader.h"
#include "UlvoLumoraShaderInterface/SunAndSkyEnvironment.h"
#include "UlvoLumoraShaderInterface/SunAndSkyLight.h"
#include "UlvoLumoraShaderInterface/TextureInfoBitmap.h"
#include "bench/BenchSupport.h"
#include "core/AShaderLibrary.h"
#include "core/ColorMatchingTable.h"
#include "lights/SunAtmosphere.h"

#include "lum/lum.h"
#include "lum/recorder.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

namespace ulsi = Ulvo::LumoraShaderInterface;

namespace {

using ulsi_bench::forgetRendererHistory;
using ulsi_bench::startLibrary;

// Zenith angles above the horizon, stepped through so that no two calls in a row are alike.
constexpr int kAngleCount = 64;
float zenithAngle(std::int64_t iteration)
{
    return static_cast<float>(iteration % kAngleCount) * (1.5f / kAngleCount);
}

void BM_SunColour(benchmark::State& state)
{
    std::int64_t iteration = 0;
    for (auto _ : state) {
        lum::Vec3f rgb = ulsi::SunAndSkyLight::calcIntensity(0.5f, zenithAngle(iteration++), 0.0f, 1.0f);
        benchmark::DoNotOptimize(rgb);
    }
}

// Floor: the table read and the tristimulus-to-RGB multiply-adds of the colour, once per row, on radiances
// computed beforehand.
void BM_FloorSunColourMultiplyAdds(benchmark::State& state)
{
    std::array<double, ulsi::kSunSpectrum.size()> radiance;
    for (std::size_t i = 0; i < radiance.size(); ++i)
        radiance[i] = 0.7 * ulsi::kSunSpectrum[i].sun;
    for (auto _ : state) {
        benchmark::DoNotOptimize(radiance.data());
        float rgb[3] = {0.0f, 0.0f, 0.0f};
        for (std::size_t i = 0; i < radiance.size(); ++i) {
            const ulsi::ColorMatchingSample& observer = ulsi::kColorMatchingTableFourDecimals[i];
            const float xyz[3] = {static_cast<float>(radiance[i] * observer.xBar),
                                  static_cast<float>(radiance[i] * observer.yBar),
                                  static_cast<float>(radiance[i] * observer.zBar)};
            for (int row = 0; row < 3; ++row)
                rgb[row] += ulsi::kSunXyzToRGB[row][0] * xyz[0] + ulsi::kSunXyzToRGB[row][1] * xyz[1] +
                            ulsi::kSunXyzToRGB[row][2] * xyz[2];
        }
        benchmark::DoNotOptimize(rgb);
    }
}

ulsi_bench::InterfacePtr<ulsi::SunAndSkyEnvironment> newSky(bool images)
{
    ulsi_bench::InterfacePtr<ulsi::SunAndSkyEnvironment> sky(new ulsi::SunAndSkyEnvironment());
    if (images) {
        ulsi::TextureInfo_UnifiedBitmap clouds;
        clouds.set_fileName(ulsi::UnicodeString(L"clouds.png"));
        sky->set_linked_texture_haze(&clouds);
        ulsi::TextureInfo_UnifiedBitmap cube;
        cube.set_fileName(ulsi::UnicodeString(L"sky.png"));
        sky->set_linked_texture_sky_texture(&cube);
    }
    return sky;
}

// A later update: the sun position, 23 uniforms in four edit brackets and, with images, two texture cache
// lookups and their texture uniforms. The time moves, so the sun moves.
void BM_SkyLaterUpdate(benchmark::State& state, bool images)
{
    startLibrary();
    auto sky = newSky(images);
    if (!sky->update()) state.SkipWithError("first update failed");
    std::int64_t iteration = 0;
    for (auto _ : state) {
        sky->set_Time(8.0f + static_cast<float>(iteration % kAngleCount) * 0.125f);
        if (!sky->update()) state.SkipWithError("update failed");
        forgetRendererHistory(state, iteration++);
    }
    lum::recorder::reset();
}

// Floor: the same uniform calls with the same kinds and brackets on the same shader, values computed
// beforehand.
void BM_FloorSkyUniformCalls(benchmark::State& state, bool images)
{
    startLibrary();
    auto sky = newSky(images);
    if (!sky->update()) state.SkipWithError("first update failed");
    const lum::THandle handle = sky->getHandle();
    const lum::THandle cloud = images ? lum::recorder::lastUniform(handle, "cloud_map")->texture
                                      : lum::invalidHandle(lum::ClassTexture);
    const lum::THandle cube = images ? lum::recorder::lastUniform(handle, "sky_map")->texture
                                     : lum::invalidHandle(lum::ClassTexture);
    const lum::Vec4f colour{0.2f, 0.2f, 0.2f, 1.0f};
    const lum::Vec3f direction{0.6f, 0.2f, 0.7f};
    std::int64_t iteration = 0;
    using lum::handle_internal::beginEditAs;
    using lum::handle_internal::endEdit;
    for (auto _ : state) {
        if (lum::Shader* s = beginEditAs<lum::Shader>(handle))
            s->setUniform1b("u_hasLightRepresentation", false);
        endEdit(handle);
        if (lum::Shader* s = beginEditAs<lum::Shader>(handle)) {
            s->setUniform4f("ground_color", colour);
            s->setUniform1f("multiplier", 1.0f);
            s->setUniform1b("y_is_up", true);
            s->setUniform4f("rgb_unit_conversion", colour);
            s->setUniform1b("backgroundOn", true);
            s->setUniform1f("redblueshift", 0.0f);
            s->setUniform1f("saturation", 1.0f);
            s->setUniform1f("horizon_height", 0.0f);
            s->setUniform1f("horizon_blur", 0.01f);
            s->setUniform4f("night_color", colour);
            s->setUniform1f("sun_disk_intensity", 1.0f);
            s->setUniform1f("sun_disk_scale", 4.0f);
            s->setUniform1f("sun_glow_intensity", 1.0f);
            s->setUniform4f("sun_color", colour);
            s->setUniform1b("illuminationOn", true);
            s->setUniform1f("sun_region", 0.98f);
            s->setUniform1f("horizon_region", 0.0087f);
            s->setUniform1f("ground_factor", 1.0f);
            s->setUniform3f("adj_sun_direction", direction);
            s->setUniform1f("haze", 2.0f);
        }
        endEdit(handle);
        if (lum::Shader* s = beginEditAs<lum::Shader>(handle)) {
            s->setUniform1b("use_cloud_map", images);
            if (images) s->setUniformTexture2D("cloud_map", cloud);
        }
        endEdit(handle);
        if (lum::Shader* s = beginEditAs<lum::Shader>(handle)) {
            s->setUniform1b("use_sky_map", images);
            if (images) s->setUniformTextureCube("sky_map", cube);
        }
        endEdit(handle);
        forgetRendererHistory(state, iteration++);
    }
    lum::recorder::reset();
}

BENCHMARK(BM_FloorSunColourMultiplyAdds)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_SunColour)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_FloorSkyUniformCalls, NoImages, false)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_SkyLaterUpdate, NoImages, false)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_FloorSkyUniformCalls, CloudAndSkyImages, true)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_SkyLaterUpdate, CloudAndSkyImages, true)->Repetitions(3)->ReportAggregatesOnly(true);

} // namespace
