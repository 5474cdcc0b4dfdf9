/*
 * Checks what the base material does without a shader or an update: its tint parameters, the
 * reading of values from an asset, and its normal-map queries. The test material serves to make
 * the base concrete, and the tests share no state.
 */
#include "UlvoLumoraShaderInterface/MarlMaterial.h"
#include "materials/MarlTestMaterial.h"
#include "support/AccessorTable.h"
#include "support/InMemoryAsset.h"

#include "halvard/units.h"

#include <gtest/gtest.h>

namespace ulsi = Ulvo::LumoraShaderInterface;

namespace {

using Material = ulsi_test::MarlTestMaterial;

TEST(MarlMaterial, TintAccessorTable)
{
    Material material;
    ULSI_CHECK_ACCESSOR_TABLE(material, ULSI_MARLMATERIAL_PARAMETERS);
}

TEST(MarlMaterial, AssetFillsTheTintAndLeavesItsDefaultsWhenAbsent)
{
    using namespace halvard::platform::data::units;
    // The asset holds no tint entries, so the toggle stays off and the colour stays opaque white.
    Material untouched;
    untouched.set(ulsi_test::InMemoryAsset("Generic"), kUnitInch, Ulvo::Kivo::eTextureResolutionLow);
    EXPECT_FALSE(untouched.get_common_Tint_toggle());
    EXPECT_EQ(untouched.get_common_Tint_color(), (lum::Vec4f{1.0f, 1.0f, 1.0f, 1.0f}));

    ulsi_test::InMemoryAsset asset("Generic");
    // Both tint values differ from the defaults, so the checks cannot pass unless they were read.
    asset.setBool("common_Tint_toggle", true)
        .setColor("common_Tint_color", {0.25f, 0.5f, 0.75f, 0.5f})
        .setString("IDString", L"asset id");
    Material filled;
    filled.set(asset, kUnitInch, Ulvo::Kivo::eTextureResolutionLow);
    EXPECT_TRUE(filled.get_common_Tint_toggle());
    EXPECT_EQ(filled.get_common_Tint_color(), (lum::Vec4f{0.25f, 0.5f, 0.75f, 0.5f})) << "stored unchanged";
    EXPECT_TRUE(filled.get_IDString() == ulsi::UnicodeString(L"asset id"));
}

// A material without normal maps gives a decal over it nothing to take.
TEST(MarlMaterial, NormalMapQueriesOfTheBaseAnswerNone)
{
    Material material;
    // The test material overrides none of these queries, so the answers are the base's own.
    ulsi::MarlMaterial& base = material;
    EXPECT_FALSE(base.hasNormalMap0());
    EXPECT_FALSE(base.hasNormalMap1());
    EXPECT_FALSE(base.hasNormalProcedureMap());
    EXPECT_EQ(base.getNormalMap0(), nullptr);
    EXPECT_EQ(base.getNormalMap1(), nullptr);
    EXPECT_EQ(base.getNormalProcedureMap(), 0);
    EXPECT_EQ(base.getNormalAmount0(), nullptr);
    EXPECT_EQ(base.getNormalAmount1(), nullptr);
    // The tiling has a value even though there is no procedure map.
    EXPECT_EQ(base.getProcedureTiling(), (lum::Vec3f{8.0f, 2.4f, 2.4f}));
}

} // namespace
