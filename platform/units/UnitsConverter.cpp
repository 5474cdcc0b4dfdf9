/*
 * Converts a length between five units through a table of their sizes in micrometres.
 */
#include "halvard/units.h"

namespace halvard::platform::core::units {

namespace {

using data::units::tUnit;

struct UnitLength {
    tUnit unit;
    // Whole micrometres, so that every ratio of two rows is one correctly
    // rounded division.
    double micrometres;
};

constexpr UnitLength kUnitLengths[] = {
    {data::units::kUnitInch, 25400.0},      {data::units::kUnitFoot, 304800.0},
    {data::units::kUnitMillimeter, 1000.0}, {data::units::kUnitCentimeter, 10000.0},
    {data::units::kUnitMeter, 1000000.0},
};

const UnitLength* find(tUnit unit)
{
    for (const UnitLength& row : kUnitLengths)
        if (row.unit == unit) return &row;
    return nullptr;
}

} // namespace

int UnitsConverter::Convert(double value, tUnit from, double& result, tUnit to)
{
    const UnitLength* source = find(from);
    const UnitLength* target = find(to);
    // An unknown unit returns 1 and leaves result untouched.
    if (!source || !target) return 1;
    // 2 inches to millimetres is 2 * 25400 / 1000 = 50.8; equal units skip the arithmetic, so the
    // value returns without rounding.
    result = from == to ? value : value * source->micrometres / target->micrometres;
    return 0;
}

} // namespace halvard::platform::core::units
