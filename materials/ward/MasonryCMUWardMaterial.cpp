#include "UlvoLumoraShaderInterface/WardKinds.h"

namespace Ulvo::LumoraShaderInterface {

MasonryCMUWardMaterial::MasonryCMUWardMaterial()
{
    ULSI_REGISTER_PARAMETERS(ULSI_MASONRYCMUWARDMATERIAL_PARAMETERS);
}

MasonryCMUWardMaterial::~MasonryCMUWardMaterial() = default;

AShader* MasonryCMUWardMaterial::instantiate() const
{
    return new MasonryCMUWardMaterial();
}

bool MasonryCMUWardMaterial::updateHandle()
{
    return AWardMaterial::updateHandle();
}

} // namespace Ulvo::LumoraShaderInterface
