#pragma once

#include "UlvoLumoraShaderInterface/TextureInfo.h"

#include <cstddef>

// Which description kind an asset type name makes. The kinds add themselves to the table in
// TextureInfoRegistry.cpp, one row each.
namespace Ulvo::LumoraShaderInterface {

using TextureInfoFactory = TextureInfo* (*)();

struct TextureKindEntry {
    const char* typeName;      // exact, case-sensitive asset type name
    TextureInfoFactory create; // null while the kind is not built: the name then yields no description
};

struct TextureKindTable {
    const TextureKindEntry* entries;
    std::size_t count;
};

// Row factory for a kind with a default constructor.
template <typename Kind> TextureInfo* createKind()
{
    return new Kind();
}

// The twelve type names in the order in which they are compared.
TextureKindTable builtInTextureKinds();

// Type name of the bitmap kind, which the "haze" special case makes.
constexpr const char* kUnifiedBitmapTypeName = "UnifiedBitmap";

// Nested descriptions (a pattern whose colour is a pattern ...) deeper than this are treated as absent, so
// an asset graph that links back to itself cannot recurse without bound.
constexpr int kMaxTextureInfoDepth = 32;
// Descriptions made by one outermost createTextureInfo call, nested ones included, beyond which the rest are
// treated as absent. The depth alone does not bound the work: a pattern whose two colours both link back to
// its own asset would otherwise make 2^32 descriptions.
constexpr int kMaxTextureInfoCount = 256;

// createTextureInfo over a given table of kinds; the public call passes builtInTextureKinds().
TextureInfo* createTextureInfoFrom(const TextureKindTable& kinds, const char* propertyName,
                                   const Ulvo::Marl::IAssetAdapter& adapter,
                                   halvard::platform::data::units::tUnit unit,
                                   Ulvo::Kivo::ETextureResolution resolution);

} // namespace Ulvo::LumoraShaderInterface
