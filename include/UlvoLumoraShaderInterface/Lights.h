#pragma once

#include "UlvoLumoraShaderInterface/ALight.h"
#include "UlvoLumoraShaderInterface/Export.h"
#include "UlvoLumoraShaderInterface/ParameterAccessors.h"

#include "lum/types.h"

// The standard light (point, spot or directional by one parameter) and the directional light. Both attach
// their shader to the light's entity, or the invalid shader handle while they are off.

namespace Ulvo::LumoraShaderInterface {

// "lightobjecttype": 0 point, 1 spot, 2 directional. The colour is sent as it stands (no linearization),
// scaled by the dimmer; the cone angles are full angles in radians. Shadows, decay, attenuation and ambient
// are kept for the host but never sent.
#define ULSI_STANDARDLIGHT_PARAMETERS(X)                                                                     \
    X(Value, int, lightobjecttype, 0)                                                                        \
    X(Value, lum::Vec4f, rgbLightColor, (lum::Vec4f{1.0f, 1.0f, 1.0f, 1.0f}))                                \
    X(Value, bool, on, true)                                                                                 \
    X(Value, bool, shadowOn, true)                                                                           \
    X(Value, float, dimmer, 1.0f)                                                                            \
    X(Value, float, hotSpot, 0.5f)                                                                           \
    X(Value, float, fallOff, 1.0f)                                                                           \
    X(Value, bool, ambientOnly, false)                                                                       \
    X(Value, float, decayStartDistance, 1.0f)                                                                \
    X(Value, int, decayType, 0)                                                                              \
    X(Value, bool, nearAttenuationOn, false)                                                                 \
    X(Value, float, nearAttenuationStart, 1.0f)                                                              \
    X(Value, float, nearAttenuationEnd, 1.0f)                                                                \
    X(Value, bool, farAttenuationOn, false)                                                                  \
    X(Value, float, farAttenuationStart, 1.0f)                                                               \
    X(Value, float, farAttenuationEnd, 1.0f)                                                                 \
    X(Value, lum::Vec4f, ambientColor, (lum::Vec4f{0.0f, 0.0f, 0.0f, 0.0f}))

// A small sphere as visible shape, and "PointLight", "SpotLight" or "DirectionalLight" created by name at
// every update while the light is on. The interface factory makes it under the name "StandardLight".
class ULSI_API StandardLight : public ALight {
public:
    // Never fails; the parameters start at their defaults.
    StandardLight();
    ~StandardLight() override;

    ULSI_DECLARE_PARAMETERS(ULSI_STANDARDLIGHT_PARAMETERS)

protected:
    // True when the light is off (the entity then carries the invalid shader handle) or its shader is made
    // and its uniforms sent; false for a "lightobjecttype" outside 0 to 2 or a failed shader creation, and
    // the next update tries again.
    bool updateHandle() override;
};

// "Color" holds sRGB and is sent linearized by the library's mode. The light sits at "Direction" looking at
// the origin.
#define ULSI_DIRECTIONALLIGHT_PARAMETERS(X)                                                                  \
    X(Value, bool, On, true)                                                                                 \
    X(Value, lum::Vec3f, Color, (lum::Vec3f{1.0f, 1.0f, 1.0f}))                                              \
    X(Value, lum::Vec3f, Direction, (lum::Vec3f{1.0f, 1.0f, 1.0f}))                                          \
    X(Value, float, Intensity, 1.0f)

// A light from a direction, without a visible shape, on the shader "hvd_lmsh_Lgt_Direction". The host
// constructs it; the interface factory does not know it.
class ULSI_API DirectionalLight : public ALight {
public:
    // Never fails; the parameters start at their defaults.
    DirectionalLight();
    ~DirectionalLight() override;

    ULSI_DECLARE_PARAMETERS(ULSI_DIRECTIONALLIGHT_PARAMETERS)

protected:
    // False, touching nothing else, while the shader cannot be created (the next update tries again);
    // otherwise true, with the entity's shader, transform and uniforms sent while "On" is true.
    bool updateHandle() override;
};

} // namespace Ulvo::LumoraShaderInterface
