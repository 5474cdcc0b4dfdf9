#include "UlvoLumoraShaderInterface/WardKinds.h"

#include "materials/ward/WardKindSupport.h"

#include <iterator>

namespace Ulvo::LumoraShaderInterface {

namespace {

struct MasonryReflectance {
    float reflectivity;
    float glossiness;
    float curvePower;
    float brdf00Reflectivity;
    bool reflectionHighlightOnly;
};

constexpr int kMasonryTypes = 2;
constexpr int kMasonryApplications = 3;

// Rows by type, then application within the type.
constexpr MasonryReflectance kMasonryTable[] = {
    {0.5f, 0.5f, 4.5f, 0.2f, false},    {0.5f, 0.3f, 2.5f, 0.175f, false},  {0.3f, 0.15f, 1.0f, 0.1f, true},
    {0.625f, 0.55f, 4.0f, 0.2f, false}, {0.65f, 0.3f, 2.5f, 0.175f, false}, {0.4f, 0.175f, 1.0f, 0.1f, true},
};
static_assert(std::size(kMasonryTable) == kMasonryTypes * kMasonryApplications);

// Written before the table row, so a pair outside the table ends with these.
constexpr float kMasonryBrdf00Reflectivity = 0.1f;
constexpr bool kMasonryReflectionHighlightOnly = false;

// Type and application are checked apart: an application of 3 is no row of the next type.
const MasonryReflectance* masonryRow(int type, int application)
{
    if (type < 0 || type >= kMasonryTypes) return nullptr;
    if (application < 0 || application >= kMasonryApplications) return nullptr;
    return tableRow(kMasonryTable, type * kMasonryApplications + application);
}

} // namespace

MasonryCMUWardMaterial::MasonryCMUWardMaterial()
{
    ULSI_REGISTER_PARAMETERS(ULSI_MASONRYCMUWARDMATERIAL_PARAMETERS);
}

MasonryCMUWardMaterial::~MasonryCMUWardMaterial() = default;

AShader* MasonryCMUWardMaterial::instantiate() const
{
    return new MasonryCMUWardMaterial();
}

bool MasonryCMUWardMaterial::updateHandle()
{
    ward_diffuse_color_.value() = linearizeColor(masonrycmu_color_.value());
    ward_diffuse_color_.copyLinkedTexture(masonrycmu_color_);

    ward_brdf00_reflectivity_.value() = kMasonryBrdf00Reflectivity;
    ward_refl_hl_only_.value() = kMasonryReflectionHighlightOnly;
    if (const MasonryReflectance* row =
            masonryRow(masonrycmu_type_.value(), masonrycmu_application_.value())) {
        ward_reflectivity_.value() = row->reflectivity;
        ward_glossiness_.value() = row->glossiness;
        ward_brdf_curve_power_.value() = row->curvePower;
        ward_brdf00_reflectivity_.value() = row->brdf00Reflectivity;
        ward_refl_hl_only_.value() = row->reflectionHighlightOnly;
    }

    // Switching the pattern off keeps the bump an earlier update gave.
    if (masonrycmu_pattern_.value() != 0) {
        ward_normal0_amount_.value() = masonrycmu_pattern_height_.value();
        ward_normal0_enable_.value() = true;
        ward_normal0_map_.copyLinkedTexture(masonrycmu_pattern_map_);
        // The relief also masks the specular colour.
        ward_specular_color_.copyLinkedTexture(masonrycmu_pattern_map_);
    }

    ward_color_by_object_.value() = masonrycmu_color_by_object_.value();
    return AWardMaterial::updateHandle();
}

} // namespace Ulvo::LumoraShaderInterface
