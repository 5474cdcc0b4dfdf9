#include "materials/WaterWave.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The image depends on every rounding step, so no multiply and add may be fused, whatever the target.
#if defined(__clang__)
#pragma clang fp contract(off)
#elif defined(__GNUC__)
#pragma GCC optimize("fp-contract=off")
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

// Twiddles as the butterflies read them: per column j, (wr, wr) in re and (-wi, wi) in im, so that two
// values multiply without shuffling their twiddles. (-wi) y is exactly -(wi y), and x + (-y) is exactly
// x - y, so the products and sums are those of the plain complex product t = w y.
struct Twiddles {
    const float* re;
    const float* im;

    Twiddles at(int column) const { return {re + 2 * column, im + 2 * column}; }
};

// Writes the next `count` twiddles of the stage into re and im, continuing the recurrence from (wr, wi).
void fillTwiddles(const StageRotation& rotation, float& wr, float& wi, float* re, float* im, int count)
{
    for (int j = 0; j < count; ++j) {
        re[2 * j] = wr;
        re[2 * j + 1] = wr;
        im[2 * j] = -wi;
        im[2 * j + 1] = wi;
        rotation.advance(wr, wi);
    }
}

// One butterfly of column j: t = w y; y = x - t; x = x + t.
inline void butterfly(float* x, float* y, Twiddles w, int j)
{
    const float wr = w.re[2 * j];
    const float wi = w.im[2 * j + 1];
    const float tr = wr * y[0] - wi * y[1];
    const float ti = wr * y[1] + wi * y[0];
    y[0] = x[0] - tr;
    y[1] = x[1] - ti;
    x[0] = x[0] + tr;
    x[1] = x[1] + ti;
}

#if defined(__SSE2__)
// The butterflies of columns j and j + 1 at once, with the operations of `butterfly` lane by lane.
inline void butterflyPair(__m128& x, __m128& y, Twiddles w, int j)
{
    const __m128 ySwapped = _mm_shuffle_ps(y, y, _MM_SHUFFLE(2, 3, 0, 1));
    const __m128 t = _mm_add_ps(_mm_mul_ps(_mm_loadu_ps(w.re + 2 * j), y),
                                _mm_mul_ps(_mm_loadu_ps(w.im + 2 * j), ySwapped));
    y = _mm_sub_ps(x, t);
    x = _mm_add_ps(x, t);
}
#endif

// One stage of half size h (at least 2) over the blocks of 2h values in [0, span), for the columns
// [j0, j0 + length), whose twiddles are w.
void stage(float* data, int span, int h, int j0, int length, Twiddles w)
{
    for (int b = 0; b < span; b += 2 * h) {
        float* p0 = data + 2 * (b + j0);
        float* p1 = p0 + 2 * h;
        int j = 0;
#if defined(__SSE2__)
        for (; j + 2 <= length; j += 2) {
            __m128 x0 = _mm_loadu_ps(p0 + 2 * j);
            __m128 x1 = _mm_loadu_ps(p1 + 2 * j);
            butterflyPair(x0, x1, w, j);
            _mm_storeu_ps(p0 + 2 * j, x0);
            _mm_storeu_ps(p1 + 2 * j, x1);
        }
#endif
        for (; j < length; ++j)
            butterfly(p0 + 2 * j, p1 + 2 * j, w, j);
    }
}

// Stages h and 2h together (h at least 2), like `stage`: each group of four values gets its two butterflies
// of stage h, then its two of stage 2h, which is what the two stages do to it one after the other. w holds
// stage h's twiddles of the columns, low and high stage 2h's of the columns and of the columns plus h.
void stagePair(float* data, int span, int h, int j0, int length, Twiddles w, Twiddles low, Twiddles high)
{
    for (int b = 0; b < span; b += 4 * h) {
        float* p0 = data + 2 * (b + j0);
        float* p1 = p0 + 2 * h;
        float* p2 = p1 + 2 * h;
        float* p3 = p2 + 2 * h;
        int j = 0;
#if defined(__SSE2__)
        for (; j + 2 <= length; j += 2) {
            __m128 x0 = _mm_loadu_ps(p0 + 2 * j);
            __m128 x1 = _mm_loadu_ps(p1 + 2 * j);
            __m128 x2 = _mm_loadu_ps(p2 + 2 * j);
            __m128 x3 = _mm_loadu_ps(p3 + 2 * j);
            butterflyPair(x0, x1, w, j);
            butterflyPair(x2, x3, w, j);
            butterflyPair(x0, x2, low, j);
            butterflyPair(x1, x3, high, j);
            _mm_storeu_ps(p0 + 2 * j, x0);
            _mm_storeu_ps(p1 + 2 * j, x1);
            _mm_storeu_ps(p2 + 2 * j, x2);
            _mm_storeu_ps(p3 + 2 * j, x3);
        }
#endif
        for (; j < length; ++j) {
            butterfly(p0 + 2 * j, p1 + 2 * j, w, j);
            butterfly(p2 + 2 * j, p3 + 2 * j, w, j);
            butterfly(p0 + 2 * j, p2 + 2 * j, low, j);
            butterfly(p1 + 2 * j, p3 + 2 * j, high, j);
        }
    }
}

// The stage of half size 1 over `count` values: neighbours pair up with the twiddle 1 + 0i (still
// multiplied, since the product decides the signs of zeros).
void firstStage(float* data, int count, Twiddles one)
{
    int b = 0;
#if defined(__SSE2__)
    // Two blocks at once: their first values side by side in x, their second in y.
    for (; b + 4 <= count; b += 4) {
        const __m128 first = _mm_loadu_ps(data + 2 * b);
        const __m128 second = _mm_loadu_ps(data + 2 * b + 4);
        __m128 x = _mm_movelh_ps(first, second);
        __m128 y = _mm_movehl_ps(second, first);
        butterflyPair(x, y, one, 0);
        _mm_storeu_ps(data + 2 * b, _mm_movelh_ps(x, y));
        _mm_storeu_ps(data + 2 * b + 4, _mm_movehl_ps(y, x));
    }
#endif
    for (; b < count; b += 2)
        butterfly(data + 2 * b, data + 2 * b + 2, one, 0);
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

int reversedBits(int value, int bits)
{
    const auto v = static_cast<std::uint32_t>(value);
    const std::uint32_t reversed = (std::uint32_t{kByteReversal.table[v & 0xFFu]} << 24) |
                                   (std::uint32_t{kByteReversal.table[(v >> 8) & 0xFFu]} << 16) |
                                   (std::uint32_t{kByteReversal.table[(v >> 16) & 0xFFu]} << 8) |
                                   std::uint32_t{kByteReversal.table[v >> 24]};
    return static_cast<int>(reversed >> (32 - bits));
}

// The permutation the reversed-carry counter visits, swapping each pair once. The index splits into a high
// and a low part of kTileBits bits around a middle part; the value's partner has the reversed low part on
// top, the reversed middle and the reversed high part below. So a tile (all high and low parts for one
// middle) swaps with the tile of the reversed middle, touching whole cache lines, not one line per value.
constexpr int kTileBits = 3;

void bitReversePermutation(float* data, int n, int bits)
{
    const auto swapValues = [data](int i, int j) {
        std::swap(data[2 * i], data[2 * j]);
        std::swap(data[2 * i + 1], data[2 * j + 1]);
    };
    if (bits < 2 * kTileBits) {
        for (int i = 1; i < n - 1; ++i) {
            const int j = reversedBits(i, bits);
            if (i < j) swapValues(i, j);
        }
        return;
    }
    constexpr int side = 1 << kTileBits;
    const int middleBits = bits - 2 * kTileBits;
    const int highShift = bits - kTileBits;
    for (int middle = 0; middle < (1 << middleBits); ++middle) {
        const int reversedMiddle = middleBits == 0 ? 0 : reversedBits(middle, middleBits);
        if (reversedMiddle < middle) continue;
        for (int high = 0; high < side; ++high)
            for (int low = 0; low < side; ++low) {
                const int i = (high << highShift) | (middle << kTileBits) | low;
                const int j = (reversedBits(low, kTileBits) << highShift) | (reversedMiddle << kTileBits) |
                              reversedBits(high, kTileBits);
                // Within a tile that is its own partner, each pair is met twice.
                if (reversedMiddle != middle || i < j) swapValues(i, j);
            }
    }
}

// Stages whose blocks fit in this many values run block by block while the block stays in the cache.
constexpr int kCacheBlock = 4096;
// Twiddles of the larger stages are made in runs of this many columns.
constexpr int kTwiddleRun = 512;

// The twiddles of every stage below the cache block; they depend on the stage alone, so they are made once.
struct BlockTwiddles {
    // Stage h at columns [h - 1, 2h - 1).
    float re[2 * kCacheBlock];
    float im[2 * kCacheBlock];

    BlockTwiddles()
    {
        for (int h = 1; h < kCacheBlock; h *= 2) {
            float wr = 1.0f, wi = 0.0f;
            fillTwiddles(StageRotation(h), wr, wi, re + 2 * (h - 1), im + 2 * (h - 1), h);
        }
    }

    Twiddles stage(int h) const { return {re + 2 * (h - 1), im + 2 * (h - 1)}; }

    static const BlockTwiddles& shared()
    {
        static const BlockTwiddles twiddles;
        return twiddles;
    }
};

// The recurrence of a large stage is a chain of dependent operations as long as the stage; run for every
// transform it would cost as much as the butterflies. So the stages above the cache block, up to the last one
// of the wave grid, keep their twiddles as (wr, wi) pairs, made once: stage h at columns
// [h - kCacheBlock, 2h - kCacheBlock).
constexpr int kLargestTabledStage = WaterWaveGenerator::kWidth * WaterWaveGenerator::kHeight / 2;

struct LargeTwiddles {
    std::vector<float> values;

    LargeTwiddles() : values(2 * static_cast<std::size_t>(2 * kLargestTabledStage - kCacheBlock))
    {
        for (int h = kCacheBlock; h <= kLargestTabledStage; h *= 2) {
            const StageRotation rotation(h);
            float wr = 1.0f, wi = 0.0f;
            float* w = values.data() + 2 * static_cast<std::size_t>(h - kCacheBlock);
            for (int j = 0; j < h; ++j) {
                w[2 * j] = wr;
                w[2 * j + 1] = wi;
                rotation.advance(wr, wi);
            }
        }
    }

    static const LargeTwiddles& shared()
    {
        static const LargeTwiddles twiddles;
        return twiddles;
    }
};

// Successive runs of twiddles of one large stage in the butterflies' layout, from the table or, for a stage
// beyond it, from the recurrence.
class TwiddleRun {
public:
    explicit TwiddleRun(int h) : m_rotation(h)
    {
        if (h <= kLargestTabledStage)
            m_tabled = LargeTwiddles::shared().values.data() + 2 * static_cast<std::size_t>(h - kCacheBlock);
    }

    void skip(int count)
    {
        if (m_tabled) {
            m_tabled += 2 * count;
            return;
        }
        for (int j = 0; j < count; ++j)
            m_rotation.advance(m_wr, m_wi);
    }

    Twiddles next(int length)
    {
        if (!m_tabled) {
            fillTwiddles(m_rotation, m_wr, m_wi, m_re, m_im, length);
            return {m_re, m_im};
        }
        for (int j = 0; j < length; ++j) {
            const float wr = m_tabled[2 * j];
            const float wi = m_tabled[2 * j + 1];
            m_re[2 * j] = wr;
            m_re[2 * j + 1] = wr;
            m_im[2 * j] = -wi;
            m_im[2 * j + 1] = wi;
        }
        m_tabled += 2 * length;
        return {m_re, m_im};
    }

private:
    StageRotation m_rotation;
    const float* m_tabled = nullptr;
    float m_wr = 1.0f;
    float m_wi = 0.0f;
    float m_re[2 * kTwiddleRun];
    float m_im[2 * kTwiddleRun];
};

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

    // The butterflies of one stage are independent, so they may run in any order, and two stages may be
    // interleaved group by group; only the twiddle of each column j must come out of the recurrence exactly
    // as it does when j counts up from 0.
    const BlockTwiddles& small = BlockTwiddles::shared();
    const int block = std::min(n, kCacheBlock);
    for (int start = 0; start < n; start += block) {
        float* blockData = data + 2 * start;
        firstStage(blockData, block, small.stage(1));
        int h = 2;
        for (; 2 * h < block; h *= 4)
            stagePair(blockData, block, h, 0, h, small.stage(h), small.stage(2 * h),
                      small.stage(2 * h).at(h));
        if (h < block) stage(blockData, block, h, 0, h, small.stage(h));
    }

    int h = block;
    for (; 2 * h < n; h *= 4) {
        TwiddleRun w(h);
        TwiddleRun low(2 * h);
        TwiddleRun high(2 * h);
        high.skip(h);
        for (int j0 = 0; j0 < h; j0 += kTwiddleRun) {
            const int length = std::min(kTwiddleRun, h - j0);
            stagePair(data, n, h, j0, length, w.next(length), low.next(length), high.next(length));
        }
    }
    if (h < n) {
        TwiddleRun w(h);
        for (int j0 = 0; j0 < h; j0 += kTwiddleRun) {
            const int length = std::min(kTwiddleRun, h - j0);
            stage(data, n, h, j0, length, w.next(length));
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
    // The square of a float is exact in double, so it is the product itself (what pow returns for it); the
    // fourth power is rounded and stays with pow.
    const double kLSquared = static_cast<double>(kL) * static_cast<double>(kL);
    const double klSquared = static_cast<double>(kl) * static_cast<double>(kl);
    const double dSquared = static_cast<double>(d) * static_cast<double>(d);
    const double base = std::exp(-1.0 / kLSquared - klSquared) / std::pow(static_cast<double>(k), 4.0);
    return static_cast<float>(base * m_amplitude * dSquared);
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
            // cos(+-0) is 1 and sin(+-0) is +-0 exactly; at time 0 this saves the two functions per cell.
            const bool still = phase == 0.0f;
            const float cosPhase = still ? 1.0f : cosFloat(phase);
            const float sinPhase = still ? phase : sinFloat(phase);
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
    const auto toByte = [](float s, float v) -> std::uint8_t {
        const float scaled = (s * v + 0.5f) * 255.0f + 0.5f;
        // Without branches, which the slopes' signs would make unpredictable; a NaN also gives 0.
        const float positive = scaled > 0.0f ? scaled : 0.0f;
        return static_cast<std::uint8_t>(static_cast<int>(positive < 255.0f ? positive : 255.0f));
    };
    const auto row = [&](int r) { return h + 2 * static_cast<std::size_t>(r) * m_width; };
    std::uint8_t* texel = m_image.data();
    for (int r = 0; r < m_height; ++r) {
        // Neighbours wrap around to the opposite edge.
        const float* here = row(r);
        const float* up = row(r + 1 == m_height ? 0 : r + 1);
        const float* down = row(r == 0 ? m_height - 1 : r - 1);
        for (int c = 0; c < m_width; ++c, texel += 3) {
            const int right = c + 1 == m_width ? 0 : c + 1;
            const int left = c == 0 ? m_width - 1 : c - 1;
            const float dx = here[2 * right] - here[2 * left];
            const float dy = up[2 * c] - down[2 * c];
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
