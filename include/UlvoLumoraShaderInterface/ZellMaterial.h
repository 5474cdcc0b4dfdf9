#pragma once

#include "UlvoLumoraShaderInterface/AExtraColorAndAlpha.h"
#include "UlvoLumoraShaderInterface/AMaterial.h"
#include "UlvoLumoraShaderInterface/Export.h"
#include "UlvoLumoraShaderInterface/ParameterAccessors.h"
#include "UlvoLumoraShaderInterface/Texture.h"

#include "lum/types.h"

#include <vector>

// The physically based family: an abstract base with the surface and tiling parameters and six kinds, each
// driving a shader of its own. Its colours are always sRGB and always linearized by the family's own
// helpers, whatever the library's linearization mode.

namespace Ulvo::LumoraShaderInterface {

// The two bump rows are kept for the host only: no asset fills them, no update reads them, no clone carries
// them. The matrices take no value from an asset; the host sets them.
#define ULSI_ZELLMATERIAL_PARAMETERS(X)                                                                      \
    X(Unregistered, bool, surface_is_bump, true)                                                             \
    X(Unregistered, float, surface_bump_amount, 1.0f)                                                        \
    X(Texture, surface_normal)                                                                               \
    X(Texture, surface_cutout)                                                                               \
    X(Value, lum::Vec4f, surface_albedo, (lum::Vec4f{1.0f, 1.0f, 1.0f, 1.0f}))                               \
    X(Value, int, surface_ndf_type, 1)                                                                       \
    X(Value, float, surface_roughness, 0.01f)                                                                \
    X(Value, float, surface_anisotropy, 1.0f)                                                                \
    X(Value, float, surface_rotation, 0.0f)                                                                  \
    X(Value, bool, surface_is_tiling, false)                                                                 \
    X(Value, lum::Mat3f, overall_tile_transform, lum::Mat3f())                                               \
    X(Value, lum::Mat4f, overall_inverse_tile_transform, lum::Mat4f())                                       \
    X(Value, float, inset_radius, 0.0f)                                                                      \
    X(Value, float, overall_corner_rounding_size, 0.0f)                                                      \
    X(Value, float, overall_corner_rounding_angle, 0.0f)                                                     \
    X(Value, lum::Vec2f, offset_vector_a, (lum::Vec2f{1.0f, 0.0f}))                                          \
    X(Value, lum::Vec2f, offset_vector_b, (lum::Vec2f{0.0f, 1.0f}))                                          \
    X(Value, lum::Vec4f, inverse_offset_ab, (lum::Vec4f{1.0f, 0.0f, 0.0f, 1.0f}))                            \
    X(Value, lum::Vec2f, tile_bbox_min, (lum::Vec2f{0.0f, 0.0f}))                                            \
    X(Value, int, tile_index, 0)                                                                             \
    X(Value, int, tile_vertices_count, 0)                                                                    \
    X(Value, int, base_material_index, 0)                                                                    \
    X(Value, int, random_offset_mode, 0)                                                                     \
    X(Value, lum::Vec2f, transformed_offset, (lum::Vec2f{0.0f, 0.0f}))                                       \
    X(Value, lum::Vec2f, transformed_axesS, (lum::Vec2f{1.0f, 0.0f}))                                        \
    X(Value, lum::Vec2f, transformed_axesT, (lum::Vec2f{0.0f, 1.0f}))                                        \
    X(Value, float, rotation_angle, 0.0f)                                                                    \
    X(Value, lum::Vec2i, tile_range_a, (lum::Vec2i{0, 1}))                                                   \
    X(Value, lum::Vec2i, tile_range_b, (lum::Vec2i{0, 1}))

#define ULSI_ZELLOPAQUE_PARAMETERS(X)                                                                        \
    X(Value, lum::Vec4f, opaque_albedo, (lum::Vec4f{0.6f, 0.4f, 0.2f, 1.0f}))                                \
    X(Value, float, opaque_f0, 0.04f)                                                                        \
    X(Value, bool, opaque_translucency, false)                                                               \
    X(Value, float, opaque_mfp, 0.0f)                                                                        \
    X(Value, lum::Vec4f, opaque_mfp_modifier, (lum::Vec4f{1.0f, 1.0f, 1.0f, 1.0f}))                          \
    X(Value, bool, opaque_emission, false)                                                                   \
    X(Value, float, opaque_luminance, 0.0f)                                                                  \
    X(Value, lum::Vec4f, opaque_luminance_modifier, (lum::Vec4f{1.0f, 1.0f, 1.0f, 1.0f}))                    \
    X(Value, int, opaque_uv_channel, 0)

#define ULSI_ZELLMETAL_PARAMETERS(X) X(Value, lum::Vec4f, metal_f0, (lum::Vec4f{0.85f, 0.85f, 0.85f, 1.0f}))

// The two bump rows are kept for the host only, like those of the base.
#define ULSI_ZELLLAYERED_PARAMETERS(X)                                                                       \
    X(Value, float, layered_f0, 0.04f)                                                                       \
    X(Value, float, layered_fraction, 0.5f)                                                                  \
    X(Value, lum::Vec4f, layered_bottom_f0, (lum::Vec4f{0.8f, 0.2f, 0.1f, 1.0f}))                            \
    X(Value, lum::Vec4f, layered_diffuse, (lum::Vec4f{0.8f, 0.2f, 0.1f, 1.0f}))                              \
    X(Unregistered, bool, layered_is_bump, true)                                                             \
    X(Unregistered, float, layered_bump_amount, 1.0f)                                                        \
    X(Texture, layered_normal)                                                                               \
    X(Value, int, layered_ndf_type, 1)                                                                       \
    X(Value, float, layered_roughness, 0.4f)                                                                 \
    X(Value, float, layered_anisotropy, 1.0f)                                                                \
    X(Value, float, layered_rotation, 0.0f)

#define ULSI_ZELLTRANSPARENT_PARAMETERS(X)                                                                   \
    X(Value, lum::Vec4f, transparent_color, (lum::Vec4f{0.75f, 0.8f, 0.9f, 1.0f}))                           \
    X(Value, float, transparent_ior, 1.5f)                                                                   \
    X(Value, float, transparent_distance, 10.0f)

#define ULSI_ZELLGLAZING_PARAMETERS(X)                                                                       \
    X(Value, lum::Vec4f, glazing_f0, (lum::Vec4f{0.08f, 0.08f, 0.08f, 1.0f}))                                \
    X(Value, lum::Vec4f, glazing_transmission_color, (lum::Vec4f{1.0f, 1.0f, 1.0f, 1.0f}))                   \
    X(Value, float, glazing_transmission_roughness, 0.2f)                                                    \
    X(Value, bool, glazing_backface_culling, true)

// A profile is a flat list of (period, weight) bands; an odd last value has no partner. Each default is one
// band made by createDefaultArray.
#define ULSI_ZELLWOOD_PARAMETERS(X)                                                                          \
    X(Value, lum::Mat4f, wood_virtual_tree_transform, lum::Mat4f())                                          \
    X(Value, float, wood_ring_thickness, 1.0f)                                                               \
    X(Value, float, wood_latewood_ratio, 0.4f)                                                               \
    X(Value, float, wood_earlywood_sharpness, 1.0f)                                                          \
    X(Value, float, wood_latewood_sharpness, 1.0f)                                                           \
    X(Value, lum::Vec4f, wood_early_color, (lum::Vec4f{0.5f, 0.3f, 0.01f, 1.0f}))                            \
    X(Value, float, wood_late_color_power, 1.5f)                                                             \
    X(Value, float, wood_secondary_color_power, 0.3f)                                                        \
    X(Value, bool, wood_use_manual_late_color, false)                                                        \
    X(Value, lum::Vec4f, wood_manual_late_color, (lum::Vec4f{0.5f, 0.3f, 0.01f, 1.0f}))                      \
    X(Value, bool, wood_use_pores, false)                                                                    \
    X(Value, int, wood_pore_type, 0)                                                                         \
    X(Value, float, wood_pore_cell_dim, 0.2f)                                                                \
    X(Value, float, wood_pore_radius, 0.05f)                                                                 \
    X(Value, float, wood_pore_color_power, 1.5f)                                                             \
    X(Value, float, wood_pore_depth, 0.05f)                                                                  \
    X(Value, bool, wood_use_rays, false)                                                                     \
    X(Value, float, wood_ray_color_power, 1.25f)                                                             \
    X(Value, float, wood_ray_seg_length_z, 5.0f)                                                             \
    X(Value, int, wood_ray_num_slices, 30)                                                                   \
    X(Value, float, wood_ray_ellipse_radius_x, 0.5f)                                                         \
    X(Value, float, wood_ray_ellipse_z2x, 10.0f)                                                             \
    X(Value, float, wood_fiber_roughness, 0.05f)                                                             \
    X(Value, float, wood_diffuse_lobe_weight, 0.85f)                                                         \
    X(Value, bool, wood_use_latewood_bump, false)                                                            \
    X(Value, float, wood_latewood_bump_depth, 0.02f)                                                         \
    X(Value, bool, wood_use_groove_roughness, false)                                                         \
    X(Value, float, wood_groove_roughness, 0.5f)                                                             \
    X(Value, bool, wood_fiber_perlin_enable, false)                                                          \
    X(Value, std::vector<float>, wood_fiber_perlin_prof, createDefaultArray(2.0f, 0.2f))                     \
    X(Value, float, wood_fiber_perlin_scale_z, 0.1f)                                                         \
    X(Value, bool, wood_fiber_cosine_enable, false)                                                          \
    X(Value, std::vector<float>, wood_fiber_cosine_prof, createDefaultArray(1.0f, 0.1f))                     \
    X(Value, bool, wood_growth_perlin_enable, false)                                                         \
    X(Value, std::vector<float>, wood_growth_perlin_prof, createDefaultArray(0.5f, 0.5f))                    \
    X(Value, bool, wood_diffuse_perlin_enable, false)                                                        \
    X(Value, std::vector<float>, wood_diffuse_perlin_prof, createDefaultArray(0.1f, 0.5f))                   \
    X(Value, float, wood_diffuse_perlin_scale_z, 0.1f)                                                       \
    X(Value, bool, wood_secondary_perlin_enable, false)                                                      \
    X(Value, std::vector<float>, wood_secondary_perlin_prof, createDefaultArray(0.1f, 0.5f))                 \
    X(Value, float, wood_secondary_perlin_scale_z, 0.1f)                                                     \
    X(Value, bool, wood_earlycolor_perlin_enable, false)                                                     \
    X(Value, std::vector<float>, wood_earlycolor_perlin_prof, createDefaultArray(12.0f, 0.5f))               \
    X(Value, bool, wood_latecolor_perlin_enable, false)                                                      \
    X(Value, std::vector<float>, wood_latecolor_perlin_prof, createDefaultArray(12.0f, 0.5f))                \
    X(Value, bool, wood_curly_distortion_enable, false)                                                      \
    X(Texture, wood_curly_distortion_map)                                                                    \
    X(Value, float, wood_curly_distortion_scale, 0.25f)

// Base of the physically based kinds; never made by itself. Beside its parameters it holds the outline of
// one tile, which only the host sets.
class ULSI_API ZellMaterial : public AMaterial, public AExtraColorAndAlpha {
public:
    ZellMaterial();

    ULSI_DECLARE_PARAMETERS(ULSI_ZELLMATERIAL_PARAMETERS)

    // The tile's vertices.
    void set_TileVertices(const std::vector<lum::Vec2f>& vertices);
    const std::vector<lum::Vec2f>& get_TileVertices() const;
    void clear_TileVertices();
    // One normal per tile edge; there is no getter.
    void set_TileNormalToEdges(const std::vector<lum::Vec3f>& normals);
    void clear_TileNormalToEdges();

    // The 3 x 3 texture transform of the first parameter of the fixed priority list that the material has
    // and that links a texture: a bump map on "surface_normal", a bitmap on the others. The identity when
    // none links one, and also when that first one links a description of another kind.
    lum::Mat3f getPriorityTextureTransform();

    // A decal, a glazing, or a cutout map bound with a valid renderer texture.
    bool isTransparent() const override;

protected:
    ~ZellMaterial() override;

    virtual bool isDecal() const;
    virtual bool isGlazing() const;

    // The common update, run by every kind right after it has its renderer shader: tiling, surface, the
    // normal map, the five common maps and the transparency hint.
    void updateShader(lum::THandle& shader);

    // Binds the bitmap linked to the parameter `key` into texture and writes "u_" key "_map_transform",
    // "u_" key "_map_amount" (one float for one channel, else three), "u_use_" key "_map" and "u_" key
    // "_map". The use flag and the return value say whether a renderer texture is bound: false without a
    // bitmap (a procedural description counts as none), before init and for an unreadable image.
    bool setTextureUniforms(const UnicodeString& key, TextureRef& texture, bool linearize, int channels,
                            float amountScale, bool mipmapped, bool transparentBorder);

    // sRGB decoding of one component, whatever the library's linearization mode.
    static float linearize(float component);
    // The first three components linearized; alpha is dropped.
    static lum::Vec3f Vec4fToLinear3f(lum::Vec4f color);
    // The first three components unchanged.
    static lum::Vec3f Vec4fTo3f(lum::Vec4f color);

    std::vector<lum::Vec2f> TileVertices;
    std::vector<lum::Vec3f> TileNormalToEdges;

    // The renderer textures last bound for the common maps.
    TextureRef m_normalMap;
    TextureRef m_cutoutMap;
    TextureRef m_roughnessMap;
    TextureRef m_albedoMap;
    TextureRef m_anisotropyMap;
    TextureRef m_rotationMap;
};

// Diffuse and specular with optional translucency and emission; a decal when its albedo bitmap is one.
class ULSI_API ZellOpaque : public ZellMaterial {
public:
    ZellOpaque();

    ULSI_DECLARE_PARAMETERS(ULSI_ZELLOPAQUE_PARAMETERS)

    AShader* instantiate() const override;

protected:
    ~ZellOpaque() override;
    bool updateHandle() override;
    bool isDecal() const override;

    TextureRef m_f0Map;
    TextureRef m_albedoMap;
    TextureRef m_mfpModifierMap;
    TextureRef m_luminanceModifierMap;

private:
    // The chosen texture-coordinate set with two components, and the four full sets unless one of them
    // is the chosen one.
    void returnVaryingInfo(varyingInfoData& data) override;
};

class ULSI_API ZellMetal : public ZellMaterial {
public:
    ZellMetal();

    ULSI_DECLARE_PARAMETERS(ULSI_ZELLMETAL_PARAMETERS)

    AShader* instantiate() const override;

protected:
    ~ZellMetal() override;
    bool updateHandle() override;
    void returnVaryingInfo(varyingInfoData& data) override;

    TextureRef m_f0Map;
};

// A base surface under a second specular layer.
class ULSI_API ZellLayered : public ZellMaterial {
public:
    ZellLayered();

    ULSI_DECLARE_PARAMETERS(ULSI_ZELLLAYERED_PARAMETERS)

    AShader* instantiate() const override;

protected:
    ~ZellLayered() override;
    bool updateHandle() override;
    void returnVaryingInfo(varyingInfoData& data) override;

    TextureRef m_f0Map;
    TextureRef m_bottomF0Map;
    TextureRef m_diffuseMap;
    TextureRef m_roughnessMap;
    TextureRef m_normalMap;
    TextureRef m_fractionMap;
    TextureRef m_anisotropyMap;
    TextureRef m_rotationMap;
};

// A refracting medium that reaches its colour after a distance.
class ULSI_API ZellTransparent : public ZellMaterial {
public:
    ZellTransparent();

    ULSI_DECLARE_PARAMETERS(ULSI_ZELLTRANSPARENT_PARAMETERS)

    AShader* instantiate() const override;
    bool isTransparent() const override;

protected:
    ~ZellTransparent() override;
    bool updateHandle() override;
    void returnVaryingInfo(varyingInfoData& data) override;
};

// A thin transmissive layer such as window glass.
class ULSI_API ZellGlazing : public ZellMaterial {
public:
    ZellGlazing();

    ULSI_DECLARE_PARAMETERS(ULSI_ZELLGLAZING_PARAMETERS)

    AShader* instantiate() const override;

protected:
    ~ZellGlazing() override;
    bool updateHandle() override;
    void returnVaryingInfo(varyingInfoData& data) override;
    bool isGlazing() const override;

    TextureRef m_f0Map;
    TextureRef m_transmissionColorMap;
    TextureRef m_transmissionRoughnessMap;
};

// Procedural wood grown from a virtual tree.
class ULSI_API ZellWood : public ZellMaterial {
public:
    ZellWood();

    ULSI_DECLARE_PARAMETERS(ULSI_ZELLWOOD_PARAMETERS)

    AShader* instantiate() const override;

protected:
    ~ZellWood() override;
    bool updateHandle() override;
    void returnVaryingInfo(varyingInfoData& data) override;

    TextureRef m_curlyDistortionMap;

private:
    // The profile of one band.
    std::vector<float> createDefaultArray(const float& period, const float& weight) const;
};

} // namespace Ulvo::LumoraShaderInterface
