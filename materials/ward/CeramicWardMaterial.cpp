/*
 * Turns the ceramic settings into the ward_ parameters of the base material. A table supplies
 * reflectance for a type and application, and the pattern and bump settings drive two separate
 * normal map slots. The ward_ members outlive an update, so whatever a branch leaves unwritten
 * keeps its earlier value. AWardMaterial::updateHandle runs last, once the values are in place,
 * and its result is returned.
 */
#include "UlvoLumoraShaderInterface/WardKinds.h"

#include "materials/ward/WardKindSupport.h"

#include <iterator>

namespace Ulvo::LumoraShaderInterface {

namespace {

struct CeramicReflectance {
    float reflectivity;
    float curvePower;
    float glossiness;
};

constexpr int kCeramicApplications = 3;
constexpr int kCeramicTypes = 2;

// Rows by type, then application within the type.
constexpr CeramicReflectance kCeramicTable[] = {
    {0.9f, 5.0f, 0.85f},  {0.6f, 5.0f, 0.5f},   {0.4f, 5.0f, 0.325f},
    {0.375f, 5.0f, 0.9f}, {0.325f, 3.0f, 0.4f}, {0.3f, 2.0f, 0.25f},
};
// Two types with three applications need six rows; a new type or application without its rows
// stops the build instead of shifting the lookup.
static_assert(std::size(kCeramicTable) == kCeramicTypes * kCeramicApplications);

constexpr int kCeramicProcedureMode = 1;
constexpr int kCeramicBumpProcedural = 1;
constexpr int kCeramicBumpMap = 2;
// Tiles per metre of the procedural bump, along x, y and z.
constexpr lum::Vec3f kCeramicProcedureTiling{1.2f, 4.0f, 1.2f};

// Type and application are checked apart: an application of 3 is no row of the next type.
const CeramicReflectance* ceramicRow(int type, int application)
{
    if (application < 0 || application >= kCeramicApplications) return nullptr;
    if (type < 0 || type >= kCeramicTypes) return nullptr;
    // Type 1 with application 2 gives 1 * 3 + 2 = 5, the last row: reflectivity 0.3, curve power
    // 2, glossiness 0.25.
    return tableRow(kCeramicTable, type * kCeramicApplications + application);
}

} // namespace

CeramicWardMaterial::CeramicWardMaterial()
{
    ULSI_REGISTER_PARAMETERS(ULSI_CERAMICWARDMATERIAL_PARAMETERS);
}

CeramicWardMaterial::~CeramicWardMaterial() = default;

AShader* CeramicWardMaterial::instantiate() const
{
    return new CeramicWardMaterial();
}

bool CeramicWardMaterial::updateHandle()
{
    // An unknown type or application leaves these three values as they were.
    if (const CeramicReflectance* row = ceramicRow(ceramic_type_.value(), ceramic_application_.value())) {
        ward_reflectivity_.value() = row->reflectivity;
        ward_brdf_curve_power_.value() = row->curvePower;
        ward_glossiness_.value() = row->glossiness;
    }

    ward_diffuse_color_.value() = linearizeColor(ceramic_color_.value());
    ward_diffuse_color_.copyLinkedTexture(ceramic_color_);

    ward_normal0_enable_.value() = ceramic_pattern_.value() > 0;
    ward_normal0_amount_.value() = ceramic_pattern_amount_.value();
    ward_normal0_map_.copyLinkedTexture(ceramic_pattern_map_);
    // The pattern also modulates the specular colour; without one that texture stays as it was.
    if (ceramic_pattern_.value() != 0) ward_specular_color_.copyLinkedTexture(ceramic_pattern_map_);

    ward_normal1_amount_.value() = ceramic_bump_amount_.value();
    // Switched off before the choice below, so a bump map from an earlier update does not stay
    // active when the bump is now procedural or absent.
    ward_normal1_enable_.value() = false;
    if (ceramic_bump_.value() == kCeramicBumpProcedural) {
        const float metre = sceneLengthOfOneMetre(*this);
        ward_procedure_enable_.value() = kCeramicProcedureMode;
        // The per-metre tiling is scaled by the scene's length of one metre: a length of 0.5 would
        // give (0.6, 2, 0.6).
        ward_procedure_tiling_.value() =
            lum::Vec3f{kCeramicProcedureTiling.x * metre, kCeramicProcedureTiling.y * metre,
                       kCeramicProcedureTiling.z * metre};
    } else if (ceramic_bump_.value() == kCeramicBumpMap) {
        ward_normal1_enable_.value() = true;
        ward_normal1_map_.copyLinkedTexture(ceramic_bump_map_);
    }

    ward_color_by_object_.value() = ceramic_color_by_object_.value();
    return AWardMaterial::updateHandle();
}

} // namespace Ulvo::LumoraShaderInterface
