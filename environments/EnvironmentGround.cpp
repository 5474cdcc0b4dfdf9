/*
 * Feeds the shader of a ground that shows an environment image. An update makes sure of the
 * handle, loads and binds the image or unbinds both formats, then works out the camera position
 * and sends the remaining values in one edit. Debug variables can replace the camera, radius,
 * roughness and two switches; they are read at each update, so a change takes effect at the next
 * one. The camera is settled first because the ground radius may be derived from it.
 */
#include "UlvoLumoraShaderInterface/BackgroundMaterials.h"

#include "UlvoLumoraShaderInterface/DVar.h"
#include "UlvoLumoraShaderInterface/TextureInfoBitmap.h"
#include "core/AlmostEqualUlps.h"
#include "core/EditBracket.h"
#include "environments/EnvironmentImage.h"

#include "lum/lum.h"

#include <vector>

namespace Ulvo::LumoraShaderInterface {

namespace {

constexpr lum::THandle kNoTexture = lum::invalidHandle(lum::ClassTexture);

// The ground's debug variables. Every name has a second definition that nothing reads: the console lists
// both entries, a setting by name sets both and counts two, and a setting by the console's index reaches one
// entry, which matters only when it is one the ground reads.
struct EnvironmentGroundDVars {
    // Used instead of the parameter while cameraPositionOverride is on.
    DVarDoubleArray cameraPosition{"environment_ground_camera_position", 3, 0.0};
    // A separate switch is needed because every position, the default of zeros included, is a
    // possible camera position, so no value could mean "not set".
    DVarBool cameraPositionOverride{"environment_ground_camera_position_override", false};
    DVarTristate reflections{"environment_ground_reflections", DVarTristate::unchanged};
    // 0 or more replaces the parameter.
    DVarDouble roughness{"environment_ground_roughness", -1.0};
    // Above 0 replaces the radius.
    DVarDouble radius{"environment_ground_radius", -1.0};
    DVarTristate usePivotBasedProjection{"environment_ground_use_pivot_based_projection",
                                         DVarTristate::unchanged};
};

EnvironmentGroundDVars environmentGroundDVars;
EnvironmentGroundDVars environmentGroundDVarsSecondDefinition;

// The tolerance covers rounding only. An up axis of another length, such as (0, 0, 2), does not
// match (0, 0, 1).
bool almostEqualVectors(const lum::Vec3f& a, const lum::Vec3f& b)
{
    return almostEqualUlps(a.x, b.x) && almostEqualUlps(a.y, b.y) && almostEqualUlps(a.z, b.z);
}

// The override replaces all three coordinates together. Indexes 0 to 2 rely on the variable being
// declared with three elements.
lum::Vec3f effectiveCameraPosition(const lum::Vec3f& parameter)
{
    if (!environmentGroundDVars.cameraPositionOverride.value()) return parameter;
    const std::vector<double> position = environmentGroundDVars.cameraPosition.values();
    return lum::Vec3f{static_cast<float>(position[0]), static_cast<float>(position[1]),
                      static_cast<float>(position[2])};
}

} // namespace

EnvironmentGround::EnvironmentGround()
{
    ULSI_REGISTER_PARAMETERS(ULSI_ENVIRONMENT_GROUND_PARAMETERS);
}

EnvironmentGround::~EnvironmentGround() = default;

bool EnvironmentGround::isTransparent() const
{
    return false;
}

void EnvironmentGround::returnVaryingInfo(varyingInfoData& data)
{
    data.insert(varyingInfo("uv", VaryingFloat2, VaryingGeneric));
}

// Takes the camera as an argument so that updateHandle can pass the overridden position instead of
// the parameter.
float EnvironmentGround::groundRadiusFromCamera(const lum::Vec3f& camera) const
{
    // The plain coordinate along the up axis, sign kept: not measured from the ground centre.
    const lum::Vec3f orientation = ground_orientation_.value();
    // Z and X are recognised as up axes; every other orientation, tilted ones included, falls back
    // to y. For camera (1, 2, 3) and no radius set, up (0, 0, 1) gives 10 * 3 = 30 and up (0, 1,
    // 0) gives 20.
    const float height = almostEqualVectors(orientation, lum::Vec3f{0.0f, 0.0f, 1.0f})   ? camera.z
                         : almostEqualVectors(orientation, lum::Vec3f{1.0f, 0.0f, 0.0f}) ? camera.x
                                                                                         : camera.y;
    float radius = ground_radius_.value() > 0.0f ? ground_radius_.value() : 10.0f * height;
    // Applied last, so a positive variable wins over both the parameter and the derived radius.
    const double forced = environmentGroundDVars.radius.value();
    if (forced > 0.0) radius = static_cast<float>(forced);
    return radius;
}

bool EnvironmentGround::updateHandle()
{
    if (!hasValidHandle() &&
        !createNewLumoraShader(UnicodeString(L"EnvironmentGround"), UnicodeString(), true))
        return false;
    lum::THandle& shader = getHandle();

    const bool cube = environment_image_has_cube_format_.value();
    bool bound = false;
    if (const auto* bitmap =
            dynamic_cast<const TextureInfo_UnifiedBitmap*>(environment_image_.getLinkedTexture())) {
        // A successful load binds only the uniform of the chosen format; use_envmap_latlong, sent
        // further down, tells the shader which of the two to use.
        bound = loadEnvironmentImage(*bitmap, cube, environmentCubeRef, environmentLatLongRef);
        EditBracket<lum::Shader> edit(shader);
        if (edit && bound && cube)
            edit->setUniformTextureCube("environment_map_cube", environmentCubeRef.handle());
        if (edit && bound && !cube)
            edit->setUniformTexture2D("environment_map_latlong", environmentLatLongRef.handle());
    }
    // Reached when nothing is linked, when the linked description is not a bitmap, and when the
    // load failed. Both references are released, so both uniforms are reset too; otherwise the
    // shader would go on naming released textures.
    if (!bound) {
        environmentLatLongRef.clear();
        environmentCubeRef.clear();
        EditBracket<lum::Shader> edit(shader);
        if (edit) {
            edit->setUniformTexture2D("environment_map_latlong", kNoTexture);
            edit->setUniformTextureCube("environment_map_cube", kNoTexture);
        }
    }

    // Read once and used for both the position uniform and the radius, so the two agree even if
    // the variable is changed during the update.
    const lum::Vec3f camera = effectiveCameraPosition(environment_camera_position_.value());
    const double roughness = environmentGroundDVars.roughness.value();
    EditBracket<lum::Shader> edit(shader);
    // Still true: the result tells that the shader exists, not that the uniforms were sent.
    if (!edit) return true;
    edit->setUniform1b("enabled", enabled_.value());
    edit->setUniform3x3f("environment_matrix", false, environment_matrix_.value());
    edit->setUniform1b("use_envmap_latlong", !cube);
    edit->setUniform3f("environment_camera_position", camera);
    edit->setUniform1f("ground_radius", groundRadiusFromCamera(camera));
    edit->setUniform3f("ground_center", ground_center_.value());
    edit->setUniform3f("upper_hemisphere_average_color", upper_hemisphere_average_color_.value());
    edit->setUniform1b("reflections", environmentGroundDVars.reflections.value(reflections_.value()));
    // Here 0 is a usable forced value, unlike for the radius, so the test is >= 0 and the default
    // of -1 leaves the parameter in force.
    edit->setUniform1f("roughness", roughness >= 0.0 ? static_cast<float>(roughness) : roughness_.value());
    edit->setUniform1b("use_pivot_based_projection", environmentGroundDVars.usePivotBasedProjection.value(
                                                         use_pivot_based_projection_.value()));
    edit->setUniform1b("use_ground_solid_color", use_ground_solid_color_.value());
    // Only this color is linearized here; the hemisphere average above is sent as it is.
    edit->setUniform3f("ground_solid_color", linearizeColor(ground_solid_color_.value()));
    return true;
}

} // namespace Ulvo::LumoraShaderInterface
