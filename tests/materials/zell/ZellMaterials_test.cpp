/*
 * Checks the Zell material classes mainly through their public interface, with hardly an update
 * run: parameters are set, copied, cloned or filled from an asset and then read back. The texture
 * tests build descriptions with scaledBitmap, attach them by parameter name with link, and compare
 * the material's answer with a matrix from transformOf. The debug variables and the linearization
 * mode are shared by the whole process, so a test that changes one has to put it back. The typed
 * fixture shuts the shader library down around each of its tests, because they need the state
 * before init.
 */
#include "UlvoLumoraShaderInterface/ZellMaterial.h"

#include "UlvoLumoraShaderInterface/AShader.h"
#include "UlvoLumoraShaderInterface/InterfaceFactory.h"
#include "UlvoLumoraShaderInterface/InterfaceUtil.h"
#include "UlvoLumoraShaderInterface/TextureInfoBitmap.h"
#include "UlvoLumoraShaderInterface/TextureInfoProcedural.h"
#include "UlvoLumoraShaderInterface/UnicodeString.h"
#include "core/AShaderLibrary.h"
#include "materials/zell/ZellSupport.h"
#include "support/AccessorTable.h"
#include "support/InMemoryAsset.h"
#include "support/OwnedInterface.h"

#include "halvard/units.h"
#include "lum/recorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace ulsi = Ulvo::LumoraShaderInterface;

namespace {

using ulsi::UnicodeString;

using ulsi_test::Owned;
using ulsi_test::Stackable;

// The wood rows name their defaults through createDefaultArray; the tables read this one in its place: the
// two numbers of the row, in order.
std::vector<float> createDefaultArray(float period, float weight)
{
    return {period, weight};
}

// Reaches the family's protected helpers and lists.
struct ZellProbe : ulsi::ZellOpaque {
    // Public here so that TileLists can keep a probe on the stack.
    ~ZellProbe() override = default;
    using ZellMaterial::linearize;
    using ZellMaterial::TileNormalToEdges;
    using ZellMaterial::Vec4fTo3f;
    using ZellMaterial::Vec4fToLinear3f;
};

// Makes one test per class, named after it. A single object is checked against four lists, from
// the rows of its own class up to those of AShader, so a derived class that disturbs an inherited
// accessor is noticed. A new parameter is covered as soon as its row is in the list.
#define ZELL_ACCESSOR_TABLE(Class, OWN)                                                                      \
    TEST(ZellMaterials, Class##AccessorTable)                                                                \
    {                                                                                                        \
        Stackable<ulsi::Class> material;                                                                     \
        ULSI_CHECK_ACCESSOR_TABLE(material, OWN);                                                            \
        ULSI_CHECK_ACCESSOR_TABLE(material, ULSI_ZELLMATERIAL_PARAMETERS);                                   \
        ULSI_CHECK_ACCESSOR_TABLE(material, ULSI_AMATERIAL_PARAMETERS);                                      \
        ULSI_CHECK_ACCESSOR_TABLE(material, ULSI_ASHADER_PARAMETERS);                                        \
    }

// The second argument must be the list that belongs to the class, as its rows name accessors that
// the other kinds do not have.
ZELL_ACCESSOR_TABLE(ZellOpaque, ULSI_ZELLOPAQUE_PARAMETERS)
ZELL_ACCESSOR_TABLE(ZellMetal, ULSI_ZELLMETAL_PARAMETERS)
ZELL_ACCESSOR_TABLE(ZellLayered, ULSI_ZELLLAYERED_PARAMETERS)
ZELL_ACCESSOR_TABLE(ZellTransparent, ULSI_ZELLTRANSPARENT_PARAMETERS)
ZELL_ACCESSOR_TABLE(ZellGlazing, ULSI_ZELLGLAZING_PARAMETERS)
ZELL_ACCESSOR_TABLE(ZellWood, ULSI_ZELLWOOD_PARAMETERS)

TEST(ZellMaterials, FreshValuesAndProfiles)
{
    Stackable<ulsi::ZellWood> wood;
    EXPECT_FLOAT_EQ(wood.get_surface_roughness(), 0.01f);
    EXPECT_TRUE(wood.get_tile_range_a() == (lum::Vec2i{0, 1}));
    EXPECT_TRUE(wood.get_overall_tile_transform() == lum::Mat3f());
    EXPECT_FALSE(wood.has_linked_texture_surface_albedo());

    // The default profile is the pair of period and weight from the wood row, not an empty list.
    EXPECT_EQ(wood.get_wood_fiber_perlin_prof(), (std::vector<float>{2.0f, 0.2f}));
    const std::vector<float> five{1, 2, 3, 4, 5};
    wood.set_wood_fiber_perlin_prof(five);
    EXPECT_EQ(wood.get_wood_fiber_perlin_prof(), five);
    // Clearing brings the default pair back instead of emptying the profile. The tile lists behave
    // differently: they are empty after a clear.
    wood.clear_wood_fiber_perlin_prof();
    EXPECT_EQ(wood.get_wood_fiber_perlin_prof(), (std::vector<float>{2.0f, 0.2f}));

    // The colour comes back as it was stored, with its alpha of 0.2 and without sRGB decoding,
    // which is applied on the way to the shader.
    wood.set_surface_albedo({0.5f, 0.5f, 0.5f, 0.2f});
    EXPECT_TRUE(wood.get_surface_albedo() == (lum::Vec4f{0.5f, 0.5f, 0.5f, 0.2f}));
}

TEST(ZellMaterials, LinkedTextureIsTheMaterialsOwnCopy)
{
    Stackable<ulsi::ZellOpaque> opaque;
    {
        // The bitmap lives only inside this block. If the setter kept the pointer, the reads after
        // the block would go to a destroyed object.
        ulsi::TextureInfo_UnifiedBitmap bitmap;
        bitmap.set_fileName(UnicodeString(L"albedo.png"));
        opaque.set_linked_texture_opaque_albedo(&bitmap);
    }
    // The getter returns the base type, so the cast also shows that the copy kept its full type
    // and was not cut down to the base part.
    const auto* held =
        dynamic_cast<const ulsi::TextureInfo_UnifiedBitmap*>(opaque.get_linked_texture_opaque_albedo());
    ASSERT_NE(held, nullptr);
    EXPECT_TRUE(held->get_fileName() == UnicodeString(L"albedo.png"));
}

// Profiles come from the asset at any length; the wood update copes with odd and empty ones.
TEST(ZellMaterials, AssetFillsRegisteredRowsOnly)
{
    Owned<ulsi::ZellLayered> layered(new ulsi::ZellLayered());
    Owned<ulsi::ZellWood> wood(new ulsi::ZellWood());
    // Set against the asset's value of true beforehand. If it is still false afterwards, the asset
    // did not touch this row.
    layered->set_surface_is_bump(false);
    ulsi_test::InMemoryAsset asset("ZellLayered");
    // One asset serves both materials, and each takes the names it has registered. The four bump
    // entries are there to be ignored: each differs from what the material holds, so reading one
    // by mistake would change a checked value.
    asset.setBool("surface_is_bump", true)
        .setFloat("surface_bump_amount", 5.0f)
        .setBool("layered_is_bump", false)
        .setFloat("layered_bump_amount", 5.0f)
        .setFloat("surface_roughness", 0.5f)
        .setFloat("layered_roughness", 0.25f)
        .setFloatArray("wood_fiber_perlin_prof", {4.0f, 0.3f, 8.0f})
        .setFloatArray("wood_growth_perlin_prof", {});
    // The unit is inches, yet the roughness values below arrive unchanged, as they are not
    // lengths.
    layered->set(asset, halvard::platform::data::units::kUnitInch, Ulvo::Kivo::eTextureResolutionLow);
    wood->set(asset, halvard::platform::data::units::kUnitInch, Ulvo::Kivo::eTextureResolutionLow);

    EXPECT_FALSE(layered->get_surface_is_bump());
    EXPECT_FLOAT_EQ(layered->get_surface_bump_amount(), 1.0f);
    // The asset said false here, so true is the untouched default.
    EXPECT_TRUE(layered->get_layered_is_bump());
    EXPECT_FLOAT_EQ(layered->get_layered_bump_amount(), 1.0f);
    EXPECT_FLOAT_EQ(layered->get_surface_roughness(), 0.5f);
    EXPECT_FLOAT_EQ(layered->get_layered_roughness(), 0.25f);
    EXPECT_EQ(wood->get_wood_fiber_perlin_prof(), (std::vector<float>{4.0f, 0.3f, 8.0f}));
    // An empty array in the asset is a value like any other: it replaces the default profile and
    // does not fall back to it.
    EXPECT_TRUE(wood->get_wood_growth_perlin_prof().empty());
}

TEST(ZellMaterials, CloneCarriesRegisteredRowsButNotTheHostOnlyState)
{
    // Each value set here differs from its default, so the checks can tell a copied value from a
    // fresh one. Roughness and fraction are registered and must come along; the bump settings and
    // the tile vertices must not.
    Owned<ulsi::ZellLayered> layered(new ulsi::ZellLayered());
    layered->set_surface_roughness(0.3f);
    layered->set_layered_fraction(0.75f);
    layered->set_surface_is_bump(false);
    layered->set_layered_bump_amount(4.0f);
    layered->set_TileVertices({{0, 0}, {1, 0}, {0, 1}});

    Owned<ulsi::AShader> copy(layered->clone());
    // clone returns the base type, so the cast confirms that the copy is of the same kind as its
    // source.
    auto* copied = dynamic_cast<ulsi::ZellLayered*>(copy.get());
    ASSERT_NE(copied, nullptr);
    EXPECT_FLOAT_EQ(copied->get_surface_roughness(), 0.3f);
    EXPECT_FLOAT_EQ(copied->get_layered_fraction(), 0.75f);
    // The source has false here. The copy shows the default instead, so anyone who clones a
    // material has to set the bump switch, the bump amount and the tile lists again.
    EXPECT_TRUE(copied->get_surface_is_bump());
    EXPECT_FLOAT_EQ(copied->get_layered_bump_amount(), 1.0f);
    EXPECT_TRUE(copied->get_TileVertices().empty());
}

TEST(ZellMaterials, TileLists)
{
    ZellProbe material;
    EXPECT_TRUE(material.get_TileVertices().empty());
    EXPECT_TRUE(material.TileNormalToEdges.empty());

    const std::vector<lum::Vec2f> vertices{{0, 0}, {2, 0}, {2, 1}};
    material.set_TileVertices(vertices);
    EXPECT_EQ(material.get_TileVertices(), vertices);
    material.clear_TileVertices();
    EXPECT_TRUE(material.get_TileVertices().empty());

    const std::vector<lum::Vec3f> normals{{0, -1, 0}, {1, 0, 0}, {-0.5f, 0.5f, 0}};
    material.set_TileNormalToEdges(normals);
    EXPECT_EQ(material.TileNormalToEdges, normals);
    // Hands the material its own list. A setter that emptied its list before copying would lose
    // the values here.
    material.set_TileNormalToEdges(material.TileNormalToEdges);
    EXPECT_EQ(material.TileNormalToEdges, normals);
    material.clear_TileNormalToEdges();
    EXPECT_TRUE(material.TileNormalToEdges.empty());
}

// The family decodes sRGB itself, whatever the library's mode says.
TEST(ZellMaterials, LinearizeIgnoresTheLibrarysMode)
{
    struct Case {
        float in;
        float expected;
        float tolerance;
    };
    // The first row sits right on the boundary of the sRGB curve and still takes the straight
    // part, a division by 12.92; 0.05 is just above it and takes the power part. Negative input
    // follows the straight part too and is not cut to 0. A tolerance of 0 asks for exact equality,
    // which these rows can meet because the expected value is the same division.
    const Case cases[] = {
        {0.04045f, 0.04045f / 12.92f, 0.0f},
        {-0.1f, -0.1f / 12.92f, 0.0f},
        {0.0f, 0.0f, 0.0f},
        {1.0f, 1.0f, 1e-7f},
        {0.5f, 0.214041f, 1e-6f},
        {0.05f, 0.00394f, 1e-5f},
    };
    // The expected values do not depend on the mode, so a decoder that consulted the library's
    // setting would fail in at least one round.
    for (int mode : {0, 1, 2}) {
        ulsi::LinearizationOverride.set(mode);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << " in " << c.in);
            if (c.tolerance == 0.0f)
                EXPECT_EQ(ZellProbe::linearize(c.in), c.expected);
            else
                EXPECT_NEAR(ZellProbe::linearize(c.in), c.expected, c.tolerance);
        }
    }
    // The loop leaves the shared override at 2, which tests that run later would otherwise see.
    ulsi::LinearizationOverride.set(-1);
    // Not a number stays so; it is neither turned into 0 nor caught by one of the two branches.
    EXPECT_TRUE(std::isnan(ZellProbe::linearize(std::numeric_limits<float>::quiet_NaN())));
}

TEST(ZellMaterials, ColourCuts)
{
    // Both helpers drop the fourth component. This one decodes each of the others, so 0.5 becomes
    // about 0.214, while Vec4fTo3f copies them and lets the 2.0 through without limiting it.
    const lum::Vec3f linear = ZellProbe::Vec4fToLinear3f({1.0f, 0.0f, 0.5f, 0.3f});
    EXPECT_NEAR(linear.x, 1.0f, 1e-7f);
    EXPECT_EQ(linear.y, 0.0f);
    EXPECT_NEAR(linear.z, 0.214041f, 1e-6f);
    EXPECT_TRUE(ZellProbe::Vec4fTo3f({0.5f, 0.25f, 2.0f, 0.3f}) == (lum::Vec3f{0.5f, 0.25f, 2.0f}));
}

ulsi::TextureInfo_UnifiedBitmap scaledBitmap(float scale)
{
    ulsi::TextureInfo_UnifiedBitmap bitmap;
    bitmap.set_fileName(UnicodeString(L"map.png"));
    // The second direction gets twice the scale of the first, so a transform that swapped or
    // reused one of them would not match.
    bitmap.set_scale({scale, 2.0f * scale});
    return bitmap;
}

// Builds the expected matrix with the library's own helpers, so the tests state which texture
// should win and do not spell out matrix elements.
lum::Mat3f transformOf(const ulsi::TextureInfo& texture)
{
    return ulsi::InterfaceUtil::convert3fTransformMatrix(ulsi::InterfaceUtil::calcTransformMatrix(texture));
}

// Goes through the parameter's name and not a typed setter, which lets a table of strings drive
// the test for every kind. The assertion leaves only this helper: the calling test is marked as
// failed but runs on.
void link(ulsi::ZellMaterial& material, const char* key, const ulsi::TextureInfo& texture)
{
    UnicodeString name;
    name.overwriteFromNarrowChar(key);
    ulsi::ParameterContainer& container = material;
    ulsi::AParameter* parameter = container.getParameter(name);
    ASSERT_NE(parameter, nullptr) << key;
    parameter->setLinkedTexture(&texture);
}

TEST(ZellMaterials, PriorityTextureTransformTakesTheFirstLinkedKey)
{
    struct Case {
        const char* kind;
        std::function<ulsi::ZellMaterial*()> make;
        const char* winner;
        const char* other;
    };
    // Read together, the rows of a kind give part of its order. For metal, metal_f0 comes before
    // surface_roughness, and that comes before surface_albedo. Wood has no rival key, so its row
    // only shows that the cutout counts.
    const Case cases[] = {
        {"opaque", [] { return new ulsi::ZellOpaque(); }, "opaque_albedo", "surface_albedo"},
        {"metal", [] { return new ulsi::ZellMetal(); }, "metal_f0", "surface_roughness"},
        {"metal", [] { return new ulsi::ZellMetal(); }, "surface_roughness", "surface_albedo"},
        {"layered", [] { return new ulsi::ZellLayered(); }, "layered_diffuse", "layered_bottom_f0"},
        {"layered", [] { return new ulsi::ZellLayered(); }, "layered_bottom_f0", "surface_roughness"},
        {"transparent", [] { return new ulsi::ZellTransparent(); }, "surface_normal", "surface_albedo"},
        {"glazing", [] { return new ulsi::ZellGlazing(); }, "surface_anisotropy", "surface_cutout"},
        {"wood", [] { return new ulsi::ZellWood(); }, "surface_cutout", nullptr},
    };
    const ulsi::TextureInfo_UnifiedBitmap first = scaledBitmap(2.0f);
    const ulsi::TextureInfo_UnifiedBitmap second = scaledBitmap(3.0f);
    // The normal map reports the transform of a bump map.
    ulsi::TextureInfo_BumpMap firstBump;
    // The same scales as scaledBitmap(2) gives, 2 and 4, so that one expected matrix fits both the
    // bitmap and the bump map rows.
    firstBump.set_scale({2.0f, 4.0f});
    ASSERT_TRUE(transformOf(firstBump) == transformOf(first));
    // If the two transforms were equal, the test would pass whichever key won.
    ASSERT_FALSE(transformOf(first) == transformOf(second));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.winner);
        Owned<ulsi::ZellMaterial> material(c.make());
        // With nothing linked the answer is the identity matrix.
        EXPECT_TRUE(material->getPriorityTextureTransform() == lum::Mat3f());
        // Linked in the reverse order, so the answer comes from the list, not from linking first.
        if (c.other != nullptr) link(*material, c.other, second);
        // The normal map has to be given a bump map, as a bitmap on that key reports nothing.
        if (std::string(c.winner) == "surface_normal")
            link(*material, c.winner, firstBump);
        else
            link(*material, c.winner, first);
        EXPECT_TRUE(material->getPriorityTextureTransform() == transformOf(first));
    }
}

// The first linked key decides even when it links a kind that reports nothing: a procedural texture, or a
// description of the other kind than the key takes. A later key with a bitmap is not consulted.
TEST(ZellMaterials, PriorityTextureTransformStopsAtTheFirstLinkedKey)
{
    const ulsi::TextureInfo_UnifiedBitmap bitmap = scaledBitmap(2.0f);
    ulsi::TextureInfo_Tile procedural;
    procedural.set_scale({5.0f, 5.0f});
    ulsi::TextureInfo_BumpMap bump;
    bump.set_scale({3.0f, 3.0f});
    // The test expects the identity as its answer, so these textures must have other transforms;
    // otherwise a texture that was reported by mistake would look like one that was not.
    ASSERT_FALSE(transformOf(procedural) == lum::Mat3f());
    ASSERT_FALSE(transformOf(bump) == lum::Mat3f());

    struct Case {
        const char* what;
        std::function<ulsi::ZellMaterial*()> make;
        const char* first;
        const ulsi::TextureInfo* firstTexture;
        const char* later;
    };
    // Each row puts on its first key something that the key cannot report. Where there is a later
    // key it gets a valid bitmap, whose transform would come back if the search went on.
    const Case cases[] = {
        {"procedural opaque albedo", [] { return new ulsi::ZellOpaque(); }, "opaque_albedo", &procedural,
         "surface_albedo"},
        {"bump map on opaque albedo", [] { return new ulsi::ZellOpaque(); }, "opaque_albedo", &bump,
         "surface_albedo"},
        {"bitmap on the normal map", [] { return new ulsi::ZellMetal(); }, "surface_normal", &bitmap,
         "surface_albedo"},
        {"procedural layered diffuse", [] { return new ulsi::ZellLayered(); }, "layered_diffuse", &procedural,
         "layered_bottom_f0"},
        {"procedural cutout", [] { return new ulsi::ZellWood(); }, "surface_cutout", &procedural, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Owned<ulsi::ZellMaterial> material(c.make());
        if (c.later != nullptr) link(*material, c.later, bitmap);
        link(*material, c.first, *c.firstTexture);
        EXPECT_TRUE(material->getPriorityTextureTransform() == lum::Mat3f());
    }
}

TEST(ZellMaterials, PriorityTextureTransformIgnoresOtherKindsKeys)
{
    // A wood material with a texture only on a key of its own that the list does not hold.
    Owned<ulsi::ZellWood> wood(new ulsi::ZellWood());
    const ulsi::TextureInfo_UnifiedBitmap bitmap = scaledBitmap(2.0f);
    // Both textures are valid bitmaps, so the identity below can only come from these keys not
    // being looked up.
    wood->set_linked_texture_wood_curly_distortion_map(&bitmap);
    wood->set_linked_texture_wood_early_color(&bitmap);
    EXPECT_TRUE(wood->getPriorityTextureTransform() == lum::Mat3f());
}

TEST(ZellMaterials, TransparencyAnswers)
{
    // These three are captured by reference in the table below, so they have to be declared before
    // it and outlive the loop.
    ulsi::TextureInfo_UnifiedBitmap decal;
    decal.set_fileName(UnicodeString(L"decal.png"));
    decal.set_is_decal(true);
    ulsi::TextureInfo_UnifiedBitmap plain;
    plain.set_fileName(UnicodeString(L"plain.png"));
    ulsi::TextureInfo_Tile proceduralDecal;
    proceduralDecal.set_is_decal(true);

    struct Case {
        const char* what;
        std::function<ulsi::ZellMaterial*()> make;
        bool transparent;
    };
    // The answers are given without an update. For the opaque kind a decal bitmap on the albedo
    // decides, and a procedural texture with the same flag does not count. Transparent and glazing
    // answer true from the start. A linked cutout leaves metal at false as long as no update has
    // bound it.
    const Case cases[] = {
        {"opaque", [] { return new ulsi::ZellOpaque(); }, false},
        {"opaque decal bitmap",
         [&] {
             auto* m = new ulsi::ZellOpaque();
             m->set_linked_texture_opaque_albedo(&decal);
             return m;
         },
         true},
        {"opaque plain bitmap",
         [&] {
             auto* m = new ulsi::ZellOpaque();
             m->set_linked_texture_opaque_albedo(&plain);
             return m;
         },
         false},
        {"opaque procedural decal",
         [&] {
             auto* m = new ulsi::ZellOpaque();
             m->set_linked_texture_opaque_albedo(&proceduralDecal);
             return m;
         },
         false},
        {"metal with a cutout that no update bound",
         [&] {
             auto* m = new ulsi::ZellMetal();
             m->set_linked_texture_surface_cutout(&plain);
             return m;
         },
         false},
        {"layered", [] { return new ulsi::ZellLayered(); }, false},
        {"wood", [] { return new ulsi::ZellWood(); }, false},
        {"transparent", [] { return new ulsi::ZellTransparent(); }, true},
        {"glazing", [] { return new ulsi::ZellGlazing(); }, true},
    };
    for (const Case& c : cases) {
        Owned<ulsi::ZellMaterial> material(c.make());
        EXPECT_EQ(material->isTransparent(), c.transparent) << c.what;
    }
}

TEST(ZellMaterials, DebugVariablesStartAtTheirDefaults)
{
    // Holds a reference to the live variable and not a copy, so what is compared is its value at
    // the time of the test.
    struct Case {
        const ulsi::DVarDouble& variable;
        const char* name;
        double value;
    };
    // The -1 values keep the overrides switched off, as those need 0 or more; the distance factor
    // of 1 leaves the distance as it is.
    const Case scalars[] = {
        {ulsi::ZellDVars::surface_normal_real_world_depth, "surface_normal_real_world_depth", -1.0},
        {ulsi::ZellDVars::ZellOpaqueMFP, "ZellOpaqueMFP", -1.0},
        {ulsi::ZellDVars::ZellOpaqueLuminance, "ZellOpaqueLuminance", -1.0},
        {ulsi::ZellDVars::zellTransparentDistanceFactor, "zellTransparentDistanceFactor", 1.0},
    };
    for (const Case& c : scalars) {
        // The name is also the key for debugSetDVarByName, so changing it breaks the callers that
        // set the variable by text.
        EXPECT_STREQ(c.variable.name(), c.name);
        EXPECT_EQ(c.variable.value(), c.value) << c.name;
    }
    EXPECT_STREQ(ulsi::ZellDVars::use_bump_adjust_method.name(), "use_bump_adjust_method");
    EXPECT_FALSE(ulsi::ZellDVars::use_bump_adjust_method.value());

    for (ulsi::DVarDoubleArray* modifier :
         {&ulsi::ZellDVars::ZellOpaqueMFPModifier, &ulsi::ZellDVars::ZellOpaqueLuminanceModifier}) {
        // get writes the array as text into the caller's buffer, with semicolons between the
        // elements, the same form in which these variables are set by name.
        char text[64] = {};
        modifier->get(text, sizeof(text));
        EXPECT_STREQ(text, "-1;-1;-1") << modifier->name();
    }
    EXPECT_STREQ(ulsi::ZellDVars::ZellOpaqueMFPModifier.name(), "ZellOpaqueMFPModifier");
    EXPECT_STREQ(ulsi::ZellDVars::ZellOpaqueLuminanceModifier.name(), "ZellOpaqueLuminanceModifier");
}

// Shuts the library down before each test, in case an earlier one initialised it, and again
// afterwards so that nothing is left for the next.
template <typename T> class ZellKindTyped : public ::testing::Test {
protected:
    void SetUp() override { ulsi::AShader::shutdown(); }
    void TearDown() override { ulsi::AShader::shutdown(); }
};
using ZellKinds = ::testing::Types<ulsi::ZellOpaque, ulsi::ZellMetal, ulsi::ZellLayered,
                                   ulsi::ZellTransparent, ulsi::ZellGlazing, ulsi::ZellWood>;
// Runs each typed test once per kind in the list, so a new kind is covered when it is added there.
TYPED_TEST_SUITE(ZellKindTyped, ZellKinds);

// Before init no shader source is registered: the update fails and sends no uniform.
TYPED_TEST(ZellKindTyped, UpdateBeforeInitFailsWithoutUniforms)
{
    Owned<TypeParam> material(new TypeParam());
    // Placed after the construction and right before the update, so that any recorded uniform must
    // come from the update itself.
    lum::recorder::reset();
    EXPECT_FALSE(material->update());
    EXPECT_TRUE(lum::recorder::uniformCalls(material->getHandle()).empty());
    // A failed update must not leave a partly filled list of vertex inputs behind.
    EXPECT_EQ(material->numVaryings(), 0);
}

TEST(ZellMaterials, FactoryMakesEachKindByName)
{
    struct Case {
        const wchar_t* name;
        // A plain function pointer is enough because the lambdas below capture nothing. Each casts
        // to its own class, so a factory that made the wrong kind would be caught.
        bool (*isKind)(ulsi::AShader*);
    };
    const Case cases[] = {
        {L"ZellOpaque", [](ulsi::AShader* s) { return dynamic_cast<ulsi::ZellOpaque*>(s) != nullptr; }},
        {L"ZellMetal", [](ulsi::AShader* s) { return dynamic_cast<ulsi::ZellMetal*>(s) != nullptr; }},
        {L"ZellLayered", [](ulsi::AShader* s) { return dynamic_cast<ulsi::ZellLayered*>(s) != nullptr; }},
        {L"ZellTransparent",
         [](ulsi::AShader* s) { return dynamic_cast<ulsi::ZellTransparent*>(s) != nullptr; }},
        {L"ZellGlazing", [](ulsi::AShader* s) { return dynamic_cast<ulsi::ZellGlazing*>(s) != nullptr; }},
        {L"ZellWood", [](ulsi::AShader* s) { return dynamic_cast<ulsi::ZellWood*>(s) != nullptr; }},
    };
    for (const Case& c : cases) {
        Owned<ulsi::AShader> made(ulsi::InterfaceFactory::getRef()->createInterface(UnicodeString(c.name)));
        // Must stop the test here, before the kind is checked on a null pointer.
        ASSERT_NE(made, nullptr) << UnicodeString(c.name).c_str();
        EXPECT_TRUE(c.isKind(made.get())) << UnicodeString(c.name).c_str();
    }
    // The common base of the family is not a kind that can be made: its name gives null, so there
    // is no object here to take ownership of.
    EXPECT_EQ(ulsi::InterfaceFactory::getRef()->createInterface(UnicodeString(L"ZellMaterial")), nullptr);
    ulsi::InterfaceFactory::releaseRef();
}

} // namespace
