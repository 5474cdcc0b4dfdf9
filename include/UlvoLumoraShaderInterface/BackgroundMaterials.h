#pragma once

#include "UlvoLumoraShaderInterface/AExtraColorAndAlpha.h"
#include "UlvoLumoraShaderInterface/AMaterial.h"
#include "UlvoLumoraShaderInterface/Export.h"
#include "UlvoLumoraShaderInterface/ParameterAccessors.h"
#include "UlvoLumoraShaderInterface/Texture.h"

#include "lum/types.h"

// The two surface materials of the scene's surroundings, which the host constructs itself and attaches to
// its own geometry: a backdrop that shows the background, and the ground onto which the environment image is
// projected. Both read the vertex varying "uv".
namespace Ulvo::LumoraShaderInterface {

// The diffuse map (linked to "diffuse_color") is used only on a ground plane or in a showroom; the cutout map
// only with "cutout_enable". The background texture is loaded whether or not "has_background_texture" is on.
#define ULSI_BACKGROUND_GEOMETRY_PARAMETERS(X)                                                               \
    X(Value, bool, has_background_texture, false)                                                            \
    X(Value, bool, use_background_texture_as_mask, false)                                                    \
    X(Value, lum::Vec3f, emissive_scale, (lum::Vec3f{1.0f, 1.0f, 1.0f}))                                     \
    X(Texture, background_texture)                                                                           \
    X(Value, float, glossiness, 1.0f)                                                                        \
    X(Value, float, brdf_curve_power, 5.0f)                                                                  \
    X(Value, float, brdf00_reflectivity, 0.1f)                                                               \
    X(Value, float, brdf90_reflectivity, 1.0f)                                                               \
    X(Value, bool, cutout_enable, false)                                                                     \
    X(Texture, cutout_map)                                                                                   \
    X(Value, lum::Vec4f, diffuse_color, (lum::Vec4f{0.0f, 0.0f, 0.0f, 1.0f}))                                \
    X(Value, bool, ground_plane, false)                                                                      \
    X(Value, bool, showroom, false)

// Shader "BackgroundGeometry": the background texture on the backdrop (optionally only as a mask), a diffuse
// colour or map, a glossy reflection, a cutout map and an emissive scale. The diffuse colour is linearized
// by the library's mode; the extra colour of the mix-in reaches the shader only through its Apply.
class ULSI_API BackgroundGeometry : public AMaterial, public AExtraColorAndAlpha {
public:
    BackgroundGeometry();

    // A new backdrop with every default; clone copies the parameters, not the mix-in or the textures.
    AShader* instantiate() const override;

    ULSI_DECLARE_PARAMETERS(ULSI_BACKGROUND_GEOMETRY_PARAMETERS)

protected:
    ~BackgroundGeometry() override;
    // False only when the shader cannot be made; an image that cannot be loaded is switched off.
    bool updateHandle() override;
    void returnVaryingInfo(varyingInfoData& data) override;

private:
    // Kept between updates: an image made once is taken again from the texture cache while it stays linked.
    TextureRef backgroundTextureRef;
    TextureRef cutoutMapRef;
    TextureRef diffuseMapRef;
};

// "ground_orientation" only chooses the axis of the camera height; "ground_radius" applies when above 0,
// else the radius is ten times that height (negative for a camera below the origin).
#define ULSI_ENVIRONMENT_GROUND_PARAMETERS(X)                                                                \
    X(Value, bool, enabled, true)                                                                            \
    X(Texture, environment_image)                                                                            \
    X(Value, bool, environment_image_has_cube_format, true)                                                  \
    X(Value, lum::Mat3f, environment_matrix, lum::Mat3f())                                                   \
    X(Value, lum::Vec3f, environment_camera_position, (lum::Vec3f{0.0f, 1.5f, 0.0f}))                        \
    X(Value, lum::Vec3f, upper_hemisphere_average_color, (lum::Vec3f{1000.0f, 1000.0f, 1000.0f}))            \
    X(Value, bool, reflections, false)                                                                       \
    X(Value, float, roughness, 0.0f)                                                                         \
    X(Value, lum::Vec3f, ground_orientation, (lum::Vec3f{0.0f, 1.0f, 0.0f}))                                 \
    X(Value, float, ground_radius, -1.0f)                                                                    \
    X(Value, lum::Vec3f, ground_center, (lum::Vec3f{0.0f, 0.0f, 0.0f}))                                      \
    X(Value, bool, use_pivot_based_projection, true)                                                         \
    X(Value, bool, use_ground_solid_color, false)                                                            \
    X(Value, lum::Vec3f, ground_solid_color, (lum::Vec3f{0.3f, 0.3f, 0.3f}))

// Shader "EnvironmentGround", made from the text last generated for that name when it was generated for the
// same graphs: the environment image (a cube map or a latitude-longitude image) seen from the environment
// camera, projected onto a ground disc. The debug variables "environment_ground_camera_position" with
// "environment_ground_camera_position_override", "environment_ground_reflections",
// "environment_ground_roughness", "environment_ground_radius" and
// "environment_ground_use_pivot_based_projection" override the parameters at each update. It cannot be
// cloned and is never transparent.
class ULSI_API EnvironmentGround : public AMaterial {
public:
    EnvironmentGround();

    ULSI_DECLARE_PARAMETERS(ULSI_ENVIRONMENT_GROUND_PARAMETERS)

    bool isTransparent() const override;

protected:
    ~EnvironmentGround() override;
    // False only when the shader cannot be made; an image that cannot be loaded is unbound.
    bool updateHandle() override;
    void returnVaryingInfo(varyingInfoData& data) override;

private:
    // The radius uniform from the effective camera position.
    float groundRadiusFromCamera(const lum::Vec3f& camera) const;

    // Kept between updates; the texture of the other format stays while the cube flag changes, until an
    // update binds no image.
    TextureRef environmentLatLongRef;
    TextureRef environmentCubeRef;
};

} // namespace Ulvo::LumoraShaderInterface
