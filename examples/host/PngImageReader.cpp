#include "PngImageReader.h"

#include "Utf8.h"

#include "lum/lum.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace ulsi_host {

using Ulvo::LumoraShaderInterface::StatusSuccess;
using Ulvo::LumoraShaderInterface::StatusTextureFailed;
using Ulvo::LumoraShaderInterface::UnicodeString;

namespace {

// Bounds that keep a hostile file from claiming gigabytes.
constexpr std::uintmax_t kMaxFileBytes = 256u << 20;
constexpr png_uint_32 kMaxSide = 8192;

// Everything the decoding changes lives here, outside the function that calls setjmp: locals of that
// function changed after setjmp would be indeterminate after the jump.
struct Decoding {
    const unsigned char* data = nullptr;
    std::size_t size = 0;
    std::size_t offset = 0;
    char error[256] = {};
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int channels = 0;
    int bitDepth = 0;
    std::vector<unsigned char> rows;
    std::vector<png_bytep> rowPointers;
};

void readFromMemory(png_structp png, png_bytep out, png_size_t length)
{
    auto* decoding = static_cast<Decoding*>(png_get_io_ptr(png));
    if (length > decoding->size - decoding->offset) png_error(png, "the file ends too early");
    std::memcpy(out, decoding->data + decoding->offset, length);
    decoding->offset += length;
}

void onError(png_structp png, png_const_charp message)
{
    auto* decoding = static_cast<Decoding*>(png_get_error_ptr(png));
    std::snprintf(decoding->error, sizeof decoding->error, "%s", message ? message : "decoding failed");
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

// libpng reports errors by longjmp; no object with a destructor is made between setjmp and the jump.
bool decode(png_structp png, png_infop info, Decoding* decoding)
{
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_user_limits(png, kMaxSide, kMaxSide);
    png_set_read_fn(png, decoding, readFromMemory);
    png_read_info(png, info);

    const int colorType = png_get_color_type(png, info);
    const int depth = png_get_bit_depth(png, info);
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);

    decoding->width = png_get_image_width(png, info);
    decoding->height = png_get_image_height(png, info);
    decoding->channels = png_get_channels(png, info);
    decoding->bitDepth = png_get_bit_depth(png, info);
    const std::size_t rowBytes = png_get_rowbytes(png, info);
    decoding->rows.resize(rowBytes * decoding->height);
    decoding->rowPointers.resize(decoding->height);
    for (png_uint_32 y = 0; y < decoding->height; ++y)
        decoding->rowPointers[y] = decoding->rows.data() + rowBytes * y;
    png_read_image(png, decoding->rowPointers.data());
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

PngImageReader::pixelDataType PngImageReader::getPixelDataType() const
{
    if (m_bitDepth == 16) return PixelDataInt16;
    return m_bitDepth == 8 ? PixelDataInt8 : PixelDataUnknown;
}

void PngImageReader::getPixel(int x, int y, float& r, float& g, float& b, float& a)
{
    if (m_width <= 0 || m_height <= 0) {
        r = g = b = 0.0f;
        a = 1.0f;
        return;
    }
    x = std::clamp(x, 0, m_width - 1);
    y = std::clamp(y, 0, m_height - 1);
    const std::uint16_t* s =
        m_samples.data() + (static_cast<std::size_t>(y) * m_width + static_cast<std::size_t>(x)) * m_channels;
    const auto unit = [](std::uint16_t v) { return int16_to_float(v); };
    switch (m_channels) {
    case 1:
        r = g = b = unit(s[0]), a = 1.0f;
        break;
    case 2:
        r = g = b = unit(s[0]), a = unit(s[1]);
        break;
    case 3:
        r = unit(s[0]), g = unit(s[1]), b = unit(s[2]), a = 1.0f;
        break;
    default:
        r = unit(s[0]), g = unit(s[1]), b = unit(s[2]), a = unit(s[3]);
        break;
    }
}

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
    const std::string name = utf8FromWide(path.w_str());
    discardAll();
    if (name.empty()) return fail(name, "no file name");

    const std::filesystem::path file = std::filesystem::u8path(name);
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error) return fail(name, error.message());
    if (size > kMaxFileBytes) return fail(name, "the file is larger than 256 MiB");
    std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
    std::ifstream stream(file, std::ios::binary);
    if (!stream || !stream.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size)))
        return fail(name, "the file cannot be read");
    if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) return fail(name, "not a PNG file");

    Decoding decoding;
    decoding.data = bytes.data();
    decoding.size = bytes.size();
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &decoding, onError, onWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return fail(name, "out of memory");
    }
    const bool decoded = decode(png, info, &decoding);
    png_destroy_read_struct(&png, &info, nullptr);
    if (!decoded) return fail(name, decoding.error);
    if (decoding.bitDepth != 8 && decoding.bitDepth != 16) return fail(name, "unsupported sample depth");

    const std::size_t count = static_cast<std::size_t>(decoding.width) * decoding.height * decoding.channels;
    m_samples.resize(count);
    if (decoding.bitDepth == 16) {
        for (std::size_t i = 0; i < count; ++i)
            m_samples[i] = static_cast<std::uint16_t>((decoding.rows[2 * i] << 8) | decoding.rows[2 * i + 1]);
    } else {
        for (std::size_t i = 0; i < count; ++i)
            m_samples[i] = int8_to_int16(decoding.rows[i]);
    }
    m_width = static_cast<int>(decoding.width);
    m_height = static_cast<int>(decoding.height);
    m_channels = decoding.channels;
    m_bitDepth = decoding.bitDepth;
    m_status = StatusSuccess;
    m_lastError.clear();
    return true;
}

} // namespace ulsi_host
