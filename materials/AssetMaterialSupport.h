#pragma once

#include "UlvoLumoraShaderInterface/DVar.h"

#include "lum/types.h"

// What the updates of the metal and the metallic paint share with their tests.

namespace Ulvo::LumoraShaderInterface {

// Read by the metal material's update. A value above 0 replaces the table roughness of the first or the
// second lobe; "skipSecondSpecular" forces the second lobe off. The hardwood material has a variable of the
// same name, so a setting by name reaches both.
namespace MetalDVars {
extern DVarDouble roughness;
extern DVarDouble secondRoughness;
extern DVarBool skipSecondSpecular;
} // namespace MetalDVars

// The patina colour at t in 0..1, through the library's colour-parameter conversion at every call, so the
// colours are linear exactly when the mode converts parameters. Outside 0..1 t takes the nearer end of the
// ramp; not a number takes the first colour.
lum::Vec3f patinaColorRamp(float t);

// (hue, saturation, lightness) of a colour; hue and saturation 0..1 for components in 0..1, a pure red
// having the hue 1. A grey or black colour gives (0, 0, r).
lum::Vec3f rgbToHsl(float r, float g, float b);
lum::Vec3f hslToRgb(float h, float s, float l);

} // namespace Ulvo::LumoraShaderInterface
