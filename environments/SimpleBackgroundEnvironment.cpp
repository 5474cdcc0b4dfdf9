/*
 * Feeds a background shader that can show a plain color, a background image and an environment
 * image with an optional virtual ground. An update makes sure of the handle, runs the base update,
 * lets two helpers load and bind the images, then sends the plain values and applies tiling. The
 * texture references persist between updates, so each helper also sets the switches that tell the
 * shader whether a texture it holds is to be used.
 */
#include "UlvoLumoraShaderInterface/Backgrounds.h"

#include "UlvoLumoraShaderInterface/DVar.h"
#include "UlvoLumoraShaderInterface/InterfaceUtil.h"
#include "UlvoLumoraShaderInterface/TextureInfoBitmap.h"
#include "core/EditBracket.h"
#include "environments/EnvironmentImage.h"

#include "lum/lum.h"

namespace Ulvo::LumoraShaderInterface {

namespace {

// 2 leaves the projection to the parameter; 1 forces it on, 0 off.
DVarTristate
    useVirtualGroundProjectionOverride("SimpleBackgroundEnvironment_use_virtual_ground_projection_override",
                                       DVarTristate::unchanged);

constexpr auto kRepeat = static_cast<TextureInfo_UnifiedBitmap::textureRepeatMode>(1);
constexpr lum::THandle kNoTexture = lum::invalidHandle(lum::ClassTexture);

} // namespace

SimpleBackgroundEnvironment::SimpleBackgroundEnvironment()
{
    ULSI_REGISTER_PARAMETERS(ULSI_SIMPLE_BACKGROUND_ENVIRONMENT_PARAMETERS);
}

SimpleBackgroundEnvironment::~SimpleBackgroundEnvironment() = default;

bool SimpleBackgroundEnvironment::updateHandle()
{
    if (!hasValidHandle() &&
        !createNewLumoraShader(UnicodeString(L"SimpleBackground"), UnicodeString(), false))
        return false;
    AEnvironment::updateHandle();

    lum::THandle& shader = getHandle();
    // Each helper opens its own edit on this handle, so both run before the edit below is opened.
    updateBackgroundImage(shader);
    updateEnvironmentImage(shader);
    {
        EditBracket<lum::Shader> edit(shader);
        if (edit) {
            edit->setUniform3f("backgroundColor", backgroundColor_.value());
            edit->setUniform3x3f("environmentMatrix", false, environmentMatrix_.value());
            // The debug variable is given the parameter as its fallback and returns that while it
            // is unchanged.
            edit->setUniform1b("useVirtualGroundProjection",
                               useVirtualGroundProjectionOverride.value(useVirtualGroundProjection_.value()));
            edit->setUniform1f("virtualGroundPlaneHeight", virtualGroundPlaneHeight_.value());
            edit->setUniform3f("environmentCameraPosition", environmentCameraPosition_.value());
            edit->setUniform3f("virtualGroundOrientation", virtualGroundOrientation_.value());
        }
    }
    ApplyTilingParameters(shader);
    return true;
}

void SimpleBackgroundEnvironment::updateBackgroundImage(lum::THandle& shader)
{
    // A linked description of another kind keeps the image of the last bitmap.
    if (const TextureInfo* linked = backgroundColor_.getLinkedTexture()) {
        // The load result is not checked here; whether the reference is valid afterwards decides
        // the switch below.
        if (const auto* bitmap = dynamic_cast<const TextureInfo_UnifiedBitmap*>(linked))
            InterfaceUtil::createTexture(backgroundImageRef, bitmap->get_fileName(), kRepeat, kRepeat, false,
                                         false, false);
    } else {
        backgroundImageRef.clear();
    }

    EditBracket<lum::Shader> edit(shader);
    if (!edit) return;
    // Without an image the shader is unbound too, so it never names a texture that was released.
    edit->setUniform1b("useBackgroundImage", backgroundImageRef.valid());
    edit->setUniformTexture2D("backgroundImage", backgroundImageRef.handle());
}

// Leaves at most one of the two format switches on. Changing a switch does not unload anything: a
// texture is released only through a failed load.
void SimpleBackgroundEnvironment::updateEnvironmentImage(lum::THandle& shader)
{
    const auto* bitmap = dynamic_cast<const TextureInfo_UnifiedBitmap*>(environmentImage_.getLinkedTexture());
    if (bitmap == nullptr) {
        // Both textures stay loaded, switched off.
        EditBracket<lum::Shader> edit(shader);
        // The image uniforms can stay as they are, because the references still hold the textures
        // they name.
        if (!edit) return;
        edit->setUniform1b("useBackgroundCubeImage", false);
        edit->setUniform1b("useBackgroundLatLongImage", false);
        return;
    }

    const bool cube = environmentImageHasCubeFormat_.value();
    // Loaded before the edit opens, and also while useEnvironmentImage is off, so that parameter
    // affects only the switches.
    const bool loaded = loadEnvironmentImage(*bitmap, cube, environmentCubeRef, environmentLatLongRef);
    EditBracket<lum::Shader> edit(shader);
    if (!edit) return;
    // Sent separately because loadEnvironmentImage fixes the gain of the texture itself at 1. A
    // change of gain therefore needs no different texture.
    edit->setUniform3f("environmentGain", bitmap->get_gain());
    const bool use = useEnvironmentImage_.value();
    // With a cube image and useEnvironmentImage off, the cube texture is bound but both switches
    // end up false.
    if (loaded && cube) {
        edit->setUniformTextureCube("backgroundCubeImage", environmentCubeRef.handle());
        edit->setUniform1b("useBackgroundCubeImage", use);
        edit->setUniform1b("useBackgroundLatLongImage", false);
    } else if (loaded) {
        // After a change from cube to latitude-longitude, the cube reference keeps its texture and
        // its uniform stays bound; turning the cube switch off is what stops its use.
        edit->setUniformTexture2D("backgroundLatLongImage", environmentLatLongRef.handle());
        edit->setUniform1b("useBackgroundCubeImage", false);
        edit->setUniform1b("useBackgroundLatLongImage", use);
    } else {
        // The failed load released both textures: neither stays bound.
        edit->setUniformTextureCube("backgroundCubeImage", kNoTexture);
        edit->setUniformTexture2D("backgroundLatLongImage", kNoTexture);
        edit->setUniform1b("useBackgroundCubeImage", false);
        edit->setUniform1b("useBackgroundLatLongImage", false);
    }
}

} // namespace Ulvo::LumoraShaderInterface
