/*
 * Builds light shapes of size 1 centred on the origin, as parallel vertex arrays plus an index
 * list, and moves such a mesh by a matrix. A builder turns the requested count into a grid
 * resolution, reserves the lengths it needs, appends the vertices in a fixed order and then writes
 * triangles that refer to them by position, so a change to the vertex order must be matched in the
 * index loops. In all the shapes the triangles run counterclockwise seen from the side the normal
 * points to, and tangent cross bitangent points along the normal.
 */
#include "lights/ShapeMesh.h"

#include "core/VectorMath.h"

#include <algorithm>
#include <cmath>

namespace Ulvo::LumoraShaderInterface {

namespace {

// Single-precision constants, so every circle's table holds the same floats on every machine.
constexpr float kTwoPi = 6.2831855f;
constexpr float kPi = 3.1415927f;

// Matrices with a determinant this small have no inverse worth using.
constexpr float kSingularDeterminant = 1e-14f;

struct CosSin {
    float c;
    float s;
};

// cos and sin of (k / divisor) * full for k = 0 ... entries-1; a closed circle gets its last entry
// overwritten with the first, so the seam repeats the first vertex exactly.
std::vector<CosSin> angleTable(int entries, int divisor, float full, bool closed)
{
    std::vector<CosSin> table;
    table.reserve(static_cast<std::size_t>(entries));
    for (int k = 0; k < entries; ++k) {
        const float angle = static_cast<float>(k) / static_cast<float>(divisor) * full;
        table.push_back(CosSin{std::cos(angle), std::sin(angle)});
    }
    // The sine of the rounded full turn is not exactly 0, so without this copy the circle would
    // not quite close.
    if (closed) table.back() = table.front();
    return table;
}

float ratio(int numerator, int denominator)
{
    // Both are converted before the division; an integer quotient would be 0 for every step but
    // the last.
    return static_cast<float>(numerator) / static_cast<float>(denominator);
}

const lum::Vec3f kUp{0.0f, 1.0f, 0.0f};
const lum::Vec3f kDown{0.0f, -1.0f, 0.0f};
const lum::Vec3f kPlusX{1.0f, 0.0f, 0.0f};
const lum::Vec3f kMinusZ{0.0f, 0.0f, -1.0f};
const lum::Vec3f kPlusZ{0.0f, 0.0f, 1.0f};

// Two triangles per cell between rings of `width` vertices: (a, b, c) and (b, d, c) with b
// after a in its ring and c, d the same places in the next ring.
void addBand(ShapeMesh& mesh, int firstRing, int lastRing, int width)
{
    // lastRing is included and its cells reach into ring lastRing + 1, so it may be at most the
    // last ring but one. A lastRing below firstRing adds nothing. With a width of 12, r = 1 and k
    // = 0 give (12, 13, 24) and (13, 25, 24).
    for (int r = firstRing; r <= lastRing; ++r)
        for (int k = 0; k + 1 < width; ++k) {
            const int a = r * width + k;
            const int c = (r + 1) * width + k;
            mesh.addTriangle(a, a + 1, c);
            mesh.addTriangle(a + 1, c + 1, c);
        }
}

// The fan from the first ring (all at one point) to the second.
void addFirstFan(ShapeMesh& mesh, int width)
{
    // One triangle per step is enough, as a second would have two corners at the shared point and
    // no area. Each takes its own copy of that point, so its uv and frame fit the segment.
    for (int j = 1; j < width; ++j)
        mesh.addTriangle(j, width + j, width + j - 1);
}

struct BoxFace {
    lum::Vec3f corners[4];
    lum::Vec3f normal;
    lum::Vec3f tangent;
    lum::Vec3f bitangent;
};

// Faces in vertex order; each face's corners take the uv (0, 0), (1, 0), (1, 1), (0, 1).
const BoxFace kBoxFaces[6] = {
    {{{0.5f, -0.5f, 0.5f}, {0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
     {1.0f, 0.0f, 0.0f},
     {0.0f, 0.0f, -1.0f},
     {0.0f, 1.0f, 0.0f}},
    {{{-0.5f, -0.5f, -0.5f}, {-0.5f, -0.5f, 0.5f}, {-0.5f, 0.5f, 0.5f}, {-0.5f, 0.5f, -0.5f}},
     {-1.0f, 0.0f, 0.0f},
     {0.0f, 0.0f, 1.0f},
     {0.0f, 1.0f, 0.0f}},
    {{{-0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, -0.5f}, {-0.5f, 0.5f, -0.5f}},
     {0.0f, 1.0f, 0.0f},
     {1.0f, 0.0f, 0.0f},
     {0.0f, 0.0f, -1.0f}},
    {{{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, 0.5f}, {-0.5f, -0.5f, 0.5f}},
     {0.0f, -1.0f, 0.0f},
     {1.0f, 0.0f, 0.0f},
     {0.0f, 0.0f, 1.0f}},
    {{{-0.5f, -0.5f, 0.5f}, {0.5f, -0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, {-0.5f, 0.5f, 0.5f}},
     {0.0f, 0.0f, 1.0f},
     {1.0f, 0.0f, 0.0f},
     {0.0f, 1.0f, 0.0f}},
    {{{0.5f, -0.5f, -0.5f}, {-0.5f, -0.5f, -0.5f}, {-0.5f, 0.5f, -0.5f}, {0.5f, 0.5f, -0.5f}},
     {0.0f, 0.0f, -1.0f},
     {-1.0f, 0.0f, 0.0f},
     {0.0f, 1.0f, 0.0f}},
};
const lum::Vec2f kBoxCornerUV[4] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};

// Row vector times the 3 x 3 matrix m (row-major).
lum::Vec3f times(const lum::Vec3f& v, const float (&m)[9])
{
    return lum::Vec3f{v.x * m[0] + v.y * m[3] + v.z * m[6], v.x * m[1] + v.y * m[4] + v.z * m[7],
                      v.x * m[2] + v.y * m[5] + v.z * m[8]};
}

} // namespace

ShapeMesh::ShapeMesh(std::size_t vertexCount, std::size_t indexCount)
{
    // The counts are capacities, not sizes: the arrays start empty and grow through addVertex and
    // addTriangle.
    positions.reserve(vertexCount);
    normals.reserve(vertexCount);
    uv.reserve(vertexCount);
    tangents.reserve(vertexCount);
    bitangents.reserve(vertexCount);
    indices.reserve(indexCount);
}

void ShapeMesh::addVertex(const lum::Vec3f& position, const lum::Vec3f& normal, const lum::Vec2f& texture,
                          const lum::Vec3f& tangent, const lum::Vec3f& bitangent)
{
    // Appending to all five arrays together keeps index i the same vertex in each, which
    // transformGeometryArrays relies on when it loops over the length of positions alone.
    positions.push_back(position);
    normals.push_back(normal);
    uv.push_back(texture);
    tangents.push_back(tangent);
    bitangents.push_back(bitangent);
}

void ShapeMesh::addTriangle(int a, int b, int c)
{
    indices.push_back(a);
    indices.push_back(b);
    indices.push_back(c);
}

ShapeMesh buildQuad(int count)
{
    const int c0 = std::clamp(count, 2, 1048576);
    // The count is a number of triangles: n by n cells hold 2 * n * n, and rounding n up reaches
    // an even count within the limits. 64 asks for 32 cells, so n = 6, with 49 vertices and 72
    // triangles. The lower limit of 2 keeps n at 1 or more, as ratio divides by it.
    const int n = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(c0 / 2))));
    const std::size_t side = static_cast<std::size_t>(n) + 1;
    ShapeMesh mesh(side * side, 6 * static_cast<std::size_t>(n) * static_cast<std::size_t>(n));
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j) {
            const float u = ratio(j, n), v = ratio(i, n);
            mesh.addVertex({u - 0.5f, 0.0f, v - 0.5f}, kUp, {u, v}, kPlusX, kMinusZ);
        }
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const int a = i * (n + 1) + j;
            const int c = (i + 1) * (n + 1) + j;
            // c lies one row further along +z, so a, c, a + 1 turns from +z to +x and faces +y
            // like the normals.
            mesh.addTriangle(a, c, a + 1);
            mesh.addTriangle(a + 1, c, c + 1);
        }
    return mesh;
}

ShapeMesh buildDisc(int count)
{
    const int c0 = std::clamp(count, 32, 10485760);
    // The fourth root gives few rings and many segments: 100 makes 3 rings of 16 vertices, 48 in
    // all, and 45 triangles. The lower limit of 32 still makes 2 rings of 8; with a single ring,
    // the division by rings - 1 and the reserved index length would both fail.
    const int rings = static_cast<int>(std::pow(static_cast<float>(c0), 0.25f));
    const int segments = (c0 / 2) / rings;
    const std::vector<CosSin> angles = angleTable(segments, segments - 1, kTwoPi, true);
    ShapeMesh mesh(static_cast<std::size_t>(rings) * static_cast<std::size_t>(segments),
                   3 * static_cast<std::size_t>(segments - 1) * static_cast<std::size_t>(2 * rings - 3));
    for (int r = 0; r < rings; ++r) {
        // Ring 0 has radius 0, so all its vertices sit at the centre.
        const float radius = ratio(r, rings - 1) * 0.5f;
        for (const CosSin& angle : angles) {
            const float x = radius * angle.c, z = radius * angle.s;
            mesh.addVertex({x, 0.0f, z}, kUp, {x + 0.5f, z + 0.5f}, kPlusX, kMinusZ);
        }
    }
    addFirstFan(mesh, segments);
    // The fan has filled the gap between rings 0 and 1, so the band starts at ring 1. With 2 rings
    // the range is 1 to 0 and nothing is added.
    addBand(mesh, 1, rings - 2, segments);
    return mesh;
}

ShapeMesh buildCylinder(int count)
{
    const int c0 = std::clamp(count, 64, 10485760);
    const int s = c0 / 4;
    // s entries around the circle and the seam entry s, equal to entry 0.
    std::vector<CosSin> angles = angleTable(s + 1, s, kTwoPi, true);
    // The side takes 2 * (s + 1) vertices and each cap s + 2. For a count of 64, s is 16, which
    // makes 34 + 18 + 18 = 70 vertices and 192 indices.
    ShapeMesh mesh(4 * static_cast<std::size_t>(s) + 6, 12 * static_cast<std::size_t>(s));
    for (int k = 0; k <= s; ++k) {
        const CosSin& angle = angles[static_cast<std::size_t>(k)];
        // The negated sine makes a rising angle run from +x towards -z, counterclockwise seen from
        // above; the index order below depends on it.
        const float x = 0.5f * angle.c, z = -0.5f * angle.s;
        // Twice the position's x and z: exactly the cosine and the negated sine.
        const lum::Vec3f normal{2.0f * x, 0.0f, 2.0f * z};
        const lum::Vec3f tangent = cross(kUp, normal);
        // The seam needs vertices of its own, since u is 1 there and 0 at the same place in entry
        // 0.
        const float u = ratio(k, s);
        mesh.addVertex({x, -0.5f, z}, normal, {u, 0.0f}, tangent, kUp);
        mesh.addVertex({x, 0.5f, z}, normal, {u, 1.0f}, tangent, kUp);
    }
    struct Cap {
        float y;
        lum::Vec3f normal;
        lum::Vec3f bitangent;
    };
    const Cap caps[2] = {{0.5f, kUp, kMinusZ}, {-0.5f, kDown, kPlusZ}};
    // The caps do not share the side's rim vertices, because their normals point along y and not
    // outwards.
    for (const Cap& cap : caps) {
        mesh.addVertex({0.0f, cap.y, 0.0f}, cap.normal, {0.5f, 0.5f}, kPlusX, cap.bitangent);
        for (const CosSin& angle : angles)
            mesh.addVertex({0.5f * angle.c, cap.y, -0.5f * angle.s}, cap.normal,
                           {0.5f + 0.5f * angle.c, 0.5f - 0.5f * angle.s}, kPlusX, cap.bitangent);
    }
    for (int k = 0; k < s; ++k) {
        // Even indices are the bottom rim and odd ones the top, so 2k + 2 and 2k + 3 are the next
        // pair round the circle.
        mesh.addTriangle(2 * k, 2 * k + 3, 2 * k + 1);
        mesh.addTriangle(2 * k + 3, 2 * k, 2 * k + 2);
    }
    // The top cap's centre comes right after the side's vertices, and the bottom cap's centre, q
    // below, a further s + 2 on: 34 and 52 for s = 16.
    const int p = 2 * s + 2;
    for (int k = 0; k < s; ++k)
        mesh.addTriangle(p, p + 1 + k, p + 2 + k);
    const int q = 3 * s + 4;
    // The two rim vertices are swapped against the top cap, so that these triangles face down.
    for (int k = 0; k < s; ++k)
        mesh.addTriangle(q, q + 2 + k, q + 1 + k);
    return mesh;
}

ShapeMesh buildSphere(int count)
{
    const int c0 = std::clamp(count, 128, 10485760);
    // The square root is cut to a whole number. The smallest budget, 128, gives 5 rings of 12
    // vertices, 60 in all, and 66 triangles. At least 5 rings means that each pole has a neighbour
    // ring that is not the other pole.
    const int rings = static_cast<int>(std::sqrt(static_cast<float>(c0) * 0.25f));
    const int segments = (c0 / 2) / rings;
    const std::vector<CosSin> longitudes = angleTable(segments, segments - 1, kTwoPi, true);
    // Latitudes run from the +y pole to the -y pole, half a turn, so there is no seam to close.
    const std::vector<CosSin> latitudes = angleTable(rings, rings - 1, kPi, false);
    ShapeMesh mesh(static_cast<std::size_t>(rings) * static_cast<std::size_t>(segments),
                   6 * static_cast<std::size_t>(segments - 1) * static_cast<std::size_t>(rings - 2));
    // A vertex's frame needs the position of the next one in its ring, so the tangents and
    // bitangents are filled with zeros until all positions exist.
    const lum::Vec3f unset{};
    for (int r = 0; r < rings; ++r) {
        const CosSin& latitude = latitudes[static_cast<std::size_t>(r)];
        const float v = ratio(r, rings - 1);
        for (int k = 0; k < segments; ++k) {
            const CosSin& longitude = longitudes[static_cast<std::size_t>(k)];
            const lum::Vec3f position{0.5f * longitude.c * latitude.s, 0.5f * latitude.c,
                                      0.5f * longitude.s * latitude.s};
            mesh.addVertex(position, scaled(position, 2.0f), {ratio(k, segments - 1), v}, unset, unset);
        }
    }

    // The frame follows the ring towards the next vertex; the seam vertex repeats vertex 0, so its next
    // is vertex 1.
    for (int r = 0; r < rings; ++r)
        for (int k = 0; k < segments; ++k) {
            const std::size_t at = static_cast<std::size_t>(r * segments + k);
            const std::size_t next = static_cast<std::size_t>(r * segments + (k == segments - 1 ? 1 : k + 1));
            const lum::Vec3f& normal = mesh.normals[at];
            const lum::Vec3f along = normalizedOrZero(subtract(mesh.positions[next], mesh.positions[at]));
            // The step to the next vertex is a chord that leans inwards; the two cross products
            // remove its part along the normal. Both results come out a little shorter than 1:
            // with 11 steps round the equator the chord leans by 16.4 degrees, which leaves about
            // 0.96. transformGeometryArrays makes them unit length.
            mesh.bitangents[at] = cross(normal, along);
            mesh.tangents[at] = cross(mesh.bitangents[at], normal);
        }
    // A pole ring is one point: its vertices take the horizontal part of their neighbours' frames.
    const auto copyFlatFrame = [&](int poleRing, int neighbourRing) {
        for (int k = 0; k < segments; ++k) {
            const std::size_t to = static_cast<std::size_t>(poleRing * segments + k);
            const std::size_t from = static_cast<std::size_t>(neighbourRing * segments + k);
            const lum::Vec3f tangent = mesh.tangents[from], bitangent = mesh.bitangents[from];
            mesh.tangents[to] = normalizedOrZero({tangent.x, 0.0f, tangent.z});
            mesh.bitangents[to] = normalizedOrZero({bitangent.x, 0.0f, bitangent.z});
        }
    };
    // This has to follow the loop above, because it reads the finished frames of the neighbour
    // rings and replaces those of the poles, where coinciding positions give no usable direction.
    copyFlatFrame(0, 1);
    copyFlatFrame(rings - 1, rings - 2);

    addFirstFan(mesh, segments);
    // The band ends by joining ring rings - 2; the last gap is closed by a fan of single triangles
    // onto the lower pole.
    addBand(mesh, 1, rings - 3, segments);
    const int a = (rings - 2) * segments;
    const int b = (rings - 1) * segments;
    for (int k = 0; k + 1 < segments; ++k)
        mesh.addTriangle(a + k, a + k + 1, b + k);
    return mesh;
}

ShapeMesh buildBox()
{
    // 24 vertices and not 8, since a corner has a different normal, uv and frame in each of the
    // three faces that meet there.
    ShapeMesh mesh(24, 36);
    for (const BoxFace& face : kBoxFaces)
        for (int corner = 0; corner < 4; ++corner)
            mesh.addVertex(face.corners[corner], face.normal, kBoxCornerUV[corner], face.tangent,
                           face.bitangent);
    for (int f = 0; f < 6; ++f) {
        // Each face is split along the diagonal from corner 0 to corner 2, in the order in which
        // kBoxFaces lists the corners.
        mesh.addTriangle(4 * f, 4 * f + 1, 4 * f + 2);
        mesh.addTriangle(4 * f + 2, 4 * f + 3, 4 * f);
    }
    return mesh;
}

void transformGeometryArrays(ShapeMesh& mesh, const lum::Mat4f& transform)
{
    // The linear part A, row by row.
    const float a[9] = {transform[0], transform[1], transform[2], transform[4], transform[5],
                        transform[6], transform[8], transform[9], transform[10]};
    // The cofactor matrix is the inverse transpose times the determinant.
    float normalMatrix[9] = {
        a[4] * a[8] - a[5] * a[7], a[5] * a[6] - a[3] * a[8], a[3] * a[7] - a[4] * a[6],
        a[2] * a[7] - a[1] * a[8], a[0] * a[8] - a[2] * a[6], a[1] * a[6] - a[0] * a[7],
        a[1] * a[5] - a[2] * a[4], a[2] * a[3] - a[0] * a[5], a[0] * a[4] - a[1] * a[3],
    };
    // Expanded along the first row, whose cofactors are already at hand.
    const float determinant = a[0] * normalMatrix[0] + a[1] * normalMatrix[1] + a[2] * normalMatrix[2];
    // Near a singular matrix the cofactors alone keep the normals' directions (up to the sign of the
    // determinant, which a mirroring matrix needs), where a division would leave nothing usable.
    const float divisor = std::fabs(determinant) > kSingularDeterminant ? determinant
                          : determinant < 0.0f                          ? -1.0f
                                                                        : 1.0f;
    // The normals are made unit length later, so only the divisor's sign affects their direction.
    // Mirroring x gives the cofactors 1, -1, -1 and the determinant -1; dividing yields -1, 1, 1,
    // where the bare cofactors would turn every normal round.
    for (float& element : normalMatrix)
        element /= divisor;

    const std::size_t vertexCount = mesh.positions.size();
    for (std::size_t i = 0; i < vertexCount; ++i) {
        const lum::Vec3f p = mesh.positions[i];
        mesh.positions[i] =
            lum::Vec3f{p.x * transform[0] + p.y * transform[4] + p.z * transform[8] + transform[12],
                       p.x * transform[1] + p.y * transform[5] + p.z * transform[9] + transform[13],
                       p.x * transform[2] + p.y * transform[6] + p.z * transform[10] + transform[14]};
        // Under a stretch by 2 along x the factors are 0.5, 1, 1, which tilts a slanted normal
        // away from x and keeps it perpendicular to the stretched surface.
        mesh.normals[i] = normalizedOrZero(times(mesh.normals[i], normalMatrix));
        // Tangents lie in the surface and change like differences between points, so they take the
        // linear part without the translation.
        mesh.tangents[i] = normalizedOrZero(times(mesh.tangents[i], a));
        mesh.bitangents[i] = normalizedOrZero(times(mesh.bitangents[i], a));
    }
}

} // namespace Ulvo::LumoraShaderInterface
