#pragma once

#include "UlvoLumoraShaderInterface/Export.h"
#include "UlvoLumoraShaderInterface/ParameterAccessors.h"
#include "UlvoLumoraShaderInterface/TextureInfo.h"
#include "UlvoLumoraShaderInterface/UnicodeString.h"

// The two descriptions that stand for image files: a bitmap with its placement, repetition, tint and gain,
// and a height or normal map with its strength and real-world placement.
namespace Ulvo::LumoraShaderInterface {

// repeatU and repeatV carry the renderer's wrap mode numbers unchanged; reading an asset gives 0 (the image
// repeats) or 2 (it does not; the key's border colour applies outside it). filter is carried for the host
// only. gain multiplies the colour channels when texels are made.
#define ULSI_TEXTURE_INFO_UNIFIED_BITMAP_PARAMETERS(X)                                                       \
    X(Value, ::Ulvo::LumoraShaderInterface::UnicodeString, fileName,                                         \
      ::Ulvo::LumoraShaderInterface::UnicodeString())                                                        \
    X(Value, lum::Vec3f, amount, (lum::Vec3f{1.0f, 1.0f, 1.0f}))                                             \
    X(Value, bool, invert, false)                                                                            \
    X(Value, bool, isCube, false)                                                                            \
    X(Value, ::Ulvo::LumoraShaderInterface::TextureInfo_UnifiedBitmap::textureFilterMode, filter, 0)         \
    X(Value, ::Ulvo::LumoraShaderInterface::TextureInfo_UnifiedBitmap::textureRepeatMode, repeatU, 0)        \
    X(Value, ::Ulvo::LumoraShaderInterface::TextureInfo_UnifiedBitmap::textureRepeatMode, repeatV, 0)        \
    X(Value, lum::Vec3f, gain, (lum::Vec3f{1.0f, 1.0f, 1.0f}))

// The real-world lengths are in the scene unit; scale, offset and angle of the base are derived from them
// when the map is read from an asset. The binding materials use wrap mode 0 for a repeat flag that is true,
// 2 for false.
#define ULSI_TEXTURE_INFO_BUMP_MAP_PARAMETERS(X)                                                             \
    X(Value, ::Ulvo::LumoraShaderInterface::UnicodeString, fileName,                                         \
      ::Ulvo::LumoraShaderInterface::UnicodeString())                                                        \
    X(Value, ::Ulvo::LumoraShaderInterface::TextureInfo_BumpMap::BumpMapType, type, 0)                       \
    X(Value, float, depth, 1.0f)                                                                             \
    X(Value, float, normalScale, 1.0f)                                                                       \
    X(Value, float, realWorldScaleX, 1.0f)                                                                   \
    X(Value, float, realWorldScaleY, 1.0f)                                                                   \
    X(Value, float, realWorldOffsetX, 0.0f)                                                                  \
    X(Value, float, realWorldOffsetY, 0.0f)                                                                  \
    X(Value, float, wAngle, 0.0f)                                                                            \
    X(Value, bool, repeatU, true)                                                                            \
    X(Value, bool, repeatV, true)

// Asset type "UnifiedBitmap"; also what a procedural description turns into with precompiled shaders.
class ULSI_API TextureInfo_UnifiedBitmap : public TextureInfo_2D {
public:
    // The renderer's wrap mode number (0 to 5), passed on without interpretation.
    enum textureRepeatMode : int {};
    enum textureFilterMode : int {};

    TextureInfo_UnifiedBitmap();
    TextureInfo_UnifiedBitmap(const TextureInfo_UnifiedBitmap& other);
    ~TextureInfo_UnifiedBitmap() override;

    // Fills the description from a "UnifiedBitmap" asset: the image of the resolution, tint, invert flag,
    // placement and repeat modes. isCube, filter and gain are not read.
    void set(const Ulvo::Marl::IAssetAdapter& adapter, halvard::platform::data::units::tUnit unit,
             Ulvo::Kivo::ETextureResolution resolution) override;
    // Every value, no linked texture.
    TextureInfo* clone() const override;

    ULSI_DECLARE_PARAMETERS(ULSI_TEXTURE_INFO_UNIFIED_BITMAP_PARAMETERS)

protected:
    // Values only; null is ignored.
    void copy(const TextureInfo_UnifiedBitmap* source);
};

// Asset type "BumpMap".
class ULSI_API TextureInfo_BumpMap : public TextureInfo_2D {
public:
    // 0: the image holds heights, which the binding material converts; 1: it already holds normals. Other
    // values are stored and passed on.
    enum BumpMapType : int {};

    TextureInfo_BumpMap();
    TextureInfo_BumpMap(const TextureInfo_BumpMap& other);
    ~TextureInfo_BumpMap() override;

    // Fills the description from a "BumpMap" asset and derives scale, offset and angle (the offset is not
    // rotated).
    void set(const Ulvo::Marl::IAssetAdapter& adapter, halvard::platform::data::units::tUnit unit,
             Ulvo::Kivo::ETextureResolution resolution) override;
    // Every value, no linked texture.
    TextureInfo* clone() const override;

    ULSI_DECLARE_PARAMETERS(ULSI_TEXTURE_INFO_BUMP_MAP_PARAMETERS)

protected:
    // Values only; null is ignored.
    void copy(const TextureInfo_BumpMap* source);
};

} // namespace Ulvo::LumoraShaderInterface
