/*
 * Decodes a PNG file through libpng into one block of raw samples and answers pixel queries from
 * it as floats. newFile drives the work: it drops the previous image, checks size and signature,
 * and has decode fill the sample store. The image's dimensions are set only once decoding has
 * succeeded, so a failed file leaves the reader empty. A Decoding object carries the file, the
 * error text and the target buffer between newFile, decode and the libpng callbacks. Every failure
 * in newFile leaves through fail, which clears half-read samples and reports the reason.
 */
#include "PngImageReader.h"

#include "Utf8.h"

#include "lum/lum.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <system_error>

namespace ulsi_host {

using Ulvo::LumoraShaderInterface::StatusSuccess;
using Ulvo::LumoraShaderInterface::StatusTextureFailed;
using Ulvo::LumoraShaderInterface::UnicodeString;

namespace {

// Bounds that keep a hostile file from claiming gigabytes: the pixels decide the memory, a side only the
// row size. 8192 x 8192 is the largest square; a long strip (a cube's six faces in a row) may be longer.
constexpr std::uintmax_t kMaxFileBytes = 256u << 20;
// Equal to 8192 x 8192, or 67108864 pixels. An image 65536 wide may therefore be at most 1024
// high.
constexpr std::uint64_t kMaxPixels = std::uint64_t(64) << 20;
constexpr png_uint_32 kMaxSide = 65536;

// Everything the decoding changes lives here, outside the function that calls setjmp: locals of that
// function changed after setjmp would be indeterminate after the jump.
struct Decoding {
    std::FILE* file = nullptr;
    char error[256] = {};
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int channels = 0;
    int bitDepth = 0;
    // The reader's sample store, which the rows are decoded into.
    std::vector<unsigned char>* samples = nullptr;
    std::vector<png_bytep> rowPointers;
};

// libpng expects exactly length bytes or no return at all: a short read ends in png_error, which
// jumps back to decode's setjmp.
void readFromFile(png_structp png, png_bytep out, png_size_t length)
{
    auto* decoding = static_cast<Decoding*>(png_get_io_ptr(png));
    if (std::fread(out, 1, length, decoding->file) != length) png_error(png, "the file ends too early");
}

// The message is copied before the jump, because newFile reads it from the Decoding after decode
// has answered false. The function must not return, as libpng cannot go on after an error.
void onError(png_structp png, png_const_charp message)
{
    auto* decoding = static_cast<Decoding*>(png_get_error_ptr(png));
    std::snprintf(decoding->error, sizeof decoding->error, "%s", message ? message : "decoding failed");
    png_longjmp(png, 1);
}

// An empty handler rather than a null one: given null, libpng would print its warnings to standard
// error.
void onWarning(png_structp, png_const_charp) {}

// libpng reports errors by longjmp; no object with a destructor is made between setjmp and the jump.
bool decode(png_structp png, png_infop info, Decoding* decoding)
{
    // Reached a second time, with a nonzero result, when onError jumps; the reason then already
    // stands in decoding->error.
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_user_limits(png, kMaxSide, kMaxSide);
    png_set_read_fn(png, decoding, readFromFile);
    png_read_info(png, info);

    decoding->width = png_get_image_width(png, info);
    decoding->height = png_get_image_height(png, info);
    // The product is taken in 64 bits, since two sides of 65536 give 2^32, which would wrap to 0
    // in 32 bits. The check comes before any sample memory is reserved.
    if (std::uint64_t(decoding->width) * decoding->height > kMaxPixels) {
        std::snprintf(decoding->error, sizeof decoding->error,
                      "the image has %u x %u pixels, more than the %llu (8192 x 8192) a texture may take",
                      static_cast<unsigned>(decoding->width), static_cast<unsigned>(decoding->height),
                      static_cast<unsigned long long>(kMaxPixels));
        return false;
    }
    const int colorType = png_get_color_type(png, info);
    const int depth = png_get_bit_depth(png, info);
    // These requests bring every colour type to whole 8-bit or 16-bit samples of one to four
    // channels. A palette image with transparency, for example, becomes RGBA.
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    // 16-bit samples land in the store in the machine's order, ready to be read as they are.
    const std::uint16_t probe = 1;
    // PNG stores 16-bit samples high byte first, so they are swapped only where the machine keeps
    // the low byte first.
    if (depth == 16 && *reinterpret_cast<const unsigned char*>(&probe) == 1) png_set_swap(png);
    png_set_interlace_handling(png);
    // From here on the getters describe the converted rows instead of the stored ones, so
    // channels, depth and row size must be asked for after this call. A 4-bit palette image 10
    // pixels wide now reports 3 channels and 30 bytes a row.
    png_read_update_info(png, info);

    decoding->channels = png_get_channels(png, info);
    decoding->bitDepth = png_get_bit_depth(png, info);
    const std::size_t rowBytes = png_get_rowbytes(png, info);
    // The store gets its full size before the row pointers are taken, because a later resize could
    // move the memory under them.
    decoding->samples->resize(rowBytes * decoding->height);
    decoding->rowPointers.resize(decoding->height);
    for (png_uint_32 y = 0; y < decoding->height; ++y)
        decoding->rowPointers[y] = decoding->samples->data() + rowBytes * y;
    png_read_image(png, decoding->rowPointers.data());
    // Reads on to the closing chunk, so that a file cut off after its pixels fails as well.
    png_read_end(png, nullptr);
    return true;
}

} // namespace

PngImageReader::PngImageReader(lum::IMessageCallback* messages) : m_messages(messages)
{
    CubeLayout = CubeLayoutSingleImage;
    cubeFaceWidth = 0;
    cubeFaceHeight = 0;
}

PngImageReader::~PngImageReader() = default;

// Leaves m_status and m_lastError alone, which lets fail call it first and then record the reason.
void PngImageReader::discardAll()
{
    m_width = m_height = m_channels = m_bitDepth = 0;
    m_samples = {};
}

int PngImageReader::getWidth() const
{
    return m_width;
}
int PngImageReader::getHeight() const
{
    return m_height;
}
int PngImageReader::getChannels() const
{
    return m_channels;
}

// The index counts samples, not bytes: at 16 bits, index 18 starts at byte 36. It is not checked
// here; getPixel's clamping keeps it inside the image.
float PngImageReader::sample(std::size_t index) const
{
    if (m_bitDepth == 8) return int16_to_float(int8_to_int16(m_samples[index]));
    std::uint16_t value;
    std::memcpy(&value, m_samples.data() + 2 * index, sizeof value);
    return int16_to_float(value);
}

PngImageReader::pixelDataType PngImageReader::getPixelDataType() const
{
    if (m_bitDepth == 16) return PixelDataInt16;
    return m_bitDepth == 8 ? PixelDataInt8 : PixelDataUnknown;
}

void PngImageReader::getPixel(int x, int y, float& r, float& g, float& b, float& a)
{
    // Without an image there is nothing to clamp to, so the answer is opaque black.
    if (m_width <= 0 || m_height <= 0) {
        r = g = b = 0.0f;
        a = 1.0f;
        return;
    }
    x = std::clamp(x, 0, m_width - 1);
    y = std::clamp(y, 0, m_height - 1);
    // In an RGB image 4 pixels wide, the pixel at x 2, y 1 starts at sample (1 * 4 + 2) * 3 = 18.
    const std::size_t first =
        (static_cast<std::size_t>(y) * m_width + static_cast<std::size_t>(x)) * m_channels;
    // The fourth entry starts at 1 so that an RGB image, which fills only three, comes out opaque.
    float s[4] = {0, 0, 0, 1};
    for (int c = 0; c < m_channels; ++c)
        s[c] = sample(first + static_cast<std::size_t>(c));
    switch (m_channels) {
    case 1:
        r = g = b = s[0], a = 1.0f;
        break;
    case 2:
        r = g = b = s[0], a = s[1];
        break;
    default:
        r = s[0], g = s[1], b = s[2], a = s[3];
        break;
    }
}

// Always answers false, so that newFile can return its result directly.
bool PngImageReader::fail(const std::string& path, const std::string& reason)
{
    discardAll();
    m_status = StatusTextureFailed;
    m_lastError = "cannot read image '" + path + "': " + reason;
    if (m_messages)
        m_messages->error(m_lastError.c_str());
    else
        std::fprintf(stderr, "%s\n", m_lastError.c_str());
    return false;
}

bool PngImageReader::newFile(UnicodeString path)
{
    const std::string name = pathFromWide(path.w_str());
    discardAll();
    if (name.empty()) return fail(name, "no file name");

    const std::filesystem::path file(name);
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error) return fail(name, error.message());
    if (size > kMaxFileBytes) return fail(name, "the file is larger than 256 MiB");
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> stream(std::fopen(name.c_str(), "rb"), std::fclose);
    if (!stream) return fail(name, "the file cannot be read");
    png_byte signature[8] = {};
    if (std::fread(signature, 1, sizeof signature, stream.get()) != sizeof signature ||
        png_sig_cmp(signature, 0, sizeof signature) != 0)
        return fail(name, "not a PNG file");

    Decoding decoding;
    decoding.file = stream.get();
    decoding.samples = &m_samples;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &decoding, onError, onWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return fail(name, "out of memory");
    }
    // The signature check has already consumed these 8 bytes from the stream, and libpng must not
    // look for them again.
    png_set_sig_bytes(png, sizeof signature);
    bool decoded = false;
    // The buffers grow inside decode, whose own frame throws; the exception is caught here so that
    // the libpng structures are still destroyed below.
    try {
        decoded = decode(png, info, &decoding);
    } catch (const std::bad_alloc&) {
        std::snprintf(decoding.error, sizeof decoding.error, "out of memory");
    }
    png_destroy_read_struct(&png, &info, nullptr);
    if (!decoded) return fail(name, decoding.error);
    if (decoding.bitDepth != 8 && decoding.bitDepth != 16) return fail(name, "unsupported sample depth");

    m_width = static_cast<int>(decoding.width);
    m_height = static_cast<int>(decoding.height);
    m_channels = decoding.channels;
    m_bitDepth = decoding.bitDepth;
    m_status = StatusSuccess;
    m_lastError.clear();
    return true;
}

} // namespace ulsi_host
