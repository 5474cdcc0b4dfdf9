#include "materials/WaterWave.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Ulvo::LumoraShaderInterface {

namespace {

// Float results of transcendental functions are the double results rounded once, so that the image does not
// depend on how a platform's float functions round.
float sinFloat(float x)
{
    return static_cast<float>(std::sin(static_cast<double>(x)));
}

float cosFloat(float x)
{
    return static_cast<float>(std::cos(static_cast<double>(x)));
}

float logFloat(float x)
{
    return static_cast<float>(std::log(static_cast<double>(x)));
}

// The rotation of one stage of the transform, for half block size h: the twiddle starts at 1 and turns by
// theta = 2 pi / 2h through a recurrence in single precision. The recurrence's rounding is part of the
// result, so every way through the stages below takes the twiddles from this one step.
struct StageRotation {
    float sinTheta;
    float twoSinSquaredHalf;

    explicit StageRotation(int halfSize)
    {
        const float theta = 6.2831855f / static_cast<float>(2 * halfSize);
        sinTheta = sinFloat(theta);
        const float sinHalf = sinFloat(theta * 0.5f);
        twoSinSquaredHalf = 2.0f * sinHalf * sinHalf;
    }

    void advance(float& re, float& im) const
    {
        const float oldRe = re;
        re = re - (sinTheta * im + twoSinSquaredHalf * re);
        im = im + (sinTheta * oldRe - twoSinSquaredHalf * im);
    }
};

// t = w x[b]; x[b] = x[a] - t; x[a] = x[a] + t, for `count` consecutive pairs whose twiddles lie interleaved
// in w. The vector path performs the same single-precision operations in the same order (x + (-y) is x - y),
// so both paths give identical bits.
void butterflies(float* a, float* b, const float* w, int count)
{
    int j = 0;
#if defined(__SSE2__)
    const __m128 negateReal =
        _mm_castsi128_ps(_mm_set_epi32(0, static_cast<int>(0x80000000u), 0, static_cast<int>(0x80000000u)));
    for (; j + 2 <= count; j += 2) {
        const __m128 twiddle = _mm_loadu_ps(w + 2 * j);
        const __m128 wRe = _mm_shuffle_ps(twiddle, twiddle, _MM_SHUFFLE(2, 2, 0, 0));
        const __m128 wIm = _mm_shuffle_ps(twiddle, twiddle, _MM_SHUFFLE(3, 3, 1, 1));
        const __m128 vb = _mm_loadu_ps(b + 2 * j);
        const __m128 vbSwapped = _mm_shuffle_ps(vb, vb, _MM_SHUFFLE(2, 3, 0, 1));
        const __m128 t = _mm_add_ps(_mm_mul_ps(wRe, vb), _mm_xor_ps(_mm_mul_ps(wIm, vbSwapped), negateReal));
        const __m128 va = _mm_loadu_ps(a + 2 * j);
        _mm_storeu_ps(b + 2 * j, _mm_sub_ps(va, t));
        _mm_storeu_ps(a + 2 * j, _mm_add_ps(va, t));
    }
#endif
    for (; j < count; ++j) {
        const float wr = w[2 * j];
        const float wi = w[2 * j + 1];
        float* x = a + 2 * j;
        float* y = b + 2 * j;
        const float tr = wr * y[0] - wi * y[1];
        const float ti = wr * y[1] + wi * y[0];
        y[0] = x[0] - tr;
        y[1] = x[1] - ti;
        x[0] = x[0] + tr;
        x[1] = x[1] + ti;
    }
}

// Fills w with the next `count` twiddles of the stage, continuing from (re, im).
void fillTwiddles(const StageRotation& rotation, float& re, float& im, float* w, int count)
{
    for (int j = 0; j < count; ++j) {
        w[2 * j] = re;
        w[2 * j + 1] = im;
        rotation.advance(re, im);
    }
}

constexpr std::uint8_t reversedByte(unsigned value)
{
    unsigned result = 0;
    for (int bit = 0; bit < 8; ++bit)
        if (value & (1u << bit)) result |= 0x80u >> bit;
    return static_cast<std::uint8_t>(result);
}

struct ByteReversal {
    std::uint8_t table[256] = {};
    constexpr ByteReversal()
    {
        for (unsigned i = 0; i < 256; ++i)
            table[i] = reversedByte(i);
    }
};
constexpr ByteReversal kByteReversal;

std::uint32_t reversedBits(std::uint32_t value, int bits)
{
    const std::uint32_t reversed = (std::uint32_t{kByteReversal.table[value & 0xFFu]} << 24) |
                                   (std::uint32_t{kByteReversal.table[(value >> 8) & 0xFFu]} << 16) |
                                   (std::uint32_t{kByteReversal.table[(value >> 16) & 0xFFu]} << 8) |
                                   std::uint32_t{kByteReversal.table[value >> 24]};
    return reversed >> (32 - bits);
}

// The permutation the reversed-carry counter visits, swapping each pair once.
void bitReversePermutation(float* data, int n, int bits)
{
    for (int i = 1; i < n - 1; ++i) {
        const int j = static_cast<int>(reversedBits(static_cast<std::uint32_t>(i), bits));
        if (i < j) {
            std::swap(data[2 * i], data[2 * j]);
            std::swap(data[2 * i + 1], data[2 * j + 1]);
        }
    }
}

// Stages whose blocks fit in this many values run block by block while the block stays in the cache.
constexpr int kCacheBlock = 4096;
// Twiddles of the larger stages are made in runs of this many.
constexpr int kTwiddleRun = 1024;

// Per draw r of the sequence, with u = (r + 1) / 32768: sqrt(-2 ln u) and cos(2 pi u).
struct BoxMullerFactors {
    double radius[WaveRandom::kMax + 1];
    double cosine[WaveRandom::kMax + 1];

    BoxMullerFactors()
    {
        for (int r = 0; r <= WaveRandom::kMax; ++r) {
            const float u = static_cast<float>(r + 1) * 3.0517578e-5f;
            radius[r] = std::sqrt(-2.0 * logFloat(u));
            cosine[r] = std::cos(6.283185307179586 * u);
        }
    }

    static const BoxMullerFactors& shared()
    {
        static const BoxMullerFactors factors;
        return factors;
    }
};

} // namespace

void inverseFFT(float* data, int count)
{
    if (data == nullptr) return;
    const int n = count / 2;
    if (n < 2 || (n & (n - 1)) != 0) return;
    int bits = 0;
    while ((1 << bits) < n)
        ++bits;

    bitReversePermutation(data, n, bits);

    // The butterflies of one stage are independent, so they may run in any order; only the twiddle of each
    // column j must come out of the recurrence exactly as it does when j counts up from 0.
    const int block = std::min(n, kCacheBlock);
    {
        // Twiddles of the stage with half size h at [h - 1, 2h - 1).
        float twiddles[2 * kCacheBlock];
        for (int h = 1; h < block; h *= 2) {
            const StageRotation rotation(h);
            float re = 1.0f, im = 0.0f;
            fillTwiddles(rotation, re, im, twiddles + 2 * (h - 1), h);
        }
        for (int start = 0; start < n; start += block)
            for (int h = 1; h < block; h *= 2)
                for (int b = start; b < start + block; b += 2 * h)
                    butterflies(data + 2 * b, data + 2 * (b + h), twiddles + 2 * (h - 1), h);
    }

    float run[2 * kTwiddleRun];
    for (int h = block; h < n; h *= 2) {
        const StageRotation rotation(h);
        float re = 1.0f, im = 0.0f;
        for (int j0 = 0; j0 < h; j0 += kTwiddleRun) {
            const int length = std::min(kTwiddleRun, h - j0);
            fillTwiddles(rotation, re, im, run, length);
            for (int b = 0; b < n; b += 2 * h)
                butterflies(data + 2 * (b + j0), data + 2 * (b + j0 + h), run, length);
        }
    }
}

WaterWaveGenerator::WaterWaveGenerator()
    : m_width(kWidth), m_height(kHeight), m_seed(kSeed), m_windDirection(), m_amplitude(1.0f),
      m_largestWave(1.0f), m_smallWave(1.0f), m_gravity(1.0f),
      m_image(static_cast<std::size_t>(kWidth) * kHeight * 3),
      m_initialSpectrum(static_cast<std::size_t>(kWidth) * kHeight * 2),
      m_spectrum(static_cast<std::size_t>(kWidth) * kHeight * 2)
{
}

void WaterWaveGenerator::initSpectrum(float amplitude, float gravity, lum::Vec2f wind, float smallWaveFactor)
{
    m_amplitude = amplitude;
    m_gravity = gravity;
    const float windLength = std::sqrt(wind.x * wind.x + wind.y * wind.y);
    m_windDirection = {wind.x / windLength, wind.y / windLength};
    m_largestWave = windLength * windLength / gravity;
    m_smallWave = m_largestWave * smallWaveFactor;
    m_random.seed(static_cast<unsigned int>(m_seed));

    float* cell = m_initialSpectrum.data();
    for (int r = 0; r < m_height; ++r) {
        const float ky = static_cast<float>(2 * r - m_height);
        for (int c = 0; c < m_width; ++c, cell += 2) {
            const float kx = static_cast<float>(2 * c - m_width);
            const float amplitudeOfCell =
                static_cast<float>(std::sqrt(static_cast<double>(phillipsSpectrum(kx, ky)) * 0.5));
            // Every cell draws, also one without amplitude, so each cell's numbers depend on its place only.
            const float re = gaussianRandom();
            const float im = gaussianRandom();
            cell[0] = re * amplitudeOfCell;
            cell[1] = im * amplitudeOfCell;
        }
    }
}

float WaterWaveGenerator::phillipsSpectrum(float kx, float ky) const
{
    const float k = std::sqrt(kx * kx + ky * ky);
    if (k < 1.1754944e-38f) return 0.0f;
    const float d = (kx / k) * m_windDirection.x + (ky / k) * m_windDirection.y;
    // Waves running against the wind get nothing.
    if (!(d > 0.0f)) return 0.0f;
    const float kL = k * m_largestWave;
    const float kl = k * m_smallWave;
    const double base =
        std::exp(-1.0 / std::pow(static_cast<double>(kL), 2.0) - std::pow(static_cast<double>(kl), 2.0)) /
        std::pow(static_cast<double>(k), 4.0);
    return static_cast<float>(base * m_amplitude * std::pow(static_cast<double>(d), 2.0));
}

float WaterWaveGenerator::gaussianRandom()
{
    // A draw r gives u = (r + 1) / 32768 in (0, 1], so the logarithm is finite. Both factors of Box-Muller
    // depend on one draw each, and a draw has only 32768 values: they are looked up, computed once exactly as
    // cos(2 pi u2) and sqrt(-2 ln u1) with ln rounded to float.
    const BoxMullerFactors& factors = BoxMullerFactors::shared();
    const double radius = factors.radius[m_random.next()];
    const double cosine = factors.cosine[m_random.next()];
    return static_cast<float>(cosine * radius);
}

void WaterWaveGenerator::evolveSpectrum(float time)
{
    const float* from = m_initialSpectrum.data();
    float* to = m_spectrum.data();
    for (int r = 0; r < m_height; ++r) {
        const float ky = static_cast<float>(2 * r - m_height);
        for (int c = 0; c < m_width; ++c, from += 2, to += 2) {
            const float kx = static_cast<float>(2 * c - m_width);
            const float k = std::sqrt(kx * kx + ky * ky);
            const float phase = std::sqrt(m_gravity * k) * time;
            const float cosPhase = cosFloat(phase);
            const float sinPhase = sinFloat(phase);
            to[0] = cosPhase * from[0] - sinPhase * from[1];
            to[1] = sinPhase * from[0] + cosPhase * from[1];
        }
    }
}

void WaterWaveGenerator::toImage()
{
    float* h = m_spectrum.data();
    inverseFFT(h, 2 * m_width * m_height);

    // The (-1)^(r + c) pattern that centres a spectrum whose wave vectors run from -N to N - 2; it stays with
    // the single transform over the whole grid because the image depends on exactly this pair.
    for (int r = 0; r < m_height; ++r)
        for (int c = (r & 1) ? 0 : 1; c < m_width; c += 2) {
            float* cell = h + 2 * (static_cast<std::size_t>(r) * m_width + c);
            cell[0] = -cell[0];
            cell[1] = -cell[1];
        }

    const float ez = 2.0f * (1.0f / static_cast<float>(m_height) + 1.0f / static_cast<float>(m_width));
    const auto height = [&](int r, int c) { return h[2 * (static_cast<std::size_t>(r) * m_width + c)]; };
    const auto toByte = [](float s, float v) -> std::uint8_t {
        const float scaled = (s * v + 0.5f) * 255.0f + 0.5f;
        // Written so that a NaN also gives 0.
        if (!(scaled > 0.0f)) return 0;
        return static_cast<std::uint8_t>(std::min(scaled, 255.0f));
    };
    std::uint8_t* texel = m_image.data();
    for (int r = 0; r < m_height; ++r) {
        const int up = (r + 1) % m_height;
        const int down = (r - 1 + m_height) % m_height;
        for (int c = 0; c < m_width; ++c, texel += 3) {
            const float dx = height(r, (c + 1) % m_width) - height(r, (c - 1 + m_width) % m_width);
            const float dy = height(up, c) - height(down, c);
            const float length = std::sqrt(dx * dx + dy * dy + ez * ez);
            const float s = static_cast<float>(0.5 / static_cast<double>(length));
            texel[0] = toByte(s, dx);
            texel[1] = toByte(s, dy);
            texel[2] = toByte(s, ez);
        }
    }
}

const std::uint8_t* WaterWaveGenerator::generate(float amplitude, float gravity, lum::Vec2f wind,
                                                 float smallWaveFactor, float time)
{
    initSpectrum(amplitude, gravity, wind, smallWaveFactor);
    evolveSpectrum(time);
    toImage();
    return m_image.data();
}

} // namespace Ulvo::LumoraShaderInterface
