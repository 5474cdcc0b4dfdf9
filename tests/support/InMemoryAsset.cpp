#include "support/InMemoryAsset.h"

#include <atomic>
#include <utility>

namespace ulsi_test {

namespace {

std::atomic<int> liveViews{0};

// What getConnectedAsset hands out: owned by the caller, it shares the child
// and deletes nothing else.
class ConnectedAssetView final : public Ulvo::Marl::IAssetAdapter {
public:
    explicit ConnectedAssetView(std::shared_ptr<const InMemoryAsset> child) : child_(std::move(child))
    {
        ++liveViews;
    }
    ~ConnectedAssetView() override { --liveViews; }
    ConnectedAssetView(const ConnectedAssetView&) = delete;
    ConnectedAssetView& operator=(const ConnectedAssetView&) = delete;

    bool hasProperty(const char* name) const override { return child_->hasProperty(name); }
    bool getBool(const char* name, bool& value) const override { return child_->getBool(name, value); }
    bool getInt(const char* name, int& value) const override { return child_->getInt(name, value); }
    bool getIntArray(const char* name, Ulvo::Objects::_ArrayList<int>& values) const override
    {
        return child_->getIntArray(name, values);
    }
    bool getFloat(const char* name, float& value) const override { return child_->getFloat(name, value); }
    bool getFloatArray(const char* name, Ulvo::Objects::_ArrayList<float>& values) const override
    {
        return child_->getFloatArray(name, values);
    }
    bool getVec3(const char* name, lum::Vec3f& value) const override { return child_->getVec3(name, value); }
    bool getColor(const char* name, lum::Vec4f& value, bool forTexture) const override
    {
        return child_->getColor(name, value, forTexture);
    }
    bool getColorArray(const char* name, Ulvo::Objects::_ArrayList<lum::Vec4f>& values,
                       bool forTexture) const override
    {
        return child_->getColorArray(name, values, forTexture);
    }
    bool getFloatWithUnit(const char* name, float& value, int& unit) const override
    {
        return child_->getFloatWithUnit(name, value, unit);
    }
    bool getString(const char* name, Ulvo::Objects::KString& value) const override
    {
        return child_->getString(name, value);
    }
    bool getBitmapPath(Ulvo::Kivo::ETextureResolution resolution, Ulvo::Objects::KString& path) const override
    {
        return child_->getBitmapPath(resolution, path);
    }
    bool getConnectedAsset(const char* name, Ulvo::Marl::IAssetAdapter*& connected, int index) const override
    {
        return child_->getConnectedAsset(name, connected, index);
    }
    bool getTypeName(Ulvo::Objects::KStringA& typeName) const override
    {
        return child_->getTypeName(typeName);
    }

private:
    std::shared_ptr<const InMemoryAsset> child_;
};

template <typename T> void fill(Ulvo::Objects::_ArrayList<T>& list, const std::vector<T>& values)
{
    list.Clear();
    for (const T& v : values)
        list.Add(v);
}

} // namespace

const char* assetSlotName(AssetSlot slot)
{
    constexpr const char* names[] = {
        "hasProperty",       "getBool",     "getInt",        "getIntArray",      "getFloat",  "getFloatArray",
        "getVec3",           "getColor",    "getColorArray", "getFloatWithUnit", "getString", "getBitmapPath",
        "getConnectedAsset", "getTypeName",
    };
    return names[static_cast<int>(slot)];
}

InMemoryAsset::InMemoryAsset(const char* typeName)
{
    setTypeName(typeName);
}

InMemoryAsset& InMemoryAsset::setTypeName(const char* typeName)
{
    if (typeName)
        typeName_ = typeName;
    else
        typeName_.reset();
    return *this;
}

InMemoryAsset& InMemoryAsset::set(const char* name, Value value)
{
    if (name) properties_[name] = std::move(value);
    return *this;
}

InMemoryAsset& InMemoryAsset::setBool(const char* name, bool value)
{
    return set(name, value);
}
InMemoryAsset& InMemoryAsset::setInt(const char* name, int value)
{
    return set(name, value);
}
InMemoryAsset& InMemoryAsset::setIntArray(const char* name, std::vector<int> values)
{
    return set(name, std::move(values));
}
InMemoryAsset& InMemoryAsset::setFloat(const char* name, float value)
{
    return set(name, FloatValue{value, 0});
}
InMemoryAsset& InMemoryAsset::setFloatWithUnit(const char* name, float value, int unit)
{
    return set(name, FloatValue{value, unit});
}
InMemoryAsset& InMemoryAsset::setFloatArray(const char* name, std::vector<float> values)
{
    return set(name, std::move(values));
}
InMemoryAsset& InMemoryAsset::setVec3(const char* name, lum::Vec3f value)
{
    return set(name, value);
}
InMemoryAsset& InMemoryAsset::setColor(const char* name, lum::Vec4f value)
{
    return set(name, value);
}
InMemoryAsset& InMemoryAsset::setColorArray(const char* name, std::vector<lum::Vec4f> values)
{
    return set(name, std::move(values));
}
InMemoryAsset& InMemoryAsset::setString(const char* name, const wchar_t* value)
{
    StringValue s;
    if (value) s.text = value;
    return set(name, std::move(s));
}

InMemoryAsset& InMemoryAsset::setBitmapPath(Ulvo::Kivo::ETextureResolution resolution, const wchar_t* path)
{
    if (path)
        bitmapPaths_[resolution] = path;
    else
        bitmapPaths_.erase(resolution);
    return *this;
}

InMemoryAsset& InMemoryAsset::connect(const char* name, const InMemoryAsset& child)
{
    return connect(name, std::make_shared<InMemoryAsset>(child));
}

InMemoryAsset& InMemoryAsset::connect(const char* name, std::shared_ptr<InMemoryAsset> child)
{
    if (name && child) connections_[name].push_back(std::move(child));
    return *this;
}

InMemoryAsset& InMemoryAsset::remove(const char* name)
{
    if (name) {
        properties_.erase(name);
        connections_.erase(name);
    }
    return *this;
}

std::shared_ptr<InMemoryAsset> InMemoryAsset::connected(const char* name, int index) const
{
    if (!name) return nullptr;
    auto found = connections_.find(name);
    if (found == connections_.end() || index < 0 || static_cast<std::size_t>(index) >= found->second.size())
        return nullptr;
    return found->second[static_cast<std::size_t>(index)];
}

int InMemoryAsset::readCount(const char* name, AssetSlot slot) const
{
    int n = 0;
    for (const AssetRead& read : reads_)
        if (read.slot == slot && read.name == (name ? name : "")) ++n;
    return n;
}

int InMemoryAsset::liveConnectedViews()
{
    return liveViews.load();
}

template <typename T> const T* InMemoryAsset::find(const char* name) const
{
    if (!name) return nullptr;
    auto found = properties_.find(name);
    return found == properties_.end() ? nullptr : std::get_if<T>(&found->second);
}

bool InMemoryAsset::log(AssetSlot slot, const char* name, int argument, bool answered) const
{
    reads_.push_back({slot, name ? name : "", argument, answered});
    return answered;
}

bool InMemoryAsset::hasProperty(const char* name) const
{
    const bool has = name && (properties_.count(name) != 0 || connections_.count(name) != 0);
    return log(AssetSlot::hasProperty, name, 0, has);
}

bool InMemoryAsset::getBool(const char* name, bool& value) const
{
    const bool* v = find<bool>(name);
    if (v) value = *v;
    return log(AssetSlot::getBool, name, 0, v != nullptr);
}

bool InMemoryAsset::getInt(const char* name, int& value) const
{
    const int* v = find<int>(name);
    if (v) value = *v;
    return log(AssetSlot::getInt, name, 0, v != nullptr);
}

bool InMemoryAsset::getIntArray(const char* name, Ulvo::Objects::_ArrayList<int>& values) const
{
    const auto* v = find<std::vector<int>>(name);
    if (v) fill(values, *v);
    return log(AssetSlot::getIntArray, name, 0, v != nullptr);
}

bool InMemoryAsset::getFloat(const char* name, float& value) const
{
    const FloatValue* v = find<FloatValue>(name);
    if (v) value = v->value;
    return log(AssetSlot::getFloat, name, 0, v != nullptr);
}

bool InMemoryAsset::getFloatArray(const char* name, Ulvo::Objects::_ArrayList<float>& values) const
{
    const auto* v = find<std::vector<float>>(name);
    if (v) fill(values, *v);
    return log(AssetSlot::getFloatArray, name, 0, v != nullptr);
}

bool InMemoryAsset::getVec3(const char* name, lum::Vec3f& value) const
{
    const lum::Vec3f* v = find<lum::Vec3f>(name);
    if (v) value = *v;
    return log(AssetSlot::getVec3, name, 0, v != nullptr);
}

bool InMemoryAsset::getColor(const char* name, lum::Vec4f& value, bool forTexture) const
{
    const lum::Vec4f* v = find<lum::Vec4f>(name);
    if (v) value = *v;
    return log(AssetSlot::getColor, name, forTexture ? 1 : 0, v != nullptr);
}

bool InMemoryAsset::getColorArray(const char* name, Ulvo::Objects::_ArrayList<lum::Vec4f>& values,
                                  bool forTexture) const
{
    const auto* v = find<std::vector<lum::Vec4f>>(name);
    if (v) fill(values, *v);
    return log(AssetSlot::getColorArray, name, forTexture ? 1 : 0, v != nullptr);
}

bool InMemoryAsset::getFloatWithUnit(const char* name, float& value, int& unit) const
{
    const FloatValue* v = find<FloatValue>(name);
    if (v) {
        value = v->value;
        unit = v->unit;
    }
    return log(AssetSlot::getFloatWithUnit, name, 0, v != nullptr);
}

bool InMemoryAsset::getString(const char* name, Ulvo::Objects::KString& value) const
{
    const StringValue* v = find<StringValue>(name);
    if (v) value.Set(v->text ? v->text->c_str() : nullptr);
    return log(AssetSlot::getString, name, 0, v != nullptr);
}

bool InMemoryAsset::getBitmapPath(Ulvo::Kivo::ETextureResolution resolution,
                                  Ulvo::Objects::KString& path) const
{
    auto found = bitmapPaths_.find(resolution);
    const bool has = found != bitmapPaths_.end();
    if (has) path.Set(found->second.c_str());
    return log(AssetSlot::getBitmapPath, nullptr, resolution, has);
}

bool InMemoryAsset::getConnectedAsset(const char* name, Ulvo::Marl::IAssetAdapter*& connected,
                                      int index) const
{
    std::shared_ptr<InMemoryAsset> child = this->connected(name, index);
    const bool found = child != nullptr;
    if (found) connected = new ConnectedAssetView(std::move(child));
    return log(AssetSlot::getConnectedAsset, name, index, found);
}

bool InMemoryAsset::getTypeName(Ulvo::Objects::KStringA& typeName) const
{
    if (typeName_) typeName.Set(typeName_->c_str());
    return log(AssetSlot::getTypeName, nullptr, 0, typeName_.has_value());
}

} // namespace ulsi_test
