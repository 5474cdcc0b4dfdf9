// Image conversions beside the reader's own cost in the same run. A conversion cannot do less than make the
// getter calls it makes on the same reader and fill an output array of its size, so its floor
// (BM_ReaderFloor) is exactly that: the same calls in the same order into a buffer, plus a memcpy of the
// output's bytes into a freshly allocated array, as every conversion allocates one. The two memcpy floors
// alone are kept for comparison with earlier figures.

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

// The getter a conversion calls once per pixel, and the order of its calls.
enum class Reads {
    Rgb16BottomRowFirst,   // plain 8-bit RGB: the 16-bit three-channel getter
    Rgba32fBottomRowFirst, // plain float RGBA: the float four-channel getter
    Rgb32fReaderOrder,     // heights of the normal conversion: the float three-channel getter
    CubeRgb16Faces,        // cube faces: the 16-bit three-channel face getter, rows mirrored
};

struct Scenario {
    const wchar_t* path;
    TextureParameters key;
    Reads reads;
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
        return {L"rgb8", key, Reads::Rgb16BottomRowFirst, imagePixels * 3, imageMegapixels};
    }
    case 1: {
        TextureParameters key(UnicodeString(L"rgba32f"), false, false);
        key.channels = 4;
        return {L"rgba32f", key, Reads::Rgba32fBottomRowFirst, imagePixels * 4 * sizeof(float),
                imageMegapixels};
    }
    case 2: {
        TextureParameters key(UnicodeString(L"rgb8"), false, false);
        key.heightToNormal = true;
        key.smoothNormals = true;
        key.normalFormat = 1;
        return {L"rgb8", key, Reads::Rgb32fReaderOrder, imagePixels * 3 * sizeof(float), imageMegapixels};
    }
    default: {
        TextureParameters key(UnicodeString(L"cube8"), false, true);
        const std::size_t facePixels = std::size_t(kFaceSize) * kFaceSize;
        return {L"cube8", key, Reads::CubeRgb16Faces, 6 * facePixels * 3, 6 * double(facePixels) / 1e6};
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

// Calls read(x, y, samples) once per position in the conversion's order: bottom row first, or top row
// first with each row mirrored. Each pixel's samples land in a one-row buffer that stays in cache, so this
// is the calls' cost alone.
template <class T, int N, class Read> void readRows(int width, int height, bool bottomRowFirst, Read read)
{
    std::vector<T> row(static_cast<std::size_t>(width) * N);
    for (int r = 0; r < height; ++r) {
        for (int i = 0; i < width; ++i) {
            const int x = bottomRowFirst ? i : width - 1 - i;
            read(x, bottomRowFirst ? height - 1 - r : r, row.data() + static_cast<std::size_t>(x) * N);
        }
        benchmark::DoNotOptimize(row.data());
    }
}

void readLikeTheConversion(AImageReader& images, Reads reads)
{
    switch (reads) {
    case Reads::Rgb16BottomRowFirst:
        readRows<unsigned short, 3>(
            images.getWidth(), images.getHeight(), true,
            [&](int x, int y, unsigned short* t) { images.getPixel(x, y, t[0], t[1], t[2]); });
        break;
    case Reads::Rgba32fBottomRowFirst:
        readRows<float, 4>(images.getWidth(), images.getHeight(), true,
                           [&](int x, int y, float* t) { images.getPixel(x, y, t[0], t[1], t[2], t[3]); });
        break;
    case Reads::Rgb32fReaderOrder: {
        // Reader order: rows from y = 0, each from x = 0.
        const int width = images.getWidth();
        const int height = images.getHeight();
        std::vector<float> row(static_cast<std::size_t>(width) * 3);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x)
                images.getPixel(x, y, row[3 * x], row[3 * x + 1], row[3 * x + 2]);
            benchmark::DoNotOptimize(row.data());
        }
        break;
    }
    case Reads::CubeRgb16Faces:
        for (int side = 0; side < 6; ++side)
            readRows<unsigned short, 3>(
                images.getCubeWidth(), images.getCubeHeight(), false, [&](int x, int y, unsigned short* t) {
                    images.getCubePixel(static_cast<AImageReader::cubeSide>(side), x, y, t[0], t[1], t[2]);
                });
        break;
    }
}

void BM_ReaderFloor(benchmark::State& state)
{
    const Scenario s = scenario(static_cast<int>(state.range(0)));
    InMemoryImageReader& images = reader();
    std::vector<unsigned char> source(s.outputBytes, 1);
    for (auto _ : state) {
        images.newImageFile(UnicodeString(s.path));
        readLikeTheConversion(images, s.reads);
        std::unique_ptr<unsigned char[]> target(new unsigned char[s.outputBytes]);
        std::memcpy(target.get(), source.data(), s.outputBytes);
        benchmark::DoNotOptimize(target.get());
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
BENCHMARK(BM_ReaderFloor)->Apply(scenarios);
BENCHMARK(BM_MemcpyFloor)->Apply(scenarios);
BENCHMARK(BM_FreshMemcpyFloor)->Apply(scenarios);

} // namespace
