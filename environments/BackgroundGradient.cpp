/*
 * Feeds a gradient background shader: an update creates the handle if there is none, runs the base
 * update, sends colors and rotation, then applies tiling. It fails only when the shader cannot be
 * created.
 */
#include "UlvoLumoraShaderInterface/Backgrounds.h"

#include "core/EditBracket.h"

#include "lum/lum.h"

namespace Ulvo::LumoraShaderInterface {

BackgroundGradient::BackgroundGradient()
{
    ULSI_REGISTER_PARAMETERS(ULSI_BACKGROUND_GRADIENT_PARAMETERS);
}

BackgroundGradient::~BackgroundGradient() = default;

bool BackgroundGradient::updateHandle()
{
    if (!hasValidHandle() &&
        !createNewLumoraShader(UnicodeString(L"GradientBackground"), UnicodeString(), false))
        return false;
    AEnvironment::updateHandle();

    lum::THandle& shader = getHandle();
    {
        // The inner scope ends this edit before ApplyTilingParameters is handed the same shader.
        EditBracket<lum::Shader> edit(shader);
        if (edit) {
            edit->setUniform1b("twoColorsOnly", gradientUseTwoColors_.value());
            edit->setUniform3f("backgroundTopColor", gradientColorTop_.value());
            edit->setUniform3f("backgroundMiddleColor", gradientColorMiddle_.value());
            edit->setUniform3f("backgroundBottomColor", gradientColorBottom_.value());
            edit->setUniform1f("rotationAngle", gradientRotationAngle_.value());
        }
    }
    ApplyTilingParameters(shader);
    return true;
}

} // namespace Ulvo::LumoraShaderInterface
