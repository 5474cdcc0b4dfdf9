/*
 * Drives the glazing shader for flat panes whose whole transmittance is given by a preset row or a
 * custom colour. updateHandle() turns that colour into the share of one pane and sends it with the
 * pane count, then binds the transmittance image of the custom row and lastly applies the
 * procedural uniforms. The row number decides in both updateHandle() and returnVaryingInfo()
 * whether the image counts, so the two must stay in step.
 */
#include "UlvoLumoraShaderInterface/AssetMaterials.h"

#include "UlvoLumoraShaderInterface/InterfaceUtil.h"
#include "core/EditBracket.h"
#include "materials/MaterialMaps.h"
#include "materials/ward/WardKindSupport.h"

#include "Ulvo/Objects.h"
#include "lum/lum.h"

#include <cmath>

namespace Ulvo::LumoraShaderInterface {

namespace {

constexpr const wchar_t* kGlazingShaderName = L"hvd_lmsh_Mtl_Glazing";

// The transmittance colours of rows 0 to 5 (sRGB); row 6 is the custom colour, which may carry an image.
constexpr lum::Vec3f kTransmittancePresets[] = {
    {0.858f, 0.893f, 0.879f}, {0.676f, 0.797f, 0.737f}, {0.451f, 0.449f, 0.472f},
    {0.367f, 0.514f, 0.651f}, {0.654f, 0.788f, 0.772f}, {0.583f, 0.516f, 0.467f},
};
// One past the last preset, so tableRow() finds no preset for it; adding a preset means moving
// this value.
constexpr int kCustomRow = 6;

// The transmittance image holds values, read as stored.
constexpr MapTextureOptions kTransmittanceTexture{3, false, false};
constexpr MapUniforms kTransmittanceMap{"u_transmittanceMapEnable",
                                        "u_transmittanceMap",
                                        "u_transmittanceTransform",
                                        true,
                                        false,
                                        "u_transmittanceAmount",
                                        3};

// Needs n above 0, which the caller ensures. A linear channel of 0.64 behind 2 panes gives 0.8 for
// each, and 0.8 * 0.8 is 0.64 again.
lum::Vec3f rootOf(const lum::Vec3f& colour, float n)
{
    const float exponent = 1.0f / n;
    return {std::pow(colour.x, exponent), std::pow(colour.y, exponent), std::pow(colour.z, exponent)};
}

} // namespace

Glazing2Material::Glazing2Material()
{
    ULSI_REGISTER_PARAMETERS(ULSI_GLAZING2MATERIAL_PARAMETERS);
}

Glazing2Material::~Glazing2Material() = default;

AShader* Glazing2Material::instantiate() const
{
    return new Glazing2Material();
}

bool Glazing2Material::updateHandle()
{
    if (!obtainShaderForGraphs(kGlazingShaderName, m_shaderGraphSignature)) return false;
    lum::THandle& shader = getHandle();

    const int row = glazing_transmittance_color_.value();
    // A row outside the table leaves the colour the shader holds.
    const lum::Vec3f* preset = tableRow(kTransmittancePresets, row);
    // Row 3 gives a preset and row 6 the custom colour; row 7 gives neither, and "u_refractColor"
    // is then not sent.
    const bool custom = row == kCustomRow;
    // Light crosses every pane: each lets through the n-th root of the whole.
    const int levels = glazing_no_levels_.value() > 0 ? glazing_no_levels_.value() : 1;
    {
        EditBracket<lum::Shader> edit(shader);
        if (lum::Shader* s = edit.get()) {
            s->setUniform3f("u_reflectColor", lum::Vec3f{1.0f, 1.0f, 1.0f});
            if (preset != nullptr || custom) {
                // The root is taken after linearizing, because the panes multiply light and not
                // sRGB values. When custom is false, the test above has made sure that preset is
                // not null.
                const lum::Vec3f colour =
                    linearizeColor(custom ? as3f(glazing_transmittance_map_.value()) : *preset);
                s->setUniform3f("u_refractColor", rootOf(colour, static_cast<float>(levels)));
            }
            s->setUniform1f("u_reflectance", glazing_reflectance_.value());
            s->setUniform1f("u_level", static_cast<float>(levels));
        }
    }

    // An image left linked while a preset row is chosen is passed as null, so it does not tint the
    // preset.
    const MapBinding transmittance = bindMap(custom ? glazing_transmittance_map_.getLinkedTexture() : nullptr,
                                             m_transmittanceTexture, kTransmittanceTexture);
    sendMapAmount(shader, kTransmittanceMap, transmittance);
    {
        EditBracket<lum::Shader> edit(shader);
        if (lum::Shader* s = edit.get()) {
            sendMapFamily(s, kTransmittanceMap, transmittance);
            sendCommonTint(s);
            s->setUniform1b("u_colorByObject", glazing_color_by_object_.value());
        }
    }

    InterfaceUtil::applyProceduralUniforms(this, shader);
    return true;
}

// The name must be interned, as the pointers are compared. The parameter is returned whichever row
// is chosen, so a caller cannot tell from it that the custom colour is in use.
const AParameter* Glazing2Material::getProceduralParameterByName(const Ulvo::Objects::UStringA* name) const
{
    static const Ulvo::Objects::UStringA* const transparency = Ulvo::Objects::InternA("transparency");
    return name != nullptr && name == transparency ? &glazing_transmittance_map_ : nullptr;
}

void Glazing2Material::returnVaryingInfo(varyingInfoData& data)
{
    // The same condition under which updateHandle() has an image to bind; presets and a plain
    // custom colour need no texture coordinates for it.
    if (glazing_transmittance_color_.value() == kCustomRow && glazing_transmittance_map_.hasLinkedTexture())
        insertVaryings(data, kUVVarying);
    insertVaryings(data, kUVSetVaryings);
}

} // namespace Ulvo::LumoraShaderInterface
