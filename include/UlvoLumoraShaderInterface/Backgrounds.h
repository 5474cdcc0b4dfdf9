#pragma once

#include "UlvoLumoraShaderInterface/AEnvironment.h"
#include "UlvoLumoraShaderInterface/Export.h"
#include "UlvoLumoraShaderInterface/ParameterAccessors.h"
#include "UlvoLumoraShaderInterface/Texture.h"
#include "UlvoLumoraShaderInterface/Tileable.h"
#include "UlvoLumoraShaderInterface/ToneMapping.h"

#include "lum/types.h"

// The three backgrounds the host constructs itself: a colour or image with an environment image, a picture,
// and a colour gradient. Each is an environment with the tone-mapping and tiling mix-ins; deleting one
// through a pointer to either mix-in ends the whole background. Colours are sent as they stand, without
// linearization. None can be cloned.
namespace Ulvo::LumoraShaderInterface {

// A colour linked to a bitmap shows that image. "environmentImage" is not registered: only the host links it,
// through set_linked_texture_environmentImage; no asset fills it.
#define ULSI_SIMPLE_BACKGROUND_ENVIRONMENT_PARAMETERS(X)                                                     \
    X(Value, lum::Vec3f, backgroundColor, (lum::Vec3f{0.5f, 0.5f, 0.5f}))                                    \
    X(Value, bool, useEnvironmentImage, false)                                                               \
    X(Value, lum::Mat3f, environmentMatrix, lum::Mat3f())                                                    \
    X(Value, bool, environmentImageHasCubeFormat, true)                                                      \
    X(UnregisteredTexture, environmentImage)                                                                 \
    X(Value, bool, useVirtualGroundProjection, false)                                                        \
    X(Value, lum::Vec3f, environmentCameraPosition, (lum::Vec3f{0.0f, 1.5f, 0.0f}))                          \
    X(Value, float, virtualGroundPlaneHeight, 0.0f)                                                          \
    X(Value, lum::Vec3f, virtualGroundOrientation, (lum::Vec3f{0.0f, 1.0f, 0.0f}))

// Shader "SimpleBackground": a plain colour or the image linked to it, and an environment image (a cube map
// or a latitude-longitude image) that can be projected onto a virtual ground plane. The debug variable
// "SimpleBackgroundEnvironment_use_virtual_ground_projection_override" (2 by default: the parameter decides;
// 1 on, 0 off) overrides the projection at each update.
class ULSI_API SimpleBackgroundEnvironment : public AEnvironment, public IToneMapping, public ITileable {
public:
    SimpleBackgroundEnvironment();

    ULSI_DECLARE_PARAMETERS(ULSI_SIMPLE_BACKGROUND_ENVIRONMENT_PARAMETERS)

protected:
    ~SimpleBackgroundEnvironment() override;
    // False only when the shader cannot be made; an image that cannot be loaded is switched off.
    bool updateHandle() override;

private:
    void updateBackgroundImage(lum::THandle& shader);
    void updateEnvironmentImage(lum::THandle& shader);

    // Kept between updates; the texture of the other format stays while the cube flag changes, until a load
    // fails.
    TextureRef backgroundImageRef;
    TextureRef environmentCubeRef;
    TextureRef environmentLatLongRef;
};

// The picture's layout: fitted to the screen, or placed by offset and scale against the render target, or
// repeated as tiles; the rotation angle (radians) is sent as whole quarter turns.
#define ULSI_BACKGROUND_IMAGE_PARAMETERS(X)                                                                  \
    X(Value, lum::Vec3f, background_color, (lum::Vec3f{0.7f, 0.7f, 0.7f}))                                   \
    X(Texture, background_texture)                                                                           \
    X(Value, lum::Vec2i, backgroundImageOffset, (lum::Vec2i{0, 0}))                                          \
    X(Value, lum::Vec2f, backgroundImageScale, (lum::Vec2f{1.0f, 1.0f}))                                     \
    X(Value, bool, backgroundImageFitToScreen, true)                                                         \
    X(Value, bool, backgroundImageUseTiling, false)                                                          \
    X(Value, bool, backgroundImageFixedAspectRatio, false)                                                   \
    X(Value, lum::Vec2i, backgroundImageResolution, (lum::Vec2i{0, 0}))                                      \
    X(Value, float, backgroundImageRotationAngle, 0.0f)                                                      \
    X(Value, lum::Vec2i, backgroundRenderTargetResolution, (lum::Vec2i{0, 0}))

// Shader "ImageBackground": a picture (the bitmap linked to "background_texture") over a colour.
class ULSI_API BackgroundImage : public AEnvironment, public IToneMapping, public ITileable {
public:
    BackgroundImage();

    ULSI_DECLARE_PARAMETERS(ULSI_BACKGROUND_IMAGE_PARAMETERS)

protected:
    ~BackgroundImage() override;
    // False when the shader cannot be made, and when the layout needs a resolution with a zero component:
    // the uniforms sent before the check stay sent, the picture and the tiling values are not sent.
    bool updateHandle() override;

private:
    TextureRef backgroundTextureRef;
};

#define ULSI_BACKGROUND_GRADIENT_PARAMETERS(X)                                                               \
    X(Value, bool, gradientUseTwoColors, true)                                                               \
    X(Value, lum::Vec3f, gradientColorTop, (lum::Vec3f{0.7f, 0.7f, 0.7f}))                                   \
    X(Value, lum::Vec3f, gradientColorBottom, (lum::Vec3f{0.7f, 0.7f, 0.7f}))                                \
    X(Value, lum::Vec3f, gradientColorMiddle, (lum::Vec3f{0.7f, 0.7f, 0.7f}))                                \
    X(Value, float, gradientRotationAngle, 0.0f)

// Shader "GradientBackground": two colours, or three with the middle one, turned by an angle (radians). The
// middle colour is sent whatever "gradientUseTwoColors" holds.
class ULSI_API BackgroundGradient : public AEnvironment, public IToneMapping, public ITileable {
public:
    BackgroundGradient();

    ULSI_DECLARE_PARAMETERS(ULSI_BACKGROUND_GRADIENT_PARAMETERS)

protected:
    ~BackgroundGradient() override;
    bool updateHandle() override;
};

} // namespace Ulvo::LumoraShaderInterface
