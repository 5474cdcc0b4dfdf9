/*
 * Finds the direction towards the sun, either from two given angles or from date, clock time and
 * place. Both ways yield theta, the angle from the up axis, and alpha, the turn about it, which
 * one shared ending makes into a unit vector. Angles come in as degrees and are radians from there
 * on.
 */
#include "UlvoLumoraShaderInterface/SunAndSkyLight.h"

#include <algorithm>
#include <cmath>

namespace Ulvo::LumoraShaderInterface {

namespace {

// Single precision throughout, these roundings of pi included, so that positions match to the last bit.
constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;
constexpr float kTwoPi = 6.2831855f;
constexpr float kFourPi = 12.566371f;

constexpr int kMonthLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

bool isLeapYear(int year)
{
    return year % 400 == 0 || (year % 4 == 0 && year % 100 != 0);
}

// January 1 is day 1; months past December add nothing more. Wide, so that no day overflows.
long long dayOfYear(int day, int month, int year)
{
    // March 1 is day 1 + 31 + 28 = 60, or 61 in a leap year.
    long long dayNumber = day;
    const int monthsBefore = month <= 1 ? 0 : std::min(month - 1, 12);
    for (int m = 0; m < monthsBefore; ++m)
        dayNumber += kMonthLengths[m] + (m == 1 && isLeapYear(year) ? 1 : 0);
    return dayNumber;
}

} // namespace

lum::Vec3f SunAndSkyLight::calcDirection(int day, int month, int year, float time, float timeZoneOffset,
                                         float northOffset, float longitude, float latitude,
                                         bool useAltitudeAzimuth, float altitude, float azimuth,
                                         bool daylightSaving, bool yIsUp, float* zenith, float* azimuthOut)
{
    float theta = 0.0f;
    float alpha = 0.0f;
    if (useAltitudeAzimuth) {
        theta = altitude * kPi / 180.0f;
        alpha = azimuth * kPi / 180.0f;
    } else {
        const float j = static_cast<float>(dayOfYear(day, month, year));
        // The declination in radians: 0 on day 81 and at its largest, 0.4093 or about 23.45
        // degrees, on day 173.
        const float declination = 0.4093f * std::sin((j - 81.0f) * kTwoPi / 368.0f);
        const float clock = daylightSaving ? time - 1.0f : time;
        // Equation of time, then the offset of the zone's meridian from the place; both signs count towards
        // the west.
        const float solarTime = clock + 0.17f * std::sin((j - 80.0f) * kFourPi / 373.0f) -
                                0.129f * std::sin((j - 8.0f) * kTwoPi / 355.0f) +
                                (15.0f * timeZoneOffset - longitude) * 12.0f / 180.0f;
        // Counted from midnight, so noon is pi. Going below 0 or past 24 hours does no harm, as
        // only sine and cosine use it.
        const float hour = solarTime * kPi / 12.0f;
        const float lat = latitude * kPi / 180.0f;
        const float sinD = std::sin(declination), cosD = std::cos(declination);
        const float sinL = std::sin(lat), cosL = std::cos(lat);
        const float cosH = std::cos(hour), sinH = std::sin(hour);
        // At noon the cosine is -1 and theta becomes the difference of latitude and declination:
        // 40 degrees at latitude 40 when the declination is 0.
        theta = kHalfPi - std::asin(sinD * sinL - cosD * cosL * cosH);
        alpha = -std::atan2(-cosD * sinH, -(cosD * sinL * cosH + cosL * sinD));
    }
    // The north offset turns only the vector; azimuthOut receives alpha without it.
    const float beta = northOffset * kPi / 180.0f + alpha;
    const float sinT = std::sin(theta), cosT = std::cos(theta);
    const float sinB = std::sin(beta), cosB = std::cos(beta);
    lum::Vec3f direction =
        yIsUp ? lum::Vec3f{sinT * sinB, cosT, sinT * cosB} : lum::Vec3f{sinT * sinB, -sinT * cosB, cosT};
    // The vector has length 1 but for rounding, so this cannot divide by zero.
    const float length =
        std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
    direction = lum::Vec3f{direction.x / length, direction.y / length, direction.z / length};
    if (zenith) *zenith = theta;
    if (azimuthOut) *azimuthOut = alpha;
    return direction;
}

} // namespace Ulvo::LumoraShaderInterface
