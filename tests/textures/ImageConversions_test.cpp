/*
 * Checks the conversions that turn an open image into texel arrays: plain images, cube faces,
 * derivative maps, normal maps and the choice between them. A test opens an in-memory image, which
 * must happen before a conversion can run, then passes the reader, a descriptor and a TexelBuffers
 * to the conversion and compares the texels the descriptor points at with expected values. Plain
 * images, derivative maps and normal maps come out with the image's last row first, while cube
 * faces keep the row order and mirror the columns. The helpers size their copies from the
 * descriptor, so they are called after a conversion has succeeded.
 */
#include "textures/ImageConversions.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "UlvoLumoraShaderInterface/AImageReader.h"
#include "UlvoLumoraShaderInterface/TextureParameters.h"
#include "support/InMemoryImageReader.h"

namespace Ulvo::LumoraShaderInterface {
namespace {

using ulsi_test::InMemoryImage;
using ulsi_test::InMemoryImageReader;

// Serve both as gains and as heights, to pin down what becomes of values that have no byte
// equivalent.
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// The two flags passed to the constructor are inversion and cube, both off here. The name has to
// match the one OpenImage registers, and linearize keeps its default, which the tests rely on for
// texel type 2.
TextureParameters plainKey(int channels)
{
    TextureParameters key(UnicodeString(L"image"), false, false);
    key.channels = channels;
    return key;
}

// A reader with one image open under "image".
struct OpenImage {
    // The image has to be registered before it is opened. The result is kept instead of asserted,
    // because a constructor cannot use gtest's fatal assertions; tests that depend on it check
    // opened themselves.
    explicit OpenImage(InMemoryImage image)
    {
        reader.addImage(UnicodeString(L"image"), std::move(image));
        opened = reader.newImageFile(UnicodeString(L"image"));
    }
    InMemoryImageReader reader;
    bool opened = false;
};

// Copies the texels out as floats, so the caller must know that the texel type is 1. The data
// pointer is separate from the descriptor because a cube has one array per face: plain images pass
// texels, cubes pass faces[side].
std::vector<float> floatsOf(const lum::TextureDescriptor& descriptor, const void* data)
{
    // Widening the first factor makes the whole product a size_t instead of an int.
    const std::size_t count =
        static_cast<std::size_t>(descriptor.width) * descriptor.height * descriptor.channels;
    const float* f = static_cast<const float*>(data);
    return std::vector<float>(f, f + count);
}

// The 8-bit counterpart of floatsOf, for texel types 0 and 2. Bytes are widened to int so that
// they compare with plain integer lists and a failure prints numbers instead of characters.
std::vector<int> bytesOf(const lum::TextureDescriptor& descriptor, const void* data)
{
    const std::size_t count =
        static_cast<std::size_t>(descriptor.width) * descriptor.height * descriptor.channels;
    const unsigned char* b = static_cast<const unsigned char*>(data);
    return std::vector<int>(b, b + count);
}

// Compares element by element within 1e-5. A NaN on either side fails, since no distance to it is
// within the tolerance.
void expectNear(const std::vector<float>& actual, const std::vector<float>& expected)
{
    // Fatal, so that the loop below cannot index past the end of the shorter vector. It leaves
    // this helper only; the calling test carries on.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-5f) << "at " << i;
}

TEST(ImageConversions, PlainConversionRowsInversionAndGain)
{
    using Edit = std::function<void(TextureParameters&)>;
    const Edit none = [](TextureParameters&) {};
    // The edit is applied to a key that plainKey made with the given channel count, so a case
    // names just the settings it changes.
    struct Case {
        const char* name;
        InMemoryImage image;
        int channels;
        Edit edit;
        std::vector<int> expected;
    };
    // In the first case the image has rows {1, 2} and {3, 4}, and the output starts with {3, 4}.
    // In the grey and alpha case 10 becomes 255 - 10 = 245, while the alpha of 20 stays.
    const Case cases[] = {
        {"reader's last row first", InMemoryImage::bytesOf(2, 2, 1, {1, 2, 3, 4}), 1, none, {3, 4, 1, 2}},
        {"16-bit samples keep the high byte",
         InMemoryImage::shortsOf(2, 1, 1, {0x12ff, 0x3400}),
         1,
         none,
         {0x12, 0x34}},
        {"grey and alpha: alpha never inverted",
         InMemoryImage::bytesOf(1, 1, 2, {10, 20}),
         2,
         [](auto& k) { k.invert = true; },
         {245, 20}},
        {"invert then gain 2 clamps, alpha untouched",
         InMemoryImage::bytesOf(1, 1, 4, {100, 100, 100, 7}),
         4,
         [](auto& k) {
             // The order of the two steps shows in the numbers: 255 - 100 = 155, and 155 x 2 = 310
             // clamps to 255. Gain before inversion would give 255 - 200 = 55.
             k.invert = true;
             k.gain[0] = k.gain[1] = k.gain[2] = 2.0f;
         },
         {255, 255, 255, 7}},
        {"gain 0.5 truncates, gain 1 leaves alone",
         InMemoryImage::bytesOf(1, 1, 3, {255, 255, 201}),
         3,
         [](auto& k) { k.gain[0] = 0.5f; },
         {127, 255, 201}},
        {"gain per channel",
         InMemoryImage::bytesOf(1, 1, 3, {10, 10, 10}),
         3,
         [](auto& k) {
             // gain[0] is left at its default, and the expected 10 in red shows that the default
             // changes nothing.
             k.gain[1] = 3.0f;
             k.gain[2] = 0.0f;
         },
         {10, 30, 0}},
        // Products outside the byte range are clamped before conversion.
        {"NaN, infinite and negative gains",
         InMemoryImage::bytesOf(2, 1, 3, {10, 10, 10, 0, 0, 0}),
         3,
         [](auto& k) {
             // On the first pixel 10 times NaN gives 0, 10 times infinity gives 255 and -10 gives
             // 0. The second pixel is black because 0 times infinity is NaN as well, so its green
             // must be 0 and not 255.
             k.gain[0] = kNaN;
             k.gain[1] = kInf;
             k.gain[2] = -1.0f;
         },
         {0, 255, 0, 0, 0, 0}},
        {"huge gain",
         InMemoryImage::bytesOf(1, 1, 3, {1, 0, 0}),
         3,
         [](auto& k) { k.gain[0] = 1e30f; },
         {255, 0, 0}},
        {"an image with fewer channels than the key",
         InMemoryImage::bytesOf(1, 1, 1, {9}),
         4,
         none,
         {9, 9, 9, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Works on a copy of the image, so c.image is still there for the size checks below.
        OpenImage open(c.image);
        ASSERT_TRUE(open.opened);
        TextureParameters key = plainKey(c.channels);
        c.edit(key);
        lum::TextureDescriptor descriptor;
        TexelBuffers buffers;
        ASSERT_TRUE(readImageTexels(open.reader, key, descriptor, buffers));
        EXPECT_EQ(descriptor.dimension, 1);
        EXPECT_EQ(descriptor.texelType, 2); // linearize is on by default
        // The channel count comes from the key and not from the image: the last case has a
        // one-channel image and still expects four, with grey repeated and alpha filled with 255.
        EXPECT_EQ(descriptor.channels, c.channels);
        EXPECT_EQ(descriptor.width, c.image.width);
        EXPECT_EQ(descriptor.height, c.image.height);
        EXPECT_EQ(bytesOf(descriptor, descriptor.texels), c.expected);
        // A plain image uses texels and leaves the face pointers null; for a cube it is the other
        // way round.
        EXPECT_EQ(descriptor.faces[0], nullptr);
        EXPECT_EQ(open.reader.outOfRangeReads, 0);
    }
}

// Inversion of a float is 1 - v, without clamping before or after. Traced for the last case: the
// second row {2, 3} is written first, (1 - 2) x 2 = -2 with alpha 3, then the first row {0.25,
// 0.5} gives (1 - 0.25) x 2 = 1.5 with alpha 0.5.
TEST(ImageConversions, FloatSamplesAreNeitherClampedNorRounded)
{
    struct Case {
        const char* name;
        int channels;
        bool invert;
        float gain;
        std::vector<float> samples; // 1 x 2 image
        std::vector<float> expected;
    };
    const Case cases[] = {
        {"reader's last row first", 1, false, 1.0f, {0.25f, 0.75f}, {0.75f, 0.25f}},
        {"1.5 inverted is -0.5", 3, true, 1.0f, {1.5f, 0, 0, 0, 0, 0}, {1, 1, 1, -0.5f, 1, 1}},
        {"gain beyond 1 not clamped",
         4,
         false,
         2.0f,
         {0, 0, 0, 0, 1.5f, 2, 3, 0.5f},
         {3, 4, 6, 0.5f, 0, 0, 0, 0}},
        {"inverted then gained, alpha kept",
         2,
         true,
         2.0f,
         {0.25f, 0.5f, 2.0f, 3.0f},
         {-2.0f, 3.0f, 1.5f, 0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenImage open(InMemoryImage::floatsOf(1, 2, c.channels, c.samples));
        TextureParameters key = plainKey(c.channels);
        key.invert = c.invert;
        // One gain for the three colour channels; the expected alphas show that it does not reach
        // alpha.
        key.gain[0] = key.gain[1] = key.gain[2] = c.gain;
        lum::TextureDescriptor descriptor;
        TexelBuffers buffers;
        ASSERT_TRUE(readImageTexels(open.reader, key, descriptor, buffers));
        EXPECT_EQ(descriptor.texelType, 1);
        // Grey goes through the weighted sum, exact only to rounding.
        expectNear(floatsOf(descriptor, descriptor.texels), c.expected);
    }
}

// Integer samples give type 2 with linearize and 0 without, and 16-bit samples share the 8-bit
// type because they are reduced to bytes. Float samples give type 1 even when linearize is set.
TEST(ImageConversions, TexelTypeFollowsSamplesAndLinearize)
{
    struct Case {
        InMemoryImage image;
        bool linearize;
        int texelType;
    };
    const Case cases[] = {
        {InMemoryImage::bytesOf(1, 1, 3, {1, 2, 3}), true, 2},
        {InMemoryImage::bytesOf(1, 1, 3, {1, 2, 3}), false, 0},
        {InMemoryImage::shortsOf(1, 1, 3, {1, 2, 3}), true, 2},
        {InMemoryImage::floatsOf(1, 1, 3, {1, 2, 3}), true, 1},
    };
    for (const Case& c : cases) {
        OpenImage open(c.image);
        TextureParameters key = plainKey(3);
        key.linearize = c.linearize;
        lum::TextureDescriptor descriptor;
        TexelBuffers buffers;
        ASSERT_TRUE(readImageTexels(open.reader, key, descriptor, buffers));
        EXPECT_EQ(descriptor.texelType, c.texelType) << c.image.type << " " << c.linearize;
    }
}

// Encodes where a value came from. Channel 0 holds side and column, so side 3 at x = 1 gives 31,
// and the other channels hold the row. Sides stay distinguishable as long as x is below 10.
double sideAndPosition(int side, int x, int y, int channel)
{
    return channel == 0 ? side * 10 + x : y;
}

TEST(ImageConversions, CubeFacesInSideOrderWithMirroredRows)
{
    // A horizontal cross of 2 x 1 faces: each face array holds x = 1 before x = 0.
    OpenImage open(ulsi_test::cubeImage(AImageReader::CubeLayoutHorizontalCross, 2, 1, 1,
                                        AImageReader::PixelDataInt8, sideAndPosition));
    // The last constructor argument marks the key as a cube.
    TextureParameters key(UnicodeString(L"image"), false, true);
    key.channels = 1;
    lum::TextureDescriptor descriptor;
    TexelBuffers buffers;
    ASSERT_TRUE(readCubeTexels(open.reader, key, descriptor, buffers));
    EXPECT_EQ(descriptor.dimension, 3);
    EXPECT_EQ(descriptor.wrapU, 1);
    EXPECT_EQ(descriptor.wrapV, 1);
    EXPECT_EQ(descriptor.width, 2);
    EXPECT_EQ(descriptor.height, 1);
    // The six arrays hang off faces, so the plain pointer has to stay null.
    EXPECT_EQ(descriptor.texels, nullptr);
    // For side 5 the expected array is {51, 50}: x = 1 comes first because the columns are
    // mirrored.
    for (int side = 0; side < 6; ++side)
        EXPECT_EQ(bytesOf(descriptor, descriptor.faces[side]), (std::vector<int>{side * 10 + 1, side * 10}))
            << "side " << side;

    // Rows of a face keep the reader's order, y = 0 first.
    OpenImage strip(ulsi_test::cubeImage(AImageReader::CubeLayoutVerticalStrip, 2, 2, 2,
                                         AImageReader::PixelDataFloat32, sideAndPosition));
    // The key, descriptor and buffers are used again, so this also shows that a second conversion
    // replaces the size, type and arrays of the first.
    key.channels = 2;
    ASSERT_TRUE(readCubeTexels(strip.reader, key, descriptor, buffers));
    EXPECT_EQ(descriptor.texelType, 1);
    // Read as (side and column, row) pairs: row 0 is (31, 0), (30, 0) and row 1 is (31, 1), (30,
    // 1). Columns are swapped within each row, rows are not.
    expectNear(floatsOf(descriptor, descriptor.faces[3]), {31, 0, 30, 0, 31, 1, 30, 1});
    EXPECT_EQ(strip.reader.outOfRangeReads, 0);
}

// The colour channels hold 100 + side and alpha holds 7, so each face has its own expected value.
// It shows that cube faces get the same inversion and gain as plain images, with alpha left alone.
TEST(ImageConversions, CubeFacesAreInvertedAndGained)
{
    OpenImage open(ulsi_test::cubeImage(
        AImageReader::CubeLayoutHorizontalCross, 1, 1, 4, AImageReader::PixelDataInt8,
        [](int side, int, int, int channel) -> double { return channel == 3 ? 7 : 100 + side; }));
    TextureParameters key(UnicodeString(L"image"), true, true);
    key.channels = 4;
    key.gain[1] = 0.5f;
    lum::TextureDescriptor descriptor;
    TexelBuffers buffers;
    ASSERT_TRUE(readCubeTexels(open.reader, key, descriptor, buffers));
    EXPECT_EQ(descriptor.texelType, 2);
    for (int side = 0; side < 6; ++side) {
        // For side 0 this is 155, and green becomes 155 x 0.5 = 77.5, stored as 77. The integer
        // division by 2 in the expected list truncates in the same way.
        const int inverted = 255 - (100 + side);
        EXPECT_EQ(bytesOf(descriptor, descriptor.faces[side]),
                  (std::vector<int>{inverted, inverted / 2, inverted, 7}));
    }
}

// Each row of two pixels is reversed, but the first row stays first: pixels (1, 2, 3), (4, 5, 6)
// come out as (4, 5, 6), (1, 2, 3). The key keeps its default channel count, which has to be 3 for
// the twelve expected bytes.
TEST(ImageConversions, SingleImageCubeRepeatsTheImageOnEverySide)
{
    OpenImage open(InMemoryImage::bytesOf(2, 2, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    TextureParameters key(UnicodeString(L"image"), false, true);
    lum::TextureDescriptor descriptor;
    TexelBuffers buffers;
    ASSERT_TRUE(readCubeTexels(open.reader, key, descriptor, buffers));
    for (int side = 0; side < 6; ++side)
        EXPECT_EQ(bytesOf(descriptor, descriptor.faces[side]),
                  (std::vector<int>{4, 5, 6, 1, 2, 3, 10, 11, 12, 7, 8, 9}));
}

// Each texel holds half the difference between the next and the previous height, in x and then in
// y, with wrapping at the borders. For the row 0, 1, 3 the x parts are (1 - 3) / 2 = -1, (3 - 0) /
// 2 = 1.5 and (0 - 1) / 2 = -0.5.
TEST(ImageConversions, DerivativeMapOfTheFirstChannelWraps)
{
    struct Case {
        const char* name;
        int width, height;
        std::vector<float> heights;
        std::vector<float> expected;
    };
    const Case cases[] = {
        // One row: the y neighbours are the pixel itself.
        {"row", 3, 1, {0, 1, 3}, {-1, 0, 1.5f, 0, -0.5f, 0}},
        // One column, written from its last row: the x neighbours are the pixel itself.
        {"column", 1, 3, {0, 1, 3}, {0, -0.5f, 0, 1.5f, 0, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Green and blue get large values that would change the result if they took part in the
        // height, as they do in normal maps.
        std::vector<float> samples;
        for (float h : c.heights)
            samples.insert(samples.end(), {h, 50.0f, 90.0f}); // only red counts
        OpenImage open(InMemoryImage::floatsOf(c.width, c.height, 3, samples));
        lum::TextureDescriptor descriptor;
        TexelBuffers buffers;
        ASSERT_TRUE(buildDerivativeMap(open.reader, descriptor, buffers));
        EXPECT_EQ(descriptor.texelType, 1);
        EXPECT_EQ(descriptor.channels, 2);
        // Compared exactly, which works because halves of small integers have no rounding error in
        // a float.
        EXPECT_EQ(floatsOf(descriptor, descriptor.texels), c.expected);
    }
}

// Without a slope the normal is (0, 0, 1), whatever the strength and the smoothing. Format 0
// stores it in bytes, where 0 maps to the middle of the range, 127.5, and truncates to 127. Format
// 1 stores the signed floats as they are, and format 2 moves them into 0..1, so 0 becomes 0.5.
TEST(ImageConversions, NormalMapOfAConstantHeightPointsUp)
{
    struct Case {
        int normalFormat;
        bool smooth;
        int texelType;
        std::vector<float> texel;
    };
    const Case cases[] = {
        {0, false, 0, {127, 127, 255}}, {0, true, 0, {127, 127, 255}},  {1, false, 1, {0, 0, 1}},
        {1, true, 1, {0, 0, 1}},        {2, false, 1, {0.5f, 0.5f, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.normalFormat) + (c.smooth ? " smoothed" : ""));
        OpenImage open(InMemoryImage::generate(3, 4, 3, AImageReader::PixelDataInt8,
                                               [](int, int, int) { return 77.0; }));
        lum::TextureDescriptor descriptor;
        TexelBuffers buffers;
        ASSERT_TRUE(buildNormalMap(open.reader, 2.0f, c.smooth, c.normalFormat, descriptor, buffers));
        EXPECT_EQ(descriptor.texelType, c.texelType);
        EXPECT_EQ(descriptor.channels, 3);
        std::vector<float> expected;
        // Twelve texels for the 3 x 4 image; all are equal, so the row order does not matter here.
        for (int i = 0; i < 12; ++i)
            expected.insert(expected.end(), c.texel.begin(), c.texel.end());
        // Type 0 holds bytes and the other types hold floats, so the array has to be read through
        // the matching helper.
        if (c.texelType == 0) {
            const std::vector<int> bytes = bytesOf(descriptor, descriptor.texels);
            expectNear(std::vector<float>(bytes.begin(), bytes.end()), expected);
        } else {
            expectNear(floatsOf(descriptor, descriptor.texels), expected);
        }
    }
}

// A column of heights 0, 1, 3 (in blue: the height is the largest channel).
// One pixel wide, so Gx is 0 and Gy = 4 (H(y + 1) - H(y - 1)), wrapping.
InMemoryImage heightColumn()
{
    // The middle pixel is {0.5, 0, 1}: its height is 1 from blue, and a height taken from red
    // would be 0.5 and give other gradients.
    return InMemoryImage::floatsOf(1, 3, 3, {0, 0, 0, 0.5f, 0, 1, 0, 0, 3});
}

// With Gx = 0 the expected vectors are (0, -strength x Gy, 4) scaled to unit length. For y = 1 at
// strength 1 that is (0, -12, 4), or (0, -3, 1) / sqrt(10). At strength 0.5 it is (0, -6, 4), or
// (0, -3, 2) / sqrt(13). Strength 0 flattens everything to (0, 0, 1).
TEST(ImageConversions, NormalMapIsTheScaledSobelGradient)
{
    struct Case {
        float strength;
        std::vector<float> expected; // rows y = 2, 1, 0
    };
    const float s5 = 1.0f / std::sqrt(5.0f);
    const float s2 = 1.0f / std::sqrt(2.0f);
    const float s10 = 1.0f / std::sqrt(10.0f);
    const Case cases[] = {
        // Gy: y = 2: -4, y = 1: 12, y = 0: -8.
        {1.0f, {0, s2, s2, 0, -3 * s10, s10, 0, 2 * s5, s5}},
        {0.5f, {0, s5, 2 * s5, 0, -3 / std::sqrt(13.0f), 2 / std::sqrt(13.0f), 0, s2, s2}},
        {0.0f, {0, 0, 1, 0, 0, 1, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strength);
        OpenImage open(heightColumn());
        lum::TextureDescriptor descriptor;
        TexelBuffers buffers;
        ASSERT_TRUE(buildNormalMap(open.reader, c.strength, false, 1, descriptor, buffers));
        expectNear(floatsOf(descriptor, descriptor.texels), c.expected);
        EXPECT_EQ(open.reader.outOfRangeReads, 0);
    }
}

TEST(ImageConversions, NormalComponentsAreDividedByTheLength)
{
    // Gy of the middle row is 5, where -5 / sqrt(41) and -5 * (1 / sqrt(41)) differ in the last bit.
    OpenImage open(InMemoryImage::floatsOf(1, 3, 3, {0, 0, 0, 0, 0, 0, 1.25f, 0, 0}));
    // The heights are 0, 0 and 1.25. For y = 1 this gives Gy = 4 x 1.25 = 5, for y = 0 wrapping
    // gives -5, and for y = 2 both neighbours are 0, so the first texel points straight up.
    lum::TextureDescriptor descriptor;
    TexelBuffers buffers;
    ASSERT_TRUE(buildNormalMap(open.reader, 1.0f, false, 1, descriptor, buffers));
    // The vector before scaling is (0, -5, 4), and 25 + 16 = 41.
    const float length = std::sqrt(41.0f);
    const std::vector<float> expected = {
        0, 0, 1, 0, -5.0f / length, 4.0f / length, 0, 5.0f / length, 4.0f / length};
    // Exact on purpose: the tolerance of expectNear would hide a difference in the last bit.
    EXPECT_EQ(floatsOf(descriptor, descriptor.texels), expected);
}

// Scales a vector to unit length by dividing each component. A zero vector would give NaN; the
// sums passed in below have a positive z, so their length is not 0.
std::vector<float> normalize(float x, float y, float z)
{
    const float length = std::sqrt(x * x + y * y + z * z);
    return {x / length, y / length, z / length};
}

TEST(ImageConversions, SmoothedNormalsWeighTheirNeighbours)
{
    // The column's normals u0, u1, u2 (output order); one pixel wide, so every
    // column weight falls on the pixel itself: 4 (u[r-1] + 2 u[r] + u[r+1]).
    const float s2 = 1.0f / std::sqrt(2.0f);
    const float s10 = 1.0f / std::sqrt(10.0f);
    const float s5 = 1.0f / std::sqrt(5.0f);
    // The same vectors that NormalMapIsTheScaledSobelGradient expects at strength 1, in the same
    // output order.
    const float u[3][3] = {{0, s2, s2}, {0, -3 * s10, s10}, {0, 2 * s5, s5}};
    std::vector<float> expected;
    for (int r = 0; r < 3; ++r) {
        // Adding 2 instead of subtracting 1 gives the previous row without a negative remainder:
        // for r = 0 the index is 2.
        const float* a = u[(r + 2) % 3];
        const float* b = u[r];
        const float* c = u[(r + 1) % 3];
        // The common factor 4 is left out because normalizing cancels it. For r = 0 the sum is
        // about (0, 1.360, 2.178), which scales to about (0, 0.530, 0.848).
        const std::vector<float> n =
            normalize(a[0] + 2 * b[0] + c[0], a[1] + 2 * b[1] + c[1], a[2] + 2 * b[2] + c[2]);
        expected.insert(expected.end(), n.begin(), n.end());
    }
    OpenImage open(heightColumn());
    lum::TextureDescriptor descriptor;
    TexelBuffers buffers;
    ASSERT_TRUE(buildNormalMap(open.reader, 1.0f, true, 1, descriptor, buffers));
    expectNear(floatsOf(descriptor, descriptor.texels), expected);

    // Across a row the corners weigh 1, the sides 2 and the centre 4: a 3 x 1
    // row whose middle normal tilts is pulled back by its two flat neighbours.
    OpenImage row(InMemoryImage::floatsOf(3, 1, 3, {0, 0, 0, 0, 0, 0, 1, 1, 1}));
    ASSERT_TRUE(buildNormalMap(row.reader, 1.0f, false, 1, descriptor, buffers));
    // Copied out before the next call, which reuses the same descriptor and buffers.
    const std::vector<float> plain = floatsOf(descriptor, descriptor.texels);
    ASSERT_TRUE(buildNormalMap(row.reader, 1.0f, true, 1, descriptor, buffers));
    const std::vector<float> smoothed = floatsOf(descriptor, descriptor.texels);
    for (int x = 0; x < 3; ++x) {
        // Component c of the unsmoothed normal i places to the right, with wrapping. Adding 3
        // keeps the index from going negative: x = 0 with i = -1 reads texel 2.
        const auto at = [&](int i, int c) { return plain[((x + i + 3) % 3) * 3 + c]; };
        // One row: the three row weights fall on it, 1 + 2 + 1 = 4 times the column kernel.
        const std::vector<float> n =
            normalize(at(-1, 0) + 2 * at(0, 0) + at(1, 0), at(-1, 1) + 2 * at(0, 1) + at(1, 1),
                      at(-1, 2) + 2 * at(0, 2) + at(1, 2));
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(smoothed[x * 3 + c], n[c], 1e-5f) << x << " " << c;
    }
}

TEST(ImageConversions, NonFiniteHeightsGiveClampedBytes)
{
    // A NaN height poisons its neighbours' gradients; the 8-bit form stores 0
    // there instead of converting NaN, and infinite heights stay in 0..255.
    for (const float bad : {kNaN, kInf}) {
        // The bad value is the red of the centre pixel, so the eight pixels around it have it in
        // their neighbourhood. Format 0 is passed below because it is the form that has to convert
        // to bytes.
        OpenImage open(InMemoryImage::floatsOf(
            3, 3, 3, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, bad, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
        lum::TextureDescriptor descriptor;
        TexelBuffers buffers;
        ASSERT_TRUE(buildNormalMap(open.reader, 1.0f, false, 0, descriptor, buffers));
        const std::vector<int> bytes = bytesOf(descriptor, descriptor.texels);
        // Unlike for NaN, no exact values are expected for infinity, just the byte range.
        for (int v : bytes) {
            EXPECT_GE(v, 0);
            EXPECT_LE(v, 255);
        }
        // Texel (0, 1) has the bad height as its right neighbour.
        if (std::isnan(bad)) {
            // Bytes 9 to 11 are the first texel of the second row: 3 texels x 3 bytes = 9.
            // Reversing three rows leaves the middle one in place, so the row order does not
            // change this position.
            EXPECT_EQ(std::vector<int>(bytes.begin() + 9, bytes.begin() + 12), (std::vector<int>{0, 0, 0}));
        }
    }
}

// Runs the four conversions through one common signature over sizes that cannot give a texel
// array. Each must return false and leave a descriptor without pointers.
TEST(ImageConversions, ImpossibleSizesFailWithoutReadingPixels)
{
    using Conversion = std::function<bool(AImageReader&, lum::TextureDescriptor&, TexelBuffers&)>;
    const Conversion plain8 = [](AImageReader& r, lum::TextureDescriptor& d, TexelBuffers& b) {
        return readImageTexels(r, plainKey(3), d, b);
    };
    const Conversion cube = [](AImageReader& r, lum::TextureDescriptor& d, TexelBuffers& b) {
        TextureParameters key(UnicodeString(L"image"), false, true);
        return readCubeTexels(r, key, d, b);
    };
    const Conversion normal = [](AImageReader& r, lum::TextureDescriptor& d, TexelBuffers& b) {
        return buildNormalMap(r, 1.0f, true, 1, d, b);
    };
    const Conversion derivative = [](AImageReader& r, lum::TextureDescriptor& d, TexelBuffers& b) {
        return buildDerivativeMap(r, d, b);
    };
    struct Size {
        int width, height;
    };
    // INT_MIN by INT_MIN is there because its product is positive, so a test of the product's sign
    // alone would accept it. INT_MAX by INT_MAX with 3 bytes per pixel is about 1.38e19, which
    // still fits a 64-bit size_t but is far too much to allocate.
    const Size sizes[] = {{0, 4}, {4, 0}, {-1, 4}, {4, -3}, {INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}};
    for (const Size& size : sizes)
        for (const auto& [name, conversion] :
             {std::pair{"plain", plain8}, std::pair{"cube", cube}, std::pair{"normal", normal},
              std::pair{"derivative", derivative}}) {
            SCOPED_TRACE(std::string(name) + " " + std::to_string(size.width) + " x " +
                         std::to_string(size.height));
            OpenImage open(InMemoryImage::reportingSize(size.width, size.height));
            // The reader accepts these sizes, so the failure below has to come from the
            // conversion.
            ASSERT_TRUE(open.opened);
            lum::TextureDescriptor descriptor;
            // Any non-null pointer will do; it stands for a result left from an earlier
            // conversion.
            descriptor.texels = &descriptor; // must be cleared
            TexelBuffers buffers;
            EXPECT_FALSE(conversion(open.reader, descriptor, buffers));
            EXPECT_EQ(descriptor.texels, nullptr);
            EXPECT_EQ(descriptor.faces[0], nullptr);
            EXPECT_EQ(open.reader.outOfRangeReads, 0);
        }

    // A key without channels is no texel array either.
    OpenImage open(InMemoryImage::bytesOf(1, 1, 3, {1, 2, 3}));
    lum::TextureDescriptor descriptor;
    TexelBuffers buffers;
    // The image itself is valid here, so the channel count is the sole reason to fail.
    for (int channels : {0, -2})
        EXPECT_FALSE(readImageTexels(open.reader, plainKey(channels), descriptor, buffers));
    // Float samples at the largest int size overflow size_t.
    OpenImage huge(InMemoryImage::reportingSize(INT_MAX, INT_MAX));
    // Registers a float image under the same name, which is why the file is opened again below.
    // Four channels of 4 bytes give 16 x (2^31 - 1)^2, about 7.4e19, more than the 1.8e19 a 64-bit
    // size_t can hold.
    huge.reader.addImage(UnicodeString(L"image"), [] {
        InMemoryImage image = InMemoryImage::reportingSize(INT_MAX, INT_MAX);
        image.type = AImageReader::PixelDataFloat32;
        return image;
    }());
    ASSERT_TRUE(huge.reader.newImageFile(UnicodeString(L"image")));
    EXPECT_FALSE(readImageTexels(huge.reader, plainKey(4), descriptor, buffers));
}

// The order of preference is cube, normal map, derivative map, plain image. Dimension, channels
// and texel type differ from case to case as a set, so together they tell which conversion ran.
TEST(ImageConversions, OneConversionChosenByTheKey)
{
    using Edit = std::function<void(TextureParameters&)>;
    struct Case {
        const char* name;
        Edit edit;
        int dimension, channels, texelType;
    };
    const Case cases[] = {
        {"plain", [](auto&) {}, 1, 4, 2},
        {"cube wins over normals",
         [](auto& k) {
             // Both flags are set; dimension 3 shows that the cube was built and the normal map
             // was not.
             k.isCube = true;
             k.heightToNormal = true;
         },
         3, 4, 2},
        {"normals win over derivatives",
         [](auto& k) {
             k.heightToNormal = true;
             k.derivativeMap = true;
             // Format 0 makes the normal map 8-bit, so its type 0 and three channels stand apart
             // from the derivative map's type 1 and two channels.
             k.normalFormat = 0;
         },
         1, 3, 0},
        {"derivative map", [](auto& k) { k.derivativeMap = true; }, 1, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Sixteen equal bytes are 2 x 2 pixels of four channels; the values play no part in the
        // checks.
        OpenImage open(InMemoryImage::bytesOf(2, 2, 4, std::vector<std::uint8_t>(16, 40)));
        TextureParameters key = plainKey(4);
        c.edit(key);
        lum::TextureDescriptor descriptor;
        TexelBuffers buffers;
        ASSERT_TRUE(makeImageTexels(open.reader, key, descriptor, buffers));
        EXPECT_EQ(descriptor.dimension, c.dimension);
        EXPECT_EQ(descriptor.channels, c.channels);
        EXPECT_EQ(descriptor.texelType, c.texelType);
    }
}

} // namespace
} // namespace Ulvo::LumoraShaderInterface
