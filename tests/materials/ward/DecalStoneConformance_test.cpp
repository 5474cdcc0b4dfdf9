#include "UlvoLumoraShaderInterface/DecalAppearance.h"
#include "UlvoLumoraShaderInterface/WardKinds.h"
#include "materials/ward/WardKindTestSupport.h"
#include "support/OwnedInterface.h"

#include "halvard/units.h"

#include <gtest/gtest.h>

#include <iterator>
#include <variant>

namespace ulsi = Ulvo::LumoraShaderInterface;
using namespace halvard::platform::data::units;

namespace {

using ward_kind_test::makeInterface;

// The decal's own parameters as the host and the asset see them, written out rather than taken from the
// list the class is built from: registered names (the corners with a hyphen), value types and defaults.
struct DecalRow {
    const char* name;
    std::variant<bool, float, lum::Vec3f, lum::Vec4f> value;
};

const DecalRow kDecalRows[] = {
    {"top_left-1", lum::Vec3f{0.0f, 0.0f, 0.0f}},
    {"top_right-1", lum::Vec3f{0.0f, 0.0f, 0.0f}},
    {"bottom_left-1", lum::Vec3f{0.0f, 0.0f, 0.0f}},
    {"bottom_right-1", lum::Vec3f{0.0f, 0.0f, 0.0f}},
    {"decApp_diffuse", lum::Vec4f{0.0f, 0.0f, 0.0f, 1.0f}},
    {"decApp_reflectivity_at_0deg", 0.0f},
    {"decApp_reflectivity_at_90deg", 0.2f},
    {"decApp_glossiness", 1.0f},
    {"decApp_transparency", 0.0f},
    {"decApp_refraction_index", 1.0f},
    {"decApp_refraction_translucency_weight", 0.0f},
    {"decApp_cutout_opacity", 1.0f},
    {"decApp_self_illum_filter_map", lum::Vec4f{1.0f, 1.0f, 1.0f, 1.0f}},
    {"decApp_self_illum_luminance", 0.0f},
    {"decApp_self_illum_color_temperature", 6500.0f},
    {"decApp_bump_map", lum::Vec4f{0.0f, 0.0f, 0.0f, 1.0f}},
    {"decApp_bump_amount", 0.3f},
    {"decApp_backface_cull", false},
};

int registeredCount(const ulsi::ParameterContainer& container)
{
    int count = 0;
    for (auto it = container.begin(); it != container.end(); ++it)
        ++count;
    return count;
}

TEST(DecalConformance, RegistersItsParametersAtTheirDefaults)
{
    ulsi_test::Stackable<ulsi::GenericWardMaterial> generic;
    ulsi_test::Stackable<ulsi::DecalAppearanceMaterial> decal;
    for (const DecalRow& row : kDecalRows) {
        SCOPED_TRACE(row.name);
        ulsi::UnicodeString name;
        name.overwriteFromNarrowChar(row.name);
        const ulsi::AParameter* parameter = decal.getParameter(name);
        ASSERT_NE(parameter, nullptr) << "not registered";
        EXPECT_FALSE(parameter->hasLinkedTexture());
        std::visit(
            [parameter](const auto& expected) {
                using T = std::decay_t<decltype(expected)>;
                const auto* typed = dynamic_cast<const ulsi::Parameter<T>*>(parameter);
                ASSERT_NE(typed, nullptr) << "another value type";
                EXPECT_TRUE(typed->value() == expected);
            },
            row.value);
    }
    for (const char* underscored : {"top_left_1", "top_right_1", "bottom_left_1", "bottom_right_1"}) {
        ulsi::UnicodeString name;
        name.overwriteFromNarrowChar(underscored);
        EXPECT_EQ(decal.getParameter(name), nullptr) << underscored << " is only an accessor suffix";
    }
    EXPECT_EQ(registeredCount(decal) - registeredCount(generic), static_cast<int>(std::size(kDecalRows)));
}

class StoneReliefScaleTest : public ward_kind_test::WardKindTest {};

// The repeat length is one metre in the scene unit times the repeat, formed in double and rounded to float
// once; rounding the metre first moves the scale by an ulp for some units (a foot scene unit with granite).
TEST_F(StoneReliefScaleTest, RepeatLengthIsRoundedOnce)
{
    struct Case {
        int bump;
        int sceneUnit;
        float scale;
    };
    // 1 / float(1000000 / 304800 * 15), 1 / float(1000000 / 304800 * 100), 1 / float(1000000 / 25400 * 15).
    const Case cases[] = {
        {1, kUnitFoot, 0x1.4cec42p-6f},  {3, kUnitFoot, 0x1.4cec42p-6f}, {2, kUnitFoot, 0x1.8f81eap-9f},
        {1, kUnitInch, 0x1.bbe5acp-10f}, {2, kUnitMeter, 0.01f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "bump " << c.bump << " unit " << c.sceneUnit);
        auto stone = makeInterface<ulsi::StoneWardMaterial>();
        stone->set_scene_unit(c.sceneUnit);
        stone->set_stone_bump(c.bump);
        ASSERT_TRUE(stone->update());
        const auto* relief = dynamic_cast<const ulsi::TextureInfo_UnifiedBitmap*>(
            stone->get_linked_texture_ward_normal1_map());
        ASSERT_NE(relief, nullptr);
        EXPECT_EQ(relief->get_scale(), (lum::Vec2f{c.scale, c.scale}));
    }
}

} // namespace
