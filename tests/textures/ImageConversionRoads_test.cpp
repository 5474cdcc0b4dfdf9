// The conversions and the default getters may take any road inside the library, but what a host's reader
// sees and what the renderer receives are fixed: which getters are called, in which order, at which image
// positions, and the texels bit for bit. These tests hold the conversions to a literal reference road
// written here from the reader's primitive alone.

#include "textures/ImageConversions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "UlvoLumoraShaderInterface/AImageReader.h"
#include "UlvoLumoraShaderInterface/Texture.h"
#include "UlvoLumoraShaderInterface/TextureParameters.h"

namespace Ulvo::LumoraShaderInterface {
namespace {

// The primitive's answer at (x, y): every channel varies with both coordinates and strays beyond 0..1, so
// that rounding, clamping, grey weights and inversion all show.
void samplePixel(int x, int y, float rgba[4])
{
    // The remainder is 0 to 96, so channels run from -0.1 to 1.1. At (0, 0) the seeds 0, 5, 9, 3
    // give -0.1, -0.0375, 0.0125 and -0.0625. Coordinates must not be negative, or the remainder
    // could be negative too and leave that range.
    const int seeds[4] = {x * 37 + y * 91, x * 53 + y * 17 + 5, x * 11 + y * 67 + 9, x * 29 + y * 43 + 3};
    for (int c = 0; c < 4; ++c)
        rgba[c] = static_cast<float>(seeds[c] % 97) / 80.0f - 0.1f;
}

// A host reader that supplies the pure operations only and writes down every call it sees.
class PrimitiveReader : public AImageReader {
public:
    // The size and type stay fixed for the reader's life, so the order of calls cannot change the
    // answers, only the list.
    PrimitiveReader(int width, int height, pixelDataType type)
        : m_width(width), m_height(height), m_type(type)
    {
    }

    // Mutable, because the const getters must record themselves as well.
    mutable std::vector<std::string> calls;

    void discardAll() override { calls.push_back("discardAll"); }
    int getWidth() const override
    {
        calls.push_back("getWidth");
        return m_width;
    }
    int getHeight() const override
    {
        calls.push_back("getHeight");
        return m_height;
    }
    int getChannels() const override
    {
        calls.push_back("getChannels");
        return 4;
    }
    pixelDataType getPixelDataType() const override
    {
        calls.push_back("getPixelDataType");
        return m_type;
    }
    // Logs the position before answering, so reading one pixel twice leaves two entries.
    void getPixel(int x, int y, float& r, float& g, float& b, float& a) override
    {
        calls.push_back(pixelCall(x, y));
        float p[4];
        samplePixel(x, y, p);
        r = p[0];
        g = p[1];
        b = p[2];
        a = p[3];
    }
    bool newFile(UnicodeString) override
    {
        calls.push_back("newFile");
        return true;
    }
    using AImageReader::getCubePixel;
    using AImageReader::getPixel;

    // Static and shared with the tests, so expected and recorded entries are spelled the same way:
    // position (3, 1) gives "getPixel 3 1".
    static std::string pixelCall(int x, int y)
    {
        return "getPixel " + std::to_string(x) + " " + std::to_string(y);
    }

    // The reference mapping of face positions; its own tests are in ImageReader_test.
    void toImage(int side, int& x, int& y) const
    {
        // x and y go in as a position on the face and come back as a position in the whole image.
        cubeToGlobalCoordinates(static_cast<cubeSide>(side), x, y);
    }

private:
    int m_width;
    int m_height;
    pixelDataType m_type;
};

// The reference road, written from the formulas of the getters and conversions, with no library code
// but the face mapping.
namespace reference {

unsigned short toInt16(float v)
{
    const float t = v * 65535.0f + 0.5f;
    if (t <= 0.0f) return 0;
    return static_cast<unsigned short>(std::min(t, 65535.0f));
}

// Neither clamped nor rounded to integers. The sum must keep this order, since the results are
// compared bit for bit.
float floatGrey(const float p[4])
{
    return 0.3f * p[0] + 0.59f * p[1] + 0.11f * p[2];
}

// Each channel is clamped and rounded to 16 bits before weighting, so this can differ from
// converting floatGrey's result. The weights add up to 100: full white gives 6553500 / 100 =
// 65535, and the sum fits in 32 bits.
unsigned short int16Grey(const float p[4])
{
    return static_cast<unsigned short>((30u * toInt16(p[0]) + 59u * toInt16(p[1]) + 11u * toInt16(p[2])) /
                                       100u);
}

// What the getter of n channels delivers, as the texel's samples: floats, or the high bytes of the
// 16-bit getter.
void floatTexel(const float p[4], int n, float* out)
{
    // One channel is grey alone and two are grey with alpha. Three or four are copied, so alpha is
    // dropped at three.
    if (n == 1) {
        out[0] = floatGrey(p);
    } else if (n == 2) {
        out[0] = floatGrey(p);
        out[1] = p[3];
    } else {
        for (int c = 0; c < n; ++c)
            out[c] = p[c];
    }
}

void byteTexel(const float p[4], int n, unsigned char* out)
{
    // The low byte is cut off, not rounded: 0.5 becomes 0x8000 and then 128, and 1.0 becomes
    // 0xFFFF and then 255.
    if (n <= 2) {
        out[0] = static_cast<unsigned char>(int16Grey(p) >> 8);
        if (n == 2) out[1] = static_cast<unsigned char>(toInt16(p[3]) >> 8);
    } else {
        for (int c = 0; c < n; ++c)
            out[c] = static_cast<unsigned char>(toInt16(p[c]) >> 8);
    }
}

// Keeps alpha out of inversion and gain: two channels have one colour channel, and four have
// three.
int colourChannels(int n)
{
    return n <= 2 ? 1 : 3;
}

// Inverts before applying the gain; the other order would give other values. An inverted 0.25 with
// gain 1.5 becomes 0.75 and then 1.125, which stays above one because floats are not clamped.
void adjust(const TextureParameters& key, int n, float* texel)
{
    for (int c = 0; c < colourChannels(n); ++c) {
        const float v = key.invert ? 1.0f - texel[c] : texel[c];
        texel[c] = v * key.gain[c];
    }
}

// The byte form of the same step, chosen by the pointer type. An inverted 100 becomes 155, and
// gain 1.5 makes that 232.5, stored as 232.
void adjust(const TextureParameters& key, int n, unsigned char* texel)
{
    for (int c = 0; c < colourChannels(n); ++c) {
        const int v = key.invert ? 255 - texel[c] : texel[c];
        // A gain of exactly one stores the byte without going through float. The test is made per
        // channel, so one texel can take both ways.
        if (key.gain[c] == 1.0f) {
            texel[c] = static_cast<unsigned char>(v);
            continue;
        }
        // Clamps before the cast, because a float outside the byte's range must not be converted:
        // 200 with gain 2 gives 400 and is stored as 255.
        const float product = static_cast<float>(v) * key.gain[c];
        texel[c] = product <= 0.0f ? 0 : product >= 255.0f ? 255 : static_cast<unsigned char>(product);
    }
}

// Image positions in the order a conversion reads them: the plain conversion bottom row first, a cube
// face top row first with each row mirrored.
struct Position {
    int x, y;
};

// For a 2 x 2 image the order is (0, 1), (1, 1), (0, 0), (1, 0).
std::vector<Position> plainOrder(int width, int height)
{
    std::vector<Position> order;
    for (int y = height - 1; y >= 0; --y)
        for (int x = 0; x < width; ++x)
            order.push_back({x, y});
    return order;
}

// The face size comes from the reader, so the tests open it with newImageFile before asking for an
// order.
std::vector<Position> faceOrder(const PrimitiveReader& reader, int side)
{
    std::vector<Position> order;
    for (int y = 0; y < reader.getCubeHeight(); ++y)
        for (int x = reader.getCubeWidth() - 1; x >= 0; --x) {
            // toImage overwrites both coordinates in place, so the loop variables are copied into
            // p first.
            Position p{x, y};
            reader.toImage(side, p.x, p.y);
            order.push_back(p);
        }
    return order;
}

// T chooses the float or the byte road. Texels are packed without row padding: with three
// channels, texel 2 starts at sample 6.
template <class T>
std::vector<T> plainTexels(const std::vector<Position>& order, const TextureParameters& key)
{
    const int n = key.channels;
    std::vector<T> texels(order.size() * n);
    for (std::size_t i = 0; i < order.size(); ++i) {
        float p[4];
        samplePixel(order[i].x, order[i].y, p);
        T* texel = texels.data() + i * n;
        if constexpr (std::is_same_v<T, float>)
            floatTexel(p, n, texel);
        else
            byteTexel(p, n, texel);
        // Overload resolution on texel picks the float or byte rule to match T.
        adjust(key, n, texel);
    }
    return texels;
}

// Heights of the normal conversion: the largest of red, green and blue, read anew for every use.
float normalHeight(int x, int y, int width, int height)
{
    // Adding the size before the remainder turns -1 into the last column or row: with width 7, x =
    // -1 reads column 6. With width 1, both neighbours are the pixel itself.
    float p[4];
    samplePixel((x + width) % width, (y + height) % height, p);
    return std::max(p[0], std::max(p[1], p[2]));
}

// Output row r is image row height - 1 - r, so the normals start with the bottom row, while dy
// still counts in image rows.
std::vector<float> sobelNormals(int width, int height, float strength)
{
    std::vector<float> normals;
    for (int r = 0; r < height; ++r) {
        const int y = height - 1 - r;
        for (int x = 0; x < width; ++x) {
            const auto H = [&](int dx, int dy) { return normalHeight(x + dx, y + dy, width, height); };
            // The right column minus the left, with the middle row weighted double. The terms must
            // stay in this order, as another order may round differently and fail the bit
            // comparison.
            const float gx = H(1, -1) + 2.0f * H(1, 0) + H(1, 1) - H(-1, -1) - 2.0f * H(-1, 0) - H(-1, 1);
            const float gy = H(-1, 1) + 2.0f * H(0, 1) + H(1, 1) - H(-1, -1) - 2.0f * H(0, -1) - H(1, -1);
            const float sx = gx * strength;
            const float sy = gy * strength;
            // 16 is the square of the fixed z part 4, so the length is at least 4 and the division
            // is defined on flat ground. With sx = 3 and sy = 0 the length is 5 and the normal is
            // (-0.6, -0, 0.8).
            const float length = std::sqrt(sx * sx + sy * sy + 16.0f);
            normals.insert(normals.end(), {-sx / length, -sy / length, 4.0f / length});
        }
    }
    return normals;
}

// Weights 1 2 1 / 2 4 2 / 1 2 1 over output rows r - 1, r, r + 1 and columns x - 1, x, x + 1, summed in that
// order from zero.
std::vector<float> smoothed(const std::vector<float>& normals, int width, int height)
{
    // The weights add up to 16 but nothing divides by 16, since the sum is scaled to unit length
    // afterwards.
    const float weights[3][3] = {{1, 2, 1}, {2, 4, 2}, {1, 2, 1}};
    std::vector<float> result;
    for (int r = 0; r < height; ++r)
        for (int x = 0; x < width; ++x) {
            float sum[3] = {0.0f, 0.0f, 0.0f};
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) {
                    // These are rows of the finished normals, already bottom row first, not image
                    // rows. Both indices wrap, so in a 1 x 1 image all nine terms are the same
                    // normal.
                    const int row = (r + i - 1 + height) % height;
                    const int column = (x + j - 1 + width) % width;
                    for (int c = 0; c < 3; ++c)
                        sum[c] +=
                            weights[i][j] * normals[(static_cast<std::size_t>(row) * width + column) * 3 + c];
                }
            // Each input normal has a positive z and the weights are positive, so the sum cannot
            // have length zero.
            const float length = std::sqrt(sum[0] * sum[0] + sum[1] * sum[1] + sum[2] * sum[2]);
            result.insert(result.end(), {sum[0] / length, sum[1] / length, sum[2] / length});
        }
    return result;
}

// Maps -1..1 to 0..255 and cuts off the fraction: -1 gives 0, 0 gives 127 (from 127.5) and 1 gives
// 255.
unsigned char normalByte(float c)
{
    const float v = (c * 0.5f + 0.5f) * 255.0f;
    return v <= 0.0f ? 0 : v >= 255.0f ? 255 : static_cast<unsigned char>(v);
}

// Two floats per texel, half the difference between the wrapped neighbours across and down, with
// the output's bottom row first. Only red counts as height here, unlike normalHeight. At width 1
// or 2 both horizontal neighbours are the same pixel, so the first value is 0.
std::vector<float> derivatives(int width, int height)
{
    const auto H = [&](int x, int y) {
        float p[4];
        samplePixel((x + width) % width, (y + height) % height, p);
        return p[0];
    };
    std::vector<float> result;
    for (int r = 0; r < height; ++r) {
        const int y = height - 1 - r;
        for (int x = 0; x < width; ++x)
            result.insert(result.end(),
                          {(H(x + 1, y) - H(x - 1, y)) * 0.5f, (H(x, y + 1) - H(x, y - 1)) * 0.5f});
    }
    return result;
}

} // namespace reference

// Bit for bit: a float -0 is not a 0, and a NaN would have to be the same NaN.
template <class T> void expectSameBits(const void* actual, const std::vector<T>& expected)
{
    // memcmp must not be given a null pointer. The buffer must also hold at least as many samples
    // as expected, since its size is not known here.
    ASSERT_NE(actual, nullptr);
    const std::size_t bytes = expected.size() * sizeof(T);
    if (std::memcmp(actual, expected.data(), bytes) == 0) return;
    const T* a = static_cast<const T*>(actual);
    // Runs only after a mismatch, to name the first differing sample and stop there instead of
    // flooding the output.
    for (std::size_t i = 0; i < expected.size(); ++i)
        if (std::memcmp(a + i, &expected[i], sizeof(T)) != 0) {
            // The unary plus turns a byte into an int, so it prints as a number and not as a
            // character.
            ADD_FAILURE() << "first difference at sample " << i << ": " << +a[i] << " instead of "
                          << +expected[i];
            return;
        }
}

// The texels of the plain and cube conversions read at these positions.
void expectReferenceTexels(const void* texels, AImageReader::pixelDataType type,
                           const std::vector<reference::Position>& order, const TextureParameters& key)
{
    // Every type other than float is compared as bytes, 16-bit images included.
    if (type == AImageReader::PixelDataFloat32)
        expectSameBits(texels, reference::plainTexels<float>(order, key));
    else
        expectSameBits(texels, reference::plainTexels<unsigned char>(order, key));
}

struct Size {
    int width, height;
};

// Odd sizes and single rows and columns, where the wrapped neighbours and any edge handling show.
const Size kSizes[] = {{1, 1}, {1, 4}, {4, 1}, {2, 2}, {3, 5}, {7, 3}, {19, 6}};

// gain holds the three colour channels only; there is none for alpha.
struct Options {
    const char* name;
    bool invert;
    float gain[3];
};

// The gains include zero, fractions, values that push bytes past 255, and a one beside other
// gains, so both branches of the byte adjust run within one texel.
const Options kOptions[] = {
    {"as read", false, {1, 1, 1}},
    {"inverted", true, {1, 1, 1}},
    {"gained", false, {0.5f, 2.0f, 0.0f}},
    {"inverted and gained", true, {1.0f, 1.5f, 0.25f}},
};

TextureParameters keyWith(const Options& options, int channels, bool isCube)
{
    // The constructor sets path, inversion and cube flag; channels and gains are filled in
    // afterwards.
    TextureParameters key(UnicodeString(L"image"), options.invert, isCube);
    key.channels = channels;
    std::copy(std::begin(options.gain), std::end(options.gain), key.gain);
    return key;
}

std::string traceOf(const Size& size, AImageReader::pixelDataType type, int channels, const Options& options)
{
    return std::to_string(size.width) + " x " + std::to_string(size.height) +
           (type == AImageReader::PixelDataFloat32 ? " float " : " 8-bit ") + std::to_string(channels) +
           " channels, " + options.name;
}

TEST(ImageConversionRoads, PlainAndCubeTexelsEqualTheReferenceRoad)
{
    struct Image {
        Size size;
        bool isCube;
    };
    std::vector<Image> images;
    for (const Size& size : kSizes)
        images.push_back({size, false});
    // Every cube layout: a strip, a vertical cross, two horizontal crosses (the second with faces wider than
    // high) and a single image.
    for (const Size& size : {Size{3, 12}, Size{6, 8}, Size{8, 6}, Size{12, 6}, Size{5, 5}})
        images.push_back({size, true});
    // Twelve images, two pixel types, four channel counts and four options make 384 conversions,
    // hence the trace on each.
    for (const Image& image : images)
        for (const auto type : {AImageReader::PixelDataInt8, AImageReader::PixelDataFloat32})
            for (int channels = 1; channels <= 4; ++channels)
                for (const Options& options : kOptions) {
                    SCOPED_TRACE(std::string(image.isCube ? "cube " : "") +
                                 traceOf(image.size, type, channels, options));
                    PrimitiveReader reader(image.size.width, image.size.height, type);
                    // Opening comes first: the face size that faceOrder asks the reader for
                    // depends on it.
                    ASSERT_TRUE(reader.newImageFile(UnicodeString(L"image")));
                    const TextureParameters key = keyWith(options, channels, image.isCube);
                    lum::TextureDescriptor descriptor;
                    // Stays in scope until the texels behind the descriptor have been compared.
                    TexelBuffers buffers;
                    ASSERT_TRUE(makeImageTexels(reader, key, descriptor, buffers));
                    // A plain image is delivered in descriptor.texels, a cube in the six entries
                    // of descriptor.faces.
                    if (!image.isCube)
                        expectReferenceTexels(descriptor.texels, type,
                                              reference::plainOrder(image.size.width, image.size.height),
                                              key);
                    for (int side = 0; image.isCube && side < 6; ++side) {
                        SCOPED_TRACE("side " + std::to_string(side));
                        expectReferenceTexels(descriptor.faces[side], type,
                                              reference::faceOrder(reader, side), key);
                    }
                }
}

TEST(ImageConversionRoads, NormalAndDerivativeTexelsEqualTheReferenceRoad)
{
    for (const Size& size : kSizes)
        for (const float strength : {1.0f, 2.5f})
            for (const bool smooth : {false, true})
                for (int format = 0; format <= 2; ++format) {
                    SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height) +
                                 " strength " + std::to_string(strength) + (smooth ? " smoothed" : "") +
                                 " format " + std::to_string(format));
                    // The reader reports 8-bit pixels, yet the reference takes its heights as
                    // unrounded, unclamped floats. Heights rounded to bytes first would fail here.
                    PrimitiveReader reader(size.width, size.height, AImageReader::PixelDataInt8);
                    ASSERT_TRUE(reader.newImageFile(UnicodeString(L"image")));
                    lum::TextureDescriptor descriptor;
                    TexelBuffers buffers;
                    ASSERT_TRUE(buildNormalMap(reader, strength, smooth, format, descriptor, buffers));
                    std::vector<float> normals = reference::sobelNormals(size.width, size.height, strength);
                    // Smoothing works on the signed normals, before any encoding for the format.
                    if (smooth) normals = reference::smoothed(normals, size.width, size.height);
                    if (format == 0) {
                        std::vector<unsigned char> bytes;
                        for (float c : normals)
                            bytes.push_back(reference::normalByte(c));
                        expectSameBits(descriptor.texels, bytes);
                    } else {
                        // For example, a component of -0.6 becomes 0.2.
                        if (format == 2)
                            for (float& c : normals)
                                c = c * 0.5f + 0.5f;
                        expectSameBits(descriptor.texels, normals);
                    }
                }
    for (const Size& size : kSizes) {
        SCOPED_TRACE("derivative " + std::to_string(size.width) + " x " + std::to_string(size.height));
        PrimitiveReader reader(size.width, size.height, AImageReader::PixelDataFloat32);
        ASSERT_TRUE(reader.newImageFile(UnicodeString(L"image")));
        lum::TextureDescriptor descriptor;
        TexelBuffers buffers;
        ASSERT_TRUE(buildDerivativeMap(reader, descriptor, buffers));
        expectSameBits(descriptor.texels, reference::derivatives(size.width, size.height));
    }
}

// Everything a host reader with only the pure operations sees of one texture being made: the opening with
// its size, the conversion's questions and one primitive call per pixel at the image position the
// conversion reads, then the recorded size and the discard.
TEST(ImageConversionRoads, PrimitiveReaderSeesTheCallOrderOfEveryConversion)
{
    struct Case {
        const char* name;
        int width, height;
        AImageReader::pixelDataType type;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*edit)(TextureParameters&);
    };
    // The 16-bit case expects the same calls as the 8-bit ones. Each cube case has 2 x 2 faces, so
    // it expects 24 pixel reads.
    const Case cases[] = {
        {"plain 8-bit grey", 3, 2, AImageReader::PixelDataInt8, [](TextureParameters& k) { k.channels = 1; }},
        {"plain 8-bit grey and alpha", 3, 2, AImageReader::PixelDataInt16,
         [](TextureParameters& k) { k.channels = 2; }},
        {"plain 8-bit RGB", 3, 2, AImageReader::PixelDataInt8, [](TextureParameters&) {}},
        {"plain 8-bit RGBA", 2, 3, AImageReader::PixelDataInt8, [](TextureParameters& k) { k.channels = 4; }},
        {"plain float grey", 3, 2, AImageReader::PixelDataFloat32,
         [](TextureParameters& k) { k.channels = 1; }},
        {"plain float RGBA", 3, 2, AImageReader::PixelDataFloat32,
         [](TextureParameters& k) { k.channels = 4; }},
        {"cube strip 8-bit RGB", 2, 12, AImageReader::PixelDataInt8,
         [](TextureParameters& k) { k.isCube = true; }},
        {"cube vertical cross float grey", 6, 8, AImageReader::PixelDataFloat32,
         [](TextureParameters& k) {
             k.isCube = true;
             k.channels = 1;
         }},
        {"cube horizontal cross 8-bit RGBA", 8, 6, AImageReader::PixelDataInt8,
         [](TextureParameters& k) {
             k.isCube = true;
             k.channels = 4;
         }},
        {"smoothed normals", 3, 2, AImageReader::PixelDataInt8,
         [](TextureParameters& k) {
             // Smoothing must add no pixel reads, since it works on finished normals. The expected
             // list below therefore does not look at smoothNormals.
             k.heightToNormal = true;
             k.smoothNormals = true;
         }},
        {"derivative map", 3, 2, AImageReader::PixelDataFloat32,
         [](TextureParameters& k) { k.derivativeMap = true; }},
    };
    int made = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A path of its own, so that no earlier texture answers from the cache.
        const std::wstring path = L"call-order-" + std::to_wstring(made++) + L".png";
        TextureParameters key(UnicodeString(path.c_str()), false, false);
        c.edit(key);

        PrimitiveReader reader(c.width, c.height, c.type);
        // Opening the file asks for the size once. A plain 3 x 2 image then expects 15 calls in
        // all: these 3, 3 questions, 6 pixels and 3 at the end.
        std::vector<std::string> expected = {"newFile", "getWidth", "getHeight"};
        if (key.isCube) {
            // A second reader works out the face positions, so its own calls stay out of the list
            // being checked.
            PrimitiveReader layout(c.width, c.height, c.type);
            ASSERT_TRUE(layout.newImageFile(UnicodeString(L"layout")));
            // A cube conversion asks for the pixel type only and not for the size again.
            expected.push_back("getPixelDataType");
            for (int side = 0; side < 6; ++side)
                for (const auto& p : reference::faceOrder(layout, side))
                    expected.push_back(PrimitiveReader::pixelCall(p.x, p.y));
        } else if (key.heightToNormal || key.derivativeMap) {
            // Each height is read once, in the reader's own row order.
            expected.insert(expected.end(), {"getWidth", "getHeight"});
            // Top row first, although the finished map starts with the bottom row. One read per
            // pixel also means that neighbours must come from stored heights.
            for (int y = 0; y < c.height; ++y)
                for (int x = 0; x < c.width; ++x)
                    expected.push_back(PrimitiveReader::pixelCall(x, y));
        } else {
            expected.insert(expected.end(), {"getPixelDataType", "getWidth", "getHeight"});
            for (const auto& p : reference::plainOrder(c.width, c.height))
                expected.push_back(PrimitiveReader::pixelCall(p.x, p.y));
        }
        // The size is asked for again before the discard, height first this time.
        expected.insert(expected.end(), {"getHeight", "getWidth", "discardAll"});

        TextureRef ref;
        ASSERT_EQ(Texture::createNew(ref, key, &reader), StatusSuccess);
        // Compares the whole list, so an extra, missing or swapped call fails.
        EXPECT_EQ(reader.calls, expected);
    }
}

// A host that overrides one getter of a chain sees the getters above it use its override: the chains may
// be shortened inside the library only where the host left them alone.
class OverridingReader : public AImageReader {
public:
    void discardAll() override {}
    // 2 x 12 is a strip of six 2 x 2 faces, so the same reader serves the plain and the cube
    // cases.
    int getWidth() const override { return 2; }
    int getHeight() const override { return 12; }
    int getChannels() const override { return 4; }
    pixelDataType getPixelDataType() const override { return type; }
    bool newFile(UnicodeString) override { return true; }
    void getPixel(int, int, float& r, float& g, float& b, float& a) override
    {
        // Each of the four overrides answers with values of its own, so a result shows which one
        // was used. Had an 8-bit getter gone through this one, red would be 0x2000 and its byte
        // 32, not 5.
        r = 0.125f;
        g = 0.25f;
        b = 0.375f;
        a = 0.5f;
    }
    void getPixel(int, int, unsigned short& r, unsigned short& g, unsigned short& b,
                  unsigned short& a) override
    {
        // The high bytes are 5 to 8 and the low bytes zero, so the expected bytes can be read off
        // directly.
        r = 0x0500;
        g = 0x0600;
        b = 0x0700;
        a = 0x0800;
    }
    void getCubePixel(cubeSide, int, int, float& r, float& g, float& b, float& a) override
    {
        r = 18.0f;
        g = 18.25f;
        b = 18.5f;
        a = 18.75f;
    }
    void getCubePixel(cubeSide, int, int, unsigned short& r, unsigned short& g, unsigned short& b,
                      unsigned short& a) override
    {
        // High bytes 22 to 25, clear of the plain override's 5 to 8.
        r = 0x1600;
        g = 0x1700;
        b = 0x1800;
        a = 0x1900;
    }
    using AImageReader::getCubePixel;
    using AImageReader::getPixel;

    // Public so that each case can set it before opening the reader.
    pixelDataType type = PixelDataInt8;
};

TEST(ImageConversionRoads, DefaultGettersAboveAnOverrideUseIt)
{
    struct Case {
        const char* name;
        AImageReader::pixelDataType type;
        bool isCube;
        int channels;
        std::vector<float> texel; // of the first texel, bytes as numbers
    };
    // Divides by 100 before taking the high byte. For 0x0500, 0x0600 and 0x0700 the sum is 148736,
    // which gives 1487 and then 5; the cube values give 5839 and then 22.
    const auto grey16 = [](int r, int g, int b) {
        return static_cast<float>(((30 * r + 59 * g + 11 * b) / 100) >> 8);
    };
    const Case cases[] = {
        {"8-bit grey through the 16-bit RGBA override",
         AImageReader::PixelDataInt8,
         false,
         1,
         {grey16(0x0500, 0x0600, 0x0700)}},
        {"8-bit grey and alpha", AImageReader::PixelDataInt8, false, 2, {grey16(0x0500, 0x0600, 0x0700), 8}},
        {"8-bit RGB", AImageReader::PixelDataInt8, false, 3, {5, 6, 7}},
        {"float grey through the float RGBA override",
         AImageReader::PixelDataFloat32,
         false,
         1,
         {0.3f * 0.125f + 0.59f * 0.25f + 0.11f * 0.375f}},
        {"float RGB", AImageReader::PixelDataFloat32, false, 3, {0.125f, 0.25f, 0.375f}},
        {"cube 8-bit grey through the 16-bit cube override",
         AImageReader::PixelDataInt8,
         true,
         1,
         {grey16(0x1600, 0x1700, 0x1800)}},
        {"cube 8-bit RGB", AImageReader::PixelDataInt8, true, 3, {22, 23, 24}},
        {"cube float grey and alpha through the float cube override",
         AImageReader::PixelDataFloat32,
         true,
         2,
         {0.3f * 18.0f + 0.59f * 18.25f + 0.11f * 18.5f, 18.75f}},
        {"cube float RGB", AImageReader::PixelDataFloat32, true, 3, {18.0f, 18.25f, 18.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OverridingReader reader;
        reader.type = c.type;
        ASSERT_TRUE(reader.newImageFile(UnicodeString(L"image")));
        // Inversion is off and the gains stay at their defaults, so the expected texels are the
        // getters' own values.
        TextureParameters key(UnicodeString(L"image"), false, c.isCube);
        key.channels = c.channels;
        lum::TextureDescriptor descriptor;
        TexelBuffers buffers;
        ASSERT_TRUE(makeImageTexels(reader, key, descriptor, buffers));
        // The overrides ignore side and position, so any face would do, and the first texel stands
        // for the rest.
        const void* texels = c.isCube ? descriptor.faces[5] : descriptor.texels;
        for (int i = 0; i < c.channels; ++i) {
            // Bytes are widened to float so that one table of floats serves both pixel types. Each
            // byte value is exact in a float, so EXPECT_EQ can compare without a tolerance.
            const float actual = c.type == AImageReader::PixelDataFloat32
                                     ? static_cast<const float*>(texels)[i]
                                     : static_cast<float>(static_cast<const unsigned char*>(texels)[i]);
            EXPECT_EQ(actual, c.texel[i]) << "channel " << i;
        }
    }
}

} // namespace
} // namespace Ulvo::LumoraShaderInterface
