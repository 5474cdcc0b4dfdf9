/*
 * Supplies the default behaviour of an image reader on top of the few operations a derived reader
 * provides: opening a file, its size and a float RGBA pixel. The other getters funnel down to that
 * pixel, 8-bit ones through 16-bit ones and those through float, while grey and alpha-less forms
 * reduce the RGBA result. newImageFile opens an image and derives a cube layout and face size from
 * its aspect ratio. The cube getters and coordinate methods depend on that state, so it must run
 * before them.
 */
#include "UlvoLumoraShaderInterface/AImageReader.h"

#include "Ulvo/OS.h"

namespace Ulvo::LumoraShaderInterface {

namespace {

// Rounds v x scale to the nearest integer in 0..scale. The comparisons run in
// float before any conversion, so NaN, infinities and out-of-range samples
// never reach the float-to-integer conversion (NaN gives 0).
template <class Integer> Integer roundToSampleRange(float v, float scale)
{
    const float t = v * scale + 0.5f;
    // Written as a negation because every comparison with NaN is false: t <= 0 would let NaN
    // through to the conversion.
    if (!(t > 0.0f)) return 0;
    // Needed for full samples too: v = 1 with scale 255 gives t = 255.5, which must end at 255.
    // For v = 0.5, t is 128 and passes on unchanged.
    if (t >= scale) return static_cast<Integer>(scale);
    return static_cast<Integer>(t);
}

float floatGrey(float r, float g, float b)
{
    return 0.3f * r + 0.59f * g + 0.11f * b;
}

unsigned short int16Grey(unsigned short r, unsigned short g, unsigned short b)
{
    // The weights add up to 100, so equal channels keep their value. The largest sum, 100 x 65535
    // = 6553500, fits an unsigned int; the division rounds down.
    const unsigned int sum = 30u * r + 59u * g + 11u * b;
    return static_cast<unsigned short>(sum / 100u);
}

unsigned char highByte(unsigned short v)
{
    return static_cast<unsigned char>(v >> 8);
}

// The default getters convert and map through these rather than through the exported functions, which
// the compiler must call out of line (a host could interpose them); the results are the same.
unsigned short toInt16(float v)
{
    return roundToSampleRange<unsigned short>(v, 65535.0f);
}

// Cell (column, row) of each side in the fw x fh grid of the two crosses;
// side 5 of the vertical cross is handled apart because it is turned.
struct CrossCell {
    int column;
    int row;
};
// Indexed by side, so callers must check the range 0..5 first.
constexpr CrossCell kHorizontalCrossCells[6] = {{0, 1}, {2, 1}, {1, 0}, {1, 2}, {1, 1}, {3, 1}};

// A position inside face `side` of faces fw x fh laid out as `layout` to a position in the image.
void faceToImage(int layout, int fw, int fh, int side, int& x, int& y)
{
    switch (layout) {
    case AImageReader::CubeLayoutVerticalStrip:
        // Strip faces are stored mirrored in x. With 4 x 4 faces, side 2 and position (0, 1) give
        // (3, 9).
        x = fw - 1 - x;
        y = y + side * fh;
        return;
    case AImageReader::CubeLayoutVerticalCross:
    case AImageReader::CubeLayoutHorizontalCross:
        // Guards the table lookup below; an unknown side leaves the position as it was.
        if (side < 0 || side > 5) return;
        // The vertical cross stores side 5 below side 3, turned by half a turn.
        if (side == AImageReader::CubeSideNegativeZ && layout == AImageReader::CubeLayoutVerticalCross) {
            // Adds the cell offset and the half turn in one step. With 10 x 10 faces, (0, 0) goes
            // to (19, 39) and (9, 9) to (10, 30), opposite corners of the cell in column 1, row 3.
            x = 2 * fw - 1 - x;
            y = 4 * fh - 1 - y;
            return;
        }
        x = x + kHorizontalCrossCells[side].column * fw;
        y = y + kHorizontalCrossCells[side].row * fh;
        return;
    // A single image has no separate faces, so each side reads the same position.
    default:
        return;
    }
}

} // namespace

AImageReader::AImageReader() : CubeLayout(CubeLayoutSingleImage), cubeFaceWidth(0), cubeFaceHeight(0) {}
AImageReader::AImageReader(const AImageReader& other) = default;
AImageReader& AImageReader::operator=(const AImageReader& other) = default;
AImageReader::~AImageReader() = default;

// Identifies the state of a file by its two status times, without opening it, so a changed file
// gets a different identifier. An empty string means that the status could not be read or
// formatted.
UnicodeString AImageReader::imageVersionIdentifier(UnicodeString path) const
{
    Ulvo::OS::StatRecord status;
    if (Ulvo::OS::wstat(path.w_str(), &status) != 0) return UnicodeString();
    // Each 64-bit time takes at most 16 hex digits, so 33 characters and the terminator fit
    // easily.
    wchar_t buffer[128];
    if (Ulvo::OS::swprintf_s(buffer, 128, L"%016llx-%016llx",
                             static_cast<unsigned long long>(status.st_ctime),
                             static_cast<unsigned long long>(status.st_mtime)) < 0)
        return UnicodeString();
    return UnicodeString(buffer);
}

int AImageReader::getCubeWidth() const
{
    return cubeFaceWidth;
}

int AImageReader::getCubeHeight() const
{
    return cubeFaceHeight;
}

// The default offers no raw data. The typed accessors below only cast this pointer, so they return
// null as well unless a derived reader overrides it.
const void* AImageReader::getPixelData() const
{
    return nullptr;
}

// The float getters

void AImageReader::getPixel(int x, int y, float& r, float& g, float& b)
{
    float a;
    getPixel(x, y, r, g, b, a);
}

void AImageReader::getPixel(int x, int y, float& grey, float& a)
{
    float r, g, b;
    getPixel(x, y, r, g, b, a);
    grey = floatGrey(r, g, b);
}

void AImageReader::getPixel(int x, int y, float& grey)
{
    float a;
    getPixel(x, y, grey, a);
}

// The 16-bit getters

void AImageReader::getPixel(int x, int y, unsigned short& r, unsigned short& g, unsigned short& b,
                            unsigned short& a)
{
    float fr, fg, fb, fa;
    // The channels are clamped to 0..1 by the conversion, so samples outside that range are lost
    // in the 16-bit and 8-bit getters.
    getPixel(x, y, fr, fg, fb, fa);
    r = toInt16(fr);
    g = toInt16(fg);
    b = toInt16(fb);
    a = toInt16(fa);
}

void AImageReader::getPixel(int x, int y, unsigned short& r, unsigned short& g, unsigned short& b)
{
    unsigned short a;
    getPixel(x, y, r, g, b, a);
}

void AImageReader::getPixel(int x, int y, unsigned short& grey, unsigned short& a)
{
    unsigned short r, g, b;
    getPixel(x, y, r, g, b, a);
    // Grey is weighted after clamping. A pure red of 2.0 becomes 65535 and then 19660, whereas the
    // float grey of 0.6 would convert to 39321.
    grey = int16Grey(r, g, b);
}

void AImageReader::getPixel(int x, int y, unsigned short& grey)
{
    unsigned short a;
    getPixel(x, y, grey, a);
}

// The cube getters

void AImageReader::getCubePixel(cubeSide side, int x, int y, float& r, float& g, float& b, float& a)
{
    // x and y are copies, so the caller's position stays as it is. Only the RGBA overloads map the
    // position; the shorter forms call them with face coordinates, as mapping twice would give a
    // wrong pixel.
    faceToImage(CubeLayout, cubeFaceWidth, cubeFaceHeight, side, x, y);
    getPixel(x, y, r, g, b, a);
}

void AImageReader::getCubePixel(cubeSide side, int x, int y, float& r, float& g, float& b)
{
    float a;
    getCubePixel(side, x, y, r, g, b, a);
}

void AImageReader::getCubePixel(cubeSide side, int x, int y, float& grey, float& a)
{
    float r, g, b;
    getCubePixel(side, x, y, r, g, b, a);
    grey = floatGrey(r, g, b);
}

void AImageReader::getCubePixel(cubeSide side, int x, int y, float& grey)
{
    float a;
    getCubePixel(side, x, y, grey, a);
}

void AImageReader::getCubePixel(cubeSide side, int x, int y, unsigned short& r, unsigned short& g,
                                unsigned short& b, unsigned short& a)
{
    // Maps here and then uses the 16-bit getPixel, so a reader that overrides that one is not
    // forced through float.
    faceToImage(CubeLayout, cubeFaceWidth, cubeFaceHeight, side, x, y);
    getPixel(x, y, r, g, b, a);
}

void AImageReader::getCubePixel(cubeSide side, int x, int y, unsigned short& r, unsigned short& g,
                                unsigned short& b)
{
    unsigned short a;
    getCubePixel(side, x, y, r, g, b, a);
}

void AImageReader::getCubePixel(cubeSide side, int x, int y, unsigned short& grey, unsigned short& a)
{
    unsigned short r, g, b;
    getCubePixel(side, x, y, r, g, b, a);
    grey = int16Grey(r, g, b);
}

void AImageReader::getCubePixel(cubeSide side, int x, int y, unsigned short& grey)
{
    unsigned short a;
    getCubePixel(side, x, y, grey, a);
}

// Opening an image

bool AImageReader::newImageFile(UnicodeString path)
{
    if (!newFile(path)) {
        // Clears the face size of the image opened before; the layout keeps its old value.
        cubeFaceWidth = 0;
        cubeFaceHeight = 0;
        return false;
    }
    const int width = getWidth();
    const int height = getHeight();
    // Dividing as double keeps the fraction, 3 / 4 being 0 in integers, and a zero height does not
    // trap: 4 x 0 gives infinity and a horizontal cross, 0 x 0 gives NaN, which fails each test
    // and ends as a single image.
    const double ratio = static_cast<double>(width) / static_cast<double>(height);
    // The thresholds tell a strip (1:6), a vertical cross (3:4), a horizontal
    // cross (4:3) and a single square image apart, with room for rounding.
    if (ratio < 0.25) {
        CubeLayout = CubeLayoutVerticalStrip;
        cubeFaceWidth = width;
        // Integer division drops leftover rows or columns: a 100 x 601 strip has faces of 100 x
        // 100. A 3 x 4 cross below gets faces of 1 x 1.
        cubeFaceHeight = height / 6;
    } else if (ratio < 0.95) {
        CubeLayout = CubeLayoutVerticalCross;
        cubeFaceWidth = width / 3;
        cubeFaceHeight = height / 4;
    } else if (ratio > 1.05) {
        CubeLayout = CubeLayoutHorizontalCross;
        cubeFaceWidth = width / 4;
        cubeFaceHeight = height / 3;
    } else {
        CubeLayout = CubeLayoutSingleImage;
        cubeFaceWidth = width;
        cubeFaceHeight = height;
    }
    return true;
}

// The 8-bit getters

void AImageReader::getPixel(int x, int y, unsigned char& grey)
{
    unsigned short g16;
    getPixel(x, y, g16);
    // Taking the high byte restores 8-bit data exactly: 200 / 255 becomes 51400 in 16 bits, and
    // 51400 >> 8 is 200.
    grey = highByte(g16);
}

void AImageReader::getPixel(int x, int y, unsigned char& grey, unsigned char& a)
{
    unsigned short g16, a16;
    getPixel(x, y, g16, a16);
    grey = highByte(g16);
    a = highByte(a16);
}

void AImageReader::getPixel(int x, int y, unsigned char& r, unsigned char& g, unsigned char& b)
{
    unsigned short r16, g16, b16;
    getPixel(x, y, r16, g16, b16);
    r = highByte(r16);
    g = highByte(g16);
    b = highByte(b16);
}

void AImageReader::getPixel(int x, int y, unsigned char& r, unsigned char& g, unsigned char& b,
                            unsigned char& a)
{
    unsigned short r16, g16, b16, a16;
    getPixel(x, y, r16, g16, b16, a16);
    r = highByte(r16);
    g = highByte(g16);
    b = highByte(b16);
    a = highByte(a16);
}

void AImageReader::getCubePixel(cubeSide side, int x, int y, unsigned char& grey)
{
    unsigned short g16;
    getCubePixel(side, x, y, g16);
    grey = highByte(g16);
}

void AImageReader::getCubePixel(cubeSide side, int x, int y, unsigned char& grey, unsigned char& a)
{
    unsigned short g16, a16;
    getCubePixel(side, x, y, g16, a16);
    grey = highByte(g16);
    a = highByte(a16);
}

void AImageReader::getCubePixel(cubeSide side, int x, int y, unsigned char& r, unsigned char& g,
                                unsigned char& b)
{
    unsigned short r16, g16, b16;
    getCubePixel(side, x, y, r16, g16, b16);
    r = highByte(r16);
    g = highByte(g16);
    b = highByte(b16);
}

void AImageReader::getCubePixel(cubeSide side, int x, int y, unsigned char& r, unsigned char& g,
                                unsigned char& b, unsigned char& a)
{
    unsigned short r16, g16, b16, a16;
    getCubePixel(side, x, y, r16, g16, b16, a16);
    r = highByte(r16);
    g = highByte(g16);
    b = highByte(b16);
    a = highByte(a16);
}

// Raw data and sample conversions

const unsigned char* AImageReader::getPixelData_int8() const
{
    return static_cast<const unsigned char*>(getPixelData());
}

const unsigned short* AImageReader::getPixelData_int16() const
{
    return static_cast<const unsigned short*>(getPixelData());
}

const float* AImageReader::getPixelData_float32() const
{
    return static_cast<const float*>(getPixelData());
}

float AImageReader::int8_to_float(unsigned char v)
{
    return static_cast<float>(v) / 255.0f;
}

float AImageReader::int16_to_float(unsigned short v)
{
    return static_cast<float>(v) / 65535.0f;
}

unsigned char AImageReader::int16_to_int8(unsigned short v)
{
    return highByte(v);
}

// Repeats the byte, the same as multiplying by 257, so 255 maps to 65535 and int16_to_int8 gives
// back the original value.
unsigned short AImageReader::int8_to_int16(unsigned char v)
{
    return static_cast<unsigned short>((v << 8) | v);
}

// Rounds to nearest, unlike the 8-bit getters, which cut off the low byte: 0.002 gives 1 here but
// 131 >> 8 = 0 there.
unsigned char AImageReader::float_to_int8(float v)
{
    return roundToSampleRange<unsigned char>(v, 255.0f);
}

unsigned short AImageReader::float_to_int16(float v)
{
    return toInt16(v);
}

// Cube coordinates

void AImageReader::cubeToGlobalCoordinates(cubeSide side, int& x, int& y) const
{
    faceToImage(CubeLayout, cubeFaceWidth, cubeFaceHeight, side, x, y);
}

// Applies only the turn or mirroring inside the face, without the offset of its cell. For side 5
// of a vertical cross with 10 x 10 faces, (0, 0) becomes (9, 9); adding the cell origin (10, 30)
// gives the (19, 39) of cubeToGlobalCoordinates. Applying it twice returns the starting position.
void AImageReader::cubeToLocalCoordinates(cubeSide side, int& x, int& y) const
{
    const int fw = cubeFaceWidth;
    const int fh = cubeFaceHeight;
    if (CubeLayout == CubeLayoutVerticalCross && side == CubeSideNegativeZ) {
        x = fw - 1 - x;
        y = fh - 1 - y;
    } else if (CubeLayout == CubeLayoutVerticalStrip) {
        x = fw - 1 - x;
    }
}

} // namespace Ulvo::LumoraShaderInterface
