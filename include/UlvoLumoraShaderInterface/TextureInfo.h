#pragma once

#include "UlvoLumoraShaderInterface/Export.h"
#include "UlvoLumoraShaderInterface/Parameter.h"
#include "UlvoLumoraShaderInterface/ParameterAccessors.h"
#include "UlvoLumoraShaderInterface/ParameterContainer.h"
#include "UlvoLumoraShaderInterface/UnicodeString.h"

#include "Ulvo/Kivo/ETextureResolution.h"
#include "Ulvo/Marl/IAssetAdapter.h"
#include "halvard/units.h"
#include "lum/types.h"

namespace Ulvo::LumoraShaderInterface {

// Parameters of every description: rotation of the pattern in degrees about x, y and z, and the image with
// its placement that stands in for a procedural pattern when precompiled shaders are used.
#define ULSI_TEXTURE_INFO_PARAMETERS(X)                                                                      \
    X(Value, lum::Vec3f, angle, (lum::Vec3f{0.0f, 0.0f, 0.0f}))                                              \
    X(Value, ::Ulvo::LumoraShaderInterface::UnicodeString, fallbackFileName,                                 \
      ::Ulvo::LumoraShaderInterface::UnicodeString())                                                        \
    X(Value, lum::Vec3f, fallbackOffset, (lum::Vec3f{0.0f, 0.0f, 0.0f}))                                     \
    X(Value, lum::Vec3f, fallbackScale, (lum::Vec3f{1.0f, 1.0f, 1.0f}))

// Once read from an asset, scale is the reciprocal of the real-world size of one repetition and offset lies
// in pattern space. The decal transform applies while is_decal is true.
#define ULSI_TEXTURE_INFO_2D_PARAMETERS(X)                                                                   \
    X(Value, lum::Vec2f, scale, (lum::Vec2f{1.0f, 1.0f}))                                                    \
    X(Value, lum::Vec2f, offset, (lum::Vec2f{0.0f, 0.0f}))                                                   \
    X(Value, bool, is_decal, false)                                                                          \
    X(Value, lum::Mat4f, decal_transform, lum::Mat4f{})

#define ULSI_TEXTURE_INFO_3D_PARAMETERS(X)                                                                   \
    X(Value, lum::Vec3f, scale, (lum::Vec3f{1.0f, 1.0f, 1.0f}))                                              \
    X(Value, lum::Vec3f, offset, (lum::Vec3f{0.0f, 0.0f, 0.0f}))

// A texture description: what a parameter is textured with and where the pattern lies. Its settings are
// named parameters, so accessors, copies and code generation treat them like an interface's parameters.
class ULSI_API TextureInfo : public ParameterContainer {
public:
    TextureInfo();
    // An independent description: own name map, values copied, linked textures cloned.
    TextureInfo(const TextureInfo& other);
    ~TextureInfo() override;

    // Fills the description from the asset behind the adapter; every kind overrides it.
    void set(const Ulvo::Marl::IAssetAdapter& adapter, halvard::platform::data::units::tUnit unit,
             Ulvo::Kivo::ETextureResolution resolution) override;
    // A new description of the same kind with the same values; the caller owns it.
    virtual TextureInfo* clone() const = 0;

    // Copies the values (not the linked textures) of the parameters declared here; null is ignored.
    void copy(const TextureInfo* source);

    // The description of the asset connected to the property, or null when none is connected, its type
    // cannot be read or is not a known kind, or descriptions are nested too deeply or too many have been
    // made under one outermost call. The caller owns it.
    static TextureInfo* createTextureInfo(const char* propertyName, const Ulvo::Marl::IAssetAdapter& adapter,
                                          halvard::platform::data::units::tUnit unit,
                                          Ulvo::Kivo::ETextureResolution resolution);

    ULSI_DECLARE_PARAMETERS(ULSI_TEXTURE_INFO_PARAMETERS)

protected:
    // Read one asset property and store it into the parameter of the given name through a temporary
    // parameter without a linked texture; an absent property, a missing name or another type changes nothing.
    void convertBoolAssetToParameter(const Ulvo::Marl::IAssetAdapter& adapter, const char* assetName,
                                     const char* parameterName, halvard::platform::data::units::tUnit unit);
    void convertIntAssetToParameter(const Ulvo::Marl::IAssetAdapter& adapter, const char* assetName,
                                    const char* parameterName, halvard::platform::data::units::tUnit unit);
    void convertFloatAssetToParameter(const Ulvo::Marl::IAssetAdapter& adapter, const char* assetName,
                                      const char* parameterName, halvard::platform::data::units::tUnit unit);

private:
    // Descriptions are not assigned.
    TextureInfo& operator=(const TextureInfo&) { return *this; }
};

// Patterns placed in texture coordinates.
class ULSI_API TextureInfo_2D : public TextureInfo {
public:
    TextureInfo_2D();
    TextureInfo_2D(const TextureInfo_2D& other);
    ~TextureInfo_2D() override;

    void copy(const TextureInfo_2D* source);

    ULSI_DECLARE_PARAMETERS(ULSI_TEXTURE_INFO_2D_PARAMETERS)

protected:
    // Reads the "texture_" placement of a 2D asset into `scale`, `angle` and the rotated, scaled `offset`.
    void applyPlacement2D(const Ulvo::Marl::IAssetAdapter& adapter,
                          halvard::platform::data::units::tUnit unit);
};

// Patterns placed in object space.
class ULSI_API TextureInfo_3D : public TextureInfo {
public:
    TextureInfo_3D();
    TextureInfo_3D(const TextureInfo_3D& other);
    ~TextureInfo_3D() override;

    ULSI_DECLARE_PARAMETERS(ULSI_TEXTURE_INFO_3D_PARAMETERS)

protected:
    void copy(const TextureInfo_3D* source);
    // Reads the "texture_" placement of a 3D asset into `angle`, `scale` and the transformed `offset`.
    void applyPlacement3D(const Ulvo::Marl::IAssetAdapter& adapter,
                          halvard::platform::data::units::tUnit unit);
};

} // namespace Ulvo::LumoraShaderInterface
