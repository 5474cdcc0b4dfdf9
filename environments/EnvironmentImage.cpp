/*
 * Loads an environment bitmap into the cube or the latitude-longitude reference, chosen by a flag,
 * and releases both when that fails.
 */
#include "environments/EnvironmentImage.h"

#include "UlvoLumoraShaderInterface/InterfaceUtil.h"
#include "UlvoLumoraShaderInterface/TextureParameters.h"

namespace Ulvo::LumoraShaderInterface {

bool loadEnvironmentImage(const TextureInfo_UnifiedBitmap& bitmap, bool cube, TextureRef& cubeRef,
                          TextureRef& latLongRef)
{
    TextureParameters key(bitmap.get_fileName(), false, cube);
    key.repeatU = 1;
    key.repeatV = 1;
    // The bitmap's own gain is not applied here; SimpleBackgroundEnvironment sends it as a
    // uniform.
    key.gain[0] = key.gain[1] = key.gain[2] = 1.0f;
    key.linearize = true;
    if (InterfaceUtil::createTexture(cube ? cubeRef : latLongRef, key) == StatusSuccess) return true;
    cubeRef.clear();
    latLongRef.clear();
    return false;
}

} // namespace Ulvo::LumoraShaderInterface
