#pragma once

#include "lum/types.h"

// The metal material's asset choices (type, finish, patina, colour) turned into the numbers of its shader: a
// two-lobe, optionally anisotropic reflectance with an optional patina layer.

namespace Ulvo::LumoraShaderInterface {

// Types 0..7 and finishes 0..3 index the translation's tables.
constexpr int kMetalTypes = 8;
constexpr int kMetalFinishes = 4;

// Colours are linear red, green and blue where the library's mode converts colour parameters. translateMetal
// starts the table fields (anisotropyValue to secondLobeRoughness) at the values of type 0 with finish 0,
// which a type or finish outside the tables keeps.
struct MetalTranslation {
    lum::Vec3f diffuseColor;
    lum::Vec3f specularColor{1.0f, 1.0f, 1.0f};
    float diffuseWeight = 0.5f;
    float reflectivity = 1.0f;
    int reflectSwitcher = 0;
    int anisoSwitcher = 0;
    int anisoRotSwitcher = 0;
    float anisotropyAmount = 0.2f;
    float anisoRotationAmount = 0.6f;
    float anisotropyValue = 0.0f;
    float brdf00 = 0.0f;
    float brdf90 = 0.0f;
    float brdfCurvePower = 0.0f;
    float lobeRoughness = 0.0f;
    float secondLobeRoughness = 0.0f;
    bool skipSecondLobe = true;
    // The patina amount as the translation used it: in 0..1, a value that is not a number giving 0.
    float patina = 0.0f;
    bool patinaEnable = false;
    lum::Vec3f patinaColor{1.0f, 1.0f, 1.0f};
    float patinaGlossy = 0.0f;
    float patinaBrdf00 = 0.0f;
};

// The patina amount of an asset, limited to 0..1; not a number gives 0.
float metalPatinaAmount(float patina);

// Reads the debug variables "roughness" and "secondRoughness" (a value above 0 replaces the table roughness).
// A type or finish outside the tables leaves the values its row would set at their start values: a valid type
// with an invalid finish still takes the type's own settings, an invalid type only its colour.
MetalTranslation translateMetal(int type, int finish, float patina, const lum::Vec4f& color);

} // namespace Ulvo::LumoraShaderInterface
