// The metal's shader source against its update: whatever type, finish, pattern and perforations the asset
// holds, the renderer accepts the text and every uniform the update sends.

#include "UlvoLumoraShaderInterface/AssetMaterials.h"

#include "UlvoLumoraShaderInterface/TextureInfoBitmap.h"
#include "UlvoLumoraShaderInterface/TextureInfoProcedural.h"
#include "materials/MetalTestSupport.h"

#include "halvard/units.h"
#include "lum/recorder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace ulsi = Ulvo::LumoraShaderInterface;
namespace recorder = lum::recorder;

namespace {

using ulsi::UnicodeString;

class MetalConformance : public ulsi_test::MetalFixture {
protected:
    // Every image name set, a patina, and a host description on both texture parameters.
    static void fill(ulsi_test::MetalTestMaterial& material, const ulsi::TextureInfo& relief,
                     const ulsi::TextureInfo& perforationMap)
    {
        material.set_scene_unit(halvard::platform::data::units::kUnitMeter);
        material.set_metal_patina(0.5f);
        material.set_brush_def_map(UnicodeString(L"brush.png"));
        material.set_break_def_map(UnicodeString(L"break.png"));
        material.set_bump_diamond_map(UnicodeString(L"diamond.png"));
        material.set_bump_checker_map(UnicodeString(L"checker.png"));
        material.set_linked_texture_metal_pattern_shader(&relief);
        material.set_linked_texture_metal_perforations_shader(&perforationMap);
    }

    static void expectAccepted(ulsi_test::MetalTestMaterial& material)
    {
        const recorder::ShaderState state = recorder::shader(material.getHandle());
        EXPECT_TRUE(state.hasProgram);
        EXPECT_TRUE(state.diagnostics.empty()) << (state.diagnostics.empty() ? "" : state.diagnostics[0]);
        EXPECT_FALSE(recorder::uniformCalls(material.getHandle()).empty());
        expectNoRefusedUniform(material);
    }
};

// Types and finishes one step beyond both ends of their tables, patterns from -1 to 5.
TEST_F(MetalConformance, EveryTypeFinishAndPatternLeavesNoUniformRefused)
{
    auto relief = std::make_unique<ulsi::TextureInfo_UnifiedBitmap>();
    relief->set_fileName(UnicodeString(L"pattern.png"));
    auto perforationMap = std::make_unique<ulsi::TextureInfo_UnifiedBitmap>();
    perforationMap->set_fileName(UnicodeString(L"holes.png"));
    for (int type = -1; type <= 8; ++type)
        for (int finish = -1; finish <= 4; ++finish)
            for (int pattern = -1; pattern <= 5; ++pattern) {
                SCOPED_TRACE(testing::Message()
                             << "type " << type << " finish " << finish << " pattern " << pattern);
                ulsi_test::MetalTestMaterial material;
                fill(material, *relief, *perforationMap);
                material.set_metal_type(type);
                material.set_metal_finish(finish);
                material.set_metal_pattern(pattern);
                material.set_metal_perforations((type + finish + pattern + 3) % 9);
                recorder::reset();
                ASSERT_TRUE(material.update());
                expectAccepted(material);
            }
}

// Every perforation kind with a bitmap and with a procedural map, and a procedural relief.
TEST_F(MetalConformance, EveryPerforationKindLeavesNoUniformRefused)
{
    auto holes = std::make_unique<ulsi::TextureInfo_UnifiedBitmap>();
    holes->set_fileName(UnicodeString(L"holes.png"));
    const ulsi::TextureInfo_Noise noise;
    const ulsi::TextureInfo_Checker checker;
    const ulsi::TextureInfo* perforationMaps[] = {holes.get(), &checker};
    for (const ulsi::TextureInfo* perforationMap : perforationMaps)
        for (int perforations = -1; perforations <= 8; ++perforations)
            for (int pattern : {2, 4}) {
                SCOPED_TRACE(testing::Message() << "perforations " << perforations << " pattern " << pattern);
                ulsi_test::MetalTestMaterial material;
                fill(material, noise, *perforationMap);
                material.set_metal_type(3);
                material.set_metal_pattern(pattern);
                material.set_metal_perforations(perforations);
                recorder::reset();
                ASSERT_TRUE(material.update());
                expectAccepted(material);
                // A second update makes the shader again from the links the first one left.
                recorder::reset();
                ASSERT_TRUE(material.update());
                expectAccepted(material);
            }
}

} // namespace
