/*
 * Builds the five basic shapes through GeometryHelper into a renderer geometry and reads back what
 * the recorder noted, so that the uploaded arrays can be compared with tables and with general
 * mesh rules. The fixture owns one geometry handle; built() rebuilds into it and returns the
 * recorded state, which lets a test hold a plain and a transformed mesh side by side. Tables fix
 * counts, index order and single vertices, while expectSoundMesh checks what must hold for a
 * proper mesh of whatever shape. The later tests pass matrices, from plain scaling to mirroring
 * and singular ones, and compare directions with the untransformed build. Recorder state is
 * shared, so it is reset before the handle is made and its injected faults are cleared afterwards.
 */
#include "UlvoLumoraShaderInterface/GeometryHelper.h"

#include "lights/LightTestSupport.h"

#include "lum/lum.h"
#include "lum/recorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace ulsi = Ulvo::LumoraShaderInterface;
namespace recorder = lum::recorder;
using ulsi::GeometryHelper;
using ulsi_test::expectNear;
using ulsi_test::finite;
using ulsi_test::length;

// A new enumerator also needs a case in nameOf and build, and an entry in kShapes if the matrix
// tests are to cover it.
enum class Shape { Sphere, Cylinder, Disc, Quad, Box };

// Gives the label used in SCOPED_TRACE, so that a failure inside a table loop names its shape.
const char* nameOf(Shape shape)
{
    switch (shape) {
    case Shape::Sphere:
        return "sphere";
    case Shape::Cylinder:
        return "cylinder";
    case Shape::Disc:
        return "disc";
    case Shape::Quad:
        return "quad";
    case Shape::Box:
        return "box";
    }
    // Reached only by a value that is no enumerator. Without a default label in the switch, a
    // compiler can still warn when an enumerator has no case.
    return "?";
}

// Maps the enumerator to its builder, so that tables and loops can treat the shapes alike. A null
// transform asks for the untransformed mesh.
void build(Shape shape, lum::THandle& geometry, int count, const lum::Mat4f* transform)
{
    switch (shape) {
    case Shape::Sphere:
        GeometryHelper::createSphere(geometry, count, transform);
        return;
    case Shape::Cylinder:
        GeometryHelper::createCylinder(geometry, count, transform);
        return;
    case Shape::Disc:
        GeometryHelper::createDisc(geometry, count, transform);
        return;
    case Shape::Quad:
        GeometryHelper::createQuad(geometry, count, transform);
        return;
    // The box has a fixed tessellation, so count is dropped here; the tables give 0 for it.
    case Shape::Box:
        GeometryHelper::createBox(geometry, transform);
        return;
    }
}

// Each test gets a geometry of its own, and a test that builds repeatedly does so into this same
// handle.
class GeometryHelperTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The reset comes before the object is made, so the handle belongs to the recorder's new
        // state and not to the one just dropped.
        recorder::reset();
        m_geometry = ulsi_test::newRendererObject(lum::ClassGeometry);
    }
    void TearDown() override
    {
        lum::handle_internal::destroy(m_geometry);
        // An edit bracket left open by a builder fails the test that caused it, even if that test
        // looks at the mesh alone.
        EXPECT_EQ(recorder::openEdits(), 0);
        // failBeginEdit plants a fault that would otherwise outlive its test.
        recorder::clearFaults();
    }

    // Builds and returns the recorded state by value. Tests that build twice depend on this: the
    // first result must keep its arrays while the second build overwrites the geometry. After a
    // refused edit it returns what the geometry held before.
    recorder::GeometryState built(Shape shape, int count, const lum::Mat4f* transform = nullptr)
    {
        build(shape, m_geometry, count, transform);
        return recorder::geometry(m_geometry);
    }

    // Stays invalid until SetUp makes the object.
    lum::THandle m_geometry = lum::invalidHandle(lum::ClassGeometry);
};

lum::Vec3f minus(const lum::Vec3f& a, const lum::Vec3f& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
lum::Vec3f plus(const lum::Vec3f& a, const lum::Vec3f& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
// The product of two floats is exact in double, so the comparisons with zero in expectSoundMesh
// and the 1e-5 limits for right angles suffer no rounding from the products.
double dot(const lum::Vec3f& a, const lum::Vec3f& b)
{
    return double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z;
}
// Right-handed, and the order of the arguments matters: swapping them negates the result, which
// would turn the winding test in expectSoundMesh around.
lum::Vec3f cross(const lum::Vec3f& a, const lum::Vec3f& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Every array of the vertex count, indices in range, everything finite, normals of unit length, and each
// triangle counter-clockwise seen from where its vertices' normals point.
void expectSoundMesh(const recorder::GeometryState& mesh, bool mirrored = false)
{
    const std::size_t vertices = mesh.positions.size();
    // The loop below reads these arrays with one index, so differing sizes must stop the check
    // here. A failed ASSERT leaves only this function; the calling test goes on.
    ASSERT_EQ(mesh.normals.size(), vertices);
    ASSERT_EQ(mesh.uv.size(), vertices);
    ASSERT_EQ(mesh.tangents.size(), vertices);
    ASSERT_EQ(mesh.bitangents.size(), vertices);
    ASSERT_EQ(mesh.indices.size() % 3, 0u);
    // Offenders are counted and compared once after the loop. A fault in the largest quad, with
    // 726 * 726 = 527076 vertices, then gives one message per property instead of one per vertex.
    int badNormals = 0, notFinite = 0;
    for (std::size_t i = 0; i < vertices; ++i) {
        if (std::fabs(length(mesh.normals[i]) - 1.0f) > 1e-5f) ++badNormals;
        if (!finite(mesh.positions[i]) || !finite(mesh.normals[i]) || !finite(mesh.tangents[i]) ||
            !finite(mesh.bitangents[i]) || !std::isfinite(mesh.uv[i].x) || !std::isfinite(mesh.uv[i].y))
            ++notFinite;
    }
    EXPECT_EQ(badNormals, 0);
    EXPECT_EQ(notFinite, 0);
    int outOfRange = 0, flat = 0, wrongWay = 0;
    for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
        const int a = mesh.indices[t], b = mesh.indices[t + 1], c = mesh.indices[t + 2];
        // Must come before the positions are read, since a bad index would read outside the
        // arrays. The triangle is counted and skipped.
        if (a < 0 || b < 0 || c < 0 || a >= int(vertices) || b >= int(vertices) || c >= int(vertices)) {
            ++outOfRange;
            continue;
        }
        const lum::Vec3f face =
            cross(minus(mesh.positions[b], mesh.positions[a]), minus(mesh.positions[c], mesh.positions[a]));
        const lum::Vec3f normals = plus(plus(mesh.normals[a], mesh.normals[b]), mesh.normals[c]);
        // Positive when the triangle runs counter-clockwise seen from the side its normals point
        // to. For the quad's first triangle 0, 2, 1 the edges are (0, 0, 1) and (1, 0, 0), their
        // cross product is (0, 1, 0), the normals add up to (0, 3, 0), and facing is 3.
        const double facing = dot(face, normals);
        // A triangle without area has no winding, so it is counted apart. This is what catches a
        // second triangle per segment at a sphere's pole or a disc's centre, where two corners
        // would coincide. When mirrored, the sign expected of facing is reversed, and zero is
        // wrong either way.
        if (dot(face, face) == 0.0)
            ++flat;
        else if (mirrored ? facing >= 0.0 : facing <= 0.0)
            ++wrongWay;
    }
    EXPECT_EQ(outOfRange, 0);
    EXPECT_EQ(flat, 0);
    EXPECT_EQ(wrongWay, 0);
}

// One vertex picked out of a mesh by its index, with the values it must have.
struct NamedVertex {
    int index;
    lum::Vec3f position;
    lum::Vec3f normal;
    lum::Vec2f uv;
    // Left empty, the tangent is not compared; the same goes for the bitangent.
    std::optional<lum::Vec3f> tangent;
    std::optional<lum::Vec3f> bitangent;
};

// One requested count and the mesh it must give.
struct CountCase {
    Shape shape;
    // A request, not a promise: 64 gives the cylinder exactly 64 triangles, the quad 72 and the
    // sphere 66. Small or negative values fall back to a smallest mesh, and the quad gives the
    // same mesh for 5000000 as for 1048576.
    int count;
    int vertices;
    int indices;
    // A prefix of the index array, which may be empty. It must not be longer than indices, because
    // the test reads the mesh at each of its places.
    std::vector<int> firstIndices;
    std::vector<NamedVertex> named;
};

// cos(pi / 11): the sphere's tangent frames follow the chord to the next vertex of 12 per ring.
const float kChordCosine = 0.959492974f;

// Counts follow from the layout. Sphere at 64: five rings of 12 vertices, so 11 segments; the two
// polar bands give one triangle per segment and the two inner bands two, 11 * 6 = 66 triangles or
// 198 indices. Cylinder at 64: 16 segments, 17 * 2 = 34 side vertices and two caps of a centre and
// 17 rim vertices, 70 together. Quad at 64: 6 by 6 cells, 49 vertices, 36 * 6 = 216 indices. Disc
// at 1000: a fan of 99 triangles and three bands of 198, 693 triangles or 2079 indices.
const CountCase kCountCases[] = {
    {Shape::Quad, 1, 4, 6, {0, 2, 1, 1, 2, 3}, {}},
    {Shape::Quad,
     2,
     4,
     6,
     {0, 2, 1, 1, 2, 3},
     {{0, {-0.5f, 0, -0.5f}, {0, 1, 0}, {0, 0}, lum::Vec3f{1, 0, 0}, lum::Vec3f{0, 0, -1}},
      {1, {0.5f, 0, -0.5f}, {0, 1, 0}, {1, 0}, {}, {}},
      {2, {-0.5f, 0, 0.5f}, {0, 1, 0}, {0, 1}, {}, {}},
      {3, {0.5f, 0, 0.5f}, {0, 1, 0}, {1, 1}, lum::Vec3f{1, 0, 0}, lum::Vec3f{0, 0, -1}}}},
    {Shape::Quad,
     64,
     49,
     216,
     {0, 7, 1, 1, 7, 8},
     {{7, {-0.5f, 0, 1.0f / 6 - 0.5f}, {0, 1, 0}, {0, 1.0f / 6}, {}, {}},
      {48, {0.5f, 0, 0.5f}, {0, 1, 0}, {1, 1}, {}, {}}}},
    {Shape::Quad,
     1048576,
     726 * 726,
     6 * 725 * 725,
     {0, 726, 1},
     {{726 * 726 - 1, {0.5f, 0, 0.5f}, {0, 1, 0}, {1, 1}, {}, {}}}},
    {Shape::Quad, 5000000, 726 * 726, 6 * 725 * 725, {}, {}},
    {Shape::Disc,
     0,
     16,
     21,
     {1, 9, 8, 2, 10, 9, 3, 11, 10, 4, 12, 11, 5, 13, 12, 6, 14, 13, 7, 15, 14},
     {{0, {0, 0, 0}, {0, 1, 0}, {0.5f, 0.5f}, lum::Vec3f{1, 0, 0}, lum::Vec3f{0, 0, -1}},
      {8, {0.5f, 0, 0}, {0, 1, 0}, {1, 0.5f}, lum::Vec3f{1, 0, 0}, lum::Vec3f{0, 0, -1}},
      {15, {0.5f, 0, 0}, {0, 1, 0}, {1, 0.5f}, {}, {}}}},
    {Shape::Disc, 32, 16, 21, {1, 9, 8, 2, 10, 9}, {}},
    // Five rings of 100: the fan, then three bands.
    {Shape::Disc, 1000, 500, 2079, {1, 101, 100}, {{499, {0.5f, 0, 0}, {0, 1, 0}, {1, 0.5f}, {}, {}}}},
    {Shape::Cylinder,
     64,
     70,
     192,
     {0, 3, 1, 3, 0, 2},
     {{0, {0.5f, -0.5f, 0}, {1, 0, 0}, {0, 0}, lum::Vec3f{0, 0, -1}, lum::Vec3f{0, 1, 0}},
      {1, {0.5f, 0.5f, 0}, {1, 0, 0}, {0, 1}, lum::Vec3f{0, 0, -1}, lum::Vec3f{0, 1, 0}},
      {8, {0, -0.5f, -0.5f}, {0, 0, -1}, {0.25f, 0}, lum::Vec3f{-1, 0, 0}, lum::Vec3f{0, 1, 0}},
      {32, {0.5f, -0.5f, 0}, {1, 0, 0}, {1, 0}, {}, {}},
      {33, {0.5f, 0.5f, 0}, {1, 0, 0}, {1, 1}, {}, {}},
      {34, {0, 0.5f, 0}, {0, 1, 0}, {0.5f, 0.5f}, lum::Vec3f{1, 0, 0}, lum::Vec3f{0, 0, -1}},
      {35, {0.5f, 0.5f, 0}, {0, 1, 0}, {1, 0.5f}, {}, {}},
      {39, {0, 0.5f, -0.5f}, {0, 1, 0}, {0.5f, 0}, {}, {}},
      {51, {0.5f, 0.5f, 0}, {0, 1, 0}, {1, 0.5f}, {}, {}},
      {52, {0, -0.5f, 0}, {0, -1, 0}, {0.5f, 0.5f}, lum::Vec3f{1, 0, 0}, lum::Vec3f{0, 0, 1}},
      {69, {0.5f, -0.5f, 0}, {0, -1, 0}, {1, 0.5f}, lum::Vec3f{1, 0, 0}, lum::Vec3f{0, 0, 1}}}},
    {Shape::Cylinder, 10, 70, 192, {}, {}},
    {Shape::Cylinder, 1000, 1006, 3000, {0, 3, 1}, {{502, {0, 0.5f, 0}, {0, 1, 0}, {0.5f, 0.5f}, {}, {}}}},
    {Shape::Sphere,
     64,
     60,
     198,
     {1, 13, 12, 2, 14, 13},
     {{0, {0, 0.5f, 0}, {0, 1, 0}, {0, 0}, {}, {}},
      {11, {0, 0.5f, 0}, {0, 1, 0}, {1, 0}, {}, {}},
      {24,
       {0.5f, 0, 0},
       {1, 0, 0},
       {0, 0.5f},
       lum::Vec3f{0, 0, kChordCosine},
       lum::Vec3f{0, -kChordCosine, 0}},
      {35, {0.5f, 0, 0}, {1, 0, 0}, {1, 0.5f}, {}, {}},
      {59, {0, -0.5f, 0}, {0, -1, 0}, {1, 1}, {}, {}}}},
    {Shape::Sphere, -5, 60, 198, {}, {}},
    {Shape::Sphere, 128, 60, 198, {}, {}},
    // Fifteen rings of 33.
    {Shape::Sphere, 1000, 495, 2496, {1, 34, 33}, {{7 * 33, {0.5f, 0, 0}, {1, 0, 0}, {0, 0.5f}, {}, {}}}},
    {Shape::Box, 0, 24, 36, {0, 1, 2, 2, 3, 0, 4, 5, 6}, {}},
};

TEST_F(GeometryHelperTest, CountsFirstIndicesAndNamedVerticesOfEveryShape)
{
    for (const CountCase& c : kCountCases) {
        SCOPED_TRACE(std::string(nameOf(c.shape)) + " count " + std::to_string(c.count));
        const recorder::GeometryState mesh = built(c.shape, c.count);
        // These sizes guard the indexing below, so a mismatch ends the test, including the cases
        // that would follow.
        ASSERT_EQ(int(mesh.positions.size()), c.vertices);
        ASSERT_EQ(int(mesh.indices.size()), c.indices);
        for (std::size_t i = 0; i < c.firstIndices.size(); ++i)
            EXPECT_EQ(mesh.indices[i], c.firstIndices[i]) << "index " << i;
        for (const NamedVertex& v : c.named) {
            SCOPED_TRACE("vertex " + std::to_string(v.index));
            const std::size_t i = static_cast<std::size_t>(v.index);
            expectNear(mesh.positions[i], v.position, 2e-6f);
            expectNear(mesh.normals[i], v.normal, 2e-6f);
            EXPECT_NEAR(mesh.uv[i].x, v.uv.x, 1e-6f);
            EXPECT_NEAR(mesh.uv[i].y, v.uv.y, 1e-6f);
            if (v.tangent) expectNear(mesh.tangents[i], *v.tangent, 2e-6f);
            if (v.bitangent) expectNear(mesh.bitangents[i], *v.bitangent, 2e-6f);
        }
        // Runs on each table entry, also on those that name no vertices and would otherwise have
        // just their counts checked.
        expectSoundMesh(mesh);
    }
}

// The seam vertex closes its circle: the same position and normal as the first vertex of its ring; the
// sphere rings and the cylinder side only move u from 0 to 1, the disc and the caps repeat their uv too.
TEST_F(GeometryHelperTest, SeamVerticesRepeatTheFirstOfTheirRing)
{
    // A ring of vertices given by its first and last index in the mesh.
    struct Ring {
        Shape shape;
        int count;
        int first;
        int seam;
        // True where u runs once around the ring, from 0 to 1; false where uv is taken from the
        // position, so that the seam has the same uv as the first vertex.
        bool uIsOne;
    };
    // Sphere rings at 64 hold 12 vertices, so 0, 24 and 48 begin the upper pole, the equator and
    // the lower pole. The cylinder side alternates bottom and top, hence 0 to 32 and 1 to 33 in
    // steps of two; its cap rims follow their centres 34 and 52.
    const Ring rings[] = {
        {Shape::Sphere, 64, 0, 11, true},     {Shape::Sphere, 64, 24, 35, true},
        {Shape::Sphere, 64, 48, 59, true},    {Shape::Cylinder, 64, 0, 32, true},
        {Shape::Cylinder, 64, 1, 33, true},   {Shape::Cylinder, 64, 35, 51, false},
        {Shape::Cylinder, 64, 53, 69, false}, {Shape::Disc, 32, 8, 15, false},
        {Shape::Disc, 1000, 400, 499, false},
    };
    for (const Ring& ring : rings) {
        SCOPED_TRACE(std::string(nameOf(ring.shape)) + " vertex " + std::to_string(ring.seam));
        const recorder::GeometryState mesh = built(ring.shape, ring.count);
        const std::size_t first = static_cast<std::size_t>(ring.first),
                          seam = static_cast<std::size_t>(ring.seam);
        // Compared exactly on purpose of the check: a seam computed from the sine of a full turn
        // would miss the first vertex by a rounding error and leave a crack.
        EXPECT_EQ(mesh.positions[seam], mesh.positions[first]);
        EXPECT_EQ(mesh.normals[seam], mesh.normals[first]);
        EXPECT_EQ(mesh.uv[seam].y, mesh.uv[first].y);
        if (ring.uIsOne) {
            EXPECT_EQ(mesh.uv[first].x, 0.0f);
            EXPECT_EQ(mesh.uv[seam].x, 1.0f);
        } else {
            EXPECT_EQ(mesh.uv[seam], mesh.uv[first]);
        }
    }
}

// A pole is one point, so its vertices take the horizontal part of the next ring's frame, made unit.
TEST_F(GeometryHelperTest, SpherePolesTakeTheFlattenedFramesOfTheirNeighbourRings)
{
    const recorder::GeometryState mesh = built(Shape::Sphere, 1000);
    // Vertices per ring including the seam, and rings including both poles: 33 * 15 = 495, the
    // vertex count the table gives for 1000.
    constexpr int kSegments = 33, kRings = 15;
    // Drops the height and restores unit length. The input needs a horizontal part: a bitangent at
    // the equator is vertical and would divide by zero, but the rings next to the poles lean
    // enough.
    const auto flattened = [](lum::Vec3f v) {
        v.y = 0.0f;
        const float l = length(v);
        return lum::Vec3f{v.x / l, v.y / l, v.z / l};
    };
    // Each pole ring with its neighbour: 0 with 1, and 14 with 13.
    const int pairs[][2] = {{0, 1}, {kRings - 1, kRings - 2}};
    for (const auto& pair : pairs)
        for (int k = 0; k < kSegments; ++k) {
            SCOPED_TRACE("ring " + std::to_string(pair[0]) + " k " + std::to_string(k));
            // Vertices are paired by their place k in the ring. For k = 5 the upper pole's vertex
            // 5 belongs to vertex 38, the lower pole's vertex 467 to vertex 434.
            const std::size_t pole = std::size_t(pair[0] * kSegments + k);
            const std::size_t neighbour = std::size_t(pair[1] * kSegments + k);
            expectNear(mesh.tangents[pole], flattened(mesh.tangents[neighbour]));
            expectNear(mesh.bitangents[pole], flattened(mesh.bitangents[neighbour]));
            EXPECT_EQ(mesh.tangents[pole].y, 0.0f);
        }
}

// One side of the unit box: its corners in vertex order and the one frame its four vertices share.
struct BoxFace {
    lum::Vec3f corners[4];
    lum::Vec3f normal, tangent, bitangent;
};
const BoxFace kBoxFaces[6] = {
    {{{0.5f, -0.5f, 0.5f}, {0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
     {1, 0, 0},
     {0, 0, -1},
     {0, 1, 0}},
    {{{-0.5f, -0.5f, -0.5f}, {-0.5f, -0.5f, 0.5f}, {-0.5f, 0.5f, 0.5f}, {-0.5f, 0.5f, -0.5f}},
     {-1, 0, 0},
     {0, 0, 1},
     {0, 1, 0}},
    {{{-0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, -0.5f}, {-0.5f, 0.5f, -0.5f}},
     {0, 1, 0},
     {1, 0, 0},
     {0, 0, -1}},
    {{{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, 0.5f}, {-0.5f, -0.5f, 0.5f}},
     {0, -1, 0},
     {1, 0, 0},
     {0, 0, 1}},
    {{{-0.5f, -0.5f, 0.5f}, {0.5f, -0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, {-0.5f, 0.5f, 0.5f}},
     {0, 0, 1},
     {1, 0, 0},
     {0, 1, 0}},
    {{{0.5f, -0.5f, -0.5f}, {-0.5f, -0.5f, -0.5f}, {-0.5f, 0.5f, -0.5f}, {0.5f, 0.5f, -0.5f}},
     {0, 0, -1},
     {-1, 0, 0},
     {0, 1, 0}},
};

// Corners are shared by position but not by vertex: each face has four of its own, 24 in all, so
// that its normal stays constant across it. The values are compared exactly, as halves, ones and
// zeros have exact floats.
TEST_F(GeometryHelperTest, BoxHoldsItsFaceTable)
{
    const recorder::GeometryState mesh = built(Shape::Box, 0);
    const lum::Vec2f cornerUV[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    ASSERT_EQ(mesh.positions.size(), 24u);
    for (int f = 0; f < 6; ++f)
        for (int corner = 0; corner < 4; ++corner) {
            SCOPED_TRACE("face " + std::to_string(f) + " corner " + std::to_string(corner));
            const std::size_t i = std::size_t(4 * f + corner);
            EXPECT_EQ(mesh.positions[i], kBoxFaces[f].corners[corner]);
            EXPECT_EQ(mesh.normals[i], kBoxFaces[f].normal);
            EXPECT_EQ(mesh.tangents[i], kBoxFaces[f].tangent);
            EXPECT_EQ(mesh.bitangents[i], kBoxFaces[f].bitangent);
            EXPECT_EQ(mesh.uv[i], cornerUV[corner]);
        }
    // The last face starts at vertex 4 * 5 = 20 and repeats the pattern 0, 1, 2, 2, 3, 0 of the
    // first, shifted by 20.
    const std::vector<int> lastFace(mesh.indices.end() - 6, mesh.indices.end());
    EXPECT_EQ(lastFace, (std::vector<int>{20, 21, 22, 22, 23, 20}));
}

// init first, then indices, positions, normals, "uv", "tangent", "bitangent", all inside one bracket.
TEST_F(GeometryHelperTest, UploadsInOneBracketInAttributeOrder)
{
    // Drops what was logged since SetUp, so that the list below begins with the builder's own
    // calls.
    recorder::reset();
    GeometryHelper::createDisc(m_geometry, 32, nullptr);
    std::vector<std::string> calls;
    for (const recorder::CallEntry& entry : recorder::callLog())
        if (entry.handle == m_geometry) calls.push_back(entry.op + " " + entry.detail);
    // Entries without detail keep the blank that joins the two strings, as in "beginEdit ". The
    // counts are those of the smallest disc, 21 indices and 16 vertices.
    const std::vector<std::string> expected = {
        "beginEdit ",
        "init type=0",
        "setAttribute1iv 0 count=21",
        "setAttribute3fv 1 count=16",
        "setAttribute3fv 2 count=16",
        "setAttribute2fv \"uv\" count=16",
        "setAttribute3fv \"tangent\" count=16",
        "setAttribute3fv \"bitangent\" count=16",
        "endEdit ",
    };
    EXPECT_EQ(calls, expected);
    // The filtered list shows the order for this handle; this check also covers attribute calls
    // made without a bracket.
    EXPECT_EQ(recorder::callsOutsideEdit(), 0);
}

TEST_F(GeometryHelperTest, BuildingAgainReplacesTheEarlierShape)
{
    // The sphere has 60 vertices and the quad 4, so leftovers of the first build would show in the
    // sizes.
    built(Shape::Sphere, 64);
    const recorder::GeometryState quad = built(Shape::Quad, 2);
    EXPECT_EQ(quad.initCount, 2);
    EXPECT_EQ(quad.positions.size(), 4u);
    EXPECT_EQ(quad.indices.size(), 6u);
    EXPECT_EQ(quad.tangents.size(), 4u);
}

TEST_F(GeometryHelperTest, RefusedOrInvalidGeometryIsLeftAsItIs)
{
    built(Shape::Quad, 2);
    // From here the geometry refuses beginEdit, and the sphere below must leave the quad of the
    // first build untouched: one init and four vertices.
    recorder::failBeginEdit(m_geometry);
    const recorder::GeometryState kept = built(Shape::Sphere, 64);
    EXPECT_EQ(kept.initCount, 1);
    EXPECT_EQ(kept.positions.size(), 4u);

    lum::THandle invalid = lum::invalidHandle(lum::ClassGeometry);
    for (Shape shape : {Shape::Sphere, Shape::Cylinder, Shape::Disc, Shape::Quad, Shape::Box})
        build(shape, invalid, 64, nullptr);
    // The builders take the handle by reference, so a failed build could also have replaced it.
    EXPECT_EQ(invalid, lum::invalidHandle(lum::ClassGeometry));
    // A builder that closes a bracket after beginEdit has failed would be counted here.
    EXPECT_EQ(recorder::unmatchedEndEdits(), 0);
}

// Fills the matrix in storage order, at most sixteen elements. Points are row vectors: the first
// three groups of four are the images of the x, y and z axes, and elements 12 to 14 are the
// translation.
lum::Mat4f matrix(std::initializer_list<float> elements)
{
    lum::Mat4f m;
    int i = 0;
    for (float e : elements)
        m.m[i++] = e;
    return m;
}

const Shape kShapes[] = {Shape::Sphere, Shape::Cylinder, Shape::Disc, Shape::Quad, Shape::Box};

TEST_F(GeometryHelperTest, ScaleOfOneAxisMovesTheBoxFaceAndKeepsItsNormal)
{
    const lum::Mat4f stretch = matrix({2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    const recorder::GeometryState mesh = built(Shape::Box, 0, &stretch);
    // The first four vertices are the +x face. Its x goes from 0.5 to 1, and the inverse transpose
    // scales its normal to (0.5, 0, 0), which must be made unit again.
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(mesh.positions[i].x, 1.0f);
        EXPECT_EQ(mesh.normals[i], (lum::Vec3f{1, 0, 0}));
    }
    expectSoundMesh(mesh);
}

// Scaling by 2 doubles the points and moves them; the directions stay those of the untransformed mesh, of
// unit length, untouched by the translation.
TEST_F(GeometryHelperTest, UniformScaleDoublesPointsAndKeepsUnitDirections)
{
    const lum::Mat4f placement = matrix({2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 2, 3, 1});
    for (Shape shape : kShapes) {
        SCOPED_TRACE(nameOf(shape));
        const recorder::GeometryState plain = built(shape, 200);
        const recorder::GeometryState moved = built(shape, 200, &placement);
        ASSERT_EQ(moved.positions.size(), plain.positions.size());
        EXPECT_EQ(moved.indices, plain.indices);
        for (std::size_t i = 0; i < plain.positions.size(); ++i) {
            const lum::Vec3f p = plain.positions[i];
            // For example (0.5, 0, 0) goes to (2, 2, 3).
            expectNear(moved.positions[i], {2 * p.x + 1, 2 * p.y + 2, 2 * p.z + 3});
            // The plain directions are divided by their length because they need not be unit:
            // tangents on the sphere are shortened by the chord, to about 0.959 at 12 vertices per
            // ring. The transformed ones must be unit.
            const lum::Vec3f n = plain.normals[i], t = plain.tangents[i], b = plain.bitangents[i];
            expectNear(moved.normals[i], {n.x / length(n), n.y / length(n), n.z / length(n)});
            expectNear(moved.tangents[i], {t.x / length(t), t.y / length(t), t.z / length(t)});
            expectNear(moved.bitangents[i], {b.x / length(b), b.y / length(b), b.z / length(b)});
        }
        expectSoundMesh(moved);
    }
}

// Normals through the inverse transpose stay perpendicular to the moved surface, which the tangent and
// bitangent span; a mirroring matrix keeps them pointing outwards, while the winding turns with it.
TEST_F(GeometryHelperTest, NormalsFollowTheInverseTranspose)
{
    struct Case {
        const char* name;
        lum::Mat4f transform;
        bool mirrored;
    };
    // The determinants are 1.884 for the first matrix and -2 for the second; the negative sign is
    // what makes the second one mirror.
    const Case cases[] = {
        {"sheared and scaled", matrix({1.5f, 0.3f, 0, 0, 0.4f, 0.5f, -0.2f, 0, 0.1f, 0, 3, 0, 5, -1, 2, 1}),
         false},
        {"mirrored", matrix({-1, 0, 0, 0, 0, 2, 0, 0, 0, 0.5f, 1, 0, 0, 0, 0, 1}), true},
    };
    for (const Case& c : cases)
        for (Shape shape : kShapes) {
            SCOPED_TRACE(std::string(c.name) + " " + nameOf(shape));
            const recorder::GeometryState plain = built(shape, 300);
            const recorder::GeometryState moved = built(shape, 300, &c.transform);
            // The shapes are centred on the origin, so the translation is the centre of the moved
            // shape.
            const lum::Vec3f centre{c.transform[12], c.transform[13], c.transform[14]};
            // A normal through the inverse transpose keeps the sign of its product with the point
            // it belongs to. Sphere, cylinder and box have a plain product of 0.5 and are tested
            // for pointing outwards; disc and quad lie in a plane through their centre, have 0 and
            // are skipped.
            int notPerpendicular = 0, inwards = 0;
            for (std::size_t i = 0; i < moved.positions.size(); ++i) {
                const lum::Vec3f n = moved.normals[i];
                if (std::fabs(dot(n, moved.tangents[i])) > 1e-5 ||
                    std::fabs(dot(n, moved.bitangents[i])) > 1e-5)
                    ++notPerpendicular;
                // Points off the axis of the flat shapes and the poles tell inside from outside.
                if (dot(plain.normals[i], plain.positions[i]) > 0.1 &&
                    dot(n, minus(moved.positions[i], centre)) <= 0)
                    ++inwards;
            }
            EXPECT_EQ(notPerpendicular, 0);
            EXPECT_EQ(inwards, 0);
            // The index order does not change with the matrix, so a mirroring one leaves the
            // triangles clockwise seen from outside.
            expectSoundMesh(moved, c.mirrored);
        }
}

// A matrix without a usable inverse: what it flattens keeps the normals it leaves a direction for and gets
// zero for the rest, never values that are not numbers.
TEST_F(GeometryHelperTest, DegenerateMatricesGiveFiniteDirections)
{
    // Height 0: the cylinder is a disc whose caps still face up and down; its side has no direction left.
    const lum::Mat4f flat = matrix({1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    const recorder::GeometryState disc = built(Shape::Cylinder, 64, &flat);
    for (std::size_t i = 0; i < disc.positions.size(); ++i) {
        SCOPED_TRACE("vertex " + std::to_string(i));
        EXPECT_EQ(disc.positions[i].y, 0.0f);
        // Layout of the cylinder at 64: 34 side vertices, then the top cap from 34 to 51, then the
        // bottom cap from 52 to 69.
        const bool side = i < 34;
        const bool top = i >= 34 && i < 52;
        // With the height gone, the cofactors of the matrix are 0, 1, 0 on the diagonal: normals
        // along y survive, the horizontal ones of the side become zero.
        const lum::Vec3f normal = side ? lum::Vec3f{} : lum::Vec3f{0, top ? 1.0f : -1.0f, 0};
        EXPECT_EQ(disc.normals[i], normal);
        EXPECT_NEAR(length(disc.tangents[i]), 1.0f, 1e-6f);
        // The side's bitangent runs along the height that was flattened, while its tangent is
        // horizontal and keeps its length.
        if (side) {
            EXPECT_EQ(disc.bitangents[i], lum::Vec3f{});
        }
    }

    // Nothing left at all: every direction is zero.
    const lum::Mat4f zero = matrix({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 5, 6, 1});
    for (Shape shape : kShapes) {
        SCOPED_TRACE(nameOf(shape));
        const recorder::GeometryState point = built(shape, 64, &zero);
        for (std::size_t i = 0; i < point.positions.size(); ++i) {
            ASSERT_EQ(point.positions[i], (lum::Vec3f{4, 5, 6}));
            ASSERT_EQ(point.normals[i], lum::Vec3f{});
            ASSERT_EQ(point.tangents[i], lum::Vec3f{});
            ASSERT_EQ(point.bitangents[i], lum::Vec3f{});
        }
    }
}

// A shape of a hundred-thousandth of the unit has a determinant below the singular limit, yet an inverse:
// its normals are those of the unit shape, pointing outwards also when it mirrors.
TEST_F(GeometryHelperTest, TinyShapesKeepTheirNormals)
{
    // The determinant is 1e-15 here, while the inverse, a scaling by 100000, is still an ordinary
    // float matrix.
    const float s = 1e-5f;
    const lum::Mat4f tiny[] = {matrix({s, 0, 0, 0, 0, s, 0, 0, 0, 0, s, 0, 0, 0, 0, 1}),
                               matrix({-s, 0, 0, 0, 0, s, 0, 0, 0, 0, s, 0, 0, 0, 0, 1})};
    const recorder::GeometryState unit = built(Shape::Sphere, 64);
    for (const lum::Mat4f& transform : tiny) {
        const recorder::GeometryState small = built(Shape::Sphere, 64, &transform);
        for (std::size_t i = 0; i < unit.positions.size(); ++i) {
            SCOPED_TRACE("vertex " + std::to_string(i));
            lum::Vec3f n = unit.normals[i];
            // Mirroring in x turns the x part of an outward normal around and leaves y and z.
            n.x *= transform[0] < 0 ? -1.0f : 1.0f;
            expectNear(small.normals[i], n, 2e-6f);
        }
    }
}

} // namespace
