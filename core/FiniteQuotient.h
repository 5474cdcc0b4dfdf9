#pragma once

#include <cmath>

namespace Ulvo::LumoraShaderInterface {

// A quotient the renderer can use: 0 where a divisor of 0 (a scale, a period, a photometric scale) would
// give an infinity or not a number.
inline float finiteQuotient(float numerator, float denominator)
{
    const float quotient = numerator / denominator;
    return std::isfinite(quotient) ? quotient : 0.0f;
}

} // namespace Ulvo::LumoraShaderInterface
