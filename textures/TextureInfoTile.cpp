/*
 * Describes two procedural patterns as constant tables, where a row pairs an asset property name
 * with a field name and the type it is read as. Each table is joined with the names of its two
 * colours into a ProceduralKind, and the macro lines at the end tie that kind to a texture info
 * type and its parameter list. The code here reads no asset; it only supplies the tables.
 */
#include "textures/ProceduralTextureInfo.h"

namespace Ulvo::LumoraShaderInterface {
namespace {

// Read order differs from the registration order: the row edit comes before its change and count.
constexpr AssetPropertyRead kTileReads[] = {
    {"tile_BrickColor", "brickColor", AssetRead::ColorInput},
    {"tile_MortarColor", "mortarColor", AssetRead::ColorInput},
    {"tile_VerticalCount", "verticalCount", AssetRead::Float},
    {"tile_HorizontalCount", "horizontalCount", AssetRead::Float},
    {"tile_ColorVariance", "colorVariance", AssetRead::Float},
    {"tile_FadeVariance", "fadeVariance", AssetRead::Float},
    {"tile_HorizontalGap", "horizontalGap", AssetRead::Float},
    {"tile_VerticalGap", "verticalGap", AssetRead::Float},
    {"tile_EdgeRoughness", "edgeRoughness", AssetRead::Float},
    {"tile_RandomSeed", "randomSeed", AssetRead::Int},
    {"tile_LineShift", "lineShift", AssetRead::Float},
    {"tile_RandomShift", "randomShift", AssetRead::Float},
    {"tile_UseRowEdit", "useRowEdit", AssetRead::Bool},
    {"tile_ChangeRow", "changeRow", AssetRead::Float},
    {"tile_PerRow", "perRow", AssetRead::Int},
    {"tile_UseColumnEdit", "useColumnEdit", AssetRead::Bool},
    {"tile_ChangeColumn", "changeColumn", AssetRead::Float},
    {"tile_PerColumn", "perColumn", AssetRead::Int},
    {"tile_RepeatX", "repeatX", AssetRead::Bool},
    {"tile_RepeatY", "repeatY", AssetRead::Bool},
};
// The two names repeat the field names of the table's two ColorInput rows, so a renamed colour
// field has to change in both places.
constexpr ProceduralKind kTile = proceduralKind("brickColor", "mortarColor", kTileReads);

// Colours and softness are spelled in lower case after the prefix, the repeat flags with a capital.
constexpr AssetPropertyRead kCheckerReads[] = {
    {"checker_color1", "color1", AssetRead::ColorInput}, {"checker_color2", "color2", AssetRead::ColorInput},
    {"checker_soften", "soften", AssetRead::Float},      {"checker_RepeatX", "repeatX", AssetRead::Bool},
    {"checker_RepeatY", "repeatY", AssetRead::Bool},
};
constexpr ProceduralKind kChecker = proceduralKind("color1", "color2", kCheckerReads);

} // namespace

// Type, parameter list and kind have to belong to the same pattern.
ULSI_DEFINE_PROCEDURAL_TEXTURE_INFO(TextureInfo_Tile, ULSI_TEXTURE_INFO_TILE_PARAMETERS, kTile)
ULSI_DEFINE_PROCEDURAL_TEXTURE_INFO(TextureInfo_Checker, ULSI_TEXTURE_INFO_CHECKER_PARAMETERS, kChecker)

} // namespace Ulvo::LumoraShaderInterface
