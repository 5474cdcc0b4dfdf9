#include "core/InterfaceUtilTransforms.h"

#include "core/VectorMath.h"

#include "UlvoLumoraShaderInterface/InterfaceUtil.h"
#include "UlvoLumoraShaderInterface/TextureInfo.h"

#include <cmath>

namespace Ulvo::LumoraShaderInterface {

namespace {

// Storage elements of rows and columns 0, 1 and 3: the u, v and homogeneous parts of a 2D transform.
constexpr int kHomogeneous2DElements[9] = {0, 1, 3, 4, 5, 7, 12, 13, 15};

// The world axis least aligned with a unit direction (the first of equals): an up vector that is never
// parallel to it.
lum::Vec3f leastAlignedAxis(const lum::Vec3f& direction)
{
    const float x = std::fabs(direction.x), y = std::fabs(direction.y), z = std::fabs(direction.z);
    if (x <= y && x <= z) return lum::Vec3f{1.0f, 0.0f, 0.0f};
    if (y <= z) return lum::Vec3f{0.0f, 1.0f, 0.0f};
    return lum::Vec3f{0.0f, 0.0f, 1.0f};
}

// Below this squared sine of the angle between the direction and the up vector, the up vector leaves the
// frame to rounding; a zero or not-a-number up vector counts as parallel too.
constexpr float kParallelSineSquared = 1e-12f;

void setRow(lum::Mat4f& m, int row, const lum::Vec3f& v, float w)
{
    m[4 * row + 0] = v.x;
    m[4 * row + 1] = v.y;
    m[4 * row + 2] = v.z;
    m[4 * row + 3] = w;
}

} // namespace

lum::Mat3f eulerToMatrix3(const lum::Vec3f& radians)
{
    const float cx = std::cos(radians.x), sx = std::sin(radians.x);
    const float cy = std::cos(radians.y), sy = std::sin(radians.y);
    const float cz = std::cos(radians.z), sz = std::sin(radians.z);
    lum::Mat3f r;
    r[0] = cz * cy;
    r[1] = cz * sy * sx - sz * cx;
    r[2] = cz * sy * cx + sz * sx;
    r[3] = sz * cy;
    r[4] = sz * sy * sx + cz * cx;
    r[5] = sz * sy * cx - cz * sx;
    r[6] = -sy;
    r[7] = cy * sx;
    r[8] = cy * cx;
    return r;
}

// Written out rather than transposed from eulerToMatrix3: texture transforms multiply each product's factors
// in this order, which rounds differently from that one's for about half of all angles.
lum::Mat4f eulerToMatrix4Transposed(float x, float y, float z)
{
    const float cx = std::cos(x), sx = std::sin(x);
    const float cy = std::cos(y), sy = std::sin(y);
    const float cz = std::cos(z), sz = std::sin(z);
    lum::Mat4f m;
    m[0] = cz * cy;
    m[1] = sz * cy;
    m[2] = -sy;
    m[4] = sx * sy * cz - cx * sz;
    m[5] = sx * sy * sz + cx * cz;
    m[6] = sx * cy;
    m[8] = cx * sy * cz + sx * sz;
    m[9] = cx * sy * sz - sx * cz;
    m[10] = cx * cy;
    return m;
}

lum::Mat4f composeTransform3D(lum::Vec3f translation, lum::Vec3f scale, lum::Vec3f angles)
{
    lum::Mat4f m = eulerToMatrix4Transposed(angles.x, angles.y, angles.z);
    for (int row = 0; row < 3; ++row) {
        m[4 * row + 0] *= scale.x;
        m[4 * row + 1] *= scale.y;
        m[4 * row + 2] *= scale.z;
    }
    setRow(m, 3, translation, 1.0f);
    return m;
}

lum::Mat4f composeTransform2D(lum::Vec2f translation, lum::Vec2f scale, lum::Vec3f angles)
{
    return composeTransform3D(lum::Vec3f{translation.x, translation.y, 0.0f},
                              lum::Vec3f{scale.x, scale.y, 1.0f}, angles);
}

lum::Mat4f multiply(const lum::Mat4f& a, const lum::Mat4f& b)
{
    lum::Mat4f product;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a[4 * row + k] * b[4 * k + column];
            product[4 * row + column] = sum;
        }
    return product;
}

lum::Mat4f InterfaceUtil::calcTransformMatrix(const TextureInfo& info)
{
    const lum::Vec3f angle = info.get_angle();
    const lum::Vec3f radians{angle.x * kDegreesToRadians, angle.y * kDegreesToRadians,
                             angle.z * kDegreesToRadians};
    if (const auto* info3D = dynamic_cast<const TextureInfo_3D*>(&info)) {
        const lum::Vec3f offset = info3D->get_offset();
        return composeTransform3D(lum::Vec3f{-offset.x, -offset.y, -offset.z}, info3D->get_scale(), radians);
    }
    if (const auto* info2D = dynamic_cast<const TextureInfo_2D*>(&info)) {
        const lum::Vec2f offset = info2D->get_offset();
        const lum::Mat4f transform =
            composeTransform2D(lum::Vec2f{-offset.x, -offset.y}, info2D->get_scale(), radians);
        // The decal placement applies after the texture's own.
        return info2D->get_is_decal() ? multiply(transform, info2D->get_decal_transform()) : transform;
    }
    return lum::Mat4f{};
}

lum::Mat3f InterfaceUtil::convert3fTransformMatrix(const lum::Mat4f& matrix)
{
    lum::Mat3f reduced;
    for (int i = 0; i < 9; ++i)
        reduced[i] = matrix[kHomogeneous2DElements[i]];
    return reduced;
}

void InterfaceUtil::lookAt(const lum::Vec3f& eye, const lum::Vec3f& target, const lum::Vec3f& up,
                           lum::Mat4f& result)
{
    lum::Vec3f direction = subtract(target, eye);
    // Also catches a NaN length.
    if (!(squaredLength(direction) > 0.0f)) direction = lum::Vec3f{0.0f, 0.0f, -1.0f};
    const lum::Vec3f forward = normalized(direction);
    lum::Vec3f side = cross(forward, up);
    // Looking along the up vector leaves the frame undefined: another up vector gives a valid one.
    if (!(squaredLength(side) > kParallelSineSquared * squaredLength(up)))
        side = cross(forward, leastAlignedAxis(forward));
    const lum::Vec3f upward = normalized(cross(side, forward));
    const lum::Vec3f right = normalized(cross(forward, upward));
    setRow(result, 0, right, 0.0f);
    setRow(result, 1, upward, 0.0f);
    setRow(result, 2, lum::Vec3f{-forward.x, -forward.y, -forward.z}, 0.0f);
    setRow(result, 3, eye, 1.0f);
}

} // namespace Ulvo::LumoraShaderInterface
