/*
 * Answers the queries about normal maps with none and the one about pattern tiling with a fixed
 * value, and handles the common tint, the copying of state held outside the parameters and the
 * making of the shader for linked graphs.
 */
#include "UlvoLumoraShaderInterface/MarlMaterial.h"

#include "materials/ward/KeptShader.h"

#include "lum/lum.h"

namespace Ulvo::LumoraShaderInterface {

namespace {

// What the procedural bump pattern tiles by when a material has no pattern of its own.
constexpr lum::Vec3f kDefaultProcedureTiling{8.0f, 2.4f, 2.4f};

} // namespace

MarlMaterial::MarlMaterial()
{
    ULSI_REGISTER_PARAMETERS(ULSI_MARLMATERIAL_PARAMETERS);
}

MarlMaterial::~MarlMaterial() = default;

void MarlMaterial::copyNonParameterData(const AShader* source)
{
    AMaterial::copyNonParameterData(source);
    const auto* material = dynamic_cast<const MarlMaterial*>(source);
    // The cast gives null for a source of another class, which then leaves this material's flag as
    // it was.
    if (material != nullptr) ExtraColorAndAlphaIsOnlyAlpha(material->ExtraColorAndAlphaIsOnlyAlpha());
}

bool MarlMaterial::obtainShaderForGraphs(const wchar_t* name, UnicodeString& madeFor)
{
    // Creation is passed as a callback, so the name is turned into a string only if
    // keepShaderForGraphs runs it.
    return keepShaderForGraphs(getShaderGraphDescription(), hasValidHandle(), madeFor, [this, name] {
        return createNewLumoraShader(UnicodeString(name), UnicodeString(), false);
    });
}

void MarlMaterial::sendCommonTint(lum::Shader* shader) const
{
    if (shader == nullptr) return;
    shader->setUniform1b("u_commonTintEnable", common_Tint_toggle_.value());
    // The colour is converted and sent even while the toggle is off.
    shader->setUniform4f("u_commonTintColor", linearizeColor(common_Tint_color_.value()));
}

bool MarlMaterial::hasNormalMap0()
{
    return false;
}

bool MarlMaterial::hasNormalMap1()
{
    return false;
}

bool MarlMaterial::hasNormalProcedureMap()
{
    return false;
}

TextureInfo* MarlMaterial::getNormalMap0()
{
    return nullptr;
}

TextureInfo* MarlMaterial::getNormalMap1()
{
    return nullptr;
}

int MarlMaterial::getNormalProcedureMap()
{
    return 0;
}

Parameter<float>* MarlMaterial::getNormalAmount0()
{
    return nullptr;
}

Parameter<float>* MarlMaterial::getNormalAmount1()
{
    return nullptr;
}

lum::Vec3f MarlMaterial::getProcedureTiling()
{
    return kDefaultProcedureTiling;
}

} // namespace Ulvo::LumoraShaderInterface
