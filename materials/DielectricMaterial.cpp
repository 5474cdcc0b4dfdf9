/*
 * Drives the dielectric shader from the dielectric parameters: updateHandle() obtains the shader,
 * binds the linked images, sends the uniforms and finishes with the procedural ones. Derived
 * materials use it in two ways. The glass material writes its own settings into the dielectric
 * parameters and then calls this updateHandle(), while the water material shares
 * obtainDielectricShader() and sends its uniforms itself. The remaining methods tell callers which
 * varyings the current parameters need and describe the bump maps, reading the parameters directly
 * rather than the shader.
 */
#include "UlvoLumoraShaderInterface/AssetMaterials.h"

#include "UlvoLumoraShaderInterface/InterfaceUtil.h"
#include "UlvoLumoraShaderInterface/TextureInfo.h"
#include "core/EditBracket.h"
#include "materials/MaterialMaps.h"

#include "Ulvo/Objects.h"
#include "lum/lum.h"

namespace Ulvo::LumoraShaderInterface {

namespace {

constexpr const wchar_t* kDielectricShaderName = L"hvd_lmsh_Mtl_Dielectric";

// Normal maps are made from the image's heights; roughness and transmittance images hold values, read as
// stored.
constexpr MapTextureOptions kNormalMapTexture{3, false, true};
constexpr MapTextureOptions kValueMapTexture{3, false, false};

constexpr MapUniforms kTransmittanceMap{"u_transmittanceMapEnable",
                                        "u_transmittanceMap",
                                        "u_transmittanceTransform",
                                        true,
                                        false,
                                        "u_transmittanceAmount",
                                        3};
// The normal maps name no amount uniform here; updateHandle() sends their strengths by name, and
// just when the map is enabled.
constexpr MapUniforms kNormal0Map{
    "u_normal0MapEnable", "u_normal0Map", "u_normal0Transform", true, false, nullptr, 0};
constexpr MapUniforms kNormal1Map{
    "u_normal1MapEnable", "u_normal1Map", "u_normal1Transform", true, false, nullptr, 0};
constexpr MapUniforms kRoughMap{
    "u_roughMapEnable", "u_roughMap", "u_roughTransform", true, false, "u_roughAmount", 1};

// The rows stand in name order, which suits the quick append in varyingInfoData::insert().
constexpr VaryingRow kTangentFrame[] = {
    {"bitangent", AMaterial::VaryingFloat3, AMaterial::VaryingGeneric},
    {"tangent", AMaterial::VaryingFloat3, AMaterial::VaryingGeneric},
};

// A map that is switched off counts as having no texture, even while an image stays linked to its
// parameter.
const TextureInfo* linkedWhen(bool enabled, const AParameter& map)
{
    return enabled ? map.getLinkedTexture() : nullptr;
}

// Hands out a separate copy, so a caller that changes the placement does not alter the texture
// linked to the parameter.
TextureInfo* cloneOf(const TextureInfo* texture)
{
    return texture != nullptr ? texture->clone() : nullptr;
}

} // namespace

DielectricMaterial::DielectricMaterial()
{
    ULSI_REGISTER_PARAMETERS(ULSI_DIELECTRICMATERIAL_PARAMETERS);
}

DielectricMaterial::~DielectricMaterial() = default;

AShader* DielectricMaterial::instantiate() const
{
    return new DielectricMaterial();
}

bool DielectricMaterial::obtainDielectricShader()
{
    return obtainShaderForGraphs(kDielectricShaderName, m_shaderGraphSignature);
}

// Fails when the shader cannot be obtained, before any map is bound. A result of true means that
// the shader was there; the results of the single uniform writes are not looked at.
bool DielectricMaterial::updateHandle()
{
    if (!obtainDielectricShader()) return false;
    lum::THandle& shader = getHandle();

    const MapBinding normal0 =
        bindMap(linkedWhen(dielectric_normal0_enable_.value(), dielectric_normal0_map_), m_normal0Texture,
                kNormalMapTexture);
    const MapBinding normal1 =
        bindMap(linkedWhen(dielectric_normal1_enable_.value(), dielectric_normal1_map_), m_normal1Texture,
                kNormalMapTexture);
    // Roughness and absorption have no switch of their own: a linked image is enough to use it.
    const MapBinding rough = bindMap(dielectric_rough_.getLinkedTexture(), m_roughTexture, kValueMapTexture);
    sendMapAmount(shader, kRoughMap, rough);
    const MapBinding transmittance =
        bindMap(dielectric_abs_coef_.getLinkedTexture(), m_transmittanceTexture, kValueMapTexture);
    sendMapAmount(shader, kTransmittanceMap, transmittance);

    {
        // The block closes this bracket before applyProceduralUniforms() works on the same shader
        // through its handle.
        EditBracket<lum::Shader> edit(shader);
        if (lum::Shader* s = edit.get()) {
            sendMapFamily(s, kTransmittanceMap, transmittance);
            sendMapFamily(s, kNormal0Map, normal0);
            // While the map is off, its amount and scale are not sent, so the shader keeps
            // whatever values it had for them.
            if (normal0.enabled) {
                s->setUniform1f("u_normal0Amount", dielectric_normal0_amount_.value());
                s->setUniform1f("u_normal0UVScale", dielectric_normal0_uv_scale_.value());
            }
            // Sent on every update, also as 0, so that a procedural bump switched off leaves the
            // shader too.
            s->setUniform1i("u_procedureMapEnable", dielectric_procedure_enable_.value());
            s->setUniform3f("u_procedureMapTiling", dielectric_procedure_tiling_.value());
            // The procedural bump shares the strength of the first normal map.
            s->setUniform1f("u_procedureMapAmount", dielectric_normal0_amount_.value());
            sendMapFamily(s, kNormal1Map, normal1);
            if (normal1.enabled) s->setUniform1f("u_normal1Amount", dielectric_normal1_amount_.value());
            sendMapFamily(s, kRoughMap, rough);
            s->setUniform1f("u_roughValue", dielectric_rough_.value());
            s->setUniform1f("u_ior", dielectric_ior_.value());
            // A coefficient per length, not a colour.
            s->setUniform3f("u_absorptionCoef", dielectric_abs_coef_.value());
            s->setUniform1f("u_reflectance", dielectric_reflectance_.value());
            s->setUniform3f("u_reflectColor", linearizeColor(dielectric_reflectColor_.value()));
            s->setUniform3f("u_refractColor", linearizeColor(dielectric_refractColor_.value()));
            s->setUniform1b("u_falloffEnable", dielectric_falloff_enable_.value());
            sendCommonTint(s);
            s->setUniform1b("u_colorByObject", dielectric_color_by_object_.value());
        }
    }

    InterfaceUtil::applyProceduralUniforms(this, shader);
    return true;
}

// Names are compared by pointer, so the caller must pass an interned string; equal text at another
// address finds nothing. "normal0" gives its parameter while the first normal map is switched on,
// whether or not a texture is linked, and "transparency" gives the absorption parameter in every
// case.
const AParameter* DielectricMaterial::getProceduralParameterByName(const Ulvo::Objects::UStringA* name) const
{
    static const Ulvo::Objects::UStringA* const normal0 = Ulvo::Objects::InternA("normal0");
    static const Ulvo::Objects::UStringA* const transparency = Ulvo::Objects::InternA("transparency");
    if (name == nullptr) return nullptr;
    if (name == normal0) return dielectric_normal0_enable_.value() ? &dielectric_normal0_map_ : nullptr;
    if (name == transparency) return &dielectric_abs_coef_;
    return nullptr;
}

void DielectricMaterial::returnVaryingInfo(varyingInfoData& data)
{
    insertVaryings(data, kTangentFrame);
    // Texture coordinates are asked for when something samples with them: one linked roughness
    // image is enough, while a normal map must be both linked and switched on. A new image in
    // updateHandle() needs its condition here as well, or the shader may lack the coordinates.
    const bool sampled = dielectric_procedure_enable_.value() != 0 || dielectric_rough_.hasLinkedTexture() ||
                         dielectric_abs_coef_.hasLinkedTexture() || hasNormalMap0() || hasNormalMap1() ||
                         dielectric_bump_enable_.value() != 0;
    if (sampled) insertVaryings(data, kUVVarying);
    insertVaryings(data, kUVSetVaryings);
}

bool DielectricMaterial::hasNormalMap0()
{
    return dielectric_normal0_enable_.value() && dielectric_normal0_map_.hasLinkedTexture();
}

bool DielectricMaterial::hasNormalMap1()
{
    return dielectric_normal1_enable_.value() && dielectric_normal1_map_.hasLinkedTexture();
}

bool DielectricMaterial::hasNormalProcedureMap()
{
    return dielectric_procedure_enable_.value() != 0;
}

// Returns the linked texture with the material's UV scale worked into its placement, since a
// caller sees the texture but not the separate "u_normal0UVScale" uniform. A texture scale of (2,
// 4) with a UV scale of 0.75 becomes (1.5, 3). The enable switch is not checked; hasNormalMap0()
// does that.
TextureInfo* DielectricMaterial::getNormalMap0()
{
    TextureInfo* copy = cloneOf(dielectric_normal0_map_.getLinkedTexture());
    const float uvScale = dielectric_normal0_uv_scale_.value();
    if (uvScale == 1.0f) return copy;
    // With no linked texture the copy is null, the cast gives null as well, and null is returned.
    // A texture that is not a TextureInfo_2D comes back without the UV scale.
    if (auto* placed = dynamic_cast<TextureInfo_2D*>(copy)) {
        const lum::Vec2f scale = placed->get_scale();
        placed->set_scale(lum::Vec2f{scale.x * uvScale, scale.y * uvScale});
    }
    return copy;
}

TextureInfo* DielectricMaterial::getNormalMap1()
{
    return cloneOf(dielectric_normal1_map_.getLinkedTexture());
}

int DielectricMaterial::getNormalProcedureMap()
{
    return dielectric_procedure_enable_.value();
}

// Points at the material's own parameter, not at a copy, so it must not be used after the material
// is gone. The same amount also sets the strength of the procedural bump.
Parameter<float>* DielectricMaterial::getNormalAmount0()
{
    return &dielectric_normal0_amount_;
}

Parameter<float>* DielectricMaterial::getNormalAmount1()
{
    return &dielectric_normal1_amount_;
}

lum::Vec3f DielectricMaterial::getProcedureTiling()
{
    return dielectric_procedure_tiling_.value();
}

} // namespace Ulvo::LumoraShaderInterface
