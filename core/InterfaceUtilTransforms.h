#pragma once

#include "lum/types.h"

namespace Ulvo::LumoraShaderInterface {

// Degrees to radians as single precision: the float nearest to pi/180.
inline constexpr float kDegreesToRadians = 0.017453292f;

// Matrices here take points as row vectors multiplied from the left, translation in row 3; A*B applies A
// first.

// Rz(z)*Ry(y)*Rx(x) of column-vector algebra (x turned first), stored row by row; angles in radians.
lum::Mat3f eulerToMatrix3(const lum::Vec3f& radians);
// The same rotation with its columns written as rows 0 to 2 of a 4 x 4, for row vectors; the last bit of an
// element may differ from eulerToMatrix3's.
lum::Mat4f eulerToMatrix4Transposed(float x, float y, float z);
// Rotation, then per-axis scale, then translation; angles in radians.
lum::Mat4f composeTransform3D(lum::Vec3f translation, lum::Vec3f scale, lum::Vec3f angles);
// composeTransform3D with scale z 1 and translation z 0; all three angles take part.
lum::Mat4f composeTransform2D(lum::Vec2f translation, lum::Vec2f scale, lum::Vec3f angles);
// a*b in storage-order numbering.
lum::Mat4f multiply(const lum::Mat4f& a, const lum::Mat4f& b);

} // namespace Ulvo::LumoraShaderInterface
