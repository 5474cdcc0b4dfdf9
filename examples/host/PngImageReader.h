#pragma once

#include "UlvoLumoraShaderInterface/AImageReader.h"
#include "UlvoLumoraShaderInterface/StatusCode.h"
#include "UlvoLumoraShaderInterface/UnicodeString.h"

#include <cstdint>
#include <string>
#include <vector>

namespace lum {
class IMessageCallback;
}

namespace ulsi_host {

// The host's image reader: PNG files of every colour type, 8 or 16 bits per sample (palette images and
// those below 8 bits are widened to 8). A file that is missing, not a PNG or broken (truncated, a bad
// checksum) opens as nothing: newFile answers false, status() is StatusTextureFailed and the reason goes
// to the message callback's error. Samples are served as they are stored; no gamma is applied.
class PngImageReader : public Ulvo::LumoraShaderInterface::AImageReader {
public:
    // messages may be null: errors then go to standard error.
    explicit PngImageReader(lum::IMessageCallback* messages = nullptr);
    ~PngImageReader() override;

    void discardAll() override;
    int getWidth() const override;
    int getHeight() const override;
    // 1 grey, 2 grey and alpha, 3 RGB, 4 RGBA; 0 while no image is open.
    int getChannels() const override;
    pixelDataType getPixelDataType() const override;

    using AImageReader::getPixel;
    // Grey fills red, green and blue; images without alpha give 1. Coordinates outside the image are
    // clamped to its edge, since the library's getters pass them on unchecked.
    void getPixel(int x, int y, float& r, float& g, float& b, float& a) override;

    bool newFile(Ulvo::LumoraShaderInterface::UnicodeString path) override;

    // Of the last newFile: StatusSuccess, or StatusTextureFailed with the reason in lastError().
    Ulvo::LumoraShaderInterface::StatusCode status() const { return m_status; }
    const std::string& lastError() const { return m_lastError; }
    // Bits per stored sample of the open image: 8 or 16, 0 when none is open.
    int bitDepth() const { return m_bitDepth; }

private:
    bool fail(const std::string& path, const std::string& reason);

    lum::IMessageCallback* m_messages;
    int m_width = 0;
    int m_height = 0;
    int m_channels = 0;
    int m_bitDepth = 0;
    // Row after row, channel after channel, widened to 16 bits (an 8-bit sample v becomes 257 v).
    std::vector<std::uint16_t> m_samples;
    Ulvo::LumoraShaderInterface::StatusCode m_status = Ulvo::LumoraShaderInterface::StatusSuccess;
    std::string m_lastError;
};

} // namespace ulsi_host
