#pragma once

#include "lum/types.h"

#include <memory>

namespace Ulvo::LumoraShaderInterface {

class TextureInfo;

// The matrix that takes a point, as the row (p, 1), to (s, t, 0, 1): bottom left to (0, 0), bottom right
// to (1, 0), top left to (0, 1), with the distance from the decal's plane dropped. Corners that span no
// plane, or whose projection is not finite (too small or too large to divide by, NaN or infinite
// coordinates), give the identity.
lum::Mat4f decalProjectionMatrix(const lum::Vec3f& bottomLeft, const lum::Vec3f& bottomRight,
                                 const lum::Vec3f& topLeft);

// A copy of the description for a decal, always owned by the caller: null for null; for a two-dimensional
// description a clone marked "is_decal" with the given "decal_transform"; any other kind is cloned
// unchanged, since its pattern does not lie in texture coordinates.
std::unique_ptr<TextureInfo> makeDecalTexture(const lum::Mat4f& decalTransform, const TextureInfo* source);

} // namespace Ulvo::LumoraShaderInterface
