/*
 * Checks an OBJ mesh writer by reading its files back with a small parser that takes nothing from
 * the writer. Each test fills an ObjMesh, from renderer geometry or by hand, passes it to writeObj
 * and looks at the result. For good meshes, readObj turns the file into plain vectors and counts
 * that are compared with the input. For broken meshes the tests want false, a telling error text
 * and no file. Each test starts from an emptied folder, so nothing left by an earlier run can pass
 * as output.
 */
#include "examples/host/ObjWriter.h"

#include "UlvoLumoraShaderInterface/GeometryHelper.h"

#include "lights/LightTestSupport.h"

#include "lum/lum.h"
#include "lum/recorder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using ulsi_host::ObjMesh;

// Emptying the folder first matters to the tests that check a file was not written. The process id
// keeps runs at the same time from deleting each other's folders.
fs::path freshFolder(const std::string& name)
{
    const fs::path folder = fs::path(::testing::TempDir()) / ("ulsi_obj_" + std::to_string(getpid())) / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// What a mesh viewer takes from the file: the vertex lines, and each face corner's position, texture and
// normal numbers (1-based; 0 where the corner leaves one out). Lines it does not know are counted.
struct ReadObj {
    std::vector<lum::Vec3f> positions;
    std::vector<lum::Vec2f> uv;
    std::vector<lum::Vec3f> normals;
    std::vector<std::array<int, 3>> corners; // three per face
    int faces = 0;
    int objects = 0;
    int unknownLines = 0;
};

// A file that cannot be opened gives an empty ReadObj rather than an error, so callers have to
// check counts or sizes before they index into it.
ReadObj readObj(const fs::path& file)
{
    ReadObj obj;
    std::ifstream stream(file);
    std::string line;
    while (std::getline(stream, line)) {
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        // Blank lines and remarks are legal anywhere in the format, so they are not counted as
        // unknown.
        if (kind.empty() || kind[0] == '#') continue;
        if (kind == "o") {
            ++obj.objects;
        } else if (kind == "v") {
            lum::Vec3f p;
            words >> p.x >> p.y >> p.z;
            obj.positions.push_back(p);
        } else if (kind == "vt") {
            lum::Vec2f t;
            words >> t.x >> t.y;
            obj.uv.push_back(t);
        } else if (kind == "vn") {
            lum::Vec3f n;
            words >> n.x >> n.y >> n.z;
            obj.normals.push_back(n);
        } else if (kind == "f") {
            ++obj.faces;
            std::string corner;
            int count = 0;
            while (words >> corner) {
                // Starts at zero because a corner may have fewer than three parts: "1" gives {1,
                // 0, 0} and "1/1" gives {1, 1, 0}.
                std::array<int, 3> numbers{0, 0, 0};
                std::istringstream parts(corner);
                std::string part;
                // An empty part still uses up its place, so "1//3" splits into "1", "" and "3" and
                // becomes {1, 0, 3}, with the normal kept out of the texture slot.
                for (int i = 0; i < 3 && std::getline(parts, part, '/'); ++i)
                    numbers[i] = part.empty() ? 0 : std::stoi(part);
                obj.corners.push_back(numbers);
                ++count;
            }
            // A face that is not a triangle would break the three-per-face layout of corners, so
            // it is reported through the same count as an unknown line.
            if (count != 3) ++obj.unknownLines;
        } else {
            ++obj.unknownLines;
        }
    }
    return obj;
}

ObjMesh meshOf(const lum::recorder::GeometryState& state)
{
    ObjMesh mesh;
    mesh.positions = state.positions;
    mesh.normals = state.normals;
    mesh.uv = state.uv;
    mesh.indices = state.indices;
    return mesh;
}

// A shape that GeometryHelper builds into a renderer geometry, as a light's shape is, written and read
// back: every number exact, every corner naming one vertex in all three of its parts.
TEST(ObjWriter, ABoxAndASphereReadBackExactly)
{
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*build)(lum::THandle& geometry);
        std::size_t vertices; // 0: not fixed
        std::size_t triangles;
    };
    // The box's 24 vertices are four for each of its six sides, and its 12 triangles are two for
    // each side.
    const Case cases[] = {
        {"box", [](lum::THandle& g) { Ulvo::LumoraShaderInterface::GeometryHelper::createBox(g, nullptr); },
         24, 12},
        {"sphere",
         [](lum::THandle& g) { Ulvo::LumoraShaderInterface::GeometryHelper::createSphere(g, 512, nullptr); },
         0, 0},
    };
    const fs::path folder = freshFolder("shapes");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lum::THandle geometry = ulsi_test::newRendererObject(lum::ClassGeometry);
        c.build(geometry);
        // Held by value, so the vectors can still be compared after the geometry is destroyed on
        // the next line.
        const lum::recorder::GeometryState state = lum::recorder::geometry(geometry);
        lum::handle_internal::destroy(geometry);
        ASSERT_FALSE(state.positions.empty());
        if (c.vertices) {
            EXPECT_EQ(state.positions.size(), c.vertices);
            EXPECT_EQ(state.indices.size(), 3 * c.triangles);
        }

        const fs::path file = folder / (std::string(c.name) + ".obj");
        std::string error;
        ASSERT_TRUE(ulsi_host::writeObj(file, c.name, meshOf(state), error)) << error;
        const ReadObj obj = readObj(file);
        EXPECT_EQ(obj.objects, 1);
        EXPECT_EQ(obj.unknownLines, 0);
        // No tolerance is given here or for the normals and texture coordinates, so the writer has
        // to print enough digits for each number to parse back to the same value.
        EXPECT_EQ(obj.positions, state.positions);
        EXPECT_EQ(obj.normals, state.normals);
        EXPECT_EQ(obj.uv, state.uv);
        // This check and the next stop the test on a mismatch, because the loop below indexes
        // corners by the positions of state.indices.
        ASSERT_EQ(obj.faces * 3u, state.indices.size());
        ASSERT_EQ(obj.corners.size(), state.indices.size());
        for (std::size_t i = 0; i < state.indices.size(); ++i) {
            // Mesh indices count from 0 and OBJ numbers from 1, so index 0 must appear as "1/1/1".
            const int number = state.indices[i] + 1;
            ASSERT_EQ(obj.corners[i], (std::array<int, 3>{number, number, number})) << "corner " << i;
        }
    }
}

// Corners leave out what the mesh lacks, so a viewer reads no texture or normal that is not there.
TEST(ObjWriter, CornersNameOnlyWhatTheMeshHas)
{
    const std::vector<lum::Vec3f> positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    struct Case {
        const char* name;
        bool normals;
        bool uv;
        std::array<int, 3> firstCorner;
    };
    const Case cases[] = {
        {"positions only", false, false, {1, 0, 0}},
        {"normals", true, false, {1, 0, 1}},
        {"uv", false, true, {1, 1, 0}},
    };
    const fs::path folder = freshFolder("corners");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ObjMesh mesh;
        mesh.positions = positions;
        if (c.normals) mesh.normals.assign(3, lum::Vec3f{0, 0, 1});
        if (c.uv) mesh.uv = {{0, 0}, {1, 0}, {0, 1}};
        mesh.indices = {0, 1, 2};
        std::string error;
        // An empty object name must still give one object line. The cases share one path, so the
        // three corners expected below also show that the old file is replaced, not extended.
        ASSERT_TRUE(ulsi_host::writeObj(folder / "mesh.obj", "", mesh, error)) << error;
        const ReadObj obj = readObj(folder / "mesh.obj");
        EXPECT_EQ(obj.objects, 1);
        ASSERT_EQ(obj.corners.size(), 3u);
        EXPECT_EQ(obj.corners[0], c.firstCorner);
        EXPECT_EQ(obj.normals.size(), c.normals ? 3u : 0u);
        EXPECT_EQ(obj.uv.size(), c.uv ? 3u : 0u);
    }
}

// Each case breaks one rule of an otherwise sound three-vertex mesh, so the error text can be tied
// to that rule.
TEST(ObjWriter, AMeshThatDoesNotHoldTogetherWritesNothing)
{
    struct Case {
        const char* name;
        std::size_t normals;
        std::size_t uv;
        std::vector<int> indices;
        const char* error;
    };
    // With three vertices the valid indices are 0 to 2, so 3 is the first one too high and -1 the
    // first one too low.
    const Case cases[] = {
        {"a normal short", 2, 3, {0, 1, 2}, "2 normals for 3 vertices"},
        {"a texture coordinate too many", 3, 4, {0, 1, 2}, "4 texture coordinates for 3 vertices"},
        {"no whole triangle", 3, 3, {0, 1}, "2 indices, no whole triangles"},
        {"an index past the last vertex", 3, 3, {0, 1, 3}, "index 3 lies outside its 3 vertices"},
        {"a negative index", 3, 3, {0, -1, 2}, "index -1 lies outside"},
    };
    const fs::path folder = freshFolder("broken");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ObjMesh mesh;
        mesh.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        mesh.normals.assign(c.normals, lum::Vec3f{0, 0, 1});
        mesh.uv.assign(c.uv, lum::Vec2f{0, 0});
        mesh.indices = c.indices;
        std::string error;
        EXPECT_FALSE(ulsi_host::writeObj(folder / "mesh.obj", "mesh", mesh, error));
        // Only part of the text is compared, which leaves the writer free to add words around it.
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_FALSE(fs::exists(folder / "mesh.obj"));
    }

    // This mesh is sound, since normals and texture coordinates may be absent, so only the missing
    // folder can make the write fail. The writer is expected to report that folder, not create it.
    ObjMesh fine;
    fine.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    fine.indices = {0, 1, 2};
    std::string error;
    EXPECT_FALSE(ulsi_host::writeObj(folder / "no such folder" / "mesh.obj", "mesh", fine, error));
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
}

} // namespace
