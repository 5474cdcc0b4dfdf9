/*
 * Exercises the mirror material through a recording renderer: a test sets parameters, calls
 * update, then reads back the uniforms recorded under the material's shader handle. The tests
 * cover default values, tint linearization, linked textures and a failed shader creation. The
 * recorder is shared state keyed by handle, so calls are read after the update that sends them.
 */
#include "materials/AssetMaterialTestSupport.h"

#include "UlvoLumoraShaderInterface/InterfaceFactory.h"
#include "UlvoLumoraShaderInterface/TextureInfoProcedural.h"

namespace {

using namespace ulsi_test;
using recorder::UniformCall;

// The public destructor lets a test hold the material as a plain local.
struct Mirror : ulsi::Mirror2Material {
    ~Mirror() override = default;
};

class MirrorUpdate : public AssetMaterialTest {};

TEST_F(MirrorUpdate, FreshMirrorSendsItsTint)
{
    Owned<ulsi::AShader> made(ulsi::InterfaceFactory::getRef()->createInterface(UnicodeString(L"Mirror")));
    auto* mirror = dynamic_cast<ulsi::Mirror2Material*>(made.get());
    // Stops here on a wrong type, because the update below dereferences the pointer.
    ASSERT_NE(mirror, nullptr);
    update(*mirror);
    const lum::THandle shader = mirror->getHandle();
    EXPECT_EQ(recorder::shader(shader).name, "hvd_lmsh_Mtl_Mirror");
    const std::vector<UniformCall> calls = recorder::uniformCalls(shader);
    EXPECT_EQ(namesOf(calls),
              (std::vector<std::string>{"u_tintColor", "u_commonTintEnable", "u_commonTintColor",
                                        "u_colorByObject", "_transparentHint"}));
    expectNoRefusedUniform(shader);
    const Row rows[] = {
        {"u_tintColor", lum::Vec3f{1.0f, 1.0f, 1.0f}},
        {"u_commonTintEnable", false},
        {"u_commonTintColor", lum::Vec4f{1.0f, 1.0f, 1.0f, 1.0f}},
        {"u_colorByObject", false},
        {"_transparentHint", false},
    };
    expectRows(calls, rows);
    EXPECT_EQ(varyingNamesOf(*mirror), (std::vector<std::string>{"uv1", "uv2", "uv3", "uv4"}));
    EXPECT_EQ(mirror->varyingInterpretation(0), ulsi::AMaterial::VaryingUVSet1);
}

// The tint's alpha plays no part; its colour follows the mode.
TEST_F(MirrorUpdate, TintFollowsTheLinearizationMode)
{
    struct Case {
        Mode mode;
        float sent;
    };
    // Grey 0.5 goes through the sRGB curve, ((0.5 + 0.055) / 1.055)^2.4 = 0.214041, when
    // parameters are linearized; the other two modes send 0.5 as set.
    constexpr Case kCases[] = {{ulsi::ShaderOptions::LinearizationTexturesAndParameters, 0.214041f},
                               {ulsi::ShaderOptions::LinearizationNone, 0.5f},
                               {ulsi::ShaderOptions::LinearizationTexturesOnly, 0.5f}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        start(c.mode);
        Mirror mirror;
        mirror.set_mirror_tintcolor({0.5f, 0.5f, 0.5f, 0.2f});
        mirror.set_mirror_color_by_object(true);
        update(mirror);
        const Row rows[] = {{"u_tintColor", lum::Vec3f{c.sent, c.sent, c.sent}}, {"u_colorByObject", true}};
        expectRows(recorder::uniformCalls(mirror.getHandle()), rows);
    }
}

// The mirror reads no texture: a link to its tint changes nothing it sends.
TEST_F(MirrorUpdate, LinkedTextureChangesNoUniform)
{
    Mirror plain;
    update(plain);
    const std::vector<UniformCall> reference = recorder::uniformCalls(plain.getHandle());

    Mirror linked;
    const auto bitmap = bitmapOf(L"tint.png");
    linked.set_linked_texture_mirror_tintcolor(bitmap.get());
    update(linked);
    ulsi::TextureInfo_Noise noise;
    linked.set_linked_texture_mirror_tintcolor(&noise);
    update(linked);
    // The count is still 0 after creation and a second update, so neither the bitmap nor the noise
    // caused a recompile.
    EXPECT_EQ(recorder::shader(linked.getHandle()).compileCount, 0) << "one shader serves for good";
    const std::vector<UniformCall> calls = recorder::uniformCalls(linked.getHandle());
    // Has to be fatal: the loop below indexes both lists with one counter.
    ASSERT_EQ(namesOf(calls), namesOf(reference));
    for (std::size_t i = 0; i < calls.size(); ++i)
        EXPECT_EQ(calls[i].floats, reference[i].floats) << calls[i].name;
    expectNoRefusedUniform(linked.getHandle());
}

TEST_F(MirrorUpdate, FailedCreationSendsNothingAndIsTriedAgain)
{
    Mirror mirror;
    // Arms one failure: the first update fails, and the second succeeds without further setup and
    // counts as one compile.
    recorder::failCompile();
    EXPECT_FALSE(mirror.update());
    EXPECT_TRUE(recorder::uniformCalls(mirror.getHandle()).empty());
    EXPECT_EQ(mirror.numVaryings(), 0);
    update(mirror);
    EXPECT_EQ(recorder::shader(mirror.getHandle()).compileCount, 1);
}

} // namespace
