/*
 * Encodes rows of 16-bit values as a PNG file through libpng, holding just one row at a time. The
 * row-callback form of writePng checks the shape, sizes the row buffers and owns the file, while
 * encode asks for each row, packs it into file bytes and hands it on. The whole-picture form only
 * checks the sample count and wraps its vector in such a callback. An Encoding object carries
 * buffers and error text past libpng's longjmp.
 */
#include "PngWriter.h"

#include <png.h>

#include <algorithm>
#include <cstdio>

namespace ulsi_host {

namespace {

// Indexed by channels - 1, so the shape check for 1 to 4 channels has to come before the lookup.
constexpr int kColorTypes[] = {PNG_COLOR_TYPE_GRAY, PNG_COLOR_TYPE_GRAY_ALPHA, PNG_COLOR_TYPE_RGB,
                               PNG_COLOR_TYPE_RGB_ALPHA};

// What the writing changes lives outside the function that calls setjmp (see the reader).
struct Encoding {
    std::FILE* file = nullptr;
    char error[256] = {};
    const PngRows* rows = nullptr;
    std::vector<std::uint16_t> samples; // of one row
    std::vector<png_byte> bytes;        // of one row, as the file stores it
};

void onError(png_structp png, png_const_charp message)
{
    auto* encoding = static_cast<Encoding*>(png_get_error_ptr(png));
    std::snprintf(encoding->error, sizeof encoding->error, "%s", message ? message : "encoding failed");
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

bool encode(png_structp png, png_infop info, const PngShape* shape, Encoding* encoding)
{
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, encoding->file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(shape->width), static_cast<png_uint_32>(shape->height),
                 shape->bitDepth, kColorTypes[shape->channels - 1], PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < shape->height; ++y) {
        (*encoding->rows)(y, encoding->samples.data());
        // At 16 bits the high byte goes first, as PNG demands: 0x1234 is stored as 0x12, 0x34. At
        // 8 bits a value above 255 is cut to 255, where a bare cast would turn 300 into 44.
        for (std::size_t i = 0; i < encoding->samples.size(); ++i) {
            const std::uint16_t v = encoding->samples[i];
            if (shape->bitDepth == 16) {
                encoding->bytes[2 * i] = static_cast<png_byte>(v >> 8);
                encoding->bytes[2 * i + 1] = static_cast<png_byte>(v & 0xFF);
            } else {
                encoding->bytes[i] = static_cast<png_byte>(v > 255 ? 255 : v);
            }
        }
        png_write_row(png, encoding->bytes.data());
    }
    png_write_end(png, nullptr);
    return true;
}

} // namespace

bool writePng(const std::filesystem::path& file, const PngShape& shape, const PngRows& rows,
              std::string& error)
{
    if (shape.width <= 0 || shape.height <= 0 || shape.channels < 1 || shape.channels > 4 ||
        (shape.bitDepth != 8 && shape.bitDepth != 16) || !rows) {
        error = "the picture's sizes do not match its samples";
        return false;
    }
    Encoding encoding;
    encoding.rows = &rows;
    // For 100 RGB pixels at 16 bits this makes 300 samples and 600 bytes. Callbacks write through
    // a bare pointer and must not exceed that sample count.
    encoding.samples.resize(static_cast<std::size_t>(shape.width) * shape.channels);
    encoding.bytes.resize(encoding.samples.size() * (shape.bitDepth / 8));
    encoding.file = std::fopen(file.c_str(), "wb");
    if (!encoding.file) {
        error = "cannot create " + file.string();
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &encoding, onError, onWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // A failed allocation leaves info null and skips encode; the error text may then be empty,
    // which is why "write failed" stands in below.
    const bool written = info && encode(png, info, &shape, &encoding);
    png_destroy_write_struct(&png, &info);
    // Runs whether or not encoding worked, and its result counts, since the last buffered bytes
    // may fail to reach the disk only at closing.
    const bool closed = std::fclose(encoding.file) == 0;
    if (!written || !closed) {
        error =
            "cannot write " + file.string() + ": " + (encoding.error[0] ? encoding.error : "write failed");
        return false;
    }
    return true;
}

bool writePng(const std::filesystem::path& file, const PngPicture& picture, std::string& error)
{
    // A negative width counts as 0 here, so that it does not become a huge unsigned number.
    const std::size_t rowSamples = static_cast<std::size_t>(std::max(picture.width, 0)) * picture.channels;
    if (picture.width <= 0 || picture.height <= 0 || picture.channels < 1 ||
        picture.samples.size() != rowSamples * picture.height) {
        error = "the picture's sizes do not match its samples";
        return false;
    }
    // The called form sees only the shape part of the picture; it checks the bit depth and the
    // upper limit of four channels.
    return writePng(
        file, picture,
        [&](int y, std::uint16_t* out) {
            std::copy_n(picture.samples.data() + rowSamples * y, rowSamples, out);
        },
        error);
}

} // namespace ulsi_host
