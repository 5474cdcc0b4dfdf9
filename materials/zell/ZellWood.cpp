/*
 * Compiles the wood shader when there is none yet and sends it the wood's parameters. updateHandle
 * runs the whole path: the common updateShader first, then the tree matrices, the ring values and
 * a table of rows in one edit bracket, and last the curly distortion map through bindZellBitmap.
 * Each table row pairs a uniform name with a pointer to a parameter and a kind that selects how
 * the value is converted: as it is, scaled by the scene unit, decoded to linear colour, or split
 * into profile bands. Profiles are flat lists of period and weight pairs, and the helpers here
 * share that layout.
 */
#include "UlvoLumoraShaderInterface/ZellMaterial.h"

#include "materials/zell/ZellSupport.h"

#include "halvard/units.h"
#include "lum/lum.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <string>
#include <vector>

namespace Ulvo::LumoraShaderInterface {

namespace {

using halvard::platform::data::units::tUnit;

// The shader takes a profile's bands in two 4 x 4 matrices.
constexpr std::size_t kMaxProfileBands = 16;
// Turns a period in turns into radians: 0.25 turns become about 1.5708.
constexpr float kTwoPi = 6.2831855f;
// Below this the tree transform counts as singular.
constexpr double kSingularDeterminant = 1e-14;

// How one row of the wood's uniform table is sent.
enum class WoodValue {
    // The kind must agree with the member pointer a WoodRow sets, because the switch in
    // updateHandle follows that pointer without a null test.
    Flag,
    Integer,
    // Sent unscaled, which suits ratios, powers and roughness; a distance needs Length instead.
    Real,
    // A length, times the unit factor.
    Length,
    // Three linear floats.
    Colour,
    // Periods are inverted as they stand, with neither the 2 pi nor the unit factor.
    LinearProfile,
    // Periods in turns.
    AngularProfile,
    // The smallest period of the two fibre profiles.
    FiberMinPeriod,
};

// The parameter's type picks the constructor, and that sets both the kind and the one pointer that
// goes with it; the other pointers stay null. Being constexpr, the whole table can be built at
// compile time.
struct WoodRow {
    constexpr WoodRow(const char* name, Parameter<bool> ZellWood::*parameter)
        : uniform(name), value(WoodValue::Flag), flag(parameter)
    {
    }
    constexpr WoodRow(const char* name, Parameter<int> ZellWood::*parameter)
        : uniform(name), value(WoodValue::Integer), integer(parameter)
    {
    }
    // One pointer type serves two kinds, so a length must be marked as such by hand; left out, the
    // value goes to the shader without the unit factor.
    constexpr WoodRow(const char* name, Parameter<float> ZellWood::*parameter,
                      WoodValue kind = WoodValue::Real)
        : uniform(name), value(kind), real(parameter)
    {
    }
    constexpr WoodRow(const char* name, Parameter<lum::Vec4f> ZellWood::*parameter)
        : uniform(name), value(WoodValue::Colour), colour(parameter)
    {
    }
    // The kind has no default here, so each profile row has to say whether its periods are linear
    // or in turns.
    constexpr WoodRow(const char* name, Parameter<std::vector<float>> ZellWood::*parameter, WoodValue kind)
        : uniform(name), value(kind), profile(parameter)
    {
    }
    // This row has no parameter of its own, since its value is computed from two profiles. Being
    // explicit, it has to be written as WoodRow(...) in the table instead of in bare braces.
    constexpr explicit WoodRow(const char* name) : uniform(name), value(WoodValue::FiberMinPeriod) {}

    const char* uniform;
    // Decides which of the pointers below may be followed; the rest are null.
    WoodValue value;
    Parameter<bool> ZellWood::*flag = nullptr;
    Parameter<int> ZellWood::*integer = nullptr;
    Parameter<float> ZellWood::*real = nullptr;
    Parameter<lum::Vec4f> ZellWood::*colour = nullptr;
    Parameter<std::vector<float>> ZellWood::*profile = nullptr;
};

// Lengths reach the shader in unit code 8205; a unit the converter does not know leaves them as they are.
float woodUnitFactor(int sceneUnit)
{
    const auto unit = static_cast<tUnit>(sceneUnit);
    // No unit and millimetres both mean a factor of 1, so the converter is not asked.
    if (unit == halvard::platform::data::units::kUnitNone ||
        unit == halvard::platform::data::units::kUnitMillimeter)
        return 1.0f;
    // Filled with the length of one scene unit in millimetres; a result other than 0 from the
    // converter means failure. A centimetre scene gives 10, so a pore radius of 0.2 is sent as 2.
    double converted = 1.0;
    if (halvard::platform::core::units::UnitsConverter::Convert(
            1.0, unit, converted, halvard::platform::data::units::kUnitMillimeter) != 0)
        return 1.0f;
    return static_cast<float>(converted);
}

// Fills each element, so that callers do not depend on what a default Mat4f holds. Unused profile
// slots and singular inverses rely on these zeros.
lum::Mat4f zeroMatrix()
{
    lum::Mat4f zero;
    std::fill(std::begin(zero.m), std::end(zero.m), 0.0f);
    return zero;
}

// Swaps the flat indices 4 * row + column and 4 * column + row: element 1 moves to 4, and the
// diagonal 0, 5, 10, 15 stays.
lum::Mat4f transposed(const lum::Mat4f& m)
{
    lum::Mat4f result;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            result[4 * column + row] = m[4 * row + column];
    return result;
}

// The adjugate divided by the determinant; the zero matrix for a determinant of 1e-14 or less in size.
lum::Mat4f inverseByCofactors(const lum::Mat4f& matrix)
{
    // The products and their differences are worked out in double, which keeps digits that floats
    // would lose when nearly equal terms cancel.
    double m[16];
    for (int i = 0; i < 16; ++i)
        m[i] = matrix[i];
    double adjugate[16];
    // Each line is a signed 3 x 3 determinant of the elements left after one row and one column
    // are struck out. The same indices serve row-major and column-major storage, since the inverse
    // of a transposed matrix is the transposed inverse. Signs alternate over the positions, so one
    // changed sign spoils the result for general matrices while plain scales still look right.
    adjugate[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
                  m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    adjugate[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
                  m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    adjugate[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
                  m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    adjugate[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
                   m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    adjugate[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
                  m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    adjugate[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
                  m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    adjugate[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
                  m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    adjugate[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
                   m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    adjugate[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
                  m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    adjugate[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
                  m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    adjugate[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
                   m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    adjugate[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
                   m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    adjugate[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
                  m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    adjugate[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
                  m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    adjugate[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
                   m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    adjugate[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] +
                   m[8] * m[1] * m[6] - m[8] * m[2] * m[5];

    // Expands along the first four elements with cofactors already computed. For a scale of 2 on
    // three axes, adjugate[0] is 2 * 2 * 1 = 4 and the determinant 2 * 4 = 8, so the first element
    // of the inverse is 4 / 8 = 0.5.
    const double determinant =
        m[0] * adjugate[0] + m[1] * adjugate[4] + m[2] * adjugate[8] + m[3] * adjugate[12];
    // Also catches a NaN determinant.
    if (!(std::fabs(determinant) > kSingularDeterminant)) return zeroMatrix();
    // The limit tested above is absolute, not relative to the matrix. A scale of 1e-5 on three
    // axes has the determinant 1e-15 and so gives zeros, although it could be inverted.
    lum::Mat4f inverse;
    for (int i = 0; i < 16; ++i)
        inverse[i] = static_cast<float>(adjugate[i] / determinant);
    return inverse;
}

// The bands the shader receives: at most the first 16 complete ones.
std::size_t sentBands(const std::vector<float>& profile)
{
    // Integer division drops a last period that has no weight: 5 floats make 2 bands. A list of 40
    // floats makes 20 bands, of which 16 are sent. The loops below index the profile by this
    // count, which keeps them within the list.
    return std::min(profile.size() / 2, kMaxProfileBands);
}

// Slots past the band count hold 0.
void setProfileUniforms(ZellUniforms& uniforms, const std::string& name, const std::vector<float>& profile,
                        bool angular)
{
    const std::size_t bands = sentBands(profile);
    lum::Mat4f frequencies = zeroMatrix();
    lum::Mat4f weights = zeroMatrix();
    for (std::size_t band = 0; band < bands; ++band) {
        const float period = profile[2 * band];
        // The shader gets frequencies, not periods. A linear period of 4 becomes 0.25; an angular
        // period of 0.5 turns becomes 1 / (0.5 * 2 pi), about 0.318.
        frequencies[static_cast<int>(band)] = finiteQuotient(1.0f, angular ? period * kTwoPi : period);
        weights[static_cast<int>(band)] = profile[2 * band + 1];
    }

    static const std::string kSuffix = "_prof";
    // The name must end in _prof and hold it nowhere earlier, or nothing is sent. From
    // u_wood_fiber_perlin_prof come u_wood_fiber_perlin_band_count,
    // u_wood_fiber_perlin_frequencies and u_wood_fiber_perlin_weights.
    if (name.size() < kSuffix.size() || name.find(kSuffix) != name.size() - kSuffix.size()) return;
    const std::string base = name.substr(0, name.size() - kSuffix.size());
    uniforms.integer((base + "_band_count").c_str(), static_cast<int>(bands));
    // Both matrices go with the transpose flag set, unlike the tree matrices. Bands are written to
    // consecutive elements, so the flag and the fill order have to change together.
    uniforms.matrix4((base + "_frequencies").c_str(), true, frequencies);
    uniforms.matrix4((base + "_weights").c_str(), true, weights);
}

// Over the bands sent; 1 when neither profile sends one.
float minProfilePeriod(const std::vector<float>& first, const std::vector<float>& second)
{
    // Starts at the largest float so that the first period replaces it; if it is still there at
    // the end, no band was seen. Periods are compared as stored, those in turns without the 2 pi
    // factor.
    float smallest = std::numeric_limits<float>::max();
    for (const std::vector<float>* profile : {&first, &second})
        for (std::size_t band = 0; band < sentBands(*profile); ++band)
            smallest = std::min(smallest, (*profile)[2 * band]);
    return smallest >= std::numeric_limits<float>::max() ? 1.0f : smallest;
}

} // namespace

ZellWood::ZellWood()
{
    ULSI_REGISTER_PARAMETERS(ULSI_ZELLWOOD_PARAMETERS);
}

ZellWood::~ZellWood() = default;

// Makes a fresh wood, not a copy of this one's values. The caller owns the object.
AShader* ZellWood::instantiate() const
{
    return new ZellWood();
}

// Compiles only while there is no valid handle; later calls keep the shader and send the values
// again. False means that no shader could be made and nothing was sent.
bool ZellWood::updateHandle()
{
    // The text generated for the same graphs before is compiled again unchanged.
    if (!hasValidHandle() && !createNewLumoraShader(UnicodeString(L"zell_wood"), UnicodeString(), true))
        return false;
    // Taken after the creation above, so that it refers to the handle just made.
    lum::THandle& shader = getHandle();
    updateShader(shader);

    // Looked up once per update, so that the Length rows and the ring thickness all scale alike.
    const float unit = woodUnitFactor(get_scene_unit());
    // In the order the shader's batch takes them, after the ring set-up.
    static constexpr WoodRow kRows[] = {
        {"u_wood_latewood_sharpness", &ZellWood::wood_latewood_sharpness_},
        {"u_wood_early_color", &ZellWood::wood_early_color_},
        {"u_wood_late_color_power", &ZellWood::wood_late_color_power_},
        {"u_wood_secondary_color_power", &ZellWood::wood_secondary_color_power_},
        {"u_wood_use_manual_late_color", &ZellWood::wood_use_manual_late_color_},
        {"u_wood_manual_late_color", &ZellWood::wood_manual_late_color_},
        {"u_wood_use_pores", &ZellWood::wood_use_pores_},
        {"u_wood_pore_type", &ZellWood::wood_pore_type_},
        {"u_wood_pore_cell_dim", &ZellWood::wood_pore_cell_dim_, WoodValue::Length},
        {"u_wood_pore_radius", &ZellWood::wood_pore_radius_, WoodValue::Length},
        {"u_wood_pore_color_power", &ZellWood::wood_pore_color_power_},
        {"u_wood_pore_depth", &ZellWood::wood_pore_depth_, WoodValue::Length},
        {"u_wood_use_rays", &ZellWood::wood_use_rays_},
        {"u_wood_ray_color_power", &ZellWood::wood_ray_color_power_},
        {"u_wood_ray_seg_length_z", &ZellWood::wood_ray_seg_length_z_, WoodValue::Length},
        {"u_wood_ray_num_slices", &ZellWood::wood_ray_num_slices_},
        {"u_wood_ray_ellipse_radius_x", &ZellWood::wood_ray_ellipse_radius_x_, WoodValue::Length},
        {"u_wood_ray_ellipse_z2x", &ZellWood::wood_ray_ellipse_z2x_},
        {"u_wood_fiber_roughness", &ZellWood::wood_fiber_roughness_},
        {"u_wood_diffuse_lobe_weight", &ZellWood::wood_diffuse_lobe_weight_},
        {"u_wood_use_latewood_bump", &ZellWood::wood_use_latewood_bump_},
        {"u_wood_latewood_bump_depth", &ZellWood::wood_latewood_bump_depth_, WoodValue::Length},
        {"u_wood_use_groove_roughness", &ZellWood::wood_use_groove_roughness_},
        {"u_wood_groove_roughness", &ZellWood::wood_groove_roughness_},
        {"u_wood_fiber_perlin_enable", &ZellWood::wood_fiber_perlin_enable_},
        {"u_wood_fiber_perlin_prof", &ZellWood::wood_fiber_perlin_prof_, WoodValue::LinearProfile},
        {"u_wood_fiber_perlin_scale_z", &ZellWood::wood_fiber_perlin_scale_z_},
        {"u_wood_fiber_cosine_enable", &ZellWood::wood_fiber_cosine_enable_},
        {"u_wood_fiber_cosine_prof", &ZellWood::wood_fiber_cosine_prof_, WoodValue::AngularProfile},
        WoodRow("u_wood_fiber_min_period"),
        {"u_wood_growth_perlin_enable", &ZellWood::wood_growth_perlin_enable_},
        {"u_wood_growth_perlin_prof", &ZellWood::wood_growth_perlin_prof_, WoodValue::LinearProfile},
        {"u_wood_diffuse_perlin_enable", &ZellWood::wood_diffuse_perlin_enable_},
        {"u_wood_diffuse_perlin_prof", &ZellWood::wood_diffuse_perlin_prof_, WoodValue::LinearProfile},
        {"u_wood_diffuse_perlin_scale_z", &ZellWood::wood_diffuse_perlin_scale_z_},
        {"u_wood_secondary_perlin_enable", &ZellWood::wood_secondary_perlin_enable_},
        {"u_wood_secondary_perlin_prof", &ZellWood::wood_secondary_perlin_prof_, WoodValue::LinearProfile},
        {"u_wood_secondary_perlin_scale_z", &ZellWood::wood_secondary_perlin_scale_z_},
        {"u_wood_earlycolor_perlin_enable", &ZellWood::wood_earlycolor_perlin_enable_},
        {"u_wood_earlycolor_perlin_prof", &ZellWood::wood_earlycolor_perlin_prof_, WoodValue::LinearProfile},
        {"u_wood_latecolor_perlin_enable", &ZellWood::wood_latecolor_perlin_enable_},
        {"u_wood_latecolor_perlin_prof", &ZellWood::wood_latecolor_perlin_prof_, WoodValue::LinearProfile},
        {"u_wood_curly_distortion_enable", &ZellWood::wood_curly_distortion_enable_},
        {"u_wood_curly_distortion_scale", &ZellWood::wood_curly_distortion_scale_},
    };
    {
        // One bracket holds the tree, the rings and the table. It closes with this block, before
        // bindZellBitmap opens brackets of its own on the same shader.
        ZellUniforms uniforms(shader);
        const lum::Mat4f& tree = wood_virtual_tree_transform_.value();
        uniforms.matrix4("u_wood_virtual_tree_transform", false, tree);
        // For an invertible transform, inverting, transposing and inverting again gives the
        // transposed tree matrix, up to rounding. A singular one ends as the zero matrix, because
        // the zeros from the first inverse are singular again.
        uniforms.matrix4("u_wood_inverse_virtual_tree_direction_transform", false,
                         inverseByCofactors(transposed(inverseByCofactors(tree))));
        // A thickness of 0 means no rings.
        if (wood_ring_thickness_.value() == 0.0f) {
            // All three ring values are replaced together and the host's ratio and sharpness are
            // ignored. The 1 is a plain constant, so the unit factor is not applied to it. The
            // test is for exactly 0; any other thickness, however small, takes the other branch.
            uniforms.real("u_wood_ring_thickness", 1.0f);
            uniforms.real("u_wood_latewood_ratio", 0.0f);
            uniforms.real("u_wood_earlywood_sharpness", 1.0f);
        } else {
            // Only the thickness is a length; the ratio and the sharpness go unscaled.
            uniforms.real("u_wood_ring_thickness", wood_ring_thickness_.value() * unit);
            uniforms.real("u_wood_latewood_ratio", wood_latewood_ratio_.value());
            uniforms.real("u_wood_earlywood_sharpness", wood_earlywood_sharpness_.value());
        }

        for (const WoodRow& row : kRows) {
            // There is no default case, so a new WoodValue needs its own case here or its rows
            // send nothing.
            switch (row.value) {
            case WoodValue::Flag:
                uniforms.boolean(row.uniform, (this->*row.flag).value());
                break;
            case WoodValue::Integer:
                uniforms.integer(row.uniform, (this->*row.integer).value());
                break;
            case WoodValue::Real:
                uniforms.real(row.uniform, (this->*row.real).value());
                break;
            case WoodValue::Length:
                uniforms.real(row.uniform, (this->*row.real).value() * unit);
                break;
            case WoodValue::Colour:
                // Colours are decoded from sRGB and lose their alpha on the way.
                uniforms.float3(row.uniform, Vec4fToLinear3f((this->*row.colour).value()));
                break;
            case WoodValue::LinearProfile:
            case WoodValue::AngularProfile:
                // One row becomes three uniforms, with names derived from the row's own, which is
                // therefore not sent itself.
                setProfileUniforms(uniforms, row.uniform, (this->*row.profile).value(),
                                   row.value == WoodValue::AngularProfile);
                break;
            case WoodValue::FiberMinPeriod:
                // Whatever the two enable flags say.
                uniforms.real(row.uniform, minProfilePeriod(wood_fiber_perlin_prof_.value(),
                                                            wood_fiber_cosine_prof_.value()));
                break;
            }
        }
    }

    // Unlike the common maps, this transform goes transposed.
    static constexpr ZellMapUniforms kCurlyUniforms = {
        "u_wood_curly_distortion_map_transform",
        "u_wood_curly_distortion_map_amount",
        "u_use_wood_curly_distortion_map",
        "u_wood_curly_distortion_map",
    };
    // The options ask for one channel, no linearizing, an unscaled amount and mipmaps. The result
    // is not used: a wood without this map is still a successful update, and its use flag is sent
    // as false.
    bindZellBitmap(shader, &wood_curly_distortion_map_, m_curlyDistortionMap, kCurlyUniforms,
                   ZellMapOptions{false, 1, 1.0f, true, false, true});
    return true;
}

void ZellWood::returnVaryingInfo(varyingInfoData& data)
{
    insertZellVaryings(data);
}

// Builds a profile of one band, the period before the weight, which is the order
// setProfileUniforms reads. A period of 2 and a weight of 0.5 give the list 2, 0.5 and a band
// count of 1.
std::vector<float> ZellWood::createDefaultArray(const float& period, const float& weight) const
{
    return {period, weight};
}

} // namespace Ulvo::LumoraShaderInterface
