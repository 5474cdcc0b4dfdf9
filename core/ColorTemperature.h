#pragma once

#include "lum/types.h"

namespace Ulvo::LumoraShaderInterface {

// Linear RGB (sRGB primaries, D65) of a black body at the temperature in kelvin, scaled to the luminance
// (exactly 0.9 counts as 1), each channel raised to at least 1e-6 and then multiplied by the tint. A
// temperature of 0 stands for 6500 K. Far below visible temperatures Y vanishes and the channels are not
// finite.
lum::Vec3f colorTemperatureToRGB(float temperature, float luminance, lum::Vec3f tint);

// Unnormalised tristimulus values of Planck's radiance summed over the colour-matching table.
lum::Vec3f blackbodyToXYZ(double temperature);

lum::Vec3f xyzToLinearRGB(lum::Vec3f xyz);

} // namespace Ulvo::LumoraShaderInterface
