/*
 * Defines four two-colour pattern kinds as constant tables plus one macro line each. The tables
 * pair asset property names with parameter names, and fillFromAsset walks the rows in order.
 */
#include "textures/ProceduralTextureInfo.h"

namespace Ulvo::LumoraShaderInterface {
namespace {

constexpr AssetPropertyRead kNoiseReads[] = {
    {"noise_Type", "type", AssetRead::Int},
    {"noise_Color1", "color1", AssetRead::ColorInput},
    {"noise_Color2", "color2", AssetRead::ColorInput},
    {"noise_Size", "size", AssetRead::Float},
    {"noise_ThresholdLow", "thresholdLow", AssetRead::Float},
    {"noise_ThresholdHigh", "thresholdHigh", AssetRead::Float},
    {"noise_Levels", "levels", AssetRead::Float},
    {"noise_Phase", "phase", AssetRead::Float},
};
// These are parameter names, not asset names, and must match the ColorInput rows above.
constexpr ProceduralKind kNoise = proceduralKind("color1", "color2", kNoiseReads);

// Given no read rows, unlike the noise and speckle kinds; the same holds for kSmoke.
constexpr ProceduralKind kCellular = placementOnlyKind("color1", "color2");

constexpr ProceduralKind kSmoke = placementOnlyKind("color1", "color2");

// The speckle size is a length: stored directly, so a texture linked to it stays.
constexpr AssetPropertyRead kSpeckleReads[] = {
    {"speckle_Color1", "color1", AssetRead::ColorInput},
    {"speckle_Color2", "color2", AssetRead::ColorInput},
    {"speckle_Size", "size", AssetRead::Length},
};
constexpr ProceduralKind kSpeckle = proceduralKind("color1", "color2", kSpeckleReads);

} // namespace

// Each row's parameter name must occur in the list given here: colour and length rows with no
// matching parameter are skipped silently.
ULSI_DEFINE_PROCEDURAL_TEXTURE_INFO(TextureInfo_Noise, ULSI_TEXTURE_INFO_NOISE_PARAMETERS, kNoise)
ULSI_DEFINE_PROCEDURAL_TEXTURE_INFO(TextureInfo_Cellular, ULSI_TEXTURE_INFO_CELLULAR_PARAMETERS, kCellular)
ULSI_DEFINE_PROCEDURAL_TEXTURE_INFO(TextureInfo_Smoke, ULSI_TEXTURE_INFO_SMOKE_PARAMETERS, kSmoke)
ULSI_DEFINE_PROCEDURAL_TEXTURE_INFO(TextureInfo_Speckle, ULSI_TEXTURE_INFO_SPECKLE_PARAMETERS, kSpeckle)

} // namespace Ulvo::LumoraShaderInterface
