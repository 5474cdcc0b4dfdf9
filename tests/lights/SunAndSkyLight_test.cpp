#include "UlvoLumoraShaderInterface/SunAndSkyLight.h"

#include "UlvoLumoraShaderInterface/InterfaceFactory.h"
#include "lights/LightTestSupport.h"
#include "lights/SunPosition.h"

#include "support/AccessorTable.h"
#include "support/OwnedInterface.h"

#include "lum/lum.h"
#include "lum/recorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace ulsi = Ulvo::LumoraShaderInterface;
namespace recorder = lum::recorder;
using ulsi::SunAndSkyLight;
using ulsi_test::expectNear;
using ulsi_test::Owned;
using Names = std::vector<std::string>;

constexpr float kDegree = 3.14159265f / 180.0f;

ULSI_ACCESSOR_TABLE_TEST(SunAndSkyLightParameters, SunAndSkyLight, ULSI_SUNANDSKYLIGHT_PARAMETERS)

// The arguments of calcDirection, at the light's defaults.
struct SunPlace {
    int day = 21;
    int month = 6;
    int year = 2008;
    float time = 10.0f;
    float timeZoneOffset = -5.0f;
    float northOffset = 0.0f;
    float longitude = -73.56023f;
    float latitude = 45.5604f;
    bool useAltitudeAzimuth = false;
    float altitude = 90.0f;
    float azimuth = 180.0f;
    bool daylightSaving = true;
    bool yIsUp = true;

    lum::Vec3f direction(float* zenith = nullptr, float* azimuthOut = nullptr) const
    {
        return SunAndSkyLight::calcDirection(day, month, year, time, timeZoneOffset, northOffset, longitude,
                                             latitude, useAltitudeAzimuth, altitude, azimuth, daylightSaving,
                                             yIsUp, zenith, azimuthOut);
    }
};

SunPlace withDate(int day, int month, int year)
{
    SunPlace place;
    place.day = day;
    place.month = month;
    place.year = year;
    return place;
}

lum::Vec3f row(const lum::Mat4f& m, int r)
{
    return {m[4 * r], m[4 * r + 1], m[4 * r + 2]};
}

// The defaults, z up, and the two given angles that put the sun on the horizon.
TEST(SunPosition, KnownPlacesAndAngles)
{
    struct Case {
        const char* name;
        SunPlace place;
        lum::Vec3f direction;
        float zenith; // radians; negative: not checked
        float azimuth;
    };
    SunPlace zUp;
    zUp.yIsUp = false;
    SunPlace horizon;
    horizon.useAltitudeAzimuth = true;
    const Case cases[] = {
        {"defaults, y up", SunPlace{}, {0.669f, 0.723f, 0.169f}, 0.7619f, 1.3229f},
        {"defaults, z up", zUp, {0.669f, -0.169f, 0.723f}, 0.7619f, 1.3229f},
        {"angles 90 and 180, y up", horizon, {0.0f, 0.0f, -1.0f}, 90.0f * kDegree, 180.0f * kDegree},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        float zenith = NAN, azimuth = NAN;
        const lum::Vec3f direction = c.place.direction(&zenith, &azimuth);
        expectNear(direction, c.direction, 1e-3f);
        EXPECT_NEAR(ulsi_test::length(direction), 1.0f, 1e-6f);
        EXPECT_NEAR(zenith, c.zenith, 2e-4f);
        EXPECT_NEAR(azimuth, c.azimuth, 2e-4f);
    }
    // Null pointers take no angle.
    EXPECT_EQ(SunPlace{}.direction(), SunPlace{}.direction(nullptr, nullptr));
}

// Dates that fall on the same day of the year give the same sun (every other argument equal): February has
// 29 days in years divisible by 4 but not by 100, and in years divisible by 400; months below 2 add no
// month, months past 12 add the whole year and no more.
TEST(SunPosition, DayOfYearFollowsTheCalendar)
{
    struct Case {
        const char* name;
        SunPlace date;
        SunPlace sameDay;
    };
    const Case cases[] = {
        {"1 March 2008 is day 61", withDate(1, 3, 2008), withDate(61, 1, 2007)},
        {"1 March 2007 is day 60", withDate(1, 3, 2007), withDate(60, 1, 2007)},
        {"21 June 2008 is day 173", withDate(21, 6, 2008), withDate(173, 1, 2008)},
        {"2000 is a leap year", withDate(1, 3, 2000), withDate(61, 1, 2000)},
        {"1900 is none", withDate(1, 3, 1900), withDate(60, 1, 1900)},
        {"month 0 adds nothing", withDate(5, 0, 2007), withDate(5, 1, 2007)},
        {"a negative month adds nothing", withDate(5, -3, 2007), withDate(5, 1, 2007)},
        {"month 13 adds the year", withDate(1, 13, 2007), withDate(366, 1, 2007)},
        {"month 40 adds no more", withDate(1, 40, 2008), withDate(367, 1, 2008)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        float zenith = 0, otherZenith = 1;
        EXPECT_EQ(c.date.direction(&zenith), c.sameDay.direction(&otherZenith));
        EXPECT_EQ(zenith, otherZenith);
    }
    // The next day moves the sun: the pairs above do not agree by accident.
    EXPECT_NE(withDate(1, 3, 2008).direction(), withDate(1, 3, 2007).direction());
    // Extreme dates and months give a direction, without overflow.
    const int extreme = std::numeric_limits<int>::max();
    EXPECT_TRUE(ulsi_test::finite(withDate(extreme, extreme, extreme).direction()));
    EXPECT_TRUE(ulsi_test::finite(withDate(-extreme, -extreme - 1, -extreme).direction()));
}

// "Longitude" and "TimeZoneOffset" counted positive towards the west put the sun where it stands in the sky
// (elevation and azimuth east of south worked out by hand from the declination, 23.44 degrees, and the
// equation of time, -1.7 minutes, of 21 June); the east-positive values of the same places do not.
TEST(SunPosition, WestPositiveLongitudeAndZoneMatchTheSky)
{
    struct Case {
        const char* name;
        float time, timeZoneOffset, longitude, latitude;
        float elevation, azimuth; // degrees
    };
    const Case west[] = {
        {"Madrid, 14:00 summer time", 14.0f, -1.0f, 3.7038f, 40.4168f, 72.70f, 12.7f},
        {"Montreal, 10:00 summer time", 10.0f, 5.0f, 73.56023f, 45.5604f, 48.28f, 73.2f},
    };
    for (const Case& c : west) {
        SCOPED_TRACE(c.name);
        SunPlace place;
        place.time = c.time;
        place.timeZoneOffset = c.timeZoneOffset;
        place.longitude = c.longitude;
        place.latitude = c.latitude;
        float zenith = 0, azimuth = 0;
        place.direction(&zenith, &azimuth);
        EXPECT_NEAR(90.0f - zenith / kDegree, c.elevation, 0.5f);
        EXPECT_NEAR(azimuth / kDegree, c.azimuth, 1.0f);

        // The same place with east-positive signs is far off.
        place.timeZoneOffset = -c.timeZoneOffset;
        place.longitude = -c.longitude;
        place.direction(&zenith, &azimuth);
        EXPECT_GT(std::fabs(90.0f - zenith / kDegree - c.elevation) +
                      std::fabs(azimuth / kDegree - c.azimuth),
                  2.0f);
    }
}

// A north offset turns the sky about the up axis and leaves the reported angles alone.
TEST(SunPosition, NorthOffsetTurnsAboutTheUpAxis)
{
    for (bool yIsUp : {true, false}) {
        SCOPED_TRACE(yIsUp ? "y up" : "z up");
        SunPlace place;
        place.yIsUp = yIsUp;
        float zenith = 0, azimuth = 0, turnedZenith = 1, turnedAzimuth = 1;
        const lum::Vec3f d = place.direction(&zenith, &azimuth);
        place.northOffset = 90.0f;
        const lum::Vec3f t = place.direction(&turnedZenith, &turnedAzimuth);
        EXPECT_EQ(zenith, turnedZenith);
        EXPECT_EQ(azimuth, turnedAzimuth);
        if (yIsUp) {
            // Quarter turn in the x-z plane: x takes z, z takes -x.
            expectNear(t, {d.z, d.y, -d.x}, 1e-6f);
        } else {
            expectNear(t, {-d.y, d.x, d.z}, 1e-6f);
        }
    }
}

// Sunlight of the zenith angle: the known colours, nothing at or below the horizon, and never brighter as
// the sun sinks. Before the horizon rule a sun below the horizon shone as at noon.
TEST(SunColor, KnownColoursAndTheHorizon)
{
    struct Case {
        const char* name;
        float haze, zenith, scale;
        lum::Vec3f rgb; // units of 1e4
    };
    float defaultZenith = 0;
    SunPlace{}.direction(&defaultZenith);
    const Case cases[] = {
        {"noon", 0.0f, 0.0f, 1.0f, {9.508f, 8.984f, 7.325f}},
        {"the light's defaults", 0.0f, defaultZenith, 1.0f, {8.906f, 8.202f, 6.406f}},
        {"scale 2 halves", 0.0f, 0.0f, 2.0f, {4.754f, 4.492f, 3.6625f}},
        {"on the horizon", 0.0f, 90.0f * kDegree, 1.0f, {0, 0, 0}},
        {"below the horizon", 0.0f, 92.0f * kDegree, 1.0f, {0, 0, 0}},
        {"where the formula lost its air", 0.0f, 93.88f * kDegree, 1.0f, {0, 0, 0}},
        {"past the formula's end", 0.0f, 93.9f * kDegree, 1.0f, {0, 0, 0}},
        {"underfoot", 0.0f, 180.0f * kDegree, 1.0f, {0, 0, 0}},
        {"no zenith angle", 0.0f, NAN, 1.0f, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const lum::Vec3f rgb = SunAndSkyLight::calcIntensity(c.haze, c.zenith, 0.0f, c.scale);
        // Half the last stated digit.
        expectNear(rgb, {c.rgb.x * 1e4f, c.rgb.y * 1e4f, c.rgb.z * 1e4f}, 5.0f);
    }
    // The third argument is not read.
    EXPECT_EQ(SunAndSkyLight::calcIntensity(0.0f, 0.5f, 123.0f, 1.0f),
              SunAndSkyLight::calcIntensity(0.0f, 0.5f, 0.0f, 1.0f));

    lum::Vec3f previous = SunAndSkyLight::calcIntensity(0.0f, 0.0f, 0.0f, 1.0f);
    for (float degrees = 0.5f; degrees < 90.0f; degrees += 0.5f) {
        SCOPED_TRACE(degrees);
        const lum::Vec3f rgb = SunAndSkyLight::calcIntensity(0.0f, degrees * kDegree, 0.0f, 1.0f);
        EXPECT_GT(rgb.x, 0.0f);
        EXPECT_LE(rgb.x, previous.x);
        EXPECT_LE(rgb.y, previous.y);
        EXPECT_LE(rgb.z, previous.z);
        previous = rgb;
    }
    // The last light above the horizon is dim.
    EXPECT_LT(SunAndSkyLight::calcIntensity(0.0f, 89.99f * kDegree, 0.0f, 1.0f).x, 200.0f);
}

// Turbidity is haze + 2 and never below 2: negative haze is clear air, more haze less light.
TEST(SunColor, TurbidityNeverFallsBelowTwo)
{
    const float zenith = 30.0f * kDegree;
    const lum::Vec3f clear = SunAndSkyLight::calcIntensity(0.0f, zenith, 0.0f, 1.0f);
    for (float haze : {-0.5f, -2.0f, -5.0f, -1e6f, -std::numeric_limits<float>::infinity(), NAN}) {
        SCOPED_TRACE(haze);
        EXPECT_EQ(SunAndSkyLight::calcIntensity(haze, zenith, 0.0f, 1.0f), clear);
    }
    const lum::Vec3f hazy = SunAndSkyLight::calcIntensity(1.0f, zenith, 0.0f, 1.0f);
    EXPECT_LT(hazy.x, clear.x);
    EXPECT_LT(hazy.z, clear.z);
    // Haze takes more blue than red.
    EXPECT_LT(hazy.z / clear.z, hazy.x / clear.x);
}

class SunAndSkyLightTest : public ulsi_test::OneLight<SunAndSkyLight> {
protected:
    lum::Vec3f sentIntensity()
    {
        const auto call = recorder::lastUniform(shader(), "intensity");
        EXPECT_TRUE(call.has_value());
        return call ? call->asVec3f() : lum::Vec3f{NAN, NAN, NAN};
    }

    // Every uniform call's name and values, in order.
    std::vector<std::pair<std::string, std::vector<float>>> sentValues()
    {
        std::vector<std::pair<std::string, std::vector<float>>> sent;
        for (const recorder::UniformCall& call : recorder::uniformCalls(shader())) {
            std::vector<float> values = call.floats;
            for (int i : call.ints)
                values.push_back(static_cast<float>(i));
            sent.emplace_back(call.name, values);
        }
        return sent;
    }
};

TEST_F(SunAndSkyLightTest, FirstUpdatePlacesTheSunAndSendsItsLight)
{
    ASSERT_TRUE(m_light->update());
    EXPECT_EQ(recorder::shader(shader()).name, "hvd_lmsh_Lgt_Sky");
    const recorder::EntityState state = entity();
    EXPECT_EQ(state.shader, shader());
    EXPECT_EQ(state.geometry, lum::invalidHandle(lum::ClassGeometry));
    EXPECT_EQ(state.setGeometryCount, 0);
    // At the unit sun direction, local -z towards the origin.
    expectNear(row(state.transform, 3), {0.669f, 0.723f, 0.169f}, 1e-3f);
    expectNear(row(state.transform, 2), row(state.transform, 3), 1e-6f);
    EXPECT_EQ(ulsi_test::uniformNames(shader()),
              (Names{"u_light_shape_visible", "intensity", "cast_shadows"}));
    expectNear(sentIntensity(), {8.906e4f, 8.202e4f, 6.406e4f}, 5.0f);
    EXPECT_TRUE(recorder::lastUniform(shader(), "cast_shadows")->asBool());
    EXPECT_EQ(recorder::callsOutsideEdit(), 0);
}

// What the light sends follows its factors; the kept "shadow_softness" changes nothing.
TEST_F(SunAndSkyLightTest, FactorsScaleTheSentLight)
{
    ASSERT_TRUE(m_light->update());
    const lum::Vec3f plain = sentIntensity();
    struct Case {
        const char* name;
        void (*change)(SunAndSkyLight&);
        lum::Vec3f factor;
    };
    const Case cases[] = {
        {"photometric_scale 2", [](SunAndSkyLight& l) { l.set_photometric_scale(2.0f); }, {0.5f, 0.5f, 0.5f}},
        // No infinite light.
        {"photometric_scale 0", [](SunAndSkyLight& l) { l.set_photometric_scale(0.0f); }, {0, 0, 0}},
        {"sun_color red",
         [](SunAndSkyLight& l) {
             l.set_sun_color(lum::Vec4f{1, 0, 0, 1});
         },
         {1, 0, 0}},
        {"sun_color as it stands",
         [](SunAndSkyLight& l) {
             l.set_sun_color(lum::Vec4f{0.5f, 0.25f, 2, 0});
         },
         {0.5f, 0.25f, 2}},
        {"intensity_factor 0", [](SunAndSkyLight& l) { l.set_intensity_factor(0.0f); }, {0, 0, 0}},
        {"intensity_factor 3", [](SunAndSkyLight& l) { l.set_intensity_factor(3.0f); }, {3, 3, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Owned<SunAndSkyLight> light(new SunAndSkyLight());
        c.change(*light);
        ASSERT_TRUE(light->update());
        const lum::Vec3f sent = recorder::lastUniform(light->getHandle(), "intensity")->asVec3f();
        expectNear(sent, {plain.x * c.factor.x, plain.y * c.factor.y, plain.z * c.factor.z}, 0.02f);
    }

    recorder::reset();
    ASSERT_TRUE(m_light->update());
    const auto before = sentValues();
    m_light->set_shadow_softness(0.0f);
    recorder::reset();
    ASSERT_TRUE(m_light->update());
    EXPECT_EQ(sentValues(), before);

    m_light->set_cast_shadows(false);
    ASSERT_TRUE(m_light->update());
    EXPECT_FALSE(recorder::lastUniform(shader(), "cast_shadows")->asBool());
}

// A sun below the horizon sends no light and is still placed where it stands.
TEST_F(SunAndSkyLightTest, SunBelowTheHorizonSendsNoLight)
{
    m_light->set_Time(23.0f);
    ASSERT_TRUE(m_light->update());
    EXPECT_EQ(sentIntensity(), (lum::Vec3f{0, 0, 0}));
    const lum::Vec3f placed = row(entity().transform, 3);
    EXPECT_LT(placed.y, 0.0f);
    EXPECT_EQ(placed, ulsi::sunDirectionOf(*m_light));
}

// A sun along the up axis, with either axis up, still gives an orthonormal placement.
TEST_F(SunAndSkyLightTest, SunAlongTheUpAxisIsPlacedWithoutNaN)
{
    struct Case {
        const char* name;
        bool yIsUp;
        float altitude, azimuth;
    };
    const Case cases[] = {
        {"zenith, y up", true, 0.0f, 0.0f},
        {"angles 90 and 180, z up", false, 90.0f, 180.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_light->set_use_altitude_azimuth(true);
        m_light->set_y_is_up(c.yIsUp);
        m_light->set_Altitude(c.altitude);
        m_light->set_Azimuth(c.azimuth);
        ASSERT_TRUE(m_light->update());
        const lum::Mat4f m = entity().transform;
        for (float value : m.m)
            ASSERT_TRUE(std::isfinite(value));
        const lum::Vec3f x = row(m, 0), y = row(m, 1), z = row(m, 2);
        expectNear(z, {0, 1, 0}, 1e-6f);
        expectNear(row(m, 3), {0, 1, 0}, 1e-6f);
        EXPECT_NEAR(ulsi_test::length(x), 1.0f, 1e-6f);
        EXPECT_NEAR(ulsi_test::length(y), 1.0f, 1e-6f);
        EXPECT_NEAR(x.x * y.x + x.y * y.y + x.z * y.z, 0.0f, 1e-6f);
        expectNear({x.y * y.z - x.z * y.y, x.z * y.x - x.x * y.z, x.x * y.y - x.y * y.x}, z, 1e-6f);
        EXPECT_TRUE(ulsi_test::finite(sentIntensity()));
    }
}

// The shader declares what the light sends, the shape flag included, in the main configurations.
TEST_F(SunAndSkyLightTest, ShaderAcceptsEveryUniform)
{
    const std::pair<const char*, void (*)(SunAndSkyLight&)> configurations[] = {
        {"defaults", [](SunAndSkyLight&) {}},
        {"z up, hazy",
         [](SunAndSkyLight& l) {
             l.set_y_is_up(false);
             l.set_haze(4.0f);
         }},
        {"given angles",
         [](SunAndSkyLight& l) {
             l.set_use_altitude_azimuth(true);
             l.set_Altitude(30.0f);
         }},
        {"night",
         [](SunAndSkyLight& l) {
             l.set_Time(1.0f);
             l.set_cast_shadows(false);
         }},
    };
    for (const auto& [name, configure] : configurations) {
        SCOPED_TRACE(name);
        Owned<SunAndSkyLight> light(new SunAndSkyLight());
        configure(*light);
        recorder::reset();
        ASSERT_TRUE(light->update());
        light->setLightShapeVisible(true);
        ASSERT_TRUE(light->update());
        // The shape flag at the shader's making and when it changed, then two updates of two uniforms.
        EXPECT_EQ(recorder::uniformCalls(light->getHandle()).size(), 6u);
        ulsi_test::expectNoRefusedUniform(light->getHandle());
    }
}

TEST_F(SunAndSkyLightTest, LightOffDetachesTheShaderAndCreatesNone)
{
    m_light->set_illuminationOn(false);
    ASSERT_TRUE(m_light->update());
    EXPECT_EQ(entity().shader, lum::invalidHandle(lum::ClassShader));
    EXPECT_EQ(entity().setTransformCount, 0);
    EXPECT_EQ(recorder::shader(shader()).compileCount, 0);
    EXPECT_TRUE(recorder::uniformCalls(shader()).empty());

    m_light->set_illuminationOn(true);
    ASSERT_TRUE(m_light->update());
    EXPECT_EQ(entity().shader, shader());
    EXPECT_EQ(recorder::shader(shader()).compileCount, 1);
}

TEST_F(SunAndSkyLightTest, LaterUpdatesKeepTheShaderAndResendEverything)
{
    ASSERT_TRUE(m_light->update());
    m_light->set_Time(12.0f);
    ASSERT_TRUE(m_light->update());
    EXPECT_EQ(recorder::shader(shader()).compileCount, 1);
    EXPECT_EQ(entity().setTransformCount, 2);
    EXPECT_EQ(entity().setShaderCount, 2);
    EXPECT_EQ(row(entity().transform, 3), ulsi::sunDirectionOf(*m_light));
    EXPECT_EQ(ulsi_test::uniformNames(shader()),
              (Names{"u_light_shape_visible", "intensity", "cast_shadows", "intensity", "cast_shadows"}));
}

TEST_F(SunAndSkyLightTest, FailedCreationSendsNothingAndIsTriedAgain)
{
    recorder::failCompile();
    EXPECT_FALSE(m_light->update());
    EXPECT_EQ(entity().setShaderCount, 0);
    EXPECT_EQ(entity().setTransformCount, 0);
    EXPECT_TRUE(recorder::uniformCalls(shader()).empty());
    EXPECT_TRUE(m_light->update());
    EXPECT_TRUE(recorder::shader(shader()).hasProgram);
    EXPECT_EQ(entity().shader, shader());
    EXPECT_EQ(ulsi_test::uniformNames(shader()),
              (Names{"u_light_shape_visible", "intensity", "cast_shadows"}));
}

TEST_F(SunAndSkyLightTest, FactoryMakesItUnderItsName)
{
    ulsi::AShader* made = ulsi::InterfaceFactory::getRef()->createInterface(L"SunAndSkyLight");
    ASSERT_NE(made, nullptr);
    EXPECT_NE(dynamic_cast<SunAndSkyLight*>(made), nullptr);
    EXPECT_EQ(made->clone(), nullptr);
    made->destroy();
}

} // namespace
