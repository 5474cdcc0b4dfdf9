/*
 * Turns photometric parameters into a shader, an emitter mesh and uniform values, all inside
 * updateHandle. The distribution selects the shader; the intensity is then brought from its units
 * to candela in scene units, the colour is worked out, and the emitter shape adds a last factor
 * before both are sent. lastDistribution records which distribution the current shader was made
 * for, so a new one is created only on a change. The global variables override single parameters
 * for all lights and are read at each update.
 */
#include "UlvoLumoraShaderInterface/GenericPhotometricLight.h"

#include "UlvoLumoraShaderInterface/InterfaceUtil.h"
#include "UlvoLumoraShaderInterface/TextureInfoBitmap.h"
#include "UlvoLumoraShaderInterface/TextureParameters.h"
#include "core/EditBracket.h"
#include "core/FiniteQuotient.h"
#include "core/InterfaceUtilTransforms.h"
#include "core/VectorMath.h"
#include "lights/LightSupport.h"
#include "lights/PhotometricLightSupport.h"
#include "lights/ies/PhotometricWeb.h"

#include "halvard/units.h"
#include "lum/lum.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace Ulvo::LumoraShaderInterface {

namespace {

constexpr double kLineLightOrientation[] = {0.0, 1.0, 0.0};

} // namespace

// Axis of the cylinder built for line shapes. Its length counts as well as its direction: (0, 2,
// 0) doubles the cylinder's length.
DVarDoubleArray LineLightOrientation("LineLightOrientation", 3, kLineLightOrientation);
// Swaps width and length only for a line under the diffuse distribution, which is drawn as a
// rectangle.
DVarBool LineLightDiffuseOrientationSwap("LineLightDiffuseOrientationSwap", false);
// -1 leaves the choice to each light; 0 to 3 index kShaderNames, and other values make the update
// of a lit light return false.
DVarInt PhotometricLightDistribution("PhotometricLightDistribution", -1);
// -1 leaves the choice to each light. Another value wins even over the linear-light flag, and one
// that names no shape builds no mesh and gives factor 1.
DVarInt PhotometricLightShape("PhotometricLightShape", -1);
// Here and in the next two, a negative value leaves the light's own parameter in use, while 0 is a
// real override. Line shapes ignore the cylinder pair.
DVarDouble PhotometricLightCylinderRadius("PhotometricLightCylinderRadius", -1.0);
DVarDouble PhotometricLightCylinderLength("PhotometricLightCylinderLength", -1.0);
DVarDouble PhotometricLightSphereRadius("PhotometricLightSphereRadius", -1.0);
DVarDouble PhotometricLightIntensityMultiplier("PhotometricLightIntensityMultiplier", 1.0);

namespace {

// By distribution.
constexpr const wchar_t* kShaderNames[] = {
    L"hvd_lmsh_Lgt_Sphere",
    L"hvd_lmsh_Lgt_Spot",
    L"hvd_lmsh_Lgt_Diffuse",
    L"hvd_lmsh_Lgt_PhotometricWeb",
};
constexpr int kDistributionCount = static_cast<int>(sizeof kShaderNames / sizeof kShaderNames[0]);
// One past the last index of kShaderNames, so a new light differs from each valid distribution and
// its first lit update creates a shader. It must move if a shader name is added.
constexpr int kNoDistribution = 4;

// By lightTempPresets, in kelvin.
constexpr float kPresetKelvin[] = {2800.0f, 3200.0f, 4200.0f, 2800.0f, 2940.0f, 4230.0f, 3450.0f,
                                   6430.0f, 4150.0f, 3000.0f, 4200.0f, 3200.0f, 4000.0f, 6000.0f,
                                   3900.0f, 6000.0f, 2100.0f, 1800.0f, 6500.0f, 5000.0f};

// Only flux, illuminance and power are tested for; any other value is treated as an intensity that
// needs no conversion.
enum IntensityUnits : int {
    UnitsIntensity = 0,
    UnitsFlux = 1,
    UnitsIlluminance = 2,
    UnitsPower = 3,
};

enum ColorUnits : int {
    ColorFromTemperature = 0,
    ColorFromRGB = 1,
};

constexpr float kFourPi = 12.566371f;
constexpr float kPi = 3.1415927f;
constexpr double kHalfLog = -0.69314718055994530942; // ln 0.5
// Dimming lowers the colour temperature by this power of the dimmer.
constexpr float kColorShiftExponent = 0.42f;
// The web's vertical span outside the web distribution, in degrees.
constexpr float kNoWebSpan = 90.0f;

// The cosine of the hot spot's half angle, kept where its logarithm is finite and negative: 0 gives the
// narrowest lobe single precision can tell, pi and more the widest.
double hotSpotCosine(float hotSpot)
{
    const float cosine = std::cos(hotSpot * 0.5f);
    return static_cast<double>(std::clamp(cosine, FLT_MIN, std::nextafter(1.0f, 0.0f)));
}

// One scene unit in the unit code 8193; 1 where the converter fails or gives no usable length.
double sceneUnitFactor(int sceneUnit)
{
    double converted = 1.0;
    if (halvard::platform::core::units::UnitsConverter::Convert(
            1.0, static_cast<halvard::platform::data::units::tUnit>(sceneUnit), converted,
            halvard::platform::data::units::kUnitInch) != 0)
        return 1.0;
    // The factor is used as a divisor, squared for the intensity and plain for the emitter's small
    // dimensions, so zero must not get through.
    return std::isfinite(converted) && converted != 0.0 ? converted : 1.0;
}

// The parameter's file name, or that of the bitmap linked to it.
UnicodeString fileNameOf(const Parameter<UnicodeString>& parameter)
{
    // The cast gives null both for a parameter without a link and for a linked texture of another
    // type; either way the parameter's own value is used.
    const auto* bitmap = dynamic_cast<const TextureInfo_UnifiedBitmap*>(parameter.getLinkedTexture());
    return bitmap != nullptr ? bitmap->get_fileName() : parameter.value();
}

// The cached image of a switched-on map with a name; otherwise none, so the shader is sent the invalid
// handle and no earlier image stays bound.
void resolveMap(TextureRef& ref, bool on, const Parameter<UnicodeString>& parameter)
{
    const UnicodeString fileName = fileNameOf(parameter);
    if (on && !fileName.empty())
        InterfaceUtil::createTexture(ref, TextureParameters(fileName, false, false));
    else
        ref.clear();
}

// Rotation about one axis for row vectors: the first axis turns towards the second.
lum::Mat4f planeTurn(int first, int second, float angle)
{
    lum::Mat4f turn;
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // Elements are at 4 * row + column, so 5 * i is on the diagonal. planeTurn(0, 1, a) takes the
    // row vector (1, 0, 0) to (cos a, sin a, 0).
    turn.m[5 * first] = c;
    turn.m[4 * first + second] = s;
    turn.m[4 * second + first] = -s;
    turn.m[5 * second] = c;
    return turn;
}

} // namespace

// Divides the flux by the integral of the lobe cos^(n-1) over the outer cone, which is 2 pi / n *
// (1 - cos^n(fallOff / 2)). With both angles at 120 degrees the cosines are 0.5, n is 2 and the
// solid angle is pi * 0.75 = 2.356, so 100 lumens give about 42.4 candela. A fallOff of 0 leaves
// no solid angle, and the non-finite quotient becomes 0.
double spotLumenToCandela(float hotSpot, float fallOff, double flux)
{
    const double hot = hotSpotCosine(hotSpot);
    const double fall = static_cast<double>(std::cos(fallOff * 0.5f));
    const double n = kHalfLog / std::log(hot) + 1.0;
    double solidAngle = 2.0 * 3.14159265358979323846 / n;
    // An outer cone whose half angle reaches 90 degrees takes in the whole hemisphere, so nothing
    // is cut from the integral.
    if (fall > 0.0) solidAngle *= 1.0 - std::pow(fall, n);
    const double candela = flux / solidAngle;
    return std::isfinite(candela) ? candela : 0.0;
}

// The exponent at which the lobe has dropped to half at the hot spot's edge: cos(hotSpot /
// 2)^decay = 0.5. 120 degrees gives 1 and 60 degrees about 4.82. The clamped cosine keeps the
// result between about 0.0079 and 1.16e7.
float spotDecay(float hotSpot)
{
    return static_cast<float>(kHalfLog / std::log(hotSpotCosine(hotSpot)));
}

lum::Mat4f webPlacementMatrix(const lum::Vec3f& rotation, const lum::Vec3f& translation,
                              const lum::Vec3f& scale)
{
    // The angles pass through degrees, as the host's own tools hold them.
    constexpr float kRadiansToDegrees = 57.295776f;
    // The two factors need not cancel exactly in single precision, so the last bits can differ
    // from the angle passed in.
    const auto roundTrip = [](float radians) { return radians * kRadiansToDegrees * kDegreesToRadians; };
    lum::Mat4f moved;
    moved.m[12] = translation.x;
    moved.m[13] = translation.y;
    moved.m[14] = translation.z;
    const lum::Mat4f aboutZ = planeTurn(0, 1, roundTrip(rotation.z));
    const lum::Mat4f aboutY = planeTurn(2, 0, roundTrip(rotation.y));
    const lum::Mat4f aboutX = planeTurn(1, 2, roundTrip(rotation.x));
    // For row vectors the leftmost matrix acts first: scale, move, then turn about z, y and x. The
    // translation is therefore not scaled but is turned: (1, 0, 0) with a quarter turn about z
    // ends at (0, 1, 0).
    return multiply(multiply(multiply(multiply(scaling(scale.x, scale.y, scale.z), moved), aboutZ), aboutY),
                    aboutX);
}

GenericPhotometricLight::GenericPhotometricLight() : lastDistribution(kNoDistribution)
{
    ULSI_REGISTER_PARAMETERS(ULSI_GENERICPHOTOMETRICLIGHT_PARAMETERS);
}

// The base is default-constructed, so the copy owns its own entity, geometry and attributes, and
// kNoDistribution makes its first lit update create its own shader.
GenericPhotometricLight::GenericPhotometricLight(const GenericPhotometricLight& other)
    : ALight(), lastDistribution(kNoDistribution), shadowColMapRef(other.shadowColMapRef),
      projMapRef(other.projMapRef)
{
    ULSI_ADD_PARAMETERS(ULSI_GENERICPHOTOMETRICLIGHT_PARAMETERS);
    copyStateFrom(other);
}

GenericPhotometricLight& GenericPhotometricLight::operator=(const GenericPhotometricLight& other)
{
    if (this == &other) return *this;
    copyStateFrom(other);
    shadowColMapRef = other.shadowColMapRef;
    projMapRef = other.projMapRef;
    return *this;
}

GenericPhotometricLight::~GenericPhotometricLight() = default;

// Parameters only: the web textures are refilled in place at every web update, so they are never shared, and
// lastDistribution follows the light's own shader.
void GenericPhotometricLight::copyStateFrom(const GenericPhotometricLight& other)
{
    ULSI_ASSIGN_PARAMETERS(ULSI_ASHADER_PARAMETERS, other);
    ULSI_ASSIGN_PARAMETERS(ULSI_GENERICPHOTOMETRICLIGHT_PARAMETERS, other);
}

bool GenericPhotometricLight::updateHandle()
{
    setLightShapeVisible(get_lightobjectvisible());

    const bool lit = get_on() && !get_ambientOnly();
    {
        EditBracket<lum::Entity> entity(getLightHandle());
        if (entity) {
            entity->setShader(lit ? getHandle() : lum::invalidHandle(lum::ClassShader));
            if (lit) entity->setGeometry(getGeometryLightHandle());
        }
    }
    // An ambient-only light counts as off here. Nothing more is sent, and changed parameters wait
    // for the next lit update.
    if (!lit) return true;

    const int forced = PhotometricLightDistribution.value();
    const int distribution = forced != -1 ? forced : get_distribution();
    if (distribution != lastDistribution) {
        // Both failures return before lastDistribution is set, so the next update tries again.
        if (distribution < 0 || distribution >= kDistributionCount) return false;
        if (!createNewLumoraShader(UnicodeString(kShaderNames[distribution]), UnicodeString(), false))
            return false;
    }
    // Sent at each lit update, because a newly created shader has not had the flag and
    // setLightShapeVisible skips an unchanged one.
    applyLightShapeVisible(getHandle(), isLightShapeVisible());
    lastDistribution = distribution;

    const int units = get_intensityUnits();
    float intensity = static_cast<float>(get_intensityValue() * get_dimmer() * get_lightLossFactor() *
                                         PhotometricLightIntensityMultiplier.value());
    // Illuminance times squared distance is intensity: 50 measured at distance 3 gives 450.
    if (units == UnitsIlluminance) intensity = intensity * get_illuminanceAt() * get_illuminanceAt();
    const double unitFactor = sceneUnitFactor(get_scene_unit());
    // Distances in scene units are the real ones divided by the factor, so intensity is divided by
    // its square to keep the same illuminance; a factor of 2 turns 100 into 25 at scale 1.
    intensity =
        finiteQuotient(intensity / get_photometric_scale(), static_cast<float>(unitFactor * unitFactor));

    lum::Vec3f color;
    const lum::Vec4f filter = get_filterColor();
    switch (get_lightColorUnits()) {
    case ColorFromTemperature: {
        const int preset = get_lightTempPresets();
        // A preset outside the table, such as -1, selects the light's own temperature.
        float kelvin =
            preset >= 0 && preset < static_cast<int>(sizeof kPresetKelvin / sizeof kPresetKelvin[0])
                ? kPresetKelvin[preset]
                : get_lightTemperature();
        if (get_colorShifting() > 0 && get_dimmer() < 1.0f)
            kelvin = kelvin * std::pow(get_dimmer(), kColorShiftExponent);
        color = InterfaceUtil::kelvin2RGB(kelvin, 1.0f, as3f(filter));
        break;
    }
    case ColorFromRGB: {
        const lum::Vec4f rgb = get_rgbLightColor();
        color = lum::Vec3f{filter.x * rgb.x, filter.y * rgb.y, filter.z * rgb.z};
        break;
    }
    default:
        return false;
    }

    // Power joins flux because multiplying it by the efficiency turns it into flux, which must
    // happen before the conversion to candela.
    const bool flux = units == UnitsFlux || units == UnitsPower;
    const float efficiency = get_electricalEfficiency();
    // buildPhotometricEmitter draws flat emitters two-sided above 90, so only a web can raise the
    // span past that limit.
    float verticalSpan = kNoWebSpan;
    switch (lastDistribution) {
    case DistributionSphere:
    case DistributionDiffuse: {
        // A uniform sphere spreads flux over 4 pi, a cosine lobe over pi. A power of 60 at
        // efficiency 15 is 900 lumens, or about 71.6 candela for the sphere.
        const float solidAngle = lastDistribution == DistributionSphere ? kFourPi : kPi;
        if (units == UnitsFlux)
            intensity = intensity / solidAngle;
        else if (units == UnitsPower)
            intensity = intensity * (efficiency / solidAngle);
        break;
    }
    case DistributionSpot: {
        const float hotSpot = get_hotSpot();
        const float fallOff = get_fallOff();
        if (units == UnitsPower) intensity = intensity * efficiency;
        if (flux) intensity = static_cast<float>(spotLumenToCandela(hotSpot, fallOff, intensity));
        // Equal angles of 0.8 are widened to an outer 2.8, so the shader gets cosines of about
        // 0.921 and 0.170 instead of two equal ones.
        const float cone = widenedFallOff(hotSpot, fallOff);
        EditBracket<lum::Shader> shader(getHandle());
        if (shader) {
            shader->setUniform1f("hotspot", std::cos(hotSpot * 0.5f));
            shader->setUniform1f("falloff", std::cos(cone * 0.5f));
            shader->setUniform1f("decay", spotDecay(hotSpot));
        }
        break;
    }
    case DistributionWeb: {
        // Created at the first web update and kept, so later updates refill the same textures.
        for (TextureRef* ref : {&webMapRef, &webThetaRef, &webPhiRef})
            if (!ref->valid()) *ref = createTextureHandle();
        const UnicodeString fileName = fileNameOf(lightProfileFileName_);
        const PhotometricWeb web(getHandle(), fileName, webMapRef, webThetaRef, webPhiRef);
        // A fault is only reported; the update goes on with the scale and span the web object
        // returns.
        if (web.fault() != IESFault::None) warning("%s", web.faultMessage().c_str());
        if (units == UnitsPower) intensity = intensity * efficiency;
        if (flux) intensity = static_cast<float>(web.lumenScale(intensity));
        verticalSpan = static_cast<float>(web.verticalSpan());
        EditBracket<lum::Shader> shader(getHandle());
        if (shader)
            shader->setUniform4x4f(
                "webRotationMatrix", true,
                webPlacementMatrix(get_webRotation(), get_webTranslation(), get_webScaling()));
        break;
    }
    // Reached by a requested 4 on a light without a shader: it equals kNoDistribution and so
    // passes over the range check above.
    default:
        return false;
    }

    resolveMap(shadowColMapRef, get_useShadowColMap(), shadowColMap_);
    resolveMap(projMapRef, get_projMapOn(), projMap_);
    {
        EditBracket<lum::Shader> shader(getHandle());
        if (shader) {
            shader->setUniform1b("cast_shadows", get_shadowOn());
            shader->setUniform1b("lightAffectShadowCol", get_lightAffectShadowCol());
            shader->setUniform3f("shadowCol", as3f(get_shadowCol()));
            shader->setUniform1f("shadowDensity", get_shadowDensity());
            shader->setUniform1b("useShadowColMap", get_useShadowColMap());
            shader->setUniformTexture2D("shadowColMap", shadowColMapRef.handle());
            shader->setUniform1b("projMapOn", get_projMapOn());
            shader->setUniformTexture2D("projMap", projMapRef.handle());
        }
    }

    // Comes after the switch because the web's vertical span helps decide whether a flat emitter
    // gets one side or two.
    const PhotometricEmitter emitter =
        buildPhotometricEmitter(*this, getGeometryLightHandle(), lastDistribution, unitFactor, verticalSpan);
    // The factor relates the emitter's whole surface to its projected area: 4 for a sphere, 2 for
    // a two-sided flat shape, 1 for a one-sided one.
    const float emitted = emitter.factor * intensity;
    EditBracket<lum::Shader> shader(getHandle());
    if (!shader) return true;
    // The web shader takes colour and intensity as one product: (1, 0.5, 0) at 400 is sent as
    // (400, 200, 0). The others get the plain colour, the product and the intensity separately.
    if (lastDistribution == DistributionWeb) {
        shader->setUniform1i("areaType", emitter.areaType);
        shader->setUniform1f("discRadius", get_disc_radius());
        shader->setUniform1f("rectangleWidth", get_rectangle_width());
        shader->setUniform1f("rectangleLength", get_rectangle_length());
        shader->setUniform3f("rgbLightColor", scaled(color, emitted));
    } else {
        shader->setUniform3f("color", color);
        shader->setUniform3f("integratedColor", scaled(color, emitted));
        shader->setUniform1f("intensity", emitted);
    }
    return true;
}

} // namespace Ulvo::LumoraShaderInterface
