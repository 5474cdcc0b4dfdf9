#include "UlvoLumoraShaderInterface/InterfaceUtil.h"

#include "UlvoLumoraShaderInterface/AShader.h"
#include "UlvoLumoraShaderInterface/Texture.h"

#include "textures/TextureRequest.h"

namespace Ulvo::LumoraShaderInterface {

namespace {

// What a caller gets when no texture could be made: a file key without a file.
TextureParameters emptyFileKey()
{
    return TextureParameters(UnicodeString(), false, false);
}

} // namespace

TextureParameters bitmapKey(const TextureInfo_UnifiedBitmap& bitmap, int channels, bool linearize)
{
    TextureParameters key(bitmap.get_fileName(), bitmap.get_invert(), bitmap.get_isCube());
    key.repeatU = bitmap.get_repeatU();
    key.repeatV = bitmap.get_repeatV();
    key.channels = channels;
    const lum::Vec3f gain = bitmap.get_gain();
    key.gain[0] = gain.x;
    key.gain[1] = gain.y;
    key.gain[2] = gain.z;
    key.linearize = linearize;
    return key;
}

TextureParameters runtimeTextureKey(const TextureInfo_UnifiedBitmap& bitmap, bool heightToNormal,
                                    bool floatNormals, bool linearize)
{
    if (heightToNormal) {
        TextureParameters key(bitmap.get_fileName(), false, false);
        // A normal map made from the image's heights: the bitmap's colour settings do not apply to it.
        key.heightToNormal = true;
        key.bumpScale = 1.0f;
        key.normalStrength = 1.0f;
        key.smoothNormals = false;
        key.normalFormat = floatNormals ? 1 : 0;
        return key;
    }
    return bitmapKey(bitmap, 3, linearize);
}

TextureParameters InterfaceUtil::createRuntimeTexture(TextureRef& ref,
                                                      const TextureInfo_UnifiedBitmap* bitmap,
                                                      bool heightToNormal, bool floatNormals, bool linearize)
{
    if (bitmap == nullptr || !AShader::initialized()) {
        ref.clear();
        return emptyFileKey();
    }
    const TextureParameters key = runtimeTextureKey(*bitmap, heightToNormal, floatNormals, linearize);
    // The key as built, not with the cache's own adjustments (version, linearization switch).
    if (requestTexture(ref, key, AShader::imageReader()) == StatusSuccess) return key;
    return emptyFileKey();
}

} // namespace Ulvo::LumoraShaderInterface
