#include "UlvoLumoraShaderInterface/GeometryHelper.h"

#include "core/EditBracket.h"
#include "lights/ShapeMesh.h"

#include "lum/lum.h"

namespace Ulvo::LumoraShaderInterface {

namespace {

// Builds, moves and uploads one mesh inside one edit bracket of the geometry. init first, so that a shape
// built again into the same geometry replaces the earlier one; the renderer's statuses are not read.
template <typename Build> void buildInto(lum::THandle geometry, const lum::Mat4f* transform, Build&& build)
{
    EditBracket<lum::Geometry> edit(geometry);
    // Nothing would receive the arrays.
    if (!edit) return;
    ShapeMesh mesh = build();
    if (transform != nullptr) transformGeometryArrays(mesh, *transform);
    const int vertexCount = static_cast<int>(mesh.positions.size());
    edit->init(lum::GeometryTypeTriangles);
    edit->setAttribute1iv(lum::GeometryAttributeIndices, static_cast<int>(mesh.indices.size()),
                          mesh.indices.data());
    edit->setAttribute3fv(lum::GeometryAttributePositions, vertexCount, mesh.positions.data());
    edit->setAttribute3fv(lum::GeometryAttributeNormals, vertexCount, mesh.normals.data());
    edit->setAttribute2fv("uv", vertexCount, mesh.uv.data());
    edit->setAttribute3fv("tangent", vertexCount, mesh.tangents.data());
    edit->setAttribute3fv("bitangent", vertexCount, mesh.bitangents.data());
}

} // namespace

void GeometryHelper::createSphere(lum::THandle& geometry, int count, const lum::Mat4f* transform)
{
    buildInto(geometry, transform, [count] { return buildSphere(count); });
}

void GeometryHelper::createCylinder(lum::THandle& geometry, int count, const lum::Mat4f* transform)
{
    buildInto(geometry, transform, [count] { return buildCylinder(count); });
}

void GeometryHelper::createDisc(lum::THandle& geometry, int count, const lum::Mat4f* transform)
{
    buildInto(geometry, transform, [count] { return buildDisc(count); });
}

void GeometryHelper::createQuad(lum::THandle& geometry, int count, const lum::Mat4f* transform)
{
    buildInto(geometry, transform, [count] { return buildQuad(count); });
}

void GeometryHelper::createBox(lum::THandle& geometry, const lum::Mat4f* transform)
{
    buildInto(geometry, transform, [] { return buildBox(); });
}

} // namespace Ulvo::LumoraShaderInterface
