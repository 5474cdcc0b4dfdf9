/*
 * Checks which uniform values a shader accepts, and how the recorder keeps them. The fixture opens
 * one shader for editing and leaves it open for the whole test, so a test compiles a program,
 * calls setters on the object and reads the recorder by handle in between. A setter must match the
 * declared type, array size and texture class, or it returns a status that says why it was
 * refused. Refused calls are still listed in uniformCalls, whereas lastUniform gives only the last
 * accepted value of the current program.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "lum/lum.h"
#include "lum/recorder.h"

namespace {

using namespace lum;
using recorder::UniformKind;
namespace hi = lum::handle_internal;

class LumUniforms : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The record is emptied before the objects are made, so uniformCalls starts at index 0
        // with the first setter of the test.
        recorder::reset();
        m_handle = makeHandle(hi::createInstance(invalidHandle(ClassShader)), ClassShader);
        m_texture = makeHandle(hi::createInstance(invalidHandle(ClassTexture)), ClassTexture);
        // The pointer is used until TearDown ends this edit, so the tests need no bracket of their
        // own for this shader.
        m_shader = hi::beginEditAs<Shader>(m_handle);
        // A fatal failure in SetUp makes GoogleTest skip the test body, which would use the null
        // pointer.
        ASSERT_NE(m_shader, nullptr);
    }
    void TearDown() override
    {
        // The edit is closed while the shader still exists; only then are the two objects
        // destroyed.
        hi::endEdit(m_handle);
        hi::destroy(m_handle);
        hi::destroy(m_texture);
        // A fault injected with Times::Always is not used up by the calls it refuses, so it is
        // dropped here before the next test.
        recorder::clearFaults();
    }
    // Compiles a program with fourteen uniforms, one for each name in kUniformNames and in the
    // same order. The two arrays have three elements, which sets the limit for the counts tried in
    // the tests.
    void compileAllTypes()
    {
        const char* text =
            "shader S : material\n"
            "uniform bool u_bool;\nuniform int u_int;\nuniform float u_float;\n"
            "uniform float2 u_float2;\nuniform int2 u_int2;\nuniform float3 u_float3;\n"
            "uniform float4 u_float4;\nuniform float2 u_float2s[3];\nuniform float3 u_float3s[3];\n"
            "uniform float3x3 u_float3x3;\nuniform float4x4 u_float4x4;\n"
            "uniform texture1D u_texture1D;\nuniform texture2D u_texture2D;\n"
            "uniform textureCube u_textureCube;\n";
        ASSERT_EQ(m_shader->compile("S", text, nullptr), 0);
    }

    THandle m_handle = invalidHandle(ClassShader);
    THandle m_texture = invalidHandle(ClassTexture);
    Shader* m_shader = nullptr;
};

// The position of a name is its meaning here: the setter table below is matched to it by index, so
// a new type needs an entry in both places as well as a declaration in compileAllTypes.
const char* const kUniformNames[] = {"u_bool",     "u_int",       "u_float",     "u_float2",     "u_int2",
                                     "u_float3",   "u_float4",    "u_float2s",   "u_float3s",    "u_float3x3",
                                     "u_float4x4", "u_texture1D", "u_texture2D", "u_textureCube"};

TEST_F(LumUniforms, EachSetterFitsOnlyItsDeclaredType)
{
    compileAllTypes();
    const Vec2f two[2] = {{1, 2}, {3, 4}};
    const Vec3f three[1] = {{1, 2, 3}};
    const THandle texture = m_texture;
    // One setter per row, in the order of kUniformNames: setter i fits name i
    // only (the single-element array setters also fit the scalar of their type).
    using Setter = std::function<int(Shader&, const char*)>;
    struct Row {
        Setter set;
        // A second name that the setter may write, or null when it fits only the name at its own
        // index.
        const char* alsoFits;
    };
    // setUniform2fv passes two elements, which fit the three of u_float2s but not the scalar
    // u_float2, so it has no second name. setUniform3fv passes one and therefore also fits
    // u_float3.
    const Row rows[] = {
        {[](Shader& s, const char* n) { return s.setUniform1b(n, true); }, nullptr},
        {[](Shader& s, const char* n) { return s.setUniform1i(n, 7); }, nullptr},
        {[](Shader& s, const char* n) { return s.setUniform1f(n, 0.5f); }, nullptr},
        {[](Shader& s, const char* n) {
             return s.setUniform2f(n, {1, 2});
         },
         nullptr},
        {[](Shader& s, const char* n) {
             return s.setUniform2i(n, {1, 2});
         },
         nullptr},
        {[](Shader& s, const char* n) {
             return s.setUniform3f(n, {1, 2, 3});
         },
         nullptr},
        {[](Shader& s, const char* n) {
             return s.setUniform4f(n, {1, 2, 3, 4});
         },
         nullptr},
        {[&](Shader& s, const char* n) { return s.setUniform2fv(n, 2, two); }, nullptr},
        {[&](Shader& s, const char* n) { return s.setUniform3fv(n, 1, three); }, "u_float3"},
        {[](Shader& s, const char* n) { return s.setUniform3x3f(n, false, Mat3f{}); }, nullptr},
        {[](Shader& s, const char* n) { return s.setUniform4x4f(n, true, Mat4f{}); }, nullptr},
        {[&](Shader& s, const char* n) { return s.setUniformTexture1D(n, texture); }, nullptr},
        {[&](Shader& s, const char* n) { return s.setUniformTexture2D(n, texture); }, nullptr},
        {[&](Shader& s, const char* n) { return s.setUniformTextureCube(n, texture); }, nullptr},
    };
    for (size_t setter = 0; setter < std::size(rows); ++setter) {
        for (size_t name = 0; name < std::size(kUniformNames); ++name) {
            SCOPED_TRACE(std::to_string(setter) + " on " + kUniformNames[name]);
            // For setter 8, setUniform3fv, this holds for name 8, u_float3s, and for name 5,
            // u_float3, and for no other.
            const bool fits = setter == name || (rows[setter].alsoFits &&
                                                 std::string(rows[setter].alsoFits) == kUniformNames[name]);
            const int status = rows[setter].set(*m_shader, kUniformNames[name]);
            EXPECT_EQ(status, fits ? recorder::StatusOk : recorder::StatusTypeMismatch);
        }
        // A name that the program does not declare gets its own status, so it can be told from a
        // wrong type.
        EXPECT_EQ(rows[setter].set(*m_shader, "u_undeclared"), recorder::StatusUndeclared);
    }
    const auto calls = recorder::uniformCalls(m_handle);
    // Every setter ran on 14 names and one undeclared name, which makes 14 x 15 = 210 calls, the
    // refused ones included.
    EXPECT_EQ(calls.size(), std::size(rows) * (std::size(kUniformNames) + 1));
}

TEST_F(LumUniforms, SettersBeforeAProgramFail)
{
    EXPECT_EQ(m_shader->setUniform1f("u_float", 1.0f), recorder::StatusNoProgram);
    // The missing program is reported even though an invalid texture handle is otherwise accepted,
    // as a later test shows.
    EXPECT_EQ(m_shader->setUniformTexture2D("u_texture2D", invalidHandle(ClassTexture)),
              recorder::StatusNoProgram);
    const auto calls = recorder::uniformCalls(m_handle);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].name, "u_float");
    EXPECT_EQ(calls[0].status, recorder::StatusNoProgram);
    // The call is in the list but was refused, so there is no last value.
    EXPECT_FALSE(recorder::lastUniform(m_handle, "u_float").has_value());
}

TEST_F(LumUniforms, RecordsValuesTransposeAndTheLastAcceptedValue)
{
    compileAllTypes();
    Mat4f m;
    // Makes the matrix differ from a default one, so the comparison below proves that it was
    // recorded.
    m.m[12] = 5.0f;
    EXPECT_EQ(m_shader->setUniform4x4f("u_float4x4", true, m), 0);
    EXPECT_EQ(m_shader->setUniform3f("u_float3", {1, 2, 3}), 0);
    EXPECT_NE(m_shader->setUniform1f("u_float3", 9.0f), 0); // refused: the value stays
    EXPECT_EQ(m_shader->setUniform3f("u_float3", {4, 5, 6}), 0);
    // An invalid handle of the texture class is a valid value that stands for no texture.
    EXPECT_EQ(m_shader->setUniformTexture2D("u_texture2D", invalidHandle(ClassTexture)), 0);

    const auto calls = recorder::uniformCalls(m_handle);
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[0].kind, UniformKind::Float4x4);
    // The transpose flag is recorded beside the matrix; the elements stay as they were passed.
    EXPECT_TRUE(calls[0].transpose);
    EXPECT_EQ(calls[0].asMat4f(), m);
    EXPECT_EQ(calls[2].kind, UniformKind::Float);
    EXPECT_EQ(calls[2].status, recorder::StatusTypeMismatch);
    // The name of a kind is that of the setter, not of the type in the shader text.
    EXPECT_STREQ(recorder::uniformKindName(calls[2].kind), "setUniform1f");

    const auto last = recorder::lastUniform(m_handle, "u_float3");
    ASSERT_TRUE(last.has_value());
    EXPECT_EQ(last->asVec3f(), (Vec3f{4, 5, 6}));
    EXPECT_EQ(recorder::lastUniform(m_handle, "u_texture2D")->texture, invalidHandle(ClassTexture));
}

TEST_F(LumUniforms, ArrayCountsAndTextureHandlesAreChecked)
{
    compileAllTypes();
    const Vec3f values[4] = {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4}};
    // The declared size of 3 is an upper bound: 3 and 1 are accepted and 4 is refused. A scalar
    // counts as one element, so 2 is too many for u_float3.
    EXPECT_EQ(m_shader->setUniform3fv("u_float3s", 3, values), 0);
    EXPECT_EQ(m_shader->setUniform3fv("u_float3s", 1, values), 0);
    EXPECT_EQ(m_shader->setUniform3fv("u_float3s", 4, values), recorder::StatusTypeMismatch);
    EXPECT_EQ(m_shader->setUniform3fv("u_float3", 2, values), recorder::StatusTypeMismatch);
    // A count of zero or a null pointer is a bad argument, even though the name and type fit.
    EXPECT_EQ(m_shader->setUniform3fv("u_float3s", 0, values), recorder::StatusBadArgument);
    EXPECT_EQ(m_shader->setUniform3fv("u_float3s", 2, nullptr), recorder::StatusBadArgument);
    // The reverse does not hold: the plain setter may not write an array, not even its first
    // element.
    EXPECT_EQ(m_shader->setUniform3f("u_float3s", {1, 2, 3}), recorder::StatusTypeMismatch);
    // Index 0 is the first call of this test; its three vectors are stored flat as nine floats.
    EXPECT_EQ(recorder::uniformCalls(m_handle)[0].floats, (std::vector<float>{1, 1, 1, 2, 2, 2, 3, 3, 3}));

    const THandle shaderHandle = m_handle;
    // A live handle of the shader class is refused, and so is index 999, which has the texture
    // class but names no live object.
    EXPECT_EQ(m_shader->setUniformTexture2D("u_texture2D", shaderHandle), recorder::StatusBadArgument);
    EXPECT_EQ(m_shader->setUniformTexture2D("u_texture2D", makeHandle(999, ClassTexture)),
              recorder::StatusBadArgument);
    EXPECT_EQ(m_shader->setUniformTexture2D("u_texture2D", m_texture), 0);
    EXPECT_EQ(m_shader->setUniform1f(nullptr, 1.0f), recorder::StatusBadArgument);
}

TEST_F(LumUniforms, InjectedUniformFaultRefusesThatNameOnly)
{
    compileAllTypes();
    // Without a second argument the fault hits one call: the first set is refused, the same name
    // works two lines later, and u_int is untouched.
    recorder::failUniform("u_float");
    EXPECT_EQ(m_shader->setUniform1f("u_float", 1.0f), recorder::StatusInjectedFault);
    EXPECT_EQ(m_shader->setUniform1i("u_int", 1), 0);
    EXPECT_EQ(m_shader->setUniform1f("u_float", 2.0f), 0);
    // With Times::Always the fault stays, so two calls in a row are refused.
    recorder::failUniform("u_int", recorder::Times::Always);
    EXPECT_NE(m_shader->setUniform1i("u_int", 1), 0);
    EXPECT_NE(m_shader->setUniform1i("u_int", 1), 0);
    EXPECT_EQ(recorder::lastUniform(m_handle, "u_float")->asFloat(), 2.0f);
}

TEST_F(LumUniforms, RecompileForgetsValuesOfTheOldProgram)
{
    compileAllTypes();
    EXPECT_EQ(m_shader->setUniform1f("u_float", 1.0f), 0);
    // The same name comes back as an int. The old value is forgotten although the name survives,
    // and setters are checked against the new type.
    ASSERT_EQ(m_shader->compile("S", "shader S : material\nuniform int u_float;\n", nullptr), 0);
    EXPECT_FALSE(recorder::lastUniform(m_handle, "u_float").has_value());
    EXPECT_EQ(m_shader->setUniform1f("u_float", 1.0f), recorder::StatusTypeMismatch);
    EXPECT_EQ(m_shader->setUniform1i("u_float", 1), 0);
}

// Shaders compiled from one text share its checked program; each keeps its own values, and a recompile of one
// leaves the other's program as it was.
TEST_F(LumUniforms, ShadersOfOneTextKeepTheirOwnValuesAndPrograms)
{
    compileAllTypes();
    const THandle other = makeHandle(hi::createInstance(invalidHandle(ClassShader)), ClassShader);
    Shader* second = hi::beginEditAs<Shader>(other);
    ASSERT_NE(second, nullptr);
    // A copy of the text is kept because it is compiled here and compared again after the first
    // shader has moved on to another program.
    const std::string text = recorder::shader(m_handle).text;
    ASSERT_EQ(second->compile("S", text.c_str(), nullptr), 0);
    EXPECT_EQ(m_shader->setUniform1f("u_float", 1.0f), 0);
    EXPECT_EQ(second->setUniform1f("u_float", 2.0f), 0);
    // Both values are read after both were set; a store shared through the common program would
    // give 2.0 twice.
    EXPECT_EQ(recorder::lastUniform(m_handle, "u_float")->asFloat(), 1.0f);
    EXPECT_EQ(recorder::lastUniform(other, "u_float")->asFloat(), 2.0f);

    ASSERT_EQ(m_shader->compile("S", "shader S : material\nuniform int u_float;\n", nullptr), 0);
    // The first shader now has a single uniform, while the second must still show all fourteen and
    // accept a float for u_float.
    EXPECT_EQ(recorder::shader(m_handle).uniforms.size(), 1u);
    const recorder::ShaderState kept = recorder::shader(other);
    EXPECT_EQ(kept.text, text);
    EXPECT_EQ(kept.uniforms.size(), std::size(kUniformNames));
    EXPECT_EQ(second->setUniform1f("u_float", 3.0f), 0);
    EXPECT_EQ(recorder::lastUniform(other, "u_float")->asFloat(), 3.0f);
    // The fixture cleans up only its own two objects, so this shader is closed and destroyed here.
    hi::endEdit(other);
    hi::destroy(other);
}

} // namespace
