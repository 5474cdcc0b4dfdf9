#include "lights/PhotometricLightSupport.h"

#include "UlvoLumoraShaderInterface/GenericPhotometricLight.h"
#include "UlvoLumoraShaderInterface/GeometryHelper.h"
#include "core/InterfaceUtilTransforms.h"
#include "core/VectorMath.h"

#include <cmath>
#include <utility>

namespace Ulvo::LumoraShaderInterface {

namespace {

constexpr float kPi = 3.1415927f;

// Budgets of the builders (roughly triangles).
constexpr int kRoundCount = 64;
constexpr int kTwoSidedDiscCount = 128;
constexpr int kQuadCount = 2;

// A disc that faces within this cosine of -z, under a distribution that lights one side only, is drawn
// one-sided.
constexpr float kOneSidedFacing = 0.99f;
// A web that reaches further than this from its first vertical angle lights both sides of a flat emitter.
constexpr float kOneSidedSpan = 90.0f;
const lum::Vec3f kDown{0.0f, 0.0f, -1.0f};

// The quad's y axis onto -z and its z axis onto +y: it faces -z with its length along y.
lum::Mat4f facingDown()
{
    lum::Mat4f m;
    m.m[5] = 0.0f;
    m.m[6] = -1.0f;
    m.m[9] = 1.0f;
    m.m[10] = 0.0f;
    return m;
}

float overriddenFromZero(const DVarDouble& variable, float value)
{
    const double forced = variable.value();
    return forced >= 0.0 ? static_cast<float>(forced) : value;
}

float lengthOf(const lum::Vec3f& v)
{
    return std::sqrt(squaredLength(v));
}

// Surface over largest projected area of a cylinder, times the distribution's share; a cylinder without
// length has no such ratio, and counts as an emitter without factor.
float roundFactor(float length, float radius, float share)
{
    const float factor = ((length + radius) * kPi) / length * share;
    return std::isfinite(factor) ? factor : 1.0f;
}

lum::Vec3f lineOrientation()
{
    return lum::Vec3f{static_cast<float>(LineLightOrientation[0]),
                      static_cast<float>(LineLightOrientation[1]),
                      static_cast<float>(LineLightOrientation[2])};
}

} // namespace

lum::Mat4f scaling(float x, float y, float z)
{
    lum::Mat4f m;
    m.m[0] = x;
    m.m[5] = y;
    m.m[10] = z;
    return m;
}

lum::Mat4f turnYOnto(const lum::Vec3f& v)
{
    const float length = lengthOf(v);
    lum::Mat4f turn;
    if (!(length > 0.0f) || !std::isfinite(length)) return turn;
    const lum::Vec3f u{v.x / length, v.y / length, v.z / length};
    const float c = u.y;
    if (c > 0.9999f) return turn;
    if (c < -0.9999f) {
        turn.m[0] = -1.0f;
        turn.m[5] = -1.0f;
        return turn;
    }
    const lum::Vec3f k = normalized(lum::Vec3f{u.z, 0.0f, -u.x});
    const float s = std::sqrt(1.0f - c * c);
    const float axis[3] = {k.x, k.y, k.z};
    // Rodrigues' R = c I + s [k]x + (1 - c) k k^T maps column vectors; a row vector needs its transpose.
    const float cross[3][3] = {{0.0f, -k.z, k.y}, {k.z, 0.0f, -k.x}, {-k.y, k.x, 0.0f}};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            turn.m[4 * row + column] =
                (row == column ? c : 0.0f) + s * cross[column][row] + (1.0f - c) * axis[column] * axis[row];
    return turn;
}

PhotometricEmitter buildPhotometricEmitter(const GenericPhotometricLight& light, lum::THandle geometry,
                                           int distribution, double unitFactor, float verticalSpan)
{
    int shape = light.get_lightobjectareatype();
    if (light.get_isLinearLight()) shape = ShapeLine;
    if (PhotometricLightShape.value() != -1) shape = PhotometricLightShape.value();

    // The point's radius and the thickness of two-sided flat emitters, in scene units.
    const float pointRadius = static_cast<float>(0.005 / unitFactor);
    const float thickness = static_cast<float>(0.001 / unitFactor);

    float width = light.get_rectangle_width();
    float length = light.get_rectangle_length();
    float discRadius = light.get_disc_radius();
    lum::Vec3f facing = light.get_disc_normal();
    // The diffuse distribution lights one side: its point is a small disc facing down, its line a rectangle.
    if (distribution == DistributionDiffuse) {
        if (shape == ShapePoint) {
            shape = ShapeDisc;
            discRadius = pointRadius;
            facing = kDown;
        } else if (shape == ShapeLine) {
            shape = ShapeRectangle;
            if (LineLightDiffuseOrientationSwap.value()) std::swap(width, length);
        }
    }

    PhotometricEmitter emitter{shape, 1.0f};
    const bool oneSidedLight = verticalSpan <= kOneSidedSpan && distribution != DistributionSphere;
    lum::Mat4f placement;
    void (*build)(lum::THandle&, int, const lum::Mat4f*) = nullptr;
    int count = kRoundCount;
    switch (shape) {
    case ShapePoint:
        placement = scaling(2.0f * pointRadius, 2.0f * pointRadius, 2.0f * pointRadius);
        build = &GeometryHelper::createSphere;
        emitter.factor = 4.0f;
        break;
    case ShapeRectangle:
        if (oneSidedLight) {
            placement = multiply(scaling(width, 1.0f, length), facingDown());
            build = &GeometryHelper::createQuad;
            count = kQuadCount;
        } else {
            placement = scaling(width, length, thickness);
            emitter.factor = 2.0f;
        }
        break;
    case ShapeDisc: {
        const lum::Mat4f turn = turnYOnto(light.get_disc_normal());
        if (oneSidedLight && dot(normalizedOrZero(facing), kDown) > kOneSidedFacing) {
            placement = multiply(scaling(2.0f * discRadius, 2.0f * discRadius, 2.0f * discRadius), turn);
            build = &GeometryHelper::createDisc;
        } else {
            placement = multiply(scaling(2.0f * discRadius, thickness, 2.0f * discRadius), turn);
            build = &GeometryHelper::createCylinder;
            count = kTwoSidedDiscCount;
            emitter.factor = 2.0f;
        }
        break;
    }
    case ShapeSphere: {
        const float radius = overriddenFromZero(PhotometricLightSphereRadius, light.get_sphere_radius());
        placement = scaling(2.0f * radius, 2.0f * radius, 2.0f * radius);
        build = &GeometryHelper::createSphere;
        emitter.factor = 4.0f;
        break;
    }
    case ShapeCylinder:
    case ShapeLine: {
        const bool line = shape == ShapeLine;
        const lum::Vec3f axis = line ? lineOrientation() : light.get_cylinder_axis();
        // The line's diameter is its width; the axis's length scales the length.
        const float radius =
            line ? width / 2.0f
                 : overriddenFromZero(PhotometricLightCylinderRadius, light.get_cylinder_radius());
        const float cylinderLength =
            (line ? length
                  : overriddenFromZero(PhotometricLightCylinderLength, light.get_cylinder_length())) *
            lengthOf(axis);
        const float share = line && distribution != DistributionWeb ? 0.5f : 1.0f;
        placement = multiply(scaling(2.0f * radius, cylinderLength, 2.0f * radius), turnYOnto(axis));
        build = &GeometryHelper::createCylinder;
        emitter.factor = roundFactor(cylinderLength, radius, share);
        break;
    }
    default:
        // No mesh: the geometry keeps the last shape it was given.
        return emitter;
    }

    if (!lum::hasIndex(geometry)) return emitter;
    if (build != nullptr)
        build(geometry, count, &placement);
    else
        GeometryHelper::createBox(geometry, &placement);
    return emitter;
}

} // namespace Ulvo::LumoraShaderInterface
