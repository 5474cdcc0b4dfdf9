#include "core/ColorTemperature.h"

#include "core/ColorMatchingTable.h"

#include "UlvoLumoraShaderInterface/InterfaceUtil.h"

#include <algorithm>
#include <cmath>

namespace Ulvo::LumoraShaderInterface {

namespace {

// Planck's constants for radiance per nm with wavelengths in nm: c1 = 2hc^2, c2 = hc/k.
constexpr double kFirstRadiationConstant = 119.10427590866344;
constexpr double kSecondRadiationConstant = 14387751.35874089; // nm K
constexpr double kDefaultTemperature = 6500.0;
constexpr float kChannelFloor = 0.000001f;

// XYZ to linear sRGB, rows R, G, B; these roundings exactly, so colours match the published figures.
constexpr float kXyzToLinearRGB[3][3] = {
    {3.240479f, -1.537150f, -0.498535f},
    {-0.969256f, 1.875992f, 0.041556f},
    {0.055648f, -0.204043f, 1.057311f},
};

} // namespace

lum::Vec3f blackbodyToXYZ(double temperature)
{
    if (temperature == 0.0) temperature = kDefaultTemperature;
    lum::Vec3f sum;
    const std::size_t last = kColorMatchingTable.size() - 1;
    for (std::size_t i = 0; i <= last; ++i) {
        const ColorMatchingSample& sample = kColorMatchingTable[i];
        const double lambda = sample.wavelength;
        const float radiance =
            static_cast<float>(kFirstRadiationConstant / std::pow(lambda, 5.0) /
                               (std::exp(kSecondRadiationConstant / (lambda * temperature)) - 1.0));
        // Trapezoidal rule without the step width: the scaling to the wanted luminance removes it.
        const float weight = (i == 0 || i == last) ? 0.5f : 1.0f;
        sum.x += radiance * sample.xBar * weight;
        sum.y += radiance * sample.yBar * weight;
        sum.z += radiance * sample.zBar * weight;
    }
    return sum;
}

lum::Vec3f xyzToLinearRGB(lum::Vec3f xyz)
{
    const float in[3] = {xyz.x, xyz.y, xyz.z};
    float out[3];
    for (int row = 0; row < 3; ++row)
        out[row] = kXyzToLinearRGB[row][0] * in[0] + kXyzToLinearRGB[row][1] * in[1] +
                   kXyzToLinearRGB[row][2] * in[2];
    return lum::Vec3f{out[0], out[1], out[2]};
}

lum::Vec3f colorTemperatureToRGB(float temperature, float luminance, lum::Vec3f tint)
{
    const lum::Vec3f xyz = blackbodyToXYZ(static_cast<double>(temperature));
    // Kept for compatibility: a luminance of exactly 0.9 counts as 1.
    if (luminance == 0.9f) luminance = 1.0f;
    // Far below visible light the black body has no luminance left to scale by: such a colour is black
    // (the channel floor), not infinities that would reach a shader.
    if (!(xyz.y > 0.0f) || !std::isfinite(xyz.y))
        return lum::Vec3f{kChannelFloor * tint.x, kChannelFloor * tint.y, kChannelFloor * tint.z};
    const float inverseY = 1.0f / xyz.y;
    const lum::Vec3f scaled{xyz.x * luminance * inverseY, xyz.y * luminance * inverseY,
                            xyz.z * luminance * inverseY};
    const lum::Vec3f rgb = xyzToLinearRGB(scaled);
    return lum::Vec3f{std::max(rgb.x, kChannelFloor) * tint.x, std::max(rgb.y, kChannelFloor) * tint.y,
                      std::max(rgb.z, kChannelFloor) * tint.z};
}

lum::Vec3f InterfaceUtil::kelvin2RGB(float kelvin, float luminance, lum::Vec3f tint)
{
    return colorTemperatureToRGB(kelvin, luminance, tint);
}

} // namespace Ulvo::LumoraShaderInterface
