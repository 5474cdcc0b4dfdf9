#pragma once

#include "UlvoLumoraShaderInterface/TextureParameters.h"

namespace Ulvo::LumoraShaderInterface {

// The fields of a file key that its order compares besides the file name and version, copied out of the key.
struct TextureKeyOptions {
    explicit TextureKeyOptions(const TextureParameters& key);

    int repeatU;
    int repeatV;
    int filter;
    int normalFormat;
    int channels;
    float bumpScale;
    TextureParameters::color4 borderColor;
    float gain[3];
    bool invert;
    bool isCube;
    bool heightToNormal;
    bool smoothNormals;
    bool linearize;
    bool descriptorFlag;
    bool derivativeMap;
    // Fills the last byte, so that options made from equal fields are equal bytes.
    bool unused = false;
};
static_assert(sizeof(TextureKeyOptions) == 13 * 4 + 8, "every byte of the options is a field");

// Everything the order of texture keys reads, taken out of a key once: the units of its file name and version
// (read in place, so a view is valid while the key's strings are unchanged), its row and its options. The
// texture cache points its views at copies of its own.
struct TextureKeyView {
    explicit TextureKeyView(const TextureParameters& key);

    const char16_t* fileName;
    int fileNameLength;
    bool oneDimensional;
    const char16_t* versionId;
    int versionIdLength;
    // The row of a one-dimensional key, whose filter is in options.
    const texture1DData* row;
    TextureKeyOptions options;
};

// Negative, zero or positive as a goes before, with or after b in the order of TextureParameters::operator<
// (zero exactly when the keys are equal).
int compareTextureKeys(const TextureKeyView& a, const TextureKeyView& b);

} // namespace Ulvo::LumoraShaderInterface
