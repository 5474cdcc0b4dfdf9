// The procedural wood: its uniforms with values, lengths in the shader's unit, the tree's direction
// transform, the profiles' bands (at most 16), the curly map, and the reuse of its generated text.

#include "materials/zell/ZellTestSupport.h"

#include "UlvoLumoraShaderInterface/ShaderFactory.h"
#include "UlvoLumoraShaderInterface/TextureInfoProcedural.h"

#include "Ulvo/Objects.h"
#include "halvard/units.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace zell_test;
using namespace halvard::platform::data::units;

using ZellWoodUpdate = ZellUpdate;

// The explicit clearing matters because a default Mat4f already carries values: the near-singular
// case in TreeDirectionTransform sets only elements 0, 5 and 10 to 1e-5, and its determinant of
// 1e-15 needs a 1 left at element 15.
lum::Mat4f zeros()
{
    lum::Mat4f m;
    for (float& element : m.m)
        element = 0.0f;
    return m;
}

// Slots 0 to 15 of a band matrix, the rest 0; band matrices are sent transposed.
ulsi_test::Transposed4x4 slots(const std::vector<float>& values)
{
    // Starting from zeros makes the unused slots part of the comparison. slots({0.5f}) asks for
    // 0.5 in slot 0 and 0 in slots 1 to 15, so a value left over in a later slot fails the test,
    // and an empty list asks for a matrix of zeros.
    lum::Mat4f m = zeros();
    // There is no bounds check, so callers must pass at most 16 values. The largest lists in
    // ProfileBands fill the matrix exactly.
    for (std::size_t i = 0; i < values.size(); ++i)
        m[static_cast<int>(i)] = values[i];
    return {m};
}

// Pins what a wood sends when nothing but the scene unit is set. Millimetres give a length factor
// of 1, so the lengths in the table are the wood's own default numbers, and a changed default
// shows up here rather than in the unit test below.
TEST_F(ZellWoodUpdate, FreshWoodInTheShadersUnit)
{
    Owned<ulsi::ZellWood> wood(new ulsi::ZellWood());
    wood->set_scene_unit(kUnitMillimeter);
    const auto calls = update(*wood);
    // Profiles appear here as reciprocals of their periods, not as the periods themselves: the
    // fibre perlin period 2 gives 0.5, and a latecolor period of 12 gives 1/12. The cosine profile
    // also divides by 2*pi, so its period 1 becomes 0.1591549.
    const Row kRows[] = {
        {"u_wood_virtual_tree_transform", lum::Mat4f()},
        {"u_wood_inverse_virtual_tree_direction_transform", lum::Mat4f()},
        {"u_wood_ring_thickness", 1.0f},
        {"u_wood_latewood_ratio", 0.4f},
        {"u_wood_earlywood_sharpness", 1.0f},
        {"u_wood_latewood_sharpness", 1.0f},
        {"u_wood_early_color", lum::Vec3f{0.2140f, 0.0732f, 0.0008f}},
        {"u_wood_late_color_power", 1.5f},
        {"u_wood_secondary_color_power", 0.3f},
        {"u_wood_use_manual_late_color", false},
        {"u_wood_manual_late_color", lum::Vec3f{0.2140f, 0.0732f, 0.0008f}},
        {"u_wood_use_pores", false},
        {"u_wood_pore_type", 0},
        {"u_wood_pore_cell_dim", 0.2f},
        {"u_wood_pore_radius", 0.05f},
        {"u_wood_pore_color_power", 1.5f},
        {"u_wood_pore_depth", 0.05f},
        {"u_wood_use_rays", false},
        {"u_wood_ray_color_power", 1.25f},
        {"u_wood_ray_seg_length_z", 5.0f},
        {"u_wood_ray_num_slices", 30},
        {"u_wood_ray_ellipse_radius_x", 0.5f},
        {"u_wood_ray_ellipse_z2x", 10.0f},
        {"u_wood_fiber_roughness", 0.05f},
        {"u_wood_diffuse_lobe_weight", 0.85f},
        {"u_wood_use_latewood_bump", false},
        {"u_wood_latewood_bump_depth", 0.02f},
        {"u_wood_use_groove_roughness", false},
        {"u_wood_groove_roughness", 0.5f},
        {"u_wood_fiber_perlin_enable", false},
        {"u_wood_fiber_perlin_band_count", 1},
        {"u_wood_fiber_perlin_frequencies", slots({0.5f})},
        {"u_wood_fiber_perlin_weights", slots({0.2f})},
        {"u_wood_fiber_perlin_scale_z", 0.1f},
        {"u_wood_fiber_cosine_enable", false},
        {"u_wood_fiber_cosine_band_count", 1},
        {"u_wood_fiber_cosine_frequencies", slots({0.1591549f})},
        {"u_wood_fiber_cosine_weights", slots({0.1f})},
        // The cosine profile's period 1 is below the perlin profile's 2.
        {"u_wood_fiber_min_period", 1.0f},
        {"u_wood_growth_perlin_enable", false},
        {"u_wood_growth_perlin_band_count", 1},
        {"u_wood_growth_perlin_frequencies", slots({2.0f})},
        {"u_wood_growth_perlin_weights", slots({0.5f})},
        {"u_wood_diffuse_perlin_enable", false},
        {"u_wood_diffuse_perlin_band_count", 1},
        {"u_wood_diffuse_perlin_frequencies", slots({10.0f})},
        {"u_wood_diffuse_perlin_weights", slots({0.5f})},
        {"u_wood_diffuse_perlin_scale_z", 0.1f},
        {"u_wood_secondary_perlin_enable", false},
        {"u_wood_secondary_perlin_band_count", 1},
        {"u_wood_secondary_perlin_frequencies", slots({10.0f})},
        {"u_wood_secondary_perlin_weights", slots({0.5f})},
        {"u_wood_secondary_perlin_scale_z", 0.1f},
        {"u_wood_earlycolor_perlin_enable", false},
        {"u_wood_earlycolor_perlin_band_count", 1},
        {"u_wood_earlycolor_perlin_frequencies", slots({1.0f / 12.0f})},
        {"u_wood_earlycolor_perlin_weights", slots({0.5f})},
        {"u_wood_latecolor_perlin_enable", false},
        {"u_wood_latecolor_perlin_band_count", 1},
        {"u_wood_latecolor_perlin_frequencies", slots({1.0f / 12.0f})},
        {"u_wood_latecolor_perlin_weights", slots({0.5f})},
        {"u_wood_curly_distortion_enable", false},
        {"u_wood_curly_distortion_scale", 0.25f},
        {"u_use_wood_curly_distortion_map", false},
        {"u_wood_curly_distortion_map", Texture2D::None},
    };
    // The wider tolerance leaves room for expected values written with few digits, such as
    // 0.1591549 for 1/(2*pi).
    expectRows(calls, kRows, 1e-4f);
    for (const recorder::UniformCall& call : calls) {
        // Matching on the name's ending picks up both matrices of every profile without listing
        // them. The scalar u_wood_diffuse_lobe_weight has no final s and is therefore not caught.
        const bool bandMatrix = call.name.find("_frequencies") != std::string::npos ||
                                call.name.find("_weights") != std::string::npos;
        if (bandMatrix) {
            EXPECT_TRUE(call.transpose) << call.name;
        }
    }
    // The tree transform goes untransposed, unlike the band matrices, so the two conventions must
    // not be merged. With no curly map linked, the map's transform is not sent at all, while its
    // use flag and empty texture still are.
    EXPECT_FALSE(lastCallOf(calls, "u_wood_virtual_tree_transform")->transpose);
    EXPECT_FALSE(wasSent(calls, "u_wood_curly_distortion_map_transform"));
}

// Lengths follow the scene unit (1 centimetre is 10 of the shader's unit); everything else stays.
TEST_F(ZellWoodUpdate, LengthsInTheShadersUnit)
{
    struct Case {
        int unit;
        float factor;
    };
    // A missing unit and an unknown one such as 12345 both fall back to a factor of 1, which
    // treats the lengths as millimetres.
    constexpr Case kCases[] = {
        {kUnitCentimeter, 10.0f}, {kUnitInch, 25.4f}, {kUnitNone, 1.0f}, {12345, 1.0f}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.unit);
        Owned<ulsi::ZellWood> wood(new ulsi::ZellWood());
        wood->set_scene_unit(c.unit);
        const auto calls = update(*wood);
        // The first seven rows are lengths and scale with the unit: in inches the pore radius
        // becomes 0.05 * 25.4 = 1.27. The last six must not move. Profile periods belong to them,
        // so the fibre frequency stays 0.5 and the smallest period stays 1 in every unit.
        const Row kRows[] = {
            {"u_wood_ring_thickness", 1.0f * c.factor},
            {"u_wood_pore_cell_dim", 0.2f * c.factor},
            {"u_wood_pore_radius", 0.05f * c.factor},
            {"u_wood_pore_depth", 0.05f * c.factor},
            {"u_wood_ray_seg_length_z", 5.0f * c.factor},
            {"u_wood_ray_ellipse_radius_x", 0.5f * c.factor},
            {"u_wood_latewood_bump_depth", 0.02f * c.factor},
            {"u_wood_fiber_perlin_scale_z", 0.1f},
            {"u_wood_late_color_power", 1.5f},
            {"u_wood_ray_ellipse_z2x", 10.0f},
            {"u_wood_curly_distortion_scale", 0.25f},
            {"u_wood_fiber_perlin_frequencies", slots({0.5f})},
            {"u_wood_fiber_min_period", 1.0f},
        };
        expectRows(calls, kRows);
    }
}

// A thickness of 0 is not passed on. The wood sends a thickness of 1 with a latewood ratio of 0,
// and resets the earlywood sharpness to 1, whatever the caller had set for those two.
TEST_F(ZellWoodUpdate, RingThicknessZeroMeansNoRings)
{
    Owned<ulsi::ZellWood> wood(new ulsi::ZellWood());
    wood->set_wood_ring_thickness(0.0f);
    // Both values differ from what is expected below, so the test fails if either is merely passed
    // through. The ratio also differs from the default 0.4, which shows that 0 is a replacement
    // and not a fallback to the default.
    wood->set_wood_latewood_ratio(0.8f);
    wood->set_wood_earlywood_sharpness(3.0f);
    const auto calls = update(*wood);
    expectRows(calls, {
                                 Row{"u_wood_ring_thickness", 1.0f},
                                 Row{"u_wood_latewood_ratio", 0.0f},
                                 Row{"u_wood_earlywood_sharpness", 1.0f},
                             });
}

// The inverse direction transform is the transpose of any invertible tree transform; a singular one gives
// zero while the transform itself still goes.
TEST_F(ZellWoodUpdate, TreeDirectionTransform)
{
    // A uniform scale of 2 with a translation of (1, 2, 3) in elements 12 to 14. The translation
    // makes the matrix asymmetric, without which a transpose could not be told from the matrix
    // itself.
    lum::Mat4f placed;
    placed[0] = 2.0f;
    placed[5] = 2.0f;
    placed[10] = 2.0f;
    placed[12] = 1.0f;
    placed[13] = 2.0f;
    placed[14] = 3.0f;
    lum::Mat4f transposed;
    // Element 4 * row + column moves to 4 * column + row, so the translation 1 at element 12 lands
    // at element 3. The scale stays 2 on the diagonal; a plain inverse would have 0.5 there.
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            transposed[4 * column + row] = placed[4 * row + column];
    // Mathematically this matrix can still be inverted, since its determinant is 1e-5 cubed, or
    // 1e-15. Expecting zeros for it shows that singular means a determinant close to zero, not one
    // exactly equal to it.
    lum::Mat4f nearlySingular;
    nearlySingular[0] = 1e-5f;
    nearlySingular[5] = 1e-5f;
    nearlySingular[10] = 1e-5f;

    struct Case {
        const char* what;
        lum::Mat4f tree;
        lum::Mat4f expected;
    };
    const Case kCases[] = {
        {"scaled and moved", placed, transposed},
        {"zero", zeros(), zeros()},
        {"determinant 1e-15", nearlySingular, zeros()},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        Owned<ulsi::ZellWood> wood(new ulsi::ZellWood());
        wood->set_wood_virtual_tree_transform(c.tree);
        const auto calls = update(*wood);
        // A tolerance of 0 demands that the tree transform arrives unchanged, even in the cases
        // where its direction transform is replaced by zeros.
        expectRow(calls, {"u_wood_virtual_tree_transform", c.tree}, 0.0f);
        // The tolerance lies below the 1e-5 entries of the near-singular matrix, so sending its
        // transpose instead of zeros would still be noticed.
        expectRow(calls, {"u_wood_inverse_virtual_tree_direction_transform", c.expected}, 1e-6f);
    }
}

// Builds a profile in the flat layout the setters take: period, weight, period, weight. bands(2,
// 2.0f) gives {2, 0.05, 3, 0.1}, so each band has its own period and weight and a shifted or
// swapped band is visible.
std::vector<float> bands(int count, float firstPeriod)
{
    std::vector<float> profile;
    for (int band = 0; band < count; ++band) {
        profile.push_back(firstPeriod + static_cast<float>(band));
        profile.push_back(0.05f * static_cast<float>(band + 1));
    }
    return profile;
}

// A profile's complete bands, at most 16: an odd last value is ignored, the bands past the sixteenth are not
// sent and count neither in the band count nor in the fibres' smallest period; a period of 0 gives a
// frequency of 0, not an infinity.
TEST_F(ZellWoodUpdate, ProfileBands)
{
    struct Case {
        const char* what;
        std::vector<float> perlin;
        std::vector<float> cosine;
        int perlinCount;
        std::vector<float> perlinFrequencies;
        std::vector<float> perlinWeights;
        int cosineCount;
        // The smallest period among the bands sent from the perlin and cosine profiles together,
        // or 1 when neither has a band.
        float minPeriod;
    };
    // Mirrors bands(16, 2.0f) as the shader should see it: frequencies from 1/2 down to 1/17 and
    // weights from 0.05 up to 0.8.
    std::vector<float> sixteenFrequencies;
    std::vector<float> sixteenWeights;
    for (int band = 0; band < 16; ++band) {
        sixteenFrequencies.push_back(1.0f / (2.0f + static_cast<float>(band)));
        sixteenWeights.push_back(0.05f * static_cast<float>(band + 1));
    }
    // The sixteen bands take up 32 values, so the next pair is the seventeenth band. If it were
    // counted, the count would be 17 and the smallest period 0.25; the case expects 16 and 2.
    std::vector<float> seventeen = bands(16, 2.0f);
    // A smaller period than any sent, in the seventeenth band, and an odd tail.
    seventeen.push_back(0.25f);
    seventeen.push_back(0.9f);
    seventeen.push_back(7.0f);
    // In the first case the perlin period 4 and the cosine period 3 give a minimum of 3, and the
    // lone 8 is dropped. In the last case the period 0 keeps its slot and its weight 0.4, and it
    // also takes part in the minimum, which becomes 0.
    const Case kCases[] = {
        {"one band and an odd tail", {4.0f, 0.3f, 8.0f}, {3.0f, 0.1f}, 1, {0.25f}, {0.3f}, 1, 3.0f},
        {"both empty", {}, {}, 0, {}, {}, 0, 1.0f},
        {"perlin empty", {}, {0.75f, 0.1f}, 0, {}, {}, 1, 0.75f},
        {"sixteen bands", bands(16, 2.0f), {}, 16, sixteenFrequencies, sixteenWeights, 0, 2.0f},
        {"seventeen bands", seventeen, {}, 16, sixteenFrequencies, sixteenWeights, 0, 2.0f},
        {"period 0", {0.0f, 0.4f, 5.0f, 0.2f}, {}, 2, {0.0f, 0.2f}, {0.4f, 0.2f}, 0, 0.0f},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        Owned<ulsi::ZellWood> wood(new ulsi::ZellWood());
        wood->set_wood_fiber_perlin_prof(c.perlin);
        // The cosine profile must be set even when it is empty. A fresh wood has a cosine band of
        // period 1, which would hold the minimum at 1 and hide the perlin period under test.
        wood->set_wood_fiber_cosine_prof(c.cosine);
        const auto calls = update(*wood);
        const Row kRows[] = {
            {"u_wood_fiber_perlin_band_count", c.perlinCount},
            {"u_wood_fiber_perlin_frequencies", slots(c.perlinFrequencies)},
            {"u_wood_fiber_perlin_weights", slots(c.perlinWeights)},
            {"u_wood_fiber_cosine_band_count", c.cosineCount},
            {"u_wood_fiber_min_period", c.minPeriod},
        };
        expectRows(calls, kRows, 1e-6f);
        // Looks through every float sent, not only the rows above, so an infinity or NaN from a
        // division by a zero period is caught in any uniform.
        for (const recorder::UniformCall& call : calls)
            for (float value : call.floats)
                EXPECT_TRUE(std::isfinite(value)) << call.name;
    }
}

// Angular profiles take their periods in turns; a period of 0 gives 0 there too.
TEST_F(ZellWoodUpdate, AngularProfile)
{
    Owned<ulsi::ZellWood> wood(new ulsi::ZellWood());
    wood->set_wood_fiber_cosine_prof({2.0f, 0.1f, 0.0f, 0.3f});
    const auto calls = update(*wood);
    // A period of 2 gives 1 / (2 * 6.2831855), about 0.0796. The zero period gives 0 but still
    // takes up a slot, so its weight 0.3 stays in slot 1 and the band count is 2.
    expectRow(calls, {"u_wood_fiber_cosine_frequencies", slots({1.0f / (2.0f * 6.2831855f), 0.0f})},
                     1e-6f);
    expectRow(calls, {"u_wood_fiber_cosine_weights", slots({0.1f, 0.3f})});
    expectRow(calls, {"u_wood_fiber_cosine_band_count", 2});
}

// Each of the seven profiles goes under its own three names.
TEST_F(ZellWoodUpdate, EveryProfileHasItsUniforms)
{
    struct Profile {
        void (ulsi::ZellWood::*set)(const std::vector<float>&);
        const char* base;
        // True when the frequency is also divided by 2*pi; in the table below that holds for the
        // fibre cosine profile alone.
        bool angular;
    };
    const Profile kProfiles[] = {
        {&ulsi::ZellWood::set_wood_fiber_perlin_prof, "u_wood_fiber_perlin", false},
        {&ulsi::ZellWood::set_wood_fiber_cosine_prof, "u_wood_fiber_cosine", true},
        {&ulsi::ZellWood::set_wood_growth_perlin_prof, "u_wood_growth_perlin", false},
        {&ulsi::ZellWood::set_wood_diffuse_perlin_prof, "u_wood_diffuse_perlin", false},
        {&ulsi::ZellWood::set_wood_secondary_perlin_prof, "u_wood_secondary_perlin", false},
        {&ulsi::ZellWood::set_wood_earlycolor_perlin_prof, "u_wood_earlycolor_perlin", false},
        {&ulsi::ZellWood::set_wood_latecolor_perlin_prof, "u_wood_latecolor_perlin", false},
    };
    // Each profile gets a fresh wood, so the others keep their single default band. A setter wired
    // to another profile's uniforms would leave a count of 1 where 3 is expected.
    for (const Profile& profile : kProfiles) {
        SCOPED_TRACE(profile.base);
        Owned<ulsi::ZellWood> wood(new ulsi::ZellWood());
        (wood.get()->*profile.set)({4.0f, 0.5f, 8.0f, 0.25f, 16.0f, 0.125f});
        const auto calls = update(*wood);
        const float turn = profile.angular ? 6.2831855f : 1.0f;
        const std::string base = profile.base;
        expectRow(calls, {(base + "_band_count").c_str(), 3});
        expectRow(calls,
                         {(base + "_frequencies").c_str(),
                          slots({1.0f / (4.0f * turn), 1.0f / (8.0f * turn), 1.0f / (16.0f * turn)})},
                         1e-6f);
        expectRow(calls, {(base + "_weights").c_str(), slots({0.5f, 0.25f, 0.125f})});
        // The profile itself must not go out as a uniform under its parameter name; the shader
        // gets just the count and the two matrices.
        EXPECT_FALSE(wasSent(calls, base + "_prof"));
    }
}

// The curly map: one channel read as stored, its transform sent transposed, the first amount component.
TEST_F(ZellWoodUpdate, CurlyDistortionMap)
{
    Owned<ulsi::ZellWood> wood(new ulsi::ZellWood());
    const ulsi::TextureInfo_UnifiedBitmap bitmap = mapBitmap();
    wood->set_linked_texture_wood_curly_distortion_map(&bitmap);
    wood->set_wood_curly_distortion_enable(true);
    auto calls = update(*wood);
    expectRow(calls, {"u_use_wood_curly_distortion_map", true});
    expectRow(calls, {"u_wood_curly_distortion_enable", true});
    // The key asks for one channel, no linearization and mipmaps. The handles are equal only if
    // the map was bound with exactly that key, because the texture cache makes a new texture for
    // any other.
    EXPECT_EQ(lastCallOf(calls, "u_wood_curly_distortion_map")->texture,
              textureOf(mapKey(bitmap, 1, false, true, false)));
    // This transform goes transposed, whereas expectBoundMap() requires the maps it checks to be
    // untransposed. The amount below is a single float, the 0.5 of the bitmap's {0.5, 0.25, 2.0}.
    expectRow(calls, {"u_wood_curly_distortion_map_transform", ulsi_test::Transposed{transformOf(bitmap)}});
    expectRow(calls, {"u_wood_curly_distortion_map_amount", 0.5f});

    // An unreadable image is no map in use; a procedural description is no map.
    const ulsi::TextureInfo_UnifiedBitmap missing = mapBitmap(kMissingImage);
    // The same wood is reused on purpose: a readable map was bound before, so the update has to
    // clear both the use flag and the texture rather than leave the old ones in place.
    wood->set_linked_texture_wood_curly_distortion_map(&missing);
    calls = update(*wood);
    expectRow(calls, {"u_use_wood_curly_distortion_map", false});
    expectRow(calls, {"u_wood_curly_distortion_map", Texture2D::None});
    const ulsi::TextureInfo_Noise noise;
    wood->set_linked_texture_wood_curly_distortion_map(&noise);
    // update() resets the recorder first, so the check for an absent transform concerns this
    // update alone and not the first one, which did send it.
    calls = update(*wood);
    expectRow(calls, {"u_use_wood_curly_distortion_map", false});
    EXPECT_FALSE(wasSent(calls, "u_wood_curly_distortion_map_transform"));
}

// The wood compiles the text generated for its shader name before, but only when that text was made for the
// same graphs; another wood's graphs leave a text that the next plain wood does not take.
TEST_F(ZellWoodUpdate, GeneratedTextIsReusedOnlyForTheSameGraphs)
{
    const ulsi::TextureInfo_Noise noise;
    struct Step {
        const char* what;
        bool graph;
        bool variant;
    };
    // The order is the point of the test. The second step may reuse the first one's text, the
    // third generates a different text, and the fourth must get the plain text again although a
    // graph came in between. The last step checks the same for the graph.
    const Step kSteps[] = {
        {"plain", false, false},         {"plain again", false, false},
        {"a noise graph", true, true},   {"plain after the graph", false, false},
        {"the graph again", true, true},
    };
    std::string plainText;
    std::string graphText;
    for (const Step& step : kSteps) {
        SCOPED_TRACE(step.what);
        // A new wood for each step means that a reused text can come only from what the library
        // keeps between materials, not from the material's own state.
        Owned<ulsi::ZellWood> wood(new ulsi::ZellWood());
        if (step.graph) wood->set_linked_texture_surface_albedo(&noise);
        ASSERT_TRUE(wood->update());
        const recorder::ShaderState state = recorder::shader(wood->getHandle());
        EXPECT_TRUE(state.hasProgram);
        const std::string generated =
            ulsi::AShader::shaderFactory()->GetStaticShaderCode(Ulvo::Objects::InternA("zell_wood"));
        if (step.variant) {
            // rfind with position 0 tests for a prefix. The name of a variant is the base name
            // followed by an underscore and eight more characters, which makes the nine added
            // below.
            EXPECT_EQ(state.name.rfind("zell_wood_", 0), 0u) << state.name;
            EXPECT_EQ(state.name.size(), std::string("zell_wood").size() + 9);
            // The first text of each sort becomes the reference that later steps of that sort must
            // match exactly.
            if (graphText.empty()) graphText = state.text;
            EXPECT_EQ(state.text, graphText);
        } else {
            EXPECT_EQ(state.name, "zell_wood");
            if (plainText.empty()) plainText = state.text;
            EXPECT_EQ(state.text, plainText);
            EXPECT_EQ(generated, plainText) << "the name's record holds the text just compiled";
        }
        ulsi_test::expectNoRefusedUniform(wood->getHandle());
    }
    // Without this the steps above would prove little: if both sorts produced the same text,
    // taking the wrong one would go unnoticed.
    EXPECT_NE(plainText, graphText);
}

} // namespace
