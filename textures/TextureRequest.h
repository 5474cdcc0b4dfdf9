#pragma once

#include "UlvoLumoraShaderInterface/StatusCode.h"

namespace Ulvo::LumoraShaderInterface {

class AImageReader;
class TextureInfo_UnifiedBitmap;
class TextureParameters;
class TextureRef;

// Texture::createNew for a key the caller keeps: the same calls to the reader and the lock, without copying
// the key unless the cache has no texture for it.
StatusCode requestTexture(TextureRef& ref, const TextureParameters& request, AImageReader* reader);

// The key of a bitmap's image as its colour settings have it.
TextureParameters bitmapKey(const TextureInfo_UnifiedBitmap& bitmap, int channels, bool linearize);
// The key of a graph bitmap's texture: a normal map made from its heights, or its image as the bitmap's
// colour settings have it.
TextureParameters runtimeTextureKey(const TextureInfo_UnifiedBitmap& bitmap, bool heightToNormal,
                                    bool floatNormals, bool linearize);

} // namespace Ulvo::LumoraShaderInterface
