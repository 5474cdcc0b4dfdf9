#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "UlvoLumoraShaderInterface/Export.h"
#include "UlvoLumoraShaderInterface/TextureParameters.h"
#include "UlvoLumoraShaderInterface/UnicodeString.h"

#include "Ulvo/Kivo/ETextureResolution.h"
#include "Ulvo/Marl/IAssetAdapter.h"
#include "halvard/units.h"
#include "lum/types.h"

namespace Ulvo::LumoraShaderInterface {

class TextureInfo;

// One named, typed value of an interface or a texture description, with an optional linked texture
// description that it owns. Descriptions handed in from outside are cloned; the caller keeps its object.
// A copy never carries the name: the name comes only from registration in a ParameterContainer.
class ULSI_API AParameter {
public:
    explicit AParameter(const TextureInfo* linkedTexture = nullptr);
    AParameter(const AParameter& other);
    // Takes a clone of the other's description; the name stays. Safe when other is this parameter.
    AParameter& operator=(const AParameter& other);
    virtual ~AParameter();

    // Copies value and linked texture from a parameter of the same type (a ParameterTexture source gives
    // only its linked texture); false, with nothing changed, for another type or a null source.
    virtual bool set(const AParameter* source) = 0;
    // Reads the value from the asset property of the parameter's name; false leaves the value unchanged.
    virtual bool setFromAsset(const Ulvo::Marl::IAssetAdapter& adapter,
                              halvard::platform::data::units::tUnit unit) = 0;

    // Fills value and linked texture from an asset: the value when the asset has it, and the linked
    // texture from what is connected to the property (none when nothing is).
    void set(const Ulvo::Marl::IAssetAdapter& adapter, halvard::platform::data::units::tUnit unit,
             Ulvo::Kivo::ETextureResolution resolution);

    bool hasLinkedTexture() const { return m_linkedTexture != nullptr; }
    // The parameter keeps ownership; null when none is linked.
    const TextureInfo* getLinkedTexture() const { return m_linkedTexture; }
    // Stores a clone of the argument (none for null). Safe when given the description already held.
    void setLinkedTexture(const TextureInfo* texture);
    // Takes a clone of the source's linked description (none when it has none). Nothing is cloned when this
    // parameter already holds a copy of that very description: updates that pass descriptions on from one
    // parameter to another then cost a comparison.
    void copyLinkedTexture(const AParameter& source);
    void clearLinkedTexture();

    // Changes whenever the parameter's name or linked description changes, and never comes back to a value
    // it had: what is derived from the graph may be kept for as long as the stamp stays.
    std::uint64_t graphStamp() const { return m_graphStamp; }

    void setName(const UnicodeString& name);
    const UnicodeString& getName() const { return m_name; }

    // value in unit `from` expressed in unit `to`; unchanged when from is 0, equals to, or the units
    // converter fails.
    static float ConvertUnit(float value, int from, int to);

    // The value's text, "\r\n", then a description of the linked texture, if any.
    UnicodeString debugParameterAsString();

protected:
    virtual UnicodeString asString();

private:
    UnicodeString debugTextureAsString();
    // Takes ownership of texture (may be null), deleting what was held before; origin tells which adoption
    // of an outside description it is a copy of.
    void adoptLinkedTexture(TextureInfo* texture, std::uint64_t origin);

    TextureInfo* m_linkedTexture = nullptr;
    std::uint64_t m_linkedOrigin = 0; // 0 with no description
    std::uint64_t m_graphStamp;
    UnicodeString m_name;
};

// A parameter whose only content is its linked texture description.
class ULSI_API ParameterTexture : public AParameter {
public:
    ParameterTexture() = default;
    ParameterTexture(const ParameterTexture& other) = default;
    ParameterTexture& operator=(const ParameterTexture& other) = default;
    ~ParameterTexture() override;

    using AParameter::set;
    bool set(const AParameter* source) override;
    // Reads nothing: filling from an asset leaves such a parameter to its linked texture alone.
    bool setFromAsset(const Ulvo::Marl::IAssetAdapter& adapter,
                      halvard::platform::data::units::tUnit unit) override;
};

namespace ParameterDetail {
// Whether a and b have the same dynamic type; names are compared so types match across modules.
inline bool sameDynamicType(const AParameter& a, const AParameter& b)
{
    return std::strcmp(typeid(a).name(), typeid(b).name()) == 0;
}
// Texture enumerations are read as ints; their text is not offered.
ULSI_API bool readEnumeration(const Ulvo::Marl::IAssetAdapter& adapter, const UnicodeString& name,
                              int& value);
ULSI_API UnicodeString unsupportedTypeText();
} // namespace ParameterDetail

// A parameter holding one value of type T: bool, int, float, lum::Vec2f, lum::Vec3f, lum::Vec4f, lum::Vec2i,
// lum::Mat3f, lum::Mat4f, UnicodeString, texture1DData, std::vector<float>, or a texture enumeration.
template <typename T> class ULSI_API Parameter : public AParameter {
public:
    // The owner assigns the default right after construction.
    Parameter() = default;
    Parameter(const Parameter& other) = default;
    Parameter& operator=(const Parameter& other) = default;
    ~Parameter() override = default;

    T& value() { return m_value; }
    const T& value() const { return m_value; }

    using AParameter::set;
    bool set(const AParameter* source) override
    {
        if (source == this) return true;
        if (source == nullptr) return false;
        // dynamic_cast rather than a static one after the type check: the optimiser then cannot
        // see a cast of an unrelated object on the path it proves unreachable.
        const auto* same = dynamic_cast<const Parameter*>(source);
        if (same != nullptr && ParameterDetail::sameDynamicType(*source, *this)) {
            *this = *same;
            return true;
        }
        if (dynamic_cast<const ParameterTexture*>(source) != nullptr) {
            copyLinkedTexture(*source);
            return true;
        }
        return false;
    }

    bool setFromAsset(const Ulvo::Marl::IAssetAdapter& adapter,
                      halvard::platform::data::units::tUnit unit) override;

protected:
    UnicodeString asString() override;

private:
    T m_value{};
};

// The value types that the library instantiates; texture enumerations use the inline forms below.
template <>
bool Parameter<bool>::setFromAsset(const Ulvo::Marl::IAssetAdapter&, halvard::platform::data::units::tUnit);
template <>
bool Parameter<int>::setFromAsset(const Ulvo::Marl::IAssetAdapter&, halvard::platform::data::units::tUnit);
template <>
bool Parameter<float>::setFromAsset(const Ulvo::Marl::IAssetAdapter&, halvard::platform::data::units::tUnit);
template <>
bool Parameter<lum::Vec2f>::setFromAsset(const Ulvo::Marl::IAssetAdapter&,
                                         halvard::platform::data::units::tUnit);
template <>
bool Parameter<lum::Vec3f>::setFromAsset(const Ulvo::Marl::IAssetAdapter&,
                                         halvard::platform::data::units::tUnit);
template <>
bool Parameter<lum::Vec4f>::setFromAsset(const Ulvo::Marl::IAssetAdapter&,
                                         halvard::platform::data::units::tUnit);
template <>
bool Parameter<lum::Vec2i>::setFromAsset(const Ulvo::Marl::IAssetAdapter&,
                                         halvard::platform::data::units::tUnit);
template <>
bool Parameter<lum::Mat3f>::setFromAsset(const Ulvo::Marl::IAssetAdapter&,
                                         halvard::platform::data::units::tUnit);
template <>
bool Parameter<lum::Mat4f>::setFromAsset(const Ulvo::Marl::IAssetAdapter&,
                                         halvard::platform::data::units::tUnit);
template <>
bool Parameter<UnicodeString>::setFromAsset(const Ulvo::Marl::IAssetAdapter&,
                                            halvard::platform::data::units::tUnit);
template <>
bool Parameter<texture1DData>::setFromAsset(const Ulvo::Marl::IAssetAdapter&,
                                            halvard::platform::data::units::tUnit);
template <>
bool Parameter<std::vector<float>>::setFromAsset(const Ulvo::Marl::IAssetAdapter&,
                                                 halvard::platform::data::units::tUnit);

template <> UnicodeString Parameter<bool>::asString();
template <> UnicodeString Parameter<int>::asString();
template <> UnicodeString Parameter<float>::asString();
template <> UnicodeString Parameter<lum::Vec2f>::asString();
template <> UnicodeString Parameter<lum::Vec3f>::asString();
template <> UnicodeString Parameter<lum::Vec4f>::asString();
template <> UnicodeString Parameter<UnicodeString>::asString();

template <typename T>
bool Parameter<T>::setFromAsset(const Ulvo::Marl::IAssetAdapter& adapter,
                                halvard::platform::data::units::tUnit)
{
    static_assert(std::is_enum_v<T>, "Parameter<T> is offered for the value types listed above");
    int number = 0;
    if (!ParameterDetail::readEnumeration(adapter, getName(), number)) return false;
    m_value = static_cast<T>(number);
    return true;
}

template <typename T> UnicodeString Parameter<T>::asString()
{
    return ParameterDetail::unsupportedTypeText();
}

extern template class Parameter<bool>;
extern template class Parameter<int>;
extern template class Parameter<float>;
extern template class Parameter<lum::Vec2f>;
extern template class Parameter<lum::Vec3f>;
extern template class Parameter<lum::Vec4f>;
extern template class Parameter<lum::Vec2i>;
extern template class Parameter<lum::Mat3f>;
extern template class Parameter<lum::Mat4f>;
extern template class Parameter<UnicodeString>;
extern template class Parameter<texture1DData>;
extern template class Parameter<std::vector<float>>;

} // namespace Ulvo::LumoraShaderInterface
