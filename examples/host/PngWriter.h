#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace ulsi_host {

// An image to be written: rows top to bottom, channels interleaved (1 grey, 2 grey and alpha, 3 RGB,
// 4 RGBA), each sample at the bit depth (8: 0 to 255, 16: 0 to 65535).
struct PngPicture {
    int width = 0;
    int height = 0;
    int channels = 0;
    int bitDepth = 8;
    std::vector<std::uint16_t> samples;
};

// False, with the reason in error, for a picture whose sizes do not match its samples or a file that
// cannot be written.
bool writePng(const std::filesystem::path& file, const PngPicture& picture, std::string& error);

} // namespace ulsi_host
