/*
 * Reads the two image-file kinds, the unified bitmap and the bump map, from an asset into their
 * parameters. Each set takes the file path first, then the plain values, and finally combines the
 * texture scale and offset with the real-world size and offset into the inherited 2D placement.
 * The two kinds combine offsets differently, so their arithmetic is not interchangeable.
 * Properties the asset lacks mostly leave the current parameter value, while the angles and
 * offsets of the bitmap start from 0.
 */
#include "UlvoLumoraShaderInterface/TextureInfoBitmap.h"

#include "textures/TexturePlacement.h"

namespace Ulvo::LumoraShaderInterface {

using halvard::platform::data::units::tUnit;
using Ulvo::Kivo::ETextureResolution;
using Ulvo::Marl::IAssetAdapter;

namespace {

// Cast from plain numbers, so these must stay in step with the enumeration: renumbering it would
// change the stored mode without a compile error.
constexpr auto kRepeatModeRepeat = static_cast<TextureInfo_UnifiedBitmap::textureRepeatMode>(0);
constexpr auto kRepeatModeClamp = static_cast<TextureInfo_UnifiedBitmap::textureRepeatMode>(2);

// The image the adapter chooses for the resolution; false leaves fileName as it was.
bool readBitmapPath(const IAssetAdapter& adapter, ETextureResolution resolution, UnicodeString& fileName)
{
    Ulvo::Objects::KString path;
    if (!adapter.getBitmapPath(resolution, path)) return false;
    fileName = UnicodeString(path.GetBuffer());
    return true;
}

void readRepeatMode(const IAssetAdapter& adapter, const char* name,
                    TextureInfo_UnifiedBitmap::textureRepeatMode& mode)
{
    bool repeats = false;
    // The asset has only a yes or no, so true gives mode 0 and false gives mode 2. Without the
    // property, mode keeps its value.
    if (adapter.getBool(name, repeats)) mode = repeats ? kRepeatModeRepeat : kRepeatModeClamp;
}

// A real-world size of 0 would divide by zero; it counts as one repetition per unit.
float nonZeroOrOne(float size)
{
    return size == 0.0f ? 1.0f : size;
}

} // namespace

// ---- TextureInfo_UnifiedBitmap

TextureInfo_UnifiedBitmap::TextureInfo_UnifiedBitmap()
{
    ULSI_REGISTER_PARAMETERS(ULSI_TEXTURE_INFO_UNIFIED_BITMAP_PARAMETERS);
}

TextureInfo_UnifiedBitmap::TextureInfo_UnifiedBitmap(const TextureInfo_UnifiedBitmap& other)
    : TextureInfo_2D(other)
{
    ULSI_ADD_PARAMETERS(ULSI_TEXTURE_INFO_UNIFIED_BITMAP_PARAMETERS);
    ULSI_ASSIGN_PARAMETERS(ULSI_TEXTURE_INFO_UNIFIED_BITMAP_PARAMETERS, other);
}

TextureInfo_UnifiedBitmap::~TextureInfo_UnifiedBitmap() = default;

void TextureInfo_UnifiedBitmap::copy(const TextureInfo_UnifiedBitmap* source)
{
    // A null source changes nothing. The base copy handles the inherited 2D parameters, and the
    // macro covers only the list of this class.
    if (source == nullptr) return;
    TextureInfo_2D::copy(source);
    ULSI_COPY_PARAMETER_VALUES(ULSI_TEXTURE_INFO_UNIFIED_BITMAP_PARAMETERS, *source);
}

TextureInfo* TextureInfo_UnifiedBitmap::clone() const
{
    // Starts from a default object and fills it through copy, so a parameter left out of the list
    // would keep its default in the clone. The caller owns the result.
    auto* copied = new TextureInfo_UnifiedBitmap();
    copied->copy(this);
    return copied;
}

void TextureInfo_UnifiedBitmap::set(const IAssetAdapter& adapter, tUnit unit, ETextureResolution resolution)
{
    // The result is ignored on purpose of the flow below: without a path the old file name stays
    // and the other properties are still read.
    readBitmapPath(adapter, resolution, fileName_.value());

    float rgbAmount = 0.0f;
    // One grey amount fills all three channels: 0.5 becomes {0.5, 0.5, 0.5}.
    if (adapter.getFloat("unifiedbitmap_RGBAmount", rgbAmount))
        amount_.value() = lum::Vec3f{rgbAmount, rgbAmount, rgbAmount};

    // Angles are plain degrees; an absent one is 0, not the previous value.
    lum::Vec3f rotation{0.0f, 0.0f, 0.0f};
    adapter.getFloat("texture_UAngle", rotation.x);
    adapter.getFloat("texture_VAngle", rotation.y);
    adapter.getFloat("texture_WAngle", rotation.z);
    angle_.value() = rotation;

    bool inverted = false;
    if (adapter.getBool("unifiedbitmap_Invert", inverted)) invert_.value() = inverted;

    float uOffset = 0.0f, vOffset = 0.0f;
    readFloatProperty("texture_UOffset", adapter, uOffset, unit);
    readFloatProperty("texture_VOffset", adapter, vOffset, unit);
    float worldOffsetX = 0.0f, worldOffsetY = 0.0f;
    readFloatProperty("texture_RealWorldOffsetX", adapter, worldOffsetX, unit);
    readFloatProperty("texture_RealWorldOffsetY", adapter, worldOffsetY, unit);
    // The two offsets are simply added, an absent one counting as 0: a world offset of 2 and a U
    // offset of 0.5 give 2.5. The world size does not divide them here, as it does in the bump
    // map.
    const lum::Vec2f placedOffset{worldOffsetX + uOffset, worldOffsetY + vOffset};

    float worldX = 1.0f, worldY = 1.0f;
    float worldBoth = 1.0f;
    // A common size wins over the separate ones: when it is present, the X and Y properties are
    // not read at all. Otherwise each axis is read by itself and stays 1 if absent.
    if (readFloatProperty("texture_RealWorldScale", adapter, worldBoth, unit)) {
        worldX = worldBoth;
        worldY = worldBoth;
    } else {
        readFloatProperty("texture_RealWorldScaleX", adapter, worldX, unit);
        readFloatProperty("texture_RealWorldScaleY", adapter, worldY, unit);
    }

    // An absent U or V scale falls back on the current scale_, not on 1.
    float uScale = scale_.value().x, vScale = scale_.value().y;
    readFloatProperty("texture_UScale", adapter, uScale, unit);
    readFloatProperty("texture_VScale", adapter, vScale, unit);
    // A larger real-world size means fewer repetitions: a U scale of 2 over a size of 4 gives 0.5,
    // and over a size of 0 gives 2.
    const lum::Vec2f placedScale{uScale / nonZeroOrOne(worldX), vScale / nonZeroOrOne(worldY)};
    scale_.value() = placedScale;

    readRepeatMode(adapter, "texture_URepeat", repeatU_.value());
    readRepeatMode(adapter, "texture_VRepeat", repeatV_.value());

    // Comes last because it needs the final scale and the rotation; the raw scale before the
    // division would place the image differently.
    offset_.value() = placeOffset2D(placedOffset, placedScale, rotation);
}

// ---- TextureInfo_BumpMap

TextureInfo_BumpMap::TextureInfo_BumpMap()
{
    ULSI_REGISTER_PARAMETERS(ULSI_TEXTURE_INFO_BUMP_MAP_PARAMETERS);
}

TextureInfo_BumpMap::TextureInfo_BumpMap(const TextureInfo_BumpMap& other) : TextureInfo_2D(other)
{
    ULSI_ADD_PARAMETERS(ULSI_TEXTURE_INFO_BUMP_MAP_PARAMETERS);
    ULSI_ASSIGN_PARAMETERS(ULSI_TEXTURE_INFO_BUMP_MAP_PARAMETERS, other);
}

TextureInfo_BumpMap::~TextureInfo_BumpMap() = default;

void TextureInfo_BumpMap::copy(const TextureInfo_BumpMap* source)
{
    if (source == nullptr) return;
    TextureInfo_2D::copy(source);
    ULSI_COPY_PARAMETER_VALUES(ULSI_TEXTURE_INFO_BUMP_MAP_PARAMETERS, *source);
}

TextureInfo* TextureInfo_BumpMap::clone() const
{
    auto* copied = new TextureInfo_BumpMap();
    copied->copy(this);
    return copied;
}

void TextureInfo_BumpMap::set(const IAssetAdapter& adapter, tUnit unit, ETextureResolution resolution)
{
    readBitmapPath(adapter, resolution, fileName_.value());

    // An enumeration, so not through the int helper, whose temporary has another parameter type.
    int mapType = 0;
    if (adapter.getInt("bumpmap_Type", mapType)) type_.value() = static_cast<BumpMapType>(mapType);

    struct FloatRow {
        const char* property;
        const char* parameter;
    };
    static constexpr FloatRow kFloatRows[] = {
        {"bumpmap_Depth", "depth"},
        {"bumpmap_NormalScale", "normalScale"},
        {"bumpmap_RealWorldScaleX", "realWorldScaleX"},
        {"bumpmap_RealWorldScaleY", "realWorldScaleY"},
        {"bumpmap_RealWorldOffsetX", "realWorldOffsetX"},
        {"bumpmap_RealWorldOffsetY", "realWorldOffsetY"},
        {"bumpmap_WAngle", "wAngle"},
    };
    // Must run before the placement below, which reads the real-world sizes, the offsets and
    // wAngle back from the parameters. A property the asset lacks therefore takes part with its
    // current value.
    for (const FloatRow& row : kFloatRows)
        convertFloatAssetToParameter(adapter, row.property, row.parameter, unit);
    convertBoolAssetToParameter(adapter, "bumpmap_URepeat", "repeatU", unit);
    convertBoolAssetToParameter(adapter, "bumpmap_VRepeat", "repeatV", unit);

    float uScale = 1.0f, vScale = 1.0f;
    readFloatProperty("bumpmap_UScale", adapter, uScale, unit);
    readFloatProperty("bumpmap_VScale", adapter, vScale, unit);
    // The parameters keep a size of 0 as read; only these local divisors replace it by 1.
    const float worldX = nonZeroOrOne(realWorldScaleX_.value());
    const float worldY = nonZeroOrOne(realWorldScaleY_.value());
    // With a U scale of 3 and a real-world size of 2 the stored scale is 1.5.
    scale_.value() = lum::Vec2f{uScale / worldX, vScale / worldY};

    float uOffset = 0.0f, vOffset = 0.0f;
    readFloatProperty("bumpmap_UOffset", adapter, uOffset, unit);
    readFloatProperty("bumpmap_VOffset", adapter, vOffset, unit);
    // Only the real-world part is divided by the size; the U and V offsets are added afterwards. A
    // world offset of 1, a size of 2 and a U offset of 0.25 give 0.75. The angle plays no part,
    // since placeOffset2D is not called.
    offset_.value() = lum::Vec2f{realWorldOffsetX_.value() / worldX + uOffset,
                                 realWorldOffsetY_.value() / worldY + vOffset};

    // Only the W rotation is read for this kind, so the other two angles are set to 0 whatever
    // they held.
    angle_.value() = lum::Vec3f{0.0f, 0.0f, wAngle_.value()};
}

} // namespace Ulvo::LumoraShaderInterface
