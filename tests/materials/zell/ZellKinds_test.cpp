// The updates of the opaque, metal, transparent, glazing and layered kinds: their uniforms with values,
// their maps' options, their varyings and the debug overrides of the opaque kind.

#include "materials/zell/ZellTestSupport.h"

#include "UlvoLumoraShaderInterface/DVar.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace zell_test;

using ZellKindUpdate = ZellUpdate;

// For values given to four places.
constexpr float kRoundedTolerance = 1e-4f;

// Updates an untouched material of each listed kind and looks for the rows among its uniform
// calls. The rows are a selection, so a uniform that is missing from the table is simply not
// checked; wood has no entry here.
TEST_F(ZellKindUpdate, FreshKindsSendTheirDefaults)
{
    struct Case {
        const char* kind;
        std::vector<Row> rows;
    };
    // The values are those the shader receives, which can differ from the parameters. The layer's
    // u_layered_f0 of 0.0032, for example, is 0.04 * 0.08, because that kind scales its f0 on the
    // way, while the opaque kind sends its 0.04 as it is.
    const Case kCases[] = {
        {"ZellOpaque",
         {
             {"u_opaque_albedo", lum::Vec3f{0.3185f, 0.1329f, 0.0331f}},
             {"u_opaque_f0", 0.04f},
             {"u_opaque_mfp", 0.0f},
             {"u_opaque_mfp_modifier", lum::Vec3f{1.0f, 1.0f, 1.0f}},
             {"u_opaque_translucency", false},
             {"u_opaque_luminance", 0.0f},
             {"u_opaque_luminance_modifier", lum::Vec3f{1.0f, 1.0f, 1.0f}},
             {"u_opaque_emission", false},
             {"_lightHint", false},
             {"u_opaque_decal", false},
             {"u_opaque_uv_channel", 0},
             {"_transparentHint", false},
             {"u_use_opaque_albedo_map", false},
             {"u_opaque_albedo_map", Texture2D::None},
             {"u_use_opaque_f0_map", false},
             {"u_use_opaque_mfp_modifier_map", false},
             {"u_use_opaque_luminance_modifier_map", false},
         }},
        {"ZellMetal",
         {
             {"u_metal_f0", lum::Vec3f{0.6921f, 0.6921f, 0.6921f}},
             {"u_use_metal_f0_map", false},
             {"u_metal_f0_map", Texture2D::None},
             {"_transparentHint", false},
         }},
        {"ZellTransparent",
         {
             {"u_transparent_ior", 1.5f},
             {"u_absorption_coefficient", lum::Vec3f{0.028190f, 0.021909f, 0.010380f}},
             {"_transparentHint", true},
         }},
        {"ZellGlazing",
         {
             {"u_glazing_f0", lum::Vec3f{0.0072f, 0.0072f, 0.0072f}},
             {"u_glazing_transmission_color", lum::Vec3f{1.0f, 1.0f, 1.0f}},
             {"u_glazing_transmission_roughness", 0.2f},
             {"u_glazing_backface_culling", true},
             {"_transparentHint", true},
             {"u_use_glazing_f0_map", false},
             {"u_use_glazing_transmission_color_map", false},
             {"u_use_glazing_transmission_roughness_map", false},
         }},
        {"ZellLayered",
         {
             {"u_layered_f0", 0.0032f},
             {"u_layered_fraction", 0.5f},
             {"u_layered_diffuse", lum::Vec3f{0.6038f, 0.0331f, 0.0100f}},
             {"u_layered_bottom_f0", lum::Vec3f{0.6038f, 0.0331f, 0.0100f}},
             {"u_layered_roughness", 0.4f},
             {"u_layered_ndf_type", 1},
             {"u_layered_anisotropy", 1.0f},
             {"u_layered_rotation", 0.0f},
             {"u_use_layered_normal_map", false},
             {"u_layered_normal_map", Texture2D::None},
             {"_transparentHint", false},
         }},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.kind);
        Owned<ulsi::ZellMaterial> material(makeKind(c.kind));
        const auto calls = update(*material);
        // The wider tolerance is needed because the decoded colours in the table are rounded to
        // four decimal places, such as 0.3185.
        for (const Row& row : c.rows)
            expectRow(calls, row, kRoundedTolerance);
    }
}

// Each kind's own maps, with the options of its table: the texture key, the amount's scale and width.
TEST_F(ZellKindUpdate, OwnMapsBindWithTheirOptions)
{
    // The scale multiplies the bitmap's amount before it is sent. Both f0 maps of a single channel
    // use 0.08, and layered_rotation uses pi, so that an amount of 1 stands for the same angle as
    // a rotation parameter of 180 degrees. A new map of a kind needs its row here to be covered.
    constexpr MapOptions kMaps[] = {
        {"ZellOpaque", "opaque_albedo", 3, true, 1.0f, true},
        {"ZellOpaque", "opaque_f0", 1, false, 0.08f, true},
        {"ZellOpaque", "opaque_mfp_modifier", 3, false, 1.0f, true},
        {"ZellOpaque", "opaque_luminance_modifier", 3, true, 1.0f, true},
        {"ZellMetal", "metal_f0", 3, true, 1.0f, true},
        {"ZellGlazing", "glazing_f0", 3, true, 1.0f, true},
        {"ZellGlazing", "glazing_transmission_color", 3, true, 1.0f, true},
        {"ZellGlazing", "glazing_transmission_roughness", 1, false, 1.0f, true},
        {"ZellLayered", "layered_f0", 1, false, 0.08f, true},
        {"ZellLayered", "layered_bottom_f0", 3, true, 1.0f, true},
        {"ZellLayered", "layered_diffuse", 3, true, 1.0f, true},
        {"ZellLayered", "layered_roughness", 1, false, 1.0f, true},
        {"ZellLayered", "layered_fraction", 1, false, 1.0f, true},
        {"ZellLayered", "layered_anisotropy", 1, false, 1.0f, true},
        {"ZellLayered", "layered_rotation", 1, false, 3.1415927f, false},
    };
    const ulsi::TextureInfo_UnifiedBitmap bitmap = mapBitmap();
    for (const MapOptions& map : kMaps) {
        // A new material for each row keeps the map linked for the row before from being bound as
        // well.
        Owned<ulsi::ZellMaterial> material(makeKind(map.kind));
        link(*material, map.key, bitmap);
        expectBoundMap(update(*material), bitmap, map);
    }
}

// An f0 bitmap of amount 1 reaches the opaque shader as 0.08, the uniform itself unscaled; the layer scales
// both.
TEST_F(ZellKindUpdate, F0ScaleOfTheOpaqueAndLayeredKinds)
{
    ulsi::TextureInfo_UnifiedBitmap bitmap = mapBitmap();
    // With an amount of 1 in each component, the amount that is sent equals the scale itself,
    // 0.08.
    bitmap.set_amount({1.0f, 1.0f, 1.0f});
    Owned<ulsi::ZellOpaque> opaque(new ulsi::ZellOpaque());
    opaque->set_opaque_f0(0.5f);
    opaque->set_linked_texture_opaque_f0(&bitmap);
    auto calls = update(*opaque);
    expectRow(calls, {"u_opaque_f0_map_amount", 0.08f});
    expectRow(calls, {"u_opaque_f0", 0.5f});

    Owned<ulsi::ZellLayered> layered(new ulsi::ZellLayered());
    layered->set_layered_f0(0.5f);
    layered->set_linked_texture_layered_f0(&bitmap);
    calls = update(*layered);
    expectRow(calls, {"u_layered_f0_map_amount", 0.08f});
    // The parameter goes through the same scale as the map: 0.5 * 0.08 = 0.04. The opaque kind
    // above sends its 0.5 unchanged.
    expectRow(calls, {"u_layered_f0", 0.04f});
}

// Translucency needs the switch, a mean free path and a modifier: a component of it or a texture on it.
TEST_F(ZellKindUpdate, OpaqueTranslucencyGate)
{
    struct Case {
        bool translucency;
        float mfp;
        lum::Vec4f modifier;
        bool modifierTexture;
        bool expected;
    };
    // The rows sit on both sides of the threshold of 1e-6, which itself counts as enough: a mean
    // free path of 9e-7 fails and 1e-6 passes. The modifier's fourth component plays no part, as
    // the first row has it at 1 and stays off, while the third has it at 0 and is on. A texture
    // makes up for a black modifier but not for a short path or a switch that is off.
    constexpr Case kCases[] = {
        {true, 0.5f, {0.0f, 0.0f, 0.0f, 1.0f}, false, false},
        {true, 0.5f, {0.0f, 0.0f, 0.0f, 1.0f}, true, true},
        {true, 0.5f, {0.0f, 0.0f, 1e-6f, 0.0f}, false, true},
        {true, 9e-7f, {1.0f, 1.0f, 1.0f, 1.0f}, true, false},
        {true, 1e-6f, {0.0f, 2.0f, 0.0f, 1.0f}, false, true},
        {false, 0.5f, {1.0f, 1.0f, 1.0f, 1.0f}, true, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message()
                     << c.translucency << " " << c.mfp << " " << c.modifier.z << " " << c.modifierTexture);
        Owned<ulsi::ZellOpaque> material(new ulsi::ZellOpaque());
        material->set_opaque_translucency(c.translucency);
        material->set_opaque_mfp(c.mfp);
        material->set_opaque_mfp_modifier(c.modifier);
        if (c.modifierTexture) link(*material, "opaque_mfp_modifier", mapBitmap());
        const auto calls = update(*material);
        expectRow(calls, {"u_opaque_translucency", c.expected});
        // The path and the modifier are sent as they were set, even when the gate is closed; only
        // the boolean uniform tells the shader to leave them out. The modifier is not decoded from
        // sRGB, unlike the one for luminance.
        expectRow(calls, {"u_opaque_mfp", c.mfp});
        expectRow(calls,
                         {"u_opaque_mfp_modifier", lum::Vec3f{c.modifier.x, c.modifier.y, c.modifier.z}});
    }
}

// Emission needs the switch, a luminance and a modifier; the luminance is divided by the photometric scale
// (0 when that gives no finite value) and the light hint follows the emission.
TEST_F(ZellKindUpdate, OpaqueEmissionGate)
{
    struct Case {
        bool emission;
        float luminance;
        float photometricScale;
        lum::Vec4f modifier;
        bool modifierTexture;
        bool expected;
        float sentLuminance;
    };
    // The gate looks at the luminance parameter, not at the quotient: 100 over a scale of 0 is
    // sent as 0 and emission still stays on. When the gate is closed the luminance is sent all the
    // same, as in the third row with its 100. In the decoding rows, 1e-5 / 12.92 is about 7.7e-7
    // and falls short of 1e-6, while 2e-5 / 12.92 is about 1.5e-6 and passes.
    constexpr Case kCases[] = {
        {true, 100.0f, 2.0f, {1.0f, 1.0f, 1.0f, 1.0f}, false, true, 50.0f},
        {true, 0.0f, 2.0f, {1.0f, 1.0f, 1.0f, 1.0f}, false, false, 0.0f},
        {false, 100.0f, 1.0f, {1.0f, 1.0f, 1.0f, 1.0f}, false, false, 100.0f},
        {true, 100.0f, 1.0f, {0.0f, 0.0f, 0.0f, 1.0f}, false, false, 100.0f},
        {true, 100.0f, 1.0f, {0.0f, 0.0f, 0.0f, 1.0f}, true, true, 100.0f},
        // The gate reads the linear modifier: 1e-5 decodes to below 1e-6.
        {true, 100.0f, 4.0f, {1e-5f, 0.0f, 0.0f, 1.0f}, false, false, 25.0f},
        {true, 100.0f, 4.0f, {0.0f, 0.0f, 2e-5f, 1.0f}, false, true, 25.0f},
        // A photometric scale of 0 sends no infinity (or NaN for no luminance).
        {true, 100.0f, 0.0f, {1.0f, 1.0f, 1.0f, 1.0f}, false, true, 0.0f},
        {true, 0.0f, 0.0f, {1.0f, 1.0f, 1.0f, 1.0f}, false, false, 0.0f},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message()
                     << c.emission << " " << c.luminance << " " << c.modifier.x << " " << c.modifierTexture);
        Owned<ulsi::ZellOpaque> material(new ulsi::ZellOpaque());
        material->set_opaque_emission(c.emission);
        material->set_opaque_luminance(c.luminance);
        // The scale divides what is sent, so 100 at a scale of 2 reaches the shader as 50.
        material->set_photometric_scale(c.photometricScale);
        material->set_opaque_luminance_modifier(c.modifier);
        if (c.modifierTexture) link(*material, "opaque_luminance_modifier", mapBitmap());
        const auto calls = update(*material);
        expectRow(calls, {"u_opaque_emission", c.expected});
        // Has to agree with the emission uniform in each case, including those where the switch is
        // on but the gate stays closed.
        expectRow(calls, {"_lightHint", c.expected});
        expectRow(calls, {"u_opaque_luminance", c.sentLuminance});
    }
}

// The debug variables force translucency or emission on every opaque material once the scalar and all
// three modifier elements are 0 or more; otherwise the parameters rule.
TEST_F(ZellKindUpdate, OpaqueDebugOverrides)
{
    // The same material serves all three rounds, and its parameters are not touched after this
    // setup. What changes between the updates is therefore due to the debug variables alone.
    Owned<ulsi::ZellOpaque> material(new ulsi::ZellOpaque());
    material->set_opaque_mfp(0.7f);
    material->set_photometric_scale(2.0f);

    // Only the two scalars are set here. The modifiers are still at their default of -1 in each
    // element, so neither override takes hold and the material's own 0.7 is sent.
    ulsi::AShader::debugSetDVarByName("ZellOpaqueMFP", "2");
    ulsi::AShader::debugSetDVarByName("ZellOpaqueLuminance", "30");
    auto calls = update(*material);
    expectRow(calls, {"u_opaque_translucency", false});
    expectRow(calls, {"u_opaque_mfp", 0.7f});
    expectRow(calls, {"u_opaque_emission", false});

    ulsi::AShader::debugSetDVarByName("ZellOpaqueMFP", "0.1");
    ulsi::AShader::debugSetDVarByName("ZellOpaqueMFPModifier", "1;0.5;0.25");
    // An element of 0 is enough for an override, as only negative ones switch it off. The forced
    // luminance is still divided by the photometric scale: 30 / 2 = 15.
    ulsi::AShader::debugSetDVarByName("ZellOpaqueLuminanceModifier", "0.5;0;0.5");
    calls = update(*material);
    const Row kForced[] = {
        {"u_opaque_translucency", true},
        {"u_opaque_mfp", 0.1f},
        {"u_opaque_mfp_modifier", lum::Vec3f{1.0f, 0.5f, 0.25f}},
        {"u_opaque_emission", true},
        {"_lightHint", true},
        {"u_opaque_luminance", 15.0f},
        // As given, not decoded.
        {"u_opaque_luminance_modifier", lum::Vec3f{0.5f, 0.0f, 0.5f}},
    };
    expectRows(calls, kForced);

    // One negative element is enough to drop the translucency override although the scalar is
    // still 0.1. For emission it is the other way round: the modifier remains valid and the scalar
    // of -1 ends it.
    ulsi::AShader::debugSetDVarByName("ZellOpaqueMFPModifier", "1;-0.5;1");
    ulsi::AShader::debugSetDVarByName("ZellOpaqueLuminance", "-1");
    calls = update(*material);
    expectRow(calls, {"u_opaque_translucency", false});
    expectRow(calls, {"u_opaque_mfp", 0.7f});
    expectRow(calls, {"u_opaque_emission", false});
    // Back to the parameter, which was never set and is 0, so 0 / 2 is sent rather than the -1 of
    // the variable.
    expectRow(calls, {"u_opaque_luminance", 0.0f});
}

// A decal albedo bitmap makes the material a transparent decal and binds with four channels and a clear
// border; a procedural decal is no decal.
TEST_F(ZellKindUpdate, OpaqueDecal)
{
    ulsi::TextureInfo_UnifiedBitmap decal = mapBitmap();
    decal.set_is_decal(true);
    Owned<ulsi::ZellOpaque> material(new ulsi::ZellOpaque());
    // The decal state comes from the bitmap linked to the albedo; no parameter of the material is
    // set for it.
    material->set_linked_texture_opaque_albedo(&decal);
    const auto calls = update(*material);
    expectRow(calls, {"u_opaque_decal", true});
    expectRow(calls, {"_transparentHint", true});
    const auto texture = lastCallOf(calls, "u_opaque_albedo_map");
    ASSERT_TRUE(texture.has_value());
    // The expected texture is found through the key that the binding should have used. Its 4 is
    // the channel count, which the descriptor check below confirms on the texture itself.
    EXPECT_EQ(texture->texture, textureOf(mapKey(decal, 4, true, true, true)));
    EXPECT_EQ(recorder::texture(texture->texture).contents->descriptor.channels, 4);
    // The other maps keep their own options.
    link(*material, "opaque_luminance_modifier", decal);
    // Links the very same decal bitmap to another map and updates again. That map still asks for
    // three channels and no clear border, so one image ends up as two different textures.
    const auto again = update(*material);
    EXPECT_EQ(lastCallOf(again, "u_opaque_luminance_modifier_map")->texture,
              textureOf(mapKey(decal, 3, true, true, false)));
}

// Shows how the chosen UV channel decides which vertex inputs the opaque shader asks for. The list
// is read after the update, because it follows from the channel set on the material.
TEST_F(ZellKindUpdate, OpaqueVaryingsFollowTheChannel)
{
    struct Varying {
        const char* name;
        int components;
        int interpretation;
    };
    struct Case {
        int channel;
        std::vector<Varying> varyings;
    };
    // Channel 0 reads the full set, in which uv1 to uv4 have four components and interpretations 8
    // to 11. Channels 1, 2 and 4 cut that down to uv and the chosen one, now with two components
    // and interpretation 0. Channels 5 and 7 keep the full set and append their own, giving eight
    // entries. A negative channel leaves just bitangent, tangent and uv.
    const Case kCases[] = {
        {0,
         {{"bitangent", 3, 0},
          {"tangent", 3, 0},
          {"uv", 2, 0},
          {"uv1", 4, 8},
          {"uv2", 4, 9},
          {"uv3", 4, 10},
          {"uv4", 4, 11}}},
        {1, {{"bitangent", 3, 0}, {"tangent", 3, 0}, {"uv", 2, 0}, {"uv1", 2, 0}}},
        {2, {{"bitangent", 3, 0}, {"tangent", 3, 0}, {"uv", 2, 0}, {"uv2", 2, 0}}},
        {4, {{"bitangent", 3, 0}, {"tangent", 3, 0}, {"uv", 2, 0}, {"uv4", 2, 0}}},
        {5,
         {{"bitangent", 3, 0},
          {"tangent", 3, 0},
          {"uv", 2, 0},
          {"uv1", 4, 8},
          {"uv2", 4, 9},
          {"uv3", 4, 10},
          {"uv4", 4, 11},
          {"uv5", 2, 0}}},
        {7,
         {{"bitangent", 3, 0},
          {"tangent", 3, 0},
          {"uv", 2, 0},
          {"uv1", 4, 8},
          {"uv2", 4, 9},
          {"uv3", 4, 10},
          {"uv4", 4, 11},
          {"uv7", 2, 0}}},
        {-1, {{"bitangent", 3, 0}, {"tangent", 3, 0}, {"uv", 2, 0}}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.channel);
        Owned<ulsi::ZellOpaque> material(new ulsi::ZellOpaque());
        material->set_opaque_uv_channel(c.channel);
        const auto calls = update(*material);
        expectRow(calls, {"u_opaque_uv_channel", c.channel});
        // Has to stop the test on a mismatch, since the loop below indexes the expected list by
        // the material's own count.
        ASSERT_EQ(material->numVaryings(), static_cast<int>(c.varyings.size()));
        for (int i = 0; i < material->numVaryings(); ++i) {
            EXPECT_STREQ(material->varying(i), c.varyings[i].name);
            EXPECT_EQ(material->varyingType(i), c.varyings[i].components) << c.varyings[i].name;
            EXPECT_EQ(material->varyingInterpretation(i), c.varyings[i].interpretation) << c.varyings[i].name;
        }
    }
}

// Every other kind reads the same seven varyings.
TEST_F(ZellKindUpdate, OtherKindsReadTheSevenVaryings)
{
    // The three arrays run in parallel: entry i of each describes varying i, so the order is
    // checked along with the contents.
    const char* const kNames[] = {"bitangent", "tangent", "uv", "uv1", "uv2", "uv3", "uv4"};
    const int kComponents[] = {3, 3, 2, 4, 4, 4, 4};
    const int kInterpretations[] = {0, 0, 0, 8, 9, 10, 11};
    for (const Kind& kind : allKinds()) {
        // The opaque kind is left out because its list depends on the UV channel. The name is
        // wrapped in a string so that the text is compared and not the pointers.
        if (std::string(kind.name) == "ZellOpaque") continue;
        SCOPED_TRACE(kind.name);
        Owned<ulsi::ZellMaterial> material(kind.make());
        // The result is not needed here; the call is made because a material has no varyings to
        // report until an update has succeeded.
        update(*material);
        ASSERT_EQ(material->numVaryings(), 7);
        for (int i = 0; i < 7; ++i) {
            EXPECT_STREQ(material->varying(i), kNames[i]);
            EXPECT_EQ(material->varyingType(i), kComponents[i]);
            EXPECT_EQ(material->varyingInterpretation(i), kInterpretations[i]);
        }
    }
}

// The medium keeps the colour's linear value over the distance: 10^-(coefficient * distance) = colour.
TEST_F(ZellKindUpdate, TransparentAbsorption)
{
    struct Case {
        const char* what;
        lum::Vec4f colour;
        float distance;
        double factor;
        lum::Vec3f expected;
    };
    // 0.21404114 is the linear value of an sRGB 0.5, so this is the coefficient for a mid-grey
    // channel at distance 1, about 0.67. Raising 10 to -0.67 gives the 0.214 back.
    const float half = static_cast<float>(-std::log10(0.21404114));
    // White has the logarithm 0 and absorbs nothing at either distance. The factor multiplies the
    // distance: 0.75 decodes to about 0.5225, whose negative logarithm of 0.2819 over 10 * 2 gives
    // 0.014095. The last two rows show a floor of 1e-25 under both inputs: at distance 0 the
    // result is multiplied by 1e25, and a black channel gives -log10(1e-25) = 25.
    const Case kCases[] = {
        {"white", {1.0f, 1.0f, 1.0f, 1.0f}, 3.0f, 1.0, {0.0f, 0.0f, 0.0f}},
        {"white at distance 0", {1.0f, 1.0f, 1.0f, 1.0f}, 0.0f, 1.0, {0.0f, 0.0f, 0.0f}},
        {"doubled factor", {0.75f, 0.8f, 0.9f, 1.0f}, 10.0f, 2.0, {0.014095f, 0.0109545f, 0.00519f}},
        {"distance 0", {0.5f, 0.5f, 0.5f, 1.0f}, 0.0f, 1.0, {half * 1e25f, half * 1e25f, half * 1e25f}},
        {"black channel", {0.0f, 0.5f, 1.0f, 1.0f}, 1.0f, 1.0, {25.0f, half, 0.0f}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        Owned<ulsi::ZellTransparent> material(new ulsi::ZellTransparent());
        material->set_transparent_color(c.colour);
        material->set_transparent_distance(c.distance);
        // Set in each round, also when it is 1, because the variable is shared by all materials
        // and the doubled factor would otherwise carry over into the rows after it.
        ulsi::ZellDVars::zellTransparentDistanceFactor.set(c.factor);
        const auto calls = update(*material);
        expectRow(calls, {"u_absorption_coefficient", c.expected}, kRoundedTolerance);
        const auto sent = lastCallOf(calls, "u_absorption_coefficient");
        // Checked apart from the expected values, since a zero distance or a black channel is
        // where a plain logarithm or division would give infinity.
        for (float component : sent->floats)
            EXPECT_TRUE(std::isfinite(component));
    }
}

// The transparent kind binds no maps of its own: a texture on its colour has no effect.
TEST_F(ZellKindUpdate, TransparentHasNoMapsOfItsOwn)
{
    Owned<ulsi::ZellTransparent> material(new ulsi::ZellTransparent());
    link(*material, "transparent_color", mapBitmap());
    // A value other than the default of 1.5 shows that the update still sends this kind's own
    // parameters while it passes over the linked texture.
    material->set_transparent_ior(1.33f);
    const auto calls = update(*material);
    expectRow(calls, {"u_transparent_ior", 1.33f});
    // Searches for part of a name, so that the sampler, its switch and its amount or transform
    // would all be caught.
    for (const recorder::UniformCall& call : calls)
        EXPECT_EQ(call.name.find("transparent_color"), std::string::npos) << call.name;
}

// Uses values that differ from the defaults checked earlier, such as 0.35 against 0.2, so a
// uniform that ignored its parameter would show up.
TEST_F(ZellKindUpdate, GlazingAndLayeredValues)
{
    Owned<ulsi::ZellGlazing> glazing(new ulsi::ZellGlazing());
    glazing->set_glazing_transmission_roughness(0.35f);
    glazing->set_glazing_backface_culling(false);
    auto calls = update(*glazing);
    expectRow(calls, {"u_glazing_transmission_roughness", 0.35f});
    expectRow(calls, {"u_glazing_backface_culling", false});

    Owned<ulsi::ZellLayered> layered(new ulsi::ZellLayered());
    layered->set_layered_rotation(180.0f);
    layered->set_layered_roughness(0.7f);
    layered->set_layered_fraction(0.25f);
    layered->set_layered_ndf_type(0);
    layered->set_layered_anisotropy(0.5f);
    calls = update(*layered);
    // Degrees go in and radians come out, so 180 has to arrive as pi. The comparison is exact,
    // with no tolerance for a conversion that is slightly off.
    EXPECT_EQ(lastCallOf(calls, "u_layered_rotation")->asFloat(), 3.1415927f);
    const Row kRows[] = {
        {"u_layered_roughness", 0.7f},
        {"u_layered_fraction", 0.25f},
        {"u_layered_ndf_type", 0},
        {"u_layered_anisotropy", 0.5f},
    };
    expectRows(calls, kRows);
}

// The layer's normal map is the base's steps under its own names, with the bump map's own depth always and
// without the bump-adjust switch.
TEST_F(ZellKindUpdate, LayeredSecondNormalMap)
{
    Owned<ulsi::ZellLayered> material(new ulsi::ZellLayered());
    // The same bump map is linked to both the base and the layer. Differences between their
    // uniforms then come from how each one is handled and not from the texture.
    const ulsi::TextureInfo_BumpMap bump = bumpMap(kNormalImage, 1);
    material->set_linked_texture_surface_normal(&bump);
    material->set_linked_texture_layered_normal(&bump);
    // Replaces the depth for the base's normal map only, which is what sets the two gradient
    // factors below apart.
    ulsi::ZellDVars::surface_normal_real_world_depth.set(2.0);
    const auto calls = update(*material);

    // Carries just the bump map's angle and leaves the rest at the defaults, which gives the
    // rotation uniform's expected matrix without the scale that the full transform has.
    ulsi::TextureInfo_UnifiedBitmap turned;
    turned.set_angle(bump.get_angle());
    // 1024 / 4 and 512 / 2 are both 256. The layer multiplies that by the bump map's own depth of
    // 7 and gets 1792 in each direction, while the base uses the 2 from the debug variable and
    // gets 512.
    const Row kRows[] = {
        {"u_use_layered_normal_map", true},
        {"u_layered_normal_map", Texture2D::Live},
        {"u_layered_normal_map_transform", transformOf(bump)},
        {"u_layered_normal_scale", 0.6f},
        {"u_layered_normal_rotation", transformOf(turned)},
        {"u_layered_normal_gradient_factors", lum::Vec2f{1024.0f * 7.0f / 4.0f, 512.0f * 7.0f / 2.0f}},
        {"u_layered_normal_is_gradient_map", false},
        {"u_surface_normal_gradient_factors", lum::Vec2f{512.0f, 512.0f}},
    };
    expectRows(calls, kRows);
    // Both maps use the same image with the same options, so they must share one texture instead
    // of loading it twice.
    EXPECT_EQ(lastCallOf(calls, "u_layered_normal_map")->texture,
              lastCallOf(calls, "u_surface_normal_map")->texture);
    // Counts the calls by name, as looking up the last one could not tell one write from two.
    int bumpAdjust = 0;
    for (const recorder::UniformCall& call : calls)
        bumpAdjust += call.name == "u_use_bump_adjust_method" ? 1 : 0;
    EXPECT_EQ(bumpAdjust, 1) << "only the base's normal map writes it";
}

} // namespace
