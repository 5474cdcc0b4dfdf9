#pragma once

#include "UlvoLumoraShaderInterface/Export.h"
#include "UlvoLumoraShaderInterface/MarlMaterial.h"
#include "UlvoLumoraShaderInterface/Parameter.h"
#include "UlvoLumoraShaderInterface/ParameterAccessors.h"
#include "UlvoLumoraShaderInterface/Texture.h"
#include "UlvoLumoraShaderInterface/UnicodeString.h"

#include "Ulvo/Objects.h"
#include "lum/types.h"

#include <cstdint>

namespace Ulvo::LumoraShaderInterface {

class TextureInfo;

// The inputs of the Ward shader, in registration order. The kinds write them at every update before the
// Ward update runs, so a value written only in some branches of a kind stays until written again.
#define ULSI_AWARDMATERIAL_PARAMETERS(X)                                                                     \
    X(Value, int, ward_procedure_enable, 0)                                                                  \
    X(Value, lum::Vec3f, ward_procedure_tiling, (lum::Vec3f{8.0f, 2.4f, 2.4f}))                              \
    X(Value, bool, ward_normal0_enable, false)                                                               \
    X(Texture, ward_normal0_map)                                                                             \
    X(Value, float, ward_normal0_amount, 1.0f)                                                               \
    X(Value, bool, ward_normal1_enable, false)                                                               \
    X(Texture, ward_normal1_map)                                                                             \
    X(Value, float, ward_normal1_amount, 1.0f)                                                               \
    X(Value, bool, ward_normal1_as_shading_normal, false)                                                    \
    X(Value, bool, ward_cutout_enable, false)                                                                \
    X(Texture, ward_cutout_map)                                                                              \
    X(Value, lum::Vec4f, ward_diffuse_color, (lum::Vec4f{0.0f, 0.0f, 0.0f, 1.0f}))                           \
    X(Value, bool, ward_use_diffuse_color_outside_texture, false)                                            \
    X(Value, lum::Vec4f, ward_specular_color, (lum::Vec4f{1.0f, 1.0f, 1.0f, 1.0f}))                          \
    X(Value, lum::Vec4f, ward_additional_color, (lum::Vec4f{0.0f, 0.0f, 0.0f, 1.0f}))                        \
    X(Value, int, ward_image_fade_enable, 0)                                                                 \
    X(Value, float, ward_image_fade, 1.0f)                                                                   \
    X(Value, lum::Vec4f, ward_image_fade_color, (lum::Vec4f{0.0f, 0.0f, 0.0f, 1.0f}))                        \
    X(Value, bool, ward_image_fade_modulate_tint, false)                                                     \
    X(Value, float, ward_transparency_image_fade, 1.0f)                                                      \
    X(Value, bool, emissive_materials_illuminate_the_scene, true)                                            \
    X(Value, float, ward_glossiness, 0.0f)                                                                   \
    X(Value, float, ward_anisotropy, 1.0f)                                                                   \
    X(Value, float, ward_anisoRotation, 0.0f)                                                                \
    X(Value, float, ward_brdf_curve_power, 0.0f)                                                             \
    X(Value, float, ward_brdf00_reflectivity, 0.1f)                                                          \
    X(Value, float, ward_brdf90_reflectivity, 1.0f)                                                          \
    X(Value, bool, ward_cosine_uses_bump, false)                                                             \
    X(Value, bool, ward_is_metal, false)                                                                     \
    X(Value, bool, ward_self_illumination_enable, false)                                                     \
    X(Value, bool, ward_is_transparent, false)                                                               \
    X(Value, float, ward_transparent, 0.0f)                                                                  \
    X(Value, float, ward_translucency, 0.0f)                                                                 \
    X(Value, float, ward_trans_ior, 1.0f)                                                                    \
    X(Value, lum::Vec3f, ward_trans_abs_coef, (lum::Vec3f{0.0f, 0.0f, 0.0f}))                                \
    X(Value, float, ward_reflectivity, 1.0f)                                                                 \
    X(Value, bool, ward_refl_hl_only, false)                                                                 \
    X(Value, bool, ward_is_decal, false)                                                                     \
    X(Value, lum::Mat4f, ward_decal_transform, (lum::Mat4f{}))                                               \
    X(Value, bool, ward_color_by_object, false)                                                              \
    X(Value, bool, ward_use_second_specular, false)                                                          \
    X(Value, lum::Vec4f, ward_second_specular_color, (lum::Vec4f{1.0f, 1.0f, 1.0f, 1.0f}))                   \
    X(Value, float, ward_second_specular_roughness, 0.2f)

// The asset-schema material of the Ward shader "hvd_lmsh_Mtl_Ward", and base of every Ward kind. Each
// parameter is one input of the shader; a kind translates its own parameters into them before it calls
// AWardMaterial::updateHandle.
class ULSI_API AWardMaterial : public MarlMaterial {
public:
    AWardMaterial();

    ULSI_DECLARE_PARAMETERS(ULSI_AWARDMATERIAL_PARAMETERS)

    AShader* instantiate() const override;

    // An enabled decal or cut-out, or a transparency from its value or its texture of the last update.
    bool isTransparent() const override;
    // The parameter that feeds one of the ten procedural channels of the Ward shader; null for any other
    // name, and for a normal channel while that normal map is disabled.
    const AParameter* getProceduralParameterByName(const Ulvo::Objects::UStringA* name) const override;

    // An enabled map with a linked description. The map getters return a new clone the caller destroys
    // (null without a linked description); the amount getters return the material's own parameter.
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
    ~AWardMaterial() override;

    // Makes the shader when there is none or when the procedural graphs changed since it was made, then
    // binds the textures and sends the uniforms. False only when the shader cannot be made; then nothing
    // is sent.
    bool updateHandle() override;
    void returnVaryingInfo(varyingInfoData& data) override;

private:
    // Procedure mode 2 fills the noise texture with new values; every update sends "u_smokeMap".
    void updateNoiseTexture();

    // One texture per channel the update binds, the noise texture of procedure mode 2 among them; each
    // holds what the last update bound.
    TextureRef m_normal0MapTexture;
    TextureRef m_normal0AmountTexture;
    TextureRef m_normal1MapTexture;
    TextureRef m_diffuseTexture;
    TextureRef m_specularTexture;
    TextureRef m_glossinessTexture;
    TextureRef m_anisotropyTexture;
    TextureRef m_anisoRotationTexture;
    TextureRef m_cutoutTexture;
    TextureRef m_additionalTexture;
    TextureRef m_transparencyTexture;
    TextureRef m_translucencyTexture;
    TextureRef m_brdf00ReflectTexture;
    TextureRef m_brdf90ReflectTexture;
    TextureRef m_noiseTexture;
    TextureRef m_imageFadeTexture;

    // The graph description of the linked textures that the current shader was made for.
    UnicodeString m_shaderGraphSignature;

    // Each channel's texture transform and the stamp of the parameter it was computed from (0: none yet).
    static constexpr int kChannels = 15;
    std::uint64_t m_transformStamps[kChannels] = {};
    lum::Mat3f m_transforms[kChannels];
};

} // namespace Ulvo::LumoraShaderInterface
