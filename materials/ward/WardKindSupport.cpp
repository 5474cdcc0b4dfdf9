/*
 * Converts between a material's scene unit and other length units through one shared conversion,
 * so a unit that cannot be converted gives 1 in either direction and at either precision.
 */
#include "materials/ward/WardKindSupport.h"

#include "UlvoLumoraShaderInterface/AShader.h"

#include "halvard/units.h"

#include <cmath>

namespace Ulvo::LumoraShaderInterface {

double usableLengthInDouble(double converted)
{
    // Tested as a float, because 1e-50 is neither 0 nor infinite as a double yet rounds to 0 as a
    // float; the double itself is returned unrounded.
    const float length = static_cast<float>(converted);
    return std::isfinite(length) && length != 0.0f ? converted : 1.0;
}

float usableLength(double converted)
{
    return static_cast<float>(usableLengthInDouble(converted));
}

float divideOrKeep(float value, float divisor)
{
    // The quotient can also overflow with a divisor other than 0: 1e30 / 1e-30 is beyond a float,
    // so 1e30 comes back.
    const float quotient = value / divisor;
    return std::isfinite(quotient) ? quotient : value;
}

namespace {

using halvard::platform::data::units::tUnit;

double convertedUnitLength(tUnit from, tUnit to)
{
    // The converter leaves the preset value when it fails; its result code adds nothing.
    double length = 1.0;
    halvard::platform::core::units::UnitsConverter::Convert(1.0, from, length, to);
    return usableLengthInDouble(length);
}

} // namespace

double sceneLengthOfOneMetreInDouble(const AShader& material)
{
    return convertedUnitLength(halvard::platform::data::units::kUnitMeter,
                               static_cast<tUnit>(material.get_scene_unit()));
}

float sceneLengthOfOneMetre(const AShader& material)
{
    return static_cast<float>(sceneLengthOfOneMetreInDouble(material));
}

float oneSceneUnitIn(const AShader& material, tUnit unit)
{
    return static_cast<float>(convertedUnitLength(static_cast<tUnit>(material.get_scene_unit()), unit));
}

float metresInOneSceneUnit(const AShader& material)
{
    return oneSceneUnitIn(material, halvard::platform::data::units::kUnitMeter);
}

} // namespace Ulvo::LumoraShaderInterface
