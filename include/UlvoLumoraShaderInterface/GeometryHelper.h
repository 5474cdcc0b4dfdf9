#pragma once

#include "UlvoLumoraShaderInterface/Export.h"

#include "lum/types.h"

namespace Ulvo::LumoraShaderInterface {

// Triangle meshes that give lights a visible shape: unit-sized, centred at the origin, with y as the
// shape's axis (the disc and the quad lie in y = 0 and face +y), wound counter-clockwise seen from the side
// their normals point to. Each build writes into the geometry, in one edit bracket, positions, unit normals,
// "uv", "tangent", "bitangent" and the triangle indices, replacing what the geometry held.
//
// The count is a budget of roughly that many triangles, clamped silently to each shape's range. A non-null
// transform moves the mesh: points are row vectors multiplied from the left (translation in row 3), normals
// go through the inverse transpose of the linear part, and normals, tangents and bitangents are made unit
// length again; a transform that flattens the shape gives the normals it leaves a direction for and zero
// for the others, never values that are not numbers.
class ULSI_API GeometryHelper {
public:
    GeometryHelper() = delete;

    // A sphere of diameter 1, ring by ring from the pole at +y; count clamped to [128, 10485760]. Reports
    // nothing; a geometry the renderer refuses to edit is left as it is.
    static void createSphere(lum::THandle& geometry, int count, const lum::Mat4f* transform);
    // A closed cylinder of diameter 1 and height 1 along y; count clamped to [64, 10485760]. Reports nothing;
    // a geometry the renderer refuses to edit is left as it is.
    static void createCylinder(lum::THandle& geometry, int count, const lum::Mat4f* transform);
    // A disc of diameter 1 in the plane y = 0; count clamped to [32, 10485760]. Reports nothing; a geometry
    // the renderer refuses to edit is left as it is.
    static void createDisc(lum::THandle& geometry, int count, const lum::Mat4f* transform);
    // A square of side 1 in the plane y = 0; count clamped to [2, 1048576]. Reports nothing; a geometry the
    // renderer refuses to edit is left as it is.
    static void createQuad(lum::THandle& geometry, int count, const lum::Mat4f* transform);
    // A cube of side 1, 24 vertices and 36 indices. Reports nothing; a geometry the renderer refuses to edit
    // is left as it is.
    static void createBox(lum::THandle& geometry, const lum::Mat4f* transform);
};

} // namespace Ulvo::LumoraShaderInterface
