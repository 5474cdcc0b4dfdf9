#pragma once

#include "UlvoLumoraShaderInterface/Export.h"
#include "UlvoLumoraShaderInterface/MarlMaterial.h"
#include "UlvoLumoraShaderInterface/ParameterAccessors.h"
#include "UlvoLumoraShaderInterface/Texture.h"
#include "UlvoLumoraShaderInterface/UnicodeString.h"

#include "lum/types.h"

#include <memory>

// The asset-schema materials with renderer shaders of their own: the dielectric with its solid-glass and
// water kinds, the metal, the metallic car paint, the thin glazing and the mirror. Colour parameters hold
// sRGB values as the asset gives them; the updates linearize them by the library's mode.

namespace Ulvo::LumoraShaderInterface {

class TextureInfo_UnifiedBitmap;
class WaterWaveTexture;

// "dielectric_glossy" is kept for the host only: no asset fills it, no update reads it, no clone carries it.
#define ULSI_DIELECTRICMATERIAL_PARAMETERS(X)                                                                \
    X(Value, int, dielectric_procedure_enable, 0)                                                            \
    X(Value, lum::Vec3f, dielectric_procedure_tiling, (lum::Vec3f{8.0f, 2.4f, 2.4f}))                        \
    X(Value, bool, dielectric_normal0_enable, false)                                                         \
    X(Texture, dielectric_normal0_map)                                                                       \
    X(Value, float, dielectric_normal0_amount, 0.0f)                                                         \
    X(Value, bool, dielectric_normal1_enable, false)                                                         \
    X(Texture, dielectric_normal1_map)                                                                       \
    X(Value, float, dielectric_normal1_amount, 0.0f)                                                         \
    X(Value, int, dielectric_bump_enable, 0)                                                                 \
    X(Value, float, dielectric_bump_amount, 1.0f)                                                            \
    X(Value, float, dielectric_rough, 0.0f)                                                                  \
    X(Value, float, dielectric_ior, 1.0f)                                                                    \
    X(Value, lum::Vec3f, dielectric_abs_coef, (lum::Vec3f{0.0f, 0.0f, 0.0f}))                                \
    X(Unregistered, float, dielectric_glossy, 0.0f)                                                          \
    X(Value, float, dielectric_reflectance, 0.05f)                                                           \
    X(Value, lum::Vec3f, dielectric_reflectColor, (lum::Vec3f{1.0f, 1.0f, 1.0f}))                            \
    X(Value, lum::Vec3f, dielectric_refractColor, (lum::Vec3f{1.0f, 1.0f, 1.0f}))                            \
    X(Value, bool, dielectric_falloff_enable, true)                                                          \
    X(Value, float, dielectric_normal0_uv_scale, 1.0f)                                                       \
    X(Value, bool, dielectric_color_by_object, false)

// The transmittance selects a preset colour (0..5) or the custom colour; the falloff distance is a length.
#define ULSI_DIELECTRICGLASSMATERIAL_PARAMETERS(X)                                                           \
    X(Value, int, solidglass_transmittance, 0)                                                               \
    X(Value, lum::Vec4f, solidglass_transmittance_custom_color, (lum::Vec4f{0.776f, 0.827f, 0.769f, 1.0f}))  \
    X(Value, float, solidglass_reflectance, 0.05f)                                                           \
    X(Value, float, solidglass_glossiness, 0.0f)                                                             \
    X(Value, float, solidglass_refr_ior, 1.52f)                                                              \
    X(Value, float, solidglass_refr_falloff_dist, 6.0f)                                                      \
    X(Texture, solidglass_bump_map)                                                                          \
    X(Value, int, solidglass_bump_enable, 0)                                                                 \
    X(Value, float, solidglass_bump_amount, 0.0f)                                                            \
    X(Value, bool, solidglass_color_by_object, false)

#define ULSI_DIELECTRICWATERMATERIAL_PARAMETERS(X)                                                           \
    X(Value, int, water_type, 0)                                                                             \
    X(Value, int, water_tint_enable, 0)                                                                      \
    X(Value, lum::Vec4f, water_tint_color, (lum::Vec4f{0.776f, 0.827f, 0.769f, 1.0f}))                       \
    X(Value, float, water_bump_amount, 0.0f)                                                                 \
    X(Value, bool, water_color_by_object, false)

// The asset always states the pattern height and the sample count; without one the relief is at full
// height and no sample count is asked for. Nothing reads "reflection_glossy_samples".
#define ULSI_METALWARDMATERIAL_PARAMETERS(X)                                                                 \
    X(Value, int, metal_type, 0)                                                                             \
    X(Value, lum::Vec4f, metal_color, (lum::Vec4f{0.0f, 0.0f, 0.0f, 1.0f}))                                  \
    X(Value, float, metal_patina, 0.0f)                                                                      \
    X(Value, int, metal_finish, 0)                                                                           \
    X(Value, int, metal_pattern, 0)                                                                          \
    X(Value, float, metal_pattern_height, 1.0f)                                                              \
    X(Value, float, metal_pattern_scale, 1.0f)                                                               \
    X(TextureLinkOnly, metal_pattern_shader)                                                                 \
    X(Value, int, metal_perforations, 0)                                                                     \
    X(TextureLinkOnly, metal_perforations_shader)                                                            \
    X(Value, float, metal_perforations_size, 4.0f)                                                           \
    X(Value, float, metal_perforations_center, 0.0f)                                                         \
    X(Value, float, metal_perforations_space, 0.2f)                                                          \
    X(Value, int, reflection_glossy_samples, 0)                                                              \
    X(Value, ::Ulvo::LumoraShaderInterface::UnicodeString, brush_def_map,                                    \
      ::Ulvo::LumoraShaderInterface::UnicodeString())                                                        \
    X(Value, ::Ulvo::LumoraShaderInterface::UnicodeString, break_def_map,                                    \
      ::Ulvo::LumoraShaderInterface::UnicodeString())                                                        \
    X(Value, ::Ulvo::LumoraShaderInterface::UnicodeString, bump_diamond_map,                                 \
      ::Ulvo::LumoraShaderInterface::UnicodeString())                                                        \
    X(Value, ::Ulvo::LumoraShaderInterface::UnicodeString, bump_checker_map,                                 \
      ::Ulvo::LumoraShaderInterface::UnicodeString())                                                        \
    X(Value, bool, metal_color_by_object, false)

#define ULSI_METALLICPAINT2MATERIAL_PARAMETERS(X)                                                            \
    X(Value, lum::Vec4f, metallicpaint_base_color, (lum::Vec4f{0.0f, 0.0f, 0.0f, 1.0f}))                     \
    X(Value, float, metallicpaint_base_highlightspread, 0.5f)                                                \
    X(Value, int, metallicpaint_flecks, 0)                                                                   \
    X(Value, lum::Vec4f, metallicpaint_flecks_color, (lum::Vec4f{0.471f, 0.471f, 0.471f, 1.0f}))             \
    X(Value, float, metallicpaint_flecks_size, 0.015f)                                                       \
    X(Value, int, metallicpaint_pearl, 0)                                                                    \
    X(Value, float, metallicpaint_pearl_amount, 0.5f)                                                        \
    X(Value, lum::Vec4f, metallicpaint_pearl_color, (lum::Vec4f{0.8f, 0.118f, 0.0f, 1.0f}))                  \
    X(Value, float, metallicpaint_pearl_ior, 0.2f)                                                           \
    X(Value, int, metallicpaint_topcoat, 0)                                                                  \
    X(Value, float, metallicpaint_topcoat_glossy, 0.8f)                                                      \
    X(Value, float, metallicpaint_topcoat_falloff, 0.2f)                                                     \
    X(Value, int, metallicpaint_finish, 0)                                                                   \
    X(Value, float, metallicpaint_finish_peelamount, 0.05f)                                                  \
    X(Value, bool, metallicpaint_base_color_by_object, false)                                                \
    X(Value, bool, metallicpaint_flecks_color_by_object, false)                                              \
    X(Value, bool, metallicpaint_pearl_color_by_object, false)

// "glazing_transmittance_color" picks the transmittance: 0..5 preset colours, 6 the colour (or the texture
// linked to) "glazing_transmittance_map".
#define ULSI_GLAZING2MATERIAL_PARAMETERS(X)                                                                  \
    X(Value, int, glazing_transmittance_color, 0)                                                            \
    X(Value, lum::Vec4f, glazing_transmittance_map, (lum::Vec4f{0.0f, 0.0f, 0.0f, 1.0f}))                    \
    X(Value, int, glazing_no_levels, 1)                                                                      \
    X(Value, float, glazing_reflectance, 1.0f)                                                               \
    X(Value, bool, glazing_color_by_object, false)

#define ULSI_MIRROR2MATERIAL_PARAMETERS(X)                                                                   \
    X(Value, lum::Vec4f, mirror_tintcolor, (lum::Vec4f{1.0f, 1.0f, 1.0f, 1.0f}))                             \
    X(Value, bool, mirror_color_by_object, false)

// Clear, refracting matter; the host constructs it directly, the factory makes its two kinds.
class ULSI_API DielectricMaterial : public MarlMaterial {
public:
    DielectricMaterial();

    ULSI_DECLARE_PARAMETERS(ULSI_DIELECTRICMATERIAL_PARAMETERS)

    AShader* instantiate() const override;

    // "normal0" feeds the first normal map while it is enabled, "transparency" the absorption.
    const AParameter* getProceduralParameterByName(const Ulvo::Objects::UStringA* name) const override;

    // An enabled map with a linked description. The map getters return a new clone the caller destroys
    // (null without a linked description), the first one with its scale multiplied by
    // "dielectric_normal0_uv_scale"; the amount getters return the material's own parameter.
    bool hasNormalMap0() override;
    bool hasNormalMap1() override;
    bool hasNormalProcedureMap() override;
    TextureInfo* getNormalMap0() override;
    TextureInfo* getNormalMap1() override;
    int getNormalProcedureMap() override;
    Parameter<float>* getNormalAmount0() override;
    Parameter<float>* getNormalAmount1() override;
    lum::Vec3f getProcedureTiling() override;

protected:
    ~DielectricMaterial() override;
    // Binds the four maps and sends the dielectric uniforms. False only when the shader cannot be made;
    // then nothing is sent.
    bool updateHandle() override;
    void returnVaryingInfo(varyingInfoData& data) override;

    // Makes "hvd_lmsh_Mtl_Dielectric" when there is none or when the linked graphs changed since it was
    // made; true when the shader is ready.
    bool obtainDielectricShader();

private:
    // What the last update bound, released in reverse order: transmittance, roughness, then the normal maps.
    TextureRef m_normal0Texture;
    TextureRef m_normal1Texture;
    TextureRef m_roughTexture;
    TextureRef m_transmittanceTexture;
    // The graph description of the linked textures that the current shader was made for.
    UnicodeString m_shaderGraphSignature;
};

// Solid glass: its own schema translated into the dielectric parameters.
class ULSI_API DielectricGlassMaterial : public DielectricMaterial {
public:
    DielectricGlassMaterial();

    ULSI_DECLARE_PARAMETERS(ULSI_DIELECTRICGLASSMATERIAL_PARAMETERS)

    AShader* instantiate() const override;

protected:
    ~DielectricGlassMaterial() override;
    bool updateHandle() override;
};

// Water: a kind of water, a tint and a generated wave normal map.
class ULSI_API DielectricWaterMaterial : public DielectricMaterial {
public:
    DielectricWaterMaterial();

    ULSI_DECLARE_PARAMETERS(ULSI_DIELECTRICWATERMATERIAL_PARAMETERS)

    AShader* instantiate() const override;

protected:
    ~DielectricWaterMaterial() override;
    bool updateHandle() override;

private:
    // The renderer texture the waves are written into; declared before the generator, which goes first.
    TextureRef m_waveTextureRef;
    // Made by the first update that needs waves, kept for the life of the material.
    std::unique_ptr<WaterWaveTexture> m_waveTexture;
};

// Metals: type, finish and patina, a relief pattern and perforations, on the shader "hvd_lmsh_Mtl_Metal",
// which every update makes again. Its update reads the debug variables "roughness", "secondRoughness" and
// "skipSecondSpecular". While the pattern is 2 or 3 the update links the built-in relief image to
// "metal_pattern_shader"; a description the host links there or to "metal_perforations_shader" is dropped by
// the next update unless the pattern (4) or the perforations (7) use it.
class ULSI_API MetalWardMaterial : public MarlMaterial {
public:
    MetalWardMaterial();

    ULSI_DECLARE_PARAMETERS(ULSI_METALWARDMATERIAL_PARAMETERS)

    AShader* instantiate() const override;
    // Perforations cut holes.
    bool isTransparent() const override;
    // "metal_pattern_shader" for "normal0", "metal_perforations_shader" for "cutout_opacity".
    const AParameter* getProceduralParameterByName(const Ulvo::Objects::UStringA* name) const override;

    // The relief of a pattern from 2 on (pattern 4 only with a linked description). The map is a new
    // description the caller owns: the linked one of pattern 4, or the built-in image of pattern 2 or 3 (null
    // when its file name is empty or for any other pattern). The amount is "metal_pattern_height" itself.
    bool hasNormalMap0() override;
    TextureInfo* getNormalMap0() override;
    Parameter<float>* getNormalAmount0() override;

protected:
    ~MetalWardMaterial() override;
    // False only when the shader cannot be made; then nothing is sent.
    bool updateHandle() override;
    void returnVaryingInfo(varyingInfoData& data) override;
    // The scale of the built-in images: "metal_pattern_scale" over 20 metres in the scene unit.
    float getBuildInMapUVScale() const;

private:
    // A new built-in relief description of pattern 2 or 3 (its image and scale), else null.
    std::unique_ptr<TextureInfo_UnifiedBitmap> builtInRelief() const;
    // Drops the descriptions the pattern and perforations do not use and links the built-in relief.
    void arrangeLinkedDescriptions(const TextureInfo_UnifiedBitmap* relief);

    // Each holds what the last update bound; patternMapRef stays when the pattern leaves 4.
    TextureRef patternMapRef;
    TextureRef cutoutMapRef;
    TextureRef brushMapRef;
    TextureRef breakMapRef;
    TextureRef diamondMapRef;
    TextureRef checkerMapRef;
};

// Car paint: base colour, flecks, pearl, top coat and finish.
class ULSI_API MetallicPaint2Material : public MarlMaterial {
public:
    MetallicPaint2Material();

    ULSI_DECLARE_PARAMETERS(ULSI_METALLICPAINT2MATERIAL_PARAMETERS)

    AShader* instantiate() const override;
    bool isTransparent() const override;
    // "diffuse" feeds the base colour.
    const AParameter* getProceduralParameterByName(const Ulvo::Objects::UStringA* name) const override;

protected:
    ~MetallicPaint2Material() override;
    // Binds the base map and sends the paint's layers. False only when the shader cannot be made.
    bool updateHandle() override;
    void returnVaryingInfo(varyingInfoData& data) override;

private:
    // The base map of the last update.
    TextureRef m_baseTexture;
    UnicodeString m_shaderGraphSignature;

    // (hue, saturation, lightness), each 0..1 for colours in 0..1; a pure red has the hue 1, not 0.
    static lum::Vec3f rgb2Hsl(float r, float g, float b);
    static lum::Vec3f hsl2Rgb(float h, float s, float l);
};

// Thin glass panes: a transmittance colour, the number of panes and a reflectance.
class ULSI_API Glazing2Material : public MarlMaterial {
public:
    Glazing2Material();

    ULSI_DECLARE_PARAMETERS(ULSI_GLAZING2MATERIAL_PARAMETERS)

    AShader* instantiate() const override;
    // "transparency" feeds the transmittance.
    const AParameter* getProceduralParameterByName(const Ulvo::Objects::UStringA* name) const override;

protected:
    ~Glazing2Material() override;
    // Sends the panes' colour and the transmittance map. False only when the shader cannot be made.
    bool updateHandle() override;
    void returnVaryingInfo(varyingInfoData& data) override;

private:
    // The transmittance map of the last update.
    TextureRef m_transmittanceTexture;
    UnicodeString m_shaderGraphSignature;
};

class ULSI_API Mirror2Material : public MarlMaterial {
public:
    Mirror2Material();

    ULSI_DECLARE_PARAMETERS(ULSI_MIRROR2MATERIAL_PARAMETERS)

    AShader* instantiate() const override;
    bool isTransparent() const override;

protected:
    ~Mirror2Material() override;
    // Sends the tint. False only when the shader cannot be made.
    bool updateHandle() override;
    void returnVaryingInfo(varyingInfoData& data) override;
};

} // namespace Ulvo::LumoraShaderInterface
