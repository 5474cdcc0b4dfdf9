/*
 * Tests the text and the records made from a graph of linked texture descriptions: the call
 * written into the shader, the uniform declarations, the graph name and the signature of a
 * material. A typical test builds its descriptions on the stack, links them from the innermost
 * outwards, puts the outermost under a parameter with linkedParameter and compares the result in
 * full or by fragments. A link holds its own copy, so a description must be complete before it is
 * linked, and later changes do not reach the graph. Tests that look up addresses therefore fetch
 * the linked copies from the root.
 */
#include "core/ShaderGraphVisitor.h"

#include "UlvoLumoraShaderInterface/AMaterial.h"
#include "UlvoLumoraShaderInterface/Parameter.h"
#include "UlvoLumoraShaderInterface/ParameterAccessors.h"
#include "UlvoLumoraShaderInterface/TextureInfoBitmap.h"
#include "UlvoLumoraShaderInterface/TextureInfoGradient.h"
#include "UlvoLumoraShaderInterface/TextureInfoProcedural.h"

#include "Ulvo/Objects.h"

#include <gtest/gtest.h>

#include <clocale>

#include <memory>
#include <string>
#include <vector>

namespace ulsi = Ulvo::LumoraShaderInterface;
using ulsi::AParameter;
using ulsi::TextureInfo;
using ulsi::UnicodeString;

namespace {

// Gives the library's text as a std::wstring, so that expectations compare contents and the tests
// can search it with find and compare.
std::wstring wide(const UnicodeString& text)
{
    return text.w_str();
}

// A material parameter of the given name linking a clone of the description.
std::unique_ptr<AParameter> linkedParameter(const wchar_t* name, const TextureInfo& description)
{
    auto parameter = std::make_unique<ulsi::ParameterTexture>();
    parameter->setName(UnicodeString(name));
    // The link has to hold its own copy: callers pass temporaries such as TextureInfo_Noise(),
    // which are gone when the calling statement ends, while the returned parameter is still read
    // afterwards.
    parameter->setLinkedTexture(&description);
    return parameter;
}

// A kind the library does not know: derived classes are not their base's kind.
class DerivedNoise : public ulsi::TextureInfo_Noise {
public:
    // Keeps the derived type when a copy is made through a TextureInfo pointer. The copy comes
    // from new and leaves as a raw pointer, so the receiver has to take ownership.
    TextureInfo* clone() const override { return new DerivedNoise(*this); }
};

// Each case is held by a base pointer, so the name must come from the runtime type. DerivedNoise
// is the boundary: a check that accepts derived classes, as dynamic_cast does, would call it Noise
// instead of unsupported.
TEST(ShaderGraph, KindNameIsTheExactType)
{
    const struct {
        std::unique_ptr<TextureInfo> description;
        const wchar_t* kind;
    } cases[] = {
        {std::make_unique<ulsi::TextureInfo_UnifiedBitmap>(), L"UnifiedBitmap"},
        {std::make_unique<ulsi::TextureInfo_BumpMap>(), L"BumpMap"},
        {std::make_unique<ulsi::TextureInfo_Noise>(), L"Noise"},
        {std::make_unique<ulsi::TextureInfo_Tile>(), L"Tile"},
        {std::make_unique<ulsi::TextureInfo_Cellular>(), L"Cellular"},
        {std::make_unique<ulsi::TextureInfo_Checker>(), L"Checker"},
        {std::make_unique<ulsi::TextureInfo_Gradient>(), L"Gradient"},
        {std::make_unique<ulsi::TextureInfo_Marble>(), L"Marble"},
        {std::make_unique<ulsi::TextureInfo_Smoke>(), L"Smoke"},
        {std::make_unique<ulsi::TextureInfo_Speckle>(), L"Speckle"},
        {std::make_unique<ulsi::TextureInfo_Wave>(), L"Wave"},
        {std::make_unique<ulsi::TextureInfo_Wood>(), L"Wood"},
        {std::make_unique<DerivedNoise>(), L"UNSUPPORTED TEXTURE INFO"},
    };
    // By reference, since the entries own their descriptions and cannot be copied. The
    // std::wstring makes the check compare characters and not two pointers.
    for (const auto& c : cases)
        EXPECT_EQ(std::wstring(ulsi::textureInfoKindName(c.description.get())), c.kind);
}

// The call names every leaf in name order, placement and fallback settings left out, "scale" as the
// whole transform; the shader function of the kind takes exactly these arguments.
TEST(ShaderGraph, CallListsLeavesInNameOrder)
{
    const auto noise = linkedParameter(L"p", ulsi::TextureInfo_Noise());
    // A uniform name is "u_", the parameter, the kind and the leaf, joined by underscores. The
    // transform takes its place as "scale", between "phase" and "size", and is only then written
    // as xform; sorting the written names would put it last, after "type".
    EXPECT_EQ(
        wide(ulsi::emitProceduralInputCode(UnicodeString(L"diffuse"), noise.get())),
        L"diffuse = Noise(uv, SurfacePositionLocal,u_p_Noise_color1,u_p_Noise_color2,u_p_Noise_levels,"
        L"u_p_Noise_phase,u_p_Noise_xform,u_p_Noise_size,u_p_Noise_thresholdHigh,u_p_Noise_thresholdLow,"
        L"u_p_Noise_type);\n");

    // A bitmap is placed in texture coordinates only, and stays a plain assignment on a normal input.
    const auto bitmap = linkedParameter(L"normal0", ulsi::TextureInfo_UnifiedBitmap());
    // Starts at the equals sign because only the assigned input differs between the two checks.
    // The texture stands between amount and gain, so it too is placed by the leaf's own name and
    // not by the word written.
    const std::wstring bitmapCall =
        L" = UnifiedBitmap(uv,u_normal0_UnifiedBitmap_amount,u_normal0_UnifiedBitmap_texture,"
        L"u_normal0_UnifiedBitmap_gain,u_normal0_UnifiedBitmap_isCube,u_normal0_UnifiedBitmap_xform);\n";
    // The input being assigned and the parameter are independent: the target is diffuse, yet the
    // uniforms keep the parameter's name normal0.
    EXPECT_EQ(wide(ulsi::emitProceduralInputCode(UnicodeString(L"diffuse"), bitmap.get())),
              L"diffuse" + bitmapCall);
    // The input normal0 alone does not bring in the four-sample code; the kind linked to it counts
    // as well. NormalInputFedByPatternTakesFourSamples shows a kind that does.
    EXPECT_EQ(wide(ulsi::emitProceduralInputCode(UnicodeString(L"normal0"), bitmap.get())),
              L"normal0" + bitmapCall);

    // Without a linked description there is no graph, so all three functions return empty text
    // instead of, say, an assignment with nothing on its right-hand side.
    ulsi::ParameterTexture unlinked;
    unlinked.setName(UnicodeString(L"diffuse"));
    EXPECT_TRUE(ulsi::emitProceduralInputCode(UnicodeString(L"diffuse"), &unlinked).empty());
    EXPECT_TRUE(ulsi::emitUniformDeclarations(&unlinked).empty());
    EXPECT_TRUE(ulsi::getParameterGraphName(&unlinked).empty());
}

TEST(ShaderGraph, NestedGraphNamesCarryThePathAndKinds)
{
    ulsi::TextureInfo_Checker checker;
    ulsi::TextureInfo_UnifiedBitmap bitmap;
    ulsi::TextureInfo_Noise noise;
    // The bitmap must go into the checker before the checker goes into the noise. In the other
    // order the noise would hold a checker without a bitmap, and the graph name would end at
    // Checker().
    checker.set_linked_texture_color2(&bitmap);
    noise.set_linked_texture_color1(&checker);
    const auto root = linkedParameter(L"generic_diffuse", noise);

    // Only parameters that link a description appear: the checker's color1 is a plain leaf and
    // leaves no trace. The entry ends in a comma, while the material signature tested further down
    // has commas between its entries but none at the end.
    EXPECT_EQ(wide(ulsi::getParameterGraphName(root.get())),
              L"generic_diffuse=Noise(color1=Checker(color2=UnifiedBitmap())),");

    const std::wstring code = wide(ulsi::emitProceduralInputCode(UnicodeString(L"diffuse"), root.get()));
    // Position 0 means the code begins with this call. A linked description puts its own call
    // where the uniform of a leaf would stand: Checker(...) fills color1 of the noise, and
    // UnifiedBitmap(...) fills color2 of the checker, behind the checker's own color1.
    EXPECT_EQ(code.find(L"diffuse = Noise(uv, SurfacePositionLocal,Checker(uv, SurfacePositionLocal,"
                        L"u_generic_diffuse_Noise_color1_Checker_color1,UnifiedBitmap(uv,"),
              0u)
        << code;
    // Each level adds its parameter and its kind to the name: generic_diffuse, Noise, color1,
    // Checker, color2, UnifiedBitmap, then the leaf. Two checkers at different places of one graph
    // thus get different uniforms.
    EXPECT_NE(code.find(L"u_generic_diffuse_Noise_color1_Checker_color2_UnifiedBitmap_texture,"),
              std::wstring::npos);
    // After the bracket that closes the bitmap call the checker's list goes on with repeatX, the
    // leaf that follows color2, so the walk returns to the right place in the outer list.
    EXPECT_NE(code.find(L"_xform),u_generic_diffuse_Noise_color1_Checker_repeatX,"), std::wstring::npos)
        << code;
    // The same return one level up: soften sorts after scale and closes the checker's list, and
    // the noise continues with its color2.
    EXPECT_NE(
        code.find(
            L"u_generic_diffuse_Noise_color1_Checker_xform,u_generic_diffuse_Noise_color1_Checker_soften),"
            L"u_generic_diffuse_Noise_color2,"),
        std::wstring::npos)
        << code;

    // The declarations are flat, one line for a leaf whatever its depth. The last search below
    // ends in a semicolon for a reason: the leaves under color1 have names that begin with the
    // same text, and without it they would match.
    const std::wstring declarations = wide(ulsi::emitUniformDeclarations(root.get()));
    EXPECT_NE(
        declarations.find(
            L"uniform texture2D u_generic_diffuse_Noise_color1_Checker_color2_UnifiedBitmap_texture;\n"),
        std::wstring::npos);
    EXPECT_NE(declarations.find(L"uniform float4x4 u_generic_diffuse_Noise_xform;\n"), std::wstring::npos);
    EXPECT_NE(declarations.find(L"uniform float4 u_generic_diffuse_Noise_color2;\n"), std::wstring::npos);
    // A parameter that links a description is a call, not a uniform.
    EXPECT_EQ(declarations.find(L"u_generic_diffuse_Noise_color1;"), std::wstring::npos);
}

// Excluded names hold only for leaves: a "filter" that links a description is part of the graph.
TEST(ShaderGraph, ExcludedNameWithLinkedDescriptionIsWalked)
{
    ulsi::TextureInfo_UnifiedBitmap bitmap;
    // Linked while the bitmap's filter still links nothing, so this copy has filter as an excluded
    // leaf. The link set on the bitmap further down does not reach it.
    const auto plain = linkedParameter(L"p", bitmap);
    EXPECT_EQ(wide(ulsi::emitUniformDeclarations(plain.get())).find(L"filter"), std::wstring::npos);

    const ulsi::TextureInfo_Checker checker;
    bitmap.set_linked_texture_filter(&checker);
    // The parameter itself serves as the root of the walk, so names start at u_filter, with no
    // part for the bitmap that holds it.
    const AParameter* filter = bitmap.getParameter(UnicodeString(L"filter"));
    EXPECT_NE(wide(ulsi::emitUniformDeclarations(filter)).find(L"uniform float u_filter_Checker_soften;\n"),
              std::wstring::npos);
}

// The three kinds together cover int, bool, float, float3, float4x4, texture1D and texture2D;
// float4 is checked in NestedGraphNamesCarryThePathAndKinds.
TEST(ShaderGraph, DeclarationTypesOfEachLeafType)
{
    const auto bump = linkedParameter(L"b", ulsi::TextureInfo_BumpMap());
    const std::wstring bumpLines = wide(ulsi::emitUniformDeclarations(bump.get()));
    // The enumeration travels as its number: a type the compiler refuses would break every bump map.
    EXPECT_NE(bumpLines.find(L"uniform int u_b_BumpMap_type;\n"), std::wstring::npos) << bumpLines;
    // Searches the whole text, so it holds for the type of every declared leaf and not just for
    // the ones named here.
    EXPECT_EQ(bumpLines.find(L"UNSUPPORTED"), std::wstring::npos);
    EXPECT_NE(bumpLines.find(L"uniform texture2D u_b_BumpMap_texture;\n"), std::wstring::npos);
    EXPECT_NE(bumpLines.find(L"uniform float u_b_BumpMap_depth;\n"), std::wstring::npos);
    // A part of a name is enough to rule out repeatX and repeatY alike. The gradient below does
    // declare repeatX, so the set of declared leaves depends on the kind.
    EXPECT_EQ(bumpLines.find(L"repeat"), std::wstring::npos);

    const auto gradient = linkedParameter(L"g", ulsi::TextureInfo_Gradient());
    const std::wstring gradientLines = wide(ulsi::emitUniformDeclarations(gradient.get()));
    // A color gradient is declared as a one-dimensional texture, unlike the bitmap textures, which
    // are texture2D.
    EXPECT_NE(gradientLines.find(L"uniform texture1D u_g_Gradient_colorGradient;\n"), std::wstring::npos);
    EXPECT_NE(gradientLines.find(L"uniform int u_g_Gradient_noiseType;\n"), std::wstring::npos);
    EXPECT_NE(gradientLines.find(L"uniform bool u_g_Gradient_repeatX;\n"), std::wstring::npos);

    const auto bitmap = linkedParameter(L"m", ulsi::TextureInfo_UnifiedBitmap());
    // Compared in full, so one additional line would fail too. The order is that of the arguments
    // in CallListsLeavesInNameOrder: amount, texture, gain, isCube, xform.
    EXPECT_EQ(wide(ulsi::emitUniformDeclarations(bitmap.get())),
              L"uniform float3 u_m_UnifiedBitmap_amount;\n"
              L"uniform texture2D u_m_UnifiedBitmap_texture;\n"
              L"uniform float3 u_m_UnifiedBitmap_gain;\n"
              L"uniform bool u_m_UnifiedBitmap_isCube;\n"
              L"uniform float4x4 u_m_UnifiedBitmap_xform;\n");
}

// The four-sample code, in full for one pattern: the text is the contract with the material sources.
TEST(ShaderGraph, NormalInputFedByPatternTakesFourSamples)
{
    // A pattern yields a color and not a normal. The emitted code therefore evaluates it at four
    // shifted points, adds r, g and b of each sample as a height, and derives a normal from the
    // differences right minus left and down minus up.
    const auto checker = linkedParameter(L"n", ulsi::TextureInfo_Checker());
    // One call text serves all four blocks: each block declares its own uv and
    // SurfacePositionLocal, which hide the outer ones, so the arguments need no change.
    const std::wstring call =
        L"Checker(uv, SurfacePositionLocal,u_n_Checker_color1,u_n_Checker_color2,"
        L"u_n_Checker_repeatX,u_n_Checker_repeatY,u_n_Checker_xform,u_n_Checker_soften)";
    // The unshifted position is saved first as uvOrig and originalSurfacePositionLocal, and each
    // block starts from these, so the shifts do not add up. With four equal samples dX and dY are
    // 0, n is (0, 0, 1) and the stored color is (0.5, 0.5, 1). With right - left = 1 and up equal
    // to down, dX is 1, n is about (-0.447, 0, 0.894) and the color about (0.276, 0.5, 0.947).
    const std::wstring expected =
        L"float2 uvOrig = uv;\n"
        L"float4 normal0UP,normal0DOWN,normal0LEFT,normal0RIGHT;\n"
        L"float uvOffset = 0.067500;\n"
        L"float3 originalSurfacePositionLocal = SurfacePositionLocal;\n"
        L"{\nfloat2 uv = uvOrig + float2(0.0, uvOffset);\n"
        L"float3 SurfacePositionLocal = originalSurfacePositionLocal + tangent * uvOffset;\n"
        L"normal0UP = " +
        call +
        L";\n}\n"
        L"{\nfloat2 uv = uvOrig - float2(0.0, uvOffset);\n"
        L"float3 SurfacePositionLocal = originalSurfacePositionLocal - tangent * uvOffset;\n"
        L"normal0DOWN = " +
        call +
        L";\n}\n"
        L"{\nfloat2 uv = uvOrig - float2(uvOffset, 0.0);\n"
        L"float3 SurfacePositionLocal = originalSurfacePositionLocal - bitangent * uvOffset;\n"
        L"normal0LEFT = " +
        call +
        L";\n}\n"
        L"{\nfloat2 uv = uvOrig + float2(uvOffset, 0.0);\n"
        L"float3 SurfacePositionLocal = originalSurfacePositionLocal + bitangent * uvOffset;\n"
        L"normal0RIGHT = " +
        call +
        L";\n}\n"
        L"{\n"
        L"float up    = normal0UP.r + normal0UP.g + normal0UP.b;\n"
        L"float down  = normal0DOWN.r + normal0DOWN.g + normal0DOWN.b;\n"
        L"float left  = normal0LEFT.r + normal0LEFT.g + normal0LEFT.b;\n"
        L"float right = normal0RIGHT.r + normal0RIGHT.g + normal0RIGHT.b;\n"
        L"float dX = (right - left) * 0.0675 / 0.067500;\n"
        L"float dY = (down - up)    * 0.0675 / 0.067500;\n"
        L"float3 n = normalize(float3(-dX, -dY, 2.0));\n"
        L"normal0.rgb = n * 0.5 + float3(0.5);\n"
        L"normal0.a = 1.0;\n}\n";
    EXPECT_EQ(wide(ulsi::emitProceduralInputCode(UnicodeString(L"normal0"), checker.get())), expected);

    // Only the two normal inputs take the samples.
    EXPECT_EQ(wide(ulsi::emitProceduralInputCode(UnicodeString(L"emission"), checker.get())),
              L"emission = " + call + L";\n");
}

TEST(ShaderGraph, TileSamplesAtItsOwnOffset)
{
    const auto tile = linkedParameter(L"t", ulsi::TextureInfo_Tile());
    // Taking normal1 here also shows that the second normal input gets the four samples.
    const std::wstring code = wide(ulsi::emitProceduralInputCode(UnicodeString(L"normal1"), tile.get()));
    EXPECT_NE(code.find(L"float uvOffset = 0.001953;\n"), std::wstring::npos);
    // The fixed factor stays 0.0675 while the divisor is the tile's own offset, so a difference is
    // scaled by about 34.6: right - left = 0.1 gives a dX of about 3.46, where the checker's
    // offset would give 0.1.
    EXPECT_NE(code.find(L"float dX = (right - left) * 0.0675 / 0.001953;\n"), std::wstring::npos);
    EXPECT_NE(code.find(L"float dY = (down - up)    * 0.0675 / 0.001953;\n"), std::wstring::npos);
    // With its six decimals this text can only be an offset, not the factor 0.0675, so the
    // checker's offset must not turn up at any place in the tile's code.
    EXPECT_EQ(code.find(L"0.067500"), std::wstring::npos);
}

// Shader text is read by the renderer's compiler: a host locale with a decimal comma must not reach it.
TEST(ShaderGraph, SampleOffsetIgnoresTheHostLocale)
{
    // Copied into a string because the returned pointer refers to storage that a later setlocale
    // call may overwrite.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    // A null result means the locale is not installed and the current one is unchanged, so the
    // test can be skipped without restoring anything. With this locale, printf-style formatting
    // would write 0,001953.
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) GTEST_SKIP() << "no locale with a decimal comma";
    const auto tile = linkedParameter(L"t", ulsi::TextureInfo_Tile());
    const std::wstring code = wide(ulsi::emitProceduralInputCode(UnicodeString(L"normal1"), tile.get()));
    // The locale belongs to the whole process, so it is put back as soon as the text exists,
    // before the check and its message.
    std::setlocale(LC_ALL, previous.c_str());
    EXPECT_NE(code.find(L"float uvOffset = 0.001953;\n"), std::wstring::npos)
        << std::string(code.begin(), code.end());
}

TEST(ShaderGraph, StripTrailingCommasCutsOnlyTheEnd)
{
    // The comma inside "a,b,," stays and only the two at the end go. Text made of commas alone
    // becomes empty, and text without a trailing comma comes back as it was.
    const struct {
        const wchar_t* text;
        const wchar_t* stripped;
    } cases[] = {{L"a,b,,", L"a,b"}, {L",,,", L""}, {L"", L""}, {L"a,b", L"a,b"}};
    for (const auto& c : cases) {
        // The function changes its argument in place, so each case works on a fresh object.
        UnicodeString text(c.text);
        ulsi::stripTrailingCommas(text);
        EXPECT_EQ(wide(text), c.stripped) << "from " << UnicodeString(c.text).c_str();
    }
}

// One list feeds both the declarations and the registration, which keeps the two in step. It puts
// b before a on purpose for the signature test: the names, not this order, decide the order of the
// signature.
#define GRAPH_TEST_MATERIAL_PARAMETERS(X)                                                                    \
    X(Texture, b)                                                                                            \
    X(Texture, a)                                                                                            \
    X(Texture, c)                                                                                            \
    X(Texture, d)

class GraphTestMaterial : public ulsi::AMaterial {
public:
    GraphTestMaterial() { ULSI_REGISTER_PARAMETERS(GRAPH_TEST_MATERIAL_PARAMETERS); }
    ~GraphTestMaterial() override = default;
    ULSI_DECLARE_PARAMETERS(GRAPH_TEST_MATERIAL_PARAMETERS)

protected:
    // Nothing is built here, since the test only reads the parameters and their links.
    bool updateHandle() override { return false; }
};

// The signature names the procedural graphs only: bitmaps and bump maps reach the shader as textures and
// need no variant of their own.
TEST(ShaderGraph, SignatureNamesProceduralGraphsInNameOrder)
{
    GraphTestMaterial material;
    // No parameter links a description yet, so there is nothing to name. The second check for
    // empty text, after c and d are linked, shows that links alone are not enough: the kind has to
    // be a procedural one.
    EXPECT_TRUE(ulsi::getProceduralGraphSignature(&material).empty());

    ulsi::TextureInfo_UnifiedBitmap bitmap;
    bitmap.set_fileName(UnicodeString(L"one.png"));
    material.set_linked_texture_c(&bitmap);
    const ulsi::TextureInfo_BumpMap bump;
    material.set_linked_texture_d(&bump);
    EXPECT_TRUE(ulsi::getProceduralGraphSignature(&material).empty());

    ulsi::TextureInfo_Noise noise;
    // Below a pattern a bitmap does count: it becomes part of the noise's entry as
    // color2=UnifiedBitmap(), although the same bitmap linked directly to c adds nothing.
    noise.set_linked_texture_color2(&bitmap);
    const ulsi::TextureInfo_Wood wood;
    // b is both registered and linked before a, and the expected text still begins with a.
    material.set_linked_texture_b(&wood);
    material.set_linked_texture_a(&noise);
    const std::wstring signature = wide(ulsi::getProceduralGraphSignature(&material));
    EXPECT_EQ(signature, L"a=Noise(color2=UnifiedBitmap()),b=Wood()");

    // Other bitmaps, same graphs: the same variant.
    GraphTestMaterial other;
    bitmap.set_fileName(UnicodeString(L"two.png"));
    // Linked again because the noise still holds the copy with one.png. The file name does not
    // enter the signature, so both materials end up with the same text.
    noise.set_linked_texture_color2(&bitmap);
    other.set_linked_texture_a(&noise);
    other.set_linked_texture_b(&wood);
    other.set_linked_texture_c(&bitmap);
    EXPECT_EQ(wide(ulsi::getProceduralGraphSignature(&other)), signature);
}

TEST(ShaderGraph, UniformsVisitorRecordsOwnerOfEachLeaf)
{
    ulsi::TextureInfo_Checker checker;
    ulsi::TextureInfo_Noise noise;
    noise.set_linked_texture_color1(&checker);
    const auto root = linkedParameter(L"r", noise);

    ulsi::ShaderGraphVisitor_GetUniforms visitor;
    visitor.traverse(root.get());
    // Owners are recorded as addresses of the descriptions inside the graph. The local noise and
    // checker are only the patterns for those copies, and their addresses would not be found.
    const TextureInfo* linkedNoise = root->getLinkedTexture();
    const TextureInfo* linkedChecker =
        linkedNoise->getParameter(UnicodeString(L"color1"))->getLinkedTexture();
    // Stops the test here if the link is not there, as the next checks go through this pointer.
    ASSERT_NE(linkedChecker, nullptr);
    // Both descriptions have a leaf called scale. The maps are keyed by the parameter's address
    // and not by its name, so each of the two keeps its own owner.
    EXPECT_EQ(visitor.owners().at(linkedNoise->getParameter(UnicodeString(L"scale"))), linkedNoise);
    EXPECT_EQ(visitor.owners().at(linkedChecker->getParameter(UnicodeString(L"scale"))), linkedChecker);
    EXPECT_TRUE(visitor.uniformNames().at(linkedChecker->getParameter(UnicodeString(L"scale"))) ==
                UnicodeString(L"u_r_Noise_color1_Checker_xform"));
    // color1 links the checker and is therefore a step on the path, not a leaf, and has no entry.
    EXPECT_EQ(visitor.owners().count(linkedNoise->getParameter(UnicodeString(L"color1"))), 0u);
    // A leaf walked twice would lengthen the walk order but not the map, so equal sizes show that
    // each leaf came up once.
    EXPECT_EQ(visitor.uniformNames().size(), visitor.leavesInWalkOrder().size());
}

// The binding's one-walk leaves and the graph text without a walk must say what the visitors say: the same
// leaves, owners and names in the same order, and the same text, also where a leaf name is an excluded one
// and where an excluded name links a description.
// Names beyond ASCII keep their characters in graph and uniform names: one beyond U+FFFF is one character.
TEST(ShaderGraph, NamesBeyondAsciiKeepTheirCharacters)
{
    const ulsi::TextureInfo_Checker checker;
    // The second character lies beyond U+FFFF: it takes two units where wchar_t has 16 bits and
    // one where it has 32, so handling the name unit by unit could split it.
    const std::wstring name = L"diffus\u00e9_\U0001F600";
    const auto root = linkedParameter(name.c_str(), checker);
    EXPECT_EQ(wide(ulsi::getParameterGraphName(root.get())), name + L"=Checker(),");

    ulsi::ShaderGraphVisitor_GetUniforms uniforms;
    uniforms.traverse(root.get());
    // With an empty map the loop below would pass without having checked a single name.
    ASSERT_FALSE(uniforms.uniformNames().empty());
    const std::wstring prefix = L"u_" + name + L"_Checker_";
    // Only the common beginning is compared, since each name ends in its own leaf.
    for (const auto& entry : uniforms.uniformNames())
        EXPECT_EQ(wide(entry.second).compare(0, prefix.size(), prefix), 0) << entry.second.c_str();
}

TEST(ShaderGraph, FastWalksAgreeWithTheVisitors)
{
    ulsi::TextureInfo_UnifiedBitmap bitmap;
    ulsi::TextureInfo_Checker checker;
    checker.set_linked_texture_color2(&bitmap);
    ulsi::TextureInfo_Noise noise;
    noise.set_linked_texture_color1(&checker);
    const auto nested = linkedParameter(L"generic_diffuse", noise);
    const ulsi::TextureInfo_Checker inner;
    // Set after nested was made, so the first graph keeps a bitmap without this link. It serves
    // the second root, whose name is excluded as a leaf but which links a checker.
    bitmap.set_linked_texture_filter(&inner);
    const AParameter* filter = bitmap.getParameter(UnicodeString(L"filter"));

    // The three entries to begin with, and the reuse for both roots, make sure that a walk
    // replaces the contents: anything left over would break the size check.
    std::vector<ulsi::GraphLeaf> leaves(3); // storage from an earlier walk is refilled
    // The cast gives both elements the same type; without it the type of the braced list could not
    // be deduced.
    for (const AParameter* root : {static_cast<const AParameter*>(nested.get()), filter}) {
        ulsi::ShaderGraphVisitor_GetUniforms uniforms;
        uniforms.traverse(root);
        ulsi::collectGraphLeaves(root, leaves);
        // Has to stop the test on a difference, because the loop indexes leaves by the position in
        // the map.
        ASSERT_EQ(leaves.size(), uniforms.uniformNames().size());
        std::size_t i = 0;
        // The index runs beside the map, so the collected leaves must come in the map's own order
        // and not merely be the same set.
        for (const auto& [leaf, name] : uniforms.uniformNames()) {
            SCOPED_TRACE(name.c_str());
            EXPECT_EQ(leaves[i].leaf, leaf);
            EXPECT_EQ(leaves[i].owner, uniforms.owners().at(leaf));
            EXPECT_EQ(leaves[i].uniformName, name.c_str());
            EXPECT_EQ(leaves[i].kind, ulsi::leafUniformKind(*leaf));
            ++i;
        }
        ulsi::ShaderGraphVisitor_GetShaderName names;
        names.traverse(root);
        EXPECT_EQ(wide(ulsi::getParameterGraphName(root)), names.text());
    }
    EXPECT_EQ(wide(ulsi::getParameterGraphName(filter)), L"filter=Checker(),");
    // The vector still describes the filter walk, the last one done, so its first leaf belongs to
    // the checker linked there.
    EXPECT_EQ(leaves.front().owner, filter->getLinkedTexture());

    const auto unlinked = std::make_unique<ulsi::Parameter<float>>();
    // A parameter that links nothing has no leaves, and the call must also clear what the filter
    // walk left in the vector.
    ulsi::collectGraphLeaves(unlinked.get(), leaves);
    EXPECT_TRUE(leaves.empty());
}

} // namespace
