#include "UlvoLumoraShaderInterface/AssetMaterials.h"

namespace Ulvo::LumoraShaderInterface {

Glazing2Material::Glazing2Material()
{
    ULSI_REGISTER_PARAMETERS(ULSI_GLAZING2MATERIAL_PARAMETERS);
}

Glazing2Material::~Glazing2Material() = default;

AShader* Glazing2Material::instantiate() const
{
    return new Glazing2Material();
}

bool Glazing2Material::updateHandle()
{
    return false;
}

} // namespace Ulvo::LumoraShaderInterface
