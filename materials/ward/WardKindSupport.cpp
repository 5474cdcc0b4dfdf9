#include "materials/ward/WardKindSupport.h"

#include "UlvoLumoraShaderInterface/AShader.h"

#include "halvard/units.h"

#include <cmath>

namespace Ulvo::LumoraShaderInterface {

float usableLength(double converted)
{
    const float length = static_cast<float>(converted);
    if (!std::isfinite(length) || length == 0.0f) return 1.0f;
    return length;
}

float divideOrKeep(float value, float divisor)
{
    const float quotient = value / divisor;
    return std::isfinite(quotient) ? quotient : value;
}

namespace {

using halvard::platform::data::units::tUnit;

float convertedUnitLength(tUnit from, tUnit to)
{
    // The converter leaves the preset value when it fails; its result code adds nothing.
    double length = 1.0;
    halvard::platform::core::units::UnitsConverter::Convert(1.0, from, length, to);
    return usableLength(length);
}

} // namespace

float sceneLengthOfOneMetre(const AShader& material)
{
    return convertedUnitLength(halvard::platform::data::units::kUnitMeter,
                               static_cast<tUnit>(material.get_scene_unit()));
}

float metresInOneSceneUnit(const AShader& material)
{
    return convertedUnitLength(static_cast<tUnit>(material.get_scene_unit()),
                               halvard::platform::data::units::kUnitMeter);
}

} // namespace Ulvo::LumoraShaderInterface
