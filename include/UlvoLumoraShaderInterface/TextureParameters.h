#pragma once

#include "UlvoLumoraShaderInterface/Export.h"
#include "UlvoLumoraShaderInterface/UnicodeString.h"

namespace Ulvo::LumoraShaderInterface {

// An owned row of 8-bit texels, channels interleaved. A row without bytes has
// width 0 and channels 0; so does one whose byte count (width x channels) is
// not positive or exceeds the int range.
class ULSI_API texture1DData {
public:
    texture1DData();
    // Copies width x channels bytes from data; null data gives zero bytes.
    texture1DData(int width, int channels, unsigned char const* data);
    texture1DData(const texture1DData& other);
    ~texture1DData();
    texture1DData& operator=(const texture1DData& other);

    int width() const { return m_width; }
    int channels() const { return m_channels; }
    // Null when the row has no bytes.
    unsigned char const* data() const { return m_data; }

    bool operator==(const texture1DData& other) const;
    // Width, then channels, then a row with bytes first, then the bytes from
    // the last one towards the first.
    bool operator<(const texture1DData& other) const;

private:
    unsigned char* m_data;
    int m_width;
    int m_channels;
};

// Key of a cached renderer texture: the image file (with its version) or the
// texel row, and every option of the conversion into texels. Its equality and
// order decide when two requests share one renderer texture.
class ULSI_API TextureParameters {
public:
    struct ULSI_API color4 {
        color4();
        color4(float r, float g, float b, float a);
        color4(float grey, float a);
        color4(const color4& other);
        color4& operator=(const color4& other);
        color4& operator=(color4&& other) noexcept;

        float r, g, b, a;
    };

    // A file key with default options and no version.
    TextureParameters(UnicodeString fileName, bool invert, bool isCube);
    // A one-dimensional key; only the row and filter count.
    explicit TextureParameters(const texture1DData& data);
    TextureParameters(const TextureParameters& other);
    TextureParameters(TextureParameters&& other);
    ~TextureParameters();
    TextureParameters& operator=(const TextureParameters& other);
    TextureParameters& operator=(TextureParameters&& other);

    // True when data1D holds bytes.
    bool isOneDimensional() const;

    // A cube key ignores wrap modes, border colour and filter; a normal-map key
    // ignores channels, gain and linearize; a plain key the normal options;
    // the border colour counts only where a wrap mode is 2 or 5. normalStrength
    // never counts. A NaN float equals NaN and sorts after every number, so the
    // order stays a strict weak order for std::map.
    bool operator==(const TextureParameters& other) const;
    bool operator<(const TextureParameters& other) const;

    UnicodeString fileName; // empty for a one-dimensional key
    bool invert;            // colour channels and border colour inverted
    bool isCube;            // the image holds the six faces of a cube map
    bool heightToNormal;    // the image is a height field to turn into normals
    float bumpScale;        // the maker's bump factor; distinguishes normal-map keys only
    bool smoothNormals;     // normals smoothed over 3 x 3 texels
    float normalStrength;   // scale of the height gradients; not part of the key
    int normalFormat;       // 0 8-bit, 1 float in -1..1, 2 float remapped to 0..1
    int repeatU;            // wrap mode number 0 to 5
    int repeatV;
    int filter;              // 0 builds mipmaps
    color4 borderColor;      // used where a wrap mode is 2 or 5
    int channels;            // channels per texel of a plain image
    float gain[3];           // multipliers of the colour channels
    bool linearize;          // 8-bit colour texels are linearized by the renderer
    bool descriptorFlag;     // last field of the renderer's texture descriptor
    texture1DData data1D;    // texels of a one-dimensional key
    bool derivativeMap;      // first channel turned into a two-channel derivative map
    UnicodeString versionId; // version of the image file, set when the texture is made
};

} // namespace Ulvo::LumoraShaderInterface
