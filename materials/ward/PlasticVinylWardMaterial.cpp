#include "UlvoLumoraShaderInterface/WardKinds.h"

#include "materials/ward/WardKindSupport.h"

#include <iterator>

namespace Ulvo::LumoraShaderInterface {

namespace {

struct PlasticVinylReflectance {
    float curvePower;
    float brdf00Reflectivity;
    float brdf90Reflectivity;
    float glossiness;
};

constexpr int kPlasticVinylTypes = 3;
constexpr int kPlasticVinylApplications = 3;

// Rows by type, then application within the type.
constexpr PlasticVinylReflectance kPlasticVinylTable[] = {
    {3.0f, 0.1f, 0.6f, 0.8f},    {2.0f, 0.1f, 0.65f, 0.45f},  {1.5f, 0.15f, 0.65f, 0.2f},
    {1.5f, 0.15f, 0.6f, 0.8f},   {2.0f, 0.1f, 0.65f, 0.45f},  {1.5f, 0.15f, 0.65f, 0.2f},
    {2.5f, 0.1f, 0.65f, 0.465f}, {2.5f, 0.1f, 0.65f, 0.465f}, {3.0f, 0.08f, 0.63f, 0.2f},
};
static_assert(std::size(kPlasticVinylTable) == kPlasticVinylTypes * kPlasticVinylApplications);

// Only this type lets light through; its transparency depends on the application.
constexpr int kTransparentType = 1;
constexpr float kTransparency[] = {0.98f, 0.95f, 0.8f};
static_assert(std::size(kTransparency) == kPlasticVinylApplications);
constexpr float kTransparentIor = 1.4f;

constexpr float kPlasticVinylAnisotropy = 1.0f;
constexpr float kPlasticVinylAnisoRotation = 0.0f;

// Type and application are checked apart: an application of 3 is no row of the next type.
const PlasticVinylReflectance* plasticVinylRow(int type, int application)
{
    if (type < 0 || type >= kPlasticVinylTypes) return nullptr;
    if (application < 0 || application >= kPlasticVinylApplications) return nullptr;
    return tableRow(kPlasticVinylTable, type * kPlasticVinylApplications + application);
}

} // namespace

PlasticVinylWardMaterial::PlasticVinylWardMaterial()
{
    ULSI_REGISTER_PARAMETERS(ULSI_PLASTICVINYLWARDMATERIAL_PARAMETERS);
}

PlasticVinylWardMaterial::~PlasticVinylWardMaterial() = default;

AShader* PlasticVinylWardMaterial::instantiate() const
{
    return new PlasticVinylWardMaterial();
}

bool PlasticVinylWardMaterial::updateHandle()
{
    const int type = plasticvinyl_type_.value();
    const int application = plasticvinyl_application_.value();

    ward_diffuse_color_.value() = linearizeColor(plasticvinyl_color_.value());
    ward_diffuse_color_.copyLinkedTexture(plasticvinyl_color_);

    // Other types keep the transparency of an earlier transparent update; so does an application with no
    // transparency, rather than turning transparent at a strength it never chose.
    if (type == kTransparentType) {
        if (const float* transparency = tableRow(kTransparency, application)) {
            ward_is_transparent_.value() = true;
            ward_trans_ior_.value() = kTransparentIor;
            ward_transparent_.value() = *transparency;
        }
    }

    if (const PlasticVinylReflectance* row = plasticVinylRow(type, application)) {
        ward_brdf_curve_power_.value() = row->curvePower;
        ward_brdf00_reflectivity_.value() = row->brdf00Reflectivity;
        ward_brdf90_reflectivity_.value() = row->brdf90Reflectivity;
        ward_glossiness_.value() = row->glossiness;
    }
    ward_anisotropy_.value() = kPlasticVinylAnisotropy;
    ward_anisoRotation_.value() = kPlasticVinylAnisoRotation;

    // The bump goes to the first normal channel and the pattern to the second; each channel keeps what an
    // earlier update gave it while its source is off.
    if (plasticvinyl_bump_.value() > 0) {
        ward_normal0_amount_.value() = plasticvinyl_bump_amount_.value();
        ward_normal0_enable_.value() = true;
        ward_normal0_map_.copyLinkedTexture(plasticvinyl_bump_map_);
    }
    if (plasticvinyl_pattern_.value() > 0) {
        ward_normal1_amount_.value() = plasticvinyl_pattern_amount_.value();
        ward_normal1_enable_.value() = true;
        ward_normal1_map_.copyLinkedTexture(plasticvinyl_pattern_map_);
    }

    ward_color_by_object_.value() = plasticvinyl_color_by_object_.value();
    return AWardMaterial::updateHandle();
}

} // namespace Ulvo::LumoraShaderInterface
