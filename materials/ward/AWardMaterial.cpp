/*
 * Answers questions about a Ward material from outside its update: whether it counts as
 * transparent, which normal inputs are active, and what their textures, amounts and tiling are.
 * The answers are read from the parameters at the moment of the call; isTransparent also looks at
 * the texture that the last update bound. Texture descriptions go out as clones, amounts as
 * pointers into the material.
 */
#include "UlvoLumoraShaderInterface/WardMaterial.h"

#include "UlvoLumoraShaderInterface/TextureInfo.h"

#include "lum/lum.h"

namespace Ulvo::LumoraShaderInterface {

namespace {

TextureInfo* cloneOf(const TextureInfo* texture)
{
    return texture != nullptr ? texture->clone() : nullptr;
}

} // namespace

AWardMaterial::AWardMaterial()
{
    ULSI_REGISTER_PARAMETERS(ULSI_AWARDMATERIAL_PARAMETERS);
}

// Members go in reverse order: the texture references first, then the parameters, then the base.
AWardMaterial::~AWardMaterial() = default;

AShader* AWardMaterial::instantiate() const
{
    return new AWardMaterial();
}

bool AWardMaterial::isTransparent() const
{
    // A texture or a positive value counts only while this flag is on. With the flag on, value 0
    // and no texture, the answer still depends on cut-out and decal.
    if (ward_is_transparent_.value()) {
        // The texture of the last update; before the first one only the value counts.
        const lum::THandle texture = m_transparencyTexture.const_handle();
        if (texture != lum::invalidHandle(lum::ClassTexture) && lum::handle_internal::isValid(texture))
            return true;
        if (ward_transparent_.value() > 0.0f) return true;
    }
    if (ward_cutout_enable_.value()) return true;
    return ward_is_decal_.value();
}

bool AWardMaterial::hasNormalMap0()
{
    return ward_normal0_enable_.value() && ward_normal0_map_.hasLinkedTexture();
}

bool AWardMaterial::hasNormalMap1()
{
    return ward_normal1_enable_.value() && ward_normal1_map_.hasLinkedTexture();
}

bool AWardMaterial::hasNormalProcedureMap()
{
    return ward_procedure_enable_.value() != 0;
}

TextureInfo* AWardMaterial::getNormalMap0()
{
    return cloneOf(ward_normal0_map_.getLinkedTexture());
}

TextureInfo* AWardMaterial::getNormalMap1()
{
    return cloneOf(ward_normal1_map_.getLinkedTexture());
}

int AWardMaterial::getNormalProcedureMap()
{
    return ward_procedure_enable_.value();
}

Parameter<float>* AWardMaterial::getNormalAmount0()
{
    // Points at the member itself, so it must not outlive the material.
    return &ward_normal0_amount_;
}

Parameter<float>* AWardMaterial::getNormalAmount1()
{
    return &ward_normal1_amount_;
}

lum::Vec3f AWardMaterial::getProcedureTiling()
{
    return ward_procedure_tiling_.value();
}

} // namespace Ulvo::LumoraShaderInterface
