#pragma once

#include "UlvoLumoraShaderInterface/ALight.h"
#include "UlvoLumoraShaderInterface/Export.h"
#include "UlvoLumoraShaderInterface/ParameterAccessors.h"

#include "lum/types.h"

namespace Ulvo::LumoraShaderInterface {

// Where the sun stands: the parameters that the sun light and the sun-and-sky environment both pass to
// SunAndSkyLight::calcDirection, under the same names.
//
// Sign convention: "Longitude" and "TimeZoneOffset" count positive towards the WEST. A place 73.6 degrees
// west of Greenwich has "Longitude" 73.6; a clock five hours behind UTC has "TimeZoneOffset" 5; Madrid is
// "Longitude" 3.7 and "TimeZoneOffset" -1, with "DST" true in summer. With these signs the sun lies within
// about half a degree of its astronomical place; the usual east-positive values put it up to 60 degrees off.
// The defaults (-73.56023, -5, "Latitude" 45.5604 north) therefore name a place 73.56 degrees east of
// Greenwich on a clock five hours ahead of UTC. "Latitude" counts positive towards the north.
//
// "Time" is the clock time in hours, one hour ahead of standard time while "DST" is true. "Altitude" is,
// despite its name, the angle from the up axis (90 puts the sun on the horizon); it and "Azimuth" take the
// place of date and location while "use_altitude_azimuth" is true. The azimuth is 0 due south and grows
// towards the east; "north_offset_from_x" turns the whole sky about the up axis. Angles are degrees.
#define ULSI_SUN_POSITION_PARAMETERS(X)                                                                      \
    X(Value, int, Day, 21)                                                                                   \
    X(Value, int, Month, 6)                                                                                  \
    X(Value, int, Year, 2008)                                                                                \
    X(Value, float, Time, 10.0f)                                                                             \
    X(Value, float, TimeZoneOffset, -5.0f)                                                                   \
    X(Value, float, north_offset_from_x, 0.0f)                                                               \
    X(Value, float, Longitude, -73.56023f)                                                                   \
    X(Value, float, Latitude, 45.5604f)                                                                      \
    X(Value, bool, use_altitude_azimuth, false)                                                              \
    X(Value, float, Altitude, 90.0f)                                                                         \
    X(Value, float, Azimuth, 180.0f)                                                                         \
    X(Value, bool, DST, true)                                                                                \
    X(Value, bool, y_is_up, true)

// The light's own parameters. The colour is the spectral sunlight of the sun's height and "haze" (turbidity
// "haze" + 2, never below 2), multiplied by "sun_color" (first three components, as they stand: no
// linearization) and "intensity_factor", and divided by "photometric_scale". "shadow_softness" is kept for
// the host but never sent.
#define ULSI_SUNANDSKYLIGHT_PARAMETERS(X)                                                                    \
    ULSI_SUN_POSITION_PARAMETERS(X)                                                                          \
    X(Value, bool, illuminationOn, true)                                                                     \
    X(Value, float, shadow_softness, 1.0f)                                                                   \
    X(Value, float, haze, 0.0f)                                                                              \
    X(Value, bool, cast_shadows, true)                                                                       \
    X(Value, float, intensity_factor, 1.0f)                                                                  \
    X(Value, lum::Vec4f, sun_color, (lum::Vec4f{1.0f, 1.0f, 1.0f, 1.0f}))

// The light of the sun on the shader "hvd_lmsh_Lgt_Sky", without a visible shape. Its entity sits at the
// unit sun direction with its local -z axis towards the origin. The interface factory makes it under the
// name "SunAndSkyLight".
class ULSI_API SunAndSkyLight : public ALight {
public:
    // Never fails; the parameters start at their defaults.
    SunAndSkyLight();
    ~SunAndSkyLight() override;

    ULSI_DECLARE_PARAMETERS(ULSI_SUNANDSKYLIGHT_PARAMETERS)

    // Unit direction from the scene towards the sun, from date, clock time and place (signs as above) or,
    // with useAltitudeAzimuth, from the two given angles. With yIsUp false the frame is x east, y north,
    // z up; with yIsUp true it is x east, y up, z south. The zenith angle and the azimuth before the north
    // offset are stored in radians through the pointers that are not null.
    static lum::Vec3f calcDirection(int day, int month, int year, float time, float timeZoneOffset,
                                    float northOffset, float longitude, float latitude,
                                    bool useAltitudeAzimuth, float altitude, float azimuth,
                                    bool daylightSaving, bool yIsUp, float* zenith, float* azimuthOut);

    // Linear RGB of direct sunlight at the zenith angle (radians) through air of the haze, divided by
    // scale. (0, 0, 0) for a sun at or below the horizon (90 degrees from the zenith or more, or not a
    // number); haze below 0 counts as 0. The third argument is not read.
    static lum::Vec3f calcIntensity(float haze, float zenith, float unused, float scale);

protected:
    // True when the light is off (the entity then carries the invalid shader handle) or its shader is made
    // and its transform and uniforms sent; false, touching nothing, while the shader cannot be created (the
    // next update tries again).
    bool updateHandle() override;
};

} // namespace Ulvo::LumoraShaderInterface
