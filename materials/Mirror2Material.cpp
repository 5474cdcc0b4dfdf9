#include "UlvoLumoraShaderInterface/AssetMaterials.h"

#include "core/EditBracket.h"
#include "materials/MaterialMaps.h"

#include "lum/lum.h"

namespace Ulvo::LumoraShaderInterface {

namespace {

constexpr const wchar_t* kMirrorShaderName = L"hvd_lmsh_Mtl_Mirror";

} // namespace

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

// The mirror reads no texture, so linked graphs never make its text stale: one shader serves for good.
bool Mirror2Material::updateHandle()
{
    if (!hasValidHandle() && !createNewLumoraShader(UnicodeString(kMirrorShaderName), UnicodeString(), false))
        return false;

    EditBracket<lum::Shader> edit(getHandle());
    if (lum::Shader* s = edit.get()) {
        s->setUniform3f("u_tintColor", linearizeColor(as3f(mirror_tintcolor_.value())));
        sendCommonTint(s);
        s->setUniform1b("u_colorByObject", mirror_color_by_object_.value());
        s->setUniform1b("_transparentHint", isTransparent());
    }
    return true;
}

void Mirror2Material::returnVaryingInfo(varyingInfoData& data)
{
    insertVaryings(data, kUVSetVaryings);
}

} // namespace Ulvo::LumoraShaderInterface
