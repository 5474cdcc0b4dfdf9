/*
 * Turns a triangle mesh held in memory into Wavefront OBJ text, after first proving that its
 * arrays fit together. writeObj lets checkMesh refuse a bad mesh before the file is opened, so a
 * refusal leaves a file already there untouched. The face loop reads three indices at a time
 * without bounds checks of its own and relies on that check. Stream failures are not tested line
 * by line but once, after closing.
 */
#include "ObjWriter.h"

#include <cstdio>
#include <fstream>

namespace ulsi_host {

namespace {

// Nine significant digits give every float back exactly.
std::string numbers(std::initializer_list<float> values)
{
    std::string text;
    // The longest float at nine digits, such as " -1.17549435e-38", takes 16 characters, so 32
    // bytes hold each number with its leading space.
    char number[32];
    for (const float value : values) {
        std::snprintf(number, sizeof number, " %.9g", static_cast<double>(value));
        text += number;
    }
    return text;
}

bool checkMesh(const ObjMesh& mesh, std::string& error)
{
    const std::size_t vertices = mesh.positions.size();
    if (!mesh.normals.empty() && mesh.normals.size() != vertices) {
        error = "the mesh has " + std::to_string(mesh.normals.size()) + " normals for " +
                std::to_string(vertices) + " vertices";
        return false;
    }
    if (!mesh.uv.empty() && mesh.uv.size() != vertices) {
        error = "the mesh has " + std::to_string(mesh.uv.size()) + " texture coordinates for " +
                std::to_string(vertices) + " vertices";
        return false;
    }
    // Zero indices pass, which gives a file of vertices without faces.
    if (mesh.indices.size() % 3 != 0) {
        error = "the mesh has " + std::to_string(mesh.indices.size()) + " indices, no whole triangles";
        return false;
    }
    // With 4 vertices the indices 0 to 3 pass and 4 is refused; with none, every index is refused.
    for (const int index : mesh.indices)
        if (index < 0 || static_cast<std::size_t>(index) >= vertices) {
            error = "the mesh's index " + std::to_string(index) + " lies outside its " +
                    std::to_string(vertices) + " vertices";
            return false;
        }
    return true;
}

// "a/b/c" of one corner, 1-based, leaving out what the mesh lacks.
std::string corner(int index, bool uv, bool normals)
{
    // One number serves all three places because normals and uv run parallel to the positions:
    // index 4 gives " 5/5/5", without uv " 5//5", without normals " 5/5", with neither " 5".
    const std::string n = std::to_string(index + 1);
    if (normals) return " " + n + "/" + (uv ? n : "") + "/" + n;
    return uv ? " " + n + "/" + n : " " + n;
}

} // namespace

bool writeObj(const std::filesystem::path& file, const std::string& objectName, const ObjMesh& mesh,
              std::string& error)
{
    if (!checkMesh(mesh, error)) {
        error = file.string() + ": " + error;
        return false;
    }
    std::ofstream stream(file, std::ios::binary);
    // An object name ends at the line: a line break in it would start a statement of its own.
    std::string name = objectName.empty() ? "mesh" : objectName;
    for (char& c : name)
        if (c == '\n' || c == '\r') c = ' ';
    stream << "# " << mesh.positions.size() << " vertices, " << mesh.indices.size() / 3 << " triangles\n";
    stream << "o " << name << "\n";
    for (const lum::Vec3f& p : mesh.positions)
        stream << "v" << numbers({p.x, p.y, p.z}) << "\n";
    for (const lum::Vec2f& t : mesh.uv)
        stream << "vt" << numbers({t.x, t.y}) << "\n";
    for (const lum::Vec3f& n : mesh.normals)
        stream << "vn" << numbers({n.x, n.y, n.z}) << "\n";
    const bool uv = !mesh.uv.empty();
    const bool normals = !mesh.normals.empty();
    for (std::size_t i = 0; i < mesh.indices.size(); i += 3)
        stream << "f" << corner(mesh.indices[i], uv, normals) << corner(mesh.indices[i + 1], uv, normals)
               << corner(mesh.indices[i + 2], uv, normals) << "\n";
    // Closing flushes what is still buffered, so a full disk may show only here; the test has to
    // follow it.
    stream.close();
    if (!stream) {
        error = "cannot write " + file.string();
        return false;
    }
    return true;
}

} // namespace ulsi_host
