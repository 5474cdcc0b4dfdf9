#pragma once

#include "UlvoLumoraShaderInterface/DVar.h"
#include "UlvoLumoraShaderInterface/Lock.h"
#include "UlvoLumoraShaderInterface/UnicodeString.h"

namespace lum {
class IMessageCallback;
}

namespace Ulvo::LumoraShaderInterface {

// Read at each use, so the debug console can change them while the host runs.
extern DVarBool usePrecompiledShaders;
// 0, 1 or 2 replaces the stored linearization mode; any other value leaves it.
extern DVarInt LinearizationOverride;

// One sRGB component made linear when the effective mode converts colour parameters, else unchanged.
float srgbToLinear(float c);

// Process-wide state that AShader::init and AShader::shutdown write and the rest of the library reads.
namespace Library {

// Null before init and after shutdown. Handed to the renderer's compiler as it stands, without the
// message lock.
lum::IMessageCallback* messageCallback();
// Empty unless init was given a path since the last shutdown.
const UnicodeString& defaultShaderPath();

// The lock around the texture cache: set by init, kept by shutdown; null before the first init.
ALock* textureLock();
void setTextureLock(ALock* lock);
// Whether colour textures are linearized: fixed by init from the effective mode of that moment.
bool textureLinearization();
void setTextureLinearization(bool linearize);

// The live-interface counter, kept by the AShader constructor and destructor.
void interfaceConstructed();
void interfaceDestroyed();

} // namespace Library

} // namespace Ulvo::LumoraShaderInterface
