/*
 * Checks the texture matrix helpers and the look-at frame against matrices and points worked out
 * by hand. A matrix is 16 floats indexed row by row and a point is a row multiplied from the left,
 * so the translation sits in elements 12 to 14. Expected matrices are written with rows and
 * compared through expectNear, or a point is sent through the matrix first; where the exact
 * rounding counts, the tests use EXPECT_EQ instead. Angles set on a texture are degrees, while the
 * free functions take radians.
 */
#include "UlvoLumoraShaderInterface/InterfaceUtil.h"
#include "UlvoLumoraShaderInterface/TextureInfoBitmap.h"
#include "UlvoLumoraShaderInterface/TextureInfoProcedural.h"

#include "core/InterfaceUtilTransforms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace ulsi = Ulvo::LumoraShaderInterface;

namespace {

// An absolute bound: the float cosine of a quarter turn is about -4e-8 and not 0, and that must
// pass. Near 21 neighbouring floats lie about 2e-6 apart, so there the comparison is as good as
// exact.
constexpr float kTolerance = 1e-6f;

// Takes the values in index order, so a list reads as four rows of four. Pass 16 values: the count
// is not checked, and a shorter list leaves the tail as the default matrix has it.
lum::Mat4f rows(std::initializer_list<float> values)
{
    lum::Mat4f m;
    int i = 0;
    for (float v : values)
        m[i++] = v;
    return m;
}

void expectNear(const lum::Mat4f& actual, const lum::Mat4f& expected)
{
    // Goes on after a mismatch, so one run shows every wrong element with its index.
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual[i], expected[i], kTolerance) << "element " << i;
}

// A row point (x, y, z, 1) times the matrix.
lum::Vec3f transformPoint(const lum::Mat4f& m, lum::Vec3f p)
{
    // The last row is added unscaled because the fourth coordinate is 1. The fourth column is not
    // read, so there is no division by a fourth coordinate.
    return lum::Vec3f{p.x * m[0] + p.y * m[4] + p.z * m[8] + m[12],
                      p.x * m[1] + p.y * m[5] + p.z * m[9] + m[13],
                      p.x * m[2] + p.y * m[6] + p.z * m[10] + m[14]};
}

void expectNear(lum::Vec3f actual, lum::Vec3f expected)
{
    EXPECT_NEAR(actual.x, expected.x, kTolerance);
    EXPECT_NEAR(actual.y, expected.y, kTolerance);
    EXPECT_NEAR(actual.z, expected.z, kTolerance);
}

// A kind that is neither placed in texture coordinates nor in object space.
class UnplacedTextureInfo : public ulsi::TextureInfo {
public:
    ulsi::TextureInfo* clone() const override { return new UnplacedTextureInfo(*this); }
};

} // namespace

TEST(InterfaceUtilTransforms, TextureTransformOfEachKind)
{
    ulsi::TextureInfo_Noise noise; // object space
    noise.set_offset(lum::Vec3f{1.0f, 2.0f, 3.0f});
    ulsi::TextureInfo_UnifiedBitmap bitmap; // texture coordinates
    // With scale (2, 4) and offset (0.5, 0) the point (1, 1) goes to (2 - 0.5, 4 - 0) = (1.5, 4):
    // the offset is subtracted after scaling and is not scaled itself.
    bitmap.set_scale(lum::Vec2f{2.0f, 4.0f});
    bitmap.set_offset(lum::Vec2f{0.5f, 0.0f});
    UnplacedTextureInfo unplaced;
    // The angles are set to show that they have no effect on such a kind; with angles of zero an
    // identity result would prove little.
    unplaced.set_angle(lum::Vec3f{10.0f, 20.0f, 30.0f});

    struct Case {
        const char* name;
        const ulsi::TextureInfo* info;
        lum::Mat4f expected;
    };
    const Case cases[] = {
        {"3D offset is negated", &noise, rows({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -1, -2, -3, 1})},
        {"2D scale and negated offset", &bitmap, rows({2, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1, 0, -0.5f, 0, 0, 1})},
        {"other kinds give the identity", &unplaced, lum::Mat4f{}},
    };
    for (const Case& c : cases) {
        // The failing line lies inside expectNear for all cases, so the trace is what tells which
        // case it was.
        SCOPED_TRACE(c.name);
        expectNear(ulsi::InterfaceUtil::calcTransformMatrix(*c.info), c.expected);
    }
}

TEST(InterfaceUtilTransforms, AnglesAreDegreesInSinglePrecision)
{
    ulsi::TextureInfo_UnifiedBitmap bitmap;
    bitmap.set_angle(lum::Vec3f{0.0f, 0.0f, 90.0f});
    const lum::Mat4f m = ulsi::InterfaceUtil::calcTransformMatrix(bitmap);
    // Both the product and the calls to cos and sin stay in float. Worked out in double and
    // rounded at the end, the last bit could differ, and the exact comparisons below would fail.
    const float radians = 90.0f * 0.017453292f;
    EXPECT_EQ(m[0], std::cos(radians));
    EXPECT_EQ(m[1], std::sin(radians));
    // The x axis lands on the y axis.
    expectNear(transformPoint(m, lum::Vec3f{1, 0, 0}), lum::Vec3f{0, 1, 0});
}

TEST(InterfaceUtilTransforms, RotationTurnsXFirstThenYThenZ)
{
    const float quarter = 90.0f * ulsi::kDegreesToRadians;
    // In the opposite order (0, 1, 0) would go to (-1, 0, 0) about z and stay there about x, so
    // this point tells the two orders apart.
    const lum::Mat4f xThenZ = ulsi::eulerToMatrix4Transposed(quarter, 0.0f, quarter);
    // About x, y goes to z, which the turn about z keeps; x stays under the first turn and goes to y.
    expectNear(transformPoint(xThenZ, lum::Vec3f{0, 1, 0}), lum::Vec3f{0, 0, 1});
    expectNear(transformPoint(xThenZ, lum::Vec3f{1, 0, 0}), lum::Vec3f{0, 1, 0});
    const lum::Mat4f yOnly = ulsi::eulerToMatrix4Transposed(0.0f, quarter, 0.0f);
    expectNear(transformPoint(yOnly, lum::Vec3f{0, 0, 1}), lum::Vec3f{1, 0, 0});
}

TEST(InterfaceUtilTransforms, RotationElementsKeepTheirProductOrder)
{
    // At these angles elements 4 and 9 round differently when their factors are multiplied in another order.
    const float x = 10.0f * ulsi::kDegreesToRadians;
    const float y = 50.0f * ulsi::kDegreesToRadians;
    const float z = 10.0f * ulsi::kDegreesToRadians;
    const float cx = std::cos(x), sx = std::sin(x);
    const float cy = std::cos(y), sy = std::sin(y);
    const float cz = std::cos(z), sz = std::sin(z);
    // Row i is where axis i lands after the turns about x, y and z. The factors stand in the order
    // the function has to use: float products are not associative, so (sx * sy) * cz and sx * (sy
    // * cz) may differ in the last bit.
    const float expected[4][4] = {
        {cz * cy, sz * cy, -sy, 0},
        {sx * sy * cz - cx * sz, sx * sy * sz + cx * cz, sx * cy, 0},
        {cx * sy * cz + sx * sz, cx * sy * sz - sx * cz, cx * cy, 0},
        {0, 0, 0, 1},
    };
    const lum::Mat4f m = ulsi::eulerToMatrix4Transposed(x, y, z);
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            EXPECT_EQ(m[4 * row + column], expected[row][column]) << "row " << row << " column " << column;
}

TEST(InterfaceUtilTransforms, CompositionTurnsThenScalesThenMoves)
{
    const float quarter = 90.0f * ulsi::kDegreesToRadians;
    const lum::Mat4f m2 =
        ulsi::composeTransform2D(lum::Vec2f{10, 20}, lum::Vec2f{2, 1}, lum::Vec3f{0, 0, quarter});
    // (1, 0) turns to (0, 1), keeps it under the scale (2, 1), then moves by (10, 20).
    expectNear(transformPoint(m2, lum::Vec3f{1, 0, 0}), lum::Vec3f{10, 21, 0});
    // (0, 1, 0) turns to (0, 0, 1), the scale makes it (0, 0, 5) and the offset moves it to (1, 2,
    // 8). Scaling before the turn would give (1, 2, 4). The offset is added as given here, whereas
    // calcTransformMatrix yields it negated.
    const lum::Mat4f m3 =
        ulsi::composeTransform3D(lum::Vec3f{1, 2, 3}, lum::Vec3f{1, 1, 5}, lum::Vec3f{quarter, 0, 0});
    expectNear(transformPoint(m3, lum::Vec3f{0, 1, 0}), lum::Vec3f{1, 2, 8});
    // The 2D form keeps the third axis unscaled and unmoved.
    expectNear(transformPoint(ulsi::composeTransform2D(lum::Vec2f{1, 1}, lum::Vec2f{3, 3}, lum::Vec3f{}),
                              lum::Vec3f{0, 0, 1}),
               lum::Vec3f{1, 1, 1});
}

TEST(InterfaceUtilTransforms, DecalTransformAppliesAfterTextureTransformOnlyWhileDecal)
{
    ulsi::TextureInfo_UnifiedBitmap bitmap;
    bitmap.set_scale(lum::Vec2f{2.0f, 2.0f});
    // Set while the bitmap is not yet a decal, so the first check below shows that the matrix has
    // no effect until the flag is on. Applied before the scale, it would take (1, 0) to (6, 6) and
    // then to (12, 12).
    bitmap.set_decal_transform(rows({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 0, 1}));

    expectNear(transformPoint(ulsi::InterfaceUtil::calcTransformMatrix(bitmap), lum::Vec3f{1, 0, 0}),
               lum::Vec3f{2, 0, 0});
    bitmap.set_is_decal(true);
    // Scaled by the texture first (2, 0), then moved by the decal.
    expectNear(transformPoint(ulsi::InterfaceUtil::calcTransformMatrix(bitmap), lum::Vec3f{1, 0, 0}),
               lum::Vec3f{7, 6, 0});
}

TEST(InterfaceUtilTransforms, ReductionKeepsRowsAndColumnsZeroOneThree)
{
    lum::Mat4f numbered;
    // Each value equals its index, so a reduced element names the element it came from.
    for (int i = 0; i < 16; ++i)
        numbered[i] = static_cast<float>(i);
    const lum::Mat3f reduced = ulsi::InterfaceUtil::convert3fTransformMatrix(numbered);
    const float expected[9] = {0, 1, 3, 4, 5, 7, 12, 13, 15};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(reduced[i], expected[i]) << "element " << i;

    ulsi::TextureInfo_UnifiedBitmap bitmap;
    bitmap.set_scale(lum::Vec2f{2.0f, 4.0f});
    bitmap.set_offset(lum::Vec2f{0.5f, 0.0f});
    const lum::Mat3f texture =
        ulsi::InterfaceUtil::convert3fTransformMatrix(ulsi::InterfaceUtil::calcTransformMatrix(bitmap));
    // The translation moves from elements 12 and 13 to 6 and 7. A row (u, v, 1) times this matrix
    // gives the same u and v as the full matrix does for z = 0.
    const float expectedTexture[9] = {2, 0, 0, 0, 4, 0, -0.5f, 0, 1};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(texture[i], expectedTexture[i]) << "element " << i;
}

TEST(InterfaceUtilTransforms, LookAtPlacesObjectAtEyeFacingTarget)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        lum::Vec3f eye, target;
        lum::Mat4f expected;
    };
    // Rows 0 to 2 are the object's own axes and row 3 is the eye. The z axis points from the
    // target back to the eye: from (5, 0, 0) it is (1, 0, 0), and x is up cross z, (0, 1, 0) x (1,
    // 0, 0) = (0, 0, -1).
    const Case cases[] = {
        {"already facing -z", {0, 0, 0}, {0, 0, -5}, lum::Mat4f{}},
        {"eye on target looks along -z",
         {1, 2, 3},
         {1, 2, 3},
         rows({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1})},
        {"target not a number looks along -z",
         {1, 2, 3},
         {nan, 0, 0},
         rows({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1})},
        {"from +x at the origin",
         {5, 0, 0},
         {0, 0, 0},
         rows({0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 5, 0, 0, 1})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Filled with nines so that an element lookAt fails to write shows up, also in the cases
        // that fall back to -z.
        lum::Mat4f result = rows({9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9});
        ulsi::InterfaceUtil::lookAt(c.eye, c.target, lum::Vec3f{0, 1, 0}, result);
        expectNear(result, c.expected);
    }

    // The local y axis follows the up vector as near as the direction allows.
    lum::Mat4f tilted;
    // The z axis is (0, 0, 1); taking that part out of the up vector (0, 1, 1) leaves (0, 1, 0) as
    // the y axis.
    ulsi::InterfaceUtil::lookAt(lum::Vec3f{0, 0, 5}, lum::Vec3f{}, lum::Vec3f{0, 1, 1}, tilted);
    expectNear(tilted, rows({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 5, 1}));
}

// Looking along the up vector, or with no usable up vector, takes the world axis least aligned with the
// direction as up: the frame stays orthonormal and right-handed instead of not a number.
TEST(InterfaceUtilTransforms, LookAtAlongTheUpVectorTakesAnotherUpAxis)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        lum::Vec3f eye, up;
        lum::Mat4f expected;
    };
    // On a tie the earlier of x, y and z wins. From (0, 5, 0) the z axis is (0, 1, 0); x and z are
    // equally far from it, so x becomes up and the first row is (1, 0, 0) x (0, 1, 0) = (0, 0, 1).
    // The up vector of length 7 must give the same frame as the one of length 1.
    const Case cases[] = {
        {"down the up axis", {0, 5, 0}, {0, 1, 0}, rows({0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 5, 0, 1})},
        {"up the up axis", {0, -2, 0}, {0, 1, 0}, rows({0, 0, -1, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, -2, 0, 1})},
        {"scaled up vector", {0, 5, 0}, {0, 7, 0}, rows({0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 5, 0, 1})},
        {"zero up vector", {0, 0, 5}, {0, 0, 0}, rows({0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 5, 1})},
        {"up not a number", {0, 0, 5}, {nan, 0, 0}, rows({0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 5, 1})},
        {"along x with up x", {3, 0, 0}, {1, 0, 0}, rows({0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 3, 0, 0, 1})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lum::Mat4f result;
        ulsi::InterfaceUtil::lookAt(c.eye, lum::Vec3f{}, c.up, result);
        expectNear(result, c.expected);
    }
}
