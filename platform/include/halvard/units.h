#pragma once

namespace halvard::platform::data::units {

// Length unit codes. 8193 is the library's default scene unit.
enum tUnit : int {
    kUnitNone = 0,
    kUnitInch = 8193,
    kUnitFoot = 8194,
    kUnitMillimeter = 8205,
    kUnitCentimeter = 8206,
    kUnitMeter = 8214,
};

} // namespace halvard::platform::data::units

namespace halvard::platform::core::units {

class UnitsConverter {
public:
    // Converts a length between two unit codes. 0 on success; on failure
    // (an unknown code, 0 included) the result is left untouched.
    static int Convert(double value, data::units::tUnit from, double& result, data::units::tUnit to);
};

} // namespace halvard::platform::core::units
