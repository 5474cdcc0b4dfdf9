// Image conversions per megapixel, each beside a memcpy of the same number of
// output bytes in the same run: the ratio of the two times is the figure.

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "UlvoLumoraShaderInterface/AImageReader.h"
#include "UlvoLumoraShaderInterface/TextureParameters.h"
#include "support/InMemoryImageReader.h"
#include "textures/ImageConversions.h"

namespace {

using ulsi_test::InMemoryImage;
using ulsi_test::InMemoryImageReader;
using Ulvo::LumoraShaderInterface::AImageReader;
using Ulvo::LumoraShaderInterface::TexelBuffers;
using Ulvo::LumoraShaderInterface::TextureParameters;
using Ulvo::LumoraShaderInterface::UnicodeString;

constexpr int kImageSize = 2048;
constexpr int kFaceSize = 1024;

struct Scenario {
    const wchar_t* path;
    TextureParameters key;
    std::size_t outputBytes;
    double megapixels;
};

InMemoryImageReader& reader()
{
    static InMemoryImageReader* const images = [] {
        auto* r = new InMemoryImageReader();
        // Smooth gradients with some texture, so the normal filter sees slopes.
        const auto pattern = [](int x, int y, int c) {
            return double((x * 7 + y * 3 + c * 50 + (x ^ y)) & 255);
        };
        r->addImage(UnicodeString(L"rgb8"),
                    InMemoryImage::generate(kImageSize, kImageSize, 3, AImageReader::PixelDataInt8, pattern));
        r->addImage(UnicodeString(L"rgba32f"),
                    InMemoryImage::generate(kImageSize, kImageSize, 4, AImageReader::PixelDataFloat32,
                                            [&](int x, int y, int c) { return pattern(x, y, c) / 255.0; }));
        // A vertical strip: six faces one under the other.
        r->addImage(UnicodeString(L"cube8"), InMemoryImage::generate(kFaceSize, 6 * kFaceSize, 3,
                                                                     AImageReader::PixelDataInt8, pattern));
        return r;
    }();
    return *images;
}

Scenario scenario(int which)
{
    const double imageMegapixels = double(kImageSize) * kImageSize / 1e6;
    const std::size_t imagePixels = std::size_t(kImageSize) * kImageSize;
    switch (which) {
    case 0: {
        TextureParameters key(UnicodeString(L"rgb8"), false, false);
        return {L"rgb8", key, imagePixels * 3, imageMegapixels};
    }
    case 1: {
        TextureParameters key(UnicodeString(L"rgba32f"), false, false);
        key.channels = 4;
        return {L"rgba32f", key, imagePixels * 4 * sizeof(float), imageMegapixels};
    }
    case 2: {
        TextureParameters key(UnicodeString(L"rgb8"), false, false);
        key.heightToNormal = true;
        key.smoothNormals = true;
        key.normalFormat = 1;
        return {L"rgb8", key, imagePixels * 3 * sizeof(float), imageMegapixels};
    }
    default: {
        TextureParameters key(UnicodeString(L"cube8"), false, true);
        const std::size_t facePixels = std::size_t(kFaceSize) * kFaceSize;
        return {L"cube8", key, 6 * facePixels * 3, 6 * double(facePixels) / 1e6};
    }
    }
}

void setCounters(benchmark::State& state, const Scenario& s)
{
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.outputBytes));
    state.counters["Mpix"] = benchmark::Counter(s.megapixels, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_Conversion(benchmark::State& state)
{
    Scenario s = scenario(static_cast<int>(state.range(0)));
    InMemoryImageReader& images = reader();
    for (auto _ : state) {
        images.newImageFile(UnicodeString(s.path));
        lum::TextureDescriptor descriptor;
        TexelBuffers buffers;
        if (!makeImageTexels(images, s.key, descriptor, buffers)) state.SkipWithError("conversion failed");
        benchmark::DoNotOptimize(descriptor.texels);
        benchmark::DoNotOptimize(descriptor.faces[5]);
        benchmark::ClobberMemory();
    }
    setCounters(state, s);
}

void BM_MemcpyFloor(benchmark::State& state)
{
    const Scenario s = scenario(static_cast<int>(state.range(0)));
    std::vector<unsigned char> source(s.outputBytes, 1);
    std::vector<unsigned char> target(s.outputBytes);
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), s.outputBytes);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    setCounters(state, s);
}

// The same copy into memory allocated for it, as the conversions allocate
// their texels: large arrays come fresh from the system, and touching their
// pages costs more than the copy.
void BM_FreshMemcpyFloor(benchmark::State& state)
{
    const Scenario s = scenario(static_cast<int>(state.range(0)));
    std::vector<unsigned char> source(s.outputBytes, 1);
    for (auto _ : state) {
        std::unique_ptr<unsigned char[]> target(new unsigned char[s.outputBytes]);
        std::memcpy(target.get(), source.data(), s.outputBytes);
        benchmark::DoNotOptimize(target.get());
        benchmark::ClobberMemory();
    }
    setCounters(state, s);
}

// 0 plain 8-bit RGB, 1 four-channel float, 2 smoothed float normals of an
// 8-bit image, 3 a cube of six 1024 x 1024 8-bit RGB faces.
void scenarios(benchmark::internal::Benchmark* b)
{
    b->ArgName("scenario")->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_Conversion)->Apply(scenarios);
BENCHMARK(BM_MemcpyFloor)->Apply(scenarios);
BENCHMARK(BM_FreshMemcpyFloor)->Apply(scenarios);

} // namespace
