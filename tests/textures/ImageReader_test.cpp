/*
 * Checks the behaviour that image readers inherit from AImageReader: guessing a cube layout from
 * the image's proportions, mapping face positions to image positions, converting between sample
 * types, and identifying a file's version. Most tests use a stub reader that implements the single
 * float getter and records the position it was asked for, so the inherited getters can be observed
 * through it. The face size and layout come from newImageFile, so the cube tests open a file
 * before they ask for a position. The last test covers DummyImageReader, which delivers a computed
 * picture for a path that does not exist.
 */
#include "UlvoLumoraShaderInterface/AImageReader.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

#include <cmath>
#include <cstdio>
#include <cwctype>
#include <limits>
#include <string>
#include <unistd.h>
#include <vector>

#include "support/InMemoryImageReader.h"
#include "textures/DummyImageReader.h"

namespace Ulvo::LumoraShaderInterface {
namespace {

using ulsi_test::InMemoryImage;
using ulsi_test::InMemoryImageReader;

// Answers every pixel with one colour and records where it was asked, so that
// the default getters and the cube mapping can be seen from outside.
class FixedPixelReader : public AImageReader {
public:
    // The size is given up front because newImageFile derives the layout and the face size from
    // getWidth and getHeight.
    FixedPixelReader(int width, int height) : m_width(width), m_height(height) {}

    float colour[4] = {0, 0, 0, 0};
    // Starts at -1, a position no test asks for, so a getter that never reaches getPixel shows up
    // as a mismatch.
    int lastX = -1;
    int lastY = -1;
    // The answer newFile gives; setting it to false makes the next newImageFile fail.
    bool opens = true;

    void discardAll() override {}
    int getWidth() const override { return m_width; }
    int getHeight() const override { return m_height; }
    int getChannels() const override { return 4; }
    pixelDataType getPixelDataType() const override { return PixelDataFloat32; }
    bool newFile(UnicodeString) override { return opens; }
    // The other getters end up here, whatever their sample type. Overriding this one overload
    // hides the base class's other getPixel overloads by name, so the using declarations below
    // bring them back.
    void getPixel(int x, int y, float& r, float& g, float& b, float& a) override
    {
        lastX = x;
        lastY = y;
        r = colour[0];
        g = colour[1];
        b = colour[2];
        a = colour[3];
    }
    using AImageReader::getCubePixel;
    using AImageReader::getPixel;

    int layout() const { return CubeLayout; }
    // Changes the reported size and nothing else; the layout and face size are not worked out
    // again here.
    void resize(int width, int height)
    {
        m_width = width;
        m_height = height;
    }
    // Gives access to the flip within a face, without the offset of the face in the image that
    // getCubePixel adds.
    void toLocal(cubeSide side, int& x, int& y) const { cubeToLocalCoordinates(side, x, y); }

private:
    int m_width;
    int m_height;
};

// The layout follows from width / height: about 0.17 is a vertical strip, 0.75 a vertical cross,
// 1.33 a horizontal cross and 1 a single image. A face is then w x h/6, w/3 x h/4, w/4 x h/3 or
// the whole image.
TEST(ImageReader, CubeLayoutFollowsAspectRatio)
{
    struct Case {
        int width, height;
        int layout;
        int faceWidth, faceHeight;
    };
    // Face sizes use integer division, and faces need not be square: 100 x 400 gives 100 / 3 = 33
    // by 400 / 4 = 100. The cases marked as exact fix which side of a limit belongs to which
    // layout: 0.25 is already a cross, 0.95 and 1.05 are still a single image.
    const Case cases[] = {
        {1024, 6144, AImageReader::CubeLayoutVerticalStrip, 1024, 1024},
        {3072, 4096, AImageReader::CubeLayoutVerticalCross, 1024, 1024},
        {4096, 3072, AImageReader::CubeLayoutHorizontalCross, 1024, 1024},
        {1000, 1000, AImageReader::CubeLayoutSingleImage, 1000, 1000},
        {100, 400, AImageReader::CubeLayoutVerticalCross, 33, 100}, // exactly 0.25
        {95, 100, AImageReader::CubeLayoutSingleImage, 95, 100},    // exactly 0.95
        {105, 100, AImageReader::CubeLayoutSingleImage, 105, 100},  // exactly 1.05
        {1000, 1333, AImageReader::CubeLayoutVerticalCross, 333, 333},
        {99, 600, AImageReader::CubeLayoutVerticalStrip, 99, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        FixedPixelReader reader(c.width, c.height);
        ASSERT_TRUE(reader.newImageFile(UnicodeString(L"cube.png")));
        EXPECT_EQ(reader.layout(), c.layout);
        EXPECT_EQ(reader.getCubeWidth(), c.faceWidth);
        EXPECT_EQ(reader.getCubeHeight(), c.faceHeight);
    }
}

// After a failed open the face size is 0 by 0, but the layout of the last successful open remains.
TEST(ImageReader, FailedOpenClearsFaceSizeAndKeepsLayout)
{
    FixedPixelReader reader(1024, 6144);
    ASSERT_TRUE(reader.newImageFile(UnicodeString(L"strip.png")));
    reader.opens = false;
    // The new size has the proportions of a horizontal cross, so a layout worked out in spite of
    // the failure would differ from the strip checked below.
    reader.resize(4096, 3072);
    EXPECT_FALSE(reader.newImageFile(UnicodeString(L"missing.png")));
    EXPECT_EQ(reader.getCubeWidth(), 0);
    EXPECT_EQ(reader.getCubeHeight(), 0);
    EXPECT_EQ(reader.layout(), AImageReader::CubeLayoutVerticalStrip);
}

// Asks for a face position and checks which image position reached the stub. Strip side 2 starts
// at row 2 x 1024 = 2048, and mirroring turns x = 0 into 1023. In the vertical cross, side 5 lies
// in column 1 and row 3, so its origin lands on x = 256 + 255 = 511 and y = 768 + 255 = 1023.
TEST(ImageReader, CubeFacePositionsMapOntoImagePositions)
{
    struct Case {
        const char* name;
        int width, height;
        int side, x, y;
        int imageX, imageY;
    };
    const Case cases[] = {
        // Strip: faces one under the other, columns mirrored.
        {"strip side 2 first", 1024, 6144, 2, 0, 0, 1023, 2048},
        {"strip side 2 last", 1024, 6144, 2, 1023, 1023, 0, 3071},
        // Vertical cross of 256-pixel faces: side 5 turned by half a turn.
        {"vcross side 5 origin", 768, 1024, 5, 0, 0, 511, 1023},
        {"vcross side 5 corner", 768, 1024, 5, 255, 255, 256, 768},
        {"vcross side 0", 768, 1024, 0, 3, 4, 3, 260},
        {"vcross side 2", 768, 1024, 2, 3, 4, 259, 4},
        // Horizontal cross: 0, 4, 1, 5 across the middle; 2 above, 3 below 4.
        {"hcross side 0", 4096, 3072, 0, 5, 6, 5, 1030},
        {"hcross side 1", 4096, 3072, 1, 5, 6, 2053, 1030},
        {"hcross side 2", 4096, 3072, 2, 5, 6, 1029, 6},
        {"hcross side 3", 4096, 3072, 3, 5, 6, 1029, 2054},
        {"hcross side 4", 4096, 3072, 4, 5, 6, 1029, 1030},
        {"hcross side 5", 4096, 3072, 5, 5, 6, 3077, 1030},
        {"hcross side beyond 5 unchanged", 4096, 3072, 6, 5, 6, 5, 6},
        // Single image: every side is the whole image.
        {"single side 3", 1000, 1000, 3, 7, 9, 7, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FixedPixelReader reader(c.width, c.height);
        ASSERT_TRUE(reader.newImageFile(UnicodeString(L"cube.png")));
        float r, g, b, a;
        reader.getCubePixel(static_cast<AImageReader::cubeSide>(c.side), c.x, c.y, r, g, b, a);
        EXPECT_EQ(reader.lastX, c.imageX);
        EXPECT_EQ(reader.lastY, c.imageY);
        // The 16-bit cube getters map the same way.
        reader.lastX = reader.lastY = -1;
        unsigned short r16, g16, b16;
        reader.getCubePixel(static_cast<AImageReader::cubeSide>(c.side), c.x, c.y, r16, g16, b16);
        EXPECT_EQ(reader.lastX, c.imageX);
        EXPECT_EQ(reader.lastY, c.imageY);
    }
}

// Each size here has faces of 256 x 256, so a flipped coordinate is 255 minus the old one: 3
// becomes 252 and 4 becomes 251. The results stay within 0..255 because the face's offset in the
// image is not added.
TEST(ImageReader, CubeToLocalAppliesOnlyTheInFaceFlip)
{
    struct Case {
        int width, height, side;
        int localX, localY;
    };
    // Position (3, 4) in faces of 256 x 256.
    const Case cases[] = {
        {768, 1024, 5, 252, 251}, // vertical cross, side 5: both flipped
        {768, 1024, 4, 3, 4},     // vertical cross, other sides unchanged
        {256, 1536, 2, 252, 4},   // strip: columns mirrored
        {1024, 768, 5, 3, 4},     // horizontal cross: unchanged
    };
    for (const Case& c : cases) {
        FixedPixelReader reader(c.width, c.height);
        ASSERT_TRUE(reader.newImageFile(UnicodeString(L"cube.png")));
        int x = 3, y = 4;
        // The coordinates are changed in place, so they are set anew for each case.
        reader.toLocal(static_cast<AImageReader::cubeSide>(c.side), x, y);
        EXPECT_EQ(x, c.localX) << c.width << " x " << c.height << " side " << c.side;
        EXPECT_EQ(y, c.localY) << c.width << " x " << c.height << " side " << c.side;
    }
}

TEST(ImageReader, CubePixelsOfEveryLayoutComeFromTheirFaces)
{
    // The fixture places each face by the layouts' own description; reading
    // back through the reader must find every face position.
    const AImageReader::cubeLayoutKind layouts[] = {
        AImageReader::CubeLayoutVerticalStrip, AImageReader::CubeLayoutVerticalCross,
        AImageReader::CubeLayoutHorizontalCross, AImageReader::CubeLayoutSingleImage};
    for (const auto layout : layouts) {
        SCOPED_TRACE(layout);
        const int face = layout == AImageReader::CubeLayoutSingleImage ? 5 : 4;
        const InMemoryImage image =
            ulsi_test::cubeImage(layout, face, face, 3, AImageReader::PixelDataFloat32,
                                 [](int side, int x, int y, int channel) -> double {
                                     // Red holds the side, green the column and blue the row, so a
                                     // wrong pixel tells which part of the mapping went wrong.
                                     return channel == 0 ? side : channel == 1 ? x : y;
                                 });
        InMemoryImageReader reader;
        reader.addImage(UnicodeString(L"cube"), image);
        ASSERT_TRUE(reader.newImageFile(UnicodeString(L"cube")));
        // The loops below cover this many positions in each direction, so a wrong face size has to
        // stop the test first.
        ASSERT_EQ(reader.getCubeWidth(), face);
        for (int side = 0; side < 6; ++side)
            for (int y = 0; y < face; ++y)
                for (int x = 0; x < face; ++x) {
                    float r, g, b;
                    reader.getCubePixel(static_cast<AImageReader::cubeSide>(side), x, y, r, g, b);
                    // A single image has no separate faces, so each side reads the same pixels,
                    // which carry side 0.
                    const float expectedSide = layout == AImageReader::CubeLayoutSingleImage ? 0.0f : side;
                    ASSERT_EQ(r, expectedSide) << "side " << side << " at " << x << ", " << y;
                    ASSERT_EQ(g, x);
                    ASSERT_EQ(b, y);
                }
        EXPECT_EQ(reader.outOfRangeReads, 0);
    }
}

// No file is opened: the getters used here need just the float pixel that the stub returns.
TEST(ImageReader, DefaultGettersConvertAndWeighGrey)
{
    FixedPixelReader reader(1, 1);
    float grey, alpha;

    reader.colour[0] = reader.colour[1] = reader.colour[2] = 1.0f;
    reader.colour[3] = 0.25f;
    reader.getPixel(0, 0, grey, alpha);
    // Written as the same float expression instead of 1.0f, so that the rounding of the sum
    // matches and an exact comparison works.
    EXPECT_EQ(grey, 0.3f * 1.0f + 0.59f * 1.0f + 0.11f * 1.0f);
    EXPECT_EQ(alpha, 0.25f);

    unsigned short grey16, alpha16;
    reader.getPixel(0, 0, grey16, alpha16);
    EXPECT_EQ(grey16, 65535);
    EXPECT_EQ(alpha16, 16384); // 0.25 x 65535 + 0.5

    // 100 / 65535 converts back to exactly 100, whose grey truncates to 30.
    reader.colour[0] = 100.0f / 65535.0f;
    reader.colour[1] = reader.colour[2] = 0.0f;
    reader.getPixel(0, 0, grey16);
    EXPECT_EQ(grey16, 30);

    // The 8-bit getters keep the high byte of the 16-bit value.
    struct ByteCase {
        float value;
        unsigned char expected;
    };
    // These values show that bytes go through 16 bits. 255 / 65535 becomes 255, whose high byte is
    // 0, whereas rounding straight to 8 bits would give 1. For 0.5 the 16-bit value is 32768, or
    // 0x8000, and its high byte is 128.
    const ByteCase bytes[] = {{1.0f, 255}, {255.0f / 65535.0f, 0}, {256.0f / 65535.0f, 1}, {0.5f, 128}};
    for (const ByteCase& c : bytes) {
        reader.colour[0] = reader.colour[1] = reader.colour[2] = reader.colour[3] = c.value;
        unsigned char r, g, b, a;
        reader.getPixel(0, 0, r, g, b, a);
        EXPECT_EQ(r, c.expected) << c.value;
        EXPECT_EQ(a, c.expected) << c.value;
        unsigned char grey8;
        // The grey weights add up to 1, so equal channels give the same byte as the colour getter.
        reader.getCubePixel(AImageReader::CubeSidePositiveX, 0, 0, grey8);
        EXPECT_EQ(grey8, c.expected) << c.value;
    }
}

// Floats are scaled, increased by 0.5 and truncated: 0.5 x 255 + 0.5 = 128 and 0.5 x 65535 + 0.5 =
// 32768. Values outside 0..1 end at the nearest limit.
TEST(ImageReader, SampleConversionsRoundAndClamp)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float v;
        unsigned char int8;
        unsigned short int16;
    };
    const Case cases[] = {
        {1.0f, 255, 65535},
        {0.5f, 128, 32768},
        {-0.1f, 0, 0},
        {2.0f, 255, 65535},
        {0.0f, 0, 0},
        // Never converted out of range: NaN gives 0, infinities clamp.
        {nan, 0, 0},
        {inf, 255, 65535},
        {-inf, 0, 0},
        {1e30f, 255, 65535},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AImageReader::float_to_int8(c.v), c.int8) << c.v;
        EXPECT_EQ(AImageReader::float_to_int16(c.v), c.int16) << c.v;
    }
    // Widening multiplies by 257, so 255 x 257 = 65535 reaches the full range. Narrowing keeps the
    // high byte, so 255 becomes 0 instead of rounding up to 1.
    EXPECT_EQ(AImageReader::int8_to_int16(255), 65535);
    EXPECT_EQ(AImageReader::int8_to_int16(1), 257);
    EXPECT_EQ(AImageReader::int16_to_int8(65535), 255);
    EXPECT_EQ(AImageReader::int16_to_int8(255), 0);
    EXPECT_EQ(AImageReader::int8_to_float(255), 1.0f);
    EXPECT_EQ(AImageReader::int16_to_float(65535), 1.0f);
    // 51 / 255 is exactly one fifth, so the result must be the float nearest to 0.2.
    EXPECT_EQ(AImageReader::int8_to_float(51), 0.2f);
}

// Keeps one char per character, which is enough for the hexadecimal digits and the hyphen of an
// identifier.
std::string narrow(const UnicodeString& text)
{
    std::string result;
    for (int i = 0; i < text.length(); ++i)
        result += static_cast<char>(text[i]);
    return result;
}

TEST(ImageReader, VersionIdentifierIsTheFileTimes)
{
    FixedPixelReader reader(1, 1);
    // A file that cannot be examined gives an empty identifier instead of a failure.
    EXPECT_TRUE(reader.imageVersionIdentifier(UnicodeString(L"/nonexistent/image.png")).empty());

    // mkstemp replaces the six X characters in place, so this has to be a writable array and not a
    // pointer to a literal.
    char path[] = "/tmp/ulsi_image_version_XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    // The test needs the file's path and times, not its contents, so the descriptor is closed at
    // once.
    close(fd);
    // sizeof counts the terminating zero, which must not become part of the wide string.
    const std::wstring widePath(path, path + sizeof(path) - 1);

    // The modification time set back to a known value shows in the second half.
    utimbuf times{};
    times.actime = 1000;
    times.modtime = 0x12345678;
    ASSERT_EQ(utime(path, &times), 0);
    // utime cannot set the status change time, so the first half of the expected text has to be
    // read back from the file system.
    struct stat status;
    ASSERT_EQ(stat(path, &status), 0);
    char expected[64];
    std::snprintf(expected, sizeof expected, "%016llx-%016llx",
                  static_cast<unsigned long long>(status.st_ctime),
                  static_cast<unsigned long long>(status.st_mtime));

    const std::string identifier = narrow(reader.imageVersionIdentifier(UnicodeString(widePath.c_str())));
    EXPECT_EQ(identifier, expected);
    // 16 digits, a hyphen and 16 digits make 33, so the modification time starts at index 17.
    EXPECT_EQ(identifier.size(), 33u);
    EXPECT_EQ(identifier.substr(17), "0000000012345678");

    // One second later is enough to change the identifier. Only the second half is compared, since
    // the status change time moves with the clock.
    times.modtime = 0x12345679;
    ASSERT_EQ(utime(path, &times), 0);
    EXPECT_EQ(narrow(reader.imageVersionIdentifier(UnicodeString(widePath.c_str()))).substr(17),
              "0000000012345679");
    std::remove(path);
}

TEST(DummyImageReader, DeliversTheTestImage)
{
    DummyImageReader reader;
    EXPECT_EQ(reader.getCubeWidth(), 0);
    // The path does not exist, yet the open succeeds, and the face size goes from 0 to that of the
    // whole 512 x 512 image.
    EXPECT_TRUE(reader.newImageFile(UnicodeString(L"/no/such/file.png")));
    EXPECT_EQ(reader.getWidth(), 512);
    EXPECT_EQ(reader.getHeight(), 512);
    EXPECT_EQ(reader.getCubeWidth(), 512);
    EXPECT_EQ(reader.getCubeHeight(), 512);
    EXPECT_EQ(reader.getChannels(), 3);
    EXPECT_EQ(reader.getPixelDataType(), 1);

    struct Case {
        int x, y;
        float r, g, b;
    };
    // Red in these cases is (x + y) modulo 512, divided by 512: for (511, 511) the sum 1022 wraps
    // to 510. Blue is 0.9 at (0, 0) and (16, 16) but 0.1 at (16, 0).
    const Case cases[] = {
        {0, 0, 0.0f, 511.0f / 512.0f, 0.9f},
        {16, 0, 16.0f / 512.0f, 15.0f / 512.0f, 0.1f},
        {16, 16, 32.0f / 512.0f, 511.0f / 512.0f, 0.9f},
        {511, 511, 510.0f / 512.0f, 511.0f / 512.0f, 0.9f},
    };
    for (const Case& c : cases) {
        float r, g, b, a;
        reader.getPixel(c.x, c.y, r, g, b, a);
        EXPECT_FLOAT_EQ(r, c.r) << c.x << ", " << c.y;
        EXPECT_FLOAT_EQ(g, c.g) << c.x << ", " << c.y;
        EXPECT_EQ(b, c.b) << c.x << ", " << c.y;
        EXPECT_EQ(a, 1.0f);
    }
    // Through the 16-bit getters: red 0.5 at (256, 0).
    unsigned short r16, g16, b16, a16;
    reader.getPixel(256, 0, r16, g16, b16, a16);
    // 0.5 x 65535 + 0.5 = 32768, the same rounding as in float_to_int16.
    EXPECT_EQ(r16, 32768);
    EXPECT_EQ(a16, 65535);
    // Two calls must hand out the same instance.
    EXPECT_EQ(DummyImageReader::shared(), DummyImageReader::shared());
}

} // namespace
} // namespace Ulvo::LumoraShaderInterface
