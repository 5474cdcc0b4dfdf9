#include "UlvoLumoraShaderInterface/ZellMaterial.h"

#include "UlvoLumoraShaderInterface/InterfaceUtil.h"
#include "UlvoLumoraShaderInterface/TextureInfo.h"
#include "materials/zell/ZellSupport.h"

#include "lum/lum.h"

#include <cmath>

namespace Ulvo::LumoraShaderInterface {

namespace ZellDVars {
// 0 or more replaces the depth of the "surface_normal" bump map in its gradient factors.
DVarDouble surface_normal_real_world_depth("surface_normal_real_world_depth", -1.0);
DVarBool use_bump_adjust_method("use_bump_adjust_method", false);
} // namespace ZellDVars

const UnicodeString priorityTextureKeys[kPriorityTextureKeyCount] = {
    UnicodeString(L"opaque_albedo"),     UnicodeString(L"metal_f0"),
    UnicodeString(L"layered_diffuse"),   UnicodeString(L"layered_bottom_f0"),
    UnicodeString(L"surface_roughness"), UnicodeString(L"surface_normal"),
    UnicodeString(L"surface_albedo"),    UnicodeString(L"surface_anisotropy"),
    UnicodeString(L"surface_cutout"),
};

ZellMaterial::ZellMaterial()
{
    ULSI_REGISTER_PARAMETERS(ULSI_ZELLMATERIAL_PARAMETERS);
}

ZellMaterial::~ZellMaterial() = default;

void ZellMaterial::set_TileVertices(const std::vector<lum::Vec2f>& vertices)
{
    TileVertices = vertices;
}

const std::vector<lum::Vec2f>& ZellMaterial::get_TileVertices() const
{
    return TileVertices;
}

void ZellMaterial::clear_TileVertices()
{
    TileVertices.clear();
}

void ZellMaterial::set_TileNormalToEdges(const std::vector<lum::Vec3f>& normals)
{
    TileNormalToEdges = normals;
}

void ZellMaterial::clear_TileNormalToEdges()
{
    TileNormalToEdges.clear();
}

lum::Mat3f ZellMaterial::getPriorityTextureTransform()
{
    for (const UnicodeString& key : priorityTextureKeys) {
        // A kind has only its own keys and the common ones.
        const AParameter* parameter = getParameter(key);
        if (parameter == nullptr) continue;
        const TextureInfo* linked = parameter->getLinkedTexture();
        if (linked == nullptr) continue;
        return InterfaceUtil::convert3fTransformMatrix(InterfaceUtil::calcTransformMatrix(*linked));
    }
    return lum::Mat3f();
}

bool ZellMaterial::isTransparent() const
{
    if (isDecal() || isGlazing()) return true;
    return m_cutoutMap.valid() && lum::handle_internal::isValid(m_cutoutMap.const_handle());
}

bool ZellMaterial::isDecal() const
{
    return false;
}

bool ZellMaterial::isGlazing() const
{
    return false;
}

float ZellMaterial::linearize(float component)
{
    if (component <= 0.04045f) return component / 12.92f;
    return static_cast<float>(std::pow((static_cast<double>(component) + 0.055) / 1.055, 2.4));
}

lum::Vec3f ZellMaterial::Vec4fToLinear3f(lum::Vec4f color)
{
    return {linearize(color.x), linearize(color.y), linearize(color.z)};
}

lum::Vec3f ZellMaterial::Vec4fTo3f(lum::Vec4f color)
{
    return {color.x, color.y, color.z};
}

} // namespace Ulvo::LumoraShaderInterface
