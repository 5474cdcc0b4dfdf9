#pragma once

#include "Ulvo/Kivo/ETextureResolution.h"
#include "Ulvo/Marl/IAssetAdapter.h"
#include "halvard/units.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <string>

namespace ulsi_host {

// Unit names of the scene file: a length is written {"value": 50, "unit": "cm"}.
struct UnitName {
    const char* name;
    halvard::platform::data::units::tUnit code;
};
inline constexpr UnitName kUnitNames[] = {
    {"in", halvard::platform::data::units::kUnitInch},
    {"ft", halvard::platform::data::units::kUnitFoot},
    {"mm", halvard::platform::data::units::kUnitMillimeter},
    {"cm", halvard::platform::data::units::kUnitCentimeter},
    {"m", halvard::platform::data::units::kUnitMeter},
};
bool unitFromName(const std::string& name, halvard::platform::data::units::tUnit& code);

// Resolution names of a bitmap record's "bitmap" object.
struct ResolutionName {
    const char* name;
    Ulvo::Kivo::ETextureResolution resolution;
};
inline constexpr ResolutionName kResolutionNames[] = {
    {"low", Ulvo::Kivo::eTextureResolutionLow},
    {"medium", Ulvo::Kivo::eTextureResolutionMedium},
    {"high", Ulvo::Kivo::eTextureResolutionHigh},
};
bool resolutionFromName(const std::string& name, Ulvo::Kivo::ETextureResolution& resolution);

// A JSON string that the library's text can carry whole: one holding a NUL would be cut there.
bool isText(const nlohmann::json* value);

// A JSON number that a float holds, or an integer that an int holds; false leaves out as it was.
bool toFloat(const nlohmann::json& value, float& out);
bool toInt(const nlohmann::json& value, int& out);

// A path written in a scene file (UTF-8), taken from the scene's folder when relative.
std::filesystem::path scenePath(const std::filesystem::path& baseDirectory, const std::string& text);

// The library's view of one asset record of a scene file:
//
//   { "type": "UnifiedBitmap",
//     "bitmap": "images/oak.png"  or  {"low": "...", "medium": "...", "high": "..."},
//     "properties": { "name": VALUE  or  {"value": VALUE, "unit": "cm", "connected": RECORD}
//                     or  {"file": "lights/downlight.ies", "connected": RECORD} } }
//
// VALUE is a JSON boolean, number, string or array. Each read takes only the JSON type it stands for (a bool
// is no int, an int is a float, a colour is three or four numbers, alpha 1 when left out); anything else,
// like a property the record lacks, answers false and leaves the output as it was. getFloatWithUnit gives a
// number without a unit with unit 0; getFloat gives the number as written, whatever its unit. A "file" is a
// string property (getString) holding a path: relative ones, like relative bitmap paths, are taken from the
// scene file's folder, whose bytes they keep (see wideFromPath). A string, path or
// type holding a NUL is no value. The adapter never throws and never changes the document.
class JsonAssetAdapter : public Ulvo::Marl::IAssetAdapter {
public:
    // record points into document, which every adapter made from this one keeps alive.
    JsonAssetAdapter(std::shared_ptr<const nlohmann::json> document, const nlohmann::json* record,
                     std::filesystem::path baseDirectory);
    ~JsonAssetAdapter() override;

    bool hasProperty(const char* name) const override;
    bool getBool(const char* name, bool& value) const override;
    bool getInt(const char* name, int& value) const override;
    bool getIntArray(const char* name, Ulvo::Objects::_ArrayList<int>& values) const override;
    bool getFloat(const char* name, float& value) const override;
    bool getFloatArray(const char* name, Ulvo::Objects::_ArrayList<float>& values) const override;
    bool getVec3(const char* name, lum::Vec3f& value) const override;
    bool getColor(const char* name, lum::Vec4f& value, bool forTexture) const override;
    bool getColorArray(const char* name, Ulvo::Objects::_ArrayList<lum::Vec4f>& values,
                       bool forTexture) const override;
    bool getFloatWithUnit(const char* name, float& value, int& unit) const override;
    bool getString(const char* name, Ulvo::Objects::KString& value) const override;
    bool getBitmapPath(Ulvo::Kivo::ETextureResolution resolution,
                       Ulvo::Objects::KString& path) const override;
    // Only index 0: a property connects at most one asset.
    bool getConnectedAsset(const char* name, Ulvo::Marl::IAssetAdapter*& connected, int index) const override;
    bool getTypeName(Ulvo::Objects::KStringA& typeName) const override;

private:
    // The property's entry, or null.
    const nlohmann::json* entry(const char* name) const;
    // The property's value: the entry itself, or its "value" member; null when there is none.
    const nlohmann::json* value(const char* name) const;

    std::shared_ptr<const nlohmann::json> m_document;
    const nlohmann::json* m_record;
    std::filesystem::path m_baseDirectory;
};

} // namespace ulsi_host
