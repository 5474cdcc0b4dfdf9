#include "UlvoLumoraShaderInterface/SunAndSkyLight.h"
#include "core/FiniteQuotient.h"

#include "core/ColorMatchingTable.h"
#include "lights/SunAtmosphere.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Ulvo::LumoraShaderInterface {

namespace {

static_assert(kSunSpectrum.size() == kColorMatchingTableFourDecimals.size(),
              "the spectrum and the colour-matching functions share their wavelengths");

constexpr double kPi = 3.14159265358979323846;
// The air-mass formula falls again past the horizon, down to no air at all near 93.9 degrees, which would
// light a sun below the horizon as at noon.
constexpr double kHorizonDegrees = 90.0;
constexpr double kMinimumTurbidity = 2.0;

// The wavelength powers of the scattering terms, the same for every sun: made once.
struct ScatteringPowers {
    double rayleigh; // lambda^-4.08
    double aerosol;  // lambda^-1.3
};

const std::array<ScatteringPowers, kSunSpectrum.size()>& scatteringPowers()
{
    static const std::array<ScatteringPowers, kSunSpectrum.size()> powers = [] {
        std::array<ScatteringPowers, kSunSpectrum.size()> made{};
        for (std::size_t i = 0; i < made.size(); ++i) {
            const double lambda = kSunSpectrumFirstWavelength + kSunSpectrumStep * static_cast<double>(i);
            made[i] = ScatteringPowers{std::pow(lambda, -4.08), std::pow(lambda, -1.3)};
        }
        return made;
    }();
    return powers;
}

} // namespace

lum::Vec3f SunAndSkyLight::calcIntensity(float haze, float zenith, float, float scale)
{
    const double zenithDegrees = static_cast<double>(zenith * 180.0f) / kPi;
    // Also a zenith angle that is not a number.
    if (!(zenithDegrees < kHorizonDegrees)) return lum::Vec3f{};
    const double airMass =
        1.0 / (static_cast<double>(std::cos(zenith)) + 0.15 * std::pow(93.885 - zenithDegrees, -1.253));
    const double turbidity = std::max(kMinimumTurbidity, static_cast<double>(haze) + 2.0);
    const double aerosol = 0.04608 * turbidity - 0.04586;

    const auto& powers = scatteringPowers();
    float rgb[3] = {0.0f, 0.0f, 0.0f};
    for (std::size_t i = 0; i < kSunSpectrum.size(); ++i) {
        const SunSpectrumSample& air = kSunSpectrum[i];
        double exponent = -airMass * 0.008735 * powers[i].rayleigh - airMass * aerosol * powers[i].aerosol -
                          airMass * 0.0035 * air.ozone;
        const double gases = airMass * air.mixedGases;
        if (gases > 0.0) exponent -= 1.41 * gases / std::pow(1.0 + 118.93 * gases, 0.45);
        const double vapour = airMass * air.waterVapour * 0.02;
        if (vapour > 0.0) exponent -= 0.2385 * vapour / std::pow(1.0 + 20.07 * vapour, 0.45);
        const double radiance = std::exp(exponent) * air.sun;

        const ColorMatchingSample& observer = kColorMatchingTableFourDecimals[i];
        const float xyz[3] = {static_cast<float>(radiance * observer.xBar),
                              static_cast<float>(radiance * observer.yBar),
                              static_cast<float>(radiance * observer.zBar)};
        for (int row = 0; row < 3; ++row)
            rgb[row] +=
                kSunXyzToRGB[row][0] * xyz[0] + kSunXyzToRGB[row][1] * xyz[1] + kSunXyzToRGB[row][2] * xyz[2];
    }
    // A photometric scale of 0 gives no light rather than an infinite one.
    const float inverseScale = finiteQuotient(1.0f, scale);
    return lum::Vec3f{rgb[0] * kSunChannelBalance[0] * inverseScale,
                      rgb[1] * kSunChannelBalance[1] * inverseScale,
                      rgb[2] * kSunChannelBalance[2] * inverseScale};
}

} // namespace Ulvo::LumoraShaderInterface
