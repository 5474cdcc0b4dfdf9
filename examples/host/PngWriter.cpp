#include "PngWriter.h"

#include <png.h>

#include <cstdio>

namespace ulsi_host {

namespace {

constexpr int kColorTypes[] = {PNG_COLOR_TYPE_GRAY, PNG_COLOR_TYPE_GRAY_ALPHA, PNG_COLOR_TYPE_RGB,
                               PNG_COLOR_TYPE_RGB_ALPHA};

// What the writing changes lives outside the function that calls setjmp (see the reader).
struct Encoding {
    std::FILE* file = nullptr;
    char error[256] = {};
    std::vector<unsigned char> rows;
    std::vector<png_bytep> rowPointers;
};

void onError(png_structp png, png_const_charp message)
{
    auto* encoding = static_cast<Encoding*>(png_get_error_ptr(png));
    std::snprintf(encoding->error, sizeof encoding->error, "%s", message ? message : "encoding failed");
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

bool encode(png_structp png, png_infop info, const PngPicture* picture, Encoding* encoding)
{
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, encoding->file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(picture->width),
                 static_cast<png_uint_32>(picture->height), picture->bitDepth,
                 kColorTypes[picture->channels - 1], PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, encoding->rowPointers.data());
    png_write_end(png, nullptr);
    return true;
}

} // namespace

bool writePng(const std::filesystem::path& file, const PngPicture& picture, std::string& error)
{
    if (picture.width <= 0 || picture.height <= 0 || picture.channels < 1 || picture.channels > 4 ||
        (picture.bitDepth != 8 && picture.bitDepth != 16) ||
        picture.samples.size() !=
            static_cast<std::size_t>(picture.width) * picture.height * picture.channels) {
        error = "the picture's sizes do not match its samples";
        return false;
    }
    Encoding encoding;
    const std::size_t bytesPerSample = picture.bitDepth / 8;
    encoding.rows.resize(picture.samples.size() * bytesPerSample);
    for (std::size_t i = 0; i < picture.samples.size(); ++i) {
        const std::uint16_t v = picture.samples[i];
        if (bytesPerSample == 2) {
            encoding.rows[2 * i] = static_cast<unsigned char>(v >> 8);
            encoding.rows[2 * i + 1] = static_cast<unsigned char>(v & 0xFF);
        } else {
            encoding.rows[i] = static_cast<unsigned char>(v > 255 ? 255 : v);
        }
    }
    const std::size_t rowBytes = static_cast<std::size_t>(picture.width) * picture.channels * bytesPerSample;
    for (int y = 0; y < picture.height; ++y)
        encoding.rowPointers.push_back(encoding.rows.data() + rowBytes * y);

    encoding.file = std::fopen(file.c_str(), "wb");
    if (!encoding.file) {
        error = "cannot create " + file.string();
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &encoding, onError, onWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    const bool written = info && encode(png, info, &picture, &encoding);
    png_destroy_write_struct(&png, &info);
    const bool closed = std::fclose(encoding.file) == 0;
    if (!written || !closed) {
        error =
            "cannot write " + file.string() + ": " + (encoding.error[0] ? encoding.error : "write failed");
        return false;
    }
    return true;
}

} // namespace ulsi_host
