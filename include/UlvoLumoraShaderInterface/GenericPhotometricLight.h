#pragma once

#include "UlvoLumoraShaderInterface/ALight.h"
#include "UlvoLumoraShaderInterface/Export.h"
#include "UlvoLumoraShaderInterface/ParameterAccessors.h"
#include "UlvoLumoraShaderInterface/Texture.h"
#include "UlvoLumoraShaderInterface/UnicodeString.h"

#include "lum/types.h"

namespace Ulvo::LumoraShaderInterface {

// Angles are radians; colours are sRGB values sent as they stand. Codes:
//   distribution          0 sphere, 1 spot, 2 diffuse, 3 web (the IES file lightProfileFileName)
//   intensityUnits        0 intensity, 1 flux, 2 illuminance at illuminanceAt, 3 electrical power (any
//                         other value reads as 0)
//   lightColorUnits       0 colour temperature (lightTempPresets 0 to 19, else lightTemperature), 1 the
//                         colour rgbLightColor
//   lightobjectareatype   emitter shape: 0 point, 1 rectangle, 2 disc, 3 sphere, 4 cylinder, 5 line
// A bitmap linked to lightProfileFileName, shadowColMap or projMap names the file in its place.
// lightobjectexponent and webHasSymmetry are kept for the host and never sent.
#define ULSI_GENERICPHOTOMETRICLIGHT_PARAMETERS(X)                                                           \
    X(Value, float, lightobjectexponent, 2.0f)                                                               \
    X(Value, int, distribution, 0)                                                                           \
    X(Value, int, lightTempPresets, 0)                                                                       \
    X(Value, lum::Vec4f, rgbLightColor, (lum::Vec4f{1.0f, 1.0f, 1.0f, 1.0f}))                                \
    X(Value, lum::Vec4f, filterColor, (lum::Vec4f{1.0f, 1.0f, 1.0f, 1.0f}))                                  \
    X(Value, int, intensityUnits, 0)                                                                         \
    X(Value, int, lightColorUnits, 0)                                                                        \
    X(Value, float, lightTemperature, 3500.0f)                                                               \
    X(Value, float, intensityValue, 1500.0f)                                                                 \
    X(Value, float, illuminanceAt, 1.0f)                                                                     \
    X(Value, bool, on, true)                                                                                 \
    X(Value, bool, shadowOn, true)                                                                           \
    X(Value, float, dimmer, 1.0f)                                                                            \
    X(Value, float, lightLossFactor, 1.0f)                                                                   \
    X(Value, float, electricalEfficiency, 15.0f)                                                             \
    X(Value, int, colorShifting, 0)                                                                          \
    X(Value, bool, lightAffectShadowCol, false)                                                              \
    X(Value, lum::Vec4f, shadowCol, (lum::Vec4f{0.0f, 0.0f, 0.0f, 0.0f}))                                    \
    X(Value, float, shadowDensity, 1.0f)                                                                     \
    X(Value, bool, useShadowColMap, false)                                                                   \
    X(Value, ::Ulvo::LumoraShaderInterface::UnicodeString, shadowColMap,                                     \
      ::Ulvo::LumoraShaderInterface::UnicodeString())                                                        \
    X(Value, float, hotSpot, 0.5f)                                                                           \
    X(Value, float, fallOff, 1.0f)                                                                           \
    X(Value, ::Ulvo::LumoraShaderInterface::UnicodeString, lightProfileFileName,                             \
      ::Ulvo::LumoraShaderInterface::UnicodeString())                                                        \
    X(Value, bool, webHasSymmetry, true)                                                                     \
    X(Value, lum::Vec3f, webRotation, (lum::Vec3f{0.0f, 0.0f, 0.0f}))                                        \
    X(Value, lum::Vec3f, webTranslation, (lum::Vec3f{0.0f, 0.0f, 0.0f}))                                     \
    X(Value, lum::Vec3f, webScaling, (lum::Vec3f{1.0f, 1.0f, 1.0f}))                                         \
    X(Value, int, lightobjectareatype, 0)                                                                    \
    X(Value, float, rectangle_width, 1.0f)                                                                   \
    X(Value, float, rectangle_length, 1.0f)                                                                  \
    X(Value, lum::Vec3f, disc_normal, (lum::Vec3f{0.0f, 0.0f, -1.0f}))                                       \
    X(Value, float, disc_radius, 1.0f)                                                                       \
    X(Value, lum::Vec3f, cylinder_axis, (lum::Vec3f{0.0f, 1.0f, 0.0f}))                                      \
    X(Value, float, cylinder_radius, 1.0f)                                                                   \
    X(Value, float, cylinder_length, 1.0f)                                                                   \
    X(Value, float, sphere_radius, 1.0f)                                                                     \
    X(Value, bool, isLinearLight, false)                                                                     \
    X(Value, ::Ulvo::LumoraShaderInterface::UnicodeString, projMap,                                          \
      ::Ulvo::LumoraShaderInterface::UnicodeString())                                                        \
    X(Value, bool, projMapOn, false)                                                                         \
    X(Value, bool, ambientOnly, false)                                                                       \
    X(Value, bool, lightobjectvisible, false)

// A light whose amount is photometric (intensity, flux, illuminance or power), whose colour is a colour
// temperature or an RGB colour, whose distribution is a sphere, a spot lobe, a diffuse hemisphere or an IES
// web, and whose visible emitter is a point, rectangle, disc, sphere, cylinder or line. The interface
// factory makes it under the name "GenericPhotometricLight".
//
// Each distribution has its own renderer shader, compiled again only when the distribution changes; under
// the web distribution every update reads the IES file again and refills the light's three web textures.
class ULSI_API GenericPhotometricLight : public ALight {
public:
    // Never fails; the parameters start at their defaults and no shader is made before the first update.
    GenericPhotometricLight();
    // The copy has its own entity, geometry, render attributes and shader handle (no shader until its first
    // update), clones of the linked textures, shares of the two image-map textures, and empty web textures
    // of its own, so updating one light never rewrites the other's web.
    GenericPhotometricLight(const GenericPhotometricLight& other);
    // Takes the parameters, linked-texture clones and image-map textures; keeps its own renderer objects,
    // shader and web textures.
    GenericPhotometricLight& operator=(const GenericPhotometricLight& other);
    ~GenericPhotometricLight() override;

    ULSI_DECLARE_PARAMETERS(ULSI_GENERICPHOTOMETRICLIGHT_PARAMETERS)

protected:
    // True when the update ran to its end, or stopped because the light is off or ambient only; false for a
    // distribution outside 0 to 3, a failed shader creation (the next update tries again) or a
    // lightColorUnits outside 0 and 1. An IES file that gives no web is reported to the host as a warning
    // naming the file, and the update goes on without the web.
    bool updateHandle() override;

private:
    void copyStateFrom(const GenericPhotometricLight& other);

    // The distribution whose shader the light holds; 4, no distribution, until a shader is made.
    int lastDistribution;
    TextureRef webMapRef;
    TextureRef webThetaRef;
    TextureRef webPhiRef;
    TextureRef shadowColMapRef;
    TextureRef projMapRef;
};

} // namespace Ulvo::LumoraShaderInterface
