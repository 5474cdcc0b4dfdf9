/*
 * Checks a PNG reader against images built byte by byte here, with zlib supplying only compression
 * and checksums. encodePng lays out the chunks, writeFile puts them in the temporary folder, and
 * the reader opens them by a wide path. Good files are compared by size, channels, sample type and
 * pixel values. Damaged, oversized or missing ones must fail with a status and a single message,
 * which RecordingMessages collects. The last test takes a good and a broken file through the
 * library's Texture as well.
 */
#include "examples/host/PngImageReader.h"
#include "examples/host/Utf8.h"

#include <UlvoLumoraShaderInterface/Texture.h>
#include <UlvoLumoraShaderInterface/TextureParameters.h>

#include "lum/lum.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using ulsi_host::PngImageReader;
using Ulvo::LumoraShaderInterface::AImageReader;
using Ulvo::LumoraShaderInterface::StatusSuccess;
using Ulvo::LumoraShaderInterface::StatusTextureFailed;
using Ulvo::LumoraShaderInterface::UnicodeString;

// A PNG encoder of its own (filter 0, one IDAT), so the reader is not checked against the writer of the
// library it reads with.
void appendChunk(std::vector<unsigned char>& file, const char* kind, const std::vector<unsigned char>& data)
{
    // PNG stores its numbers with the high byte first, so a length of 13 is written as 0, 0, 0,
    // 13.
    const auto be32 = [&](std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            file.push_back(static_cast<unsigned char>(v >> shift));
    };
    be32(static_cast<std::uint32_t>(data.size()));
    // The checksum covers the chunk's kind and data but not its length, so the start is marked
    // after the length is written.
    const std::size_t start = file.size();
    // Exactly four characters are copied and the terminating zero is left out, so kind must have
    // at least four.
    file.insert(file.end(), kind, kind + 4);
    file.insert(file.end(), data.begin(), data.end());
    be32(static_cast<std::uint32_t>(crc32(0, file.data() + start, static_cast<uInt>(file.size() - start))));
}

// samples: row after row, top row first, at the bit depth of the file.
std::vector<unsigned char> encodePng(int width, int height, int colorType, int depth,
                                     const std::vector<std::uint16_t>& samples,
                                     const std::vector<unsigned char>& palette = {})
{
    std::vector<unsigned char> raw;
    // Counts samples, not pixels: a 2 x 2 RGB image has 12 samples, so 6 per row. The height must
    // not be 0, and samples must divide evenly into rows.
    const std::size_t perRow = samples.size() / static_cast<std::size_t>(height);
    for (int y = 0; y < height; ++y) {
        // Every PNG row begins with a byte naming its filter; 0 means the samples follow
        // unchanged.
        raw.push_back(0);
        for (std::size_t i = 0; i < perRow; ++i) {
            const std::uint16_t v = samples[y * perRow + i];
            // 16-bit samples also go high byte first: 40000 is 0x9C40 and is written as 0x9C,
            // 0x40.
            if (depth == 16) raw.push_back(static_cast<unsigned char>(v >> 8));
            raw.push_back(static_cast<unsigned char>(v & 0xFF));
        }
    }
    // Starts as the worst-case size for the buffer; compress then overwrites it with the size
    // really used.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<unsigned char> packed(size);
    compress(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size()));
    // Without this cut the IDAT chunk would carry the unused end of the buffer behind the
    // compressed data.
    packed.resize(size);

    std::vector<unsigned char> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<unsigned char> header;
    for (const int side : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8)
            header.push_back(static_cast<unsigned char>(static_cast<std::uint32_t>(side) >> shift));
    // The three zeros are the compression method, the filter method and no interlacing. With the
    // two sides before them the header comes to 13 bytes, a layout claimingSize relies on.
    for (const int field : {depth, colorType, 0, 0, 0})
        header.push_back(static_cast<unsigned char>(field));
    appendChunk(file, "IHDR", header);
    // The palette has to come before the image data that refers to it.
    if (!palette.empty()) appendChunk(file, "PLTE", palette);
    appendChunk(file, "IDAT", packed);
    appendChunk(file, "IEND", {});
    return file;
}

// Writing the same name again replaces the old contents, which the tests that loop over cases rely
// on.
std::filesystem::path writeFile(const std::string& name, const std::vector<unsigned char>& bytes)
{
    // The process id keeps test programs that run at the same time apart.
    const std::filesystem::path path =
        std::filesystem::path(::testing::TempDir()) / ("ulsi_png_" + std::to_string(getpid()) + "_" + name);
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // a reader opens the path.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

// The test's paths are UTF-8 bytes; the library's wide text is built without the process locale.
UnicodeString wide(const std::filesystem::path& path)
{
    return UnicodeString(ulsi_host::wideFromUtf8(path.string()).c_str());
}

// Keeps each message with its severity in front, so a test can check the kind, the text and the
// number of messages together. The lines pile up until a test clears them.
class RecordingMessages : public lum::IMessageCallback {
public:
    void print(int, const char* text) override { lines.push_back(std::string("print: ") + text); }
    void warning(const char* text) override { lines.push_back(std::string("warning: ") + text); }
    void error(const char* text) override { lines.push_back(std::string("error: ") + text); }
    void fatal(const char* text) override { lines.push_back(std::string("fatal: ") + text); }
    std::vector<std::string> lines;
};

// A 2 x 2 image per colour type; expected holds red, green, blue, alpha of each pixel in 0..1.
struct ColourTypeCase {
    const char* name;
    int colorType;
    int depth;
    int channels; // as the reader reports them
    // For a palette image these are indices into the palette, not colours.
    std::vector<std::uint16_t> samples;
    std::vector<float> expected;
    // Red, green and blue bytes for each entry in turn. The default lets the other colour types
    // leave it out.
    std::vector<unsigned char> palette = {};
};

// Scales a full sample to 1, so 51 in 8 bits becomes 51 / 255 = 0.2; k16 does the same for 16
// bits.
const float k8 = 1.0f / 255.0f;
const float k16 = 1.0f / 65535.0f;

// Grey is expected in red, green and blue alike, and a missing alpha reads as 1. Colour is not
// multiplied by alpha: the rgba8 pixel 0, 255, 0, 128 keeps green at 1 with alpha 128 / 255. The
// small 16-bit samples, such as 1, would vanish if the reader narrowed them to 8 bits.
std::vector<ColourTypeCase> colourTypeCases()
{
    return {
        {"grey8",
         0,
         8,
         1,
         {0, 51, 204, 255},
         {0, 0, 0, 1, 51 * k8, 51 * k8, 51 * k8, 1, 204 * k8, 204 * k8, 204 * k8, 1, 1, 1, 1, 1}},
        {"grey16",
         0,
         16,
         1,
         {0, 1, 40000, 65535},
         {0, 0, 0, 1, k16, k16, k16, 1, 40000 * k16, 40000 * k16, 40000 * k16, 1, 1, 1, 1, 1}},
        {"greyAlpha8",
         4,
         8,
         2,
         {10, 255, 20, 128, 30, 0, 40, 64},
         {10 * k8, 10 * k8, 10 * k8, 1, 20 * k8, 20 * k8, 20 * k8, 128 * k8, 30 * k8, 30 * k8, 30 * k8, 0,
          40 * k8, 40 * k8, 40 * k8, 64 * k8}},
        {"greyAlpha16",
         4,
         16,
         2,
         {1000, 65535, 2000, 30000, 3000, 0, 65535, 1},
         {1000 * k16, 1000 * k16, 1000 * k16, 1, 2000 * k16, 2000 * k16, 2000 * k16, 30000 * k16, 3000 * k16,
          3000 * k16, 3000 * k16, 0, 1, 1, 1, k16}},
        {"rgb8",
         2,
         8,
         3,
         {255, 0, 0, 0, 255, 0, 0, 0, 255, 1, 2, 3},
         {1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 1, 1, k8, 2 * k8, 3 * k8, 1}},
        {"rgb16",
         2,
         16,
         3,
         {65535, 0, 0, 0, 256, 0, 0, 0, 1, 7, 8, 9},
         {1, 0, 0, 1, 0, 256 * k16, 0, 1, 0, 0, k16, 1, 7 * k16, 8 * k16, 9 * k16, 1}},
        {"rgba8",
         6,
         8,
         4,
         {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 9, 8, 7, 6},
         {1, 0, 0, 1, 0, 1, 0, 128 * k8, 0, 0, 1, 0, 9 * k8, 8 * k8, 7 * k8, 6 * k8}},
        {"rgba16",
         6,
         16,
         4,
         {65535, 0, 0, 65535, 0, 65535, 0, 32768, 0, 0, 65535, 0, 1, 2, 3, 4},
         {1, 0, 0, 1, 0, 1, 0, 32768 * k16, 0, 0, 1, 0, k16, 2 * k16, 3 * k16, 4 * k16}},
        // Palette images are widened to RGB.
        {"palette",
         3,
         8,
         3,
         {0, 1, 1, 0},
         {1, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 1, 1, 0, 0, 1},
         {255, 0, 0, 0, 0, 255}},
    };
}

TEST(PngImageReader, ReadsEveryColourTypeAtItsDepth)
{
    for (const ColourTypeCase& c : colourTypeCases()) {
        SCOPED_TRACE(c.name);
        const auto path = writeFile(std::string(c.name) + ".png",
                                    encodePng(2, 2, c.colorType, c.depth, c.samples, c.palette));
        PngImageReader reader;
        ASSERT_TRUE(reader.newImageFile(wide(path)));
        EXPECT_EQ(reader.status(), StatusSuccess);
        EXPECT_EQ(reader.getWidth(), 2);
        EXPECT_EQ(reader.getHeight(), 2);
        EXPECT_EQ(reader.getChannels(), c.channels);
        EXPECT_EQ(reader.getPixelDataType(),
                  c.depth == 16 ? AImageReader::PixelDataInt16 : AImageReader::PixelDataInt8);
        // Pixel i lies at column i % 2 and row i / 2, so i = 2 is (0, 1) and its values start at
        // expected[8]. Row 0 is the first row in the file, the top one.
        for (int i = 0; i < 4; ++i) {
            float r, g, b, a;
            reader.getPixel(i % 2, i / 2, r, g, b, a);
            EXPECT_FLOAT_EQ(r, c.expected[4 * i]) << "pixel " << i;
            EXPECT_FLOAT_EQ(g, c.expected[4 * i + 1]) << "pixel " << i;
            EXPECT_FLOAT_EQ(b, c.expected[4 * i + 2]) << "pixel " << i;
            EXPECT_FLOAT_EQ(a, c.expected[4 * i + 3]) << "pixel " << i;
        }
        // The 16-bit getters, which the texture cache reads through, give 16-bit samples back exactly.
        if (c.depth == 16 && c.colorType == 6) {
            // The variable types choose the 16-bit overload. The last rgba16 pixel holds 1, 2, 3,
            // 4, so red must be 1 and alpha 4.
            unsigned short r, g, b, a;
            reader.getPixel(1, 1, r, g, b, a);
            EXPECT_EQ(r, 1);
            EXPECT_EQ(a, 4);
        }
    }
}

// (-5, 0) is read as (0, 0), which holds 0, and (7, 9) as (1, 1), which holds 255. The other two
// pixels have values of their own, so landing on one of them would show.
TEST(PngImageReader, CoordinatesOutsideTheImageReadItsEdge)
{
    const auto path = writeFile("edge.png", encodePng(2, 2, 0, 8, {0, 85, 170, 255}));
    PngImageReader reader;
    ASSERT_TRUE(reader.newImageFile(wide(path)));
    // Starts outside 0..1 so that a call that leaves it untouched is not taken for black.
    float grey = -1;
    reader.getPixel(-5, 0, grey);
    EXPECT_FLOAT_EQ(grey, 0.0f);
    reader.getPixel(7, 9, grey);
    EXPECT_FLOAT_EQ(grey, 1.0f);
}

// The path goes to the file system as UTF-8 whatever the process locale.
TEST(PngImageReader, ReadsFilesWithNonAsciiNames)
{
    // The two escaped bytes are the UTF-8 form of one accented letter.
    const auto path = writeFile("eich\xC3\xA9.png", encodePng(2, 2, 0, 8, {0, 85, 170, 255}));
    PngImageReader reader;
    EXPECT_TRUE(reader.newImageFile(wide(path)));
    EXPECT_EQ(reader.getWidth(), 2);
}

TEST(PngImageReader, BrokenFilesOpenAsNothingWithStatus3AndAMessage)
{
    const std::vector<unsigned char> good = encodePng(2, 2, 2, 8, {255, 0, 0, 0, 255, 0, 0, 0, 255, 1, 2, 3});
    std::vector<unsigned char> badChecksum = good;
    badChecksum[40] ^= 0xFF; // inside IDAT
    struct Case {
        const char* name;
        std::vector<unsigned char> bytes;
    };
    // The cuts follow the file's layout. The signature takes 8 bytes and the header chunk 25, so
    // 20 bytes end just after the width. The IDAT data starts at byte 41, so 45 bytes keep four of
    // it. The closing IEND chunk has no data and is 12 bytes long: length, kind and checksum.
    const Case cases[] = {
        {"empty", {}},
        {"signature only", std::vector<unsigned char>(good.begin(), good.begin() + 8)},
        {"cut in the header", std::vector<unsigned char>(good.begin(), good.begin() + 20)},
        {"cut in the image data", std::vector<unsigned char>(good.begin(), good.begin() + 45)},
        {"without its end", std::vector<unsigned char>(good.begin(), good.end() - 12)},
        {"bad checksum", badChecksum},
        {"not a PNG", {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0}},
    };
    RecordingMessages messages;
    PngImageReader reader(&messages);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same reader loads a good image before each broken one, so there is an old image that
        // the failure has to drop.
        const auto goodPath = writeFile("good.png", good);
        ASSERT_TRUE(reader.newImageFile(wide(goodPath)));
        // Cleared after the good load, so the single message expected below belongs to the broken
        // file.
        messages.lines.clear();

        const auto path = writeFile("broken.png", c.bytes);
        EXPECT_FALSE(reader.newImageFile(wide(path)));
        EXPECT_EQ(reader.status(), StatusTextureFailed);
        // The image before is gone: no stale pixels under a failed name.
        EXPECT_EQ(reader.getWidth(), 0);
        EXPECT_EQ(reader.getChannels(), 0);
        EXPECT_EQ(reader.getCubeWidth(), 0);
        ASSERT_EQ(messages.lines.size(), 1u);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. The rest of the text, the reason, is left open.
        EXPECT_EQ(messages.lines[0].rfind("error: cannot read image '" + path.string() + "': ", 0), 0u)
            << messages.lines[0];
        EXPECT_EQ(messages.lines[0], "error: " + reader.lastError());
    }
}

// The header claims the size; the data of a 1 x 1 image follows, so a size that passes fails later on.
std::vector<unsigned char> claimingSize(std::uint32_t width, std::uint32_t height)
{
    std::vector<unsigned char> file = encodePng(1, 1, 0, 8, {7});
    // The width sits at byte 16, after the 8-byte signature and the chunk's length and kind, and
    // the height follows at 20.
    for (int i = 0; i < 4; ++i) {
        file[16 + i] = static_cast<unsigned char>(width >> (24 - 8 * i));
        file[20 + i] = static_cast<unsigned char>(height >> (24 - 8 * i));
    }
    // The checksum has to match the changed sides, or the file could be refused for that instead
    // of its size. It covers 17 bytes from byte 12, the kind and the 13 header bytes, and is
    // stored right behind them at 29.
    const std::uint32_t crc = static_cast<std::uint32_t>(crc32(0, file.data() + 12, 17));
    for (int i = 0; i < 4; ++i)
        file[29 + i] = static_cast<unsigned char>(crc >> (24 - 8 * i));
    return file;
}

// At most 64 Mi pixels, 8192 x 8192, whatever the shape; refused before any pixel is held.
TEST(PngImageReader, ImagesOfMoreThan64MiPixelsAreRefused)
{
    const std::string kTooMany = "pixels, more than the 67108864 (8192 x 8192) a texture may take";
    struct Case {
        std::uint32_t width, height;
        bool tooMany;
    };
    // 8192 x 8192 and 65536 x 1024 both give exactly 67108864 pixels and are within the limit.
    // 8193 x 8192 is 8192 pixels over it, and 65536 x 1025 is 65536 over.
    const Case cases[] = {
        {8193, 8192, true},  {8192, 8193, true},   {65536, 1025, true},
        {8192, 8192, false}, {65536, 1024, false},
    };
    RecordingMessages messages;
    PngImageReader reader(&messages);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        messages.lines.clear();
        // Opening fails in every case, since the data is far too short for the claimed size. Only
        // the message tells whether the size was the reason.
        EXPECT_FALSE(reader.newImageFile(wide(writeFile("claiming.png", claimingSize(c.width, c.height)))));
        EXPECT_EQ(reader.status(), StatusTextureFailed);
        ASSERT_EQ(messages.lines.size(), 1u);
        EXPECT_EQ(messages.lines[0].find(kTooMany) != std::string::npos, c.tooMany) << messages.lines[0];
        if (c.tooMany) {
            EXPECT_NE(messages.lines[0].find(std::to_string(c.width) + " x " + std::to_string(c.height)),
                      std::string::npos);
        }
    }
}

// A side past 8192 is fine while the pixels stay few: a strip of cube faces, say.
TEST(PngImageReader, ALongStripWithFewPixelsIsRead)
{
    const int kLength = 9000;
    // Only the last sample is lit, so reading 1 at (1, 8999) shows that the strip was decoded down
    // to its last row. The strip has just 18000 pixels.
    std::vector<std::uint16_t> samples(2 * kLength, 0);
    samples.back() = 65535;
    PngImageReader reader;
    ASSERT_TRUE(reader.newImageFile(wide(writeFile("strip.png", encodePng(2, kLength, 0, 16, samples)))));
    EXPECT_EQ(reader.getHeight(), kLength);
    float grey = 0;
    reader.getPixel(1, kLength - 1, grey);
    EXPECT_FLOAT_EQ(grey, 1.0f);
}

// The folder's bytes reach the file system as they are, UTF-8 or not.
TEST(PngImageReader, ReadsFilesInFoldersNamedInNoUtf8)
{
    // The bytes 0xFF and 0xFE never occur in valid UTF-8, so this name cannot be decoded as such.
    const auto folder = std::filesystem::path(::testing::TempDir()) /
                        ("ulsi_png_" + std::to_string(getpid()) + "_sc\xFF\xFEnes");
    std::filesystem::create_directories(folder);
    const auto path = folder / "oak.png";
    const std::vector<unsigned char> bytes = encodePng(2, 2, 0, 8, {0, 85, 170, 255});
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    PngImageReader reader;
    // Goes through wideFromPath, not the wide helper above, because that one expects UTF-8. The
    // reader has to get back the same bytes from the wide text to find the file.
    EXPECT_TRUE(reader.newImageFile(UnicodeString(ulsi_host::wideFromPath(path.string()).c_str())));
    EXPECT_EQ(reader.getWidth(), 2);
}

TEST(PngImageReader, MissingFileIsReported)
{
    RecordingMessages messages;
    PngImageReader reader(&messages);
    EXPECT_FALSE(reader.newImageFile(L"/nonexistent/ulsi/oak.png"));
    EXPECT_EQ(reader.status(), StatusTextureFailed);
    ASSERT_EQ(messages.lines.size(), 1u);
    EXPECT_NE(messages.lines[0].find("/nonexistent/ulsi/oak.png"), std::string::npos);
    // Opening with a default-built name must fail and be reported too. The messages are not
    // cleared in between, so the total becomes two.
    EXPECT_FALSE(reader.newImageFile(UnicodeString()));
    EXPECT_EQ(messages.lines.size(), 2u);
}

// What the library makes of the reader's answers: a texture of the image's size, or status 3.
TEST(PngImageReader, TextureCacheReportsStatus3ForABrokenFile)
{
    using Ulvo::LumoraShaderInterface::Texture;
    using Ulvo::LumoraShaderInterface::TextureParameters;
    using Ulvo::LumoraShaderInterface::TextureRef;
    // 3 x 2 pixels of four samples make the 24 values. The sides differ, so a swapped width and
    // height would show.
    const std::vector<unsigned char> good = encodePng(3, 2, 6, 8, std::vector<std::uint16_t>(24, 200));
    const auto goodPath = writeFile("cache-good.png", good);
    // The 30 bytes removed are more than the 12 of the end chunk and the 4 of the IDAT checksum,
    // so the cut reaches further back than those.
    const auto brokenPath =
        writeFile("cache-broken.png", std::vector<unsigned char>(good.begin(), good.end() - 30));

    RecordingMessages messages;
    PngImageReader reader(&messages);
    TextureRef ref;
    EXPECT_EQ(Texture::createNew(ref, TextureParameters(wide(goodPath), false, false), &reader),
              StatusSuccess);
    EXPECT_EQ(ref.getWidth(), 3);
    EXPECT_EQ(ref.getHeight(), 2);
    TextureRef broken;
    EXPECT_EQ(Texture::createNew(broken, TextureParameters(wide(brokenPath), false, false), &reader),
              StatusTextureFailed);
    EXPECT_FALSE(broken.valid());
    // One message over both loads means that the good file was read in silence and the broken one
    // reported once.
    EXPECT_EQ(messages.lines.size(), 1u);
}

} // namespace
