#pragma once

#include "UlvoLumoraShaderInterface/Texture.h"
#include "UlvoLumoraShaderInterface/TextureInfoBitmap.h"

namespace Ulvo::LumoraShaderInterface {

// The environment image of the simple background and of the environment ground: the bitmap's file, not
// inverted, repeat mode 1 in both directions, gain 1 and linearized, as a cube map or a latitude-longitude
// image by the cube flag, into the reference of that format. The other reference keeps its texture when the
// image loads; when it does not (or before AShader::init) both references are released. True when loaded.
bool loadEnvironmentImage(const TextureInfo_UnifiedBitmap& bitmap, bool cube, TextureRef& cubeRef,
                          TextureRef& latLongRef);

} // namespace Ulvo::LumoraShaderInterface
