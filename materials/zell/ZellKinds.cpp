/*
 * Sends the parameters of the Zell material kinds to their Lumora shaders. Each update follows one
 * path: it makes the shader if there is no valid handle, runs updateShader, then writes the plain
 * values as uniforms and, for the kinds that have maps, hands over the textures. A shader that
 * cannot be made ends the update with false before its handle is used. Colours are made linear on
 * the way, and a map is treated like the plain value it stands beside. The debug variables are
 * shared by the whole process and are read again at each update, so a change shows only once a
 * material updates.
 */
#include "UlvoLumoraShaderInterface/ZellMaterial.h"

#include "UlvoLumoraShaderInterface/TextureInfoBitmap.h"
#include "materials/zell/ZellSupport.h"

#include "Ulvo/Objects.h"
#include "lum/lum.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace Ulvo::LumoraShaderInterface {

namespace ZellDVars {
// The -1 defaults leave the overrides off. Setting a scalar alone is not enough: ZellOpaqueMFP at
// 2 changes nothing until the three elements of ZellOpaqueMFPModifier are 0 or more as well.
DVarDouble ZellOpaqueMFP("ZellOpaqueMFP", -1.0);
DVarDoubleArray ZellOpaqueMFPModifier("ZellOpaqueMFPModifier", 3, -1.0);
DVarDouble ZellOpaqueLuminance("ZellOpaqueLuminance", -1.0);
DVarDoubleArray ZellOpaqueLuminanceModifier("ZellOpaqueLuminanceModifier", 3, -1.0);
// Multiplies the distance of transparent materials: 2 doubles it and so halves the absorption
// coefficient.
DVarDouble zellTransparentDistanceFactor("zellTransparentDistanceFactor", 1.0);
} // namespace ZellDVars

namespace {

// Below this a mean free path, a luminance or a modifier component counts as none.
constexpr float kNegligible = 1e-6f;
// The layer and opaque f0 maps hold reflectances scaled into 0 to 0.08.
constexpr float kF0Scale = 0.08f;
// Channels and transmittance are clamped to at least this much.
constexpr float kLeastTransmittance = 1e-25f;
// Keeps the division by the distance finite. Both least values together give 25 / 1e-25 = 2.5e26,
// which a float still holds.
constexpr float kLeastDistance = 1e-25f;

// A debug override in force: its scalar and every modifier element are 0 or more. The modifier is read once,
// so a console write during the update cannot split it.
struct DebugOverride {
    // The other two members mean something only while this is true.
    bool active = false;
    float scalar = 0.0f;
    lum::Vec3f modifier;
};

// Scalar and modifier take effect together or not at all. The size is checked before the elements
// are searched and indexed, so a shorter array means no override rather than a read past its end.
// A scalar of 0 is a valid override, which forces the quantity to 0.
DebugOverride debugOverride(const DVarDouble& scalar, const DVarDoubleArray& modifier)
{
    DebugOverride result;
    const double value = scalar.value();
    const std::vector<double> elements = modifier.values();
    if (value < 0.0 || elements.size() < 3) return result;
    if (*std::min_element(elements.begin(), elements.end()) < 0.0) return result;
    result.active = true;
    result.scalar = static_cast<float>(value);
    result.modifier = lum::Vec3f{static_cast<float>(elements[0]), static_cast<float>(elements[1]),
                                 static_cast<float>(elements[2])};
    return result;
}

// One channel is enough: (0, 0, 0.5) passes although red and green are 0.
bool anyComponentAtLeast(const lum::Vec3f& value, float least)
{
    return value.x >= least || value.y >= least || value.z >= least;
}

} // namespace

ZellOpaque::ZellOpaque()
{
    ULSI_REGISTER_PARAMETERS(ULSI_ZELLOPAQUE_PARAMETERS);
}

ZellOpaque::~ZellOpaque() = default;

// Gives a new object, not a copy: the parameter values of this one do not go with it. The other
// kinds do the same.
AShader* ZellOpaque::instantiate() const
{
    return new ZellOpaque();
}

bool ZellOpaque::updateHandle()
{
    if (!hasValidHandle() && !createNewLumoraShader(UnicodeString(L"zell_opaque"), UnicodeString(), false))
        return false;
    lum::THandle& shader = getHandle();
    updateShader(shader);

    // Read once, so that the decal uniform and the layout of the albedo map below agree.
    const bool decal = isDecal();
    {
        ZellUniforms uniforms(shader);
        uniforms.float3("u_opaque_albedo", Vec4fToLinear3f(opaque_albedo_.value()));
        uniforms.real("u_opaque_f0", opaque_f0_.value());

        const DebugOverride mfp = debugOverride(ZellDVars::ZellOpaqueMFP, ZellDVars::ZellOpaqueMFPModifier);
        if (mfp.active) {
            // An override wins over the material's own switch: translucency goes on even where
            // opaque_translucency_ is off.
            uniforms.boolean("u_opaque_translucency", true);
            uniforms.real("u_opaque_mfp", mfp.scalar);
            uniforms.float3("u_opaque_mfp_modifier", mfp.modifier);
        } else {
            // The modifier is a factor, not a colour: it goes as stored.
            const lum::Vec3f modifier = Vec4fTo3f(opaque_mfp_modifier_.value());
            uniforms.real("u_opaque_mfp", opaque_mfp_.value());
            uniforms.float3("u_opaque_mfp_modifier", modifier);
            // A linked map counts as a modifier whatever the plain value is, since its texels are
            // not looked at here. Without a map, a mean free path of 0.5 transports with a
            // modifier of (0, 0, 0.2) but not with (0, 0, 0).
            const bool transports =
                opaque_mfp_.value() >= kNegligible &&
                (opaque_mfp_modifier_.hasLinkedTexture() || anyComponentAtLeast(modifier, kNegligible));
            uniforms.boolean("u_opaque_translucency", transports && opaque_translucency_.value());
        }

        const float photometricScale = photometric_scale_.value();
        // An override's luminance is divided by the same photometric scale as the material's own,
        // so both are given in the same measure.
        const DebugOverride luminance =
            debugOverride(ZellDVars::ZellOpaqueLuminance, ZellDVars::ZellOpaqueLuminanceModifier);
        if (luminance.active) {
            uniforms.boolean("u_opaque_emission", true);
            uniforms.real("u_opaque_luminance", finiteQuotient(luminance.scalar, photometricScale));
            uniforms.float3("u_opaque_luminance_modifier", luminance.modifier);
            uniforms.boolean("_lightHint", true);
        } else {
            const lum::Vec3f modifier = Vec4fToLinear3f(opaque_luminance_modifier_.value());
            uniforms.real("u_opaque_luminance", finiteQuotient(opaque_luminance_.value(), photometricScale));
            uniforms.float3("u_opaque_luminance_modifier", modifier);
            // The threshold is applied to the luminance before the photometric scale, so a large
            // scale cannot switch emission off. Unlike the mean free path modifier, this one is a
            // colour and is tested in its linear form.
            const bool emits =
                opaque_luminance_.value() >= kNegligible &&
                (opaque_luminance_modifier_.hasLinkedTexture() || anyComponentAtLeast(modifier, kNegligible));
            uniforms.boolean("u_opaque_emission", emits && opaque_emission_.value());
            // Follows u_opaque_emission in both branches; a change to the emission condition has
            // to reach both uniforms.
            uniforms.boolean("_lightHint", emits && opaque_emission_.value());
        }

        uniforms.boolean("u_opaque_decal", decal);
        uniforms.integer("u_opaque_uv_channel", opaque_uv_channel_.value());
    }

    static constexpr ZellMapRow<ZellOpaque> kMaps[] = {
        {L"opaque_albedo", &ZellOpaque::m_albedoMap, true, 3, 1.0f, true, false, true},
        {L"opaque_f0", &ZellOpaque::m_f0Map, false, 1, kF0Scale, true, false},
        {L"opaque_mfp_modifier", &ZellOpaque::m_mfpModifierMap, false, 3, 1.0f, true, false},
        {L"opaque_luminance_modifier", &ZellOpaque::m_luminanceModifierMap, true, 3, 1.0f, true, false},
    };
    // The linearize flag of a row has to match the way its uniform was converted above: albedo and
    // luminance modifier are made linear, the mean free path modifier and f0 are not.
    for (const auto& map : kMaps) {
        // A decal turns the albedo row's 3 channels into 4, which adds the alpha, and asks for a
        // transparent border. The other rows, and the albedo when it is no decal, go as the table
        // states.
        const bool decalAlpha = map.decalAlpha && decal;
        setTextureUniforms(UnicodeString(map.key), this->*map.texture, map.linearize,
                           decalAlpha ? 4 : map.channels, map.amountScale, map.mipmapped,
                           decalAlpha || map.transparentBorder);
    }
    return true;
}

bool ZellOpaque::isDecal() const
{
    // With no linked texture, or one of another kind, the cast gives null and the material is no
    // decal.
    const auto* bitmap = dynamic_cast<const TextureInfo_UnifiedBitmap*>(opaque_albedo_.getLinkedTexture());
    return bitmap != nullptr && bitmap->get_is_decal();
}

void ZellOpaque::returnVaryingInfo(varyingInfoData& data)
{
    data.insert(varyingInfo("bitangent", VaryingFloat3, VaryingGeneric));
    data.insert(varyingInfo("tangent", VaryingFloat3, VaryingGeneric));
    data.insert(varyingInfo("uv", VaryingFloat2, VaryingGeneric));
    // Channel 2 adds uv2 with two components and leaves out the other sets. Channel 0 adds the
    // four sets with four components each, channel 5 adds uv5 and then those four, and a negative
    // channel adds nothing to the three varyings above.
    const int channel = opaque_uv_channel_.value();
    if (channel > 0) {
        const std::string name = std::string("uv") + Ulvo::Objects::KStringA(channel, 2, 0).GetBuffer();
        data.insert(varyingInfo(name.c_str(), VaryingFloat2, VaryingGeneric));
    }
    // A chosen set among the four is already in, with two components; the set keeps the first entry.
    if ((channel >= 1 && channel <= 4) || channel < 0) return;
    data.insert(varyingInfo("uv1", VaryingFloat4, VaryingUVSet1));
    data.insert(varyingInfo("uv2", VaryingFloat4, VaryingUVSet2));
    data.insert(varyingInfo("uv3", VaryingFloat4, VaryingUVSet3));
    data.insert(varyingInfo("uv4", VaryingFloat4, VaryingUVSet4));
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
    if (!hasValidHandle() && !createNewLumoraShader(UnicodeString(L"zell_metal"), UnicodeString(), false))
        return false;
    lum::THandle& shader = getHandle();
    updateShader(shader);
    // The metal's f0 is a colour and is not scaled by kF0Scale: a linear 0.9 goes out as 0.9,
    // where a layer's f0 of 0.9 goes out as 0.072.
    ZellUniforms(shader).float3("u_metal_f0", Vec4fToLinear3f(metal_f0_.value()));
    static const UnicodeString kF0Key(L"metal_f0");
    setTextureUniforms(kF0Key, m_f0Map, true, 3, 1.0f, true, false);
    return true;
}

// Metal, layered, transparent and glazing share one list of varyings; the opaque kind builds its
// own because its list depends on the chosen UV channel.
void ZellMetal::returnVaryingInfo(varyingInfoData& data)
{
    insertZellVaryings(data);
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
    if (!hasValidHandle() && !createNewLumoraShader(UnicodeString(L"zell_layered"), UnicodeString(), false))
        return false;
    lum::THandle& shader = getHandle();
    updateShader(shader);

    // The layer's f0 is scaled in the map's amount as in its uniform.
    static constexpr ZellMapRow<ZellLayered> kMaps[] = {
        {L"layered_f0", &ZellLayered::m_f0Map, false, 1, kF0Scale, true, false},
        {L"layered_bottom_f0", &ZellLayered::m_bottomF0Map, true, 3, 1.0f, true, false},
        {L"layered_diffuse", &ZellLayered::m_diffuseMap, true, 3, 1.0f, true, false},
        {L"layered_roughness", &ZellLayered::m_roughnessMap, false, 1, 1.0f, true, false},
        {L"layered_fraction", &ZellLayered::m_fractionMap, false, 1, 1.0f, true, false},
        {L"layered_anisotropy", &ZellLayered::m_anisotropyMap, false, 1, 1.0f, true, false},
        {L"layered_rotation", &ZellLayered::m_rotationMap, false, 1, kZellPi, false, false},
    };
    // Rotation is the one row without mipmaps; averaging angles from both ends of the range would
    // give a direction found in neither. Its amount is scaled by kZellPi.
    for (const auto& map : kMaps)
        setTextureUniforms(UnicodeString(map.key), this->*map.texture, map.linearize, map.channels,
                           map.amountScale, map.mipmapped, map.transparentBorder);
    {
        ZellUniforms uniforms(shader);
        uniforms.float3("u_layered_diffuse", Vec4fToLinear3f(layered_diffuse_.value()));
        uniforms.float3("u_layered_bottom_f0", Vec4fToLinear3f(layered_bottom_f0_.value()));
        // A stored 0.5 becomes 0.04. The factor must stay the same as in the map's row, or linking
        // a map would change the strength.
        uniforms.real("u_layered_f0", layered_f0_.value() * kF0Scale);
        uniforms.real("u_layered_roughness", layered_roughness_.value());
        uniforms.real("u_layered_fraction", layered_fraction_.value());
        uniforms.integer("u_layered_ndf_type", layered_ndf_type_.value());
        uniforms.real("u_layered_anisotropy", layered_anisotropy_.value());
        uniforms.real("u_layered_rotation", zellRadians(layered_rotation_.value()));
    }
    // The normal map stays out of the table because it is bound by its own function, with its own
    // set of uniform names.
    bindZellNormalMap(shader, layered_normal_, m_normalMap, kLayeredNormalUniforms);
    return true;
}

void ZellLayered::returnVaryingInfo(varyingInfoData& data)
{
    insertZellVaryings(data);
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

// Holds whatever the parameters are, even for a white colour, which absorbs nothing.
bool ZellTransparent::isTransparent() const
{
    return true;
}

bool ZellTransparent::updateHandle()
{
    if (!hasValidHandle() &&
        !createNewLumoraShader(UnicodeString(L"zell_transparent"), UnicodeString(), false))
        return false;
    lum::THandle& shader = getHandle();
    updateShader(shader);

    // Light that crosses the distance keeps the colour's linear value: 10^-(coefficient * distance) = colour.
    const lum::Vec3f color = Vec4fToLinear3f(transparent_color_.value());
    float distance =
        static_cast<float>(ZellDVars::zellTransparentDistanceFactor.value()) * transparent_distance_.value();
    // Written as a greater-than test so that a NaN distance, like a zero or negative one, ends as
    // the least distance.
    distance = distance > kLeastDistance ? distance : kLeastDistance;
    const auto coefficient = [distance](float channel) {
        // The lower bound keeps the logarithm of a black channel finite; the upper one keeps the
        // coefficient from going negative, which would make light grow with distance. A channel of
        // 0.1 over a distance of 2 gives 1 / 2 = 0.5, and 10^-(0.5 * 2) is 0.1 again.
        const float clamped = std::min(std::max(channel, kLeastTransmittance), 1.0f);
        return static_cast<float>(-std::log(static_cast<double>(clamped)) / std::log(10.0) / distance);
    };

    ZellUniforms uniforms(shader);
    uniforms.real("u_transparent_ior", transparent_ior_.value());
    uniforms.float3("u_absorption_coefficient",
                    lum::Vec3f{coefficient(color.x), coefficient(color.y), coefficient(color.z)});
    return true;
}

void ZellTransparent::returnVaryingInfo(varyingInfoData& data)
{
    insertZellVaryings(data);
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
    if (!hasValidHandle() && !createNewLumoraShader(UnicodeString(L"zell_glazing"), UnicodeString(), false))
        return false;
    lum::THandle& shader = getHandle();
    updateShader(shader);
    {
        ZellUniforms uniforms(shader);
        uniforms.float3("u_glazing_f0", Vec4fToLinear3f(glazing_f0_.value()));
        uniforms.float3("u_glazing_transmission_color", Vec4fToLinear3f(glazing_transmission_color_.value()));
        uniforms.real("u_glazing_transmission_roughness", glazing_transmission_roughness_.value());
        uniforms.boolean("u_glazing_backface_culling", glazing_backface_culling_.value());
    }
    static constexpr ZellMapRow<ZellGlazing> kMaps[] = {
        {L"glazing_f0", &ZellGlazing::m_f0Map, true, 3, 1.0f, true, false},
        {L"glazing_transmission_color", &ZellGlazing::m_transmissionColorMap, true, 3, 1.0f, true, false},
        {L"glazing_transmission_roughness", &ZellGlazing::m_transmissionRoughnessMap, false, 1, 1.0f, true,
         false},
    };
    // Both colour maps are made linear like their uniforms, while the roughness map goes as
    // stored, in one channel. Backface culling is a plain switch and has no map.
    for (const auto& map : kMaps)
        setTextureUniforms(UnicodeString(map.key), this->*map.texture, map.linearize, map.channels,
                           map.amountScale, map.mipmapped, map.transparentBorder);
    return true;
}

void ZellGlazing::returnVaryingInfo(varyingInfoData& data)
{
    insertZellVaryings(data);
}

// Fixed for the kind; no parameter changes it.
bool ZellGlazing::isGlazing() const
{
    return true;
}

} // namespace Ulvo::LumoraShaderInterface
