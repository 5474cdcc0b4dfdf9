/*
 * Reads a texture's placement from an asset adapter and takes its offset into pattern space. Small
 * helpers fetch one property each, converting those that carry a unit, and readTransform2D and
 * readTransform3D combine them into scale, offset and angle. An absent property leaves a default
 * or the caller's own value, depending on the helper. placeOffset2D and placeOffset3D take an
 * offset, a scale and angles in degrees, rotate first and scale afterwards.
 */
#include "textures/TexturePlacement.h"

#include "UlvoLumoraShaderInterface/Parameter.h"

#include <cmath>

namespace Ulvo::LumoraShaderInterface {

using halvard::platform::data::units::tUnit;
using Ulvo::Marl::IAssetAdapter;

namespace {

// Length reads preset the answer so that an adapter which reports success without writing both outputs
// still yields a defined value: 1 in inches.
constexpr float kLengthPresetValue = 1.0f;
constexpr int kLengthPresetUnit = halvard::platform::data::units::kUnitInch;

bool readLength(const char* name, const IAssetAdapter& adapter, tUnit unit, float& length)
{
    float value = kLengthPresetValue;
    int valueUnit = kLengthPresetUnit;
    if (!adapter.getFloatWithUnit(name, value, valueUnit)) return false;
    length = AParameter::ConvertUnit(value, valueUnit, unit);
    return true;
}

} // namespace

lum::Mat4f eulerToMatrix4(const lum::Vec3f& radians)
{
    const lum::Mat3f r = eulerToMatrix3(radians);
    lum::Mat4f m;
    // Writes only the nine rotation entries, for example r[5] to m[6]. The rest stays as the
    // default Mat4f has it, so the zeros and the corner 1 have to come from that constructor.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            m[4 * row + column] = r[3 * row + column];
    return m;
}

bool readFloatProperty(const char* name, const IAssetAdapter& adapter, float& value, tUnit unit)
{
    // Reads into a local, so an adapter that writes something and then reports failure cannot
    // change value.
    float read = value;
    int readUnit = 0;
    if (!adapter.getFloatWithUnit(name, read, readUnit)) return false;
    value = AParameter::ConvertUnit(read, readUnit, unit);
    return true;
}

bool readVec3Property(const char* name, const IAssetAdapter& adapter, lum::Vec3f& value)
{
    lum::Vec3f read = value;
    if (!adapter.getVec3(name, read)) return false;
    value = read;
    return true;
}

float readLengthProperty(const char* name, const IAssetAdapter& adapter, tUnit unit)
{
    float length = 0.0f;
    // The result can be ignored, since readLength leaves length at 0 on failure.
    readLength(name, adapter, unit, length);
    return length;
}

void readTransform2D(const IAssetAdapter& adapter, tUnit unit, lum::Vec2f& scale, lum::Vec2f& offset,
                     lum::Vec3f& angle)
{
    offset.x = readLengthProperty("texture_RealWorldOffsetX", adapter, unit);
    offset.y = readLengthProperty("texture_RealWorldOffsetY", adapter, unit);
    float u = 0.0f, v = 0.0f;
    readFloatProperty("texture_UOffset", adapter, u, unit);
    readFloatProperty("texture_VOffset", adapter, v, unit);
    offset.x += u;
    offset.y += v;

    float wx = 0.0f, wy = 0.0f;
    // The single size takes precedence; the X and Y sizes are then not read at all.
    if (adapter.hasProperty("texture_RealWorldScale")) {
        wx = wy = readLengthProperty("texture_RealWorldScale", adapter, unit);
    } else {
        wx = readLengthProperty("texture_RealWorldScaleX", adapter, unit);
        wy = readLengthProperty("texture_RealWorldScaleY", adapter, unit);
    }
    // A missing or zero real-world size means one repetition per texture unit.
    if (wx == 0.0f) wx = 1.0f;
    if (wy == 0.0f) wy = 1.0f;
    float k = 1.0f;
    readFloatProperty("texture_UVScale", adapter, k, unit);
    // A size of 2 with a factor k of 3 gives 1 / 2 * 3 = 1.5; without the property k stays 1.
    scale.x = 1.0f / wx * k;
    scale.y = 1.0f / wy * k;

    readFloatProperty("texture_WAngle", adapter, angle.z, unit);
}

void readTransform3D(const IAssetAdapter& adapter, tUnit unit, lum::Vec3f& scale, lum::Vec3f& offset,
                     lum::Vec3f& angle)
{
    offset.x = readLengthProperty("texture_RealWorldOffsetX", adapter, unit);
    offset.y = readLengthProperty("texture_RealWorldOffsetY", adapter, unit);
    offset.z = readLengthProperty("texture_RealWorldOffsetZ", adapter, unit);
    lum::Vec3f t;
    readVec3Property("texture_Offset", adapter, t);
    offset.x += t.x;
    offset.y += t.y;
    offset.z += t.z;
    // Angle and scale keep the caller's values when absent, so both need a value before the call.
    readVec3Property("texture_Angle", adapter, angle);
    // The 3D scale is a tiling factor, taken as read.
    readVec3Property("texture_Tiling", adapter, scale);
}

lum::Vec2f placeOffset2D(const lum::Vec2f& offset, const lum::Vec2f& scale, const lum::Vec3f& angleDegrees)
{
    const lum::Mat3f r =
        eulerToMatrix3({angleDegrees.x * kDegreesToRadians, angleDegrees.y * kDegreesToRadians,
                        angleDegrees.z * kDegreesToRadians});
    // With all angles 0, offset (2, 3) and scale (0.5, 0.25) give (1, 0.75).
    return {scale.x * (r[0] * offset.x + r[1] * offset.y + r[2]),
            scale.y * (r[3] * offset.x + r[4] * offset.y + r[5])};
}

lum::Vec3f placeOffset3D(const lum::Vec3f& offset, const lum::Vec3f& scale, const lum::Vec3f& angleDegrees)
{
    const lum::Mat4f r =
        eulerToMatrix4({angleDegrees.x * kDegreesToRadians, angleDegrees.y * kDegreesToRadians,
                        angleDegrees.z * kDegreesToRadians});
    const float s[3] = {scale.x, scale.y, scale.z};
    // Row i of the rotation starts at r[4 * i]; its fourth entry is zero and is left out of the
    // sum.
    float placed[3];
    for (int i = 0; i < 3; ++i)
        placed[i] = s[i] * (r[4 * i] * offset.x + r[4 * i + 1] * offset.y + r[4 * i + 2] * offset.z);
    return {placed[0], placed[1], placed[2]};
}

} // namespace Ulvo::LumoraShaderInterface
