/*
 * Makes a texture description from the asset connected to a named property, and implements the
 * base levels that the description kinds share. createTextureInfo hands the built-in table to
 * createTextureInfoFrom, which finds the connected asset, looks up its type name and lets the new
 * object's set read that asset. A set may call createTextureInfo again for its colour inputs, so
 * two thread-local counters limit depth and total. A null result means no description; any other
 * result belongs to the caller. The 2D and 3D levels add the reading of scale, angle and offset.
 */
#include "UlvoLumoraShaderInterface/TextureInfo.h"

#include "textures/TextureInfoRegistry.h"
#include "textures/TexturePlacement.h"

#include <cstring>
#include <memory>

namespace Ulvo::LumoraShaderInterface {

using halvard::platform::data::units::tUnit;
using Ulvo::Kivo::ETextureResolution;
using Ulvo::Marl::IAssetAdapter;

namespace {

// Depth of the createTextureInfo calls running on this thread, and the descriptions made since the outermost
// one began. Kinds read their colour inputs through the public createTextureInfo from inside their own set,
// so both are counted here, not passed along.
thread_local int t_textureInfoDepth = 0;
thread_local int t_textureInfoCount = 0;

// Counts one running call for the length of its scope. The destructor takes the count back on
// every way out, so an early return in createTextureInfoFrom cannot leave the depth too high for
// later calls on the thread.
class NestingGuard {
public:
    NestingGuard()
    {
        // Only the outermost call starts a fresh total; a reset in nested calls would let a
        // looping asset graph get past the limit.
        if (t_textureInfoDepth == 0) t_textureInfoCount = 0;
        ++t_textureInfoDepth;
    }
    ~NestingGuard() { --t_textureInfoDepth; }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;
};

TextureInfoFactory findKind(const TextureKindTable& kinds, const char* typeName)
{
    // The first row with an equal name wins. An unknown name and a row with a null factory both
    // give null, so callers need one test.
    for (std::size_t i = 0; i < kinds.count; ++i)
        if (std::strcmp(kinds.entries[i].typeName, typeName) == 0) return kinds.entries[i].create;
    return nullptr;
}

// A hemispherical haze asset names its image directly; it becomes a plain bitmap of that file.
TextureInfo* createHemisphericalBitmap(const TextureKindTable& kinds, const Ulvo::Objects::KString& fileName)
{
    const TextureInfoFactory create = findKind(kinds, kUnifiedBitmapTypeName);
    if (create == nullptr) return nullptr;
    TextureInfo* bitmap = create();
    if (bitmap == nullptr) return nullptr;
    Parameter<UnicodeString> file;
    file.value() = UnicodeString(fileName.GetBuffer());
    bitmap->setParameter("fileName", &file);
    return bitmap;
}

} // namespace

TextureInfo* createTextureInfoFrom(const TextureKindTable& kinds, const char* propertyName,
                                   const IAssetAdapter& adapter, tUnit unit, ETextureResolution resolution)
{
    // Tested before the guard counts this call: with 32 calls already running the depth is 32, and
    // the next one returns null.
    if (propertyName == nullptr || t_textureInfoDepth >= kMaxTextureInfoDepth) return nullptr;
    const NestingGuard nesting;
    // Must follow the guard, which resets the total at depth 0. Tested earlier, a total of 256
    // left by a previous outermost call would make later ones return null.
    if (t_textureInfoCount >= kMaxTextureInfoCount) return nullptr;

    IAssetAdapter* connectedAdapter = nullptr;
    const bool isConnected = adapter.getConnectedAsset(propertyName, connectedAdapter, 0);
    // Owned from here on, whatever path the rest takes.
    const std::unique_ptr<IAssetAdapter> connected(connectedAdapter);
    if (!isConnected || connected == nullptr) return nullptr;

    Ulvo::Objects::KStringA typeName;
    if (!connected->getTypeName(typeName)) return nullptr;
    const char* type = typeName.GetBuffer();

    // If the file name cannot be read, control falls through to the table lookup; the built-in
    // table has no "Hemispherical" row, so the result is then null.
    if (std::strcmp(propertyName, "haze") == 0 && std::strcmp(type, "Hemispherical") == 0) {
        Ulvo::Objects::KString fileName;
        if (connected->getString("hemispherical_Bitmap", fileName)) {
            ++t_textureInfoCount;
            return createHemisphericalBitmap(kinds, fileName);
        }
    }

    const TextureInfoFactory create = findKind(kinds, type);
    if (create == nullptr) return nullptr;
    std::unique_ptr<TextureInfo> result(create());
    if (result == nullptr) return nullptr;
    // Counted before set runs, so the nested calls that set makes already see this description in
    // the total.
    ++t_textureInfoCount;
    // The unique_ptr still owns the object here, so an exception in set frees it. The connected
    // adapter is destroyed when this function returns, so set must read what it needs and not keep
    // a reference.
    result->set(*connected, unit, resolution);
    return result.release();
}

// ---- TextureInfo

TextureInfo::TextureInfo()
{
    ULSI_REGISTER_PARAMETERS(ULSI_TEXTURE_INFO_PARAMETERS);
}

TextureInfo::TextureInfo(const TextureInfo& other) : ParameterContainer()
{
    ULSI_ADD_PARAMETERS(ULSI_TEXTURE_INFO_PARAMETERS);
    ULSI_ASSIGN_PARAMETERS(ULSI_TEXTURE_INFO_PARAMETERS, other);
}

TextureInfo::~TextureInfo() = default;

void TextureInfo::set(const IAssetAdapter&, tUnit, ETextureResolution) {}

// A null source changes nothing. Each level copies its own parameter list and leaves the rest to
// its base's copy.
void TextureInfo::copy(const TextureInfo* source)
{
    if (source == nullptr) return;
    ULSI_COPY_PARAMETER_VALUES(ULSI_TEXTURE_INFO_PARAMETERS, *source);
}

// Nested colour inputs come back through here, so they use the built-in table even when the outer
// call was given another one.
TextureInfo* TextureInfo::createTextureInfo(const char* propertyName, const IAssetAdapter& adapter,
                                            tUnit unit, ETextureResolution resolution)
{
    return createTextureInfoFrom(builtInTextureKinds(), propertyName, adapter, unit, resolution);
}

void TextureInfo::convertBoolAssetToParameter(const IAssetAdapter& adapter, const char* assetName,
                                              const char* parameterName, tUnit)
{
    // Read into a temporary and stored by name only on success, so a property the asset lacks
    // leaves the parameter's current value. The int and float versions work the same way.
    Parameter<bool> read;
    read.value() = false;
    if (adapter.getBool(assetName, read.value())) setParameter(parameterName, &read);
}

void TextureInfo::convertIntAssetToParameter(const IAssetAdapter& adapter, const char* assetName,
                                             const char* parameterName, tUnit)
{
    Parameter<int> read;
    read.value() = 0;
    if (adapter.getInt(assetName, read.value())) setParameter(parameterName, &read);
}

void TextureInfo::convertFloatAssetToParameter(const IAssetAdapter& adapter, const char* assetName,
                                               const char* parameterName, tUnit unit)
{
    Parameter<float> read;
    read.value() = 0.0f;
    if (readFloatProperty(assetName, adapter, read.value(), unit)) setParameter(parameterName, &read);
}

// ---- TextureInfo_2D

TextureInfo_2D::TextureInfo_2D()
{
    ULSI_REGISTER_PARAMETERS(ULSI_TEXTURE_INFO_2D_PARAMETERS);
}

TextureInfo_2D::TextureInfo_2D(const TextureInfo_2D& other) : TextureInfo(other)
{
    ULSI_ADD_PARAMETERS(ULSI_TEXTURE_INFO_2D_PARAMETERS);
    ULSI_ASSIGN_PARAMETERS(ULSI_TEXTURE_INFO_2D_PARAMETERS, other);
}

TextureInfo_2D::~TextureInfo_2D() = default;

void TextureInfo_2D::copy(const TextureInfo_2D* source)
{
    if (source == nullptr) return;
    TextureInfo::copy(source);
    ULSI_COPY_PARAMETER_VALUES(ULSI_TEXTURE_INFO_2D_PARAMETERS, *source);
}

void TextureInfo_2D::applyPlacement2D(const IAssetAdapter& adapter, tUnit unit)
{
    lum::Vec2f scale;
    lum::Vec2f offset;
    lum::Vec3f angle{0.0f, 0.0f, 0.0f};
    readTransform2D(adapter, unit, scale, offset, angle);
    // Scale and angle are stored as read, but the offset is first recomputed from both, so it has
    // to come after readTransform2D.
    scale_.value() = scale;
    angle_.value() = angle;
    offset_.value() = placeOffset2D(offset, scale, angle);
}

// ---- TextureInfo_3D

TextureInfo_3D::TextureInfo_3D()
{
    ULSI_REGISTER_PARAMETERS(ULSI_TEXTURE_INFO_3D_PARAMETERS);
}

TextureInfo_3D::TextureInfo_3D(const TextureInfo_3D& other) : TextureInfo(other)
{
    ULSI_ADD_PARAMETERS(ULSI_TEXTURE_INFO_3D_PARAMETERS);
    ULSI_ASSIGN_PARAMETERS(ULSI_TEXTURE_INFO_3D_PARAMETERS, other);
}

TextureInfo_3D::~TextureInfo_3D() = default;

void TextureInfo_3D::copy(const TextureInfo_3D* source)
{
    if (source == nullptr) return;
    TextureInfo::copy(source);
    ULSI_COPY_PARAMETER_VALUES(ULSI_TEXTURE_INFO_3D_PARAMETERS, *source);
}

void TextureInfo_3D::applyPlacement3D(const IAssetAdapter& adapter, tUnit unit)
{
    // Unlike the 2D version, the current scale and angle are passed in as starting values.
    lum::Vec3f scale = scale_.value();
    lum::Vec3f angle = angle_.value();
    lum::Vec3f offset;
    readTransform3D(adapter, unit, scale, offset, angle);
    scale_.value() = scale;
    angle_.value() = angle;
    offset_.value() = placeOffset3D(offset, scale, angle);
}

} // namespace Ulvo::LumoraShaderInterface
