// Reading an IES file of a 1-degree web (181 vertical by 361 horizontal angles) beside strtod over the same
// numbers from memory, and the resampling of that web with its three texture uploads beside a memcpy of the
// texels the uploads hand over. The time per output texel is reported as a counter.

#include "lights/ies/PhotometricWeb.h"
#include "lights/ies/TextReader.h"

#include "UlvoLumoraShaderInterface/Texture.h"

#include "lum/lum.h"
#include "lum/recorder.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Ulvo::LumoraShaderInterface;

constexpr int kVertical = 181;
constexpr int kHorizontal = 361;

double fastest(const std::vector<double>& times)
{
    return *std::min_element(times.begin(), times.end());
}

// The numbers of the file, in file order after the TILT line, as a lamp maker's tool writes them.
const std::vector<std::string>& webNumbers()
{
    static const std::vector<std::string> numbers = [] {
        std::vector<std::string> out;
        char text[32];
        const auto add = [&](const char* format, double value) {
            std::snprintf(text, sizeof text, format, value);
            out.emplace_back(text);
        };
        for (double value : {1.0, 1000.0, 1.0, double(kVertical), double(kHorizontal), 1.0, 2.0, 0.0, 0.0, 0.0})
            add("%g", value);
        for (double value : {1.0, 1.0, 60.0})
            add("%g", value);
        for (int v = 0; v < kVertical; ++v)
            add("%.1f", double(v));
        for (int h = 0; h < kHorizontal; ++h)
            add("%.1f", double(h));
        for (int h = 0; h < kHorizontal; ++h)
            for (int v = 0; v < kVertical; ++v)
                add("%.2f", 1000.0 * std::cos(v * 3.14159265 / 360.0) * (1.0 + 0.2 * std::sin(h * 0.05)) + 0.125);
        return out;
    }();
    return numbers;
}

// The file: header, keywords and TILT line, the lamp and ballast lines, then ten numbers to a line.
const std::string& webFile()
{
    static const std::string text = [] {
        const std::vector<std::string>& numbers = webNumbers();
        std::string out = "IESNA:LM-63-1995\n[TEST] benchmark web\n[MANUFAC] none\nTILT=NONE\n";
        std::size_t k = 0;
        const auto line = [&](std::size_t count) {
            for (std::size_t end = k + count; k < end; ++k)
                out += numbers[k] + (k + 1 == end ? "\n" : " ");
        };
        line(10);
        line(3);
        for (const std::size_t section : {std::size_t(kVertical), std::size_t(kHorizontal)})
            for (std::size_t left = section; left > 0; left -= std::min<std::size_t>(left, 10))
                line(std::min<std::size_t>(left, 10));
        for (int h = 0; h < kHorizontal; ++h)
            for (std::size_t left = kVertical; left > 0; left -= std::min<std::size_t>(left, 10))
                line(std::min<std::size_t>(left, 10));
        return out;
    }();
    return text;
}

void BM_IESReadWebFromMemory(benchmark::State& state)
{
    const std::string& text = webFile();
    for (auto _ : state) {
        PhotometricWeb web;
        web.setReader(std::make_unique<MemoryTextReader>(text));
        web.load(UnicodeString(L"web.ies"));
        if (!web.record() || web.record()->candelas.size() != std::size_t(kVertical) * kHorizontal) std::abort();
        benchmark::DoNotOptimize(web.record());
    }
    state.counters["numbers"] = double(webNumbers().size());
}
BENCHMARK(BM_IESReadWebFromMemory)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);

void BM_IESReadWebFromFile(benchmark::State& state)
{
    const std::string path =
        (std::filesystem::temp_directory_path() / ("ulsi_ies_bench_" + std::to_string(getpid()) + ".ies")).string();
    std::ofstream(path, std::ios::binary) << webFile();
    const UnicodeString name(std::wstring(path.begin(), path.end()).c_str());
    for (auto _ : state) {
        PhotometricWeb web;
        web.load(name);
        if (!web.record() || web.record()->candelas.size() != std::size_t(kVertical) * kHorizontal) std::abort();
        benchmark::DoNotOptimize(web.record());
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_IESReadWebFromFile)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);

// The floor: strtod over the same numbers, space-separated in one text in memory.
void BM_StrtodSameNumbers(benchmark::State& state)
{
    std::string text;
    for (const std::string& number : webNumbers())
        text += number + ' ';
    const std::size_t count = webNumbers().size();
    for (auto _ : state) {
        const char* p = text.c_str();
        double sum = 0.0;
        for (std::size_t k = 0; k < count; ++k) {
            char* end = nullptr;
            sum += std::strtod(p, &end);
            p = end;
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_StrtodSameNumbers)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);

std::unique_ptr<PhotometricWeb> loadedWeb()
{
    auto web = std::make_unique<PhotometricWeb>();
    web->setReader(std::make_unique<MemoryTextReader>(webFile()));
    web->load(UnicodeString(L"web.ies"));
    return web;
}

void setTexelCounter(benchmark::State& state, const PhotometricWeb& web)
{
    state.counters["per_texel"] = benchmark::Counter(double(web.grid().vertical) * web.grid().horizontal,
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}

// Resampling, tables and the three uploads into the stand-in renderer, which copies the texels.
void BM_WebResampleAndUpload(benchmark::State& state)
{
    const auto web = loadedWeb();
    TextureRef map(Texture::createUncachedHandle());
    TextureRef theta(Texture::createUncachedHandle());
    TextureRef phi(Texture::createUncachedHandle());
    web->setTextureHandles(map.handle(), theta.handle(), phi.handle());
    for (auto _ : state) {
        if (!web->rebuild(lum::invalidHandle(lum::ClassShader))) std::abort();
        state.PauseTiming();
        lum::recorder::reset();
        state.ResumeTiming();
    }
    setTexelCounter(state, *web);
}
BENCHMARK(BM_WebResampleAndUpload)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);

// The same without textures: resampling and tables alone.
void BM_WebResample(benchmark::State& state)
{
    const auto web = loadedWeb();
    for (auto _ : state)
        if (!web->rebuild(lum::invalidHandle(lum::ClassShader))) std::abort();
    setTexelCounter(state, *web);
}
BENCHMARK(BM_WebResample)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);

// A floor for the resampling: the cheapest lookup of the same grid, bilinear on the file's regular 1-degree
// table, one output texel at a time.
void BM_BilinearResampleFloor(benchmark::State& state)
{
    const auto web = loadedWeb();
    web->rebuild(lum::invalidHandle(lum::ClassShader));
    const int n = web->grid().vertical;
    const int m = web->grid().horizontal;
    const std::vector<float>& candelas = web->record()->candelas;
    const float scale = 1.0f / web->record()->maxCandela;
    std::vector<float> out(static_cast<std::size_t>(n) * m);
    for (auto _ : state) {
        for (int j = 0; j < m; ++j) {
            const double phi = j * 360.0 / (m - 1);
            const int h0 = std::min(static_cast<int>(phi), kHorizontal - 2);
            const float hf = static_cast<float>(phi - h0);
            for (int i = 0; i < n; ++i) {
                const double theta = i * 180.0 / (n - 1);
                const int v0 = std::min(static_cast<int>(theta), kVertical - 2);
                const float vf = static_cast<float>(theta - v0);
                const float* a = candelas.data() + static_cast<std::size_t>(h0) * kVertical + v0;
                const float* b = a + kVertical;
                const float top = a[0] + vf * (a[1] - a[0]);
                const float bottom = b[0] + vf * (b[1] - b[0]);
                out[static_cast<std::size_t>(j) * n + i] = (top + hf * (bottom - top)) * scale;
            }
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    setTexelCounter(state, *web);
}
BENCHMARK(BM_BilinearResampleFloor)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);

// The floor of the uploads: copying the texels of the three textures once, as the renderer does.
void BM_MemcpyWebTexels(benchmark::State& state)
{
    const auto web = loadedWeb();
    web->rebuild(lum::invalidHandle(lum::ClassShader));
    const std::size_t texels = web->map().size() * 2 + web->thetaCDF().size();
    std::vector<float> source(texels, 0.5f);
    std::vector<float> target(texels);
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), texels * sizeof(float));
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    setTexelCounter(state, *web);
}
BENCHMARK(BM_MemcpyWebTexels)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);

} // namespace
