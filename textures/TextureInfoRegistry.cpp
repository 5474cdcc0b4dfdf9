#include "textures/TextureInfoRegistry.h"

#include "UlvoLumoraShaderInterface/TextureInfoBitmap.h"
#include "UlvoLumoraShaderInterface/TextureInfoGradient.h"
#include "UlvoLumoraShaderInterface/TextureInfoProcedural.h"

namespace Ulvo::LumoraShaderInterface {
namespace {

// In the order in which the type names are compared. A kind fills its row's factory, e.g.
//     {"Noise", &createKind<TextureInfo_Noise>},
// clang-format off
constexpr TextureKindEntry kTextureKinds[] = {
    {"Noise", &createKind<TextureInfo_Noise>},
    {"Tile", &createKind<TextureInfo_Tile>},
    {"Cellular", &createKind<TextureInfo_Cellular>},
    {"Checker", &createKind<TextureInfo_Checker>},
    {"Gradient", &createKind<TextureInfo_Gradient>},
    {"Marble", &createKind<TextureInfo_Marble>},
    {"Smoke", &createKind<TextureInfo_Smoke>},
    {"Speckle", &createKind<TextureInfo_Speckle>},
    {"Wave", &createKind<TextureInfo_Wave>},
    {"Wood", &createKind<TextureInfo_Wood>},
    {"UnifiedBitmap", &createKind<TextureInfo_UnifiedBitmap>},
    {"BumpMap", &createKind<TextureInfo_BumpMap>},
};
// clang-format on

} // namespace

TextureKindTable builtInTextureKinds()
{
    return {kTextureKinds, sizeof(kTextureKinds) / sizeof(kTextureKinds[0])};
}

} // namespace Ulvo::LumoraShaderInterface
