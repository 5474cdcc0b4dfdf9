#include "UlvoLumoraShaderInterface/AssetMaterials.h"

namespace Ulvo::LumoraShaderInterface {

Mirror2Material::Mirror2Material()
{
    ULSI_REGISTER_PARAMETERS(ULSI_MIRROR2MATERIAL_PARAMETERS);
}

Mirror2Material::~Mirror2Material() = default;

AShader* Mirror2Material::instantiate() const
{
    return new Mirror2Material();
}

// A mirror reflects everything; nothing shows through it.
bool Mirror2Material::isTransparent() const
{
    return false;
}

bool Mirror2Material::updateHandle()
{
    return false;
}

} // namespace Ulvo::LumoraShaderInterface
