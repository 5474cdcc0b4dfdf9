#include "UlvoLumoraShaderInterface/ShaderFactory.h"

#include "core/BuiltinShaders.h"
#include "core/ShaderPreprocessor.h"

#include "lum/lum.h"
#include "lum/recorder.h"

#include "support/FakeMaterial.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace {

using namespace Ulvo::LumoraShaderInterface;
using Ulvo::Objects::InternA;
using Ulvo::Objects::UStringA;

struct CompleteShader {
    const char* name;
    // True for shaders that are also generated with a material; the others are generated with a
    // null material only.
    bool material;
};

// The sources that interfaces compile under their own names.
constexpr CompleteShader kCompleteShaders[] = {
    {"hvd_lmsh_Mtl_Ward", true},
    {"hvd_lmsh_Mtl_Metal", true},
    {"hvd_lmsh_Mtl_Dielectric", true},
    {"hvd_lmsh_Mtl_Glazing", true},
    {"hvd_lmsh_Mtl_MetallicPaint", true},
    {"hvd_lmsh_Mtl_Mirror", true},
    {"zell_opaque", true},
    {"zell_metal", true},
    {"zell_layered", true},
    {"zell_transparent", true},
    {"zell_glazing", true},
    {"zell_wood", true},
    {"BackgroundGeometry", true},
    {"EnvironmentGround", true},
    {"hvd_lmsh_Lgt_Diffuse", false},
    {"hvd_lmsh_Lgt_Spot", false},
    {"hvd_lmsh_Lgt_Sphere", false},
    {"hvd_lmsh_Lgt_PhotometricWeb", false},
    {"PointLight", false},
    {"SpotLight", false},
    {"DirectionalLight", false},
    {"hvd_lmsh_Lgt_Direction", false},
    {"hvd_lmsh_Lgt_Sky", false},
    {"hvd_lmsh_Env_Sky", false},
    {"SimpleBackground", false},
    {"ImageBackground", false},
    {"GradientBackground", false},
};

using ulsi_test::FakeMaterial;

class BuiltinShaders : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The hooks are state outside the fixture, so the earlier ones are saved here for TearDown
        // to restore.
        m_previous = proceduralCodegen();
        setProceduralCodegen(&ulsi_test::kFakeMaterialCodegen);
        m_factory = makeFactory();
    }
    void TearDown() override
    {
        m_factory->ReleaseRef();
        setProceduralCodegen(m_previous);
    }

    // The caller owns the reference taken here and must give it back with ReleaseRef.
    static ShaderFactory* makeFactory()
    {
        auto* factory = new ShaderFactory();
        factory->AddRef();
        registerBuiltinShaders(*factory);
        return factory;
    }

    // Compiles in the renderer stand-in; the first diagnostic, or empty.
    static std::string compile(const char* name, const char* text)
    {
        using namespace lum::handle_internal;
        const lum::THandle handle =
            lum::makeHandle(createInstance(lum::invalidHandle(lum::ClassShader)), lum::ClassShader);
        lum::Shader* shader = beginEditAs<lum::Shader>(handle);
        // -1 marks a refused edit. endEdit runs in that case too, since a refused beginEdit still
        // has to be closed.
        const int status = shader ? shader->compile(name, text, nullptr) : -1;
        endEdit(handle);
        // The state is copied out before destroy, after which the handle no longer names a live
        // shader.
        const lum::recorder::ShaderState state = lum::recorder::shader(handle);
        destroy(handle);
        if (status == 0) return "";
        // A failure without a diagnostic becomes text such as "status -1", because callers read an
        // empty string as success.
        return state.diagnostics.empty() ? "status " + std::to_string(status) : state.diagnostics.front();
    }

    std::string generate(const char* name, AMaterial* material, const UStringA** outName)
    {
        const char* text = m_factory->CreateShader(InternA(name), material, outName);
        // A std::string must not be built from a null pointer, so a null result gets a visible
        // marker that makes comparisons fail readably.
        return text ? text : "<null>";
    }

    ShaderFactory* m_factory = nullptr;
    const ProceduralCodegen* m_previous = nullptr;
};

TEST_F(BuiltinShaders, EveryNameHasOneSourceFile)
{
    // Asserted, not just expected, because index 81 below is valid only if there are at least 82
    // names.
    ASSERT_EQ(kBuiltinShaderNameCount, 82u);
    EXPECT_EQ(kEmbeddedShaderSourceCount, kBuiltinShaderNameCount);
    EXPECT_STREQ(kBuiltinShaderNames[0], "hvd_lmsh_bitmap");
    EXPECT_STREQ(kBuiltinShaderNames[81], "Ward");
    std::set<std::string> seen;
    for (std::size_t i = 0; i < kBuiltinShaderNameCount; ++i) {
        // insert reports false in second when the name is already in the set, which exposes
        // duplicates.
        EXPECT_TRUE(seen.insert(kBuiltinShaderNames[i]).second) << kBuiltinShaderNames[i];
        EXPECT_NE(builtinShaderSource(kBuiltinShaderNames[i]), nullptr) << kBuiltinShaderNames[i];
    }
    EXPECT_EQ(builtinShaderSource("NotAShader"), nullptr);
    EXPECT_EQ(builtinShaderSource(nullptr), nullptr);
}

TEST_F(BuiltinShaders, RegistrationKeepsSourcesAlreadyRegistered)
{
    // The fixture's factory already holds the built-in sources, so a new one is needed to register
    // the host's text first.
    auto* factory = new ShaderFactory();
    factory->AddRef();
    ASSERT_TRUE(factory->RegisterShader(InternA("PointLight"), "host text\n"));
    registerBuiltinShaders(*factory);
    // The repeated call checks that registration also leaves its own earlier entries in place.
    registerBuiltinShaders(*factory);
    for (std::size_t i = 0; i < kBuiltinShaderNameCount; ++i) {
        const char* text = factory->GetStaticShaderCode(InternA(kBuiltinShaderNames[i]));
        ASSERT_NE(text, nullptr) << kBuiltinShaderNames[i];
        EXPECT_STREQ(text, "") << kBuiltinShaderNames[i];
    }
    const UStringA* outName = nullptr;
    EXPECT_STREQ(factory->CreateShader(InternA("PointLight"), nullptr, &outName), "host text\n");
    factory->ReleaseRef();
}

TEST_F(BuiltinShaders, EverySourceExpandsItsIncludes)
{
    for (std::size_t i = 0; i < kBuiltinShaderNameCount; ++i) {
        const std::string text = generate(kBuiltinShaderNames[i], nullptr, nullptr);
        EXPECT_EQ(text.find("// Missing include"), std::string::npos) << kBuiltinShaderNames[i];
        EXPECT_EQ(text.find("\n#"), std::string::npos) << kBuiltinShaderNames[i];
        // The search above finds a directive only after a line break, so one at the very start of
        // the text needs its own check.
        EXPECT_NE(text[0], '#') << kBuiltinShaderNames[i];
    }
}

TEST_F(BuiltinShaders, EveryCompleteShaderCompiles)
{
    // The check refuses what the preprocessor must remove.
    ASSERT_NE(compile("Refused", "shader Refused : light\n#include \"Common\"\n"), "");
    FakeMaterial plain;
    for (const CompleteShader& shader : kCompleteShaders) {
        const UStringA* outName = nullptr;
        const std::string text = generate(shader.name, nullptr, &outName);
        EXPECT_EQ(compile(outName->GetBuffer(), text.c_str()), "") << shader.name;
        if (!shader.material) continue;
        const std::string asMaterial = generate(shader.name, plain.get(), &outName);
        // Without a graph signature the shader keeps its own name. Comparing pointers is enough,
        // because InternA returns one object per distinct text.
        EXPECT_EQ(outName, InternA(shader.name));
        EXPECT_EQ(compile(outName->GetBuffer(), asMaterial.c_str()), "") << shader.name;
    }
}

TEST_F(BuiltinShaders, ProceduralVariantOfTheWardShaderCompiles)
{
    // What the graph code writes for a noise description on the diffuse
    // colour: one uniform per leaf in name order, and the call.
    const char* leaves[][2] = {{"float4", "color1"},       {"float4", "color2"},      {"float", "levels"},
                               {"float", "phase"},         {"float4x4", "xform"},     {"float", "size"},
                               {"float", "thresholdHigh"}, {"float", "thresholdLow"}, {"int", "type"}};
    FakeMaterial graph;
    // A non-empty signature selects a variant, which is why the output name must differ from the
    // plain one below.
    graph.signature = L"ward_diffuse_color=Noise()";
    graph.inputs["diffuse"] = "diffuse = Noise(uv, SurfacePositionLocal,";
    for (const auto& leaf : leaves) {
        const std::string uniform = std::string("u_ward_diffuse_color_Noise_") + leaf[1];
        // The first leaf gives "uniform float4 u_ward_diffuse_color_Noise_color1;" and adds the
        // same name to the call's arguments.
        graph.uniforms += std::string("uniform ") + leaf[0] + " " + uniform + ";\n";
        graph.inputs["diffuse"] += uniform + ",";
    }
    // The loop leaves a comma after the last argument; replacing it with a bracket closes the
    // call.
    graph.inputs["diffuse"].back() = ')';
    graph.inputs["diffuse"] += ";\n";

    const UStringA* outName = nullptr;
    const std::string text = generate("hvd_lmsh_Mtl_Ward", graph.get(), &outName);
    EXPECT_NE(outName, InternA("hvd_lmsh_Mtl_Ward"));
    EXPECT_NE(text.find(graph.inputs["diffuse"]), std::string::npos);
    EXPECT_EQ(compile(outName->GetBuffer(), text.c_str()), "");
}

TEST_F(BuiltinShaders, SameMaterialGivesIdenticalText)
{
    FakeMaterial plain;
    FakeMaterial graph;
    graph.signature = L"ward_diffuse_color=Noise()";
    graph.inputs["diffuse"] = "diffuse = Noise(uv, SurfacePositionLocal,u_a,u_b,u_c);\n";
    // A second factory shares no stored text with the first, so equal output here cannot come from
    // reuse within one factory.
    ShaderFactory* other = makeFactory();
    for (const CompleteShader& shader : kCompleteShaders) {
        for (FakeMaterial* material : {&plain, &graph}) {
            // Lights get null for both materials, so their two passes repeat the same request.
            AMaterial* m = shader.material ? material->get() : nullptr;
            const UStringA* firstName = nullptr;
            const std::string first = generate(shader.name, m, &firstName);
            const UStringA* againName = nullptr;
            const std::string again = generate(shader.name, m, &againName);
            const UStringA* otherName = nullptr;
            const char* fresh = other->CreateShader(InternA(shader.name), m, &otherName);
            ASSERT_NE(fresh, nullptr);
            EXPECT_EQ(first, again) << shader.name;
            // first is a std::string, so this compares characters and not addresses.
            EXPECT_EQ(first, fresh) << shader.name;
            EXPECT_EQ(firstName, againName);
            EXPECT_EQ(firstName, otherName);
        }
    }
    other->ReleaseRef();
}

} // namespace
