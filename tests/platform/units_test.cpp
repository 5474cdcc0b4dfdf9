#include "halvard/units.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using halvard::platform::core::units::UnitsConverter;
namespace u = halvard::platform::data::units;

struct ConversionCase {
    double value;
    u::tUnit from;
    u::tUnit to;
    double expected;
};

constexpr ConversionCase kConversions[] = {
    {1.0, u::kUnitInch, u::kUnitMillimeter, 25.4},
    {1.0, u::kUnitMeter, u::kUnitInch, 39.37007874015748},
    {1.0, u::kUnitFoot, u::kUnitInch, 12.0},
    {3.0, u::kUnitFoot, u::kUnitMeter, 0.9144},
    {2.5, u::kUnitCentimeter, u::kUnitMillimeter, 25.0},
    {1.0, u::kUnitMillimeter, u::kUnitMeter, 0.001},
    {-7.0, u::kUnitMeter, u::kUnitCentimeter, -700.0},
    {0.1, u::kUnitInch, u::kUnitInch, 0.1},
};

TEST(UnitsConverter, ConvertsBetweenEveryKnownUnit)
{
    for (const ConversionCase& c : kConversions) {
        SCOPED_TRACE(testing::Message() << c.value << " from " << c.from << " to " << c.to);
        double result = -1.0;
        ASSERT_EQ(UnitsConverter::Convert(c.value, c.from, result, c.to), 0);
        EXPECT_NEAR(result, c.expected, 1e-12 * std::fabs(c.expected));
    }
}

TEST(UnitsConverter, RoundTripReturnsTheValue)
{
    constexpr u::tUnit units[] = {u::kUnitInch, u::kUnitFoot, u::kUnitMillimeter, u::kUnitCentimeter,
                                  u::kUnitMeter};
    for (u::tUnit from : units)
        for (u::tUnit to : units) {
            double there = 0.0, back = 0.0;
            ASSERT_EQ(UnitsConverter::Convert(3.75, from, there, to), 0);
            ASSERT_EQ(UnitsConverter::Convert(there, to, back, from), 0);
            EXPECT_NEAR(back, 3.75, 1e-12) << from << " -> " << to;
        }
}

TEST(UnitsConverter, UnknownCodeFailsAndLeavesTheResult)
{
    const u::tUnit unknown = static_cast<u::tUnit>(u::kUnitInch + 1000);
    const std::pair<u::tUnit, u::tUnit> pairs[] = {
        {u::kUnitNone, u::kUnitMeter}, {u::kUnitMeter, u::kUnitNone},
        {u::kUnitNone, u::kUnitNone},  {unknown, u::kUnitMeter},
        {u::kUnitInch, unknown},       {static_cast<u::tUnit>(-1), u::kUnitInch},
    };
    for (const auto& [from, to] : pairs) {
        double result = 123.0;
        EXPECT_NE(UnitsConverter::Convert(1.0, from, result, to), 0) << from << " -> " << to;
        EXPECT_EQ(result, 123.0);
    }
}

} // namespace
