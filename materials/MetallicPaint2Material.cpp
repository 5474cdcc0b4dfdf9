/*
 * Turns the metallic paint parameters into the uniforms of one shader. An update linearises the
 * base colour, takes it through HSL and back to get a second colour of nearby hue, and resolves
 * the top coat kind into a full set of lobe values. The shader must be obtained first, because the
 * base map, the uniforms and the procedural uniforms all go to its handle. The HSL conversions are
 * free functions with external linkage, and the class's own conversion methods only forward to
 * them.
 */
#include "UlvoLumoraShaderInterface/AssetMaterials.h"

#include "UlvoLumoraShaderInterface/InterfaceUtil.h"
#include "core/EditBracket.h"
#include "materials/AssetMaterialSupport.h"
#include "materials/MaterialMaps.h"
#include "materials/ward/WardKindSupport.h"

#include "Ulvo/Objects.h"
#include "lum/lum.h"

#include <algorithm>

namespace Ulvo::LumoraShaderInterface {

namespace {

constexpr float kOneThird = 1.0f / 3.0f;
constexpr float kOneSixth = 1.0f / 6.0f;
constexpr float kTwoThirds = 2.0f / 3.0f;

// One channel of hsl→rgb at the hue position t.
float hslChannel(float p, float q, float t)
{
    // The channel climbs from p to q over the first sixth, stays at q up to one half, falls back
    // to p by two thirds and rests there. With p = 0 and q = 1, t = 0.1 gives 0.6.
    if (t < kOneSixth) return p + (q - p) * 6.0f * t;
    if (t < 0.5f) return q;
    if (t < kTwoThirds) return p + (q - p) * (kTwoThirds - t) * 6.0f;
    return p;
}

constexpr const wchar_t* kMetallicPaintShaderName = L"hvd_lmsh_Mtl_MetallicPaint";

// The second lobe takes the base colour with its hue scaled by this.
constexpr float kSecondLobeHueFactor = 0.9f;

// The base map is a colour image.
constexpr MapTextureOptions kBaseTexture{3, true, false};
constexpr MapUniforms kBaseMap{"u_baseMapEnable", "u_baseMap", "u_baseTransform", false, true, nullptr, 0};

// The lobes of one kind of top coat.
struct TopCoat {
    float diffuseWeight;
    float reflectivity;
    float brdfCurvePower;
    float brdf00Reflectivity;
    float brdf90Reflectivity;
    float spec0Gloss;
    // The second lobe's colour: the hue-shifted base colour, or white.
    bool spec1HueShifted;
    float spec1Gloss;
    float spec1Weight;
    float flecksGloss;
    float flecksWeight;
};

// Kinds 0 to 2 as they stand, but for the second lobe's weight of kind 0, which follows the highlight
// spread.
constexpr TopCoat kTopCoats[] = {
    {1.0f, 0.88f, 7.0f, 0.2f, 1.0f, 1.0f, true, 0.2f, 0.0f, 0.4f, 1.0f},
    {0.48f, 0.92f, 7.0f, 0.78f, 1.0f, 1.0f, true, 0.2f, 0.1f, 0.9f, 0.5f},
    {1.0f, 0.88f, 5.0f, 0.12f, 0.72f, 0.24f, false, 0.3f, 0.2f, 0.3f, 0.6f},
};
constexpr float kSpreadWeightFactor = 0.6f;
// Kind 3 is made from the glossiness and the falloff; any other kind is kind 0 with the glossiness.
constexpr int kCustomTopCoat = 3;

// Starts from a copy of row 0, so whatever a later branch leaves alone keeps kind 0's value; kind
// 3, for example, inherits the diffuse weight 1.0 and the reflectivity 0.88.
TopCoat topCoatOf(int kind, float gloss, float falloff, float spread, bool flecks)
{
    TopCoat coat = kTopCoats[0];
    coat.spec1Weight = spread * kSpreadWeightFactor;
    if (const TopCoat* row = tableRow(kTopCoats, kind)) {
        // Row 0 must not be copied again here, as that would put back its weight of 0 over the
        // spread-based one.
        if (kind != 0) coat = *row;
        return coat;
    }
    if (kind != kCustomTopCoat) {
        coat.spec0Gloss = gloss;
        return coat;
    }
    coat.brdfCurvePower = 5.0f;
    coat.brdf90Reflectivity = 0.72f;
    // Falloff lowers this from the 0.72 set just above, so that line has to run first: falloff 0
    // gives 0.72, 0.5 gives 0.36 and 1 gives 0.
    coat.brdf00Reflectivity = (1.0f - falloff) * coat.brdf90Reflectivity;
    coat.spec0Gloss = gloss;
    coat.spec1HueShifted = false;
    coat.spec1Gloss = gloss * 0.9f + 0.1f;
    coat.spec1Weight = gloss * (1.0f - falloff);
    // Without flecks the two values stay those of kind 0, which does no harm because the flecks
    // are then disabled in the uniforms. With gloss 0.8 and falloff 0.5 the gloss is 0.4 * 0.45 +
    // 0.12 = 0.3 and the weight 0.5 / 1.5, about 0.33.
    if (flecks) {
        coat.flecksGloss = (gloss * 0.5f) * 0.45f + 0.12f;
        coat.flecksWeight = (1.0f - falloff) / 1.5f;
    }
    return coat;
}

} // namespace

lum::Vec3f rgbToHsl(float r, float g, float b)
{
    const float max = std::max(r, std::max(g, b));
    const float min = std::min(r, std::min(g, b));
    const float l = (min + max) * 0.5f;
    // Greys have no hue, and d below would be zero and divide by zero. Their channels are equal,
    // so r is the lightness itself.
    if (l <= 0.0f || max == min) return {0.0f, 0.0f, r};

    const float d = max - min;
    float s = 0.0f;
    if (l <= 0.5f) {
        s = d / (max + min);
    } else {
        // Zero for an over-bright colour with a lightness of exactly 1, where every saturation gives white.
        const float denominator = 2.0f - max - min;
        if (denominator != 0.0f) s = d / denominator;
    }

    const float rc = (max - r) / d;
    const float gc = (max - g) / d;
    const float bc = (max - b) / d;
    float hue = 0.0f;
    // The largest channel picks the third of the colour circle and the smallest the half of it; on
    // a tie red wins over green, and green over blue. Hue is counted in sixths: yellow (1, 1, 0)
    // gives 1 - 0 = 1, so 1/6, while pure red gives 5 + 1 = 6 and so a hue of 1, not 0.
    if (r == max)
        hue = g == min ? 5.0f + bc : 1.0f - gc;
    else if (g == max)
        hue = b == min ? 1.0f + rc : 3.0f - bc;
    else
        hue = r == min ? 3.0f + gc : 5.0f - rc;
    return {hue / 6.0f, s, l};
}

lum::Vec3f hslToRgb(float h, float s, float l)
{
    if (s == 0.0f) return {l, l, l};
    // q is the largest channel and p the smallest, so that their mean is l.
    const float q = l < 0.5f ? (1.0f + s) * l : s + l - s * l;
    const float p = 2.0f * l - q;
    // Red and blue read the same curve a third of a turn either side of green. One wrap each is
    // enough for h from 0 to 1; h itself is not wrapped.
    float red = h + kOneThird;
    if (red > 1.0f) red -= 1.0f;
    float blue = h - kOneThird;
    if (blue < 0.0f) blue += 1.0f;
    return {hslChannel(p, q, red), hslChannel(p, q, h), hslChannel(p, q, blue)};
}

MetallicPaint2Material::MetallicPaint2Material()
{
    ULSI_REGISTER_PARAMETERS(ULSI_METALLICPAINT2MATERIAL_PARAMETERS);
}

MetallicPaint2Material::~MetallicPaint2Material() = default;

AShader* MetallicPaint2Material::instantiate() const
{
    return new MetallicPaint2Material();
}

// Paint covers the surface.
bool MetallicPaint2Material::isTransparent() const
{
    return false;
}

bool MetallicPaint2Material::updateHandle()
{
    // On failure nothing has been bound or sent yet, and the caller gets false.
    if (!obtainShaderForGraphs(kMetallicPaintShaderName, m_shaderGraphSignature)) return false;
    lum::THandle& shader = getHandle();

    const lum::Vec3f diffuse = linearizeColor(as3f(metallicpaint_base_color_.value()));
    const lum::Vec3f hsl = rgb2Hsl(diffuse.x, diffuse.y, diffuse.z);
    // The scaling happens on the linear colour and pulls the hue towards 0. Pure red, with hue 1,
    // moves to 0.9 and comes back as about (1, 0, 0.6); a grey is unchanged.
    const lum::Vec3f shifted = hsl2Rgb(kSecondLobeHueFactor * hsl.x, hsl.y, hsl.z);
    const float spread = metallicpaint_base_highlightspread_.value();
    const bool flecks = metallicpaint_flecks_.value() > 0;
    const TopCoat coat = topCoatOf(metallicpaint_topcoat_.value(), metallicpaint_topcoat_glossy_.value(),
                                   metallicpaint_topcoat_falloff_.value(), spread, flecks);

    const MapBinding base =
        bindMap(metallicpaint_base_color_.getLinkedTexture(), m_baseTexture, kBaseTexture);
    {
        EditBracket<lum::Shader> edit(shader);
        sendMapFamily(edit.get(), kBaseMap, base);
    }

    {
        EditBracket<lum::Shader> edit(shader);
        // If the edit yields no shader the uniforms are skipped, yet the update still reports
        // success.
        if (lum::Shader* s = edit.get()) {
            s->setUniform3f("u_diffuse_color", diffuse);
            s->setUniform1f("u_diffuse_weight", coat.diffuseWeight);
            s->setUniform1f("u_diffuse_bias", spread + 1.0f);
            s->setUniform1f("u_reflectivity", coat.reflectivity);
            s->setUniform1f("u_brdfCurvePower", coat.brdfCurvePower);
            s->setUniform1f("u_brdf00Reflectivity", coat.brdf00Reflectivity);
            s->setUniform1f("u_brdf90Reflectivity", coat.brdf90Reflectivity);
            s->setUniform1f("u_spec0gloss", coat.spec0Gloss);
            s->setUniform1f("u_spec0weight", 1.0f);
            s->setUniform3f("u_spec1color", coat.spec1HueShifted ? shifted : lum::Vec3f{1.0f, 1.0f, 1.0f});
            s->setUniform1f("u_spec1gloss", coat.spec1Gloss);
            s->setUniform1f("u_spec1weight", coat.spec1Weight);
            s->setUniform1i("u_pearl", metallicpaint_pearl_.value());
            s->setUniform1f("u_pearlAmount", metallicpaint_pearl_amount_.value());
            s->setUniform3f("u_pearlColor", linearizeColor(as3f(metallicpaint_pearl_color_.value())));
            s->setUniform1f("u_pearlIor", metallicpaint_pearl_ior_.value());
            // Flecks of size zero are switched off here, although topCoatOf has already counted
            // them as present.
            s->setUniform1b("u_flecksEnable", flecks && metallicpaint_flecks_size_.value() > 0.0f);
            s->setUniform1f("u_flecksSize", metallicpaint_flecks_size_.value());
            s->setUniform3f("u_flecksColor", linearizeColor(as3f(metallicpaint_flecks_color_.value())));
            s->setUniform1f("u_flecksGloss", coat.flecksGloss);
            s->setUniform1f("u_flecksWeight", coat.flecksWeight);
            s->setUniform1i("u_finish", metallicpaint_finish_.value());
            s->setUniform1f("u_finishPeelAmount", metallicpaint_finish_peelamount_.value());
            sendCommonTint(s);
            s->setUniform1b("u_baseColorByObject", metallicpaint_base_color_by_object_.value());
            s->setUniform1b("u_flecksColorByObject", metallicpaint_flecks_color_by_object_.value());
            s->setUniform1b("u_pearlColorByObject", metallicpaint_pearl_color_by_object_.value());
            s->setUniform1b("_transparentHint", isTransparent());
        }
    }

    // Runs after the edit brackets above have gone out of scope.
    InterfaceUtil::applyProceduralUniforms(this, shader);
    return true;
}

const AParameter*
MetallicPaint2Material::getProceduralParameterByName(const Ulvo::Objects::UStringA* name) const
{
    // Interned once on the first call, then compared by pointer, so the name passed in must be
    // interned too; an equal text at another address finds nothing.
    static const Ulvo::Objects::UStringA* const diffuse = Ulvo::Objects::InternA("diffuse");
    return name != nullptr && name == diffuse ? &metallicpaint_base_color_ : nullptr;
}

void MetallicPaint2Material::returnVaryingInfo(varyingInfoData& data)
{
    insertVaryings(data, kTangentFrameAndUVVaryings);
    insertVaryings(data, kUVSetVaryings);
}

lum::Vec3f MetallicPaint2Material::rgb2Hsl(float r, float g, float b)
{
    return rgbToHsl(r, g, b);
}

lum::Vec3f MetallicPaint2Material::hsl2Rgb(float h, float s, float l)
{
    return hslToRgb(h, s, l);
}

} // namespace Ulvo::LumoraShaderInterface
