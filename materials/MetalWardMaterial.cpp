#include "UlvoLumoraShaderInterface/AssetMaterials.h"

#include "core/AShaderLibrary.h"
#include "materials/AssetMaterialSupport.h"

#include <cmath>

namespace Ulvo::LumoraShaderInterface {

namespace MetalDVars {
DVarDouble roughness("roughness", -1.0);
DVarDouble secondRoughness("secondRoughness", -1.0);
DVarBool skipSecondSpecular("skipSecondSpecular", false);
} // namespace MetalDVars

namespace {

struct PatinaColor {
    float red;
    float green;
    float blue;
};

// sRGB, from fresh metal to full patina. The first entry is the base colour of the patinated metal type.
constexpr PatinaColor kPatinaRamp[] = {
    {0.737f, 0.314f, 0.184f},
    {116.0f / 255.0f, 19.0f / 255.0f, 2.0f / 255.0f},
    {114.0f / 255.0f, 20.0f / 255.0f, 18.0f / 255.0f},
    {99.0f / 255.0f, 25.0f / 255.0f, 0.0f},
    {77.0f / 255.0f, 25.0f / 255.0f, 1.0f / 255.0f},
    {70.0f / 255.0f, 44.0f / 255.0f, 9.0f / 255.0f},
    {95.0f / 255.0f, 73.0f / 255.0f, 29.0f / 255.0f},
    {103.0f / 255.0f, 104.0f / 255.0f, 44.0f / 255.0f},
    {117.0f / 255.0f, 127.0f / 255.0f, 64.0f / 255.0f},
    {135.0f / 255.0f, 159.0f / 255.0f, 97.0f / 255.0f},
    {136.0f / 255.0f, 167.0f / 255.0f, 123.0f / 255.0f},
    {160.0f / 255.0f, 188.0f / 255.0f, 147.0f / 255.0f},
};

constexpr int kLastPatinaEntry = static_cast<int>(sizeof(kPatinaRamp) / sizeof(kPatinaRamp[0])) - 1;

lum::Vec3f linearPatina(int entry)
{
    const PatinaColor& color = kPatinaRamp[entry];
    return {srgbToLinear(color.red), srgbToLinear(color.green), srgbToLinear(color.blue)};
}

} // namespace

lum::Vec3f patinaColorRamp(float t)
{
    float x = t * static_cast<float>(kLastPatinaEntry);
    // The patina comes from the asset unclamped: keep the position on the ramp, not a number at its start.
    if (!(x > 0.0f))
        x = 0.0f;
    else if (x > static_cast<float>(kLastPatinaEntry))
        x = static_cast<float>(kLastPatinaEntry);
    const int i = static_cast<int>(std::floor(x));
    const float f = x - static_cast<float>(i);
    const lum::Vec3f low = linearPatina(i);
    if (!(f > 0.0f)) return low;
    const lum::Vec3f high = linearPatina(i + 1);
    return {(1.0f - f) * low.x + f * high.x, (1.0f - f) * low.y + f * high.y,
            (1.0f - f) * low.z + f * high.z};
}

MetalWardMaterial::MetalWardMaterial()
{
    ULSI_REGISTER_PARAMETERS(ULSI_METALWARDMATERIAL_PARAMETERS);
}

MetalWardMaterial::~MetalWardMaterial() = default;

AShader* MetalWardMaterial::instantiate() const
{
    return new MetalWardMaterial();
}

bool MetalWardMaterial::isTransparent() const
{
    return metal_perforations_.value() > 0;
}

bool MetalWardMaterial::updateHandle()
{
    return false;
}

} // namespace Ulvo::LumoraShaderInterface
