/*
 * Checks which emitter mesh a GenericPhotometricLight builds for its shape, distribution, profile
 * file and debug values, and by what factor it scales the intensity. A case configures a new
 * light, runs update() once, and compares the light's geometry with a mesh that GeometryHelper
 * builds from the expected placement in a separate geometry. The factor is read back from the
 * uniform the shader received. Debug values are set through static calls, outside the light, so
 * they go in after the configuration and are reset right after the update. The remaining tests
 * cover scene units, unknown shape codes, degenerate sizes, the turn of the y axis onto a
 * direction, and refused uniforms.
 */
#include "UlvoLumoraShaderInterface/GenericPhotometricLight.h"
#include "UlvoLumoraShaderInterface/GeometryHelper.h"

#include "core/InterfaceUtilTransforms.h"
#include "lights/PhotometricLightSupport.h"
#include "lights/PhotometricLightTestSupport.h"

#include "lum/lum.h"
#include "lum/recorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace ulsi = Ulvo::LumoraShaderInterface;
namespace recorder = lum::recorder;
using ulsi::GenericPhotometricLight;
using ulsi::GeometryHelper;
using ulsi::UnicodeString;

constexpr float kPi = 3.1415927f;

// The builder expected to have made the light's mesh, which is not the same as the light's shape
// code: a rectangle may come out as Quad or Box, a disc as Disc or Cylinder.
enum class Mesh { Sphere, Cylinder, Disc, Quad, Box };

// Rows of the linear part; no translation.
lum::Mat4f rows(lum::Vec3f x, lum::Vec3f y, lum::Vec3f z)
{
    // The fourth row and column are not written and keep the values of a default matrix. The rows
    // are the images of the axes: a point (x, y, z) goes to x times the first, y times the second
    // and z times the third.
    lum::Mat4f m;
    const lum::Vec3f r[] = {x, y, z};
    for (int i = 0; i < 3; ++i) {
        m.m[4 * i + 0] = r[i].x;
        m.m[4 * i + 1] = r[i].y;
        m.m[4 * i + 2] = r[i].z;
    }
    return m;
}

// The mesh as GeometryHelper builds it with the placement, in a geometry of the test's own.
recorder::GeometryState expectedMesh(Mesh mesh, int count, const lum::Mat4f& placement)
{
    // A separate geometry, so that building the expected mesh cannot touch the one under test.
    lum::THandle geometry = ulsi_test::newRendererObject(lum::ClassGeometry);
    switch (mesh) {
    case Mesh::Sphere:
        GeometryHelper::createSphere(geometry, count, &placement);
        break;
    case Mesh::Cylinder:
        GeometryHelper::createCylinder(geometry, count, &placement);
        break;
    case Mesh::Disc:
        GeometryHelper::createDisc(geometry, count, &placement);
        break;
    case Mesh::Quad:
        GeometryHelper::createQuad(geometry, count, &placement);
        break;
    // The box has a fixed tessellation and takes no count, so cases with Mesh::Box give 0.
    case Mesh::Box:
        GeometryHelper::createBox(geometry, &placement);
        break;
    }
    // The state has to be read before the handle is destroyed.
    recorder::GeometryState state = recorder::geometry(geometry);
    lum::handle_internal::destroy(geometry);
    return state;
}

// Compares positions, normals and indices; uv and tangents are left to the tests of
// GeometryHelper. Equal indices also prove the same tessellation, so a wrong count fails here even
// where the outline agrees.
void expectSameMesh(const recorder::GeometryState& actual, const recorder::GeometryState& expected)
{
    ASSERT_EQ(actual.positions.size(), expected.positions.size());
    ASSERT_EQ(actual.indices, expected.indices);
    for (std::size_t i = 0; i < expected.positions.size(); ++i) {
        ulsi_test::expectNear(actual.positions[i], expected.positions[i], 1e-5f);
        ulsi_test::expectNear(actual.normals[i], expected.normals[i], 1e-5f);
        // One wrong placement moves nearly the whole mesh, so the loop stops at the first
        // difference instead of reporting each vertex.
        if (::testing::Test::HasFailure()) {
            ADD_FAILURE() << "first difference at vertex " << i;
            return;
        }
    }
}

using Configure = std::function<void(GenericPhotometricLight&)>;
using DebugValues = std::vector<std::pair<const char*, const char*>>;

// The profile given to the light: none, one whose vertical angles end at 90 degrees, or one that
// ends just beyond, at 90.01. The last step decides between a one-sided and a two-sided emitter.
enum class WebFile { None, Span90, Span9001 };

// One light setup and the mesh, placement and factor it must lead to.
struct ShapeCase {
    const char* label;
    // As the labels of the cases have it: 0 sphere, 1 spot, 2 diffuse, 3 web.
    int distribution;
    // May be null, which leaves the light at its defaults.
    Configure configure;
    // Names and values of debug variables in force during the update; they take precedence over
    // what configure has set.
    DebugValues debug;
    WebFile web;
    Mesh mesh;
    int count;
    // The matrix expected to reach the mesh builder. The meshes have a diameter or side of 1, so
    // its rows hold whole widths and diameters, not radii.
    lum::Mat4f placement;
    // The values match the emitter's surface divided by the area it shows from the side: 1 for a
    // one-sided flat emitter, 2 for a two-sided one, 4 for a sphere. A cylinder of radius r and
    // length L has 2 pi r (L + r) over 2 r L, which is pi (L + r) / L.
    float factor;
};

class PhotometricLightShape : public ulsi_test::PhotometricLightTest {
protected:
    void SetUp() override
    {
        // The base runs first, since the lines below use its writeFile and m_light.
        PhotometricLightTest::SetUp();
        m_span90 = writeFile("span90.ies", ulsi_test::hemisphereWeb());
        // A last angle of 90.01 lies just past the horizontal, so the cases pin the switch to
        // two-sided emitters close to 90.
        m_span9001 =
            writeFile("span9001.ies", ies_test::webText(1, {0, 45, 90.01}, {0, 90, 180, 270},
                                                        [](int v, int) { return 2000.0 - 600.0 * v; }));
        // The colour (1, 1, 1), so that the web's "rgbLightColor" shows the emitter factor times 1500.
        m_light->set_lightColorUnits(1);
    }

    // The emitter factor as the shader received it: the intensity over 1500.
    float sentFactor(int distribution)
    {
        // The web distribution sends no separate intensity to read, so the factor is taken from
        // the light colour, which SetUp and updateNewLight keep at (1, 1, 1) times intensity.
        const float emitted = distribution == 3 ? sentVec3f("rgbLightColor").x : sentFloat("intensity");
        return emitted / 1500.0f;
    }

    // A new light of the distribution and file, configured, after one update with the debug values in force.
    bool updateNewLight(int distribution, const UnicodeString& file, const Configure& configure,
                        const DebugValues& debug)
    {
        m_light.reset(new GenericPhotometricLight());
        m_light->set_lightColorUnits(1);
        // The common settings come before configure, so that a case can override them; the uniform
        // test below relies on this to change the colour units.
        m_light->set_distribution(distribution);
        m_light->set_lightProfileFileName(file);
        // Calling an empty std::function would throw, and several cases pass nullptr.
        if (configure) configure(*m_light);
        for (const auto& [name, value] : debug)
            ulsi::AShader::debugSetDVarByName(name, value);
        // The result is kept rather than asserted here, so that the debug variables are reset also
        // when the update fails and do not leak into the next case.
        const bool updated = m_light->update();
        ulsi_test::resetPhotometricDebugVariables();
        return updated;
    }

    // A failed ASSERT in here leaves run() only, so the remaining cases of the table are still
    // tried.
    void run(const ShapeCase& c)
    {
        SCOPED_TRACE(c.label);
        // Without a file the name stays empty, which the table describes as a web of span 0.
        const UnicodeString file = c.web == WebFile::Span90     ? m_span90
                                   : c.web == WebFile::Span9001 ? m_span9001
                                                                : UnicodeString();
        ASSERT_TRUE(updateNewLight(c.distribution, file, c.configure, c.debug));
        expectSameMesh(geometry(), expectedMesh(c.mesh, c.count, c.placement));
        // The tolerance is relative, as the factors range from 1 to about 4.
        EXPECT_NEAR(sentFactor(c.distribution), c.factor, 1e-5f * c.factor);
        ulsi_test::expectNoRefusedUniform(shader());
    }

    UnicodeString m_span90;
    UnicodeString m_span9001;
};

// The quad lies in the xz plane facing +y. These rows keep x as the width 2, stand z up as the
// length 3 along y, and turn the normal from +y to -z.
const lum::Mat4f kQuad2By3 = rows({2, 0, 0}, {0, 0, -1}, {0, 3, 0});
// The two-sided form of the same rectangle: 2 wide, 3 high and 0.001 thick.
const lum::Mat4f kBox2By3 = rows({2, 0, 0}, {0, 3, 0}, {0, 0, 0.001f});
// A cylinder along y with diameter 2 and length 3: the line takes the rectangle's width as its
// diameter and the rectangle's length as its own.
const lum::Mat4f kLine2By3 = rows({2, 0, 0}, {0, 3, 0}, {0, 0, 2});

void rectangle2By3(GenericPhotometricLight& light)
{
    light.set_lightobjectareatype(1);
    light.set_rectangle_width(2.0f);
    light.set_rectangle_length(3.0f);
}

// The line has no size setters of its own here; it shares those of the rectangle. Taking the width
// as a diameter gives radius 1, hence the factors with (3 + 1) / 3.
void line2By3(GenericPhotometricLight& light)
{
    light.set_lightobjectareatype(5);
    light.set_rectangle_width(2.0f);
    light.set_rectangle_length(3.0f);
}

// Radius 2 appears as 4 in the placements, because the unit disc has diameter 1.
void disc2(GenericPhotometricLight& light)
{
    light.set_lightobjectareatype(2);
    light.set_disc_radius(2.0f);
}

// Gives diameter 0.5 and length 4, so the factor is pi * 4.25 / 4, about 3.338.
void cylinderQuarterBy4(GenericPhotometricLight& light)
{
    light.set_lightobjectareatype(4);
    light.set_cylinder_radius(0.25f);
    light.set_cylinder_length(4.0f);
}

// The emitter mesh and factor of every shape, under the distributions that change them.
TEST_F(PhotometricLightShape, MeshAndFactorByShapeAndDistribution)
{
    // Flat emitters stay one-sided under spot, diffuse and webs up to 90 degrees, and become thin
    // solids with factor 2 where light also leaves the back. The line has pi (L + r) / L under the
    // web but half of it under the sphere distribution.
    const ShapeCase cases[] = {
        {"point",
         0,
         nullptr,
         {},
         WebFile::None,
         Mesh::Sphere,
         64,
         rows({0.01f, 0, 0}, {0, 0.01f, 0}, {0, 0, 0.01f}),
         4.0f},
        {"point under diffuse: a one-sided disc facing -z",
         2,
         nullptr,
         {},
         WebFile::None,
         Mesh::Disc,
         64,
         rows({0.01f, 0, 0}, {0, 0, -0.01f}, {0, 0.01f, 0}),
         1.0f},
        {"point under diffuse facing +x: still one-sided",
         2,
         [](GenericPhotometricLight& l) {
             // The point's disc follows the disc normal: its y row becomes (0.01, 0, 0). A real
             // disc with a normal this far from -z would turn two-sided; the point does not.
             l.set_disc_normal({1, 0, 0});
         },
         {},
         WebFile::None,
         Mesh::Disc,
         64,
         rows({0, -0.01f, 0}, {0.01f, 0, 0}, {0, 0, 0.01f}),
         1.0f},
        {"rectangle under spot", 1, rectangle2By3, {}, WebFile::None, Mesh::Quad, 2, kQuad2By3, 1.0f},
        {"rectangle under diffuse", 2, rectangle2By3, {}, WebFile::None, Mesh::Quad, 2, kQuad2By3, 1.0f},
        {"rectangle under sphere", 0, rectangle2By3, {}, WebFile::None, Mesh::Box, 0, kBox2By3, 2.0f},
        {"rectangle under a web of span 90.01",
         3,
         rectangle2By3,
         {},
         WebFile::Span9001,
         Mesh::Box,
         0,
         kBox2By3,
         2.0f},
        {"rectangle under a web of span 90",
         3,
         rectangle2By3,
         {},
         WebFile::Span90,
         Mesh::Quad,
         2,
         kQuad2By3,
         1.0f},
        {"rectangle under a web without file (span 0)",
         3,
         rectangle2By3,
         {},
         WebFile::None,
         Mesh::Quad,
         2,
         kQuad2By3,
         1.0f},
        {"disc under spot",
         1,
         disc2,
         {},
         WebFile::None,
         Mesh::Disc,
         64,
         rows({4, 0, 0}, {0, 0, -4}, {0, 4, 0}),
         1.0f},
        {"disc under sphere: two-sided",
         0,
         disc2,
         {},
         WebFile::None,
         Mesh::Cylinder,
         128,
         rows({4, 0, 0}, {0, 0, -0.001f}, {0, 4, 0}),
         2.0f},
        {"disc under a web of span 90.01: two-sided",
         3,
         disc2,
         {},
         WebFile::Span9001,
         Mesh::Cylinder,
         128,
         rows({4, 0, 0}, {0, 0, -0.001f}, {0, 4, 0}),
         2.0f},
        {"disc tilted beyond the facing test: two-sided",
         1,
         [](GenericPhotometricLight& l) {
             disc2(l);
             // Leans from -z by about 11.3 degrees, cosine 0.981, and that is already too far for
             // the one-sided disc. The expected placement first flattens the cylinder along y and
             // then turns y onto the normal; in the other order the thickness would be squeezed
             // along the wrong axis. turnYOnto has its own test below.
             l.set_disc_normal({0, 0.2f, -1});
         },
         {},
         WebFile::None,
         Mesh::Cylinder,
         128,
         ulsi::multiply(ulsi::scaling(4, 0.001f, 4), ulsi::turnYOnto({0, 0.2f, -1})),
         2.0f},
        {"sphere",
         0,
         [](GenericPhotometricLight& l) {
             l.set_lightobjectareatype(3);
             l.set_sphere_radius(0.75f);
         },
         {},
         WebFile::None,
         Mesh::Sphere,
         64,
         rows({1.5f, 0, 0}, {0, 1.5f, 0}, {0, 0, 1.5f}),
         4.0f},
        {"sphere of the debug radius",
         0,
         [](GenericPhotometricLight& l) {
             l.set_lightobjectareatype(3);
             // Must lose against the debug radius 2, which gives diameter 4; this radius would
             // give 1.5.
             l.set_sphere_radius(0.75f);
         },
         {{"PhotometricLightSphereRadius", "2"}},
         WebFile::None,
         Mesh::Sphere,
         64,
         rows({4, 0, 0}, {0, 4, 0}, {0, 0, 4}),
         4.0f},
        {"cylinder",
         0,
         cylinderQuarterBy4,
         {},
         WebFile::None,
         Mesh::Cylinder,
         64,
         rows({0.5f, 0, 0}, {0, 4, 0}, {0, 0, 0.5f}),
         kPi * 4.25f / 4.0f},
        {"cylinder along a z axis of length 2",
         0,
         [](GenericPhotometricLight& l) {
             cylinderQuarterBy4(l);
             // The axis is not treated as a mere direction: its length 2 multiplies the cylinder
             // length 4, giving 8 in the placement and pi * 8.25 / 8 as the factor.
             l.set_cylinder_axis({0, 0, 2});
         },
         {},
         WebFile::None,
         Mesh::Cylinder,
         64,
         rows({0.5f, 0, 0}, {0, 0, 8}, {0, -0.5f, 0}),
         kPi * 8.25f / 8.0f},
        {"cylinder of the debug radius and length",
         0,
         cylinderQuarterBy4,
         {{"PhotometricLightCylinderRadius", "0.5"}, {"PhotometricLightCylinderLength", "2"}},
         WebFile::None,
         Mesh::Cylinder,
         64,
         rows({1, 0, 0}, {0, 2, 0}, {0, 0, 1}),
         kPi * 2.5f / 2.0f},
        {"cylinder of the debug radius 0",
         0,
         cylinderQuarterBy4,
         {{"PhotometricLightCylinderRadius", "0"}, {"PhotometricLightCylinderLength", "1"}},
         WebFile::None,
         Mesh::Cylinder,
         64,
         rows({0, 0, 0}, {0, 1, 0}, {0, 0, 0}),
         kPi * 1.0f / 1.0f},
        {"line", 0, line2By3, {}, WebFile::None, Mesh::Cylinder, 64, kLine2By3, 0.5f * kPi * 4.0f / 3.0f},
        {"line under the web",
         3,
         line2By3,
         {},
         WebFile::None,
         Mesh::Cylinder,
         64,
         kLine2By3,
         kPi * 4.0f / 3.0f},
        {"line under diffuse: a rectangle", 2, line2By3, {}, WebFile::None, Mesh::Quad, 2, kQuad2By3, 1.0f},
        {"line under diffuse, width and length swapped",
         2,
         line2By3,
         {{"LineLightDiffuseOrientationSwap", "true"}},
         WebFile::None,
         Mesh::Quad,
         2,
         rows({3, 0, 0}, {0, 0, -1}, {0, 2, 0}),
         1.0f},
        {"line along x, its orientation of length 2",
         0,
         line2By3,
         {{"LineLightOrientation", "2;0;0"}},
         WebFile::None,
         Mesh::Cylinder,
         64,
         rows({0, -2, 0}, {6, 0, 0}, {0, 0, 2}),
         0.5f * kPi * 7.0f / 6.0f},
        {"isLinearLight makes a sphere a line",
         0,
         [](GenericPhotometricLight& l) {
             line2By3(l);
             // Overrides the line code set one line above and keeps the width and length. The
             // result can then be a line only through isLinearLight.
             l.set_lightobjectareatype(3);
             l.set_isLinearLight(true);
         },
         {},
         WebFile::None,
         Mesh::Cylinder,
         64,
         kLine2By3,
         0.5f * kPi * 4.0f / 3.0f},
        {"the debug shape beats isLinearLight",
         0,
         [](GenericPhotometricLight& l) {
             line2By3(l);
             // The debug shape 3 is a sphere. No radius is set, so the expected diameter 2 shows
             // the default radius 1.
             l.set_isLinearLight(true);
         },
         {{"PhotometricLightShape", "3"}},
         WebFile::None,
         Mesh::Sphere,
         64,
         rows({2, 0, 0}, {0, 2, 0}, {0, 0, 2}),
         4.0f},
    };
    // Each case makes its own light, so their order does not matter.
    for (const ShapeCase& c : cases)
        run(c);
}

// The point's size and the flat emitters' thickness are fixed lengths: one foot is 12 units of 8193.
TEST_F(PhotometricLightShape, FixedSizesFollowTheSceneUnit)
{
    m_light->set_scene_unit(8194);
    ASSERT_TRUE(m_light->update());
    // 0.01 feet in units of which 12 make a foot: about 0.00083.
    const float d = 0.01f / 12.0f;
    expectSameMesh(geometry(), expectedMesh(Mesh::Sphere, 64, rows({d, 0, 0}, {0, d, 0}, {0, 0, d})));
    // The same light goes on with a new shape. Its width 2 and length 3 are given in scene units
    // and stay as they are; just the thickness is divided by 12.
    rectangle2By3(*m_light);
    ASSERT_TRUE(m_light->update());
    expectSameMesh(geometry(),
                   expectedMesh(Mesh::Box, 0, rows({2, 0, 0}, {0, 3, 0}, {0, 0, 0.001f / 12.0f})));
}

// A shape code outside 0 to 5 builds nothing: the geometry keeps its mesh, the factor is 1, and the web
// sends the code as it is.
TEST_F(PhotometricLightShape, UnknownShapeKeepsTheLastMesh)
{
    m_light->set_distribution(3);
    ASSERT_TRUE(m_light->update());
    // Taken after a first update, so that there is a mesh to keep. initCount would grow with
    // another build, even one of the same shape.
    const recorder::GeometryState before = geometry();
    ulsi::AShader::debugSetDVarByName("PhotometricLightShape", "7");
    ASSERT_TRUE(m_light->update());
    EXPECT_EQ(geometry().initCount, before.initCount);
    EXPECT_EQ(sentInt("areaType"), 7);
    EXPECT_EQ(sentFactor(3), 1.0f);
    ulsi_test::expectNoRefusedUniform(shader());
}

// The shape is a disc, yet the rectangle's sizes must arrive too: the sizes are sent whatever the
// shape code. The comparison is exact, so the floats must pass through without being converted.
TEST_F(PhotometricLightShape, WebSendsTheShapeCodeAndSizes)
{
    m_light->set_distribution(3);
    m_light->set_lightobjectareatype(2);
    m_light->set_disc_radius(0.3f);
    m_light->set_rectangle_width(0.7f);
    m_light->set_rectangle_length(1.9f);
    ASSERT_TRUE(m_light->update());
    EXPECT_EQ(sentInt("areaType"), 2);
    EXPECT_EQ(sentFloat("discRadius"), 0.3f);
    EXPECT_EQ(sentFloat("rectangleWidth"), 0.7f);
    EXPECT_EQ(sentFloat("rectangleLength"), 1.9f);
}

// Zero directions and lengths: no infinity or NaN reaches the mesh or the shader. A zero direction turns
// nothing, and a cylinder or line without length has the factor 1.
TEST_F(PhotometricLightShape, DegenerateShapesStayFinite)
{
    struct Case {
        const char* label;
        Configure configure;
        DebugValues debug;
        float factor;
    };
    // The expected factors hold for distributions 0, 1 and 3. For a line without length the factor
    // is exactly 1 also under the sphere distribution, where a line otherwise gets half.
    const Case cases[] = {
        {"zero cylinder axis",
         [](GenericPhotometricLight& l) {
             l.set_lightobjectareatype(4);
             // The axis length scales the cylinder, so a zero axis means both no direction and no
             // length.
             l.set_cylinder_axis({});
         },
         {},
         1.0f},
        {"zero cylinder length",
         [](GenericPhotometricLight& l) {
             l.set_lightobjectareatype(4);
             // Put into pi (L + r) / L, this length would divide by zero and give infinity.
             l.set_cylinder_length(0.0f);
         },
         {},
         1.0f},
        {"zero line orientation",
         [](GenericPhotometricLight& l) { l.set_lightobjectareatype(5); },
         {{"LineLightOrientation", "0;0;0"}},
         1.0f},
        {"zero line length",
         [](GenericPhotometricLight& l) {
             l.set_lightobjectareatype(5);
             l.set_rectangle_length(0.0f);
         },
         {},
         1.0f},
        {"zero line length and width",
         [](GenericPhotometricLight& l) {
             l.set_lightobjectareatype(5);
             l.set_rectangle_length(0.0f);
             // With the radius zero as well, the same formula would be 0 / 0, which is not a
             // number but NaN.
             l.set_rectangle_width(0.0f);
         },
         {},
         1.0f},
        {"zero disc normal: two-sided",
         [](GenericPhotometricLight& l) {
             l.set_lightobjectareatype(2);
             // A zero normal faces nowhere, so it cannot pass the facing test and the disc becomes
             // two-sided also under spot.
             l.set_disc_normal({});
         },
         {},
         2.0f},
        {"zero disc radius, two-sided",
         [](GenericPhotometricLight& l) {
             l.set_lightobjectareatype(2);
             l.set_disc_radius(0.0f);
             // The normal is turned away from -z so that the two-sided form is built under spot
             // and web too, with a radius of zero.
             l.set_disc_normal({1, 0, 0});
         },
         {},
         2.0f},
    };
    for (int distribution : {0, 1, 2, 3}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << c.label << ", distribution " << distribution);
            // The file name is empty, so distribution 3 runs here without a profile.
            ASSERT_TRUE(updateNewLight(distribution, UnicodeString(), c.configure, c.debug));
            ulsi_test::expectFiniteUniforms(shader());
            const recorder::GeometryState mesh = geometry();
            for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
                ASSERT_TRUE(ulsi_test::finite(mesh.positions[i])) << i;
                ASSERT_TRUE(ulsi_test::finite(mesh.normals[i])) << i;
            }
            // Under the diffuse distribution the line is a rectangle, without a factor of its own.
            if (distribution != 2) {
                EXPECT_EQ(sentFactor(distribution), c.factor);
            }
        }
    }
}

// The turn takes +y onto the direction and is a rotation: orthonormal rows, determinant 1.
TEST(PhotometricLightTurn, TakesYOntoTheDirection)
{
    // Covers straight up and down, quarter turns, and directions that are not unit length. The
    // last one, (0.02, -1, 0), misses straight down by 2e-4 in its cosine, just outside the range
    // treated as a half turn, where the general formula is most delicate.
    const lum::Vec3f directions[] = {{0, 1, 0},  {0, -1, 0}, {1, 0, 0},  {0, 0, -1},    {0, 0.2f, -1},
                                     {3, 4, -5}, {0, 2, 0},  {-1, 1, 1}, {0.02f, -1, 0}};
    for (const lum::Vec3f& v : directions) {
        SCOPED_TRACE(::testing::Message() << v.x << " " << v.y << " " << v.z);
        const lum::Mat4f m = ulsi::turnYOnto(v);
        const float n = ulsi_test::length(v);
        // Row 1 is the image of +y, so it must equal the normalised direction.
        ulsi_test::expectNear(lum::Vec3f{m.m[4], m.m[5], m.m[6]}, lum::Vec3f{v.x / n, v.y / n, v.z / n},
                              2e-4f);
        const lum::Vec3f r[] = {
            {m.m[0], m.m[1], m.m[2]}, {m.m[4], m.m[5], m.m[6]}, {m.m[8], m.m[9], m.m[10]}};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                EXPECT_NEAR(r[i].x * r[j].x + r[i].y * r[j].y + r[i].z * r[j].z, i == j ? 1.0f : 0.0f, 1e-5f);
        // Orthonormal rows alone would also admit a mirroring, with determinant -1, which would
        // turn the winding of the emitter mesh around.
        const float det = r[0].x * (r[1].y * r[2].z - r[1].z * r[2].y) -
                          r[0].y * (r[1].x * r[2].z - r[1].z * r[2].x) +
                          r[0].z * (r[1].x * r[2].y - r[1].y * r[2].x);
        EXPECT_NEAR(det, 1.0f, 1e-5f);
    }
    // Straight down, and within 1e-4 of its cosine, is the half turn about z; as near to up is no turn.
    const lum::Mat4f halfTurn = rows({-1, 0, 0}, {0, -1, 0}, {0, 0, 1});
    EXPECT_EQ(ulsi::turnYOnto({0, -1, 0}), halfTurn);
    // The cosine differs from -1 by about 5e-7, so the result must be exactly the half turn and
    // not merely close to it.
    EXPECT_EQ(ulsi::turnYOnto({1e-3f, -1, 0}), halfTurn);
    EXPECT_EQ(ulsi::turnYOnto({1e-3f, 1, 0}), lum::Mat4f());
    // A zero direction gives the default matrix, the same result as for no turn.
    EXPECT_EQ(ulsi::turnYOnto({}), lum::Mat4f());
}

// No uniform of any distribution and shape is refused by the shader, with both maps and the shape flag
// in use.
TEST_F(PhotometricLightShape, NoUniformRefusedInAnyDistributionAndShape)
{
    for (int distribution = 0; distribution < 4; ++distribution) {
        // Shape 6 lies beyond the known codes 0 to 5, so the loop also covers a light whose shape
        // builds no mesh.
        for (int shape = 0; shape <= 6; ++shape) {
            SCOPED_TRACE(::testing::Message() << "distribution " << distribution << " shape " << shape);
            const auto everythingInUse = [shape](GenericPhotometricLight& light) {
                // Overrides the colour units 1 that updateNewLight sets before it calls this.
                light.set_lightColorUnits(0);
                light.set_lightobjectareatype(shape);
                light.set_useShadowColMap(true);
                light.set_shadowColMap(UnicodeString(L"shadow.png"));
                light.set_projMapOn(true);
                light.set_projMap(UnicodeString(L"proj.png"));
                light.set_lightobjectvisible(true);
            };
            // The first update's flag reaches the shader before it exists, and again once it does.
            ASSERT_TRUE(updateNewLight(distribution, m_span90, everythingInUse, {}));
            // Forgets the first update, so that the checks below judge the second one alone, when
            // the shader exists.
            recorder::reset();
            ASSERT_TRUE(m_light->update());
            ulsi_test::expectNoRefusedUniform(shader());
            ulsi_test::expectFiniteUniforms(shader());
            // Without uniform calls the two checks above would pass on an empty list. This also
            // shows that a second update with nothing changed still sends its uniforms.
            EXPECT_FALSE(recorder::uniformCalls(shader()).empty());
        }
    }
}

} // namespace
