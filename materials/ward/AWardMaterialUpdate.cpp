/*
 * Sends the state of a Ward material to its shader. updateHandle obtains the shader, binds the
 * channels one by one, and only then opens the main edit, because the uniforms sent there depend
 * on which channels came out bound. The noise texture and the procedural uniforms follow once that
 * edit has closed. Rules, sources, results, stamps and transforms are all indexed by Channel and
 * must keep its order. The noise generator is shared by all Ward materials, so the values one of
 * them gets depend on which updates ran before.
 */
#include "UlvoLumoraShaderInterface/WardMaterial.h"

#include "UlvoLumoraShaderInterface/InterfaceUtil.h"
#include "UlvoLumoraShaderInterface/StatusCode.h"
#include "UlvoLumoraShaderInterface/Texture.h"
#include "UlvoLumoraShaderInterface/TextureInfo.h"
#include "UlvoLumoraShaderInterface/TextureInfoBitmap.h"
#include "UlvoLumoraShaderInterface/TextureInfoGradient.h"
#include "UlvoLumoraShaderInterface/TextureInfoProcedural.h"
#include "core/EditBracket.h"
#include "materials/MaterialMaps.h"
#include "materials/ward/WardNoise.h"

#include "Ulvo/Objects.h"
#include "lum/lum.h"

#include <array>
#include <cstdint>
#include <memory>

namespace Ulvo::LumoraShaderInterface {

namespace WardNoise {

namespace {

// Constant-initialised, so no Ward material can draw before it holds its start value.
std::uint32_t s_state = 34147u;

} // namespace

// Reads the state without advancing it, so a look at it does not change the next draw.
std::uint32_t state()
{
    return s_state;
}

float draw()
{
    // The product is meant to wrap at 32 bits. From the start value 34147 the new state is
    // 3015465626; its upper half is 46012, and the mask leaves 13244 as the first draw. Results
    // are whole numbers from 0 to 32767, not scaled to 0..1, and a float holds each of them
    // exactly.
    s_state = s_state * 214013u + 2531011u;
    return static_cast<float>((s_state >> 16) & 0x7FFFu);
}

} // namespace WardNoise

namespace {

constexpr const wchar_t* kWardShaderName = L"hvd_lmsh_Mtl_Ward";
// The noise texture of procedure mode 2: 20 texels of three floats, the draws in order.
constexpr int kNoiseTexels = 20;
constexpr int kNoiseChannels = 3;
// 60 floats, so one update in mode 2 moves the shared sequence on by 60 draws.
constexpr int kNoiseValues = kNoiseTexels * kNoiseChannels;
// The metal look keeps its first normal map shallow.
constexpr float kMetalNormal0Factor = 0.3f;

// How a channel turns its parameter's linked description into a bound texture: every channel binds it
// (bindMap), and a channel with an amount uniform sends the bound texture's amount in a bracket of its own.
struct ChannelRule {
    int channels;
    bool linearize;
    bool normalMap;
    // Null: the channel has none.
    const char* amountUniform;
    // Read only when amountUniform is set, so the rows without one hold 0.
    int amountComponents;
};

// Processed in this order at every update.
enum Channel : int {
    // The values are positions in kChannelRules and in the sources table of updateHandle. A new
    // channel needs a row at the same place in both: a forgotten row still compiles, shifts the
    // later channels by one and leaves a zero-filled row at the end.
    Diffuse,
    ImageFade,
    Specular,
    Additional,
    Transparency,
    Translucency,
    Normal0Map,
    Normal0Amount,
    Normal1Map,
    Cutout,
    Glossiness,
    Anisotropy,
    AnisoRotation,
    Brdf00Reflect,
    Brdf90Reflect,
    kChannelCount,
};

// Colour inputs are linearized, value inputs (transparency, translucency, normals, cut-out) read as stored.
// The diffuse channel takes four channels when the image fade reads its alpha.
constexpr ChannelRule kChannelRules[kChannelCount] = {
    /* Diffuse       */ {3, true, false, "u_diffuseAmount", 3},
    /* ImageFade     */ {3, true, false, "u_imageFadeAmount", 3},
    /* Specular      */ {3, true, false, "u_specularAmount", 3},
    /* Additional    */ {3, true, false, "u_additionalAmount", 3},
    /* Transparency  */ {3, false, false, "u_transparencyAmount", 3},
    /* Translucency  */ {3, false, false, "u_translucencyAmount", 3},
    /* Normal0Map    */ {3, false, true, nullptr, 0},
    /* Normal0Amount */ {3, true, false, nullptr, 0},
    /* Normal1Map    */ {3, false, true, nullptr, 0},
    /* Cutout        */ {3, false, false, "u_cutoutAmount", 1},
    /* Glossiness    */ {3, true, false, "u_glossinessAmount", 1},
    /* Anisotropy    */ {3, true, false, "u_anisotropyAmount", 1},
    /* AnisoRotation */ {3, true, false, "u_anisoRotationAmount", 1},
    /* Brdf00Reflect */ {3, true, false, "u_brdf00ReflectAmount", 1},
    /* Brdf90Reflect */ {3, true, false, "u_brdf90ReflectAmount", 1},
};

// Where one channel's description comes from and where its texture goes, for one material.
struct ChannelSource {
    // Must not be null: updateHandle dereferences it without a test.
    const AParameter* parameter;
    // Null: the channel has no gate.
    const Parameter<bool>* gate;
    // Points at a member of the material, so what is bound here lasts beyond the update;
    // isTransparent reads the transparency texture later.
    TextureRef* texture;
};

// What a channel yields for the main batch.
struct ChannelResult {
    // Stays false for a channel behind a closed gate. The transform is read only when this is
    // true.
    bool bound = false;
    lum::Mat3f transform;
};

struct RepeatFlags {
    bool u;
    bool v;
};

// Wrap modes 0 and 3 repeat.
bool bitmapModeRepeats(TextureInfo_UnifiedBitmap::textureRepeatMode mode)
{
    const int value = static_cast<int>(mode);
    return value == 0 || value == 3;
}

template <typename Kind> bool repeatXYOf(const TextureInfo& info, RepeatFlags& flags)
{
    // A description of another kind leaves flags untouched and returns false, which lets the
    // caller try one kind after another.
    const auto* kind = dynamic_cast<const Kind*>(&info);
    if (kind == nullptr) return false;
    flags = {kind->get_repeatX(), kind->get_repeatY()};
    return true;
}

RepeatFlags textureRepeatFlags(const TextureInfo& info)
{
    // Unified bitmaps store a wrap mode per axis that has to be turned into a flag; the kinds
    // tried after them already store flags.
    if (const auto* bitmap = dynamic_cast<const TextureInfo_UnifiedBitmap*>(&info))
        return {bitmapModeRepeats(bitmap->get_repeatU()), bitmapModeRepeats(bitmap->get_repeatV())};
    if (const auto* bump = dynamic_cast<const TextureInfo_BumpMap*>(&info))
        return {bump->get_repeatU(), bump->get_repeatV()};
    // Any other kind repeats both ways.
    RepeatFlags flags{true, true};
    // The chain is used as a statement: the first kind that matches fills flags and stops the
    // search. For a checker that repeats only in Y, the tile and cellular casts fail, the checker
    // writes {false, true} and the gradient is not tried. Without a match, the starting {true,
    // true} remains.
    repeatXYOf<TextureInfo_Tile>(info, flags) || repeatXYOf<TextureInfo_Cellular>(info, flags) ||
        repeatXYOf<TextureInfo_Checker>(info, flags) || repeatXYOf<TextureInfo_Gradient>(info, flags);
    return flags;
}

// The main batch's setters; a refused edit sends nothing.
class Batch {
public:
    // The shader pointer comes from the caller's edit and both arrays are held by reference, so
    // all of them must outlive the batch. The pointer may be null; each setter tests it.
    Batch(lum::Shader* shader, const std::array<ChannelResult, kChannelCount>& channels,
          const std::array<ChannelSource, kChannelCount>& sources)
        : m_shader(shader), m_channels(channels), m_sources(sources)
    {
    }

    // Reports the result of the channel loop, which does not depend on whether the main edit was
    // granted.
    bool bound(Channel channel) const { return m_channels[channel].bound; }

    void boolean(const char* name, bool value)
    {
        if (m_shader) m_shader->setUniform1b(name, value);
    }
    void integer(const char* name, int value)
    {
        if (m_shader) m_shader->setUniform1i(name, value);
    }
    void real(const char* name, float value)
    {
        if (m_shader) m_shader->setUniform1f(name, value);
    }
    void color3(const char* name, const lum::Vec4f& value)
    {
        // The fourth component of the parameter's colour is dropped.
        if (m_shader) m_shader->setUniform3f(name, lum::Vec3f{value.x, value.y, value.z});
    }
    void vector3(const char* name, const lum::Vec3f& value)
    {
        if (m_shader) m_shader->setUniform3f(name, value);
    }
    void vector4(const char* name, const lum::Vec4f& value)
    {
        if (m_shader) m_shader->setUniform4f(name, value);
    }
    void matrix4(const char* name, const lum::Mat4f& value)
    {
        if (m_shader) m_shader->setUniform4x4f(name, false, value);
    }
    // The channel's texture and transform, when it is bound.
    void map(Channel channel, const char* mapName, const char* transformName)
    {
        // An unbound channel sends neither texture nor transform, so the shader has to rely on the
        // separate enable uniform to know that the map does not count.
        if (!m_shader || !bound(channel)) return;
        m_shader->setUniformTexture2D(mapName, m_sources[channel].texture->handle());
        m_shader->setUniform3x3f(transformName, false, m_channels[channel].transform);
    }
    // Its enable flag, then its texture and transform when bound.
    void enabledMap(Channel channel, const char* enableName, const char* mapName, const char* transformName)
    {
        // Sent in both cases, so a channel that was bound at an earlier update is switched off
        // once it no longer is.
        boolean(enableName, bound(channel));
        map(channel, mapName, transformName);
    }

private:
    lum::Shader* m_shader;
    const std::array<ChannelResult, kChannelCount>& m_channels;
    const std::array<ChannelSource, kChannelCount>& m_sources;
};

} // namespace

bool AWardMaterial::updateHandle()
{
    static_assert(kChannelCount == kChannels, "one kept transform per channel");
    // Held by reference, so a handle that changes while the shader is obtained is also the one
    // used below.
    lum::THandle& shader = getHandle();
    // On failure no channel is bound and no uniform is sent.
    if (!obtainShaderForGraphs(kWardShaderName, m_shaderGraphSignature)) return false;

    // One row per Channel value, in the same order. Only the two normal maps and the cut-out have
    // a gate; the amount map of the first normal has none and is bound even while that normal is
    // switched off.
    const std::array<ChannelSource, kChannelCount> sources = {{
        {&ward_diffuse_color_, nullptr, &m_diffuseTexture},
        {&ward_image_fade_color_, nullptr, &m_imageFadeTexture},
        {&ward_specular_color_, nullptr, &m_specularTexture},
        {&ward_additional_color_, nullptr, &m_additionalTexture},
        {&ward_transparent_, nullptr, &m_transparencyTexture},
        {&ward_translucency_, nullptr, &m_translucencyTexture},
        {&ward_normal0_map_, &ward_normal0_enable_, &m_normal0MapTexture},
        {&ward_normal0_amount_, nullptr, &m_normal0AmountTexture},
        {&ward_normal1_map_, &ward_normal1_enable_, &m_normal1MapTexture},
        {&ward_cutout_map_, &ward_cutout_enable_, &m_cutoutTexture},
        {&ward_glossiness_, nullptr, &m_glossinessTexture},
        {&ward_anisotropy_, nullptr, &m_anisotropyTexture},
        {&ward_anisoRotation_, nullptr, &m_anisoRotationTexture},
        {&ward_brdf00_reflectivity_, nullptr, &m_brdf00ReflectTexture},
        {&ward_brdf90_reflectivity_, nullptr, &m_brdf90ReflectTexture},
    }};

    std::array<ChannelResult, kChannelCount> channels;
    for (int index = 0; index < kChannelCount; ++index) {
        const ChannelRule& rule = kChannelRules[index];
        const ChannelSource& source = sources[index];
        ChannelResult& result = channels[index];
        // A closed gate leaves the channel unbound and its texture as it was.
        if (source.gate != nullptr && !source.gate->value()) continue;

        // The image fade setting is a number, and only 1 asks for the alpha: the diffuse map then
        // gets 4 channels, while with 0 or 2 it keeps the 3 of its rule. Other channels take their
        // rule's count whatever the setting.
        const int wanted = index == Diffuse && ward_image_fade_enable_.value() == 1 ? 4 : rule.channels;
        const MapBinding binding = bindMap(*source.parameter, m_transformStamps[index], m_transforms[index],
                                           *source.texture, {wanted, rule.linearize, rule.normalMap});
        result = {binding.enabled, binding.transform};
        // Sent here, before the main edit opens, because sendAmount brackets its own edit of the
        // same shader.
        if (binding.enabled && rule.amountUniform != nullptr)
            sendAmount(shader, rule.amountUniform, binding.amount, rule.amountComponents);
    }

    {
        // The braces around this block end the edit before updateNoiseTexture opens another one on
        // the same shader.
        EditBracket<lum::Shader> edit(shader);
        Batch batch(edit.get(), channels, sources);

        batch.enabledMap(Diffuse, "u_diffuseMapEnable", "u_diffuseMap", "u_diffuseTransform");
        // The linked description is dereferenced below without a null test, which relies on a
        // bound diffuse channel having one.
        if (batch.bound(Diffuse)) {
            batch.boolean("u_useDiffuseColorOutsideTexture", ward_use_diffuse_color_outside_texture_.value());
            // The linked description's own flags, also when a fallback bitmap stands in for it.
            const RepeatFlags repeat = textureRepeatFlags(*ward_diffuse_color_.getLinkedTexture());
            batch.boolean("u_diffuseRepeatU", repeat.u);
            batch.boolean("u_diffuseRepeatV", repeat.v);
        }
        batch.color3("u_diffuseColor", ward_diffuse_color_.value());

        // The shader gets the mode itself and no flag for the map, which is why the next call is
        // map and not enabledMap.
        batch.integer("u_imageFadeEnable", ward_image_fade_enable_.value());
        batch.map(ImageFade, "u_imageFadeMap", "u_imageFadeTransform");
        batch.real("u_imageFade", ward_image_fade_.value());
        batch.color3("u_imageFadeColor", ward_image_fade_color_.value());
        batch.boolean("u_imageFadeModulateTint", ward_image_fade_modulate_tint_.value());

        batch.enabledMap(Specular, "u_specularMapEnable", "u_specularMap", "u_specularTransform");
        batch.color3("u_specularColor", ward_specular_color_.value());

        batch.enabledMap(Additional, "u_additionalMapEnable", "u_additionalMap", "u_additionalMapTransform");
        batch.color3("u_additionalColor", ward_additional_color_.value());
        batch.boolean("u_emissionIlluminates", emissive_materials_illuminate_the_scene_.value());

        // Sent independently of the first normal map, since either one can be bound without the
        // other.
        batch.enabledMap(Normal0Amount, "u_normal0AmountMapEnable", "u_normal0AmountMap",
                         "u_normal0AmountTransform");
        batch.enabledMap(Normal0Map, "u_normal0MapEnable", "u_normal0Map", "u_normal0Transform");
        if (batch.bound(Normal0Map)) {
            // For a metal, an amount of 1.0 goes out as 0.3. The second normal map and the
            // procedural bump are not scaled.
            const float factor = ward_is_metal_.value() ? kMetalNormal0Factor : 1.0f;
            batch.real("u_normal0Amount", ward_normal0_amount_.value() * factor);
        }
        batch.map(Normal1Map, "u_normal1Map", "u_normal1Transform");
        if (batch.bound(Normal1Map)) batch.real("u_normal1Amount", ward_normal1_amount_.value());
        // This flag goes out at each update so that a closed gate turns the map off; the amount
        // and the shading normal choice are sent only along with a bound map.
        batch.boolean("u_normal1MapEnable", batch.bound(Normal1Map));
        if (batch.bound(Normal1Map))
            batch.boolean("u_normal1AsShadingNormal", ward_normal1_as_shading_normal_.value());

        batch.enabledMap(Cutout, "u_cutoutMapEnable", "u_cutoutMap", "u_cutoutTransform");

        batch.enabledMap(Glossiness, "u_glossinessMapEnable", "u_glossinessMap", "u_glossinessTransform");
        // The plain value is sent whether or not a map is bound, as it is for the anisotropy,
        // reflectivity and translucency inputs below.
        batch.real("u_glossinessValue", ward_glossiness_.value());
        batch.enabledMap(Anisotropy, "u_anisotropyMapEnable", "u_anisotropyMap", "u_anisotropyTransform");
        batch.real("u_anisotropyValue", ward_anisotropy_.value());
        batch.enabledMap(AnisoRotation, "u_anisoRotationMapEnable", "u_anisoRotationMap",
                         "u_anisoRotationTransform");
        batch.real("u_anisoRotationValue", ward_anisoRotation_.value());

        // Sent as a number because the mode matters: 2 is the one for which updateNoiseTexture
        // fills a texture. Tiling and strength follow in any mode, the strength even when the
        // second normal map is unbound.
        batch.integer("u_procedureMapEnable", ward_procedure_enable_.value());
        batch.vector3("u_procedureMapTiling", ward_procedure_tiling_.value());
        // The procedural bump shares the strength of the second normal map.
        batch.real("u_procedureMapAmount", ward_normal1_amount_.value());
        batch.real("u_brdfCurvePower", ward_brdf_curve_power_.value());

        batch.enabledMap(Brdf00Reflect, "u_brdf00ReflectMapEnable", "u_brdf00ReflectMap",
                         "u_brdf00ReflectTransform");
        batch.real("u_brdf00Reflectivity", ward_brdf00_reflectivity_.value());
        batch.enabledMap(Brdf90Reflect, "u_brdf90ReflectMapEnable", "u_brdf90ReflectMap",
                         "u_brdf90ReflectTransform");
        batch.real("u_brdf90Reflectivity", ward_brdf90_reflectivity_.value());
        batch.boolean("u_cosineUsesBump", ward_cosine_uses_bump_.value());
        batch.real("u_reflectivity", ward_reflectivity_.value());
        batch.boolean("u_isMetal", ward_is_metal_.value());

        batch.enabledMap(Translucency, "u_translucencyMapEnable", "u_translucencyMap",
                         "u_translucencyTransform");
        batch.real("u_translucencyValue", ward_translucency_.value());

        // Must come before the override below, which sets the same uniform again. With the flag
        // off and a map bound, the shader receives false and then true.
        batch.boolean("u_transparency", ward_is_transparent_.value());
        batch.real("u_transparencyValue", ward_transparent_.value());
        batch.boolean("u_transparencyMapEnable", batch.bound(Transparency));
        batch.real("u_transparencyFade", ward_transparency_image_fade_.value());
        // A bound transparency map makes the material transparent whatever the flag says.
        if (batch.bound(Transparency)) batch.boolean("u_transparency", true);
        batch.map(Transparency, "u_transparencyMap", "u_transparencyTransform");
        batch.real("u_ior", ward_trans_ior_.value());
        batch.boolean("u_reflectionHighlightOnly", ward_refl_hl_only_.value());

        if (ward_is_decal_.value()) {
            batch.boolean("u_isDecal", true);
            batch.matrix4("u_decalTransform", ward_decal_transform_.value());
        }

        batch.boolean("u_commonTintEnable", common_Tint_toggle_.value());
        // The common tint is the only colour linearized here; the others are sent as their
        // parameters hold them.
        batch.vector4("u_commonTintColor", linearizeColor(common_Tint_color_.value()));
        batch.boolean("u_colorByObject", ward_color_by_object_.value());
        batch.boolean("u_useSecondSpecular", ward_use_second_specular_.value());
        batch.color3("u_secondSpecularColor", ward_second_specular_color_.value());
        batch.real("u_secondSpecularRoughness", ward_second_specular_roughness_.value());
        // isTransparent looks at the transparency texture, so it has to be asked after the channel
        // loop. Asked earlier, it would answer from the texture of the previous update.
        batch.boolean("_transparentHint", isTransparent());
    }

    updateNoiseTexture();
    InterfaceUtil::applyProceduralUniforms(this, shader);
    // True means that the shader was obtained. A refused main edit does not change the result.
    return true;
}

void AWardMaterial::updateNoiseTexture()
{
    // Remains the invalid handle outside mode 2 or when no texture can be created, and is sent to
    // the shader in that case too.
    lum::THandle noise = lum::invalidHandle(lum::ClassTexture);
    if (ward_procedure_enable_.value() == 2) {
        // The shared generator advances whether or not a texture can take the values.
        std::array<float, kNoiseValues> values;
        // Drawn anew at each update in mode 2, so repeated updates of one material give it
        // different noise, and two materials updated in turn get consecutive runs of 60 values.
        for (float& value : values)
            value = WardNoise::draw();

        // The texture is created once and kept; later updates refill the same one.
        if (!m_noiseTexture.valid()) m_noiseTexture = createTextureHandle();
        if (m_noiseTexture.valid()) {
            noise = m_noiseTexture.handle();
            EditBracket<lum::Texture> edit(noise);
            lum::TextureDescriptor descriptor;
            // One row of floats: 20 texels wide with height 0, matching the one-dimensional
            // uniform it is bound to below.
            descriptor.dimension = 0;
            descriptor.texelType = 1;
            descriptor.channels = kNoiseChannels;
            // Raw lookup values: averaging them into smaller levels would mean nothing.
            descriptor.mipmaps = 0;
            descriptor.wrapU = 1;
            descriptor.wrapV = 0;
            descriptor.reserved1 = 1;
            descriptor.width = kNoiseTexels;
            descriptor.height = 0;
            descriptor.reserved2 = 0;
            // The array is local to this block. Passing its address is enough only because the
            // renderer copies the texels in create.
            descriptor.texels = values.data();
            // If the edit is refused, the texture is not refilled, but its handle is still sent
            // below.
            if (edit) edit->create(descriptor);
        }
    }
    // Outside mode 2 a noise texture made earlier stays with the material, unsent.
    EditBracket<lum::Shader> edit(getHandle());
    if (edit) edit->setUniformTexture1D("u_smokeMap", noise);
}

const AParameter* AWardMaterial::getProceduralParameterByName(const Ulvo::Objects::UStringA* name) const
{
    if (name == nullptr) return nullptr;
    enum Input {
        // These values are positions in the inputs table, not Channel values: Normal1 is 2 here,
        // while Normal1Map is 8 there. The local Diffuse hides the Channel one inside this
        // function.
        Diffuse,
        Normal0,
        Normal1,
        TransparencyInput,
        CutoutOpacity,
        ImageFadeInput,
        TranslucencyInput,
        Emission,
        Reflectivity00,
        Reflectivity90,
        kInputCount
    };
    // The names are interned once, at the first call, and must stand in the order of Input.
    static const std::array<const Ulvo::Objects::UStringA*, kInputCount> inputs = {
        Ulvo::Objects::InternA("diffuse"),        Ulvo::Objects::InternA("normal0"),
        Ulvo::Objects::InternA("normal1"),        Ulvo::Objects::InternA("transparency"),
        Ulvo::Objects::InternA("cutout_opacity"), Ulvo::Objects::InternA("image_fade"),
        Ulvo::Objects::InternA("translucency"),   Ulvo::Objects::InternA("emission"),
        Ulvo::Objects::InternA("reflectivity00"), Ulvo::Objects::InternA("reflectivity90"),
    };
    int input = 0;
    // Compares pointers, not text, so the caller has to pass an interned name. An unknown name
    // runs to kInputCount and ends in the default case; "normal1" stops at 2.
    while (input < kInputCount && inputs[input] != name)
        ++input;

    switch (input) {
    case Diffuse:
        return &ward_diffuse_color_;
    case Normal0:
        // A normal map that is switched off is reported as no parameter, under the same flag that
        // gates its channel in updateHandle.
        return ward_normal0_enable_.value() ? &ward_normal0_map_ : nullptr;
    case Normal1:
        return ward_normal1_enable_.value() ? &ward_normal1_map_ : nullptr;
    case TransparencyInput:
        return &ward_transparent_;
    case CutoutOpacity:
        return &ward_cutout_map_;
    case ImageFadeInput:
        return &ward_image_fade_color_;
    case TranslucencyInput:
        return &ward_translucency_;
    case Emission:
        return &ward_additional_color_;
    case Reflectivity00:
        return &ward_brdf00_reflectivity_;
    case Reflectivity90:
        return &ward_brdf90_reflectivity_;
    default:
        return nullptr;
    }
}

void AWardMaterial::returnVaryingInfo(varyingInfoData& data)
{
    // Both sets are added whatever the parameters hold, so switching a map on or off does not
    // change what is requested.
    insertVaryings(data, kTangentFrameAndUVVaryings);
    insertVaryings(data, kUVSetVaryings);
}

} // namespace Ulvo::LumoraShaderInterface
