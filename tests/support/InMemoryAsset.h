#pragma once

#include "Ulvo/Marl/IAssetAdapter.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace ulsi_test {

// The adapter operations, for the read log.
enum class AssetSlot {
    hasProperty,
    getBool,
    getInt,
    getIntArray,
    getFloat,
    getFloatArray,
    getVec3,
    getColor,
    getColorArray,
    getFloatWithUnit,
    getString,
    getBitmapPath,
    getConnectedAsset,
    getTypeName,
};

const char* assetSlotName(AssetSlot slot);

// One call through the adapter. name is empty for getBitmapPath and
// getTypeName; argument is the colour flag (0/1), the resolution or the
// connection index, 0 otherwise; answered is what the call returned.
struct AssetRead {
    AssetSlot slot;
    std::string name;
    int argument;
    bool answered;
};

// An asset held in memory, filled through a fluent API:
//   InMemoryAsset a("UnifiedBitmap");
//   a.setFloat("x", 1.f).setColor("tint", {1, 0, 0, 1}).connect("bump", child);
// A float set without a unit is served to getFloat and, with unit 0, to
// getFloatWithUnit; a float set with a unit is served to both as well. A read
// of an absent name or of a property of another type answers false and leaves
// the output untouched. Every call is appended to the read log.
//
// getConnectedAsset hands out a new adapter that the caller deletes: a view of
// the connected child, which the asset holds shared. Reads through the view
// go to the child's log, so a test inspects them through connected().
// Connections are shared ownership: a test that links assets into a loop
// breaks it with remove() before the end.
class InMemoryAsset : public Ulvo::Marl::IAssetAdapter {
public:
    InMemoryAsset() = default;
    explicit InMemoryAsset(const char* typeName);

    InMemoryAsset& setTypeName(const char* typeName);
    InMemoryAsset& setBool(const char* name, bool value);
    InMemoryAsset& setInt(const char* name, int value);
    InMemoryAsset& setIntArray(const char* name, std::vector<int> values);
    InMemoryAsset& setFloat(const char* name, float value);
    InMemoryAsset& setFloatWithUnit(const char* name, float value, int unit);
    InMemoryAsset& setFloatArray(const char* name, std::vector<float> values);
    InMemoryAsset& setVec3(const char* name, lum::Vec3f value);
    InMemoryAsset& setColor(const char* name, lum::Vec4f value);
    InMemoryAsset& setColorArray(const char* name, std::vector<lum::Vec4f> values);
    // A null text is served as a KString whose buffer is null.
    InMemoryAsset& setString(const char* name, const wchar_t* value);
    InMemoryAsset& setBitmapPath(Ulvo::Kivo::ETextureResolution resolution, const wchar_t* path);
    // Appends a connection under name; the n-th connect is index n - 1.
    InMemoryAsset& connect(const char* name, const InMemoryAsset& child);
    InMemoryAsset& connect(const char* name, std::shared_ptr<InMemoryAsset> child);
    // Drops the property and the connections under name.
    InMemoryAsset& remove(const char* name);

    // The child connected under name at index, or null.
    std::shared_ptr<InMemoryAsset> connected(const char* name, int index = 0) const;

    const std::vector<AssetRead>& reads() const { return reads_; }
    // How often name was read through slot.
    int readCount(const char* name, AssetSlot slot) const;
    void clearReads() { reads_.clear(); }

    // Adapters handed out by getConnectedAsset and not yet deleted, over all
    // assets of the process.
    static int liveConnectedViews();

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
    bool getConnectedAsset(const char* name, Ulvo::Marl::IAssetAdapter*& connected, int index) const override;
    bool getTypeName(Ulvo::Objects::KStringA& typeName) const override;

private:
    struct FloatValue {
        float value;
        int unit;
    };
    struct StringValue {
        std::optional<std::wstring> text;
    };
    using Value = std::variant<bool, int, std::vector<int>, FloatValue, std::vector<float>, lum::Vec3f,
                               lum::Vec4f, std::vector<lum::Vec4f>, StringValue>;

    template <typename T> const T* find(const char* name) const;
    bool log(AssetSlot slot, const char* name, int argument, bool answered) const;
    InMemoryAsset& set(const char* name, Value value);

    std::optional<std::string> typeName_;
    std::map<std::string, Value> properties_;
    std::map<std::string, std::vector<std::shared_ptr<InMemoryAsset>>> connections_;
    std::map<int, std::wstring> bitmapPaths_;
    mutable std::vector<AssetRead> reads_;
};

} // namespace ulsi_test
