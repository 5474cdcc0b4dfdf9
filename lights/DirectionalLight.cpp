/*
 * Drives a light defined by direction, intensity and colour. The first update creates the shader,
 * even for a light that is off; each update of a lit light then binds it to the entity, places the
 * entity from the direction and sends the linearized colour and the intensity.
 */
#include "UlvoLumoraShaderInterface/Lights.h"

#include "UlvoLumoraShaderInterface/InterfaceUtil.h"
#include "core/EditBracket.h"

#include "lum/lum.h"

namespace Ulvo::LumoraShaderInterface {

namespace {

constexpr const wchar_t* kShaderName = L"hvd_lmsh_Lgt_Direction";

} // namespace

DirectionalLight::DirectionalLight()
{
    ULSI_REGISTER_PARAMETERS(ULSI_DIRECTIONALLIGHT_PARAMETERS);
}

DirectionalLight::~DirectionalLight() = default;

bool DirectionalLight::updateHandle()
{
    if (!hasValidHandle() && !createLightShader(UnicodeString(kShaderName))) return false;

    EditBracket<lum::Entity> entity(getLightHandle());
    if (!get_On()) {
        // Off only unbinds the shader, which is kept for reuse; values changed meanwhile are sent
        // by the next update that finds the light on.
        if (entity) entity->setShader(lum::invalidHandle(lum::ClassShader));
        return true;
    }
    if (entity) {
        entity->setShader(getHandle());
        lum::Mat4f placement;
        InterfaceUtil::lookAt(get_Direction(), lum::Vec3f{}, lum::Vec3f{0.0f, 1.0f, 0.0f}, placement);
        entity->setTransform(placement);
    }
    EditBracket<lum::Shader> shader(getHandle());
    if (shader) {
        shader->setUniform1f("intensity", get_Intensity());
        shader->setUniform3f("color", linearizeColor(get_Color()));
    }
    return true;
}

} // namespace Ulvo::LumoraShaderInterface
