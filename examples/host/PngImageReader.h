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
// those below 8 bits are widened to 8), of at most 64 Mi pixels (8192 x 8192). A file that is missing,
// not a PNG, broken (truncated, a bad checksum) or larger opens as nothing: newFile answers false,
// status() is StatusTextureFailed and the reason goes to the message callback's error. Samples are served
// as they are stored; no gamma is applied. The path is taken as bytes (see pathFromWide).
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
    // The sample at index of the open image, in 0..1.
    float sample(std::size_t index) const;

    lum::IMessageCallback* m_messages;
    int m_width = 0;
    int m_height = 0;
    int m_channels = 0;
    int m_bitDepth = 0;
    // Row after row, channel after channel, as decoded: one byte per 8-bit sample, or a 16-bit sample in
    // the machine's byte order, so the image is held once.
    std::vector<unsigned char> m_samples;
    Ulvo::LumoraShaderInterface::StatusCode m_status = Ulvo::LumoraShaderInterface::StatusSuccess;
    std::string m_lastError;
};

} // namespace ulsi_host
