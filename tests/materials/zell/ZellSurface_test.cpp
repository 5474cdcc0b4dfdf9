// The common update of the physically based family: tiling, the surface, the normal map, the five common
// maps and the transparency hint, and the colour conversion every kind shares.

#include "materials/zell/ZellTestSupport.h"

#include "UlvoLumoraShaderInterface/TextureInfoProcedural.h"

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace zell_test;

using ZellSurface = ZellUpdate;

constexpr const char* kTilingUniforms[] = {
    "u_overall_tile_transform",
    "u_overall_inverse_tile_transform",
    "u_inset_radius",
    "u_overall_corner_rounding_size",
    "u_overall_corner_rounding_angle",
    "u_offset_vector_a",
    "u_offset_vector_b",
    "u_tile_index",
    "u_tile_bbox_min",
    "u_tile_vertices",
    "u_tile_normal_to_edges",
    "u_tile_vertices_count",
    "u_base_material_index",
    "u_random_offset_mode",
    "u_transformed_offset",
    "u_transformed_axesS",
    "u_transformed_axesT",
    "u_rotation_angle",
    "u_inverse_offset_ab",
    "u_tile_range_a",
    "u_tile_range_b",
};

constexpr const char* kCommonMaps[] = {"surface_cutout", "surface_roughness", "surface_albedo",
                                       "surface_anisotropy", "surface_rotation"};

// Every kind, fresh: tiling off and nothing of it but its switch, the surface defaults, no maps.
TEST_F(ZellSurface, FreshKindsSendTheSurfaceDefaultsAndNoMaps)
{
    const Row kRows[] = {
        {"u_surface_is_tiling", false},      {"u_surface_roughness", 0.01f},
        {"u_surface_ndf_type", 1},           {"u_surface_anisotropy", 1.0f},
        {"u_surface_rotation", 0.0f},        {"u_surface_albedo", lum::Vec3f{1.0f, 1.0f, 1.0f}},
        {"u_use_surface_normal_map", false}, {"u_surface_normal_map", Texture2D::None},
    };
    for (const Kind& kind : allKinds()) {
        SCOPED_TRACE(kind.name);
        Owned<ulsi::ZellMaterial> material(kind.make());
        const auto calls = update(*material);
        expectRows(calls, kRows);
        for (const char* name : kTilingUniforms)
            EXPECT_FALSE(wasSent(calls, name)) << name;
        for (const char* name : {"u_surface_normal_map_transform", "u_surface_normal_gradient_factors",
                                 "u_use_bump_adjust_method"})
            EXPECT_FALSE(wasSent(calls, name)) << name;
        for (const char* map : kCommonMaps) {
            const std::string key = map;
            expectRow(calls, {("u_use_" + key + "_map").c_str(), false});
            expectRow(calls, {("u_" + key + "_map").c_str(), Texture2D::None});
            EXPECT_FALSE(wasSent(calls, "u_" + key + "_map_transform"));
            EXPECT_FALSE(wasSent(calls, "u_" + key + "_map_amount"));
        }
    }
}

// With tiling on every tiling uniform goes, in its order, from its parameter or list.
TEST_F(ZellSurface, TilingOnSendsEveryTilingUniformInOrder)
{
    Owned<ulsi::ZellMetal> material(new ulsi::ZellMetal());
    lum::Mat3f tileTransform;
    for (int i = 0; i < 9; ++i)
        tileTransform[i] = 0.5f + static_cast<float>(i);
    lum::Mat4f inverseTransform;
    for (int i = 0; i < 16; ++i)
        inverseTransform[i] = -1.0f - static_cast<float>(i);
    material->set_surface_is_tiling(true);
    material->set_overall_tile_transform(tileTransform);
    material->set_overall_inverse_tile_transform(inverseTransform);
    material->set_inset_radius(0.1f);
    material->set_overall_corner_rounding_size(0.2f);
    material->set_overall_corner_rounding_angle(30.0f);
    material->set_offset_vector_a({1.5f, 0.25f});
    material->set_offset_vector_b({-0.25f, 1.5f});
    material->set_inverse_offset_ab({0.6f, 0.1f, 0.2f, 0.7f});
    material->set_tile_bbox_min({-1.0f, -2.0f});
    material->set_tile_index(7);
    material->set_tile_vertices_count(9);
    material->set_base_material_index(2);
    material->set_random_offset_mode(1);
    material->set_transformed_offset({0.3f, 0.4f});
    material->set_transformed_axesS({0.8f, 0.6f});
    material->set_transformed_axesT({-0.6f, 0.8f});
    material->set_rotation_angle(45.0f);
    material->set_tile_range_a({-3, 4});
    material->set_tile_range_b({-5, 6});
    material->set_TileVertices({{0.0f, 0.0f}, {2.0f, 0.0f}, {1.0f, 1.5f}});
    material->set_TileNormalToEdges({{0.0f, -1.0f, 0.0f}, {0.8f, 0.6f, 1.2f}});

    const auto calls = update(*material);
    const Row kRows[] = {
        {"u_surface_is_tiling", true},
        {"u_overall_tile_transform", tileTransform},
        {"u_overall_inverse_tile_transform", inverseTransform},
        {"u_inset_radius", 0.1f},
        {"u_overall_corner_rounding_size", 0.2f},
        // Angles go as stored.
        {"u_overall_corner_rounding_angle", 30.0f},
        {"u_offset_vector_a", lum::Vec2f{1.5f, 0.25f}},
        {"u_offset_vector_b", lum::Vec2f{-0.25f, 1.5f}},
        {"u_tile_index", 7},
        {"u_tile_bbox_min", lum::Vec2f{-1.0f, -2.0f}},
        {"u_tile_vertices_count", 9},
        {"u_base_material_index", 2},
        {"u_random_offset_mode", 1},
        {"u_transformed_offset", lum::Vec2f{0.3f, 0.4f}},
        {"u_transformed_axesS", lum::Vec2f{0.8f, 0.6f}},
        {"u_transformed_axesT", lum::Vec2f{-0.6f, 0.8f}},
        {"u_rotation_angle", 45.0f},
        {"u_inverse_offset_ab", lum::Vec4f{0.6f, 0.1f, 0.2f, 0.7f}},
        {"u_tile_range_a", lum::Vec2i{-3, 4}},
        {"u_tile_range_b", lum::Vec2i{-5, 6}},
    };
    expectRows(calls, kRows);
    for (const Row& row : kRows)
        EXPECT_EQ(lastCallOf(calls, row.name)->status, recorder::StatusOk) << row.name;
    EXPECT_FALSE(lastCallOf(calls, "u_overall_tile_transform")->transpose);
    EXPECT_FALSE(lastCallOf(calls, "u_overall_inverse_tile_transform")->transpose);

    const auto vertices = lastCallOf(calls, "u_tile_vertices");
    ASSERT_TRUE(vertices.has_value());
    EXPECT_EQ(vertices->kind, recorder::UniformKind::Float2Array);
    EXPECT_EQ(vertices->count, 3);
    EXPECT_EQ(vertices->floats, (std::vector<float>{0.0f, 0.0f, 2.0f, 0.0f, 1.0f, 1.5f}));
    const auto normals = lastCallOf(calls, "u_tile_normal_to_edges");
    ASSERT_TRUE(normals.has_value());
    EXPECT_EQ(normals->kind, recorder::UniformKind::Float3Array);
    EXPECT_EQ(normals->count, 2);
    EXPECT_EQ(normals->floats, (std::vector<float>{0.0f, -1.0f, 0.0f, 0.8f, 0.6f, 1.2f}));

    // The bracket's calls in their order, right after the switch.
    std::vector<std::string> order;
    for (const recorder::UniformCall& call : calls)
        order.push_back(call.name);
    ASSERT_GE(order.size(), std::size(kTilingUniforms) + 1);
    EXPECT_EQ(order[0], "u_surface_is_tiling");
    for (std::size_t i = 0; i < std::size(kTilingUniforms); ++i)
        EXPECT_EQ(order[i + 1], kTilingUniforms[i]) << i;
}

// Empty lists still go, with count 0 (which the renderer refuses), while the count uniform keeps the
// host's own number; turning tiling off later sends only the switch and leaves the values on the shader.
TEST_F(ZellSurface, TileListsAndTilingOff)
{
    Owned<ulsi::ZellOpaque> material(new ulsi::ZellOpaque());
    material->set_surface_is_tiling(true);
    material->set_tile_vertices_count(5);
    material->set_inset_radius(0.75f);
    auto calls = update(*material);
    for (const char* name : {"u_tile_vertices", "u_tile_normal_to_edges"}) {
        const auto call = lastCallOf(calls, name);
        ASSERT_TRUE(call.has_value()) << name;
        EXPECT_EQ(call->count, 0) << name;
    }
    expectRow(calls, {"u_tile_vertices_count", 5});

    material->set_surface_is_tiling(false);
    material->set_inset_radius(0.25f);
    calls = update(*material);
    expectRow(calls, {"u_surface_is_tiling", false});
    for (const char* name : kTilingUniforms)
        EXPECT_FALSE(wasSent(calls, name)) << name;
    const auto kept = recorder::lastUniform(material->getHandle(), "u_inset_radius");
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->asFloat(), 0.75f);
}

TEST_F(ZellSurface, RotationInRadiansAndSurfaceValues)
{
    Owned<ulsi::ZellLayered> material(new ulsi::ZellLayered());
    material->set_surface_rotation(90.0f);
    material->set_surface_roughness(0.3f);
    material->set_surface_ndf_type(3);
    material->set_surface_anisotropy(0.5f);
    const auto calls = update(*material);
    const auto rotation = lastCallOf(calls, "u_surface_rotation");
    ASSERT_TRUE(rotation.has_value());
    EXPECT_EQ(rotation->asFloat(), 1.5707964f);
    expectRows(calls, {
                                 Row{"u_surface_roughness", 0.3f},
                                 Row{"u_surface_ndf_type", 3},
                                 Row{"u_surface_anisotropy", 0.5f},
                             });
}

float srgbDecoded(float c)
{
    return c <= 0.04045f ? c / 12.92f : static_cast<float>(std::pow((c + 0.055) / 1.055, 2.4));
}

// Every colour of the family reaches its shader linear in every linearization mode and whatever the
// override says; the mean-free-path modifier is a factor and goes as stored.
TEST_F(ZellSurface, ColoursAreLinearInEveryMode)
{
    struct Colour {
        const char* kind;
        const char* parameter;
        const char* uniform;
        bool linear;
    };
    const Colour kColours[] = {
        {"ZellMetal", "surface_albedo", "u_surface_albedo", true},
        {"ZellOpaque", "opaque_albedo", "u_opaque_albedo", true},
        {"ZellOpaque", "opaque_luminance_modifier", "u_opaque_luminance_modifier", true},
        {"ZellOpaque", "opaque_mfp_modifier", "u_opaque_mfp_modifier", false},
        {"ZellMetal", "metal_f0", "u_metal_f0", true},
        {"ZellGlazing", "glazing_f0", "u_glazing_f0", true},
        {"ZellGlazing", "glazing_transmission_color", "u_glazing_transmission_color", true},
        {"ZellLayered", "layered_diffuse", "u_layered_diffuse", true},
        {"ZellLayered", "layered_bottom_f0", "u_layered_bottom_f0", true},
        {"ZellWood", "wood_early_color", "u_wood_early_color", true},
        {"ZellWood", "wood_manual_late_color", "u_wood_manual_late_color", true},
    };
    // The threshold itself takes the linear branch; alpha never travels.
    const lum::Vec4f colour{0.5f, 0.04045f, 1.0f, 0.2f};
    const lum::Vec3f linear{srgbDecoded(0.5f), 0.04045f / 12.92f, 1.0f};
    ASSERT_NEAR(linear.x, 0.2140f, 1e-4f);

    struct Mode {
        ulsi::ShaderOptions::LinearizationMode stored;
        int override;
    };
    const Mode kModes[] = {{ulsi::ShaderOptions::LinearizationNone, -1},
                           {ulsi::ShaderOptions::LinearizationTexturesAndParameters, -1},
                           {ulsi::ShaderOptions::LinearizationTexturesOnly, -1},
                           {ulsi::ShaderOptions::LinearizationTexturesAndParameters, 0},
                           {ulsi::ShaderOptions::LinearizationTexturesAndParameters, 2}};
    for (const Mode& mode : kModes) {
        start(mode.stored);
        ulsi::LinearizationOverride.set(mode.override);
        for (const Colour& c : kColours) {
            SCOPED_TRACE(testing::Message()
                         << "mode " << mode.stored << "/" << mode.override << " " << c.parameter);
            Owned<ulsi::ZellMaterial> material(makeKind(c.kind));
            setValue(*material, c.parameter, colour);
            const auto calls = update(*material);
            const lum::Vec3f expected = c.linear ? linear : lum::Vec3f{colour.x, colour.y, colour.z};
            expectRow(calls, {c.uniform, expected}, 1e-6f);
        }
    }
}

// A bitmap on each common map of every kind is bound with its own options (the texture key: channels,
// linearization, mipmaps, border), its transform untransposed and its amount scaled.
TEST_F(ZellSurface, CommonMapsBindWithTheirOptions)
{
    // For every kind.
    constexpr MapOptions kMaps[] = {
        {nullptr, "surface_cutout", 1, false, 1.0f, true},
        {nullptr, "surface_roughness", 1, false, 1.0f, true},
        {nullptr, "surface_albedo", 3, true, 1.0f, true},
        {nullptr, "surface_anisotropy", 1, false, 1.0f, true},
        {nullptr, "surface_rotation", 1, false, 3.1415927f, false},
    };
    const ulsi::TextureInfo_UnifiedBitmap bitmap = mapBitmap();
    for (const Kind& kind : allKinds()) {
        SCOPED_TRACE(kind.name);
        Owned<ulsi::ZellMaterial> material(kind.make());
        for (const MapOptions& map : kMaps)
            link(*material, map.key, bitmap);
        const auto calls = update(*material);
        for (const MapOptions& map : kMaps)
            expectBoundMap(calls, bitmap, map);
    }
}

// A procedural description on a map counts as no texture; the generated code does not evaluate it either.
TEST_F(ZellSurface, ProceduralOnAMapIsNoTexture)
{
    Owned<ulsi::ZellOpaque> material(new ulsi::ZellOpaque());
    const ulsi::TextureInfo_Noise noise;
    link(*material, "surface_albedo", noise);
    const auto calls = update(*material);
    expectRow(calls, {"u_use_surface_albedo_map", false});
    expectRow(calls, {"u_surface_albedo_map", Texture2D::None});
    EXPECT_FALSE(wasSent(calls, "u_surface_albedo_map_transform"));
}

// The normal map: its texture key (wrap modes from the repeat flags, a derivative map for heights only),
// its transform, scale and rotation alone, and the gradient flag by type.
TEST_F(ZellSurface, NormalMapUniformsByBumpType)
{
    struct Case {
        int type;
        bool derivative;
    };
    constexpr Case kCases[] = {{0, true}, {1, false}, {3, false}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.type);
        Owned<ulsi::ZellTransparent> material(new ulsi::ZellTransparent());
        const ulsi::TextureInfo_BumpMap bump = bumpMap(kNormalImage, c.type);
        material->set_linked_texture_surface_normal(&bump);
        ulsi::ZellDVars::use_bump_adjust_method.set("true");
        const auto calls = update(*material);

        ulsi::TextureParameters key(UnicodeString(kNormalImage), false, false);
        key.repeatU = 0;
        key.repeatV = 2;
        key.linearize = false;
        key.derivativeMap = c.derivative;
        const auto texture = lastCallOf(calls, "u_surface_normal_map");
        ASSERT_TRUE(texture.has_value());
        EXPECT_EQ(texture->texture, textureOf(key));

        // The rotation of the map's angles without its offset and scale.
        ulsi::TextureInfo_UnifiedBitmap turned;
        turned.set_angle(bump.get_angle());
        ASSERT_FALSE(transformOf(turned) == transformOf(bump));
        const Row kRows[] = {
            {"u_use_surface_normal_map", true},
            {"u_surface_normal_map_transform", transformOf(bump)},
            {"u_surface_normal_scale", 0.6f},
            {"u_surface_normal_rotation", transformOf(turned)},
            {"u_surface_normal_gradient_factors", lum::Vec2f{1024.0f * 7.0f / 4.0f, 512.0f * 7.0f / 2.0f}},
            {"u_surface_normal_is_gradient_map", c.derivative},
            {"u_use_bump_adjust_method", true},
        };
        expectRows(calls, kRows);
    }
}

// The real-world depth variable replaces the bump map's own depth in the factors; a real-world scale of 0
// gives a factor of 0 instead of an infinity.
TEST_F(ZellSurface, GradientFactorsDepthAndZeroScale)
{
    Owned<ulsi::ZellOpaque> material(new ulsi::ZellOpaque());
    ulsi::TextureInfo_BumpMap bump = bumpMap();
    material->set_linked_texture_surface_normal(&bump);
    ulsi::ZellDVars::surface_normal_real_world_depth.set(2.0);
    expectRow(update(*material), {"u_surface_normal_gradient_factors", lum::Vec2f{512.0f, 512.0f}});

    ulsi::ZellDVars::surface_normal_real_world_depth.set(-1.0);
    bump.set_realWorldScaleX(0.0f);
    material->set_linked_texture_surface_normal(&bump);
    expectRow(update(*material), {"u_surface_normal_gradient_factors", lum::Vec2f{0.0f, 1792.0f}});
}

// A bitmap on "surface_normal" is not a bump map: the normal map stays off.
TEST_F(ZellSurface, BitmapOnTheNormalMapLeavesItOff)
{
    Owned<ulsi::ZellMetal> material(new ulsi::ZellMetal());
    const ulsi::TextureInfo_UnifiedBitmap bitmap = mapBitmap();
    material->set_linked_texture_surface_normal(&bitmap);
    const auto calls = update(*material);
    expectRow(calls, {"u_use_surface_normal_map", false});
    expectRow(calls, {"u_surface_normal_map", Texture2D::None});
    EXPECT_FALSE(wasSent(calls, "u_surface_normal_map_transform"));
}

// A map whose texture cannot be made is not in use: its flag goes false with no texture, and nothing is
// computed from the missing texture's size. Both roads: an unreadable image, and a library stopped after
// the shader was made.
TEST_F(ZellSurface, MapWithoutTextureIsNotInUse)
{
    const ulsi::TextureInfo_UnifiedBitmap missing = mapBitmap(kMissingImage);
    const ulsi::TextureInfo_BumpMap missingBump = bumpMap(kMissingImage);
    {
        Owned<ulsi::ZellOpaque> material(new ulsi::ZellOpaque());
        link(*material, "surface_albedo", missing);
        link(*material, "opaque_f0", missing);
        material->set_linked_texture_surface_normal(&missingBump);
        const auto calls = update(*material);
        for (const char* key : {"surface_albedo", "opaque_f0"}) {
            SCOPED_TRACE(key);
            expectRow(calls, {("u_use_" + std::string(key) + "_map").c_str(), false});
            expectRow(calls, {("u_" + std::string(key) + "_map").c_str(), Texture2D::None});
        }
        expectRow(calls, {"u_use_surface_normal_map", false});
        expectRow(calls, {"u_surface_normal_map", Texture2D::None});
        EXPECT_FALSE(wasSent(calls, "u_surface_normal_gradient_factors"));
    }

    Owned<ulsi::ZellLayered> material(new ulsi::ZellLayered());
    const ulsi::TextureInfo_UnifiedBitmap bitmap = mapBitmap();
    const ulsi::TextureInfo_BumpMap bump = bumpMap();
    link(*material, "surface_roughness", bitmap);
    link(*material, "layered_diffuse", bitmap);
    material->set_linked_texture_surface_normal(&bump);
    material->set_linked_texture_layered_normal(&bump);
    auto calls = update(*material);
    for (const char* flag : {"u_use_surface_roughness_map", "u_use_layered_diffuse_map",
                             "u_use_surface_normal_map", "u_use_layered_normal_map"})
        expectRow(calls, {flag, true});

    ulsi::AShader::shutdown();
    calls = update(*material);
    for (const char* map :
         {"surface_roughness_map", "layered_diffuse_map", "surface_normal_map", "layered_normal_map"}) {
        SCOPED_TRACE(map);
        expectRow(calls, {("u_use_" + std::string(map)).c_str(), false});
        expectRow(calls, {("u_" + std::string(map)).c_str(), Texture2D::None});
    }
    EXPECT_FALSE(wasSent(calls, "u_surface_normal_gradient_factors"));
    EXPECT_FALSE(wasSent(calls, "u_layered_normal_gradient_factors"));
}

// The hint follows the cutout map just bound: an image that loads makes the material transparent, one that
// cannot be read does not; a decal and a glazing are transparent without one.
TEST_F(ZellSurface, TransparentHintFollowsTheBoundCutout)
{
    struct Case {
        const char* kind;
        const wchar_t* cutout;
        bool decal;
        bool transparent;
    };
    const Case kCases[] = {
        {"ZellOpaque", nullptr, false, false},       {"ZellOpaque", kMapImage, false, true},
        {"ZellOpaque", kMissingImage, false, false}, {"ZellOpaque", nullptr, true, true},
        {"ZellMetal", kMapImage, false, true},       {"ZellWood", kMissingImage, false, false},
        {"ZellGlazing", nullptr, false, true},       {"ZellTransparent", kMissingImage, false, true},
        {"ZellLayered", nullptr, false, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.kind << " decal " << c.decal);
        Owned<ulsi::ZellMaterial> material(makeKind(c.kind));
        if (c.cutout != nullptr) link(*material, "surface_cutout", mapBitmap(c.cutout));
        if (c.decal) {
            ulsi::TextureInfo_UnifiedBitmap decal = mapBitmap();
            decal.set_is_decal(true);
            link(*material, "opaque_albedo", decal);
        }
        expectRow(update(*material), {"_transparentHint", c.transparent});
        EXPECT_EQ(material->isTransparent(), c.transparent);
    }
}

// The cutout map last bound decides: once its bitmap is gone the material is opaque again.
TEST_F(ZellSurface, RemovedCutoutEmptiesItsMap)
{
    Owned<ulsi::ZellOpaque> material(new ulsi::ZellOpaque());
    link(*material, "surface_cutout", mapBitmap());
    expectRow(update(*material), {"_transparentHint", true});
    material->clear_surface_cutout();
    const auto calls = update(*material);
    expectRow(calls, {"_transparentHint", false});
    expectRow(calls, {"u_surface_cutout_map", Texture2D::None});
    EXPECT_FALSE(material->isTransparent());
}

// A failed shader creation writes nothing and leaves the next update to try again.
TEST_F(ZellSurface, FailedShaderCreationWritesNothing)
{
    for (const Kind& kind : allKinds()) {
        SCOPED_TRACE(kind.name);
        Owned<ulsi::ZellMaterial> material(kind.make());
        recorder::reset();
        recorder::failCompile();
        EXPECT_FALSE(material->update());
        EXPECT_TRUE(callsOf(*material).empty());
        EXPECT_EQ(material->numVaryings(), 0);
        EXPECT_TRUE(material->update());
        const recorder::ShaderState state = recorder::shader(material->getHandle());
        EXPECT_TRUE(state.hasProgram);
        EXPECT_EQ(state.name, kind.shader);
    }
}

} // namespace
