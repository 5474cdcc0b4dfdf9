#pragma once

#include "UlvoLumoraShaderInterface/AMaterial.h"

#include "lum/lum.h"

#include <cstddef>
#include <cstdint>

// The texture maps of the asset-schema materials: how a parameter's linked description becomes a bound
// texture, and how the dielectric, glazing and metallic-paint materials send a map as its family of
// uniforms (a switch and, while it is on, a texture, a 3x3 transform and for some maps a strength).

namespace Ulvo::LumoraShaderInterface {

class TextureInfo;
class TextureRef;

// The 2D texture transform of a description: rows and columns 0, 1 and 3 of its 4x4 transform.
lum::Mat3f textureTransformOf(const TextureInfo& info);

// What one map gave the update.
struct MapBinding {
    // A texture was made, or none is needed because the generated shader code evaluates the description.
    bool enabled = false;
    // The description's transform; the placement of a fallback bitmap is folded in where one stands in.
    lum::Mat3f transform;
    // The bitmap's "amount"; (1, 1, 1) for a description the generated code evaluates.
    lum::Vec3f amount{1.0f, 1.0f, 1.0f};
    // The texture reference's handle after binding: the invalid handle when it is empty.
    lum::THandle texture = lum::invalidHandle(lum::ClassTexture);
};

// How a map's image becomes a texture.
struct MapTextureOptions {
    int channels;
    bool linearize;
    // Made from the image's heights.
    bool normalMap;
};

// Binds the description linked to a map into ref. Nothing linked: ref released, not enabled. A bitmap is
// made into ref; a procedural description is left to the generated shader code (enabled, ref as it was)
// unless precompiled shaders are on, where its fallback bitmap stands in. A texture that cannot be made,
// or a missing fallback, releases ref and leaves the map off.
MapBinding bindMap(const TextureInfo* linked, TextureRef& ref, const MapTextureOptions& options);
// The same for the description linked to a parameter, whose transform is kept in keptTransform under the
// parameter's stamp: the description does not change while the stamp stays, so a later update reuses it.
// A keptStamp of 0 keeps nothing (stamps start at 1).
MapBinding bindMap(const AParameter& parameter, std::uint64_t& keptStamp, lum::Mat3f& keptTransform,
                   TextureRef& ref, const MapTextureOptions& options);

// The names of one map's uniforms.
struct MapUniforms {
    const char* enable;
    const char* map;
    const char* transform;
    // The transpose flag of the transform uniform.
    bool transpose;
    // Only while the map has a texture: a description the generated code evaluates samples no texture.
    bool transformNeedsTexture;
    // The strength: null for a map without one; 1 sends the first component of the amount, 3 all three.
    const char* amount;
    int amountComponents;
};

// A map's strength in an edit bracket of its own: the first component for 1, all three for 3.
void sendAmount(lum::THandle shader, const char* uniform, const lum::Vec3f& amount, int components);
// The strength of an enabled map that has one.
void sendMapAmount(lum::THandle shader, const MapUniforms& names, const MapBinding& binding);
// The switch, then while it is on the texture and the transform; null sends nothing (a refused edit).
void sendMapFamily(lum::Shader* shader, const MapUniforms& names, const MapBinding& binding);

// One vertex varying of a material's table.
struct VaryingRow {
    const char* name;
    AMaterial::vTypes type;
    AMaterial::vInterpretation interpretation;
};

// The texture coordinates of a material that samples its own maps.
constexpr VaryingRow kUVVarying[] = {
    {"uv", AMaterial::VaryingFloat2, AMaterial::VaryingGeneric},
};
// The whole tangent frame with the texture coordinates, for a material that reads them at every update.
constexpr VaryingRow kTangentFrameAndUVVaryings[] = {
    {"binormal", AMaterial::VaryingFloat3, AMaterial::VaryingGeneric},
    {"bitangent", AMaterial::VaryingFloat3, AMaterial::VaryingGeneric},
    {"tangent", AMaterial::VaryingFloat3, AMaterial::VaryingGeneric},
    {"uv", AMaterial::VaryingFloat2, AMaterial::VaryingGeneric},
};
// The four texture-coordinate sets every asset-schema material reads.
constexpr VaryingRow kUVSetVaryings[] = {
    {"uv1", AMaterial::VaryingFloat4, AMaterial::VaryingUVSet1},
    {"uv2", AMaterial::VaryingFloat4, AMaterial::VaryingUVSet2},
    {"uv3", AMaterial::VaryingFloat4, AMaterial::VaryingUVSet3},
    {"uv4", AMaterial::VaryingFloat4, AMaterial::VaryingUVSet4},
};

template <std::size_t N> void insertVaryings(AMaterial::varyingInfoData& data, const VaryingRow (&rows)[N])
{
    for (const VaryingRow& row : rows)
        data.insert(AMaterial::varyingInfo(row.name, row.type, row.interpretation));
}

} // namespace Ulvo::LumoraShaderInterface
