/*
 * Checks the Ward material as a plain set of parameters: accessors, defaults, filling from an
 * asset, cloning, and the queries that answer from the stored values. Each test builds its own
 * material on the stack and none calls update(), so whatever depends on bound textures stays out
 * of the results. Values go in through the generated setters or an in-memory asset and come back
 * through getters, through the MarlMaterial interface, or through lookup by name, which must all
 * reach the same parameters.
 */
#include "UlvoLumoraShaderInterface/WardMaterial.h"

#include "UlvoLumoraShaderInterface/TextureInfoProcedural.h"
#include "materials/ward/WardTestMaterial.h"
#include "support/AccessorTable.h"
#include "support/InMemoryAsset.h"

#include "halvard/units.h"

#include <gtest/gtest.h>

#include <memory>

namespace ulsi = Ulvo::LumoraShaderInterface;

namespace {

using ulsi_test::bitmapOf;
using Material = ulsi_test::WardTestMaterial;

TEST(AWardMaterial, AccessorTableOfTheFortyThreeParameters)
{
    Material material;
    ULSI_CHECK_ACCESSOR_TABLE(material, ULSI_AWARDMATERIAL_PARAMETERS);
}

TEST(AWardMaterial, InheritsTheTintAndTheSurfaceParameters)
{
    Material material;
    ULSI_CHECK_ACCESSOR_TABLE(material, ULSI_MARLMATERIAL_PARAMETERS);
    // The lookup goes through the container base, so IDString has to be registered as a parameter
    // and not just offered by an accessor.
    const ulsi::ParameterContainer& container = material;
    EXPECT_NE(container.getParameter(ulsi::UnicodeString(L"IDString")), nullptr);
}

TEST(AWardMaterial, ClearRestoresNonTrivialDefaults)
{
    Material material;
    // The default of 0.1 is neither zero nor the 0.7 set here, so a clear that merely zeroed the
    // value, or did nothing, would fail.
    material.set_ward_brdf00_reflectivity(0.7f);
    material.clear_ward_brdf00_reflectivity();
    EXPECT_FLOAT_EQ(material.get_ward_brdf00_reflectivity(), 0.1f);

    // Element 12 is the first one of the last row. Changing it is enough to make the matrix differ
    // from the default-constructed identity that the clear must bring back.
    lum::Mat4f moved;
    moved.m[12] = 3.0f;
    material.set_ward_decal_transform(moved);
    material.clear_ward_decal_transform();
    EXPECT_TRUE(material.get_ward_decal_transform() == lum::Mat4f{}) << "the identity";
}

TEST(AWardMaterial, AssetFillsParametersUnderTheirNames)
{
    // The path is stored for the low texture resolution, the same one that material.set() is given
    // below.
    ulsi_test::InMemoryAsset bitmapAsset("UnifiedBitmap");
    bitmapAsset.setBitmapPath(Ulvo::Kivo::eTextureResolutionLow, L"wood.png");
    ulsi_test::InMemoryAsset asset("Ward");
    // The colour property carries both a value and a connected bitmap asset. The fill has to take
    // both: the value stays readable and the connection becomes a linked texture description.
    asset.setColor("ward_diffuse_color", {0.25f, 0.5f, 0.75f, 1.0f})
        .setInt("ward_procedure_enable", 2)
        .setBool("ward_is_metal", true)
        .setFloat("ward_second_specular_roughness", 0.4f)
        .connect("ward_diffuse_color", bitmapAsset);

    Material material;
    material.set(asset, halvard::platform::data::units::kUnitInch, Ulvo::Kivo::eTextureResolutionLow);
    EXPECT_EQ(material.get_ward_diffuse_color(), (lum::Vec4f{0.25f, 0.5f, 0.75f, 1.0f}));
    EXPECT_EQ(material.get_ward_procedure_enable(), 2);
    EXPECT_TRUE(material.get_ward_is_metal());
    EXPECT_FLOAT_EQ(material.get_ward_second_specular_roughness(), 0.4f);
    EXPECT_NE(dynamic_cast<const ulsi::TextureInfo_UnifiedBitmap*>(
                  material.get_linked_texture_ward_diffuse_color()),
              nullptr);
    EXPECT_FLOAT_EQ(material.get_ward_anisotropy(), 1.0f) << "absent properties keep their defaults";
}

TEST(AWardMaterial, CloneIsAWardMaterialWithTheSameValues)
{
    Material material;
    material.set_ward_glossiness(0.6f);
    const auto bitmap = bitmapOf(L"gloss.png");
    material.set_linked_texture_ward_glossiness(bitmap.get());

    ulsi::AShader* copy = material.clone();
    // clone() returns the general shader type, so the cast is what shows that the copy kept the
    // Ward type.
    auto* ward = dynamic_cast<ulsi::AWardMaterial*>(copy);
    ASSERT_NE(ward, nullptr);
    EXPECT_FLOAT_EQ(ward->get_ward_glossiness(), 0.6f);
    EXPECT_TRUE(ward->has_linked_texture_ward_glossiness());
    // The caller owns the clone and releases it through destroy().
    copy->destroy();
}

// The expected value is for hasNormalMap0 and hasNormalMap1. The two getters follow the linked
// column alone.
struct NormalMapCase {
    bool enable;
    bool linked;
    bool expected;
};

constexpr NormalMapCase kNormalMapCases[] = {
    {false, false, false},
    {false, true, false},
    {true, false, false},
    {true, true, true},
};

TEST(AWardMaterial, NormalMapNeedsBothTheFlagAndALinkedMap)
{
    for (const NormalMapCase& c : kNormalMapCases) {
        SCOPED_TRACE(testing::Message() << "enable " << c.enable << " linked " << c.linked);
        Material material;
        const auto bitmap = bitmapOf(L"normal.png");
        // Both channels get the same settings, so one table covers the two pairs of queries.
        material.set_ward_normal0_enable(c.enable);
        material.set_ward_normal1_enable(c.enable);
        if (c.linked) {
            material.set_linked_texture_ward_normal0_map(bitmap.get());
            material.set_linked_texture_ward_normal1_map(bitmap.get());
        }
        // The queries are made through the MarlMaterial interface, as by a caller that does not
        // know the Ward type.
        ulsi::MarlMaterial& base = material;
        EXPECT_EQ(base.hasNormalMap0(), c.expected);
        EXPECT_EQ(base.hasNormalMap1(), c.expected);
        // The getters hand over ownership of a clone, so each result goes straight into a
        // unique_ptr. With enable false and linked true, hasNormalMap0() is false and the getter
        // still returns a clone; a null check on the map is therefore no substitute for asking
        // whether the channel is on.
        std::unique_ptr<ulsi::TextureInfo> map0(base.getNormalMap0());
        std::unique_ptr<ulsi::TextureInfo> map1(base.getNormalMap1());
        EXPECT_EQ(map0 != nullptr, c.linked) << "a clone of whatever is linked";
        EXPECT_EQ(map1 != nullptr, c.linked);
    }
}

TEST(AWardMaterial, NormalMapGetterReturnsADistinctCloneEachCall)
{
    Material material;
    material.set_ward_normal0_enable(true);
    const auto bitmap = bitmapOf(L"normal.png");
    material.set_linked_texture_ward_normal0_map(bitmap.get());

    std::unique_ptr<ulsi::TextureInfo> first(material.getNormalMap0());
    std::unique_ptr<ulsi::TextureInfo> second(material.getNormalMap0());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first.get(), second.get());
    // Neither clone may be the description the material holds, or deleting the clone would destroy
    // the material's own link.
    EXPECT_NE(first.get(), material.get_linked_texture_ward_normal0_map());
    auto* clone = dynamic_cast<ulsi::TextureInfo_UnifiedBitmap*>(first.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_TRUE(clone->get_fileName() == ulsi::UnicodeString(L"normal.png"));

    // Both clones are destroyed before the material's link is read again, which would expose
    // shared ownership.
    first.reset();
    second.reset();
    const auto* kept =
        dynamic_cast<const ulsi::TextureInfo_UnifiedBitmap*>(material.get_linked_texture_ward_normal0_map());
    ASSERT_NE(kept, nullptr) << "destroying the clones leaves the material's description";
    EXPECT_TRUE(kept->get_fileName() == ulsi::UnicodeString(L"normal.png"));
}

TEST(AWardMaterial, ProcedureAndAmountQueriesReadTheParameters)
{
    // The values -1 and 7 show that the query makes no range check: whatever is not 0 counts as a
    // procedure, and the mode itself is returned unchanged.
    constexpr int kModes[] = {-1, 0, 1, 2, 7};
    for (int mode : kModes) {
        Material material;
        material.set_ward_procedure_enable(mode);
        EXPECT_EQ(material.hasNormalProcedureMap(), mode != 0) << mode;
        EXPECT_EQ(material.getNormalProcedureMap(), mode);
    }

    Material material;
    material.set_ward_procedure_tiling({1.0f, 2.0f, 3.0f});
    material.set_ward_normal0_amount(0.25f);
    material.set_ward_normal1_amount(0.75f);
    EXPECT_EQ(material.getProcedureTiling(), (lum::Vec3f{1.0f, 2.0f, 3.0f}));
    // These pointers refer to parameters inside the material. They are not the caller's to delete
    // and are valid no longer than the material.
    ulsi::Parameter<float>* amount0 = material.getNormalAmount0();
    ulsi::Parameter<float>* amount1 = material.getNormalAmount1();
    ASSERT_NE(amount0, nullptr);
    ASSERT_NE(amount1, nullptr);
    EXPECT_FLOAT_EQ(amount0->value(), 0.25f);
    EXPECT_FLOAT_EQ(amount1->value(), 0.75f);
    amount0->value() = 0.5f;
    EXPECT_FLOAT_EQ(material.get_ward_normal0_amount(), 0.5f) << "the material's own parameter";
}

struct TransparencyCase {
    const char* what;
    bool isTransparent;
    float transparent;
    bool cutout;
    bool decal;
    bool expected;
};

// The rows follow one rule: a decal or an enabled cut-out is transparent by itself, while the
// transparency value needs its flag. A value of 0.5 with the flag off gives false, and the flag
// with a value of 0 gives false unless a cut-out is on as well.
constexpr TransparencyCase kTransparencyCases[] = {
    {"defaults", false, 0.0f, false, false, false},
    {"decal alone", false, 0.0f, false, true, true},
    {"enabled cut-out", false, 0.0f, true, false, true},
    {"transparent with a value", true, 0.5f, false, false, true},
    {"a value without the flag", false, 0.5f, false, false, false},
    {"the flag without value or map", true, 0.0f, false, false, false},
    {"the flag without value, with a cut-out", true, 0.0f, true, false, true},
};

TEST(AWardMaterial, TransparencyBeforeAnyUpdate)
{
    for (const TransparencyCase& c : kTransparencyCases) {
        SCOPED_TRACE(c.what);
        Material material;
        material.set_ward_is_transparent(c.isTransparent);
        material.set_ward_transparent(c.transparent);
        material.set_ward_cutout_enable(c.cutout);
        material.set_ward_is_decal(c.decal);
        // A linked map counts only once an update has bound it.
        const auto bitmap = bitmapOf(L"alpha.png");
        material.set_linked_texture_ward_transparent(bitmap.get());
        EXPECT_EQ(material.isTransparent(), c.expected);
    }
}

TEST(AWardMaterial, ProceduralChannelsAnswerTheirParameters)
{
    Material material;
    // The normal channels answer null while their flags are off, so both are switched on before
    // the table is checked.
    material.set_ward_normal0_enable(true);
    material.set_ward_normal1_enable(true);
    // The expected parameter is kept as an untyped address because the rows cover parameters of
    // different value types and only identity matters.
    struct Row {
        const char* input;
        const void* expected;
    };
    // The last three rows must find nothing. "Diffuse" beside "diffuse" shows that the names are
    // case-sensitive, and an unknown name gives null instead of some default parameter.
    const Row rows[] = {
        {"diffuse", material.getParameter(ulsi::UnicodeString(L"ward_diffuse_color"))},
        {"normal0", material.getParameter(ulsi::UnicodeString(L"ward_normal0_map"))},
        {"normal1", material.getParameter(ulsi::UnicodeString(L"ward_normal1_map"))},
        {"transparency", material.getParameter(ulsi::UnicodeString(L"ward_transparent"))},
        {"cutout_opacity", material.getParameter(ulsi::UnicodeString(L"ward_cutout_map"))},
        {"image_fade", material.getParameter(ulsi::UnicodeString(L"ward_image_fade_color"))},
        {"translucency", material.getParameter(ulsi::UnicodeString(L"ward_translucency"))},
        {"emission", material.getParameter(ulsi::UnicodeString(L"ward_additional_color"))},
        {"reflectivity00", material.getParameter(ulsi::UnicodeString(L"ward_brdf00_reflectivity"))},
        {"reflectivity90", material.getParameter(ulsi::UnicodeString(L"ward_brdf90_reflectivity"))},
        {"specular", nullptr},
        {"Diffuse", nullptr},
        {"uniforms", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.input);
        if (row.expected == nullptr) {
            EXPECT_EQ(material.getProceduralParameterByName(Ulvo::Objects::InternA(row.input)), nullptr);
        } else {
            EXPECT_EQ(material.getProceduralParameterByName(Ulvo::Objects::InternA(row.input)), row.expected);
        }
    }
    EXPECT_EQ(material.getProceduralParameterByName(nullptr), nullptr);
}

// A linked map does not open a normal channel by itself; the lookup by name depends on the enable
// flag.
TEST(AWardMaterial, NormalChannelsCloseWithTheirFlag)
{
    Material material;
    const auto bitmap = bitmapOf(L"normal.png");
    material.set_linked_texture_ward_normal0_map(bitmap.get());
    material.set_linked_texture_ward_normal1_map(bitmap.get());
    EXPECT_EQ(material.getProceduralParameterByName(Ulvo::Objects::InternA("normal0")), nullptr);
    EXPECT_EQ(material.getProceduralParameterByName(Ulvo::Objects::InternA("normal1")), nullptr);
    // Switching on the second channel must leave the first one closed, since each has its own
    // flag.
    material.set_ward_normal1_enable(true);
    EXPECT_EQ(material.getProceduralParameterByName(Ulvo::Objects::InternA("normal0")), nullptr);
    EXPECT_NE(material.getProceduralParameterByName(Ulvo::Objects::InternA("normal1")), nullptr);
}

} // namespace
