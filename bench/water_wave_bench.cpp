/*
 * Times the water wave generator as a whole and in its stages, and sets its transform beside other
 * ways of transforming the same data. The stage benchmarks share one set of wave arguments, and
 * the transform benchmarks begin each pass from a copy of one spectrum, so their figures can be
 * compared. PlainFFT and transformGrid supply the reference transforms: rows then columns of the
 * grid, or the whole grid as one long line. Setup stays outside the timed loops, and each
 * benchmark also reports its fastest repetition.
 */
#include "materials/WaterWave.h"

#include "support/WaterWaveColumnOrder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

namespace {

using namespace Ulvo::LumoraShaderInterface;

constexpr int kN = WaterWaveGenerator::kWidth;
constexpr int kM = WaterWaveGenerator::kHeight;
// The spectrum holds two floats for each cell, which is why buffer sizes below are written as 2 *
// kCells.
constexpr int kCells = kN * kM;

// The machine is shared: the fastest repetition is the figure least disturbed by others.
double fastest(const std::vector<double>& times)
{
    // The list must not be empty, since the end iterator would be dereferenced. The library
    // computes such statistics only when a benchmark is run with several repetitions.
    return *std::min_element(times.begin(), times.end());
}

void generateOnce(WaterWaveGenerator& generator)
{
    // The first four arguments match those given to initSpectrum elsewhere here, and the last
    // matches the one given to evolveSpectrum. Change them together, or the stage timings no
    // longer describe the same wave as the whole.
    generator.generate(1.0f, 6.0f, {1.0f, 1.0f}, 0.1f, 0.0f);
}

std::vector<float> waveSpectrum()
{
    WaterWaveGenerator generator;
    generator.initSpectrum(1.0f, 6.0f, {1.0f, 1.0f}, 0.1f);
    // Copies the floats out, because the generator is destroyed on return. The braces hold two
    // pointers, which cannot become floats, so the vector takes them as the two ends of a range.
    return {generator.initialSpectrum(), generator.initialSpectrum() + 2 * kCells};
}

// The floor: a textbook radix-2 transform with a table of twiddles, on the rows of the grid and then on its
// columns, as an ordinary 512 x 512 two-dimensional transform is done.
class PlainFFT {
public:
    // The length must be a power of two: the bit reversal and the doubling butterflies both depend
    // on it. Both tables are built here, so transform itself computes no sines or cosines.
    explicit PlainFFT(int n) : m_n(n), m_twiddles(n / 2), m_reversed(n)
    {
        for (int k = 0; k < n / 2; ++k)
            m_twiddles[k] = std::polar(1.0f, static_cast<float>(6.283185307179586 * k / n));
        // Finds the exponent of the length: 512 gives 9 and 262144 gives 18.
        int bits = 0;
        while ((1 << bits) < n)
            ++bits;
        for (int i = 0; i < n; ++i) {
            int r = 0;
            // Mirrors the low bits of the index. With n = 8 there are 3 bits, so 3 (011) becomes 6
            // (110), and 6 becomes 3.
            for (int b = 0; b < bits; ++b)
                if (i & (1 << b)) r |= 1 << (bits - 1 - b);
            m_reversed[i] = r;
        }
    }

    // Works in place on m_n values. The twiddles have positive angles and nothing is scaled at the
    // end, so the result is the unnormalised sum.
    void transform(std::complex<float>* x) const
    {
        // Reordering must come before the butterflies, which expect bit-reversed input. The
        // comparison swaps each pair once; without it the second visit would undo the first.
        for (int i = 0; i < m_n; ++i)
            if (i < m_reversed[i]) std::swap(x[i], x[m_reversed[i]]);
        for (int h = 1; h < m_n; h *= 2) {
            // One table serves all passes by striding through it. For n = 8 and h = 2 the step is
            // 2, so j = 0 and 1 read entries 0 and 2, the angles 0 and a quarter turn.
            const int step = m_n / (2 * h);
            for (int b = 0; b < m_n; b += 2 * h)
                for (int j = 0; j < h; ++j) {
                    // The product is kept in t because both outputs need it, and the upper slot is
                    // written before x[b + j] changes.
                    const std::complex<float> t = m_twiddles[j * step] * x[b + j + h];
                    x[b + j + h] = x[b + j] - t;
                    x[b + j] += t;
                }
        }
    }

private:
    int m_n;
    std::vector<std::complex<float>> m_twiddles;
    std::vector<int> m_reversed;
};

void transformGrid(const PlainFFT& fft, std::complex<float>* grid, std::complex<float>* column)
{
    for (int r = 0; r < kM; ++r)
        fft.transform(grid + r * kN);
    // Each column is gathered into contiguous scratch, transformed and scattered back, since
    // transform takes adjacent values. The scratch needs kM elements, and one fft serves rows and
    // columns only while kN equals kM.
    for (int c = 0; c < kN; ++c) {
        for (int r = 0; r < kM; ++r)
            column[r] = grid[r * kN + c];
        fft.transform(column);
        for (int r = 0; r < kM; ++r)
            grid[r * kN + c] = column[r];
    }
}

void BM_WaveTextureGeneration(benchmark::State& state)
{
    WaterWaveGenerator generator;
    for (auto _ : state) {
        generateOnce(generator);
        benchmark::DoNotOptimize(generator.image());
    }
}
BENCHMARK(BM_WaveTextureGeneration)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);

void BM_WaveSpectrum(benchmark::State& state)
{
    WaterWaveGenerator generator;
    for (auto _ : state) {
        generator.initSpectrum(1.0f, 6.0f, {1.0f, 1.0f}, 0.1f);
        benchmark::DoNotOptimize(generator.initialSpectrum());
    }
}
BENCHMARK(BM_WaveSpectrum)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);

void BM_WaveEvolveAndImage(benchmark::State& state)
{
    WaterWaveGenerator generator;
    generator.initSpectrum(1.0f, 6.0f, {1.0f, 1.0f}, 0.1f);
    for (auto _ : state) {
        // Only evolution and imaging are timed; the initial spectrum is made once before the loop.
        generator.evolveSpectrum(0.0f);
        generator.toImage();
        benchmark::DoNotOptimize(generator.image());
    }
}
BENCHMARK(BM_WaveEvolveAndImage)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);

// Each transform starts from a fresh copy of the spectrum; the copy alone is measured as well.
void BM_SpectrumCopy(benchmark::State& state)
{
    const std::vector<float> spectrum = waveSpectrum();
    std::vector<float> data(spectrum.size());
    for (auto _ : state) {
        std::memcpy(data.data(), spectrum.data(), spectrum.size() * sizeof(float));
        benchmark::DoNotOptimize(data.data());
        // Makes the copied floats count as observed memory, so that the compiler cannot drop the
        // copy.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SpectrumCopy)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);

void BM_WaveTransform(benchmark::State& state)
{
    const std::vector<float> spectrum = waveSpectrum();
    std::vector<float> data(spectrum.size());
    for (auto _ : state) {
        // The transform overwrites its input, so without this copy the next pass would transform
        // its own output. Subtract the BM_SpectrumCopy time to get the transform alone.
        std::memcpy(data.data(), spectrum.data(), spectrum.size() * sizeof(float));
        inverseFFT(data.data(), 2 * kCells);
        benchmark::DoNotOptimize(data.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_WaveTransform)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);

void BM_WaveTransformColumnOrder(benchmark::State& state)
{
    const std::vector<float> spectrum = waveSpectrum();
    std::vector<float> data(spectrum.size());
    for (auto _ : state) {
        std::memcpy(data.data(), spectrum.data(), spectrum.size() * sizeof(float));
        ulsi_test::columnOrderTransform(data.data(), 2 * kCells);
        benchmark::DoNotOptimize(data.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_WaveTransformColumnOrder)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);

void BM_PlainFFT512x512(benchmark::State& state)
{
    const std::vector<float> spectrum = waveSpectrum();
    std::vector<std::complex<float>> grid(kCells);
    std::vector<std::complex<float>> column(kM);
    const PlainFFT fft(kN);
    for (auto _ : state) {
        // std::complex<float> is laid out as two adjacent floats, so the raw spectrum can be
        // copied straight in.
        std::memcpy(static_cast<void*>(grid.data()), spectrum.data(), spectrum.size() * sizeof(float));
        transformGrid(fft, grid.data(), column.data());
        benchmark::DoNotOptimize(grid.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainFFT512x512)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);

void BM_PlainFFT262144(benchmark::State& state)
{
    const std::vector<float> spectrum = waveSpectrum();
    std::vector<std::complex<float>> data(kCells);
    // Treats all cells as a single line of 262144 values, which takes 18 butterfly passes.
    const PlainFFT fft(kCells);
    for (auto _ : state) {
        std::memcpy(static_cast<void*>(data.data()), spectrum.data(), spectrum.size() * sizeof(float));
        fft.transform(data.data());
        benchmark::DoNotOptimize(data.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainFFT262144)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);

} // namespace
