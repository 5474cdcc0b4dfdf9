#include "UlvoLumoraShaderInterface/AssetMaterials.h"

#include "materials/WaterWaveTexture.h"

namespace Ulvo::LumoraShaderInterface {

DielectricMaterial::DielectricMaterial()
{
    ULSI_REGISTER_PARAMETERS(ULSI_DIELECTRICMATERIAL_PARAMETERS);
}

DielectricMaterial::~DielectricMaterial() = default;

AShader* DielectricMaterial::instantiate() const
{
    return new DielectricMaterial();
}

bool DielectricMaterial::updateHandle()
{
    return false;
}

DielectricGlassMaterial::DielectricGlassMaterial()
{
    ULSI_REGISTER_PARAMETERS(ULSI_DIELECTRICGLASSMATERIAL_PARAMETERS);
}

DielectricGlassMaterial::~DielectricGlassMaterial() = default;

AShader* DielectricGlassMaterial::instantiate() const
{
    return new DielectricGlassMaterial();
}

bool DielectricGlassMaterial::updateHandle()
{
    return false;
}

DielectricWaterMaterial::DielectricWaterMaterial()
{
    ULSI_REGISTER_PARAMETERS(ULSI_DIELECTRICWATERMATERIAL_PARAMETERS);
}

DielectricWaterMaterial::~DielectricWaterMaterial() = default;

AShader* DielectricWaterMaterial::instantiate() const
{
    return new DielectricWaterMaterial();
}

bool DielectricWaterMaterial::updateHandle()
{
    return false;
}

} // namespace Ulvo::LumoraShaderInterface
