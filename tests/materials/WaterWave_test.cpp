/*
 * Checks the wave image from its random numbers to its upload as a texture. The generator fills an
 * initial spectrum from seeded draws, turns it to a point in time, transforms it in place into
 * heights and stores the slopes of those heights as RGB bytes; the texture class writes these
 * bytes to a renderer texture. The calls have to come in that order: initSpectrum, evolveSpectrum,
 * toImage, or generate for the three together. Each stage is compared with a slower or simpler
 * calculation of its own, and a hash pins the result as a whole.
 */
#include "materials/WaterWave.h"
#include "materials/WaterWaveTexture.h"

#include "lum/lum.h"
#include "lum/recorder.h"

#include "support/WaterWaveColumnOrder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

// The reference values below round every step, as the library does.
#if defined(__clang__)
#pragma clang fp contract(off)
#elif defined(__GNUC__)
#pragma GCC optimize("fp-contract=off")
#endif

namespace {

using namespace Ulvo::LumoraShaderInterface;

// Columns per row; kM is the number of rows. Cell (r, c) is therefore at index r * kN + c, with
// two floats in a spectrum and three bytes in the image.
constexpr int kN = WaterWaveGenerator::kWidth;
constexpr int kM = WaterWaveGenerator::kHeight;
constexpr int kCells = kN * kM;
constexpr double kTwoPi = 6.283185307179586;

// The water's usual settings: wind (1, 1), gravity 6, small-wave factor 0.1, time 0.
constexpr float kAmplitude = 1.0f;
// The wind (1, 1) has a squared length of 2, so this gravity gives a largest wave of 2 / 6, or one
// third.
constexpr float kGravity = 6.0f;
constexpr float kSmallWaveFactor = 0.1f;
constexpr lum::Vec2f kWind = {1.0f, 1.0f};

// FNV-1a in 64 bits. The multiplication is meant to wrap, which is well defined for unsigned
// types. The result depends on the order of the bytes, so exchanged texels change it as well.
std::uint64_t fnv1a(const std::uint8_t* bytes, std::size_t size)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (std::size_t i = 0; i < size; ++i) {
        hash ^= bytes[i];
        hash *= 1099511628211ull;
    }
    return hash;
}

// Returns a copy, so an image taken from one run can still be compared after the generator has run
// again.
std::vector<std::uint8_t> imageOf(const WaterWaveGenerator& generator)
{
    return {generator.image(), generator.image() + kCells * 3};
}

TEST(WaterWaveRandom, YieldsTheClassicSequence)
{
    // The portable rand's well-known first values after seed 1.
    const int expected[] = {16838, 5758, 10113, 17515, 31051, 5627, 23010, 7419, 16212, 4086};
    WaveRandom random;
    random.seed(1);
    for (int value : expected)
        EXPECT_EQ(random.next(), value);
}

// Notes the second value after seed 7, then replays the sequence with a generation between the
// first and second. A std::rand call inside the generator would move the sequence on, and a
// std::srand would restart it; either would change the last value.
TEST(WaterWaveRandom, LeavesTheHostSequenceAlone)
{
    std::srand(7);
    std::rand();
    const int second = std::rand();
    std::srand(7);
    std::rand();
    WaterWaveGenerator generator;
    generator.generate(kAmplitude, kGravity, kWind, kSmallWaveFactor, 0.0f);
    EXPECT_EQ(std::rand(), second);
}

// The length passed to inverseFFT counts floats, two per complex point. The results are not
// divided by the length: an impulse at 0 gives ones, not eighths. An impulse at 1 gives turns in
// the positive direction, so point 2 of 8 is (0, 1). One point, or a count that is no power of
// two, leaves the data untouched.
TEST(WaterWaveTransform, SmallCases)
{
    const double eighth = kTwoPi / 8.0;
    struct Case {
        const char* name;
        std::vector<float> input;
        std::vector<std::complex<double>> expected; // empty: the data stays as it was
    };
    std::vector<std::complex<double>> ones(8, 1.0);
    std::vector<std::complex<double>> turns;
    for (int m = 0; m < 8; ++m)
        turns.push_back(std::polar(1.0, eighth * m));
    const Case cases[] = {
        {"impulse at 0", {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, ones},
        {"impulse at 1", {0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, turns},
        {"one value", {3, 4}, {}},
        {"six values", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<float> data = c.input;
        inverseFFT(data.data(), static_cast<int>(data.size()));
        if (c.expected.empty()) {
            EXPECT_EQ(data, c.input);
            continue;
        }
        for (std::size_t m = 0; m < c.expected.size(); ++m) {
            EXPECT_NEAR(data[2 * m], c.expected[m].real(), 1e-6) << "point " << m;
            EXPECT_NEAR(data[2 * m + 1], c.expected[m].imag(), 1e-6) << "point " << m;
        }
    }
    inverseFFT(nullptr, 16); // harmless
}

TEST(WaterWaveTransform, MatchesTheColumnOrderBitForBit)
{
    std::mt19937 engine(12345);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    // Sizes on both sides of the transform's cache block, the wave grid itself, and one beyond the stages
    // whose twiddles are kept.
    for (int n : {2, 4, 8, 32, 64, 2048, 4096, 8192, 65536, kCells, 2 * kCells}) {
        SCOPED_TRACE(n);
        std::vector<float> data(2 * static_cast<std::size_t>(n));
        for (float& x : data)
            x = value(engine);
        std::vector<float> expected = data;
        // Both transforms work in place, so each gets its own copy of the same input.
        ulsi_test::columnOrderTransform(expected.data(), 2 * n);
        inverseFFT(data.data(), 2 * n);
        // Stricter than comparing floats: memcmp also tells -0 from +0. The two versions must
        // therefore do the same arithmetic on each value, even if they visit the data in a
        // different order.
        EXPECT_EQ(std::memcmp(data.data(), expected.data(), data.size() * sizeof(float)), 0);
    }
}

TEST(WaterWaveGenerator, SpectrumSettings)
{
    WaterWaveGenerator generator;
    generator.initSpectrum(kAmplitude, kGravity, kWind, kSmallWaveFactor);
    EXPECT_EQ(generator.windDirection().x, 0.70710677f);
    EXPECT_EQ(generator.windDirection().y, 0.70710677f);
    // One third itself would round to 0.33333334. The value is one step lower because the rounded
    // length 1.4142135 is squared, which gives 1.9999999, before the division by 6. A reordered
    // formula would show here.
    EXPECT_EQ(generator.largestWave(), 0.33333331f);
    EXPECT_EQ(generator.smallWave(), 0.033333331f);
    EXPECT_EQ(generator.gravity(), kGravity);
    EXPECT_EQ(generator.amplitude(), kAmplitude);
}

// h0 of a cell from scratch: the cell's four draws of the sequence after the seed, Box-Muller and the
// Phillips spectrum, all in double.
std::complex<double> initialValueOf(int r, int c, double amplitude, double gravity, double windX,
                                    double windY, double smallWaveFactor)
{
    WaveRandom random;
    random.seed(static_cast<unsigned int>(WaterWaveGenerator::kSeed));
    // A cell uses four draws, two for each Gaussian, and cells with a zero value use theirs too.
    // That fixes the place of a cell in the sequence: cell (0, 1) starts after 4 draws, cell (1,
    // 0) after 4 * 512 = 2048.
    for (int i = 0; i < 4 * (r * kN + c); ++i)
        random.next();
    const auto gaussian = [&random] {
        // Adding one moves the range from 0..32767 to 1..32768, so u1 is never zero and its
        // logarithm stays finite. The two draws are separate statements because their order
        // decides which one becomes the radius.
        const double u1 = (random.next() + 1) / 32768.0;
        const double u2 = (random.next() + 1) / 32768.0;
        return std::cos(kTwoPi * u2) * std::sqrt(-2.0 * std::log(u1));
    };
    const double g1 = gaussian();
    const double g2 = gaussian();
    // Wave numbers go in steps of two, from -512 to 510, with zero at index 256. Column 258 gives
    // 4 and row 257 gives 2.
    const double kx = 2 * c - kN;
    const double ky = 2 * r - kM;
    const double k = std::hypot(kx, ky);
    // Has to come before the divisions by k below. The centre cell has no direction and is defined
    // as zero.
    if (k == 0) return 0.0;
    const double windLength = std::hypot(windX, windY);
    const double largest = windLength * windLength / gravity;
    const double small = largest * smallWaveFactor;
    const double d = (kx * windX + ky * windY) / (k * windLength);
    // d is the cosine between the wave and the wind. Waves across or against the wind get no
    // energy; without this check, the square of d below would let the opposing ones through.
    if (d <= 0) return 0.0;
    const double p = amplitude * std::exp(-1.0 / (k * largest * k * largest) - k * small * k * small) /
                     (k * k * k * k) * d * d;
    const double a = std::sqrt(p / 2);
    return {g1 * a, g2 * a};
}

TEST(WaterWaveGenerator, InitialSpectrumFollowsTheCellsDraws)
{
    WaterWaveGenerator generator;
    // Differs from 1 so that an amplitude left out of the formula would be noticed. The values
    // grow with its square root.
    const float amplitude = 0.75f;
    generator.initSpectrum(amplitude, kGravity, kWind, kSmallWaveFactor);
    struct Cell {
        int r, c;
        bool zero;
    };
    // For cell (250, 262) the wave numbers are 12 and -12, whose product with the wind (1, 1) is
    // exactly zero. The nonzero cells lie on both sides of the centre row.
    const Cell cells[] = {
        {256, 256, true}, // k = 0
        {100, 100, true}, // against the wind
        {250, 262, true}, // across the wind: d = 0
        {257, 258, false}, {260, 262, false}, {270, 265, false}, {252, 300, false},
    };
    for (const Cell& cell : cells) {
        SCOPED_TRACE(testing::Message() << "cell " << cell.r << ", " << cell.c);
        const float* value = generator.initialSpectrum() + 2 * (cell.r * kN + cell.c);
        const std::complex<double> expected =
            initialValueOf(cell.r, cell.c, amplitude, kGravity, kWind.x, kWind.y, kSmallWaveFactor);
        if (cell.zero) {
            EXPECT_EQ(value[0], 0.0f);
            EXPECT_EQ(value[1], 0.0f);
            continue;
        }
        ASSERT_NE(expected, 0.0);
        EXPECT_NEAR(value[0], expected.real(), 1e-5 * std::abs(expected));
        EXPECT_NEAR(value[1], expected.imag(), 1e-5 * std::abs(expected));
    }
}

TEST(WaterWaveGenerator, EvolveTurnsEachCellByItsDispersion)
{
    WaterWaveGenerator generator;
    generator.initSpectrum(kAmplitude, kGravity, kWind, kSmallWaveFactor);
    generator.evolveSpectrum(0.0f);
    // At time 0 the phase is zero, so the spectrum must equal the initial one exactly and not just
    // closely.
    for (int i = 0; i < 2 * kCells; ++i)
        ASSERT_EQ(generator.spectrum()[i], generator.initialSpectrum()[i]) << "float " << i;

    const float time = 0.37f;
    generator.evolveSpectrum(time);
    const int r = 260, c = 262;
    const float* h0 = generator.initialSpectrum() + 2 * (r * kN + c);
    const float* ht = generator.spectrum() + 2 * (r * kN + c);
    // The angle is sqrt(gravity * k) * time. Here the wave numbers are 12 and 8, k is about 14.42,
    // and the angle is about 9.302 * 0.37 = 3.44 radians.
    const double phase = std::sqrt(kGravity * std::hypot(2.0 * c - kN, 2.0 * r - kM)) * time;
    const std::complex<double> expected = std::complex<double>(h0[0], h0[1]) * std::polar(1.0, phase);
    ASSERT_GT(std::abs(expected), 0.0);
    EXPECT_NEAR(ht[0], expected.real(), 1e-5 * std::abs(expected));
    EXPECT_NEAR(ht[1], expected.imag(), 1e-5 * std::abs(expected));
}

TEST(WaterWaveGenerator, FixedSeedGivesTheFixedImage)
{
    WaterWaveGenerator first;
    first.generate(kAmplitude, kGravity, kWind, kSmallWaveFactor, 0.0f);
    const std::vector<std::uint8_t> image = imageOf(first);
    // Pinned: any change to the sequence, the spectrum, the transform or the bytes shows here.
    EXPECT_EQ(fnv1a(image.data(), image.size()), 0xcac9a953abc5615cull);

    // Equal only if generate starts the random sequence from its seed again; otherwise the second
    // run would continue with later draws.
    first.generate(kAmplitude, kGravity, kWind, kSmallWaveFactor, 0.0f);
    EXPECT_TRUE(imageOf(first) == image) << "second generation of one generator";
    WaterWaveGenerator second;
    second.generate(kAmplitude, kGravity, kWind, kSmallWaveFactor, 0.0f);
    EXPECT_TRUE(imageOf(second) == image) << "a second generator";
}

// Heights from a direct sum over the grid taken as one sequence, with the (-1)^(r + c) sign, and the texel's
// bytes from them, in double.
class DirectHeights {
public:
    explicit DirectHeights(const float* spectrum) : m_turn(kCells)
    {
        for (int q = 0; q < kCells; ++q)
            m_turn[q] = std::polar(1.0, kTwoPi * q / kCells);
        for (int m = 0; m < kCells; ++m)
            if (spectrum[2 * m] != 0.0f || spectrum[2 * m + 1] != 0.0f)
                m_terms.push_back({m, {spectrum[2 * m], spectrum[2 * m + 1]}});
    }

    double height(int r, int c) const
    {
        // Rows and columns wrap around, so the neighbour at -1 is the last one and the neighbour
        // at 512 the first.
        const long long p = static_cast<long long>((r + kM) % kM) * kN + (c + kN) % kN;
        std::complex<double> sum = 0.0;
        // The product of two cell indices can reach about 6.9e10, which is why the index is a long
        // long. Reducing it modulo kCells drops whole turns only.
        for (const Term& term : m_terms)
            sum += term.value * m_turn[static_cast<std::size_t>(term.index * p % kCells)];
        return ((r + c) % 2 == 0 ? 1.0 : -1.0) * sum.real();
    }

    std::vector<double> bytes(int r, int c) const
    {
        // The slope is the next height minus the previous one. With ez = 4 / 512, a flat spot
        // gives 0.5 * 255 + 0.5 = 128 for both slopes and 255.5, clamped to 255, for the third
        // channel. The values are not yet cut to whole bytes; the caller does that.
        const double dx = height(r, c + 1) - height(r, c - 1);
        const double dy = height(r + 1, c) - height(r - 1, c);
        const double ez = 2.0 * (1.0 / kM + 1.0 / kN);
        const double s = 0.5 / std::sqrt(dx * dx + dy * dy + ez * ez);
        std::vector<double> result;
        for (double v : {dx, dy, ez})
            result.push_back(std::clamp((s * v + 0.5) * 255.0 + 0.5, 0.0, 255.0));
        return result;
    }

private:
    struct Term {
        long long index;
        std::complex<double> value;
    };
    std::vector<std::complex<double>> m_turn;
    std::vector<Term> m_terms;
};

TEST(WaterWaveGenerator, TexelsMatchADirectSum)
{
    WaterWaveGenerator generator;
    generator.initSpectrum(kAmplitude, kGravity, kWind, kSmallWaveFactor);
    generator.evolveSpectrum(0.0f);
    // Must be built before toImage, which replaces the spectrum by the heights. That is also why
    // the heights are read through spectrum() below.
    const DirectHeights direct(generator.spectrum());
    generator.toImage();

    // The largest height sets the scale of the tolerance, since a height close to zero has no
    // useful relative accuracy of its own.
    double largest = 0.0;
    for (int i = 0; i < kCells; ++i)
        largest = std::max(largest, std::abs(static_cast<double>(generator.spectrum()[2 * i])));
    ASSERT_GT(largest, 0.0);

    // The first three pixels lie on an edge or corner and need wrapped neighbours. The list is
    // short because one height costs a sum over all the nonzero terms.
    const int pixels[][2] = {{0, 0}, {511, 300}, {128, 511}, {300, 201}, {77, 13}};
    for (const auto& pixel : pixels) {
        const int r = pixel[0], c = pixel[1];
        SCOPED_TRACE(testing::Message() << "pixel " << r << ", " << c);
        EXPECT_NEAR(generator.spectrum()[2 * (r * kN + c)], direct.height(r, c), 1e-5 * largest);
        const std::vector<double> expected = direct.bytes(r, c);
        const std::uint8_t* texel = generator.image() + 3 * (r * kN + c);
        // A difference of one is allowed because float and double may fall on different sides of a
        // whole number.
        for (int channel = 0; channel < 3; ++channel)
            EXPECT_NEAR(texel[channel], std::floor(expected[channel]), 1.0) << "channel " << channel;
    }
}

TEST(WaterWaveGenerator, NormalsOfKnownHeightFields)
{
    WaterWaveGenerator generator;
    const float ez = 2.0f * (1.0f / kM + 1.0f / kN);

    std::fill(generator.spectrum(), generator.spectrum() + 2 * kCells, 0.0f);
    generator.toImage();
    const std::uint8_t flat[3] = {128, 128, 255};
    for (int i = 0; i < kCells; ++i)
        ASSERT_EQ(std::memcmp(generator.image() + 3 * i, flat, 3), 0) << "flat field, cell " << i;

    // A constant spectrum transforms into one spike of height ez at cell (0, 0); its slopes show on the
    // neighbours across every edge.
    std::fill(generator.spectrum(), generator.spectrum() + 2 * kCells, 0.0f);
    // The spectrum has to be filled anew, since the previous toImage left its heights there. The
    // kCells equal terms add up to ez at cell (0, 0) and cancel elsewhere.
    for (int i = 0; i < kCells; ++i)
        generator.spectrum()[2 * i] = ez / kCells;
    generator.toImage();
    struct Expected {
        int r, c;
        std::uint8_t bytes[3];
    };
    // Cell (0, 1) has the spike on its left, so dx = -ez and the normal's length is ez * sqrt(2).
    // Its bytes are (0.5 - 0.3536) * 255 + 0.5 = 37.8, cut to 37, and 218.2, cut to 218. The spike
    // itself looks flat, because its slopes use only its neighbours.
    const Expected cells[] = {
        {0, 1, {37, 128, 218}},       {0, kN - 1, {218, 128, 218}}, {1, 0, {128, 37, 218}},
        {kM - 1, 0, {128, 218, 218}}, {0, 0, {128, 128, 255}},      {5, 5, {128, 128, 255}},
    };
    for (const Expected& cell : cells) {
        const std::uint8_t* texel = generator.image() + 3 * (cell.r * kN + cell.c);
        EXPECT_EQ(std::vector<int>(texel, texel + 3), std::vector<int>(cell.bytes, cell.bytes + 3))
            << "cell " << cell.r << ", " << cell.c;
    }
}

// Makes a texture instance directly and returns its handle. The caller has to destroy it;
// WaterWaveTexture is only given the handle.
lum::THandle newTexture()
{
    const int index = lum::handle_internal::createInstance(lum::invalidHandle(lum::ClassTexture));
    return lum::makeHandle(index, lum::ClassTexture);
}

TEST(WaterWaveTexture, UploadsTheImage)
{
    const lum::THandle handle = newTexture();
    // The argument order differs from generate: here the small-wave factor and the time come
    // before the wind. Both are floats, so the compiler would not notice an exchange.
    WaterWaveTexture waves(kAmplitude, kGravity, kSmallWaveFactor, 0.0f, kWind);
    EXPECT_EQ(waves.textureHandle(), lum::invalidHandle(lum::ClassTexture));
    waves.setTextureHandle(handle);
    // The recorder's counter is compared with its earlier value, so calls made before this point
    // do not matter.
    const int outsideBefore = lum::recorder::callsOutsideEdit();

    EXPECT_EQ(waves.update(), handle);
    const lum::recorder::TextureState state = lum::recorder::texture(handle);
    ASSERT_EQ(state.creations.size(), 1u);
    ASSERT_TRUE(state.contents.has_value());
    const lum::TextureDescriptor& d = state.contents->descriptor;
    EXPECT_EQ(d.dimension, 1);
    EXPECT_EQ(d.texelType, 0);
    EXPECT_EQ(d.channels, 3);
    EXPECT_EQ(d.mipmaps, 0);
    EXPECT_EQ(d.wrapU, 0);
    EXPECT_EQ(d.wrapV, 0);
    EXPECT_EQ(d.reserved1, 1);
    EXPECT_EQ(d.width, 512);
    EXPECT_EQ(d.height, 512);
    EXPECT_EQ(d.reserved2, 0);
    for (const void* face : d.faces)
        EXPECT_EQ(face, nullptr);
    EXPECT_EQ(std::vector<float>(d.borderColor, d.borderColor + 4), (std::vector<float>{0, 1, 0, 1}));
    EXPECT_EQ(d.flag, 0);
    EXPECT_TRUE(state.contents->texels == imageOf(waves.generator()));
    // A depth of zero means that the edit begun for the upload was also ended.
    EXPECT_EQ(lum::recorder::editDepth(handle), 0);
    EXPECT_EQ(lum::recorder::callsOutsideEdit(), outsideBefore);

    WaterWaveGenerator reference;
    reference.generate(kAmplitude, kGravity, kWind, kSmallWaveFactor, 0.0f);
    EXPECT_TRUE(state.contents->texels == imageOf(reference));

    EXPECT_EQ(waves.update(), handle);
    const lum::recorder::TextureState again = lum::recorder::texture(handle);
    // The second update writes to the same handle again, even though the settings and therefore
    // the bytes are unchanged.
    ASSERT_EQ(again.creations.size(), 2u);
    EXPECT_TRUE(again.contents->texels == state.contents->texels) << "second update";
    lum::handle_internal::destroy(handle);
}

// If the texture cannot be edited, update returns the handle it was given and does no further
// work: nothing is created and no image is calculated. An edit that never began must not be ended
// either, which the unmatched count would show.
TEST(WaterWaveTexture, SkipsWithoutAnEditableTexture)
{
    enum class Setup { NotStarted, Refused, Destroyed };
    struct Case {
        const char* name;
        Setup setup;
    };
    const Case cases[] = {
        {"library not started: invalid handle", Setup::NotStarted},
        {"edit refused", Setup::Refused},
        {"texture destroyed", Setup::Destroyed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lum::THandle handle = lum::invalidHandle(lum::ClassTexture);
        if (c.setup != Setup::NotStarted) handle = newTexture();
        if (c.setup == Setup::Refused) lum::recorder::failBeginEdit(handle);
        if (c.setup == Setup::Destroyed) lum::handle_internal::destroy(handle);
        WaterWaveTexture waves(kAmplitude, kGravity, kSmallWaveFactor, 0.0f, kWind);
        waves.setTextureHandle(handle);
        // Taken after the setup, so that creating or destroying the texture is not counted as a
        // call made by update.
        const std::size_t callsBefore = lum::recorder::callLog().size();
        const int unmatchedBefore = lum::recorder::unmatchedEndEdits();

        EXPECT_EQ(waves.update(), handle);
        EXPECT_TRUE(lum::recorder::texture(handle).creations.empty());
        const std::vector<std::uint8_t> image = imageOf(waves.generator());
        // A generated image cannot be all zeros, since its third channel is at least 128 for any
        // slope. Zeros therefore show that the generator did not run.
        EXPECT_TRUE(std::all_of(image.begin(), image.end(), [](std::uint8_t b) { return b == 0; }))
            << "the field was generated";
        EXPECT_EQ(lum::recorder::openEdits(), 0);
        EXPECT_EQ(lum::recorder::unmatchedEndEdits(), unmatchedBefore);
        // Only the invalid handle can be recognized without asking the renderer, so only this case
        // demands that there be no calls at all.
        if (c.setup == Setup::NotStarted) {
            EXPECT_EQ(lum::recorder::callLog().size(), callsBefore) << "the renderer was called";
        }
        // Clears the refused edit so that it cannot affect the next case.
        lum::recorder::clearFaults();
        lum::handle_internal::destroy(handle);
    }
}

} // namespace
