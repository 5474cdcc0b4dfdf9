#pragma once

#include <array>

// The spectral model of direct sunlight: the sun's radiance outside the atmosphere and the absorption of
// the air's components, per wavelength, with the coefficients that turn it into the sun light's RGB.

namespace Ulvo::LumoraShaderInterface {

// One row per 10 nm from 380 to 780 nm, the rows of the colour-matching tables.
struct SunSpectrumSample {
    double sun;   // radiance outside the atmosphere
    double ozone; // absorption coefficients
    double waterVapour;
    double mixedGases;
};

inline constexpr double kSunSpectrumFirstWavelength = 0.38; // micrometres
inline constexpr double kSunSpectrumStep = 0.01;

inline constexpr std::array<SunSpectrumSample, 41> kSunSpectrum = {{
    {16559.0, 0.0, 0.0, 0.0},  {16233.7, 0.0, 0.0, 0.0},   {21127.5, 0.0, 0.0, 0.0},
    {25888.2, 0.0, 0.0, 0.0},  {25829.1, 0.0, 0.0, 0.0},   {24232.3, 0.0, 0.0, 0.0},
    {26760.5, 0.0, 0.0, 0.0},  {29658.3, 0.3, 0.0, 0.0},   {30545.4, 0.6, 0.0, 0.0},
    {30057.5, 0.9, 0.0, 0.0},  {30663.7, 1.4, 0.0, 0.0},   {28830.4, 2.1, 0.0, 0.0},
    {28712.1, 3.0, 0.0, 0.0},  {27825.0, 4.0, 0.0, 0.0},   {27100.6, 4.8, 0.0, 0.0},
    {27233.6, 6.3, 0.0, 0.0},  {26361.3, 7.5, 0.0, 0.0},   {25503.8, 8.5, 0.0, 0.0},
    {25060.2, 10.3, 0.0, 0.0}, {25311.6, 12.0, 0.0, 0.0},  {25355.9, 12.0, 0.0, 0.0},
    {25134.2, 11.5, 0.0, 0.0}, {24631.5, 12.5, 0.0, 0.0},  {24173.2, 12.0, 0.0, 0.0},
    {23685.3, 10.5, 0.0, 0.0}, {23212.1, 9.0, 0.0, 0.0},   {22827.7, 7.9, 0.0, 0.0},
    {22339.8, 6.7, 0.0, 0.0},  {21970.2, 5.7, 0.0, 0.0},   {21526.7, 4.8, 0.0, 0.0},
    {21097.9, 3.6, 0.0, 0.0},  {20728.3, 2.8, 1.6, 0.0},   {20240.4, 2.3, 2.4, 0.0},
    {19870.8, 1.8, 1.25, 0.0}, {19427.2, 1.4, 100.0, 0.0}, {19072.4, 1.1, 87.0, 0.0},
    {18628.9, 1.0, 6.1, 0.0},  {18259.2, 0.9, 0.1, 0.0},   {0.0, 0.7, 0.001, 3.0},
    {0.0, 0.4, 0.001, 0.21},   {0.0, 0.0, 0.06, 0.0},
}};

// XYZ to the sun light's RGB, rows R, G, B, then the per-channel white balance of the result.
inline constexpr float kSunXyzToRGB[3][3] = {
    {2.2878387f, -0.83336776f, -0.45447084f},
    {-0.51165134f, 1.4227582f, 0.088893f},
    {0.005720395f, -0.015906807f, 1.0101866f},
};
inline constexpr float kSunChannelBalance[3] = {0.458f, 0.405f, 0.346f};

} // namespace Ulvo::LumoraShaderInterface
