#include "textures/TextureInfoRegistry.h"

namespace Ulvo::LumoraShaderInterface {
namespace {

// Comparison order of the type names; a kind fills its factory, e.g.
//     {"Noise", &createKind<TextureInfo_Noise>},
constexpr TextureKindEntry kTextureKinds[] = {
    {"Noise", nullptr},    {"Tile", nullptr},   {"Cellular", nullptr},      {"Checker", nullptr},
    {"Gradient", nullptr}, {"Marble", nullptr}, {"Smoke", nullptr},         {"Speckle", nullptr},
    {"Wave", nullptr},     {"Wood", nullptr},   {"UnifiedBitmap", nullptr}, {"BumpMap", nullptr},
};

} // namespace

TextureKindTable builtInTextureKinds()
{
    return {kTextureKinds, sizeof(kTextureKinds) / sizeof(kTextureKinds[0])};
}

} // namespace Ulvo::LumoraShaderInterface
