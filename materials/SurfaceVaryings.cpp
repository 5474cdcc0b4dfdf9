/*
 * Adds a fixed table of vertex inputs, the tangent frame and the texture coordinates, to a
 * material's varying set.
 */
#include "materials/SurfaceVaryings.h"

namespace Ulvo::LumoraShaderInterface {

void insertTangentFrameAndUvVaryings(AMaterial::varyingInfoData& data)
{
    struct Varying {
        const char* name;
        AMaterial::vTypes type;
        AMaterial::vInterpretation interpretation;
    };
    // Plain "uv" is a generic pair of floats, whereas "uv1" to "uv4" take four floats and each
    // carry the interpretation of their own set. A new varying needs only a row here, as the loop
    // below walks the whole table.
    static constexpr Varying kVaryings[] = {
        {"binormal", AMaterial::VaryingFloat3, AMaterial::VaryingGeneric},
        {"bitangent", AMaterial::VaryingFloat3, AMaterial::VaryingGeneric},
        {"tangent", AMaterial::VaryingFloat3, AMaterial::VaryingGeneric},
        {"uv", AMaterial::VaryingFloat2, AMaterial::VaryingGeneric},
        {"uv1", AMaterial::VaryingFloat4, AMaterial::VaryingUVSet1},
        {"uv2", AMaterial::VaryingFloat4, AMaterial::VaryingUVSet2},
        {"uv3", AMaterial::VaryingFloat4, AMaterial::VaryingUVSet3},
        {"uv4", AMaterial::VaryingFloat4, AMaterial::VaryingUVSet4},
    };
    for (const Varying& varying : kVaryings)
        data.insert(AMaterial::varyingInfo(varying.name, varying.type, varying.interpretation));
}

} // namespace Ulvo::LumoraShaderInterface
