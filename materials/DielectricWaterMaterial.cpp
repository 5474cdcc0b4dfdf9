#include "UlvoLumoraShaderInterface/AssetMaterials.h"

#include "core/EditBracket.h"
#include "materials/DielectricAbsorption.h"
#include "materials/WaterWaveTexture.h"
#include "materials/ward/WardKindSupport.h"

#include "lum/lum.h"

namespace Ulvo::LumoraShaderInterface {

namespace {

// One kind of water. Colours are sRGB, linearized by the mode (white and black stay as they are); the depth
// over which the tint is reached is in metres.
struct WaterKind {
    float depth;
    lum::Vec3f refractColor;
    bool falloff;
    float roughness;
    // The wave spectrum's constant and small-wave factor.
    float gravity;
    float smallWaveFactor;
    // False: the kind has no waves and its update stores 0 as the wave height.
    bool waves;
    // False: the fixed absorption colour below, whatever the tint says.
    bool tinted;
};

constexpr WaterKind kWaterKinds[] = {
    {36.0f, {0.957f, 0.984f, 0.996f}, true, 0.0f, 6.0f, 1.0f / 10.0f, true, false},
    {36.0f, {0.0973f, 0.0969f, 0.0933f}, false, 0.0f, 0.0f, 0.0f, false, false},
    {120.0f, {0.933f, 0.961f, 0.973f}, true, 0.002f, 12.0f, 1.5f / 12.0f, true, true},
    {144.0f, {0.965f, 0.98f, 0.984f}, true, 0.002f, 18.0f, 3.0f / 16.0f, true, true},
    {144.0f, {0.965f, 0.98f, 0.984f}, false, 0.002f, 10.0f, 6.0f / 26.0f, true, true},
};
// Any other "water_type".
constexpr WaterKind kOtherWater = {1.0f, {1.0f, 1.0f, 1.0f}, true, 0.0f, 6.0f, 1.0f / 10.0f, true, true};
constexpr lum::Vec3f kFixedAbsorptionColor{0.416f, 0.953f, 0.847f};

struct WaterTint {
    lum::Vec3f absorptionColor;
    // The dark tints take the refraction and the falloff away.
    bool dark;
};

constexpr WaterTint kWaterTints[] = {
    {kFixedAbsorptionColor, false},    {{0.675f, 0.686f, 0.557f}, false}, {{0.0f, 0.0f, 0.0f}, true},
    {{0.0f, 0.0f, 0.0f}, true},        {{0.459f, 0.435f, 0.192f}, false}, {{0.145f, 0.161f, 0.067f}, false},
    {{0.145f, 0.161f, 0.067f}, false},
};

// Heights at or below this make no waves.
constexpr float kWaveThreshold = 0.000001f;
constexpr float kWaterIor = 1.33f;
constexpr float kWaterReflectance = 0.2f;
constexpr float kWaterScalePerInch = 0.25f;
constexpr lum::Vec2f kWind{1.0f, 1.0f};
constexpr float kWaveTime = 0.0f;

// The waves lie in the plane of the two horizontal axes: x and z when y is up.
lum::Mat3f planarWaveTransform(bool yIsUp)
{
    lum::Mat3f transform;
    if (yIsUp) transform = lum::Mat3f{{1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f}};
    return transform;
}

} // namespace

DielectricWaterMaterial::DielectricWaterMaterial()
{
    ULSI_REGISTER_PARAMETERS(ULSI_DIELECTRICWATERMATERIAL_PARAMETERS);
}

DielectricWaterMaterial::~DielectricWaterMaterial() = default;

AShader* DielectricWaterMaterial::instantiate() const
{
    return new DielectricWaterMaterial();
}

bool DielectricWaterMaterial::updateHandle()
{
    if (!obtainDielectricShader()) return false;
    lum::THandle& shader = getHandle();

    const WaterKind* listed = tableRow(kWaterKinds, water_type_.value());
    const WaterKind& kind = listed != nullptr ? *listed : kOtherWater;
    lum::Vec3f refractColor = linearizeColor(kind.refractColor);
    bool falloff = kind.falloff;
    lum::Vec3f absorptionColor = linearizeColor(kFixedAbsorptionColor);
    if (kind.tinted) {
        if (const WaterTint* tint = tableRow(kWaterTints, water_tint_enable_.value())) {
            absorptionColor = linearizeColor(tint->absorptionColor);
            if (tint->dark) {
                refractColor = lum::Vec3f{0.0f, 0.0f, 0.0f};
                falloff = false;
            }
        } else {
            absorptionColor = linearizeColor(as3f(water_tint_color_.value()));
        }
    }
    // Kept as the asset schema has it: this kind switches the waves off for good, until the height is set
    // again.
    if (!kind.waves) water_bump_amount_.value() = 0.0f;

    const lum::Vec3f absorption = absorptionOf(absorptionColor, sceneLengthOfOneMetre(*this), kind.depth);
    {
        EditBracket<lum::Shader> edit(shader);
        if (lum::Shader* s = edit.get()) {
            s->setUniform1f("u_roughValue", kind.roughness);
            s->setUniform1b("u_roughMapEnable", false);
            s->setUniform1f("u_ior", kWaterIor);
            s->setUniform3f("u_absorptionCoef", absorption);
            s->setUniform1f("u_reflectance", kWaterReflectance);
            s->setUniform3f("u_reflectColor", lum::Vec3f{1.0f, 1.0f, 1.0f});
            s->setUniform3f("u_refractColor", refractColor);
            s->setUniform1b("u_falloffEnable", falloff);
            s->setUniform1b("u_normal0MapEnable", false);
        }
    }

    const float height = water_bump_amount_.value();
    if (height > kWaveThreshold) {
        if (!m_waveTexture)
            m_waveTexture = std::make_unique<WaterWaveTexture>(height, kind.gravity, kind.smallWaveFactor,
                                                               kWaveTime, kWind);
        // A material that first made waves before the library was started gets its texture once it runs.
        if (!m_waveTextureRef.valid()) {
            m_waveTextureRef = createTextureHandle();
            m_waveTexture->setTextureHandle(m_waveTextureRef.handle());
        }
        m_waveTexture->setAmplitude(height);
        m_waveTexture->setGravity(kind.gravity);
        m_waveTexture->setSmallWaveFactor(kind.smallWaveFactor);
        const lum::THandle waves = m_waveTexture->update();

        EditBracket<lum::Shader> edit(shader);
        if (lum::Shader* s = edit.get()) {
            s->setUniform1b("u_normal0MapEnable", true);
            s->setUniformTexture2D("u_normal0Map", waves);
            s->setUniform1f("u_normal0Amount", height);
            s->setUniform1f("u_waterScale",
                            kWaterScalePerInch *
                                oneSceneUnitIn(*this, halvard::platform::data::units::kUnitInch));
            s->setUniform3x3f("u_planarMappingWaveTransform", false, planarWaveTransform(materialYisUp()));
            s->setUniform3x3f("u_normal0Transform", false, lum::Mat3f{});
        }
    }

    EditBracket<lum::Shader> edit(shader);
    if (lum::Shader* s = edit.get()) {
        s->setUniform1b("u_normal1MapEnable", false);
        sendCommonTint(s);
        s->setUniform1b("u_isWater", true);
        s->setUniform1b("u_colorByObject", water_color_by_object_.value());
    }
    return true;
}

} // namespace Ulvo::LumoraShaderInterface
