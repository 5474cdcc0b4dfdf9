/*
 * Builds and refreshes the shader of a metal material from its parameters. updateHandle first
 * settles which texture descriptions are linked, then makes the shader, and then sends uniforms in
 * several edit brackets: the numbers from translateMetal, the brush and break images, patina and
 * perforations, and last the relief map. The sources of the relief are tried in turn and share
 * reliefHandle and reliefTransform, so a later source replaces what an earlier one left. The
 * normal map queries answer from the same pattern parameter and build their own description of a
 * built-in image.
 */
#include "UlvoLumoraShaderInterface/AssetMaterials.h"

#include "UlvoLumoraShaderInterface/InterfaceUtil.h"
#include "UlvoLumoraShaderInterface/TextureInfoBitmap.h"
#include "UlvoLumoraShaderInterface/TextureParameters.h"
#include "core/EditBracket.h"
#include "materials/AssetMaterialSupport.h"
#include "materials/MetalTranslation.h"
#include "materials/MaterialMaps.h"
#include "materials/ward/WardKindSupport.h"

#include "Ulvo/Objects.h"
#include "lum/lum.h"

#include <cmath>

namespace Ulvo::LumoraShaderInterface {

namespace {

constexpr const wchar_t* kMetalShaderName = L"hvd_lmsh_Mtl_Metal";

// "metal_pattern": below 2 no relief map; 2 and 3 the built-in images; 4 the host's linked description.
constexpr int kFirstReliefPattern = 2;
constexpr int kDiamondPattern = 2;
constexpr int kCheckerPattern = 3;
constexpr int kLinkedPattern = 4;
// "metal_perforations" of the host's linked perforation map.
constexpr int kLinkedPerforations = 7;

// A bound brush or break image stands in for the relief at this strength.
constexpr float kSurfaceImageReliefAmount = 0.08f;
constexpr float kAnisoRotationValue = 1.5707964f;
// The built-in relief images repeat every 20 metres at a pattern scale of 1.
constexpr float kBuiltInImageMetres = 20.0f;
// The height-to-normal strength of the built-in relief images.
constexpr float kBuiltInReliefBumpScale = 4.0f;
// At or below this amount updateHandle sends none of the patina uniforms.
constexpr float kPatinaThreshold = 0.01f;

const lum::THandle kNoTexture = lum::invalidHandle(lum::ClassTexture);

// Elements 0 and 4 are the diagonal of the 2 x 2 part; the rest keeps the identity a new Mat3f
// holds.
lum::Mat3f scaleMatrix(float scale)
{
    lum::Mat3f matrix;
    matrix[0] = scale;
    matrix[4] = scale;
    return matrix;
}

// Rows and columns 0, 1 and 2 of a 4 x 4 matrix.
lum::Mat3f upperLeft(const lum::Mat4f& matrix)
{
    lum::Mat3f result;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            result[row * 3 + column] = matrix[row * 4 + column];
    return result;
}

// The uniforms of one of the two surface images.
struct SurfaceImage {
    const char* enable;
    const char* map;
    const char* transform;
};

constexpr SurfaceImage kBrushImage{"u_brushMapEnable", "u_brushMap", "u_brushTransform"};
constexpr SurfaceImage kBreakImage{"u_breakMapEnable", "u_breakMap", "u_breakTransform"};

// Loads the image while it applies and sends its uniforms; true when its texture is bound.
bool bindSurfaceImage(lum::THandle& shader, TextureRef& texture, bool applies, const UnicodeString& fileName,
                      const SurfaceImage& uniforms, const lum::Mat3f& transform)
{
    // Releasing the reference when the image does not apply also makes bound false below, which
    // switches the map off in the shader.
    if (applies)
        InterfaceUtil::createTexture(texture, TextureParameters(fileName, false, false));
    else
        texture.clear();
    const bool bound = texture.valid();
    EditBracket<lum::Shader> edit(shader);
    if (!edit) return bound;
    edit->setUniform1b(uniforms.enable, bound);
    // Sent in both cases, so that no earlier image stays bound to the uniform.
    edit->setUniformTexture2D(uniforms.map, bound ? texture.handle() : kNoTexture);
    if (bound) edit->setUniform3x3f(uniforms.transform, true, transform);
    return bound;
}

// 1 / (space + size) as the shader's perforation frequency; no frequency where the sum leaves none.
float perforationFrequency(float space, float size)
{
    // A space of 1.5 and a size of 0.5 give 0.5; when both are 0 the division gives infinity,
    // which becomes 0.
    const float frequency = 1.0f / (space + size);
    return std::isfinite(frequency) ? frequency : 0.0f;
}

} // namespace

MetalWardMaterial::MetalWardMaterial()
{
    ULSI_REGISTER_PARAMETERS(ULSI_METALWARDMATERIAL_PARAMETERS);
}

// The texture references go first, then the parameters with their linked descriptions, then the base.
MetalWardMaterial::~MetalWardMaterial() = default;

AShader* MetalWardMaterial::instantiate() const
{
    return new MetalWardMaterial();
}

// Any perforation pattern counts; updateHandle passes the answer on as _transparentHint.
bool MetalWardMaterial::isTransparent() const
{
    return metal_perforations_.value() > 0;
}

// Names are compared by address, so a name matches only when it is the interned string; the two
// sought here are interned once and kept.
const AParameter* MetalWardMaterial::getProceduralParameterByName(const Ulvo::Objects::UStringA* name) const
{
    if (name == nullptr) return nullptr;
    static const Ulvo::Objects::UStringA* const normal0 = Ulvo::Objects::InternA("normal0");
    static const Ulvo::Objects::UStringA* const cutoutOpacity = Ulvo::Objects::InternA("cutout_opacity");
    if (name == normal0) return &metal_pattern_shader_;
    if (name == cutoutOpacity) return &metal_perforations_shader_;
    return nullptr;
}

void MetalWardMaterial::returnVaryingInfo(varyingInfoData& data)
{
    insertVaryings(data, kTangentFrameAndUVVaryings);
    insertVaryings(data, kUVSetVaryings);
}

// Where one metre is 100 scene units, a pattern scale of 1 gives 1 / (20 * 100) = 0.0005, one
// repeat per 2000 units.
float MetalWardMaterial::getBuildInMapUVScale() const
{
    return metal_pattern_scale_.value() / (kBuiltInImageMetres * sceneLengthOfOneMetre(*this));
}

// Null for patterns other than 2 and 3. A pattern whose image parameter is empty still gives a
// description, with its file name unset, so callers test the name before they load it.
std::unique_ptr<TextureInfo_UnifiedBitmap> MetalWardMaterial::builtInRelief() const
{
    const int pattern = metal_pattern_.value();
    if (pattern != kDiamondPattern && pattern != kCheckerPattern) return nullptr;
    const UnicodeString& fileName =
        pattern == kDiamondPattern ? bump_diamond_map_.value() : bump_checker_map_.value();
    auto relief = std::make_unique<TextureInfo_UnifiedBitmap>();
    const float scale = getBuildInMapUVScale();
    relief->set_scale(lum::Vec2f{scale, scale});
    if (!fileName.empty()) relief->set_fileName(fileName);
    return relief;
}

// Drops links left from an earlier choice of pattern or perforations, so that an old graph does
// not find its way into the shader made next.
void MetalWardMaterial::arrangeLinkedDescriptions(const TextureInfo_UnifiedBitmap* relief)
{
    if (metal_perforations_.value() != kLinkedPerforations) metal_perforations_shader_.clearLinkedTexture();
    // The built-in relief replaces whatever the host linked; other patterns but 4 link nothing.
    if (relief != nullptr)
        metal_pattern_shader_.setLinkedTexture(relief);
    else if (metal_pattern_.value() != kLinkedPattern)
        metal_pattern_shader_.clearLinkedTexture();
}

// Pattern 2 or 3 answers true even with an empty image name, so getNormalMap0 can still give null
// afterwards.
bool MetalWardMaterial::hasNormalMap0()
{
    const int pattern = metal_pattern_.value();
    if (pattern < kFirstReliefPattern) return false;
    if (pattern == kLinkedPattern) return metal_pattern_shader_.hasLinkedTexture();
    return true;
}

// The caller gets an object of its own: a clone of the linked description, or a newly built one
// released from its pointer.
TextureInfo* MetalWardMaterial::getNormalMap0()
{
    if (!hasNormalMap0()) return nullptr;
    if (metal_pattern_.value() == kLinkedPattern) return metal_pattern_shader_.getLinkedTexture()->clone();
    std::unique_ptr<TextureInfo_UnifiedBitmap> relief = builtInRelief();
    if (relief == nullptr || relief->get_fileName().empty()) return nullptr;
    return relief.release();
}

// Points into this material, so it is valid no longer than the material.
Parameter<float>* MetalWardMaterial::getNormalAmount0()
{
    return &metal_pattern_height_;
}

// False comes back only when the shader cannot be made; a refused edit or a missing texture does
// not stop the update.
bool MetalWardMaterial::updateHandle()
{
    // Held by reference, as the handle may change when the shader is made below.
    lum::THandle& shader = getHandle();
    const int pattern = metal_pattern_.value();
    const int perforations = metal_perforations_.value();

    // The links are settled before the shader is made: its text declares the uniforms of the graphs linked
    // at that moment, and the last step sends those of the graphs linked at the end.
    const std::unique_ptr<TextureInfo_UnifiedBitmap> builtIn = builtInRelief();
    arrangeLinkedDescriptions(builtIn.get());

    if (!createNewLumoraShader(UnicodeString(kMetalShaderName), UnicodeString(), false)) return false;

    const MetalTranslation metal = translateMetal(metal_type_.value(), metal_finish_.value(),
                                                  metal_patina_.value(), metal_color_.value());
    // A linked relief forces 1, which rules out the break image below, as that needs 3; the brush
    // image can still come in through an anisoSwitcher of 2.
    const int reflectSwitcher = pattern == kLinkedPattern ? 1 : metal.reflectSwitcher;
    // With 0.01 metres to a scene unit and a pattern scale of 2 this is 0.02.
    const float uvScale = metresInOneSceneUnit(*this) * metal_pattern_scale_.value();
    {
        EditBracket<lum::Shader> edit(shader);
        if (edit) {
            edit->setUniform3f("u_diffuseColor", metal.diffuseColor);
            edit->setUniform3f("u_specularColor", metal.specularColor);
            edit->setUniform1i("u_reflectSwitcher", reflectSwitcher);
            edit->setUniform1f("u_diffuseWeight", metal.diffuseWeight);
            edit->setUniform1i("u_anisoSwitcher", metal.anisoSwitcher);
            edit->setUniform1i("u_anisoRotSwitcher", metal.anisoRotSwitcher);
            edit->setUniform1f("u_anisotropyAmount", metal.anisotropyAmount);
            edit->setUniform1f("u_anisoRotationAmount", metal.anisoRotationAmount);
            edit->setUniform1f("u_reflectivity", metal.reflectivity);
            edit->setUniform1f("u_brdf00Reflectivity", metal.brdf00);
            edit->setUniform1f("u_brdf90Reflectivity", metal.brdf90);
            edit->setUniform1f("u_brdfCurvePower", metal.brdfCurvePower);
            edit->setUniform1i("u_bumpSwitcher", pattern);
            edit->setUniform1f("u_uvScale", uvScale);
            edit->setUniform1f("u_otherScale", metal_pattern_scale_.value());
            edit->setUniform1f("u_uvDefScale", 1.0f);
            edit->setUniform1f("u_anisotropyValue", metal.anisotropyValue);
            edit->setUniform1f("u_anisoRotationValue", kAnisoRotationValue);
        }
    }

    // Unless the pattern is 4, type 3 with finish 0 has switcher 3 and takes the break image; with
    // finish 3 the brushed adjustment makes both switchers 2 and the brush image applies instead.
    // An empty file name turns either off.
    const bool breakApplies = reflectSwitcher == 3 && !break_def_map_.value().empty();
    const bool brushApplies =
        (reflectSwitcher == 2 || metal.anisoSwitcher == 2) && !brush_def_map_.value().empty();

    // The relief map: from the last source that yields a texture. A pattern that binds none of them keeps
    // the invalid handle and the identity transform.
    float normalAmount = metal_pattern_height_.value();
    lum::THandle reliefHandle = kNoTexture;
    lum::Mat3f reliefTransform;
    const bool builtInPattern = builtIn != nullptr;
    const lum::Mat3f imageScale =
        builtInPattern || breakApplies || brushApplies ? scaleMatrix(getBuildInMapUVScale()) : lum::Mat3f();

    // The four arrays run in parallel, brush first. The present tables give no row with a reflect
    // switcher of 3 and an anisotropy switcher of 2, so at most one image applies; if both did,
    // the break image would win by coming second.
    const SurfaceImage* images[] = {&kBrushImage, &kBreakImage};
    TextureRef* imageTextures[] = {&brushMapRef, &breakMapRef};
    const bool applies[] = {brushApplies, breakApplies};
    const UnicodeString* imageFiles[] = {&brush_def_map_.value(), &break_def_map_.value()};
    for (int image = 0; image < 2; ++image) {
        TextureRef& texture = *imageTextures[image];
        if (!bindSurfaceImage(shader, texture, applies[image], *imageFiles[image], *images[image],
                              imageScale))
            continue;
        reliefHandle = texture.handle();
        normalAmount = kSurfaceImageReliefAmount;
        reliefTransform = imageScale;
    }

    {
        EditBracket<lum::Shader> edit(shader);
        if (edit) {
            // A type without a patina layer still gets here when the asset has an amount, and then
            // sends the enable flag as false.
            if (metal.patina > kPatinaThreshold) {
                edit->setUniform1f("n_patinaPercent", metal.patina);
                edit->setUniform1b("u_patinaEnable", metal.patinaEnable);
                edit->setUniform3f("u_patinaColor", metal.patinaColor);
                edit->setUniform1f("u_patinaGlossy", metal.patinaGlossy);
                edit->setUniform1f("u_patinaBrdf00Reflectivity", metal.patinaBrdf00);
            }
            edit->setUniform1f("u_roughness", metal.lobeRoughness);
            edit->setUniform1f("u_SecondSpecularRoughness", metal.secondLobeRoughness);
            edit->setUniform1b("u_UseDiffuseColorForSecondLobe", true);
            edit->setUniform1b("skipSecondSpecular",
                               metal.skipSecondLobe || MetalDVars::skipSecondSpecular.value());

            const float size = metal_perforations_size_.value();
            const float space = metal_perforations_space_.value();
            edit->setUniform1i("u_cutoutsSwitcher", perforations);
            edit->setUniform1f("u_cutoutsSize", size);
            edit->setUniform1f("u_cutoutsCenter", metal_perforations_center_.value());
            edit->setUniform1f("u_cutoutsSpace", space);
            edit->setUniform1f("u_uFactor", perforationFrequency(space, size));
            edit->setUniform1b("_transparentHint", isTransparent());
        }
    }

    // Only perforations 7 can have a link here, since arrangeLinkedDescriptions cleared it for
    // every other value.
    if (const TextureInfo* perforationMap = metal_perforations_shader_.getLinkedTexture()) {
        lum::Mat3f transform =
            InterfaceUtil::convert3fTransformMatrix(InterfaceUtil::calcTransformMatrix(*perforationMap));
        lum::Vec3f amount;
        EditBracket<lum::Shader> edit(shader);
        const bool served = InterfaceUtil::UpdateTexture(cutoutMapRef, perforationMap, transform, amount,
                                                         false, 3, false, 1.0f, false, false, false);
        if (edit && served) {
            edit->setUniformTexture2D("u_cutoutMap", cutoutMapRef.handle());
            edit->setUniform3x3f("u_cutoutTransform", true, transform);
            edit->setUniform1f("u_cutoutAmount", amount.x);
        } else if (edit) {
            edit->setUniformTexture2D("u_cutoutMap", kNoTexture);
            // Overrides the value sent further up, so a perforation map that cannot be made
            // switches the perforations off instead of sampling no texture.
            edit->setUniform1i("u_cutoutsSwitcher", 0);
        }
    } else {
        cutoutMapRef.clear();
        EditBracket<lum::Shader> edit(shader);
        if (edit) edit->setUniformTexture2D("u_cutoutMap", kNoTexture);
    }

    if (builtInPattern) {
        reliefTransform = imageScale;
        TextureRef& used = pattern == kDiamondPattern ? diamondMapRef : checkerMapRef;
        // At most one of the two references holds a texture afterwards; changing between patterns
        // 2 and 3 releases the other.
        TextureRef& unused = pattern == kDiamondPattern ? checkerMapRef : diamondMapRef;
        if (builtIn->get_fileName().empty()) {
            used.clear();
        } else {
            // The transform UpdateTexture gives back is discarded, since imageScale already holds
            // the built-in scale.
            lum::Mat3f scratch;
            lum::Vec3f amount;
            // On failure reliefHandle keeps what the surface images left: one of their textures,
            // or kNoTexture.
            if (InterfaceUtil::UpdateTexture(used, builtIn.get(), scratch, amount, false, 3, true,
                                             kBuiltInReliefBumpScale, false, false, true))
                reliefHandle = used.handle();
        }
        unused.clear();
    }

    const TextureInfo* linkedRelief =
        pattern == kLinkedPattern ? metal_pattern_shader_.getLinkedTexture() : nullptr;
    if (linkedRelief != nullptr) {
        // Computed apart from the call below, which gets a scratch matrix to write to, so the
        // relief takes the description's own transform even if no texture is made.
        const lum::Mat4f transform = InterfaceUtil::calcTransformMatrix(*linkedRelief);
        lum::Mat3f scratch;
        lum::Vec3f amount;
        if (InterfaceUtil::UpdateTexture(patternMapRef, linkedRelief, scratch, amount, false, 3, true, 1.0f,
                                         false, false, false))
            reliefHandle = patternMapRef.handle();
        reliefTransform = upperLeft(transform);
    }

    {
        EditBracket<lum::Shader> edit(shader);
        if (edit) {
            // The same rule as in hasNormalMap0: pattern 4 counts only with a link. While this is
            // false the texture and transform are left unsent.
            const bool reliefMap =
                pattern >= kFirstReliefPattern && (pattern != kLinkedPattern || linkedRelief);
            edit->setUniform1b("u_normal0MapEnable", reliefMap);
            if (reliefMap) {
                edit->setUniformTexture2D("u_normal0Map", reliefHandle);
                edit->setUniform3x3f("u_normal0Transform", true, reliefTransform);
            }
            edit->setUniform1f("u_normal0Amount", normalAmount);
            edit->setUniform1b("u_commonTintEnable", common_Tint_toggle_.value());
            edit->setUniform4f("u_commonTintColor", linearizeColor(common_Tint_color_.value()));
            edit->setUniform1b("u_colorByObject", metal_color_by_object_.value());
        }
    }

    // The links have not changed since arrangeLinkedDescriptions, so these are the graphs the
    // shader was made for.
    InterfaceUtil::applyProceduralUniforms(this, shader);
    return true;
}

} // namespace Ulvo::LumoraShaderInterface
