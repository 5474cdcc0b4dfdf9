#pragma once

#include "materials/ward/WardKindSupport.h"

#include "lum/types.h"

#include <cmath>

namespace Ulvo::LumoraShaderInterface {

// The absorption of clear matter that keeps the colour c of the light it lets through over a given depth:
// per unit length, a = -ln(c) / k with k = ln(10) * unit length * depth.

inline float absorptionScale(float unitLength, float depth)
{
    constexpr float kLn10 = 2.30258509f;
    return kLn10 * unitLength * depth;
}

// A channel of 0 counts as 1e-25, so black gives a large finite coefficient; a depth of 0 leaves -ln(c),
// so that no infinity or NaN reaches the shader.
inline lum::Vec3f absorptionOf(const lum::Vec3f& colour, float unitLength, float depth)
{
    const float k = absorptionScale(unitLength, depth);
    const auto channel = [k](float c) { return divideOrKeep(-std::log(c == 0.0f ? 1e-25f : c), k); };
    return {channel(colour.x), channel(colour.y), channel(colour.z)};
}

} // namespace Ulvo::LumoraShaderInterface
