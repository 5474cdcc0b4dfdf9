#include "UlvoLumoraShaderInterface/WardKinds.h"

namespace Ulvo::LumoraShaderInterface {

PlasticVinylWardMaterial::PlasticVinylWardMaterial()
{
    ULSI_REGISTER_PARAMETERS(ULSI_PLASTICVINYLWARDMATERIAL_PARAMETERS);
}

PlasticVinylWardMaterial::~PlasticVinylWardMaterial() = default;

AShader* PlasticVinylWardMaterial::instantiate() const
{
    return new PlasticVinylWardMaterial();
}

bool PlasticVinylWardMaterial::updateHandle()
{
    return AWardMaterial::updateHandle();
}

} // namespace Ulvo::LumoraShaderInterface
