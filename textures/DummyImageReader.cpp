/*
 * Computes each pixel from its coordinates alone, holding no texels and no open-file state, so
 * calls need no order; the colour getters build on the single-value ramp.
 */
#include "textures/DummyImageReader.h"

namespace Ulvo::LumoraShaderInterface {

namespace {

constexpr int kSize = 512;
constexpr int kCheckerSquare = 16;

// Made while the library loads, so the fallback exists before any init.
[[maybe_unused]] DummyImageReader* const s_loadedReader = DummyImageReader::shared();

} // namespace

DummyImageReader* DummyImageReader::shared()
{
    // Never destroyed, like the shared DummyLock.
    static DummyImageReader* const instance = new DummyImageReader();
    return instance;
}

void DummyImageReader::discardAll() {}

int DummyImageReader::getWidth() const
{
    return kSize;
}

int DummyImageReader::getHeight() const
{
    return kSize;
}

int DummyImageReader::getChannels() const
{
    return 3;
}

AImageReader::pixelDataType DummyImageReader::getPixelDataType() const
{
    return PixelDataInt8;
}

void DummyImageReader::getPixel(int x, int y, float& r, float& g, float& b, float& a)
{
    getPixel(x, y, r, g, b);
    a = 1.0f;
}

void DummyImageReader::getPixel(int x, int y, float& r, float& g, float& b)
{
    getPixel(x, y, r);
    // At (0, 0) red is 0 while green reads row 511 and gets 511/512.
    getPixel(x, getHeight() - 1 - y, g);
    // Squares of equal column and row parity are bright: (20, 5) compares 1 with 0 and gives 0.1.
    b = (x / kCheckerSquare) % 2 == (y / kCheckerSquare) % 2 ? 0.9f : 0.1f;
}

void DummyImageReader::getPixel(int x, int y, float& grey, float& a)
{
    getPixel(x, y, grey);
    a = 1.0f;
}

void DummyImageReader::getPixel(int x, int y, float& grey)
{
    // The factor is 1/512 and must change with kSize; (300, 300) wraps to 88 and gives 0.171875,
    // and the ramp stays below 1.
    grey = static_cast<float>((x + y) % kSize) * 0.001953125f;
}

bool DummyImageReader::newFile(UnicodeString)
{
    return true;
}

} // namespace Ulvo::LumoraShaderInterface
