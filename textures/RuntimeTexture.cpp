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

TextureParameters runtimeTextureKey(const TextureInfo_UnifiedBitmap& bitmap, bool heightToNormal,
                                    bool floatNormals, bool linearize)
{
    TextureParameters key(bitmap.get_fileName(), false, false);
    if (heightToNormal) {
        // A normal map made from the image's heights: the bitmap's colour settings do not apply to it.
        key.heightToNormal = true;
        key.bumpScale = 1.0f;
        key.normalStrength = 1.0f;
        key.smoothNormals = false;
        key.normalFormat = floatNormals ? 1 : 0;
        return key;
    }
    key.invert = bitmap.get_invert();
    key.isCube = bitmap.get_isCube();
    key.repeatU = bitmap.get_repeatU();
    key.repeatV = bitmap.get_repeatV();
    const lum::Vec3f gain = bitmap.get_gain();
    key.gain[0] = gain.x;
    key.gain[1] = gain.y;
    key.gain[2] = gain.z;
    key.channels = 3;
    key.linearize = linearize;
    return key;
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
