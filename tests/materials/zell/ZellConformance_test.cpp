// The built-in sources of the family declare every uniform its updates send: each kind, made by the
// factory, in its main configurations leaves no uniform refused by the renderer.

#include "materials/zell/ZellTestSupport.h"

#include "UlvoLumoraShaderInterface/InterfaceFactory.h"

#include "Ulvo/Lumora/ClippingPlanes.h"
#include "Ulvo/Vec.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace zell_test;

using ZellConformance = ZellUpdate;

// The maps each kind binds beside the common ones, by parameter name.
struct KindMaps {
    // The test hands this name to the factory, so it must be spelled as the factory knows the
    // class; a wrong one ends the test at the cast check.
    const char* kind;
    std::vector<const char*> bitmaps;
    std::vector<const char*> bumpMaps;
};

// Bitmaps and bump maps are listed apart because configure links a different texture description
// to each. ZellTransparent has both lists empty, so with every map linked it gets just the common
// bitmaps and the normal map.
const KindMaps kKindMaps[] = {
    {"ZellOpaque", {"opaque_albedo", "opaque_f0", "opaque_mfp_modifier", "opaque_luminance_modifier"}, {}},
    {"ZellMetal", {"metal_f0"}, {}},
    {"ZellLayered",
     {"layered_f0", "layered_bottom_f0", "layered_diffuse", "layered_roughness", "layered_fraction",
      "layered_anisotropy", "layered_rotation"},
     {"layered_normal"}},
    {"ZellTransparent", {}, {}},
    {"ZellGlazing", {"glazing_f0", "glazing_transmission_color", "glazing_transmission_roughness"}, {}},
    {"ZellWood", {"wood_curly_distortion_map"}, {}},
};

constexpr const char* kCommonBitmaps[] = {"surface_cutout", "surface_roughness", "surface_albedo",
                                          "surface_anisotropy", "surface_rotation"};

// EverythingOn joins the maps of EveryMap with the lists of Tiling and adds the switches, but it
// leaves the decal flag off, so decals are tried in EveryMapDecal alone.
enum class Configuration { Fresh, EveryMap, EveryMapDecal, Tiling, EverythingOn };

// Expects a new material and only adds to it: Fresh matches none of the branches and leaves the
// material as it was made.
void configure(ulsi::ZellMaterial& material, const KindMaps& maps, Configuration configuration)
{
    const bool everyMap = configuration == Configuration::EveryMap ||
                          configuration == Configuration::EveryMapDecal ||
                          configuration == Configuration::EverythingOn;
    if (everyMap) {
        ulsi::TextureInfo_UnifiedBitmap bitmap = mapBitmap();
        // The flag has to be set before the links are made, since a material holds its own copy of
        // a linked texture and would miss a later change.
        if (configuration == Configuration::EveryMapDecal) bitmap.set_is_decal(true);
        for (const char* name : kCommonBitmaps)
            link(material, name, bitmap);
        for (const char* name : maps.bitmaps)
            link(material, name, bitmap);
        const ulsi::TextureInfo_BumpMap bump = bumpMap();
        link(material, "surface_normal", bump);
        for (const char* name : maps.bumpMaps)
            link(material, name, bump);
    }
    if (configuration == Configuration::Tiling || configuration == Configuration::EverythingOn) {
        material.set_surface_is_tiling(true);
        material.set_tile_vertices_count(3);
        material.set_TileVertices({{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}});
        // One entry for each edge of the triangle above, in vertex order. The slanted edge from
        // (1, 0) to (0, 1) fits 0.7x + 0.7y = 0.7, which is its third number; the other two edges
        // pass through the origin and have 0 there.
        material.set_TileNormalToEdges({{0.0f, -1.0f, 0.0f}, {0.7f, 0.7f, 0.7f}, {-1.0f, 0.0f, 0.0f}});
    }
    if (configuration == Configuration::EverythingOn) {
        // A switch alone may not be enough: translucency and emission also need a mean free path
        // and a luminance above their thresholds, hence the 0.5 and the 10.
        if (auto* opaque = dynamic_cast<ulsi::ZellOpaque*>(&material)) {
            opaque->set_opaque_translucency(true);
            opaque->set_opaque_mfp(0.5f);
            opaque->set_opaque_emission(true);
            opaque->set_opaque_luminance(10.0f);
        }
        if (auto* wood = dynamic_cast<ulsi::ZellWood*>(&material)) {
            wood->set_wood_use_pores(true);
            wood->set_wood_use_rays(true);
            wood->set_wood_curly_distortion_enable(true);
            wood->set_wood_fiber_perlin_prof(std::vector<float>(40, 0.5f));
        }
        // This variable belongs to no single material, so it stays on for the materials that later
        // rounds of the loop make.
        ulsi::ZellDVars::use_bump_adjust_method.set("true");
    }
}

TEST_F(ZellConformance, EveryKindInItsMainConfigurationsLeavesNoUniformRefused)
{
    struct Setting {
        const char* what;
        Configuration configuration;
    };
    const Setting kSettings[] = {
        {"fresh", Configuration::Fresh},
        {"every map linked", Configuration::EveryMap},
        {"every map linked, a decal", Configuration::EveryMapDecal},
        {"tiling on", Configuration::Tiling},
        {"every map, tiling and every switch on", Configuration::EverythingOn},
    };
    for (const KindMaps& maps : kKindMaps) {
        for (const Setting& setting : kSettings) {
            SCOPED_TRACE(testing::Message() << maps.kind << ", " << setting.what);
            Owned<ulsi::AShader> made(ulsi::InterfaceFactory::getRef()->createInterface(wide(maps.kind)));
            auto* material = dynamic_cast<ulsi::ZellMaterial*>(made.get());
            ASSERT_NE(material, nullptr);
            configure(*material, maps, setting.configuration);
            // Clears the record after the setup, so that what is checked below comes from the
            // updates and the host calls that follow.
            recorder::reset();
            // A later update as well as the first.
            ASSERT_TRUE(material->update());
            ASSERT_TRUE(material->update());

            // What the host writes beside the update.
            const Ulvo::vec4<float> extra{0.5f, 0.5f, 0.5f, 0.5f};
            material->ExtraColorAndAlpha(&extra);
            EXPECT_TRUE(material->Apply(material->getHandle()));
            material->setGlobalClippingPlanes(Ulvo::Lumora::_LumoraGlobalClippingPlaneContainer(), true);

            const recorder::ShaderState state = recorder::shader(material->getHandle());
            EXPECT_TRUE(state.hasProgram);
            // A search from the end that may start only at position 0 finds the text there or not
            // at all, which makes this a test for the prefix.
            EXPECT_EQ(state.name.rfind("zell_", 0), 0u) << state.name;
            // With no uniform sent at all, the check for refused ones would have nothing to look
            // at and would pass for no reason.
            EXPECT_FALSE(recorder::uniformCalls(material->getHandle()).empty());
            ulsi_test::expectNoRefusedUniform(material->getHandle());
            if (setting.configuration != Configuration::Fresh &&
                setting.configuration != Configuration::Tiling) {
                // The maps were bound, not skipped.
                const auto calls = callsOf(*material);
                ulsi_test::expectRow(calls, {"u_use_surface_normal_map", true});
                ulsi_test::expectRow(calls, {"u_use_surface_albedo_map", true});
            }
        }
    }
    ulsi::InterfaceFactory::releaseRef();
}

} // namespace
