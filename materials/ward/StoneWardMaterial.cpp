#include "UlvoLumoraShaderInterface/WardKinds.h"

namespace Ulvo::LumoraShaderInterface {

StoneWardMaterial::StoneWardMaterial()
{
    ULSI_REGISTER_PARAMETERS(ULSI_STONEWARDMATERIAL_PARAMETERS);
}

StoneWardMaterial::~StoneWardMaterial() = default;

AShader* StoneWardMaterial::instantiate() const
{
    return new StoneWardMaterial();
}

bool StoneWardMaterial::updateHandle()
{
    return AWardMaterial::updateHandle();
}

} // namespace Ulvo::LumoraShaderInterface
