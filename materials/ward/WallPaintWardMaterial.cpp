#include "UlvoLumoraShaderInterface/WardKinds.h"

namespace Ulvo::LumoraShaderInterface {

WallPaintWardMaterial::WallPaintWardMaterial()
{
    ULSI_REGISTER_PARAMETERS(ULSI_WALLPAINTWARDMATERIAL_PARAMETERS);
}

WallPaintWardMaterial::~WallPaintWardMaterial() = default;

AShader* WallPaintWardMaterial::instantiate() const
{
    return new WallPaintWardMaterial();
}

bool WallPaintWardMaterial::updateHandle()
{
    return AWardMaterial::updateHandle();
}

} // namespace Ulvo::LumoraShaderInterface
