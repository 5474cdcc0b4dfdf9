/*
 * Registers small shader sources in a factory, generates them and compares the text exactly,
 * covering line handling, includes and the replacement of tagged sections by graph code. The usual
 * path is add, then generate, which asks the factory to create the shader with or without a
 * material; the last test drives the code object directly. Records stay in the factory for the
 * length of a test, so every source needs its own name and an included piece has to be registered
 * before the text that includes it is generated. The graph code hook is global, and the fixture
 * restores it afterwards.
 */
#include "UlvoLumoraShaderInterface/ShaderFactory.h"

#include "core/LumoraShaderCode.h"
#include "core/ShaderPreprocessor.h"

#include "support/FakeMaterial.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using namespace Ulvo::LumoraShaderInterface;
using Ulvo::Objects::InternA;
using Ulvo::Objects::UStringA;

using ulsi_test::FakeMaterial;

// Each test gets its own factory with the fake graph code installed.
class Preprocessor : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The earlier hook is saved before the fake one replaces it, otherwise TearDown would have
        // nothing to put back and later tests would run with the fake.
        m_previous = proceduralCodegen();
        setProceduralCodegen(&ulsi_test::kFakeMaterialCodegen);
        m_factory = new ShaderFactory();
        m_factory->AddRef();
    }
    void TearDown() override
    {
        // Gives up the reference taken in SetUp. The factory is not deleted directly because its
        // lifetime is governed by the count.
        m_factory->ReleaseRef();
        setProceduralCodegen(m_previous);
    }

    // Sources registered under their bare names (includes find them by stem).
    void add(const char* name, const char* source)
    {
        // A failed ASSERT_TRUE leaves only this helper. The calling test continues, so a refused
        // registration can bring further mismatches after the first failure.
        ASSERT_TRUE(m_factory->RegisterShader(InternA(name), source));
    }

    // Returns a copy, so a later generation cannot change a result already held. A null text
    // becomes a visible marker, since building a std::string from a null pointer is undefined.
    std::string generate(const char* name, AMaterial* material = nullptr)
    {
        const UStringA* outName = nullptr;
        const char* text = m_factory->CreateShader(InternA(name), material, &outName);
        return text ? text : "<null>";
    }

    ShaderFactory* m_factory = nullptr;
    const ProceduralCodegen* m_previous = nullptr;
};

TEST_F(Preprocessor, LineEndsBlankLinesAndIndentation)
{
    struct Case {
        const char* source;
        const char* expected;
    };
    // CR, LF and CR LF each end a line and come out as LF, and a missing final line end is added.
    // Blank space between lines is copied raw once more text follows, which is why the second CR
    // LF in "a\r\n\r\nb" survives. At the end of the source it is dropped, so a source of nothing
    // but blanks gives an empty text.
    const Case cases[] = {
        {"a\r\nb", "a\nb\n"},
        {"a\rb\n", "a\nb\n"},
        {"a\nb\n\n\n  \n", "a\nb\n"},
        {"  a\n\tb\n", "  a\n\tb\n"},
        {"a\n\n   b\n", "a\n\n   b\n"},
        {"a\r\n\r\nb\r\n", "a\n\r\nb\n"},
        {"", ""},
        {" \n\t ", ""},
        {"# define X\n#version 3\n", "# define X\n#version 3\n"},
        {"#includ \"x\"\n", "#includ \"x\"\n"},
    };
    int index = 0;
    for (const Case& c : cases) {
        // The running number keeps names distinct, because the factory refuses a name that is
        // already taken.
        const std::string name = "PreprocessorLines" + std::to_string(index++);
        add(name.c_str(), c.source);
        EXPECT_EQ(generate(name.c_str()), c.expected) << "source: " << c.source;
    }
}

TEST_F(Preprocessor, IncludeByStemAtMostOnce)
{
    add("ColorCoordinateTools", "float3 cct();\n");
    // All three spellings reduce to the stem ColorCoordinateTools. The first writes the included
    // text; the other two vanish together with their lines, leaving b and c adjacent. Spaces
    // around the hash sign and words after the closing delimiter do not matter.
    add("IncludeForms", "a\n"
                        "#include <some/folder/ColorCoordinateTools.lsl>\n"
                        "b\n"
                        "  #  include \"ColorCoordinateTools\" trailing words\n"
                        "#include \"ColorCoordinateTools.lsl\"\n"
                        "c\n");
    EXPECT_EQ(generate("IncludeForms"), "a\nfloat3 cct();\nb\nc\n");
}

TEST_F(Preprocessor, MissingIncludeNamesTheIncludeAsWritten)
{
    // Both directives reduce to NotRegistered, while the message keeps the folder and extension of
    // the first. A failed include therefore also counts as done.
    add("IncludesMissing", "#include <dir/sub.dir/NotRegistered.lsl>\n"
                           "#include \"NotRegistered\"\n"
                           "x\n");
    // The second directive has the same stem: nothing more is written.
    EXPECT_EQ(generate("IncludesMissing"), "// Missing include : dir/sub.dir/NotRegistered.lsl\nx\n");
}

TEST_F(Preprocessor, IncludeStemTable)
{
    struct Case {
        const char* name;
        const char* stem;
    };
    // The folder is cut first, up to the last slash, and then the extension from the last dot of
    // what remains. So "a.b/proceduralNoise" loses only its folder, and "x.y.z" becomes "x.y". A
    // backslash is not a separator, and "dir/" leaves an empty stem.
    const Case cases[] = {
        {"proceduralNoise", "proceduralNoise"},
        {"proceduralNoise.lsl", "proceduralNoise"},
        {"a/b/proceduralNoise.lsl", "proceduralNoise"},
        {"a.b/proceduralNoise", "proceduralNoise"},
        {"a\\b\\proceduralNoise", "a\\b\\proceduralNoise"},
        {"x.y.z", "x.y"},
        {"dir/", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(includeStem(c.name), c.stem) << c.name;
}

TEST_F(Preprocessor, DirectiveWithoutBothDelimitersIsAnOrdinaryLine)
{
    // Target is registered so that a directive accepted by mistake would show up as the line "t"
    // in the result.
    add("Target", "t\n");
    add("BadDirectives", "#include Target\n"
                         "#include \"Target\n"
                         "#include <Target\n"
                         "\"Target\"\n");
    EXPECT_EQ(generate("BadDirectives"),
              "#include Target\n#include \"Target\n#include <Target\n\"Target\"\n");
}

TEST_F(Preprocessor, IncludeCycleEnds)
{
    // CycleFirst pulls in CycleSecond, which pulls in CycleThird. When CycleThird asks for
    // CycleSecond again, that stem is already in the set, so nothing is written and the nesting
    // unwinds to "last".
    add("CycleSecond", "second\n#include \"CycleThird\"\n");
    add("CycleThird", "third\n#include \"CycleSecond\"\n");
    add("CycleFirst", "first\n#include \"CycleSecond\"\nlast\n");
    EXPECT_EQ(generate("CycleFirst"), "first\nsecond\nthird\nlast\n");
    // Each included record holds the text of its own generation.
    EXPECT_STREQ(m_factory->GetStaticShaderCode(InternA("CycleThird")), "third\n");
    // The record of an included source holds its nested includes too, so "third" appears here as
    // well as in the record of CycleThird.
    EXPECT_STREQ(m_factory->GetStaticShaderCode(InternA("CycleSecond")), "second\nthird\n");
}

TEST_F(Preprocessor, SelfIncludeNeverRegeneratesTheRecordBeingGenerated)
{
    // The record at the top counts as included from the start. Without that, its own text would be
    // rebuilt in the middle of its generation, directly here or by way of SelfOther below.
    add("SelfDirect", "first\n#include \"SelfDirect\"\nlast\n");
    add("SelfIndirect", "first\n#include \"SelfOther\"\nlast\n");
    add("SelfOther", "other\n#include <SelfIndirect.lsl>\n");
    EXPECT_EQ(generate("SelfDirect"), "first\nlast\n");
    EXPECT_EQ(generate("SelfIndirect"), "first\nother\nlast\n");
    EXPECT_STREQ(m_factory->GetStaticShaderCode(InternA("SelfIndirect")), "first\nother\nlast\n");
}

TEST_F(Preprocessor, TagLinesWithoutMaterialAreCopied)
{
    // Both the tag lines and the defaults between them must come through unchanged, so the source
    // doubles as the expected text.
    const char* source = "///AUTO_CODEGEN_TAG:shader_name_begin\nshader S : material\n"
                         "///AUTO_CODEGEN_TAG:shader_name_end\n///AUTO_CODEGEN_TAG:uniforms_begin\n"
                         "uniform float u_default;\n///AUTO_CODEGEN_TAG:uniforms_end\n";
    add("TagsNoMaterial", source);
    EXPECT_EQ(generate("TagsNoMaterial"), source);
}

TEST_F(Preprocessor, MaterialTagExpansion)
{
    // No signature is set, so the expected shader name section has a bare "//" line and the
    // variant name equals the registered name.
    FakeMaterial material;
    material.uniforms = "uniform float4 u_generated;\n";
    material.inputs["diffuse"] = "diffuse = Noise(uv, SurfacePositionLocal,u_x);\n";
    material.inputs["cutout_opacity"] = "cut = generated;\n";
    struct Case {
        const char* what;
        std::string source;
        std::string expected;
    };
    const std::string o = "///AUTO_CODEGEN_TAG:";
    // A tag is the text after the marker, without leading blanks and cut at its last underscore: "
    // cutout_opacity_begin" gives cutout_opacity, but "cutout_opacity_x_y" gives cutout_opacity_x,
    // which has no input. The closing line need not repeat the tag, as "end_" shows. A marker line
    // with no underscore neither opens nor closes a pair.
    const Case cases[] = {
        {"shader name without graphs",
         o + "shader_name_begin\nshader Old : material\n" + o + "shader_name_end\n",
         o + "shader_name_begin\n//\nshader TagCase0 : material\n" + o + "shader_name_end\n"},
        {"uniforms replace the default",
         o + "uniforms_begin\nuniform float u_old;\n" + o + "uniforms_end\nx\n",
         o + "uniforms_begin\nuniform float4 u_generated;\n" + o + "uniforms_end\nx\n"},
        {"fed input replaces the default",
         "  " + o + "diffuse_begin\n  diffuse = d;\n  " + o + "diffuse_end\n",
         "  " + o + "diffuse_begin\ndiffuse = Noise(uv, SurfacePositionLocal,u_x);\n  " + o +
             "diffuse_end\n"},
        {"unfed input keeps the default", o + "normal0_begin\n  n = d;\n\n" + o + "normal0_end\n",
         o + "normal0_begin\n  n = d;\n\n" + o + "normal0_end\n"},
        {"unknown tag keeps the default", o + "glow_begin\ng = 1;\n" + o + "glow_end\n",
         o + "glow_begin\ng = 1;\n" + o + "glow_end\n"},
        {"the tag ends at the last underscore", o + "  cutout_opacity_begin\nc = 1;\n" + o + "end_\n",
         o + "  cutout_opacity_begin\ncut = generated;\n" + o + "end_\n"},
        {"a longer tag is another tag", o + "cutout_opacity_x_y\nc = 1;\n" + o + "end_\n",
         o + "cutout_opacity_x_y\nc = 1;\n" + o + "end_\n"},
        {"consecutive tag lines", o + "diffuse_begin\n" + o + "diffuse_end\nx\n",
         o + "diffuse_begin\ndiffuse = Noise(uv, SurfacePositionLocal,u_x);\n" + o + "diffuse_end\nx\n"},
        {"a marker without '_' is an ordinary line",
         o + "uniforms_begin\nold\n" + o + "nounderscore\nold2\n" + o + "uniforms_end\nkept\n" + o + "\n",
         o + "uniforms_begin\nuniform float4 u_generated;\n" + o + "uniforms_end\nkept\n" + o + "\n"},
        {"an unclosed expanded pair drops the rest",
         "a\n" + o + "uniforms_begin\nold\n#include \"X\"\nmore\n",
         "a\n" + o + "uniforms_begin\nuniform float4 u_generated;\n"},
        {"an unclosed kept pair copies the rest", o + "normal1_begin\nold\n#include \"X\"\n",
         o + "normal1_begin\nold\n#include \"X\"\n"},
    };
    int index = 0;
    for (const Case& c : cases) {
        // The first row expects the name TagCase0 in its output, so that row has to stay at index
        // 0.
        const std::string name = "TagCase" + std::to_string(index++);
        add(name.c_str(), c.source.c_str());
        EXPECT_EQ(generate(name.c_str(), material.get()), c.expected) << c.what;
    }
}

TEST_F(Preprocessor, UniformsPairWithoutLinkedTexturesIsEmptied)
{
    FakeMaterial material; // no uniforms, no inputs
    // The two pairs differ when the material supplies nothing: the uniforms section is emptied,
    // while an input such as diffuse keeps its default line.
    add("UniformsEmpty", "///AUTO_CODEGEN_TAG:uniforms_begin\nuniform float u_old;\n"
                         "///AUTO_CODEGEN_TAG:uniforms_end\n///AUTO_CODEGEN_TAG:diffuse_begin\nd = 1;\n"
                         "///AUTO_CODEGEN_TAG:diffuse_end\n");
    EXPECT_EQ(generate("UniformsEmpty", material.get()),
              "///AUTO_CODEGEN_TAG:uniforms_begin\n///AUTO_CODEGEN_TAG:uniforms_end\n"
              "///AUTO_CODEGEN_TAG:diffuse_begin\nd = 1;\n///AUTO_CODEGEN_TAG:diffuse_end\n");

    // Without any graph code installed a material expands the same way.
    setProceduralCodegen(nullptr);
    // Generates the same record a second time, now with the hook set to null. TearDown reinstates
    // the saved one.
    EXPECT_EQ(generate("UniformsEmpty", material.get()),
              "///AUTO_CODEGEN_TAG:uniforms_begin\n///AUTO_CODEGEN_TAG:uniforms_end\n"
              "///AUTO_CODEGEN_TAG:diffuse_begin\nd = 1;\n///AUTO_CODEGEN_TAG:diffuse_end\n");
}

TEST_F(Preprocessor, IncludedShaderNamePairHasNoNameAndNoSignature)
{
    FakeMaterial material;
    material.signature = L"a=Noise()";
    // An included piece is generated without a name, so its section reads "shader  : material"
    // with two spaces, even though the including text gets the full variant name and signature.
    add("NamedPiece", "///AUTO_CODEGEN_TAG:shader_name_begin\nold\n///AUTO_CODEGEN_TAG:shader_name_end\n");
    add("NamedTop", "///AUTO_CODEGEN_TAG:shader_name_begin\nold\n///AUTO_CODEGEN_TAG:shader_name_end\n"
                    "#include \"NamedPiece\"\n");
    // Receives the variant name. The expected text is built from it, so the test does not depend
    // on the hash value.
    const UStringA* outName = nullptr;
    const std::string text = m_factory->CreateShader(InternA("NamedTop"), material.get(), &outName);
    const std::string tag = "///AUTO_CODEGEN_TAG:";
    EXPECT_EQ(text, tag + "shader_name_begin\n//a=Noise()\nshader " + outName->GetBuffer() + " : material\n" +
                        tag + "shader_name_end\n" + tag + "shader_name_begin\n//\nshader  : material\n" +
                        tag + "shader_name_end\n");
}

TEST_F(Preprocessor, GenerationWithoutFactoryOrIncludeSet)
{
    // With no factory to search, the include is reported as missing and the rest of the source is
    // still processed. Name and signature must be empty strings, because EXPECT_STREQ would fail
    // on null.
    LumoraShaderCode code("#include \"Anything\"\nx\n");
    code.generate(nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_STREQ(code.outputText(), "// Missing include : Anything\nx\n");
    EXPECT_STREQ(code.nameText(), "");
    EXPECT_STREQ(code.signatureText(), "");
}

} // namespace
