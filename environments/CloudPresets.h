#pragma once

#include "UlvoLumoraShaderInterface/DVar.h"
#include "UlvoLumoraShaderInterface/UnicodeString.h"

// The preset cloud images of the sun-and-sky environment and the debug variable that selects them.

namespace Ulvo::LumoraShaderInterface {

// 0: no cloud image; 1 to 4: the preset image of that number; any other value (default -1): the bitmap
// linked to "haze". Read at every update.
extern DVarInt skyCloudMapOverride;

constexpr int kFirstCloudPreset = 1;
constexpr int kLastCloudPreset = 4;

// The path of a preset image (kFirstCloudPreset to kLastCloudPreset) in its sub-folder beside the material
// library file, joined with this platform's separator. Empty for another number, or when libraryFile is
// null, empty or names no folder, or the path would be longer than the platform allows.
UnicodeString cloudPresetPath(int preset, const char* libraryFile);

} // namespace Ulvo::LumoraShaderInterface
