#pragma once

#include "core/InterfaceUtilTransforms.h"

#include "Ulvo/Marl/IAssetAdapter.h"
#include "halvard/units.h"
#include "lum/types.h"

// Placement of texture descriptions: the "texture_" asset properties, the Euler rotations and the step
// that takes a placement offset into pattern space. Shared by the description kinds.
namespace Ulvo::LumoraShaderInterface {

// The rotation of eulerToMatrix3 in the upper left of a 4 x 4, the rest of the last row and column zero, 1 in
// the corner.
lum::Mat4f eulerToMatrix4(const lum::Vec3f& radians);

// A float with its unit, converted to the target unit; false and `value` untouched when absent.
bool readFloatProperty(const char* name, const Ulvo::Marl::IAssetAdapter& adapter, float& value,
                       halvard::platform::data::units::tUnit unit);
// Three floats, unconverted; false and `value` untouched when absent.
bool readVec3Property(const char* name, const Ulvo::Marl::IAssetAdapter& adapter, lum::Vec3f& value);
// A length converted to the target unit, 0 when absent.
float readLengthProperty(const char* name, const Ulvo::Marl::IAssetAdapter& adapter,
                         halvard::platform::data::units::tUnit unit);

// Scale (reciprocal real-world size times "texture_UVScale"), offset and angle.z ("texture_WAngle",
// untouched when absent) of a 2D asset. angle.x and angle.y are not touched.
void readTransform2D(const Ulvo::Marl::IAssetAdapter& adapter, halvard::platform::data::units::tUnit unit,
                     lum::Vec2f& scale, lum::Vec2f& offset, lum::Vec3f& angle);
// Offset of a 3D asset; angle ("texture_Angle") and scale ("texture_Tiling") only when the asset has them.
void readTransform3D(const Ulvo::Marl::IAssetAdapter& adapter, halvard::platform::data::units::tUnit unit,
                     lum::Vec3f& scale, lum::Vec3f& offset, lum::Vec3f& angle);

// The offset as the homogeneous point (x, y, 1), rotated by the angles (degrees) and scaled.
lum::Vec2f placeOffset2D(const lum::Vec2f& offset, const lum::Vec2f& scale, const lum::Vec3f& angleDegrees);
// The offset rotated by the angles (degrees), then scaled per axis.
lum::Vec3f placeOffset3D(const lum::Vec3f& offset, const lum::Vec3f& scale, const lum::Vec3f& angleDegrees);

} // namespace Ulvo::LumoraShaderInterface
