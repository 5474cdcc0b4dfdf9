/*
 * Computes the matrix that maps a decal's corners to the unit square and attaches it to copies of
 * texture descriptions. The matrix comes from plain vector algebra on the two edges leaving the
 * bottom left corner, with the identity as the answer when the corners cannot be used.
 */
#include "materials/ward/DecalProjection.h"

#include "UlvoLumoraShaderInterface/TextureInfo.h"

#include <cmath>

namespace Ulvo::LumoraShaderInterface {

namespace {

lum::Vec3f subtract(const lum::Vec3f& a, const lum::Vec3f& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

lum::Vec3f cross(const lum::Vec3f& a, const lum::Vec3f& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float dot(const lum::Vec3f& a, const lum::Vec3f& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

lum::Vec3f divide(const lum::Vec3f& a, float divisor)
{
    return {a.x / divisor, a.y / divisor, a.z / divisor};
}

// A divisor the projection can use: the squared area of the corners' parallelogram underflows to 0 for tiny
// corners and overflows for huge ones.
bool usableDivisor(float divisor)
{
    return divisor != 0.0f && std::isfinite(divisor);
}

} // namespace

lum::Mat4f decalProjectionMatrix(const lum::Vec3f& bottomLeft, const lum::Vec3f& bottomRight,
                                 const lum::Vec3f& topLeft)
{
    const lum::Mat4f identity;
    const lum::Vec3f u = subtract(bottomRight, bottomLeft);
    const lum::Vec3f v = subtract(topLeft, bottomLeft);
    const lum::Vec3f n = cross(u, v);
    // Coinciding or collinear corners have a zero normal. A NaN passes this test and is caught by
    // the divisor check.
    if (n.x == 0.0f && n.y == 0.0f && n.z == 0.0f) return identity;

    // Each vector lies in the plane at right angles to the other edge, so moving along v leaves s
    // unchanged and moving along u leaves t unchanged.
    const lum::Vec3f a = cross(v, n);
    const lum::Vec3f b = cross(u, n);
    const float uDotA = dot(u, a);
    const float vDotB = dot(v, b);
    if (!usableDivisor(uDotA) || !usableDivisor(vDotB)) return identity;

    // Dividing makes a full edge count as 1. With u = (2, 0, 0) and v = (0, 1, 0), a is (2, 0, 0)
    // and the divisor 4, so ru is (0.5, 0, 0) and u maps to s = 1.
    const lum::Vec3f ru = divide(a, uDotA);
    const lum::Vec3f rv = divide(b, vDotB);
    lum::Mat4f projection;
    projection.m[0] = ru.x;
    projection.m[1] = rv.x;
    projection.m[2] = 0.0f;
    projection.m[4] = ru.y;
    projection.m[5] = rv.y;
    projection.m[6] = 0.0f;
    projection.m[8] = ru.z;
    projection.m[9] = rv.z;
    projection.m[10] = 0.0f;
    // Moves the bottom left corner to the origin: at (1, 0, 0) with ru = (0.5, 0, 0) this is -0.5.
    projection.m[12] = -dot(ru, bottomLeft);
    projection.m[13] = -dot(rv, bottomLeft);
    projection.m[14] = 0.0f;
    // A usable divisor can still leave an overflowing quotient or translation.
    for (float element : projection.m)
        if (!std::isfinite(element)) return identity;
    return projection;
}

std::unique_ptr<TextureInfo> makeDecalTexture(const lum::Mat4f& decalTransform, const TextureInfo* source)
{
    if (source == nullptr) return nullptr;
    std::unique_ptr<TextureInfo> copy(source->clone());
    if (auto* flat = dynamic_cast<TextureInfo_2D*>(copy.get())) {
        flat->set_is_decal(true);
        flat->set_decal_transform(decalTransform);
    }
    return copy;
}

} // namespace Ulvo::LumoraShaderInterface
