#pragma once

#include "lum/types.h"

#include <cmath>

// Single-precision vector arithmetic of the placement and mesh code.

namespace Ulvo::LumoraShaderInterface {

inline lum::Vec3f subtract(const lum::Vec3f& a, const lum::Vec3f& b)
{
    return lum::Vec3f{a.x - b.x, a.y - b.y, a.z - b.z};
}

inline lum::Vec3f scaled(const lum::Vec3f& v, float factor)
{
    return lum::Vec3f{v.x * factor, v.y * factor, v.z * factor};
}

inline lum::Vec3f cross(const lum::Vec3f& a, const lum::Vec3f& b)
{
    return lum::Vec3f{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

inline float dot(const lum::Vec3f& a, const lum::Vec3f& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

inline float squaredLength(const lum::Vec3f& v)
{
    return dot(v, v);
}

// Divided by its length; not a number for the zero vector.
inline lum::Vec3f normalized(const lum::Vec3f& v)
{
    const float length = std::sqrt(squaredLength(v));
    return lum::Vec3f{v.x / length, v.y / length, v.z / length};
}

// Divided by its length, or unchanged when that is zero, so a degenerate direction stays zero instead of
// becoming 0/0.
inline lum::Vec3f normalizedOrZero(const lum::Vec3f& v)
{
    const float length = std::sqrt(squaredLength(v));
    if (!(length > 0.0f)) return v;
    return lum::Vec3f{v.x / length, v.y / length, v.z / length};
}

} // namespace Ulvo::LumoraShaderInterface
