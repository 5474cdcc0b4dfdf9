/*
 * Updates a point, spot or directional light: gives its entity a small sphere as shape, attaches
 * or removes the shader, then creates the shader for the current type and sets its colour and
 * cone. The shape step comes first and is skipped once the shader handle is valid. Both entity
 * edits sit in blocks of their own, so each has ended before the next step starts.
 */
#include "UlvoLumoraShaderInterface/Lights.h"

#include "UlvoLumoraShaderInterface/GeometryHelper.h"
#include "core/EditBracket.h"
#include "lights/LightSupport.h"

#include "lum/lum.h"

#include <cmath>

namespace Ulvo::LumoraShaderInterface {

namespace {

// By "lightobjecttype".
constexpr const wchar_t* kShaderNames[] = {L"PointLight", L"SpotLight", L"DirectionalLight"};
// The position of the spot's name in kShaderNames; the two must change together.
constexpr int kSpot = 1;

// The sphere's budget: 60 vertices, 198 indices.
constexpr int kShapeCount = 64;

} // namespace

StandardLight::StandardLight()
{
    ULSI_REGISTER_PARAMETERS(ULSI_STANDARDLIGHT_PARAMETERS);
}

StandardLight::~StandardLight() = default;

bool StandardLight::updateHandle()
{
    const lum::THandle entity = getLightHandle();
    // Until a shader exists the shape is built and attached again at every update.
    if (!hasValidHandle() && lum::hasIndex(entity)) {
        lum::THandle geometry = getGeometryLightHandle();
        const lum::Mat4f identity;
        GeometryHelper::createSphere(geometry, kShapeCount, &identity);
        EditBracket<lum::Entity> edit(entity);
        if (edit) edit->setGeometry(geometry);
    }

    const bool lightOn = get_on();
    {
        EditBracket<lum::Entity> edit(entity);
        if (edit) edit->setShader(lightOn ? getHandle() : lum::invalidHandle(lum::ClassShader));
    }
    // A light that is off counts as updated, and its uniforms are left as they were.
    if (!lightOn) return true;

    const int type = get_lightobjecttype();
    // Checked before the name is looked up, so a type below 0 or above 2 reports failure.
    if (type < 0 || type >= static_cast<int>(sizeof kShaderNames / sizeof kShaderNames[0])) return false;
    if (!createLightShader(UnicodeString(kShaderNames[type]))) return false;

    EditBracket<lum::Shader> shader(getHandle());
    if (!shader) return true;
    const lum::Vec4f color = get_rgbLightColor();
    const float dimmer = get_dimmer();
    shader->setUniform3f("color", lum::Vec3f{dimmer * color.x, dimmer * color.y, dimmer * color.z});
    if (type == kSpot) {
        const float hotSpot = get_hotSpot();
        const float fallOff = widenedFallOff(hotSpot, get_fallOff());
        // Both angles are full cone angles in radians, hence the halving: a hot spot of pi / 2
        // gives cos(pi / 4), about 0.707.
        shader->setUniform1f("cosUmbra", std::cos(hotSpot * 0.5f));
        shader->setUniform1f("cosPenumbra", std::cos(fallOff * 0.5f));
    }
    return true;
}

} // namespace Ulvo::LumoraShaderInterface
