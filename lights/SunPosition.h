#pragma once

#include "UlvoLumoraShaderInterface/SunAndSkyLight.h"

namespace Ulvo::LumoraShaderInterface {

// The sun direction of an interface that carries the sun-position parameters (the sun light, the
// sun-and-sky environment), with the angles stored where the pointers are not null.
template <class Interface>
lum::Vec3f sunDirectionOf(const Interface& sun, float* zenith = nullptr, float* azimuth = nullptr)
{
    return SunAndSkyLight::calcDirection(
        sun.get_Day(), sun.get_Month(), sun.get_Year(), sun.get_Time(), sun.get_TimeZoneOffset(),
        sun.get_north_offset_from_x(), sun.get_Longitude(), sun.get_Latitude(),
        sun.get_use_altitude_azimuth(), sun.get_Altitude(), sun.get_Azimuth(), sun.get_DST(),
        sun.get_y_is_up(), zenith, azimuth);
}

} // namespace Ulvo::LumoraShaderInterface
