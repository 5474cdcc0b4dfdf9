/*
 * Updates the sun light: works out the sun's direction and zenith angle, turns the angle into a
 * colour, sends that to the shader and then places the entity by the direction. The direction must
 * come first, as the intensity depends on its zenith angle. Switching the light off only takes the
 * shader from the entity.
 */
#include "UlvoLumoraShaderInterface/SunAndSkyLight.h"

#include "UlvoLumoraShaderInterface/InterfaceUtil.h"
#include "core/EditBracket.h"
#include "lights/SunPosition.h"

#include "lum/lum.h"

namespace Ulvo::LumoraShaderInterface {

namespace {

constexpr const wchar_t* kShaderName = L"hvd_lmsh_Lgt_Sky";

} // namespace

SunAndSkyLight::SunAndSkyLight()
{
    ULSI_REGISTER_PARAMETERS(ULSI_SUNANDSKYLIGHT_PARAMETERS);
}

SunAndSkyLight::~SunAndSkyLight() = default;

bool SunAndSkyLight::updateHandle()
{
    if (!get_illuminationOn()) {
        EditBracket<lum::Entity> entity(getLightHandle());
        if (entity) entity->setShader(lum::invalidHandle(lum::ClassShader));
        return true;
    }
    if (!hasValidHandle() && !createLightShader(UnicodeString(kShaderName))) return false;

    float zenith = 0.0f;
    float azimuth = 0.0f;
    const lum::Vec3f direction = sunDirectionOf(*this, &zenith, &azimuth);
    // At a zenith angle of 90 degrees or more this is zero, so a set sun stays attached but gives
    // no light. The third argument is ignored.
    const lum::Vec3f light = calcIntensity(get_haze(), zenith, 0.0f, get_photometric_scale());
    {
        EditBracket<lum::Shader> shader(getHandle());
        if (shader) {
            const lum::Vec4f tint = get_sun_color();
            const float factor = get_intensity_factor();
            shader->setUniform3f("intensity", lum::Vec3f{light.x * tint.x * factor, light.y * tint.y * factor,
                                                         light.z * tint.z * factor});
            shader->setUniform1b("cast_shadows", get_cast_shadows());
        }
    }
    // Reached even when the shader could not be opened, so the placement is still updated.
    EditBracket<lum::Entity> entity(getLightHandle());
    if (entity) {
        entity->setShader(getHandle());
        lum::Mat4f placement;
        InterfaceUtil::lookAt(direction, lum::Vec3f{}, lum::Vec3f{0.0f, 1.0f, 0.0f}, placement);
        entity->setTransform(placement);
    }
    return true;
}

} // namespace Ulvo::LumoraShaderInterface
