#pragma once

#include <cstddef>
#include <memory>

#include "lum/lum.h"

namespace Ulvo::LumoraShaderInterface {

class AImageReader;
class TextureParameters;

// One owned texel array: 8-bit or float samples, never both. Its storage is
// left uninitialised; the conversions write every element.
class TexelArray {
public:
    // False (and the array empty) when count is 0 or memory runs out.
    bool allocateBytes(std::size_t count);
    bool allocateFloats(std::size_t count);

    unsigned char* bytes() { return m_bytes.get(); }
    float* floats() { return m_floats.get(); }
    const unsigned char* bytes() const { return m_bytes.get(); }
    const float* floats() const { return m_floats.get(); }
    // The samples, whichever kind, or null.
    const void* data() const;
    // Number of samples (not bytes).
    std::size_t count() const { return m_count; }

private:
    std::unique_ptr<unsigned char[]> m_bytes;
    std::unique_ptr<float[]> m_floats;
    std::size_t m_count = 0;
};

// The texel arrays of one texture. A descriptor filled by the conversions
// points into them, so they must outlive lum::Texture::create (which copies).
struct TexelBuffers {
    TexelArray image;    // a 2D texture
    TexelArray faces[6]; // a cube texture, in side order
};

// Each conversion reads the open image (after newImageFile, before discardAll)
// and fills the descriptor fields named on it; the caller fills the rest
// (mipmaps, 2D wrap modes, reserved ints, border colour, flag). Each returns
// false, with the descriptor's texel pointers null, when the size the reader
// reports is not positive or its texel count or byte size overflows size_t,
// or when the texels cannot be allocated: the texture is then not made.
//
// Row order: the 2D conversions write the reader's last row first (so that
// row 0 of the image ends up at the top of the texture), each row from x = 0;
// the cube conversion writes each face from y = 0, each row from the last
// column down to x = 0.

// Plain 2D conversion with inversion and gain of the key's colour channels.
// Fills dimension 1, texelType (1 float for float samples, else 2 with the
// key's linearize, 0 without), channels (the key's), width, height, texels.
bool readImageTexels(AImageReader& reader, const TextureParameters& key, lum::TextureDescriptor& descriptor,
                     TexelBuffers& buffers);

// The six faces of a cube key, inverted and gained like the plain conversion.
// Fills dimension 3, wrapU and wrapV 1, texelType, channels (the key's),
// width and height (the face size), faces; texels stays null.
bool readCubeTexels(AImageReader& reader, const TextureParameters& key, lum::TextureDescriptor& descriptor,
                    TexelBuffers& buffers);

// Central differences of the image's first channel, wrapping at the edges.
// Fills dimension 1, texelType 1, channels 2, width, height, texels.
bool buildDerivativeMap(AImageReader& reader, lum::TextureDescriptor& descriptor, TexelBuffers& buffers);

// Sobel normals of the height max(r, g, b), scaled by strength, optionally
// smoothed over 3 x 3 texels. normalFormat 0 gives 8-bit texels, 1 floats in
// -1..1, 2 floats remapped to 0..1. Fills dimension 1, texelType (0 or 1),
// channels 3, width, height, texels.
bool buildNormalMap(AImageReader& reader, float strength, bool smooth, int normalFormat,
                    lum::TextureDescriptor& descriptor, TexelBuffers& buffers);

// Exactly one of the above, chosen by the key of a file texture: cube,
// else height-to-normal, else derivative map, else plain.
bool makeImageTexels(AImageReader& reader, const TextureParameters& key, lum::TextureDescriptor& descriptor,
                     TexelBuffers& buffers);

} // namespace Ulvo::LumoraShaderInterface
