#pragma once

#include "UlvoLumoraShaderInterface/DVar.h"
#include "UlvoLumoraShaderInterface/UnicodeString.h"

// What the physically based family's updates and tests share.

namespace Ulvo::LumoraShaderInterface {

// Read by the family's updates. The opaque overrides act only once the scalar and every element of its
// modifier are 0 or more; each starts at -1.
namespace ZellDVars {
extern DVarDouble surface_normal_real_world_depth;
extern DVarBool use_bump_adjust_method;
extern DVarDouble ZellOpaqueMFP;
extern DVarDoubleArray ZellOpaqueMFPModifier;
extern DVarDouble ZellOpaqueLuminance;
extern DVarDoubleArray ZellOpaqueLuminanceModifier;
extern DVarDouble zellTransparentDistanceFactor;
} // namespace ZellDVars

// The parameters whose texture transform ZellMaterial::getPriorityTextureTransform reports, most wanted
// first: the kinds' own colours, then the common maps.
constexpr int kPriorityTextureKeyCount = 9;
extern const UnicodeString priorityTextureKeys[kPriorityTextureKeyCount];

} // namespace Ulvo::LumoraShaderInterface
