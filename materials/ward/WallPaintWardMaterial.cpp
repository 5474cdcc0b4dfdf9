#include "UlvoLumoraShaderInterface/WardKinds.h"

#include "materials/ward/WardKindSupport.h"

#include <iterator>

namespace Ulvo::LumoraShaderInterface {

namespace {

struct WallPaintReflectance {
    float reflectivity;
    float curvePower;
    float glossiness;
    // Amount of the procedural relief.
    float reliefAmount;
};

constexpr int kWallPaintFinishes = 6;
constexpr int kWallPaintApplications = 3;

// Rows by finish, from flat (0) to gloss (5), then application within the finish.
constexpr WallPaintReflectance kWallPaintTable[] = {
    {0.2f, 2.5f, 0.3f, 0.08f},   {0.25f, 2.5f, 0.3f, 0.04f},  {0.6f, 2.5f, 0.3f, 0.0f},
    {0.2f, 3.9f, 0.2f, 0.14f},   {0.55f, 3.8f, 0.21f, 0.09f}, {0.55f, 3.9f, 0.21f, 0.0f},
    {0.51f, 3.9f, 0.28f, 0.16f}, {0.58f, 3.8f, 0.34f, 0.1f},  {0.58f, 3.9f, 0.3f, 0.0f},
    {0.51f, 3.9f, 0.35f, 0.24f}, {0.6f, 3.8f, 0.38f, 0.1f},   {0.6f, 3.9f, 0.35f, 0.0f},
    {0.55f, 3.0f, 0.37f, 0.24f}, {0.6f, 2.5f, 0.45f, 0.1f},   {0.6f, 2.8f, 0.4f, 0.0f},
    {0.43f, 3.0f, 0.52f, 0.1f},  {0.45f, 2.5f, 0.58f, 0.04f}, {0.46f, 2.8f, 0.54f, 0.0f},
};
static_assert(std::size(kWallPaintTable) == kWallPaintFinishes * kWallPaintApplications);

struct WallPaintApplication {
    int procedurePattern;
    // Multiplied by the real-world scale when sized, used as it stands otherwise.
    bool sizedInScene;
    lum::Vec3f tiling;
};

constexpr WallPaintApplication kWallPaintApplicationTable[] = {
    {2, true, {1.0f, 0.75f, 0.75f}},
    {3, true, {0.005f, 1.0f, 0.005f}},
    {4, false, {1.0f, 1.0f, 1.0f}},
};
static_assert(std::size(kWallPaintApplicationTable) == kWallPaintApplications);

constexpr int kFlatFinish = 0;
constexpr lum::Vec4f kWallPaintSpecular{1.0f, 1.0f, 1.0f, 1.0f};
constexpr float kWallPaintAnisotropy = 1.0f;
constexpr float kWallPaintAnisoRotation = 0.0f;
// The procedural tiling counts 39.37008 pattern lengths to the metre.
constexpr float kPatternUnitsPerMetre = 39.37008f;

// Finish and application are checked apart: an application of 3 is no row of the next finish.
const WallPaintReflectance* wallPaintRow(int finish, int application)
{
    if (finish < 0 || finish >= kWallPaintFinishes) return nullptr;
    if (application < 0 || application >= kWallPaintApplications) return nullptr;
    return tableRow(kWallPaintTable, finish * kWallPaintApplications + application);
}

} // namespace

WallPaintWardMaterial::WallPaintWardMaterial()
{
    ULSI_REGISTER_PARAMETERS(ULSI_WALLPAINTWARDMATERIAL_PARAMETERS);
}

WallPaintWardMaterial::~WallPaintWardMaterial() = default;

AShader* WallPaintWardMaterial::instantiate() const
{
    return new WallPaintWardMaterial();
}

bool WallPaintWardMaterial::updateHandle()
{
    const int finish = wallpaint_finish_.value();
    const int application = wallpaint_application_.value();

    // The paint colour is a plain value: a texture linked to it does not reach the Ward colour.
    ward_diffuse_color_.value() = linearizeColor(wallpaint_color_.value());
    ward_specular_color_.value() = kWallPaintSpecular;
    // Other finishes leave it as it is, so it stays on after a flat finish.
    if (finish == kFlatFinish) ward_refl_hl_only_.value() = true;

    const WallPaintReflectance* row = wallPaintRow(finish, application);
    if (row != nullptr) {
        ward_reflectivity_.value() = row->reflectivity;
        ward_brdf_curve_power_.value() = row->curvePower;
        ward_glossiness_.value() = row->glossiness;
    }
    ward_anisotropy_.value() = kWallPaintAnisotropy;
    ward_anisoRotation_.value() = kWallPaintAnisoRotation;

    if (const WallPaintApplication* method = tableRow(kWallPaintApplicationTable, application)) {
        const float scale = method->sizedInScene ? metresInOneSceneUnit(*this) * kPatternUnitsPerMetre : 1.0f;
        ward_procedure_enable_.value() = method->procedurePattern;
        ward_procedure_tiling_.value() =
            lum::Vec3f{method->tiling.x * scale, method->tiling.y * scale, method->tiling.z * scale};
    }
    // The Ward update sends it as the amount of the procedural relief.
    if (row != nullptr) ward_normal1_amount_.value() = row->reliefAmount;

    ward_color_by_object_.value() = wallpaint_color_by_object_.value();
    return AWardMaterial::updateHandle();
}

} // namespace Ulvo::LumoraShaderInterface
