#pragma once

#include "UlvoLumoraShaderInterface/DVar.h"

#include "lum/types.h"

// What the lights share beyond their exported base.

namespace Ulvo::LumoraShaderInterface {

// 0 sends "u_light_shape_visible" false and 1 true whatever each light's flag; 2 (the default) lets each
// light's flag decide. Read at every send.
extern DVarTristate lightShapeVisible;

// Sends "u_light_shape_visible" to a light's shader, forced by lightShapeVisible or else the flag. False
// without a renderer call for a handle whose index bits are all ones, false for a handle the renderer
// reports invalid or when it refuses the uniform.
bool applyLightShapeVisible(lum::THandle shader, bool visible);

// The outer cone angle the spot shaders take: one not wider than the inner cone by 1e-5 is widened by 2.
inline float widenedFallOff(float hotSpot, float fallOff)
{
    constexpr float kMinimumConeDifference = 1e-5f;
    constexpr float kConeWidening = 2.0f;
    return fallOff - hotSpot < kMinimumConeDifference ? fallOff + kConeWidening : fallOff;
}

} // namespace Ulvo::LumoraShaderInterface
