/*
 * Takes a material interface with two texture parameters through shader creation, graph
 * description and uniform transfer, and compares the outcome with what the recorder logged for the
 * shader's handle. The fixture starts the library with one in-memory image before a test builds
 * its interface. For uniform transfer the order matters: textures are linked first, the uniforms
 * those links need are compiled into a shader, and then the values are applied to the same handle.
 * The library, the precompiled switch and the recorder are shared state, so the fixture sets them
 * again for each test.
 */
#include "UlvoLumoraShaderInterface/AShader.h"
#include "UlvoLumoraShaderInterface/InterfaceUtil.h"
#include "UlvoLumoraShaderInterface/ParameterAccessors.h"
#include "UlvoLumoraShaderInterface/ShaderFactory.h"
#include "UlvoLumoraShaderInterface/TextureInfoBitmap.h"
#include "UlvoLumoraShaderInterface/TextureInfoProcedural.h"

#include "core/AShaderLibrary.h"
#include "core/EditBracket.h"
#include "core/ShaderGraphVisitor.h"
#include "support/InMemoryImageReader.h"

#include "Ulvo/Objects.h"
#include "lum/lum.h"
#include "lum/recorder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ulsi = Ulvo::LumoraShaderInterface;
namespace recorder = lum::recorder;
using ulsi::UnicodeString;

namespace {

// Texture handle expected in a recorded call when a texture uniform is sent without an image
// behind it.
constexpr lum::THandle kNoTexture = -6;

// One list feeds both the declarations in the class and the registration in its constructor, so
// the two cannot drift apart. b_pattern stands before a_map on purpose for the checks: output in
// name order then differs from output in declaration order.
#define PIPELINE_TEST_PARAMETERS(X)                                                                          \
    X(Texture, b_pattern)                                                                                    \
    X(Texture, a_map)

// An interface with two texture parameters and a name filter that renames what the precompiled road loads.
class PipelineInterface : public ulsi::AShader {
public:
    PipelineInterface() { ULSI_REGISTER_PARAMETERS(PIPELINE_TEST_PARAMETERS); }
    ~PipelineInterface() override = default;
    ULSI_DECLARE_PARAMETERS(PIPELINE_TEST_PARAMETERS)

    using AShader::createNewLumoraShader;
    using AShader::getShaderGraphDescription;
    using AShader::hasValidHandle;

    // Declares exactly the uniforms of the graphs, so a refused setter call is a disagreement.
    bool compileGraphShader()
    {
        // The text must be built after the textures are linked, because the declarations are
        // emitted from each parameter's current graph. A link changed later needs another compile
        // before its uniforms can be set.
        std::string text = "shader PipelineTest : material\n";
        for (const ulsi::AParameter* parameter : *this) {
            const UnicodeString declarations = ulsi::emitUniformDeclarations(parameter);
            if (const char* narrow = declarations.c_str()) text += narrow;
        }
        // The bracket is tested before compile is called through it, so a handle that yields no
        // shader makes the method return false. A compile result of 0 counts as success.
        ulsi::EditBracket<lum::Shader> shader(getHandle());
        return shader && shader->compile("PipelineTest", text.c_str(), nullptr) == 0;
    }
    void applyUniforms() { ulsi::InterfaceUtil::applyProceduralUniforms(this, getHandle()); }

    int filterCalls = 0;

protected:
    bool updateHandle() override { return true; }
    UnicodeString shaderNameFilter(const UnicodeString& name) const override
    {
        // The override has to stay const, so the counter is reached through a cast. This is well
        // defined because the tests create the interface as a non-const object.
        ++const_cast<PipelineInterface*>(this)->filterCalls;
        UnicodeString filtered = name;
        filtered += UnicodeString(L"_filtered");
        return filtered;
    }
};

// Ownership ends through destroy() instead of a plain delete, so the interface is released by its
// own library call.
struct InterfaceDeleter {
    void operator()(ulsi::AShader* shader) const { shader->destroy(); }
};
using InterfacePtr = std::unique_ptr<PipelineInterface, InterfaceDeleter>;

class PipelineConformance : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Ends whatever an earlier test left running, so that init below starts from a fresh
        // library state.
        ulsi::AShader::shutdown();
        const auto grey = [](int, int, int) { return 128.0; };
        m_reader.addImage(UnicodeString(L"bump.png"), ulsi_test::InMemoryImage::generate(
                                                          4, 4, 3, ulsi::AImageReader::PixelDataInt8, grey));
        // The library is handed the address of a fixture member. TearDown calls shutdown while
        // that member still exists, and this order must be kept.
        ulsi::AShader::init(&m_reader, UnicodeString(), nullptr, nullptr, nullptr, nullptr);
        ulsi::usePrecompiledShaders.set("false");
        recorder::reset();
    }
    void TearDown() override
    {
        ulsi::usePrecompiledShaders.set("false");
        ulsi::AShader::shutdown();
    }

    static std::vector<recorder::UniformCall> callsNamed(const InterfacePtr& shader, const std::string& name)
    {
        std::vector<recorder::UniformCall> calls;
        // Matches are kept in recorded order with duplicates, so a size of 1 in a test also proves
        // that the uniform was not sent twice.
        for (const recorder::UniformCall& call : recorder::uniformCalls(shader->getHandle()))
            if (call.name == name) calls.push_back(call);
        return calls;
    }

    ulsi_test::InMemoryImageReader m_reader;
};

// The filter names what the precompiled road loads and what it compares with the current name; the
// generated road compiles the name as given.
TEST_F(PipelineConformance, NameFilterServesThePrecompiledRoadOnly)
{
    InterfacePtr shader(new PipelineInterface());
    ulsi::usePrecompiledShaders.set("true");
    recorder::registerPrecompiled(L"UlvoLumoraShaders", "PipelineFiltered_filtered",
                                  "shader PipelineFiltered_filtered : material\n");
    // The second call must recognise the filtered name as the current one. If it compared the
    // unfiltered name, the shader would be instantiated again and the count below would be 2.
    for (int call = 0; call < 2; ++call)
        EXPECT_TRUE(
            shader->createNewLumoraShader(UnicodeString(L"PipelineFiltered"), UnicodeString(), false));
    EXPECT_EQ(recorder::shader(shader->getHandle()).instantiateCount, 1);
    EXPECT_EQ(recorder::shader(shader->getHandle()).name, "PipelineFiltered_filtered");

    ulsi::usePrecompiledShaders.set("false");
    ASSERT_TRUE(ulsi::AShader::shaderFactory()->RegisterShader(Ulvo::Objects::InternA("PipelineFiltered"),
                                                               "shader PipelineFiltered : material\n"));
    // The precompiled calls above already raised the counter, so the generated road is judged by
    // the difference, not by zero.
    const int filterCallsBefore = shader->filterCalls;
    EXPECT_TRUE(shader->createNewLumoraShader(UnicodeString(L"PipelineFiltered"), UnicodeString(), false));
    EXPECT_EQ(recorder::shader(shader->getHandle()).name, "PipelineFiltered");
    EXPECT_EQ(shader->filterCalls, filterCallsBefore);
}

// Every linked parameter in name order, bitmaps included, each with its final comma, without separators.
TEST_F(PipelineConformance, GraphDescriptionOfTheLibraryRendersEveryLinkedGraph)
{
    InterfacePtr shader(new PipelineInterface());
    EXPECT_TRUE(shader->getShaderGraphDescription().empty());
    ulsi::TextureInfo_Noise noise;
    const ulsi::TextureInfo_Checker checker;
    // Builds a two-level graph: the checker feeds color1 of the noise, which gives the nested text
    // Noise(color1=Checker()).
    noise.set_linked_texture_color1(&checker);
    shader->set_linked_texture_b_pattern(&noise);
    const ulsi::TextureInfo_UnifiedBitmap bitmap;
    shader->set_linked_texture_a_map(&bitmap);
    EXPECT_EQ(std::wstring(shader->getShaderGraphDescription().w_str()),
              L"a_map=UnifiedBitmap(),b_pattern=Noise(color1=Checker()),");

    // Asked between changes, the description follows each relink and unlink.
    shader->set_linked_texture_b_pattern(&checker);
    EXPECT_EQ(std::wstring(shader->getShaderGraphDescription().w_str()),
              L"a_map=UnifiedBitmap(),b_pattern=Checker(),");
    shader->set_linked_texture_a_map(nullptr);
    EXPECT_EQ(std::wstring(shader->getShaderGraphDescription().w_str()), L"b_pattern=Checker(),");
    shader->set_linked_texture_b_pattern(nullptr);
    EXPECT_TRUE(shader->getShaderGraphDescription().empty());
}

// Only a bitmap description's file name becomes a texture: a bump map's file name, readable or not, is sent
// as the invalid handle while its values travel as usual.
TEST_F(PipelineConformance, BumpMapFileNameLeafGetsNoTexture)
{
    InterfacePtr shader(new PipelineInterface());
    ulsi::TextureInfo_BumpMap bump;
    bump.set_fileName(UnicodeString(L"bump.png"));
    // 0.5 has an exact binary form, so the recorded float can be compared for equality.
    bump.set_depth(0.5f);
    shader->set_linked_texture_a_map(&bump);
    ulsi::TextureInfo_UnifiedBitmap bitmap;
    bitmap.set_fileName(UnicodeString(L"bump.png"));
    ulsi::TextureInfo_Noise noise;
    noise.set_linked_texture_color2(&bitmap);
    shader->set_linked_texture_b_pattern(&noise);
    ASSERT_TRUE(shader->compileGraphShader());
    shader->applyUniforms();

    // Uniform names follow the path through the graph: parameter a_map, node BumpMap, leaf
    // texture. A nested node adds its input name, as in b_pattern, Noise, color2, UnifiedBitmap,
    // texture.
    const auto bumpTexture = callsNamed(shader, "u_a_map_BumpMap_texture");
    ASSERT_EQ(bumpTexture.size(), 1u);
    EXPECT_EQ(bumpTexture[0].texture, kNoTexture);
    ASSERT_EQ(callsNamed(shader, "u_a_map_BumpMap_depth").size(), 1u);
    EXPECT_EQ(callsNamed(shader, "u_a_map_BumpMap_depth")[0].asFloat(), 0.5f);
    // The same image under a bitmap nested in a pattern is a texture.
    const auto nested = callsNamed(shader, "u_b_pattern_Noise_color2_UnifiedBitmap_texture");
    ASSERT_EQ(nested.size(), 1u);
    EXPECT_NE(nested[0].texture, kNoTexture);
    for (const recorder::UniformCall& call : recorder::uniformCalls(shader->getHandle()))
        EXPECT_EQ(call.status, recorder::StatusOk) << call.name;
}

} // namespace
