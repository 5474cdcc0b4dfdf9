/*
 * Answers an asset adapter's questions from one JSON record. Getters look a property up through
 * entry or value, convert it with the strict helpers above them, and return false for a missing or
 * unsuitable value, leaving the output untouched. A property may be a bare value or an object that
 * holds "value" beside keys such as "unit", "file" or "connected". The record points into a shared
 * document, which each adapter keeps alive, including those made for connected assets.
 */
#include "JsonAssetAdapter.h"

#include "Utf8.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace ulsi_host {

using nlohmann::json;

// The name must match exactly. An unknown one leaves code unchanged.
bool unitFromName(const std::string& name, halvard::platform::data::units::tUnit& code)
{
    for (const UnitName& unit : kUnitNames)
        if (name == unit.name) {
            code = unit.code;
            return true;
        }
    return false;
}

bool resolutionFromName(const std::string& name, Ulvo::Kivo::ETextureResolution& resolution)
{
    for (const ResolutionName& entry : kResolutionNames)
        if (name == entry.name) {
            resolution = entry.resolution;
            return true;
        }
    return false;
}

// A double beyond the float range would be undefined to narrow.
bool toFloat(const json& value, float& out)
{
    if (!value.is_number()) return false;
    const double number = value.get<double>();
    // The finite test is needed for NaN, which would pass the range comparison because every
    // ordered comparison with it is false.
    if (!std::isfinite(number) || std::fabs(number) > FLT_MAX) return false;
    out = static_cast<float>(number);
    return true;
}

// Accepts whole-number JSON only: 3 is taken, while 3.0 is stored as floating point and refused,
// and so is 2147483648, one above the largest 32-bit int.
bool toInt(const json& value, int& out)
{
    // Must come before the signed case, since the library reports unsigned numbers as integers as
    // well. Read as signed, 18446744073709551615 would turn into -1 and pass the range check.
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return false;
        out = static_cast<int>(number);
        return true;
    }
    if (value.is_number_integer()) {
        const auto number = value.get<std::int64_t>();
        if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
            return false;
        out = static_cast<int>(number);
        return true;
    }
    return false;
}

namespace {

// Three or four numbers; a colour without alpha is opaque.
bool toColor(const json& value, lum::Vec4f& out)
{
    if (!value.is_array() || (value.size() != 3 && value.size() != 4)) return false;
    // The preset fourth element supplies the alpha: [0.2, 0.4, 0.6] becomes (0.2, 0.4, 0.6, 1).
    float c[4] = {0, 0, 0, 1};
    for (std::size_t i = 0; i < value.size(); ++i)
        if (!toFloat(value[i], c[i])) return false;
    out = lum::Vec4f{c[0], c[1], c[2], c[3]};
    return true;
}

// Every element converted or none: a list is never half filled.
template <typename T, typename Convert>
bool toList(const json& value, Ulvo::Objects::_ArrayList<T>& out, Convert convert)
{
    if (!value.is_array()) return false;
    // Converted into a separate list first, so [1, "x"] fails without touching out. An empty array
    // succeeds and empties out.
    std::vector<T> items(value.size());
    for (std::size_t i = 0; i < value.size(); ++i)
        if (!convert(value[i], items[i])) return false;
    out.Clear();
    for (const T& item : items)
        out.Add(item);
    return true;
}

} // namespace

// Text with an embedded null character is refused, because the callers pass it on through c_str()
// and would lose everything after that character. Null is allowed and gives false.
bool isText(const json* value)
{
    return value && value->is_string() &&
           value->get_ref<const std::string&>().find('\0') == std::string::npos;
}

// Relative paths start at the base directory: "../maps/a.png" under "/scenes/lamp" becomes
// "/scenes/maps/a.png". The normalization is purely textual and does not look at the disk.
// Absolute paths are returned as given.
std::filesystem::path scenePath(const std::filesystem::path& baseDirectory, const std::string& text)
{
    std::filesystem::path file = std::filesystem::u8path(text);
    return file.is_relative() ? (baseDirectory / file).lexically_normal() : file;
}

// record must point into document, or be null. Holding the document by shared pointer keeps that
// address valid for as long as the adapter lives.
JsonAssetAdapter::JsonAssetAdapter(std::shared_ptr<const json> document, const json* record,
                                   std::filesystem::path baseDirectory)
    : m_document(std::move(document)), m_record(record), m_baseDirectory(std::move(baseDirectory))
{
}

JsonAssetAdapter::~JsonAssetAdapter() = default;

// Returns the property as written, be it a bare value or an object. A null name, a record that is
// no object or one without "properties" gives null, so callers need no checks of their own.
const json* JsonAssetAdapter::entry(const char* name) const
{
    if (!name || !m_record || !m_record->is_object()) return nullptr;
    const auto properties = m_record->find("properties");
    if (properties == m_record->end() || !properties->is_object()) return nullptr;
    const auto found = properties->find(name);
    return found == properties->end() ? nullptr : &*found;
}

// Unwraps the object form: both 5 and {"value": 5} give 5. An object without "value" gives null,
// so a getter can fail for a property that hasProperty reports as present.
const json* JsonAssetAdapter::value(const char* name) const
{
    const json* found = entry(name);
    if (!found || !found->is_object()) return found;
    const auto inner = found->find("value");
    return inner == found->end() ? nullptr : &*inner;
}

bool JsonAssetAdapter::hasProperty(const char* name) const
{
    return entry(name) != nullptr;
}

bool JsonAssetAdapter::getBool(const char* name, bool& value) const
{
    // The output parameter hides the method of the same name, hence the explicit this.
    const json* found = this->value(name);
    if (!found || !found->is_boolean()) return false;
    value = found->get<bool>();
    return true;
}

bool JsonAssetAdapter::getInt(const char* name, int& value) const
{
    const json* found = this->value(name);
    return found && toInt(*found, value);
}

bool JsonAssetAdapter::getIntArray(const char* name, Ulvo::Objects::_ArrayList<int>& values) const
{
    const json* found = value(name);
    return found && toList(*found, values, toInt);
}

bool JsonAssetAdapter::getFloat(const char* name, float& value) const
{
    const json* found = this->value(name);
    return found && toFloat(*found, value);
}

bool JsonAssetAdapter::getFloatArray(const char* name, Ulvo::Objects::_ArrayList<float>& values) const
{
    const json* found = value(name);
    return found && toList(*found, values, toFloat);
}

bool JsonAssetAdapter::getVec3(const char* name, lum::Vec3f& value) const
{
    const json* found = this->value(name);
    if (!found || !found->is_array() || found->size() != 3) return false;
    // Collected separately so that a bad third number does not leave value half changed.
    float c[3];
    for (std::size_t i = 0; i < 3; ++i)
        if (!toFloat((*found)[i], c[i])) return false;
    value = lum::Vec3f{c[0], c[1], c[2]};
    return true;
}

bool JsonAssetAdapter::getColor(const char* name, lum::Vec4f& value, bool) const
{
    const json* found = this->value(name);
    return found && toColor(*found, value);
}

bool JsonAssetAdapter::getColorArray(const char* name, Ulvo::Objects::_ArrayList<lum::Vec4f>& values,
                                     bool) const
{
    const json* found = value(name);
    return found && toList(*found, values, toColor);
}

bool JsonAssetAdapter::getFloatWithUnit(const char* name, float& value, int& unit) const
{
    const json* found = this->value(name);
    float number = 0;
    if (!found || !toFloat(*found, number)) return false;
    // A number written without a unit is reported with this code.
    int code = halvard::platform::data::units::kUnitNone;
    const json* property = entry(name);
    // No null check is needed, because value() could only find a number if entry() found the
    // property.
    if (property->is_object()) {
        const auto unitName = property->find("unit");
        if (unitName != property->end()) {
            halvard::platform::data::units::tUnit named{};
            // An unknown unit would be a silent guess; the scene check reports it.
            if (!unitName->is_string() || !unitFromName(unitName->get<std::string>(), named)) return false;
            code = named;
        }
    }
    // Both outputs are written only after number and unit have been accepted.
    value = number;
    unit = code;
    return true;
}

bool JsonAssetAdapter::getString(const char* name, Ulvo::Objects::KString& value) const
{
    const json* property = entry(name);
    if (property && property->is_object()) {
        // "file" takes precedence over "value" and is resolved as a path against the base
        // directory. If it is no text or empty, the call fails instead of falling back to "value".
        // A plain string, by contrast, may be empty.
        const auto file = property->find("file");
        if (file != property->end()) {
            if (!isText(&*file) || file->get<std::string>().empty()) return false;
            value.Set(wideFromPath(scenePath(m_baseDirectory, file->get<std::string>()).string()).c_str());
            return true;
        }
    }
    const json* found = this->value(name);
    if (!isText(found)) return false;
    value.Set(wideFromUtf8(found->get<std::string>()).c_str());
    return true;
}

// A single string serves every resolution; an object is searched for the name of the requested
// one. There is no fallback, so an object without that resolution gives false.
bool JsonAssetAdapter::getBitmapPath(Ulvo::Kivo::ETextureResolution resolution,
                                     Ulvo::Objects::KString& path) const
{
    if (!m_record || !m_record->is_object()) return false;
    const auto bitmap = m_record->find("bitmap");
    if (bitmap == m_record->end()) return false;
    const json* chosen = nullptr;
    if (bitmap->is_string()) {
        chosen = &*bitmap;
    } else if (bitmap->is_object()) {
        for (const ResolutionName& entry : kResolutionNames) {
            if (entry.resolution != resolution) continue;
            const auto found = bitmap->find(entry.name);
            if (found != bitmap->end()) chosen = &*found;
        }
    }
    // isText also covers the case in which nothing was chosen, since it accepts null.
    if (!isText(chosen) || chosen->get<std::string>().empty()) return false;
    path.Set(wideFromPath(scenePath(m_baseDirectory, chosen->get<std::string>()).string()).c_str());
    return true;
}

bool JsonAssetAdapter::getConnectedAsset(const char* name, Ulvo::Marl::IAssetAdapter*& connected,
                                         int index) const
{
    const json* property = entry(name);
    // A property has at most one connected asset, so only index 0 can succeed.
    if (index != 0 || !property || !property->is_object()) return false;
    const auto record = property->find("connected");
    if (record == property->end() || !record->is_object()) return false;
    // The new adapter shares the document and points at the nested record. No pointer to it is
    // kept here, so releasing it is up to the caller.
    connected = new JsonAssetAdapter(m_document, &*record, m_baseDirectory);
    return true;
}

bool JsonAssetAdapter::getTypeName(Ulvo::Objects::KStringA& typeName) const
{
    if (!m_record || !m_record->is_object()) return false;
    const auto type = m_record->find("type");
    if (type == m_record->end() || !isText(&*type)) return false;
    typeName.Set(type->get<std::string>().c_str());
    return true;
}

} // namespace ulsi_host
