#pragma once

#include "lum/types.h"

#include <cstddef>
#include <vector>

// The light-shape meshes as arrays, before GeometryHelper uploads them.

namespace Ulvo::LumoraShaderInterface {

// The six arrays of one mesh. Each is allocated once for its final length when the mesh is made and only
// filled afterwards, so even the largest counts build without regrowth.
struct ShapeMesh {
    std::vector<lum::Vec3f> positions;
    std::vector<lum::Vec3f> normals;
    std::vector<lum::Vec2f> uv;
    std::vector<lum::Vec3f> tangents;
    std::vector<lum::Vec3f> bitangents;
    std::vector<int> indices;

    ShapeMesh(std::size_t vertexCount, std::size_t indexCount);

    void addVertex(const lum::Vec3f& position, const lum::Vec3f& normal, const lum::Vec2f& texture,
                   const lum::Vec3f& tangent, const lum::Vec3f& bitangent);
    void addTriangle(int a, int b, int c);
};

ShapeMesh buildSphere(int count);
ShapeMesh buildCylinder(int count);
ShapeMesh buildDisc(int count);
ShapeMesh buildQuad(int count);
ShapeMesh buildBox();

// Points by the matrix (row vectors from the left, translation in row 3, no projective division), normals
// by the inverse transpose of its linear part, tangents and bitangents by the linear part; the three
// directions are made unit length again. A linear part with |det| <= 1e-14 has no usable inverse: its
// cofactor matrix takes the inverse transpose's place, which keeps the direction of every normal the
// matrix leaves one (the axis of a shape flattened along it) and makes the others zero. A vector of zero
// length stays zero.
void transformGeometryArrays(ShapeMesh& mesh, const lum::Mat4f& transform);

} // namespace Ulvo::LumoraShaderInterface
