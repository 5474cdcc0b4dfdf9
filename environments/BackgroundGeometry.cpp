#include "UlvoLumoraShaderInterface/BackgroundMaterials.h"

#include "UlvoLumoraShaderInterface/InterfaceUtil.h"
#include "UlvoLumoraShaderInterface/TextureInfoBitmap.h"
#include "core/EditBracket.h"

#include "lum/lum.h"

namespace Ulvo::LumoraShaderInterface {

namespace {

constexpr lum::THandle kNoTexture = lum::invalidHandle(lum::ClassTexture);
constexpr auto kRepeat = static_cast<TextureInfo_UnifiedBitmap::textureRepeatMode>(0);

// How one optional map of the backdrop becomes a texture and which uniforms carry it.
struct MapRule {
    int channels;
    bool linearize;
    const char* enableUniform;
    const char* mapUniform;
    const char* transformUniform;
    const char* amountUniform;
    // 3: the amount as three floats; 1: its first component.
    int amountComponents;
};

constexpr MapRule kDiffuseMap{
    4, true, "u_diffuseMapEnable", "u_diffuseMap", "u_diffuseTransform", "u_diffuseAmount", 3};
constexpr MapRule kCutoutMap{
    3, false, "u_cutoutMapEnable", "u_cutoutMap", "u_cutoutTransform", "u_cutoutAmount", 1};

struct MapUpdate {
    bool enabled = false;
    // This update released the texture the map held; its uniform must not go on naming it.
    bool released = false;
    lum::Mat3f transform;
};

// The map of the linked description: a bitmap, the fallback bitmap of a procedural description on the
// precompiled road, or, otherwise, a procedural description the generated code evaluates (the reference
// stays as it is). Nothing linked releases the texture.
MapUpdate updateMap(lum::THandle& shader, const AParameter& parameter, TextureRef& ref, const MapRule& rule)
{
    MapUpdate map;
    const bool hadTexture = ref.valid();
    if (const TextureInfo* linked = parameter.getLinkedTexture()) {
        map.transform = InterfaceUtil::convert3fTransformMatrix(InterfaceUtil::calcTransformMatrix(*linked));
        lum::Vec3f amount;
        map.enabled = InterfaceUtil::UpdateTexture(ref, linked, map.transform, amount, false, rule.channels,
                                                   false, 1.0f, rule.linearize, false, false);
        if (map.enabled) {
            EditBracket<lum::Shader> edit(shader);
            if (edit && rule.amountComponents == 3) edit->setUniform3f(rule.amountUniform, amount);
            if (edit && rule.amountComponents == 1) edit->setUniform1f(rule.amountUniform, amount.x);
        }
    } else {
        ref.clear();
    }
    map.released = hadTexture && !ref.valid();
    return map;
}

void sendMap(lum::Shader& shader, const MapUpdate& map, const TextureRef& ref, const MapRule& rule)
{
    shader.setUniform1b(rule.enableUniform, map.enabled);
    if (map.enabled) {
        shader.setUniformTexture2D(rule.mapUniform, ref.handle());
        shader.setUniform3x3f(rule.transformUniform, true, map.transform);
    } else if (map.released) {
        shader.setUniformTexture2D(rule.mapUniform, kNoTexture);
    }
}

} // namespace

BackgroundGeometry::BackgroundGeometry()
{
    ULSI_REGISTER_PARAMETERS(ULSI_BACKGROUND_GEOMETRY_PARAMETERS);
}

BackgroundGeometry::~BackgroundGeometry() = default;

AShader* BackgroundGeometry::instantiate() const
{
    return new BackgroundGeometry();
}

void BackgroundGeometry::returnVaryingInfo(varyingInfoData& data)
{
    data.insert(varyingInfo("uv", VaryingFloat2, VaryingGeneric));
}

bool BackgroundGeometry::updateHandle()
{
    if (!hasValidHandle() &&
        !createNewLumoraShader(UnicodeString(L"BackgroundGeometry"), UnicodeString(), false))
        return false;
    lum::THandle& shader = getHandle();

    const lum::Vec3f diffuseColor = linearizeColor(as3f(diffuse_color_.value()));
    // Without a ground plane or a showroom the diffuse map is left as it is, switched off.
    const MapUpdate diffuse = ground_plane_.value() || showroom_.value()
                                  ? updateMap(shader, diffuse_color_, diffuseMapRef, kDiffuseMap)
                                  : MapUpdate{};
    const MapUpdate cutout =
        cutout_enable_.value() ? updateMap(shader, cutout_map_, cutoutMapRef, kCutoutMap) : MapUpdate{};

    // Nothing linked keeps the texture of an earlier update; a description that gives no texture releases it.
    bool backgroundSwitch = has_background_texture_.value();
    bool backgroundFailed = false;
    if (const TextureInfo* linked = background_texture_.getLinkedTexture()) {
        const auto* bitmap = dynamic_cast<const TextureInfo_UnifiedBitmap*>(linked);
        const bool loaded = bitmap != nullptr && InterfaceUtil::createTexture(
                                                     backgroundTextureRef, bitmap->get_fileName(), kRepeat,
                                                     kRepeat, false, false, true) == StatusSuccess;
        if (!loaded) {
            backgroundTextureRef.clear();
            backgroundSwitch = false;
            backgroundFailed = true;
        }
    }

    EditBracket<lum::Shader> edit(shader);
    if (!edit) return true;
    edit->setUniform3f("u_diffuseColor", diffuseColor);
    sendMap(*edit.get(), diffuse, diffuseMapRef, kDiffuseMap);
    sendMap(*edit.get(), cutout, cutoutMapRef, kCutoutMap);
    edit->setUniform1b("u_groundPlane", ground_plane_.value());
    edit->setUniform1f("u_glossiness", glossiness_.value());
    edit->setUniform1f("u_brdfCurvePower", brdf_curve_power_.value());
    edit->setUniform1f("u_brdf00Reflectivity", brdf00_reflectivity_.value());
    edit->setUniform1f("u_brdf90Reflectivity", brdf90_reflectivity_.value());
    // The shader is told of a background texture only while one is bound, and a background image that
    // failed is unbound, so the shader never names the texture it released.
    edit->setUniform1b("u_hasBackgroundTexture", backgroundSwitch && backgroundTextureRef.valid());
    if (backgroundSwitch) {
        edit->setUniformTexture2D("u_backgroundTexture", backgroundTextureRef.handle());
        edit->setUniform1b("u_useBackgroundTextureAsMask", use_background_texture_as_mask_.value());
    } else if (backgroundFailed) {
        edit->setUniformTexture2D("u_backgroundTexture", kNoTexture);
    }
    edit->setUniform3f("u_emissiveScale", emissive_scale_.value());
    edit->setUniform1b("u_showroom", showroom_.value());
    return true;
}

} // namespace Ulvo::LumoraShaderInterface
