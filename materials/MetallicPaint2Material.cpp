#include "UlvoLumoraShaderInterface/AssetMaterials.h"

#include "materials/AssetMaterialSupport.h"

#include <algorithm>

namespace Ulvo::LumoraShaderInterface {

namespace {

constexpr float kOneThird = 1.0f / 3.0f;
constexpr float kOneSixth = 1.0f / 6.0f;
constexpr float kTwoThirds = 2.0f / 3.0f;

// One channel of hsl→rgb at the hue position t.
float hslChannel(float p, float q, float t)
{
    if (t < kOneSixth) return p + (q - p) * 6.0f * t;
    if (t < 0.5f) return q;
    if (t < kTwoThirds) return p + (q - p) * (kTwoThirds - t) * 6.0f;
    return p;
}

} // namespace

lum::Vec3f rgbToHsl(float r, float g, float b)
{
    const float max = std::max(r, std::max(g, b));
    const float min = std::min(r, std::min(g, b));
    const float l = (min + max) * 0.5f;
    if (l <= 0.0f || max == min) return {0.0f, 0.0f, r};

    const float d = max - min;
    float s = 0.0f;
    if (l <= 0.5f) {
        s = d / (max + min);
    } else {
        // Zero for an over-bright colour with a lightness of exactly 1, where every saturation gives white.
        const float denominator = 2.0f - max - min;
        if (denominator != 0.0f) s = d / denominator;
    }

    const float rc = (max - r) / d;
    const float gc = (max - g) / d;
    const float bc = (max - b) / d;
    float hue = 0.0f;
    if (r == max)
        hue = g == min ? 5.0f + bc : 1.0f - gc;
    else if (g == max)
        hue = b == min ? 1.0f + rc : 3.0f - bc;
    else
        hue = r == min ? 3.0f + gc : 5.0f - rc;
    return {hue / 6.0f, s, l};
}

lum::Vec3f hslToRgb(float h, float s, float l)
{
    if (s == 0.0f) return {l, l, l};
    const float q = l < 0.5f ? (1.0f + s) * l : s + l - s * l;
    const float p = 2.0f * l - q;
    float red = h + kOneThird;
    if (red > 1.0f) red -= 1.0f;
    float blue = h - kOneThird;
    if (blue < 0.0f) blue += 1.0f;
    return {hslChannel(p, q, red), hslChannel(p, q, h), hslChannel(p, q, blue)};
}

MetallicPaint2Material::MetallicPaint2Material()
{
    ULSI_REGISTER_PARAMETERS(ULSI_METALLICPAINT2MATERIAL_PARAMETERS);
}

MetallicPaint2Material::~MetallicPaint2Material() = default;

AShader* MetallicPaint2Material::instantiate() const
{
    return new MetallicPaint2Material();
}

// Paint covers the surface.
bool MetallicPaint2Material::isTransparent() const
{
    return false;
}

bool MetallicPaint2Material::updateHandle()
{
    return false;
}

lum::Vec3f MetallicPaint2Material::rgb2Hsl(float r, float g, float b)
{
    return rgbToHsl(r, g, b);
}

lum::Vec3f MetallicPaint2Material::hsl2Rgb(float h, float s, float l)
{
    return hslToRgb(h, s, l);
}

} // namespace Ulvo::LumoraShaderInterface
