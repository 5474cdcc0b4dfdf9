/*
 * Compiles shader texts through the recording renderer and reads back what it kept: program, name,
 * text, uniforms, diagnostics and counts. The fixture holds one edit bracket open on a fresh
 * shader, so the tests call the shader directly and look it up in the recorder by its handle.
 * Accepted texts are shown first, then a table of refused ones with the diagnostic and line
 * expected. The remaining tests follow what a failure leaves behind, how injected faults behave,
 * and how a library text becomes a program.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lum/lum.h"
#include "lum/recorder.h"

namespace {

using namespace lum;
namespace hi = lum::handle_internal;

// Copies each message into a string, so the lists do not depend on how long the passed pointer
// lives. Four separate lists let a test show that a failure arrives as an error and as nothing
// else.
class RecordingCallback : public IMessageCallback {
public:
    void print(int, const char* text) override { prints.push_back(text); }
    void warning(const char* text) override { warnings.push_back(text); }
    void error(const char* text) override { errors.push_back(text); }
    void fatal(const char* text) override { fatals.push_back(text); }
    std::vector<std::string> prints, warnings, errors, fatals;
};

class LumCompile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes first, because a fault left over from an earlier test could refuse the bracket
        // opened below.
        recorder::reset();
        m_handle = makeHandle(hi::createInstance(invalidHandle(ClassShader)), ClassShader);
        // Stays open until TearDown, which is why the test bodies have no begin or end of their
        // own.
        m_shader = hi::beginEditAs<Shader>(m_handle);
        // A fatal failure here skips the test body, so no test runs with a null m_shader; TearDown
        // still runs.
        ASSERT_NE(m_shader, nullptr);
    }
    void TearDown() override
    {
        // Also right when beginEdit was refused, since a refused bracket needs its endEdit too.
        // The bracket is closed before the object goes.
        hi::endEdit(m_handle);
        hi::destroy(m_handle);
        // Drops a fault set with Times::Always, which would otherwise outlive its test.
        recorder::clearFaults();
    }

    THandle m_handle = invalidHandle(ClassShader);
    Shader* m_shader = nullptr;
};

// The shape the generator writes for a material with a noise graph on
// "normal0", with the four-sample normal code, CRLF line ends and comments.
const char* const kGeneratedMaterial =
    "//normal0=Noise()\r\n"
    "shader Ward_0badf00d : material\r\n"
    "///AUTO_CODEGEN_TAG:uniforms_begin\n"
    "uniform float4 u_normal0_Noise_color1;\n"
    "uniform float4x4 u_normal0_Noise_xform;\n"
    "///AUTO_CODEGEN_TAG:uniforms_end\n"
    "uniform float3 u_tile_normal_to_edges[16];\n"
    "uniform texture2D u_diffuseMap;\n"
    "uniform bool u_flag = true;\n"
    "/* a (block comment with an odd bracket\n  over two lines */\n"
    "float4 Noise(float2 uv, float3 p, float4 c, float4x4 xform) { return c * xform[0].x; }\n"
    "float4 Noise(float2 uv, float3 p) { return float4(uv, p.x, 1.0); } // an overload\n"
    "float helper(void) { return 1.0e-3; }\n"
    "void main()\n"
    "{\n"
    "    float2 uv = float2(0.5, 0.5);\n"
    "    float3 SurfacePositionLocal = float3(0.0), tangent = float3(1.0, 0.0, 0.0), bitangent = tangent;\n"
    "    float4 normal0;\n"
    "float2 uvOrig = uv;\n"
    "float4 normal0UP,normal0DOWN,normal0LEFT,normal0RIGHT;\n"
    "float uvOffset = 0.067500;\n"
    "float3 originalSurfacePositionLocal = SurfacePositionLocal;\n"
    "{\nfloat2 uv = uvOrig + float2(0.0, uvOffset);\n"
    "float3 SurfacePositionLocal = originalSurfacePositionLocal + tangent * uvOffset;\n"
    "normal0UP = Noise(uv, SurfacePositionLocal,u_normal0_Noise_color1,u_normal0_Noise_xform);\n}\n"
    "{\n"
    "float up    = normal0UP.r + normal0UP.g + normal0UP.b;\n"
    "float dX = (up - up) * 0.0675 / 0.067500 + helper();\n"
    "float3 n = normalize(float3(-dX, -dX, 2.0));\n"
    "normal0.rgb = n * 0.5 + float3(0.5);\n"
    "normal0.a = Noise(uv, SurfacePositionLocal).a;\n}\n"
    "}\n";

// The check must let pass a comment before the declaration, mixed CRLF and LF ends, a lone '('
// inside a block comment, and calls to names the text does not define, such as normalize. Noise is
// defined with four and with two parameters and called both ways, so a call has to be compared
// with all overloads. helper(void) is called with nothing, so void must count as zero parameters.
TEST_F(LumCompile, AcceptsGeneratedShapesAndKnowsTheirUniforms)
{
    RecordingCallback callback;
    ASSERT_EQ(m_shader->compile("Ward_0badf00d", kGeneratedMaterial, &callback), 0)
        << (callback.errors.empty() ? "" : callback.errors[0]);
    EXPECT_TRUE(callback.errors.empty());

    const recorder::ShaderState state = recorder::shader(m_handle);
    EXPECT_TRUE(state.hasProgram);
    EXPECT_EQ(state.name, "Ward_0badf00d");
    EXPECT_EQ(state.text, kGeneratedMaterial);
    struct Expected {
        const char* name;
        recorder::UniformType type;
        int arraySize;
    };
    // Rows follow the order of declaration in the text, as the loop below compares by position. An
    // arraySize of 0 marks a uniform that is not an array.
    const Expected expected[] = {{"u_normal0_Noise_color1", recorder::UniformType::Float4, 0},
                                 {"u_normal0_Noise_xform", recorder::UniformType::Float4x4, 0},
                                 {"u_tile_normal_to_edges", recorder::UniformType::Float3, 16},
                                 {"u_diffuseMap", recorder::UniformType::Texture2D, 0},
                                 {"u_flag", recorder::UniformType::Bool, 0}};
    ASSERT_EQ(state.uniforms.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(state.uniforms[i].name, expected[i].name);
        EXPECT_EQ(state.uniforms[i].type, expected[i].type);
        EXPECT_EQ(state.uniforms[i].arraySize, expected[i].arraySize);
    }
}

// Neither text has a main, and the second is a bare declaration without uniforms, so both parts
// are optional. The declaration may end with a semicolon, as in the first text, or without one.
TEST_F(LumCompile, AcceptsLightAndEnvironmentKinds)
{
    EXPECT_EQ(m_shader->compile("PointLight", "shader PointLight : light;\nuniform float3 color;\n", nullptr),
              0);
    EXPECT_EQ(m_shader->compile("hvd_lmsh_Env_Sky", "shader hvd_lmsh_Env_Sky : environment\n", nullptr), 0);
}

TEST_F(LumCompile, RefusesFaultyTextsWithADiagnosticNamingShaderAndLine)
{
    struct Case {
        const char* what;
        const char* text;
        const char* diagnostic; // fragment after the shader and line prefix
        int line;
    };
    const Case cases[] = {
        {"null text", nullptr, "no shader text", 0},
        {"no declaration", "uniform float a;\nvoid main() {}\n", "no shader declaration", 0},
        {"doubled declaration", "shader S : material\nshader S : material\n", "second shader declaration", 2},
        {"another name", "// x\nshader T : material\n", "declares shader \"T\"", 2},
        {"no name", "shader  : material\n", "malformed shader declaration", 1},
        {"unknown kind", "shader S : texture\n", "malformed shader declaration", 1},
        {"unexpanded include", "shader S : material\n  #include \"ColorCoordinateTools.h\"\n",
         "unexpanded #include", 2},
        {"include after blanks", "shader S : material\n# include <a/b.h>\n", "unexpanded #include", 2},
        {"other directive", "shader S : material\n#define X 1\n", "preprocessor directive", 2},
        {"stray closer", "shader S : material\nvoid f() { g()); }\n", "unbalanced ')'", 2},
        {"crossed brackets", "shader S : material\nvoid f() { a[b)]; }\n", "unbalanced ')'", 2},
        {"unclosed brace", "shader S : material\nvoid f()\n{\n  g();\n", "unclosed '{'", 3},
        {"unclosed parenthesis", "shader S : material\nuniform float a;\nfloat x = g(1;\n", "unclosed '('",
         3},
        {"unterminated comment", "shader S : material\n/* open\n", "unterminated comment", 2},
        {"unknown uniform type", "shader S : material\nuniform double d;\n",
         "unknown uniform type \"double\"", 2},
        {"unsupported uniform type", "shader S : material\nuniform UNSUPPORTED_TYPE  u_p_Bump_type;\n",
         "UNSUPPORTED", 2},
        {"unsupported kind call", "shader S : material\nvoid main() { d = UNSUPPORTED TEXTURE INFO(uv); }\n",
         "UNSUPPORTED", 2},
        {"unsupported in comment", "//p=UNSUPPORTED TEXTURE INFO()\nshader S : material\n", "UNSUPPORTED", 1},
        {"uniform without semicolon", "shader S : material\nuniform float a\nvoid f() {}\n",
         "malformed uniform declaration", 2},
        {"uniform in a block", "shader S : material\nvoid f() {\nuniform float a;\n}\n",
         "malformed uniform declaration", 3},
        {"zero array size", "shader S : material\nuniform float2 v[0];\n", "malformed uniform declaration",
         2},
        {"uniform redeclared", "shader S : material\nuniform float a;\nuniform int a;\n", "declared again",
         3},
        {"too few arguments",
         "shader S : material\nfloat4 Noise(float2 uv, float3 p, float4 c) { return c; }\n"
         "void main() { float4 x = Noise(uv, p); }\n",
         "function \"Noise\" takes 3 arguments, called with 2", 3},
        {"nested commas count once",
         "shader S : material\nfloat f(float a, float b) { return a; }\nvoid main() { f(g(1, 2), h[1], 3); "
         "}\n",
         "takes 2 arguments, called with 3", 3},
        {"void takes none", "shader S : material\nfloat f(void) { return 1.0; }\nvoid main() { f(1.0); }\n",
         "takes 0 arguments, called with 1", 3},
        {"call before definition",
         "shader S : material\nvoid main() { f(); }\nfloat f(float a) { return a; }\n",
         "takes 1 arguments, called with 0", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingCallback callback;
        EXPECT_NE(m_shader->compile("S", c.text, &callback), 0);
        // One fault gives one error and no follow-ups. The check is fatal because errors[0] is
        // read next.
        ASSERT_EQ(callback.errors.size(), 1u);
        const std::string& message = callback.errors[0];
        const std::string prefix = "shader \"S\" line " + std::to_string(c.line) + ": ";
        // With position 0, rfind can match only at the very start, so this is a test for a prefix.
        EXPECT_EQ(message.rfind(prefix, 0), 0u) << message;
        EXPECT_NE(message.find(c.diagnostic), std::string::npos) << message;
        EXPECT_TRUE(callback.prints.empty() && callback.warnings.empty() && callback.fatals.empty());

        // Read before the second compile below, so the diagnostics belong to the call with the
        // callback. All cases share one shader, yet the list holds a single message, so a compile
        // must replace the diagnostics of the one before.
        const recorder::ShaderState state = recorder::shader(m_handle);
        EXPECT_FALSE(state.hasProgram);
        EXPECT_EQ(state.diagnostics, std::vector<std::string>{message});
        // A null callback is allowed.
        EXPECT_NE(m_shader->compile("S", c.text, nullptr), 0);
    }
}

TEST_F(LumCompile, FailedCompileDropsTheProgram)
{
    ASSERT_EQ(m_shader->compile("S", "shader S : material\nuniform float a;\n", nullptr), 0);
    EXPECT_EQ(m_shader->setUniform1f("a", 1.0f), 0);
    // Declares the same uniform a and fails only at the #include, yet the old program must not
    // survive.
    EXPECT_NE(m_shader->compile("S", "shader S : material\nuniform float a;\n#include \"x\"\n", nullptr), 0);
    EXPECT_EQ(m_shader->setUniform1f("a", 1.0f), recorder::StatusNoProgram);
    // The value accepted under the first program is forgotten along with it.
    EXPECT_FALSE(recorder::lastUniform(m_handle, "a").has_value());
}

TEST_F(LumCompile, InjectedCompileFaultReachesTheCallback)
{
    const char* text = "shader S : material\n";
    // Without an argument the fault hits just the next compile: the same text fails once and then
    // passes.
    recorder::failCompile();
    RecordingCallback callback;
    EXPECT_EQ(m_shader->compile("S", text, &callback), recorder::StatusInjectedFault);
    EXPECT_EQ(callback.errors.size(), 1u);
    EXPECT_EQ(m_shader->compile("S", text, &callback), 0);

    recorder::failCompile(recorder::Times::Always);
    EXPECT_NE(m_shader->compile("S", text, nullptr), 0);
    EXPECT_NE(m_shader->compile("S", text, nullptr), 0);
    // Refused compiles count as well: one injected, one good and two under Times::Always make 4.
    EXPECT_EQ(recorder::shader(m_handle).compileCount, 4);
}

TEST_F(LumCompile, InstantiateUsesTheRegisteredLibrary)
{
    recorder::registerPrecompiled(L"UlvoLumoraShaders", "PointLight",
                                  "shader PointLight : light\nuniform float intensity;\n");
    // The #include makes this text fail when it is instantiated, which tells a compile error apart
    // from a missing entry.
    recorder::registerPrecompiled(L"Broken", "PointLight", "shader PointLight : light\n#include \"x\"\n");

    // An entry is found by library and name together; this call misses by library, the next one by
    // name.
    EXPECT_EQ(m_shader->instantiate("PointLight", L"Other", true), recorder::StatusNotFound);
    EXPECT_EQ(m_shader->instantiate("SpotLight", L"UlvoLumoraShaders", true), recorder::StatusNotFound);
    EXPECT_EQ(m_shader->instantiate("PointLight", L"Broken", true), recorder::StatusCompileError);
    EXPECT_NE(m_shader->instantiate(nullptr, L"UlvoLumoraShaders", true), 0);
    EXPECT_EQ(m_shader->setUniform1f("intensity", 2.0f), recorder::StatusNoProgram);

    ASSERT_EQ(m_shader->instantiate("PointLight", L"UlvoLumoraShaders", true), 0);
    const recorder::ShaderState state = recorder::shader(m_handle);
    EXPECT_EQ(state.name, "PointLight");
    EXPECT_EQ(state.library, L"UlvoLumoraShaders");
    // Four refused calls, the null name included, and one good one.
    EXPECT_EQ(state.instantiateCount, 5);
    EXPECT_EQ(m_shader->setUniform1f("intensity", 2.0f), 0);

    // Strikes while a good program is loaded, and that program is lost, as after a failed compile.
    // The call after it works again.
    recorder::failInstantiate();
    EXPECT_EQ(m_shader->instantiate("PointLight", L"UlvoLumoraShaders", true), recorder::StatusInjectedFault);
    EXPECT_FALSE(recorder::shader(m_handle).hasProgram);
    EXPECT_EQ(m_shader->instantiate("PointLight", L"UlvoLumoraShaders", true), 0);
}

TEST_F(LumCompile, LongGeneratedTextCompiles)
{
    // Many uniforms and calls: the check stays linear (a quadratic scan of
    // this text would take minutes under the sanitizers).
    std::string text =
        "shader Big : material\nfloat4 Noise(float2 uv, float4 c) { return c; }\nvoid main() {\n";
    // Gathered apart from the calls so that one loop fills both. The declarations end up in front
    // of the shader line, which is accepted there.
    std::string uniforms;
    constexpr int kCount = 40000;
    for (int i = 0; i < kCount; ++i) {
        uniforms += "uniform float4 u_" + std::to_string(i) + ";\n";
        text += "c = Noise(uv, u_" + std::to_string(i) + ");\n";
    }
    text = uniforms + text + "}\n";
    ASSERT_EQ(m_shader->compile("Big", text.c_str(), nullptr), 0);
    EXPECT_EQ(recorder::shader(m_handle).uniforms.size(), static_cast<size_t>(kCount));
}

} // namespace
