#include "textures/TextureInfoRegistry.h"

namespace Ulvo::LumoraShaderInterface {
namespace {

// In the order in which the type names are compared. A kind fills its row's factory, e.g.
//     {"Noise", &createKind<TextureInfo_Noise>},
// clang-format off
constexpr TextureKindEntry kTextureKinds[] = {
    {"Noise", nullptr},
    {"Tile", nullptr},
    {"Cellular", nullptr},
    {"Checker", nullptr},
    {"Gradient", nullptr},
    {"Marble", nullptr},
    {"Smoke", nullptr},
    {"Speckle", nullptr},
    {"Wave", nullptr},
    {"Wood", nullptr},
    {"UnifiedBitmap", nullptr},
    {"BumpMap", nullptr},
};
// clang-format on

} // namespace

TextureKindTable builtInTextureKinds()
{
    return {kTextureKinds, sizeof(kTextureKinds) / sizeof(kTextureKinds[0])};
}

} // namespace Ulvo::LumoraShaderInterface
