#pragma once

#include "UlvoLumoraShaderInterface/AImageReader.h"

namespace Ulvo::LumoraShaderInterface {

// The reader the library falls back on when the host gives none: every path
// opens as the same 512 x 512 test image (red ramps along the diagonal, green
// the same ramp upside down, blue a checkerboard of 16 x 16 squares), so a
// host without a reader still sees where its textures land.
class DummyImageReader final : public AImageReader {
public:
    // The one process-wide reader, alive from the first call for the rest of
    // the process (textures may be made during static destruction).
    static DummyImageReader* shared();

    void discardAll() override;
    int getWidth() const override;
    int getHeight() const override;
    int getChannels() const override;
    pixelDataType getPixelDataType() const override;
    void getPixel(int x, int y, float& r, float& g, float& b, float& a) override;
    void getPixel(int x, int y, float& r, float& g, float& b) override;
    void getPixel(int x, int y, float& grey, float& a) override;
    void getPixel(int x, int y, float& grey) override;
    bool newFile(UnicodeString path) override;

    using AImageReader::getPixel;
};

} // namespace Ulvo::LumoraShaderInterface
