#pragma once

#include "UlvoLumoraShaderInterface/TextureInfoProcedural.h"

#include <cstddef>

namespace Ulvo::LumoraShaderInterface {

// How a procedural kind's set reads one asset property into its parameter.
enum class AssetRead {
    // The colour value (when the asset has it) and, as the linked texture, the description of the asset
    // connected to the property (none when nothing is connected).
    ColorInput,
    // A float converted to the scene unit and stored directly: the parameter keeps its linked texture.
    Length,
    // The base's conversion helpers, which store through the name map and so drop the linked texture.
    Int,
    Float,
    Bool,
};

struct AssetPropertyRead {
    const char* assetName;
    const char* parameterName;
    AssetRead read;
};

// A kind's asset reads in the order they are made, and the names of its two colour inputs.
struct ProceduralKind {
    const char* colorInputs[2];
    const AssetPropertyRead* reads;
    std::size_t readCount;
};

template <std::size_t Count>
constexpr ProceduralKind proceduralKind(const char* colorInput1, const char* colorInput2,
                                        const AssetPropertyRead (&reads)[Count])
{
    return {{colorInput1, colorInput2}, reads, Count};
}

// A kind whose asset fills only the placement.
constexpr ProceduralKind placementOnlyKind(const char* colorInput1, const char* colorInput2)
{
    return {{colorInput1, colorInput2}, nullptr, 0};
}

} // namespace Ulvo::LumoraShaderInterface

// The members that ULSI_DECLARE_PROCEDURAL_TEXTURE_INFO declares, for a kind whose table is `kindTable`.
#define ULSI_DEFINE_PROCEDURAL_TEXTURE_INFO(Kind, LIST, kindTable)                                           \
    Kind::Kind()                                                                                             \
    {                                                                                                        \
        ULSI_REGISTER_PARAMETERS(LIST);                                                                      \
    }                                                                                                        \
    Kind::Kind(const Kind& other) : TextureInfo_Procedural(other)                                            \
    {                                                                                                        \
        ULSI_ADD_PARAMETERS(LIST);                                                                           \
        ULSI_ASSIGN_PARAMETERS(LIST, other);                                                                 \
    }                                                                                                        \
    Kind::~Kind() = default;                                                                                 \
    void Kind::set(const Ulvo::Marl::IAssetAdapter& adapter, halvard::platform::data::units::tUnit unit,     \
                   Ulvo::Kivo::ETextureResolution resolution)                                                \
    {                                                                                                        \
        fillFromAsset(kindTable, adapter, unit, resolution);                                                 \
    }                                                                                                        \
    TextureInfo* Kind::clone() const                                                                         \
    {                                                                                                        \
        Kind* copied = new Kind();                                                                           \
        copied->copy(this);                                                                                  \
        return copied;                                                                                       \
    }                                                                                                        \
    void Kind::copy(const Kind* source)                                                                      \
    {                                                                                                        \
        if (source == nullptr) return;                                                                       \
        TextureInfo_Procedural::copy(source);                                                                \
        ULSI_COPY_PARAMETER_VALUES(LIST, *source);                                                           \
        copyColorInputLinks(kindTable, *source);                                                             \
    }
