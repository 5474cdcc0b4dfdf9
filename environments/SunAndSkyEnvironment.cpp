/*
 * Fills the sky shader from the environment's parameters. updateHandle creates the shader when
 * there is none, sends the plain values through sendSky, then works out the sun direction with z
 * as height and sends it with the ground factor and haze. The cloud and sky images come last, each
 * bound by its own method. A cloud preset picked by skyCloudMapOverride is linked as the haze
 * texture before that, because bindCloudImage takes its image from there. An image that is absent
 * or fails to load switches its map off and does not fail the update.
 */
#include "UlvoLumoraShaderInterface/SunAndSkyEnvironment.h"

#include "UlvoLumoraShaderInterface/InterfaceUtil.h"
#include "UlvoLumoraShaderInterface/StatusCode.h"
#include "UlvoLumoraShaderInterface/TextureInfoBitmap.h"
#include "core/EditBracket.h"
#include "core/FiniteQuotient.h"
#include "core/VectorMath.h"
#include "environments/CloudPresets.h"
#include "lights/SunPosition.h"

#include "lum/lum.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace Ulvo::LumoraShaderInterface {

namespace {

constexpr const wchar_t* kShaderName = L"hvd_lmsh_Env_Sky";
constexpr const char* kLibraryFileVariable = "MARL_LIBRARY_FILE";

// Floor of the "haze" uniform. updateHandle adds 2 to the haze parameter, so 0 gives 2 and 3 gives
// 5, while a negative haze is held at 2.
constexpr float kMinimumTurbidity = 2.0f;
// The sun's angular radius in radians per unit of "sun_disk_scale".
constexpr float kSunDiskRadius = 0.0465f;
// Half a degree: the band above the horizon that the shader blends.
constexpr float kHorizonBand = 0.00872665f;
// Lowest height of the sun above the horizon that the sky is drawn with; a lower sun dims the ground.
constexpr float kLowestSunHeight = 0.001f;

// Cloud images repeat in both directions.
constexpr auto kCloudRepeat = static_cast<TextureInfo_UnifiedBitmap::textureRepeatMode>(1);

// Sends the values that do not depend on the sun's direction; updateHandle sends the rest. The
// shader must already be open for editing, as no bracket is taken here.
void sendSky(const SunAndSkyEnvironment& sky, lum::Shader& shader)
{
    const lum::Vec3f unitConversion = sky.get_rgb_unit_conversion();
    shader.setUniform4f("ground_color", sky.get_ground_color());
    shader.setUniform1f("multiplier", finiteQuotient(sky.get_multiplier(), sky.get_photometric_scale()));
    shader.setUniform1b("y_is_up", sky.get_y_is_up());
    shader.setUniform4f("rgb_unit_conversion",
                        lum::Vec4f{unitConversion.x, unitConversion.y, unitConversion.z, 1.0f});
    shader.setUniform1b("backgroundOn", sky.get_backgroundOn());
    shader.setUniform1f("redblueshift", sky.get_redblueshift());
    shader.setUniform1f("saturation", sky.get_saturation());
    shader.setUniform1f("horizon_height", sky.get_horizon_height());
    shader.setUniform1f("horizon_blur", sky.get_horizon_blur() * 0.1f);
    shader.setUniform4f("night_color", sky.get_night_color());
    shader.setUniform1f("sun_disk_intensity", sky.get_sun_disk_intensity());
    shader.setUniform1f("sun_disk_scale", sky.get_sun_disk_scale());
    shader.setUniform1f("sun_glow_intensity", sky.get_sun_glow_intensity());
    shader.setUniform4f("sun_color", sky.get_sun_color());
    shader.setUniform1b("illuminationOn", sky.get_illuminationOn());
    // A cosine can be compared directly with the dot product of two unit vectors. A scale of 1
    // gives cos(0.0465), about 0.9989, and a scale of 2 about 0.9957.
    shader.setUniform1f("sun_region", std::cos(sky.get_sun_disk_scale() * kSunDiskRadius));
    shader.setUniform1f("horizon_region", std::sin(kHorizonBand));
}

} // namespace

SunAndSkyEnvironment::SunAndSkyEnvironment()
{
    ULSI_REGISTER_PARAMETERS(ULSI_SUNANDSKYENVIRONMENT_PARAMETERS);
}

SunAndSkyEnvironment::~SunAndSkyEnvironment() = default;

// Changes the direction in place. The swap comes first so that z is the height when the offset
// lowers it: with y up, (0, 1, 0) becomes (0, 0, 1), and an offset of 0.1 leaves (0, 0, 0.9). The
// result may no longer have unit length, so updateHandle normalizes it again.
void SunAndSkyEnvironment::adjustDirection(lum::Vec3f& direction, bool swapYZ, float offset)
{
    if (swapYZ) std::swap(direction.y, direction.z);
    if (offset != 0.0f) direction.z -= offset;
}

bool SunAndSkyEnvironment::updateHandle()
{
    // An existing shader is kept and refilled. Failing to create one is the only case in which
    // this method returns false.
    if (!hasValidHandle() && !createNewLumoraShader(UnicodeString(kShaderName), UnicodeString(), false))
        return false;
    AEnvironment::updateHandle();

    {
        // The enclosing scope ends this edit before the image methods open their own brackets on
        // the same handle.
        EditBracket<lum::Shader> shader(getHandle());
        lum::Vec3f direction = sunDirectionOf(*this);
        if (shader) sendSky(*this, *shader.get());

        direction = normalizedOrZero(direction);
        adjustDirection(direction, get_y_is_up(), get_horizon_height() / 10.0f);
        float groundFactor = 1.0f;
        // The factor must be read before the height is clamped. A height of -0.3 dims the ground
        // to 0.7 and is then raised to 0.001; a height of 0.0005 is raised too, but leaves the
        // factor at 1.
        if (direction.z < kLowestSunHeight) {
            if (direction.z < 0.0f) groundFactor = 1.0f + direction.z;
            direction.z = kLowestSunHeight;
        }
        direction = normalizedOrZero(direction);
        if (shader) {
            shader->setUniform1f("ground_factor", groundFactor);
            shader->setUniform3f("adj_sun_direction", direction);
            shader->setUniform1f("haze", std::max(kMinimumTurbidity, get_haze() + 2.0f));
        }
    }

    // A value in the preset range replaces the linked cloud image, and 0 makes bindCloudImage use
    // none. Other values leave the linked image in use.
    const int cloudOverride = skyCloudMapOverride.value();
    if (cloudOverride >= kFirstCloudPreset && cloudOverride <= kLastCloudPreset) {
        const UnicodeString preset = cloudPresetPath(cloudOverride, std::getenv(kLibraryFileVariable));
        if (!preset.empty()) {
            TextureInfo_UnifiedBitmap bitmap;
            bitmap.set_fileName(preset);
            set_linked_texture_haze(&bitmap);
        }
    }
    bindCloudImage();
    bindSkyImage();
    return true;
}

void SunAndSkyEnvironment::bindCloudImage()
{
    EditBracket<lum::Shader> shader(getHandle());
    const auto* clouds = dynamic_cast<const TextureInfo_UnifiedBitmap*>(get_linked_texture_haze());
    bool bound = false;
    if (clouds && skyCloudMapOverride.value() != 0) {
        // A failed load drops the reference, so that valid() below is false and an earlier image
        // is not bound in place of the new one.
        if (InterfaceUtil::createTexture(cloudTextureRef, clouds->get_fileName(), kCloudRepeat, kCloudRepeat,
                                         false, false, true) != StatusSuccess)
            cloudTextureRef.clear();
        bound = cloudTextureRef.valid();
    } else {
        cloudTextureRef.clear();
    }
    // Tested only here, so the texture reference follows the linked image even when the shader
    // cannot be edited.
    if (!shader) return;
    shader->setUniform1b("use_cloud_map", bound);
    if (bound) shader->setUniformTexture2D("cloud_map", cloudTextureRef.handle());
}

// Follows the same steps as bindCloudImage, but takes repeat and inversion from the image and
// binds a cube texture. A linked texture of another class counts as none, since the cast then
// gives null.
void SunAndSkyEnvironment::bindSkyImage()
{
    EditBracket<lum::Shader> shader(getHandle());
    const TextureInfo* linked = get_linked_texture_sky_texture();
    if (const auto* image = dynamic_cast<const TextureInfo_UnifiedBitmap*>(linked)) {
        if (InterfaceUtil::createTexture(skyTextureRef, image->get_fileName(), image->get_repeatU(),
                                         image->get_repeatV(), image->get_invert(), true,
                                         true) != StatusSuccess)
            skyTextureRef.clear();
    } else {
        skyTextureRef.clear();
    }
    const bool bound = skyTextureRef.valid();
    if (!shader) return;
    shader->setUniform1b("use_sky_map", bound);
    if (bound) shader->setUniformTextureCube("sky_map", skyTextureRef.handle());
}

} // namespace Ulvo::LumoraShaderInterface
