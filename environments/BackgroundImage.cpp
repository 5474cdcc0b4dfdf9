/*
 * Feeds an image background shader with placement, scale, rotation and texture. An update makes
 * sure of the handle, runs the base update, then sends the layout values in one edit and the
 * texture in a second, and applies tiling last. The chosen layout decides which resolutions are
 * required, and a zero in a required one ends the update early with false, before the texture is
 * touched.
 */
#include "UlvoLumoraShaderInterface/Backgrounds.h"

#include "UlvoLumoraShaderInterface/InterfaceUtil.h"
#include "UlvoLumoraShaderInterface/TextureInfoBitmap.h"
#include "core/AlmostEqualUlps.h"
#include "core/EditBracket.h"

#include "lum/lum.h"

namespace Ulvo::LumoraShaderInterface {

namespace {

// These numbers are sent to the shader as layoutType, so renumbering them changes what it
// receives.
enum Layout : int { FitToScreen = 0, Placed = 1, Tiled = 2 };

// pi/2, pi and 3pi/2 as floats, by turn count. Angles are not reduced to one turn: -pi/2 and 2pi give 0.
constexpr float kQuarterTurnAngles[] = {1.5707964f, 3.1415927f, 4.712389f};

int imageQuarterTurns(float angle)
{
    for (int turns = 1; turns <= 3; ++turns)
        if (almostEqualUlps(angle, kQuarterTurnAngles[turns - 1])) return turns;
    return 0;
}

bool hasZeroComponent(const lum::Vec2i& resolution)
{
    return resolution.x == 0 || resolution.y == 0;
}

} // namespace

BackgroundImage::BackgroundImage()
{
    ULSI_REGISTER_PARAMETERS(ULSI_BACKGROUND_IMAGE_PARAMETERS);
}

BackgroundImage::~BackgroundImage() = default;

bool BackgroundImage::updateHandle()
{
    if (!hasValidHandle() &&
        !createNewLumoraShader(UnicodeString(L"ImageBackground"), UnicodeString(), false))
        return false;
    AEnvironment::updateHandle();

    lum::THandle& shader = getHandle();
    // Fit to screen wins when tiling is switched on as well.
    const Layout layout = backgroundImageFitToScreen_.value() ? FitToScreen
                          : backgroundImageUseTiling_.value() ? Tiled
                                                              : Placed;
    const bool fixedAspectRatio = backgroundImageFixedAspectRatio_.value();
    {
        EditBracket<lum::Shader> edit(shader);
        if (edit) {
            edit->setUniform3f("backgroundColor", background_color_.value());
            edit->setUniform2f("uv_scale", backgroundImageScale_.value());
            edit->setUniform2i("uv_offset", backgroundImageOffset_.value());
            edit->setUniform1i("layoutType", layout);
        }
        // Only a fit to screen with a free aspect ratio needs no image resolution. With a fixed
        // ratio, 1920 x 0 returns false here, after the uniforms above were already sent. The
        // check runs even if the edit did not open.
        if (layout != FitToScreen || fixedAspectRatio) {
            if (hasZeroComponent(backgroundImageResolution_.value())) return false;
            if (edit) edit->setUniform2i("imageResolution", backgroundImageResolution_.value());
        }
        if (edit) edit->setUniform1b("keepAspectRatio", fixedAspectRatio);
        if (layout != FitToScreen) {
            if (hasZeroComponent(backgroundRenderTargetResolution_.value())) return false;
            if (edit) edit->setUniform2i("renderTargetResolution", backgroundRenderTargetResolution_.value());
        }
        if (edit)
            edit->setUniform1i("imageRotationAngle",
                               imageQuarterTurns(backgroundImageRotationAngle_.value()));
    }

    // No picture, or one that cannot be loaded, releases the texture and unbinds it, so that the shader
    // neither shows an image the host took away nor names a texture that was released.
    const auto* bitmap =
        dynamic_cast<const TextureInfo_UnifiedBitmap*>(background_texture_.getLinkedTexture());
    // The result of the load is not looked at; the handle the reference holds afterwards is what
    // gets bound below.
    if (bitmap != nullptr)
        InterfaceUtil::createTexture(backgroundTextureRef, bitmap->get_fileName(), bitmap->get_repeatU(),
                                     bitmap->get_repeatV(), bitmap->get_invert(), false, false);
    else
        backgroundTextureRef.clear();
    {
        EditBracket<lum::Shader> edit(shader);
        if (edit) edit->setUniformTexture2D("backgroundImage", backgroundTextureRef.handle());
    }

    ApplyTilingParameters(shader);
    return true;
}

} // namespace Ulvo::LumoraShaderInterface
