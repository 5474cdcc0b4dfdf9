/*
 * Fills pattern descriptions from the rows of their ProceduralKind, for 2D and 3D bases alike.
 * fillFromAsset sends each row to the reader for its type and applies the placement last. Colour
 * inputs store a colour and also link a nested description, which is made through
 * createTextureInfo and may lead back into fillFromAsset. copyColorInputLinks carries those links
 * from one description to another.
 */
#include "textures/ProceduralTextureInfo.h"

#include "textures/TexturePlacement.h"

#include <memory>
#include <type_traits>

namespace Ulvo::LumoraShaderInterface {

using halvard::platform::data::units::tUnit;
using Ulvo::Kivo::ETextureResolution;
using Ulvo::Marl::IAssetAdapter;

namespace {

template <typename T> Parameter<T>* findParameter(ParameterContainer& container, const char* name)
{
    // Null both for an unknown name and for a parameter of another type, so the readers below skip
    // such a row.
    return dynamic_cast<Parameter<T>*>(container.getParameter(UnicodeString::fromNarrow(name)));
}

void readColorInput(ParameterContainer& target, const AssetPropertyRead& row, const IAssetAdapter& adapter,
                    tUnit unit, ETextureResolution resolution)
{
    Parameter<lum::Vec4f>* color = findParameter<lum::Vec4f>(target, row.parameterName);
    if (color == nullptr) return;
    // White is only a starting value for the read; it is not stored when getColor fails.
    lum::Vec4f value{1.0f, 1.0f, 1.0f, 1.0f};
    // The flag asks for the colour as a texture input, unlike the plain colour parameters.
    if (adapter.getColor(row.assetName, value, true)) color->value() = value;
    // The nesting depth is counted inside createTextureInfo, so a pattern reading its colour inputs here is
    // bounded like any other nested description.
    const std::unique_ptr<TextureInfo> linked(
        TextureInfo::createTextureInfo(row.assetName, adapter, unit, resolution));
    // Null is passed on when no description was made. The description is destroyed when this
    // function ends, so setLinkedTexture must take what it needs during the call.
    color->setLinkedTexture(linked.get());
}

void readLength(ParameterContainer& target, const AssetPropertyRead& row, const IAssetAdapter& adapter,
                tUnit unit)
{
    Parameter<float>* length = findParameter<float>(target, row.parameterName);
    if (length == nullptr) return;
    float value = 0.0f;
    // Written straight to the value, not through setParameter as in the Float rows.
    if (readFloatProperty(row.assetName, adapter, value, unit)) length->value() = value;
}

} // namespace

template <typename Base>
void TextureInfo_Procedural<Base>::fillFromAsset(const ProceduralKind& kind, const IAssetAdapter& adapter,
                                                 tUnit unit, ETextureResolution resolution)
{
    for (std::size_t i = 0; i < kind.readCount; ++i) {
        const AssetPropertyRead& row = kind.reads[i];
        switch (row.read) {
        case AssetRead::ColorInput:
            readColorInput(*this, row, adapter, unit, resolution);
            break;
        case AssetRead::Length:
            readLength(*this, row, adapter, unit);
            break;
        case AssetRead::Int:
            this->convertIntAssetToParameter(adapter, row.assetName, row.parameterName, unit);
            break;
        case AssetRead::Float:
            this->convertFloatAssetToParameter(adapter, row.assetName, row.parameterName, unit);
            break;
        case AssetRead::Bool:
            this->convertBoolAssetToParameter(adapter, row.assetName, row.parameterName, unit);
            break;
        }
    }
    // Resolved at compile time, so the placement function that the other base has is not
    // instantiated for this one.
    if constexpr (std::is_same_v<Base, TextureInfo_2D>)
        this->applyPlacement2D(adapter, unit);
    else
        this->applyPlacement3D(adapter, unit);
}

template <typename Base>
void TextureInfo_Procedural<Base>::copyColorInputLinks(const ProceduralKind& kind, const TextureInfo& source)
{
    for (const char* name : kind.colorInputs) {
        const UnicodeString wideName = UnicodeString::fromNarrow(name);
        const AParameter* from = source.getParameter(wideName);
        AParameter* to = this->getParameter(wideName);
        // Names missing on either side are skipped, so source may be a different kind.
        if (from != nullptr && to != nullptr) to->copyLinkedTexture(*from);
    }
}

// The member templates are defined in this source file, so other sources link against these two
// instantiations. A further base would need its own line, and would take the 3D branch above.
template class TextureInfo_Procedural<TextureInfo_2D>;
template class TextureInfo_Procedural<TextureInfo_3D>;

} // namespace Ulvo::LumoraShaderInterface
