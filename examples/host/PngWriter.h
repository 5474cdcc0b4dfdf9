#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace ulsi_host {

// The layout of an image to be written: channels interleaved (1 grey, 2 grey and alpha, 3 RGB, 4 RGBA),
// each sample at the bit depth (8: 0 to 255, 16: 0 to 65535).
struct PngShape {
    int width = 0;
    int height = 0;
    int channels = 0;
    int bitDepth = 8;
};

// An image held whole: rows top to bottom.
struct PngPicture : PngShape {
    std::vector<std::uint16_t> samples;
};

// Fills row y (0 the top) with its width x channels samples; called once per row, top to bottom, so a large
// image need not be held twice.
using PngRows = std::function<void(int y, std::uint16_t* samples)>;

// False, with the reason in error, for a bad shape (or a picture whose sizes do not match its samples) or a
// file that cannot be written.
bool writePng(const std::filesystem::path& file, const PngShape& shape, const PngRows& rows,
              std::string& error);
bool writePng(const std::filesystem::path& file, const PngPicture& picture, std::string& error);

} // namespace ulsi_host
