#pragma once

#include "UlvoLumoraShaderInterface/AMaterial.h"

namespace Ulvo::LumoraShaderInterface {

// The varyings of a shader that reads a tangent frame and every texture-coordinate set: "binormal",
// "bitangent", "tangent", "uv" and "uv1" to "uv4".
void insertTangentFrameAndUvVaryings(AMaterial::varyingInfoData& data);

} // namespace Ulvo::LumoraShaderInterface
