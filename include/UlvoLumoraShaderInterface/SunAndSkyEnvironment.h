#pragma once

#include "UlvoLumoraShaderInterface/AEnvironment.h"
#include "UlvoLumoraShaderInterface/Export.h"
#include "UlvoLumoraShaderInterface/ParameterAccessors.h"
#include "UlvoLumoraShaderInterface/SunAndSkyLight.h"
#include "UlvoLumoraShaderInterface/Texture.h"

#include "lum/types.h"

namespace Ulvo::LumoraShaderInterface {

// The sun stands where the sun light's parameters of the same names put it (ULSI_SUN_POSITION_PARAMETERS:
// "Longitude" and "TimeZoneOffset" count positive towards the west). Colours are sent as they stand, without
// linearization. The sky's turbidity is "haze" + 2, never below 2; a bitmap linked to "haze" is the cloud
// image, and a bitmap linked to "sky_texture" the sky image (read as a cube). "multiplier" is divided by
// "photometric_scale"; "horizon_blur" is sent a tenth of its value; "horizon_height" lowers the sun's
// height above the horizon by a tenth of its value.
#define ULSI_SUNANDSKYENVIRONMENT_PARAMETERS(X)                                                              \
    ULSI_SUN_POSITION_PARAMETERS(X)                                                                          \
    X(Value, lum::Vec4f, ground_color, (lum::Vec4f{0.2f, 0.2f, 0.2f, 1.0f}))                                 \
    X(Value, float, haze, 0.0f)                                                                              \
    X(Value, lum::Vec3f, rgb_unit_conversion, (lum::Vec3f{0.3183099f, 0.3183099f, 0.3183099f}))              \
    X(Value, bool, backgroundOn, true)                                                                       \
    X(Value, float, redblueshift, 0.0f)                                                                      \
    X(Value, float, saturation, 1.0f)                                                                        \
    X(Value, float, horizon_height, 0.0f)                                                                    \
    X(Value, float, horizon_blur, 0.1f)                                                                      \
    X(Value, lum::Vec4f, night_color, (lum::Vec4f{0.0f, 0.0f, 0.0f, 0.0f}))                                  \
    X(Value, float, sun_disk_intensity, 1.0f)                                                                \
    X(Value, float, sun_disk_scale, 4.0f)                                                                    \
    X(Value, float, sun_glow_intensity, 1.0f)                                                                \
    X(Value, float, multiplier, 1.0f)                                                                        \
    X(Value, bool, illuminationOn, true)                                                                     \
    X(Value, lum::Vec4f, sun_color, (lum::Vec4f{1.0f, 1.0f, 1.0f, 1.0f}))                                    \
    X(Texture, sky_texture)

// The physical sky on the shader "hvd_lmsh_Env_Sky": sun disk and glow, horizon, ground, night colour and
// the optional cloud and sky images. The interface factory makes it under the name "SunAndSky".
//
// The debug variable "skyCloudMapOverride" replaces the cloud image: 0 shows none, 1 to 4 link the first to
// fourth preset image to "haze" at every update (they lie in looklib_core.qmd/Environments/SunAndSky/
// Presets/5/, with this platform's separator, beside the file that the environment variable MARL_LIBRARY_FILE
// names, as Clouds1.png to Clouds4.png); the link stays after the variable changes back. A MARL_LIBRARY_FILE
// that is unset, empty, names no folder or makes the path longer than the platform allows changes nothing.
class ULSI_API SunAndSkyEnvironment : public AEnvironment {
public:
    // Never fails; the parameters start at their defaults, both images unbound.
    SunAndSkyEnvironment();

    ULSI_DECLARE_PARAMETERS(ULSI_SUNANDSKYENVIRONMENT_PARAMETERS)

protected:
    ~SunAndSkyEnvironment() override;

    // False, sending nothing, while the shader cannot be created (the next update tries again); otherwise
    // true, with every uniform sent. An image that cannot be made into a texture turns its map off.
    bool updateHandle() override;

    // With swapYZ, exchanges the second and third components, so that the third is the height above the
    // horizon; then lowers the third component by offset.
    static void adjustDirection(lum::Vec3f& direction, bool swapYZ, float offset);

private:
    void bindCloudImage();
    void bindSkyImage();

    // Declared after the parameters, so that they are released before them, the cloud image first.
    TextureRef skyTextureRef;
    TextureRef cloudTextureRef;
};

} // namespace Ulvo::LumoraShaderInterface
