#pragma once

#include "lum/types.h"

#include <filesystem>
#include <string>
#include <vector>

namespace ulsi_host {

// A triangle mesh as a light's geometry holds it: one position per vertex, and a normal and a texture
// coordinate per vertex, or none of them; three vertex indices (from 0) per triangle.
struct ObjMesh {
    std::vector<lum::Vec3f> positions;
    std::vector<lum::Vec3f> normals;
    std::vector<lum::Vec2f> uv;
    std::vector<int> indices;
};

// Writes the mesh as a Wavefront OBJ file of one object, every number exact to the float: "v", "vn" and
// "vt" lines per vertex and an "f" line per triangle, counter-clockwise as the mesh winds. False, writing
// nothing, for a mesh whose normals or uv do not match its positions, an index count that is not a multiple
// of 3 or an index outside the vertices; false too when the file cannot be written. error says why.
bool writeObj(const std::filesystem::path& file, const std::string& objectName, const ObjMesh& mesh,
              std::string& error);

} // namespace ulsi_host
