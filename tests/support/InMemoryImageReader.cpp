#include "support/InMemoryImageReader.h"

namespace ulsi_test {

namespace {

// Where face position (x, y) of a side lies in the image, written out from the
// layouts themselves rather than from the reader's mapping, which the tests
// check against it.
struct FaceCell {
    int column;
    int row;
};
// Horizontal cross, four faces wide and three high: sides 0, 4, 1, 5 across
// the middle, 2 above and 3 below side 4. The vertical cross shares the first
// three rows and puts side 5 upside down below side 3.
constexpr FaceCell kCrossCells[6] = {{0, 1}, {2, 1}, {1, 0}, {1, 2}, {1, 1}, {3, 1}};

void facePositionInImage(AImageReader::cubeLayoutKind layout, int side, int faceWidth, int faceHeight, int& x,
                         int& y)
{
    switch (layout) {
    case AImageReader::CubeLayoutVerticalStrip:
        x = faceWidth - 1 - x;
        y += side * faceHeight;
        break;
    case AImageReader::CubeLayoutVerticalCross:
        if (side == 5) {
            x = faceWidth + (faceWidth - 1 - x);
            y = 3 * faceHeight + (faceHeight - 1 - y);
            break;
        }
        [[fallthrough]];
    case AImageReader::CubeLayoutHorizontalCross:
        x += kCrossCells[side].column * faceWidth;
        y += kCrossCells[side].row * faceHeight;
        break;
    default:
        break;
    }
}

} // namespace

InMemoryImage cubeImage(AImageReader::cubeLayoutKind layout, int faceWidth, int faceHeight, int channels,
                        AImageReader::pixelDataType type,
                        double (*sample)(int side, int x, int y, int channel))
{
    int columns = 1;
    int rows = 1;
    if (layout == AImageReader::CubeLayoutVerticalStrip) rows = 6;
    if (layout == AImageReader::CubeLayoutVerticalCross) columns = 3, rows = 4;
    if (layout == AImageReader::CubeLayoutHorizontalCross) columns = 4, rows = 3;
    const int width = columns * faceWidth;
    InMemoryImage image =
        InMemoryImage::generate(width, rows * faceHeight, channels, type, [](int, int, int) { return 0.0; });
    const int sides = layout == AImageReader::CubeLayoutSingleImage ? 1 : 6;
    for (int side = 0; side < sides; ++side)
        for (int fy = 0; fy < faceHeight; ++fy)
            for (int fx = 0; fx < faceWidth; ++fx) {
                int x = fx;
                int y = fy;
                facePositionInImage(layout, side, faceWidth, faceHeight, x, y);
                for (int c = 0; c < channels; ++c) {
                    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * channels + c;
                    const double v = sample(side, fx, fy, c);
                    if (type == AImageReader::PixelDataFloat32)
                        image.floats[i] = static_cast<float>(v);
                    else if (type == AImageReader::PixelDataInt16)
                        image.shorts[i] = static_cast<std::uint16_t>(v);
                    else
                        image.bytes[i] = static_cast<std::uint8_t>(v);
                }
            }
    return image;
}

} // namespace ulsi_test
