#include "textures/ImageConversions.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <new>
#include <type_traits>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "UlvoLumoraShaderInterface/AImageReader.h"
#include "UlvoLumoraShaderInterface/TextureParameters.h"

namespace Ulvo::LumoraShaderInterface {

// Texel arrays

bool TexelArray::allocateBytes(std::size_t count)
{
    m_floats.reset();
    m_bytes.reset(count > 0 ? new (std::nothrow) unsigned char[count] : nullptr);
    m_count = m_bytes ? count : 0;
    return m_bytes != nullptr;
}

bool TexelArray::allocateFloats(std::size_t count)
{
    m_bytes.reset();
    m_floats.reset(count > 0 ? new (std::nothrow) float[count] : nullptr);
    m_count = m_floats ? count : 0;
    return m_floats != nullptr;
}

const void* TexelArray::data() const
{
    if (m_floats) return m_floats.get();
    return m_bytes.get();
}

namespace {

// The image sizes come from the host's reader: an array larger than pointer
// arithmetic can span is refused like an overflowing one, before allocating.
constexpr std::size_t kMaxArrayBytes = static_cast<std::size_t>(PTRDIFF_MAX);

// Elements of a width x height x channels array, or 0 when a factor is not
// positive or the array would exceed kMaxArrayBytes.
std::size_t arrayCount(int width, int height, int channels, std::size_t elementSize)
{
    if (width <= 0 || height <= 0 || channels <= 0) return 0;
    const std::size_t limit = kMaxArrayBytes / elementSize;
    std::size_t count = static_cast<std::size_t>(width);
    if (static_cast<std::size_t>(height) > limit / count) return 0;
    count *= static_cast<std::size_t>(height);
    if (static_cast<std::size_t>(channels) > limit / count) return 0;
    return count * static_cast<std::size_t>(channels);
}

bool allocateTexels(TexelArray& array, bool floats, int width, int height, int channels)
{
    const std::size_t count = arrayCount(width, height, channels, floats ? sizeof(float) : 1);
    if (count == 0) return false;
    return floats ? array.allocateFloats(count) : array.allocateBytes(count);
}

void clearTexelPointers(lum::TextureDescriptor& descriptor)
{
    descriptor.texels = nullptr;
    std::fill(std::begin(descriptor.faces), std::end(descriptor.faces), nullptr);
}

// Neighbours wrap around the image edges.
int previousWrapped(int i, int size)
{
    return i == 0 ? size - 1 : i - 1;
}

int nextWrapped(int i, int size)
{
    return i == size - 1 ? 0 : i + 1;
}

// Texels computed together: four where the compiler offers vectors of floats, else one. Every lane does the
// scalar operations in the scalar order (IEEE operations, no contraction), so a texel's bits do not depend on
// whether it was computed in a lane or alone.
struct OneLane {
    using Floats = float;
    static constexpr int kCount = 1;
    static Floats load(const float* p) { return *p; }
    static void store(float* p, Floats v) { *p = v; }
    static Floats sqrt(Floats v) { return std::sqrt(v); }
    static float lane(Floats v, int) { return v; }
};

#if defined(__GNUC__)
struct FourLanes {
    typedef float Floats __attribute__((vector_size(16)));
    static constexpr int kCount = 4;
    static Floats load(const float* p)
    {
        Floats v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    static void store(float* p, Floats v) { std::memcpy(p, &v, sizeof v); }
    static Floats sqrt(Floats v)
    {
#if defined(__SSE__)
        return _mm_sqrt_ps(v);
#else
        for (int i = 0; i < kCount; ++i)
            v[i] = std::sqrt(v[i]);
        return v;
#endif
    }
    static float lane(Floats v, int i)
    {
        return v[i];
    }
};
using InteriorLanes = FourLanes;
#else
using InteriorLanes = OneLane;
#endif

// Calls visit(lanes, xm, x, xp) for x = 0 to width - 1 (width at least 1), in order of x: lanes (OneLane or
// Interior) covers the texels x, x + 1, ... whose left neighbours start at xm and right neighbours at xp.
// Only the two edge columns wrap, so the interior goes in whole blocks of lanes without a branch.
template <class Interior, class Visit> void forEachColumn(int width, Visit visit)
{
    visit(OneLane{}, previousWrapped(0, width), 0, nextWrapped(0, width));
    int x = 1;
    for (; x + Interior::kCount <= width - 1; x += Interior::kCount)
        visit(Interior{}, x - 1, x, x + 1);
    for (; x < width - 1; ++x)
        visit(OneLane{}, x - 1, x, x + 1);
    if (width > 1) visit(OneLane{}, width - 2, width - 1, 0);
}

// Float to byte in 0..255, truncated; the comparisons run in float first, so
// NaN (giving 0) and out-of-range values never reach the conversion.
unsigned char clampToByte(float v)
{
    if (!(v > 0.0f)) return 0;
    if (v >= 255.0f) return 255;
    return static_cast<unsigned char>(v);
}

// Colour channels of an n-channel texel: 1 of 1 or 2, 3 of 3 or 4; the last
// channel of 2 or 4 is alpha. Gain has three factors, so wider texels adjust
// only their first three.
int colourChannelCount(int channels)
{
    return std::min(2 * ((channels - 1) / 2) + 1, 3);
}

// Inversion, then gain, of the colour channels of 8-bit texels, as one table
// per channel.
class ByteAdjustment {
public:
    ByteAdjustment(const TextureParameters& key, int channels)
        : m_colourChannels(colourChannelCount(channels)), m_active(false)
    {
        for (int c = 0; c < m_colourChannels; ++c) {
            const float gain = key.gain[c];
            m_active = m_active || key.invert || gain != 1.0f;
            for (int v = 0; v < 256; ++v) {
                const int inverted = key.invert ? 255 - v : v;
                m_table[c][v] = gain == 1.0f ? static_cast<unsigned char>(inverted)
                                             : clampToByte(static_cast<float>(inverted) * gain);
            }
        }
    }

    void apply(unsigned char* texels, int count, int stride) const
    {
        if (!m_active) return;
        for (int i = 0; i < count; ++i, texels += stride)
            for (int c = 0; c < m_colourChannels; ++c)
                texels[c] = m_table[c][texels[c]];
    }

private:
    unsigned char m_table[3][256];
    int m_colourChannels;
    bool m_active;
};

// Inversion, then gain, of float colour channels; neither clamps.
class FloatAdjustment {
public:
    FloatAdjustment(const TextureParameters& key, int channels)
        : m_colourChannels(colourChannelCount(channels)), m_invert(key.invert), m_active(key.invert)
    {
        for (int c = 0; c < m_colourChannels; ++c) {
            m_gain[c] = key.gain[c];
            m_active = m_active || m_gain[c] != 1.0f;
        }
    }

    void apply(float* texels, int count, int stride) const
    {
        if (!m_active) return;
        for (int i = 0; i < count; ++i, texels += stride)
            for (int c = 0; c < m_colourChannels; ++c) {
                const float v = m_invert ? 1.0f - texels[c] : texels[c];
                texels[c] = v * m_gain[c];
            }
    }

private:
    float m_gain[3] = {1.0f, 1.0f, 1.0f};
    int m_colourChannels;
    bool m_invert;
    bool m_active;
};

template <int N> using Channels = std::integral_constant<int, N>;

// One pixel of the open 2D image. 8-bit texels go through the 16-bit getters
// and keep the high byte, which is what the 8-bit getters do, without their
// extra call per pixel.
struct ImagePixels {
    AImageReader& reader;

    void read(int x, int y, float* t, Channels<1>) { reader.getPixel(x, y, t[0]); }
    void read(int x, int y, float* t, Channels<2>) { reader.getPixel(x, y, t[0], t[1]); }
    void read(int x, int y, float* t, Channels<3>) { reader.getPixel(x, y, t[0], t[1], t[2]); }
    void read(int x, int y, float* t, Channels<4>) { reader.getPixel(x, y, t[0], t[1], t[2], t[3]); }
    void read(int x, int y, unsigned char* t, Channels<1>)
    {
        unsigned short s[1];
        reader.getPixel(x, y, s[0]);
        keepHighBytes<1>(s, t);
    }
    void read(int x, int y, unsigned char* t, Channels<2>)
    {
        unsigned short s[2];
        reader.getPixel(x, y, s[0], s[1]);
        keepHighBytes<2>(s, t);
    }
    void read(int x, int y, unsigned char* t, Channels<3>)
    {
        unsigned short s[3];
        reader.getPixel(x, y, s[0], s[1], s[2]);
        keepHighBytes<3>(s, t);
    }
    void read(int x, int y, unsigned char* t, Channels<4>)
    {
        unsigned short s[4];
        reader.getPixel(x, y, s[0], s[1], s[2], s[3]);
        keepHighBytes<4>(s, t);
    }

    template <int N> static void keepHighBytes(const unsigned short* s, unsigned char* t)
    {
        for (int c = 0; c < N; ++c)
            t[c] = static_cast<unsigned char>(s[c] >> 8);
    }
};

// One pixel of one face of the open cube image.
struct CubePixels {
    AImageReader& reader;
    AImageReader::cubeSide side;

    void read(int x, int y, float* t, Channels<1>) { reader.getCubePixel(side, x, y, t[0]); }
    void read(int x, int y, float* t, Channels<2>) { reader.getCubePixel(side, x, y, t[0], t[1]); }
    void read(int x, int y, float* t, Channels<3>) { reader.getCubePixel(side, x, y, t[0], t[1], t[2]); }
    void read(int x, int y, float* t, Channels<4>)
    {
        reader.getCubePixel(side, x, y, t[0], t[1], t[2], t[3]);
    }
    void read(int x, int y, unsigned char* t, Channels<1>)
    {
        unsigned short s[1];
        reader.getCubePixel(side, x, y, s[0]);
        ImagePixels::keepHighBytes<1>(s, t);
    }
    void read(int x, int y, unsigned char* t, Channels<2>)
    {
        unsigned short s[2];
        reader.getCubePixel(side, x, y, s[0], s[1]);
        ImagePixels::keepHighBytes<2>(s, t);
    }
    void read(int x, int y, unsigned char* t, Channels<3>)
    {
        unsigned short s[3];
        reader.getCubePixel(side, x, y, s[0], s[1], s[2]);
        ImagePixels::keepHighBytes<3>(s, t);
    }
    void read(int x, int y, unsigned char* t, Channels<4>)
    {
        unsigned short s[4];
        reader.getCubePixel(side, x, y, s[0], s[1], s[2], s[3]);
        ImagePixels::keepHighBytes<4>(s, t);
    }
};

// The 2D conversions put the reader's last row first, so that the image's
// top row lands at the top of the texture; cube faces keep the reader's rows
// and mirror each row, the orientation the renderer expects of cube faces.
enum class RowOrder { BottomRowFirst, TopRowFirstMirrored };

template <int N, class Pixels, class T, class Adjustment>
void readRows(Pixels pixels, int width, int height, int stride, RowOrder order, const Adjustment& adjustment,
              T* out)
{
    T* row = out;
    const std::size_t rowLength = static_cast<std::size_t>(width) * static_cast<std::size_t>(stride);
    for (int r = 0; r < height; ++r, row += rowLength) {
        T* texel = row;
        if (order == RowOrder::BottomRowFirst) {
            const int y = height - 1 - r;
            for (int x = 0; x < width; ++x, texel += stride)
                pixels.read(x, y, texel, Channels<N>{});
        } else {
            for (int x = width - 1; x >= 0; --x, texel += stride)
                pixels.read(x, r, texel, Channels<N>{});
        }
        // While the row is still in cache.
        adjustment.apply(row, width, stride);
    }
}

// Texels beyond four channels are read through the four-channel getter;
// their other channels stay 0.
template <class Pixels, class T, class Adjustment>
void readTexels(Pixels pixels, int width, int height, int channels, RowOrder order,
                const Adjustment& adjustment, T* out, std::size_t count)
{
    if (channels > 4) std::fill(out, out + count, T(0));
    switch (std::min(channels, 4)) {
    case 1:
        readRows<1>(pixels, width, height, channels, order, adjustment, out);
        break;
    case 2:
        readRows<2>(pixels, width, height, channels, order, adjustment, out);
        break;
    case 3:
        readRows<3>(pixels, width, height, channels, order, adjustment, out);
        break;
    default:
        readRows<4>(pixels, width, height, channels, order, adjustment, out);
        break;
    }
}

template <class Pixels>
void readArray(Pixels pixels, const TextureParameters& key, int width, int height, RowOrder order,
               TexelArray& array)
{
    const int channels = key.channels;
    if (array.floats())
        readTexels(pixels, width, height, channels, order, FloatAdjustment(key, channels), array.floats(),
                   array.count());
    else
        readTexels(pixels, width, height, channels, order, ByteAdjustment(key, channels), array.bytes(),
                   array.count());
}

int plainTexelType(bool floats, const TextureParameters& key)
{
    if (floats) return 1;
    return key.linearize ? 2 : 0;
}

// Heights of the open image, one per pixel in the reader's row order, read
// through the three-channel float getter. Read once here instead of once per
// neighbour: the normal filter needs each height nine times.
template <class Height>
bool readHeights(AImageReader& reader, int width, int height, Height pick, TexelArray& out)
{
    const std::size_t count = arrayCount(width, height, 1, sizeof(float));
    if (count == 0 || !out.allocateFloats(count)) return false;
    float* h = out.floats();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            float r, g, b;
            reader.getPixel(x, y, r, g, b);
            *h++ = pick(r, g, b);
        }
    return true;
}

enum class NormalOutput { Bytes, Floats, RemappedFloats };

template <NormalOutput Output> struct NormalWriter;

template <> struct NormalWriter<NormalOutput::Bytes> {
    unsigned char* out;
    void write(float x, float y, float z)
    {
        out[0] = clampToByte((x * 0.5f + 0.5f) * 255.0f);
        out[1] = clampToByte((y * 0.5f + 0.5f) * 255.0f);
        out[2] = clampToByte((z * 0.5f + 0.5f) * 255.0f);
        out += 3;
    }
};

template <> struct NormalWriter<NormalOutput::Floats> {
    float* out;
    void write(float x, float y, float z)
    {
        out[0] = x;
        out[1] = y;
        out[2] = z;
        out += 3;
    }
};

template <> struct NormalWriter<NormalOutput::RemappedFloats> {
    float* out;
    void write(float x, float y, float z)
    {
        out[0] = x * 0.5f + 0.5f;
        out[1] = y * 0.5f + 0.5f;
        out[2] = z * 0.5f + 0.5f;
        out += 3;
    }
};

// The normals of the texels in lanes, one component per member.
template <class L> struct Normals {
    typename L::Floats x, y, z;
};

template <class L, class Writer> void writeLanes(const Normals<L>& normals, Writer& writer)
{
    for (int i = 0; i < L::kCount; ++i)
        writer.write(L::lane(normals.x, i), L::lane(normals.y, i), L::lane(normals.z, i));
}

// Sobel normals from the height rows above, at and below the texels' row.
template <class L>
Normals<L> sobelNormals(const float* above, const float* row, const float* below, int xm, int x, int xp,
                        float strength)
{
    using Floats = typename L::Floats;
    const Floats gx = L::load(above + xp) + 2.0f * L::load(row + xp) + L::load(below + xp) -
                      L::load(above + xm) - 2.0f * L::load(row + xm) - L::load(below + xm);
    const Floats gy = L::load(below + xm) + 2.0f * L::load(below + x) + L::load(below + xp) -
                      L::load(above + xm) - 2.0f * L::load(above + x) - L::load(above + xp);
    const Floats sx = gx * strength;
    const Floats sy = gy * strength;
    // Divided by the length, not multiplied by its reciprocal, which rounds differently.
    const Floats length = L::sqrt(sx * sx + sy * sy + 16.0f);
    return {-sx / length, -sy / length, 4.0f / length};
}

// Hands sink(lanes, x, normals) the Sobel normals of output row r (reader row height - 1 - r), in order of x.
template <class Sink>
void sobelRow(const float* heights, int width, int height, int r, float strength, Sink sink)
{
    const int y = height - 1 - r;
    const float* above = heights + static_cast<std::size_t>(previousWrapped(y, height)) * width;
    const float* row = heights + static_cast<std::size_t>(y) * width;
    const float* below = heights + static_cast<std::size_t>(nextWrapped(y, height)) * width;
    forEachColumn<InteriorLanes>(width, [&](auto lanes, int xm, int x, int xp) {
        using L = decltype(lanes);
        sink(lanes, x, sobelNormals<L>(above, row, below, xm, x, xp, strength));
    });
}

// The 1 2 1 / 2 4 2 / 1 2 1 sum of the normals of three rows, each held as three planes (x, y, z) of `plane`
// floats, summed per component in kernel order from zero, and renormalised.
template <class L>
Normals<L> smoothedNormals(const float* const rows[3], std::size_t plane, int xm, int x, int xp)
{
    using Floats = typename L::Floats;
    static constexpr float kWeights[3][3] = {{1, 2, 1}, {2, 4, 2}, {1, 2, 1}};
    const int columns[3] = {xm, x, xp};
    // The three sums advance together, each in kernel order.
    Floats sx = Floats{};
    Floats sy = Floats{};
    Floats sz = Floats{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const float* n = rows[i] + columns[j];
            const float weight = kWeights[i][j];
            sx += weight * L::load(n);
            sy += weight * L::load(n + plane);
            sz += weight * L::load(n + 2 * plane);
        }
    const Floats length = L::sqrt(sx * sx + sy * sy + sz * sz);
    return {sx / length, sy / length, sz / length};
}

// The Sobel normals smoothed over output rows and columns, wrapping. Each output row needs the normals of its
// neighbour rows only, so they are kept for three rows in turn, plus the first and last rows that the wrap
// reaches back to, instead of for the whole image; each row as three planes, so that lanes read neighbours.
template <class Writer>
bool writeSmoothedNormals(const float* heights, int width, int height, float strength, Writer writer)
{
    const std::size_t plane = static_cast<std::size_t>(width);
    const std::size_t rowLength = plane * 3;
    TexelArray scratch;
    if (!scratch.allocateFloats(arrayCount(width, 5, 3, sizeof(float)))) return false;
    float* const first = scratch.floats();
    float* const last = first + rowLength;
    float* const ring = last + rowLength;
    int ringRows[3] = {-1, -1, -1};
    const auto computeRow = [&](int r, float* out) {
        sobelRow(heights, width, height, r, strength, [&](auto lanes, int x, const auto& normals) {
            using L = decltype(lanes);
            L::store(out + x, normals.x);
            L::store(out + plane + x, normals.y);
            L::store(out + 2 * plane + x, normals.z);
        });
    };
    computeRow(0, first);
    if (height > 1) computeRow(height - 1, last);
    // Three consecutive rows fall in three different ring slots.
    const auto normalsOfRow = [&](int r) -> const float* {
        if (r == 0) return first;
        if (r == height - 1) return last;
        float* slot = ring + static_cast<std::size_t>(r % 3) * rowLength;
        if (ringRows[r % 3] != r) {
            computeRow(r, slot);
            ringRows[r % 3] = r;
        }
        return slot;
    };

    for (int r = 0; r < height; ++r) {
        const float* rows[3] = {normalsOfRow(previousWrapped(r, height)), normalsOfRow(r),
                                normalsOfRow(nextWrapped(r, height))};
        forEachColumn<InteriorLanes>(width, [&](auto lanes, int xm, int x, int xp) {
            using L = decltype(lanes);
            writeLanes<L>(smoothedNormals<L>(rows, plane, xm, x, xp), writer);
        });
    }
    return true;
}

template <NormalOutput Output, class T>
bool writeNormals(const float* heights, int width, int height, float strength, bool smooth, T* out)
{
    NormalWriter<Output> writer{out};
    if (smooth) return writeSmoothedNormals(heights, width, height, strength, writer);
    for (int r = 0; r < height; ++r)
        sobelRow(heights, width, height, r, strength,
                 [&](auto lanes, int, const auto& normals) { writeLanes<decltype(lanes)>(normals, writer); });
    return true;
}

} // namespace

bool readImageTexels(AImageReader& reader, const TextureParameters& key, lum::TextureDescriptor& descriptor,
                     TexelBuffers& buffers)
{
    clearTexelPointers(descriptor);
    const bool floats = reader.getPixelDataType() == AImageReader::PixelDataFloat32;
    const int width = reader.getWidth();
    const int height = reader.getHeight();
    if (!allocateTexels(buffers.image, floats, width, height, key.channels)) return false;
    readArray(ImagePixels{reader}, key, width, height, RowOrder::BottomRowFirst, buffers.image);
    descriptor.dimension = 1;
    descriptor.texelType = plainTexelType(floats, key);
    descriptor.channels = key.channels;
    descriptor.width = width;
    descriptor.height = height;
    descriptor.texels = buffers.image.data();
    return true;
}

bool readCubeTexels(AImageReader& reader, const TextureParameters& key, lum::TextureDescriptor& descriptor,
                    TexelBuffers& buffers)
{
    clearTexelPointers(descriptor);
    const bool floats = reader.getPixelDataType() == AImageReader::PixelDataFloat32;
    const int width = reader.getCubeWidth();
    const int height = reader.getCubeHeight();
    for (TexelArray& face : buffers.faces)
        if (!allocateTexels(face, floats, width, height, key.channels)) {
            for (TexelArray& allocated : buffers.faces)
                allocated = TexelArray();
            return false;
        }
    for (int side = 0; side < 6; ++side)
        readArray(CubePixels{reader, static_cast<AImageReader::cubeSide>(side)}, key, width, height,
                  RowOrder::TopRowFirstMirrored, buffers.faces[side]);
    descriptor.dimension = 3;
    descriptor.wrapU = 1;
    descriptor.wrapV = 1;
    descriptor.texelType = plainTexelType(floats, key);
    descriptor.channels = key.channels;
    descriptor.width = width;
    descriptor.height = height;
    for (int side = 0; side < 6; ++side)
        descriptor.faces[side] = buffers.faces[side].data();
    return true;
}

bool buildDerivativeMap(AImageReader& reader, lum::TextureDescriptor& descriptor, TexelBuffers& buffers)
{
    clearTexelPointers(descriptor);
    const int width = reader.getWidth();
    const int height = reader.getHeight();
    if (!allocateTexels(buffers.image, true, width, height, 2)) return false;
    TexelArray heights;
    if (!readHeights(
            reader, width, height, [](float r, float, float) { return r; }, heights)) {
        buffers.image = TexelArray();
        return false;
    }
    const float* h = heights.floats();
    float* out = buffers.image.floats();
    for (int r = 0; r < height; ++r) {
        const int y = height - 1 - r;
        const float* above = h + static_cast<std::size_t>(previousWrapped(y, height)) * width;
        const float* row = h + static_cast<std::size_t>(y) * width;
        const float* below = h + static_cast<std::size_t>(nextWrapped(y, height)) * width;
        forEachColumn<OneLane>(width, [&](OneLane, int xm, int x, int xp) {
            *out++ = (row[xp] - row[xm]) * 0.5f;
            *out++ = (below[x] - above[x]) * 0.5f;
        });
    }
    descriptor.dimension = 1;
    descriptor.texelType = 1;
    descriptor.channels = 2;
    descriptor.width = width;
    descriptor.height = height;
    descriptor.texels = buffers.image.data();
    return true;
}

bool buildNormalMap(AImageReader& reader, float strength, bool smooth, int normalFormat,
                    lum::TextureDescriptor& descriptor, TexelBuffers& buffers)
{
    clearTexelPointers(descriptor);
    const bool floats = normalFormat != 0;
    const int width = reader.getWidth();
    const int height = reader.getHeight();
    if (!allocateTexels(buffers.image, floats, width, height, 3)) return false;
    TexelArray heights;
    bool made = readHeights(
        reader, width, height, [](float r, float g, float b) { return std::max(r, std::max(g, b)); },
        heights);
    if (made) {
        const float* h = heights.floats();
        if (!floats)
            made =
                writeNormals<NormalOutput::Bytes>(h, width, height, strength, smooth, buffers.image.bytes());
        else if (normalFormat == 2)
            made = writeNormals<NormalOutput::RemappedFloats>(h, width, height, strength, smooth,
                                                              buffers.image.floats());
        else
            made = writeNormals<NormalOutput::Floats>(h, width, height, strength, smooth,
                                                      buffers.image.floats());
    }
    if (!made) {
        buffers.image = TexelArray();
        return false;
    }
    descriptor.dimension = 1;
    descriptor.texelType = floats ? 1 : 0;
    descriptor.channels = 3;
    descriptor.width = width;
    descriptor.height = height;
    descriptor.texels = buffers.image.data();
    return true;
}

bool makeImageTexels(AImageReader& reader, const TextureParameters& key, lum::TextureDescriptor& descriptor,
                     TexelBuffers& buffers)
{
    if (key.isCube) return readCubeTexels(reader, key, descriptor, buffers);
    if (key.heightToNormal)
        return buildNormalMap(reader, key.normalStrength, key.smoothNormals, key.normalFormat, descriptor,
                              buffers);
    if (key.derivativeMap) return buildDerivativeMap(reader, descriptor, buffers);
    return readImageTexels(reader, key, descriptor, buffers);
}

} // namespace Ulvo::LumoraShaderInterface
