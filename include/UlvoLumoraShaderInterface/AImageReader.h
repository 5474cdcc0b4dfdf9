#pragma once

#include <cstdint>

#include "UlvoLumoraShaderInterface/Export.h"
#include "UlvoLumoraShaderInterface/UnicodeString.h"

namespace Ulvo::LumoraShaderInterface {

// The host's access to image files. A reader holds at most one open image;
// newImageFile replaces it. The typed getters default to a chain that ends at
// the four-channel float getPixel, so a reader supplies the pure operations
// and answers every getter. The order of the virtual operations is part of
// the host interface: do not reorder or insert.
//
// Pixel coordinates are a column x in 0..width-1 and a row y in 0..height-1
// in the reader's own row order; channels come red, green, blue, alpha (or
// grey, alpha). The default getters check nothing: coordinates and sides reach
// the primitives as computed. A reader that overrides one getPixel or
// getCubePixel overload should add `using AImageReader::getPixel;` (and
// getCubePixel) so that the other overloads stay visible.
class ULSI_API AImageReader {
public:
    // Faces of a cube map; the texture cache reads sides 0 to 5 in this order.
    enum cubeSide : int {
        CubeSidePositiveX = 0,
        CubeSideNegativeX = 1,
        CubeSidePositiveY = 2,
        CubeSideNegativeY = 3,
        CubeSidePositiveZ = 4,
        CubeSideNegativeZ = 5,
    };

    // Samples of the open image. Only PixelDataFloat32 changes what the library
    // reads (float getters and a float texture); every other value is read
    // through the 16-bit getters into an 8-bit texture.
    enum pixelDataType : int {
        PixelDataUnknown = 0,
        PixelDataInt8 = 1,
        PixelDataInt16 = 2,
        PixelDataFloat32 = 3,
    };

    // Values of CubeLayout: where the six faces lie in the image.
    enum cubeLayoutKind : int {
        CubeLayoutSingleImage = 0,
        CubeLayoutVerticalCross = 1,
        CubeLayoutHorizontalCross = 2,
        CubeLayoutVerticalStrip = 3,
    };

    AImageReader();
    AImageReader(const AImageReader& other);
    AImageReader& operator=(const AImageReader& other);

    virtual ~AImageReader();
    // Releases what the reader holds of the current image.
    virtual void discardAll() = 0;
    // "%016llx-%016llx" of the file's change and modification times; empty
    // when the file's status cannot be read. Called without the texture lock,
    // possibly while another thread reads pixels, so it touches no member.
    virtual UnicodeString imageVersionIdentifier(UnicodeString path) const;
    virtual int getWidth() const = 0;
    virtual int getHeight() const = 0;
    virtual int getCubeWidth() const;
    virtual int getCubeHeight() const;
    virtual int getChannels() const = 0;
    virtual pixelDataType getPixelDataType() const = 0;
    // Null unless the reader offers its samples in memory; the library does
    // not ask for them.
    virtual const void* getPixelData() const;

    virtual void getPixel(int x, int y, float& r, float& g, float& b, float& a) = 0;
    virtual void getPixel(int x, int y, float& r, float& g, float& b);
    // grey = 0.3 r + 0.59 g + 0.11 b.
    virtual void getPixel(int x, int y, float& grey, float& a);
    virtual void getPixel(int x, int y, float& grey);
    // Each channel by float_to_int16.
    virtual void getPixel(int x, int y, unsigned short& r, unsigned short& g, unsigned short& b,
                          unsigned short& a);
    virtual void getPixel(int x, int y, unsigned short& r, unsigned short& g, unsigned short& b);
    // grey = (30 r + 59 g + 11 b) / 100, truncated.
    virtual void getPixel(int x, int y, unsigned short& grey, unsigned short& a);
    virtual void getPixel(int x, int y, unsigned short& grey);

    // Face coordinates mapped by cubeToGlobalCoordinates onto the 2D getters.
    virtual void getCubePixel(cubeSide side, int x, int y, float& r, float& g, float& b, float& a);
    virtual void getCubePixel(cubeSide side, int x, int y, float& r, float& g, float& b);
    virtual void getCubePixel(cubeSide side, int x, int y, float& grey, float& a);
    virtual void getCubePixel(cubeSide side, int x, int y, float& grey);
    virtual void getCubePixel(cubeSide side, int x, int y, unsigned short& r, unsigned short& g,
                              unsigned short& b, unsigned short& a);
    virtual void getCubePixel(cubeSide side, int x, int y, unsigned short& r, unsigned short& g,
                              unsigned short& b);
    virtual void getCubePixel(cubeSide side, int x, int y, unsigned short& grey, unsigned short& a);
    virtual void getCubePixel(cubeSide side, int x, int y, unsigned short& grey);

    // Opens the named image; false when it cannot be read. The library opens
    // images through newImageFile only.
    virtual bool newFile(UnicodeString path) = 0;

    // Opens an image and chooses the cube layout from its aspect ratio. On
    // failure the face size becomes 0 x 0 and the layout stays.
    bool newImageFile(UnicodeString path);

    // The high byte of the 16-bit getter with the same channels.
    void getPixel(int x, int y, unsigned char& grey);
    void getPixel(int x, int y, unsigned char& grey, unsigned char& a);
    void getPixel(int x, int y, unsigned char& r, unsigned char& g, unsigned char& b);
    void getPixel(int x, int y, unsigned char& r, unsigned char& g, unsigned char& b, unsigned char& a);
    void getCubePixel(cubeSide side, int x, int y, unsigned char& grey);
    void getCubePixel(cubeSide side, int x, int y, unsigned char& grey, unsigned char& a);
    void getCubePixel(cubeSide side, int x, int y, unsigned char& r, unsigned char& g, unsigned char& b);
    void getCubePixel(cubeSide side, int x, int y, unsigned char& r, unsigned char& g, unsigned char& b,
                      unsigned char& a);

    const unsigned char* getPixelData_int8() const;
    const unsigned short* getPixelData_int16() const;
    const float* getPixelData_float32() const;

    static float int8_to_float(unsigned char v);
    static float int16_to_float(unsigned short v);
    static unsigned char int16_to_int8(unsigned short v);
    static unsigned short int8_to_int16(unsigned char v);
    // Rounded and clamped; NaN gives 0.
    static unsigned char float_to_int8(float v);
    static unsigned short float_to_int16(float v);

protected:
    // A position inside face `side` to a position in the image.
    void cubeToGlobalCoordinates(cubeSide side, int& x, int& y) const;
    // Only the in-face flip that cubeToGlobalCoordinates includes.
    void cubeToLocalCoordinates(cubeSide side, int& x, int& y) const;

    // Describe the image last opened through newImageFile.
    std::int32_t CubeLayout;
    std::int32_t cubeFaceWidth;
    std::int32_t cubeFaceHeight;
};

} // namespace Ulvo::LumoraShaderInterface
