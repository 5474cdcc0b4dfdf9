#include "UlvoLumoraShaderInterface/ZellMaterial.h"

#include "UlvoLumoraShaderInterface/TextureInfoBitmap.h"
#include "materials/zell/ZellSupport.h"

namespace Ulvo::LumoraShaderInterface {

namespace ZellDVars {
DVarDouble ZellOpaqueMFP("ZellOpaqueMFP", -1.0);
DVarDoubleArray ZellOpaqueMFPModifier("ZellOpaqueMFPModifier", 3, -1.0);
DVarDouble ZellOpaqueLuminance("ZellOpaqueLuminance", -1.0);
DVarDoubleArray ZellOpaqueLuminanceModifier("ZellOpaqueLuminanceModifier", 3, -1.0);
DVarDouble zellTransparentDistanceFactor("zellTransparentDistanceFactor", 1.0);
} // namespace ZellDVars

ZellOpaque::ZellOpaque()
{
    ULSI_REGISTER_PARAMETERS(ULSI_ZELLOPAQUE_PARAMETERS);
}

ZellOpaque::~ZellOpaque() = default;

AShader* ZellOpaque::instantiate() const
{
    return new ZellOpaque();
}

bool ZellOpaque::updateHandle()
{
    return false;
}

bool ZellOpaque::isDecal() const
{
    const auto* bitmap = dynamic_cast<const TextureInfo_UnifiedBitmap*>(opaque_albedo_.getLinkedTexture());
    return bitmap != nullptr && bitmap->get_is_decal();
}

ZellMetal::ZellMetal()
{
    ULSI_REGISTER_PARAMETERS(ULSI_ZELLMETAL_PARAMETERS);
}

ZellMetal::~ZellMetal() = default;

AShader* ZellMetal::instantiate() const
{
    return new ZellMetal();
}

bool ZellMetal::updateHandle()
{
    return false;
}

ZellLayered::ZellLayered()
{
    ULSI_REGISTER_PARAMETERS(ULSI_ZELLLAYERED_PARAMETERS);
}

ZellLayered::~ZellLayered() = default;

AShader* ZellLayered::instantiate() const
{
    return new ZellLayered();
}

bool ZellLayered::updateHandle()
{
    return false;
}

ZellTransparent::ZellTransparent()
{
    ULSI_REGISTER_PARAMETERS(ULSI_ZELLTRANSPARENT_PARAMETERS);
}

ZellTransparent::~ZellTransparent() = default;

AShader* ZellTransparent::instantiate() const
{
    return new ZellTransparent();
}

bool ZellTransparent::isTransparent() const
{
    return true;
}

bool ZellTransparent::updateHandle()
{
    return false;
}

ZellGlazing::ZellGlazing()
{
    ULSI_REGISTER_PARAMETERS(ULSI_ZELLGLAZING_PARAMETERS);
}

ZellGlazing::~ZellGlazing() = default;

AShader* ZellGlazing::instantiate() const
{
    return new ZellGlazing();
}

bool ZellGlazing::updateHandle()
{
    return false;
}

bool ZellGlazing::isGlazing() const
{
    return true;
}

ZellWood::ZellWood()
{
    ULSI_REGISTER_PARAMETERS(ULSI_ZELLWOOD_PARAMETERS);
}

ZellWood::~ZellWood() = default;

AShader* ZellWood::instantiate() const
{
    return new ZellWood();
}

bool ZellWood::updateHandle()
{
    return false;
}

std::vector<float> ZellWood::createDefaultArray(const float& period, const float& weight) const
{
    return {period, weight};
}

} // namespace Ulvo::LumoraShaderInterface
