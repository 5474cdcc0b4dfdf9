/*
 * Keeps a shader parameter's linked texture and value, reads both from an asset and turns them
 * into text. AParameter owns a clone of the linked description, and later replacements go through
 * adoptLinkedTexture, which keeps pointer, origin and graph stamp in step. Equal origins mean that
 * two parameters hold copies of one description; the graph stamp is renewed when the name or the
 * link is set. AParameter::set looks up value and link under the parameter's name, so the name has
 * to be in place before it. The Parameter specializations supply a reader for each value type and,
 * for some types, a text.
 */
#include "UlvoLumoraShaderInterface/Parameter.h"

#include "UlvoLumoraShaderInterface/TextureInfo.h"
#include "UlvoLumoraShaderInterface/TextureInfoBitmap.h"

#include "Ulvo/OS.h"
#include "Ulvo/Objects.h"

#include <atomic>
#include <typeinfo>

namespace Ulvo::LumoraShaderInterface {

using halvard::platform::data::units::tUnit;
using Ulvo::Marl::IAssetAdapter;

namespace {

// Numbers are formatted into a buffer of this many wide units; a longer text is the formatter's business.
constexpr std::size_t kNumberTextUnits = 99;

// The asset property of a parameter; an unnamed parameter asks for the empty name rather than null.
const char* propertyName(const UnicodeString& name)
{
    const char* text = name.c_str();
    return text != nullptr ? text : "";
}

// The count must be 1 to 4, as the default branch reads four values. The values 0.5 and 2 give
// "0.500000, 2.000000".
UnicodeString formatFloats(const float* values, int count)
{
    wchar_t buffer[kNumberTextUnits] = {};
    switch (count) {
    case 1:
        Ulvo::OS::swprintf_s(buffer, kNumberTextUnits, L"%f", static_cast<double>(values[0]));
        break;
    case 2:
        Ulvo::OS::swprintf_s(buffer, kNumberTextUnits, L"%f, %f", static_cast<double>(values[0]),
                             static_cast<double>(values[1]));
        break;
    case 3:
        Ulvo::OS::swprintf_s(buffer, kNumberTextUnits, L"%f, %f, %f", static_cast<double>(values[0]),
                             static_cast<double>(values[1]), static_cast<double>(values[2]));
        break;
    default:
        Ulvo::OS::swprintf_s(buffer, kNumberTextUnits, L"%f, %f, %f, %f", static_cast<double>(values[0]),
                             static_cast<double>(values[1]), static_cast<double>(values[2]),
                             static_cast<double>(values[3]));
        break;
    }
    return UnicodeString(buffer);
}

UnicodeString vectorText(const lum::Vec2f& v)
{
    const float values[] = {v.x, v.y};
    return formatFloats(values, 2);
}

UnicodeString vectorText(const lum::Vec3f& v)
{
    const float values[] = {v.x, v.y, v.z};
    return formatFloats(values, 3);
}

UnicodeString vectorText(const lum::Vec4f& v)
{
    const float values[] = {v.x, v.y, v.z, v.w};
    return formatFloats(values, 4);
}

// The text of a description's parameter of the given name and type; empty when it has none such.
template <typename T> UnicodeString describedValue(const TextureInfo& description, const wchar_t* name)
{
    // A dynamic_cast of null gives null, so a missing parameter and one of another type both end
    // in the empty text.
    const auto* parameter = dynamic_cast<const Parameter<T>*>(description.getParameter(UnicodeString(name)));
    if (parameter == nullptr) return UnicodeString();
    // The branch must be resolved at compile time: vectorText has no overload for a string.
    if constexpr (std::is_same_v<T, UnicodeString>)
        return parameter->value();
    else
        return vectorText(parameter->value());
}

void append(UnicodeString& text, const wchar_t* tail)
{
    text += UnicodeString(tail);
}

} // namespace

// ---- AParameter

namespace {

// Unique for the life of the process: stamps and origins are told apart by value alone.
std::uint64_t newStamp()
{
    // The first stamp is 1, which leaves 0 free as the origin of a parameter without a linked
    // texture. Relaxed order is enough because only the uniqueness of the number matters, not the
    // order of other memory accesses.
    static std::atomic<std::uint64_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

TextureInfo* cloneOrNull(const TextureInfo* texture)
{
    return texture != nullptr ? texture->clone() : nullptr;
}

} // namespace

// The caller keeps its description, as only a clone is held. Two parameters built from the same
// description still get different origins; an origin is shared only by copying from another
// parameter.
AParameter::AParameter(const TextureInfo* linkedTexture)
    : m_linkedTexture(cloneOrNull(linkedTexture)), m_linkedOrigin(linkedTexture != nullptr ? newStamp() : 0),
      m_graphStamp(newStamp())
{
}

// The origin is copied along with the clone, so a later copyLinkedTexture between the two finds
// nothing to do. The graph stamp is new, as it is never shared between parameters.
AParameter::AParameter(const AParameter& other)
    : m_linkedTexture(cloneOrNull(other.m_linkedTexture)), m_linkedOrigin(other.m_linkedOrigin),
      m_graphStamp(newStamp())
{
}

// Takes over the linked texture only; the name stays that of the assigned parameter.
// Self-assignment ends at the equal origins in copyLinkedTexture.
AParameter& AParameter::operator=(const AParameter& other)
{
    copyLinkedTexture(other);
    return *this;
}

AParameter::~AParameter()
{
    delete m_linkedTexture;
}

// Takes ownership of the texture, which may be null. The old description is deleted last, when the
// members already describe the new state.
void AParameter::adoptLinkedTexture(TextureInfo* texture, std::uint64_t origin)
{
    TextureInfo* previous = m_linkedTexture;
    m_linkedTexture = texture;
    // Null forces origin 0 even if the caller passed a fresh stamp, so two parameters without a
    // link compare as equal in copyLinkedTexture.
    m_linkedOrigin = texture != nullptr ? origin : 0;
    m_graphStamp = newStamp();
    delete previous;
}

void AParameter::setLinkedTexture(const TextureInfo* texture)
{
    // Clone before letting go of the held description: the argument may be that very description.
    adoptLinkedTexture(cloneOrNull(texture), newStamp());
}

void AParameter::copyLinkedTexture(const AParameter& source)
{
    // Equal origins: both hold copies of one description, or neither holds any.
    if (source.m_linkedOrigin == m_linkedOrigin) return;
    // The source's origin is passed on instead of a new stamp; this makes the next copy from the
    // same source return early, without another clone.
    adoptLinkedTexture(cloneOrNull(source.m_linkedTexture), source.m_linkedOrigin);
}

void AParameter::clearLinkedTexture()
{
    adoptLinkedTexture(nullptr, 0);
}

void AParameter::setName(const UnicodeString& name)
{
    m_name = name;
    // Renewed even if the new name equals the old one, so a changed stamp does not prove a changed
    // name.
    m_graphStamp = newStamp();
}

// The result of setFromAsset is not passed on, so a caller cannot tell from here whether the value
// was read.
void AParameter::set(const IAssetAdapter& adapter, tUnit unit, Ulvo::Kivo::ETextureResolution resolution)
{
    // A property the asset lacks, or holds with another type, keeps the current value.
    setFromAsset(adapter, unit);
    // The linked texture always follows the asset: what is connected now, or nothing.
    adoptLinkedTexture(TextureInfo::createTextureInfo(propertyName(m_name), adapter, unit, resolution),
                       newStamp());
}

// A source unit of 0 means that there is nothing to convert from. When the converter reports
// failure with a non-zero result, the value comes back unchanged. The conversion runs in double
// and is rounded to float at the end.
float AParameter::ConvertUnit(float value, int from, int to)
{
    if (from == 0 || from == to) return value;
    double result = 0.0;
    if (halvard::platform::core::units::UnitsConverter::Convert(
            static_cast<double>(value), static_cast<tUnit>(from), result, static_cast<tUnit>(to)) != 0)
        return value;
    return static_cast<float>(result);
}

UnicodeString AParameter::asString()
{
    return ParameterDetail::unsupportedTypeText();
}

UnicodeString AParameter::debugParameterAsString()
{
    UnicodeString text = asString();
    // The line break is added even without a linked texture, in which case the text ends with it.
    append(text, L"\r\n");
    text += debugTextureAsString();
    return text;
}

UnicodeString AParameter::debugTextureAsString()
{
    if (m_linkedTexture == nullptr) return UnicodeString();
    const TextureInfo& description = *m_linkedTexture;

    UnicodeString text;
    // A bitmap is identified by its file name, other descriptions by their type name, whose
    // spelling depends on the compiler.
    if (dynamic_cast<const TextureInfo_UnifiedBitmap*>(&description) != nullptr)
        text = describedValue<UnicodeString>(description, L"fileName");
    else
        text = UnicodeString::fromNarrow(typeid(description).name());

    append(text, L"\r\nangle3f ");
    text += describedValue<lum::Vec3f>(description, L"angle");
    // Offset and scale have two components in a 2D description and three in a 3D one, and
    // describedValue finds a parameter only under its exact type. A description of neither kind
    // shows just its angle.
    if (dynamic_cast<const TextureInfo_2D*>(&description) != nullptr) {
        append(text, L"\r\noffset2f ");
        text += describedValue<lum::Vec2f>(description, L"offset");
        append(text, L"\r\nscale2f ");
        text += describedValue<lum::Vec2f>(description, L"scale");
    } else if (dynamic_cast<const TextureInfo_3D*>(&description) != nullptr) {
        append(text, L"\r\noffset3f ");
        text += describedValue<lum::Vec3f>(description, L"offset");
        append(text, L"\r\nscale3f ");
        text += describedValue<lum::Vec3f>(description, L"scale");
    }
    return text;
}

// ---- ParameterTexture

ParameterTexture::~ParameterTexture() = default;

bool ParameterTexture::set(const AParameter* source)
{
    if (source == this) return true;
    // The exact type is compared, so a source of a derived type is refused as well; the
    // static_cast below relies on this check.
    if (source == nullptr || !ParameterDetail::sameDynamicType(*source, *this)) return false;
    *this = *static_cast<const ParameterTexture*>(source);
    return true;
}

// There is no value to read besides the link, which AParameter::set fetches itself after this
// call.
bool ParameterTexture::setFromAsset(const IAssetAdapter&, tUnit)
{
    return true;
}

// ---- Parameter instances

bool ParameterDetail::readEnumeration(const IAssetAdapter& adapter, const UnicodeString& name, int& value)
{
    return adapter.getInt(propertyName(name), value);
}

UnicodeString ParameterDetail::unsupportedTypeText()
{
    return UnicodeString(L"UNSUPPORTED TYPE");
}

// The adapter writes straight into the value here and in the int reader, so keeping the old value
// on failure depends on the adapter leaving it untouched.
template <> bool Parameter<bool>::setFromAsset(const IAssetAdapter& adapter, tUnit)
{
    return adapter.getBool(propertyName(getName()), m_value);
}

template <> bool Parameter<int>::setFromAsset(const IAssetAdapter& adapter, tUnit)
{
    return adapter.getInt(propertyName(getName()), m_value);
}

// Reads into a local first, so a failed read leaves the value alone. The number is converted from
// the asset's unit to the requested one; if the adapter leaves the unit at 0, it is taken as it
// stands.
template <> bool Parameter<float>::setFromAsset(const IAssetAdapter& adapter, tUnit unit)
{
    float read = 0.0f;
    int assetUnit = 0;
    if (!adapter.getFloatWithUnit(propertyName(getName()), read, assetUnit)) return false;
    m_value = ConvertUnit(read, assetUnit, unit);
    return true;
}

// The pair is read as a list and must have exactly two elements: a list of one or three fails and
// keeps the old value.
template <> bool Parameter<lum::Vec2f>::setFromAsset(const IAssetAdapter& adapter, tUnit)
{
    Ulvo::Objects::_ArrayList<float> list;
    if (!adapter.getFloatArray(propertyName(getName()), list) || list.Count() != 2) return false;
    m_value = lum::Vec2f{list[0], list[1]};
    return true;
}

template <> bool Parameter<lum::Vec3f>::setFromAsset(const IAssetAdapter& adapter, tUnit)
{
    lum::Vec3f read;
    if (!adapter.getVec3(propertyName(getName()), read)) return false;
    m_value = read;
    return true;
}

template <> bool Parameter<lum::Vec4f>::setFromAsset(const IAssetAdapter& adapter, tUnit)
{
    lum::Vec4f read;
    if (!adapter.getColor(propertyName(getName()), read, false)) return false;
    m_value = read;
    return true;
}

// Follows the same rule as the float pair: anything but two elements is refused.
template <> bool Parameter<lum::Vec2i>::setFromAsset(const IAssetAdapter& adapter, tUnit)
{
    Ulvo::Objects::_ArrayList<int> list;
    if (!adapter.getIntArray(propertyName(getName()), list) || list.Count() != 2) return false;
    m_value = lum::Vec2i{list[0], list[1]};
    return true;
}

// Matrices come only from the host's accessors.
template <> bool Parameter<lum::Mat3f>::setFromAsset(const IAssetAdapter&, tUnit)
{
    return false;
}
template <> bool Parameter<lum::Mat4f>::setFromAsset(const IAssetAdapter&, tUnit)
{
    return false;
}
template <> bool Parameter<texture1DData>::setFromAsset(const IAssetAdapter&, tUnit)
{
    return false;
}

template <> bool Parameter<UnicodeString>::setFromAsset(const IAssetAdapter& adapter, tUnit)
{
    Ulvo::Objects::KString read;
    if (!adapter.getString(propertyName(getName()), read)) return false;
    m_value = UnicodeString(read.GetBuffer());
    return true;
}

// Takes a list of whatever length, so an empty list that was read successfully empties the value.
template <> bool Parameter<std::vector<float>>::setFromAsset(const IAssetAdapter& adapter, tUnit)
{
    Ulvo::Objects::_ArrayList<float> list;
    if (!adapter.getFloatArray(propertyName(getName()), list)) return false;
    m_value.assign(list.Data(), list.Data() + list.Count());
    return true;
}

template <> UnicodeString Parameter<bool>::asString()
{
    return UnicodeString(m_value ? L"true" : L"false");
}

template <> UnicodeString Parameter<int>::asString()
{
    wchar_t buffer[kNumberTextUnits] = {};
    Ulvo::OS::swprintf_s(buffer, kNumberTextUnits, L"%d", m_value);
    return UnicodeString(buffer);
}

template <> UnicodeString Parameter<float>::asString()
{
    return formatFloats(&m_value, 1);
}
template <> UnicodeString Parameter<lum::Vec2f>::asString()
{
    return vectorText(m_value);
}
template <> UnicodeString Parameter<lum::Vec3f>::asString()
{
    return vectorText(m_value);
}
template <> UnicodeString Parameter<lum::Vec4f>::asString()
{
    return vectorText(m_value);
}
template <> UnicodeString Parameter<UnicodeString>::asString()
{
    return m_value;
}

// These instantiations must come after the specializations above: specializing a member once its
// class has been instantiated is an error that the compiler need not report. They emit the
// remaining members for other source files to link against.
template class Parameter<bool>;
template class Parameter<int>;
template class Parameter<float>;
template class Parameter<lum::Vec2f>;
template class Parameter<lum::Vec3f>;
template class Parameter<lum::Vec4f>;
template class Parameter<lum::Vec2i>;
template class Parameter<lum::Mat3f>;
template class Parameter<lum::Mat4f>;
template class Parameter<UnicodeString>;
template class Parameter<texture1DData>;
template class Parameter<std::vector<float>>;

} // namespace Ulvo::LumoraShaderInterface
