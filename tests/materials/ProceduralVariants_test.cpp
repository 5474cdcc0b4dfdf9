/*
 * Checks shader variants generated from procedural texture graphs, using a small material with ten
 * texture inputs. Graph builders produce texture descriptions, which are linked to the inputs; an
 * update then generates and compiles the variant and sends the graphs' uniforms to a recording
 * renderer. The tests compare the recorded name, text, declarations and uniform calls, or call the
 * shader factory directly to compare generated text. The interface library is global state, so the
 * fixture shuts it down and initializes it around each test.
 */
#include "UlvoLumoraShaderInterface/AMaterial.h"
#include "UlvoLumoraShaderInterface/InterfaceUtil.h"
#include "UlvoLumoraShaderInterface/ParameterAccessors.h"
#include "UlvoLumoraShaderInterface/ShaderFactory.h"
#include "UlvoLumoraShaderInterface/TextureInfoBitmap.h"
#include "UlvoLumoraShaderInterface/TextureInfoGradient.h"
#include "UlvoLumoraShaderInterface/TextureInfoProcedural.h"

#include "core/BuiltinShaders.h"
#include "support/InMemoryImageReader.h"

#include "Ulvo/Objects.h"
#include "lum/lum.h"
#include "lum/recorder.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ulsi = Ulvo::LumoraShaderInterface;
namespace recorder = lum::recorder;
using ulsi::TextureInfo;
using ulsi::UnicodeString;

namespace {

// The built-in material source with a pair for each of the ten procedural inputs.
constexpr const char* kMaterialSource = "hvd_lmsh_Mtl_Ward";

// The list is expanded twice, once to register the parameters and once to declare them with their
// accessors, so a name added here gets both. The same names form the uniform prefixes checked
// below, such as u_diffuse_.
#define VARIANT_TEST_MATERIAL_PARAMETERS(X)                                                                  \
    X(Texture, diffuse)                                                                                      \
    X(Texture, normal0)                                                                                      \
    X(Texture, normal1)                                                                                      \
    X(Texture, cutout_opacity)                                                                               \
    X(Texture, image_fade)                                                                                   \
    X(Texture, transparency)                                                                                 \
    X(Texture, translucency)                                                                                 \
    X(Texture, emission)                                                                                     \
    X(Texture, reflectivity00)                                                                               \
    X(Texture, reflectivity90)

// Each procedural input is fed by the parameter of the same name; an update compiles the generated variant
// and sends the uniforms of every graph.
class VariantTestMaterial : public ulsi::AMaterial {
public:
    VariantTestMaterial() { ULSI_REGISTER_PARAMETERS(VARIANT_TEST_MATERIAL_PARAMETERS); }
    ULSI_DECLARE_PARAMETERS(VARIANT_TEST_MATERIAL_PARAMETERS)

    AShader* instantiate() const override { return new VariantTestMaterial(); }
    // Walks the material's own parameters and returns the one that both has a linked texture and
    // bears the given name. An unlinked input yields nullptr just as an unknown name does. The
    // name must not be null, since it is dereferenced once a linked parameter is found.
    const ulsi::AParameter* getProceduralParameterByName(const Ulvo::Objects::UStringA* name) const override
    {
        for (const ulsi::AParameter* parameter : *this)
            if (parameter->hasLinkedTexture() && parameter->getName().isEqualToNarrowChar(name->GetBuffer()))
                return parameter;
        return nullptr;
    }

protected:
    // Not public, so a material cannot be a local or be deleted directly from a test; it is
    // released through destroy, which is what InterfaceDeleter calls.
    ~VariantTestMaterial() override = default;
    bool updateHandle() override
    {
        // The literal is the wide spelling of kMaterialSource and has to stay equal to it, because
        // the tests compare variant names with that prefix. Creation comes first: the uniforms go
        // to the active shader, and on failure the update returns false without sending any.
        if (!createNewLumoraShader(UnicodeString(L"hvd_lmsh_Mtl_Ward"), UnicodeString(), false)) return false;
        ulsi::InterfaceUtil::applyProceduralUniforms(this, getActiveShader());
        return true;
    }
};

struct InterfaceDeleter {
    void operator()(ulsi::AShader* shader) const { shader->destroy(); }
};
using MaterialPtr = std::unique_ptr<VariantTestMaterial, InterfaceDeleter>;

using DescriptionMaker = std::function<std::unique_ptr<TextureInfo>()>;

// Wraps a default-constructed description of one kind as a maker, so the table can hold such kinds
// beside the hand-built graphs under one function type. Each call returns a new object.
template <typename Kind> DescriptionMaker make()
{
    return [] { return std::make_unique<Kind>(); };
}

std::unique_ptr<TextureInfo> woodBitmap()
{
    auto bitmap = std::make_unique<ulsi::TextureInfo_UnifiedBitmap>();
    bitmap->set_fileName(UnicodeString(L"wood.png"));
    return bitmap;
}

std::unique_ptr<TextureInfo> rampGradient()
{
    // Two texels of three bytes each, black then white, which account for the six bytes of the
    // array.
    auto gradient = std::make_unique<ulsi::TextureInfo_Gradient>();
    const unsigned char texels[6] = {0, 0, 0, 255, 255, 255};
    gradient->set_colorGradient(ulsi::texture1DData(2, 3, texels));
    return gradient;
}

std::unique_ptr<TextureInfo> bumpMap()
{
    auto bump = std::make_unique<ulsi::TextureInfo_BumpMap>();
    bump->set_fileName(UnicodeString(L"wood.png"));
    bump->set_type(static_cast<ulsi::TextureInfo_BumpMap::BumpMapType>(1));
    return bump;
}

// Three levels: noise over a checker over a bitmap, and a wood over a marble.
std::unique_ptr<TextureInfo> nestedGraph()
{
    // The checker and the wood are locals, and the bitmap and marble are temporaries that die at
    // the end of their statements, while the noise is returned. The graph therefore depends on the
    // link setters keeping their own copy of what they are given; a setter that stored the pointer
    // would leave the noise with dangling links.
    ulsi::TextureInfo_Checker checker;
    checker.set_linked_texture_color2(woodBitmap().get());
    ulsi::TextureInfo_Wood wood;
    wood.set_linked_texture_color1(std::make_unique<ulsi::TextureInfo_Marble>().get());
    auto noise = std::make_unique<ulsi::TextureInfo_Noise>();
    noise->set_linked_texture_color1(&checker);
    noise->set_linked_texture_color2(&wood);
    return noise;
}

std::unique_ptr<TextureInfo> tileOverSmokeAndSpeckle()
{
    // Both linked descriptions are temporaries here too, with the same dependence on copying
    // setters. Two different kinds under one parent exercise sibling branches, where nestedGraph
    // adds depth.
    auto tile = std::make_unique<ulsi::TextureInfo_Tile>();
    tile->set_linked_texture_brickColor(std::make_unique<ulsi::TextureInfo_Smoke>().get());
    tile->set_linked_texture_mortarColor(std::make_unique<ulsi::TextureInfo_Speckle>().get());
    return tile;
}

// The names do more than label failures: the first test compares them to tell the two texture-only
// entries from the rest, so renaming UnifiedBitmap or BumpMap changes the name length it expects.
const struct {
    const char* name;
    DescriptionMaker description;
} kGraphs[] = {
    {"UnifiedBitmap", woodBitmap},
    {"BumpMap", bumpMap},
    {"Noise", make<ulsi::TextureInfo_Noise>()},
    {"Tile", make<ulsi::TextureInfo_Tile>()},
    {"Cellular", make<ulsi::TextureInfo_Cellular>()},
    {"Checker", make<ulsi::TextureInfo_Checker>()},
    {"Gradient", rampGradient},
    {"Marble", make<ulsi::TextureInfo_Marble>()},
    {"Smoke", make<ulsi::TextureInfo_Smoke>()},
    {"Speckle", make<ulsi::TextureInfo_Speckle>()},
    {"Wave", make<ulsi::TextureInfo_Wave>()},
    {"Wood", make<ulsi::TextureInfo_Wood>()},
    {"nested three levels", nestedGraph},
    {"tile over smoke and speckle", tileOverSmokeAndSpeckle},
};

class ProceduralVariants : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_reader.addImage(UnicodeString(L"wood.png"), ulsi_test::InMemoryImage::generate(
                                                          4, 4, 3, ulsi::AImageReader::PixelDataInt8,
                                                          [](int x, int y, int) { return 60.0 * (x + y); }));
        // Clears whatever an earlier user of the library left behind before initializing it with
        // this fixture's reader. The recorder is reset last, so a test starts without records of
        // the setup.
        ulsi::AShader::shutdown();
        ulsi::AShader::init(&m_reader, UnicodeString(), nullptr, nullptr, nullptr, nullptr);
        recorder::reset();
    }
    // Runs before the fixture's members are destroyed, so the library is shut down while the
    // reader it was given still exists.
    void TearDown() override { ulsi::AShader::shutdown(); }

    ulsi_test::InMemoryImageReader m_reader;
};

// Every kind, alone and nested, on each of the ten procedural inputs (the two normal inputs take the
// four-sample code): the renderer accepts the text, and accepts every uniform the graphs send.
TEST_F(ProceduralVariants, EveryGraphCompilesAndTakesEveryUniform)
{
    for (const auto& graph : kGraphs) {
        SCOPED_TRACE(graph.name);
        // Declared before the material, so it is destroyed after it and outlives the links made
        // below.
        const std::unique_ptr<TextureInfo> description = graph.description();
        MaterialPtr material(new VariantTestMaterial());
        // The cast selects the texture parameters, and all of them receive the same description.
        // One update thus has to generate the graph once per input without the copies clashing.
        for (ulsi::AParameter* input : *material)
            if (dynamic_cast<ulsi::ParameterTexture*>(input) != nullptr)
                input->setLinkedTexture(description.get());
        // Drops the records of the previous graph, so the state and calls read below belong to
        // this update.
        recorder::reset();
        ASSERT_TRUE(material->update());

        const recorder::ShaderState state = recorder::shader(material->getShaderHandle());
        EXPECT_TRUE(state.hasProgram);
        EXPECT_TRUE(state.diagnostics.empty()) << (state.diagnostics.empty() ? "" : state.diagnostics[0]);
        // Bitmaps and bump maps reach the shader as textures: no variant of their own.
        const bool textureOnly =
            graph.name == std::string("UnifiedBitmap") || graph.name == std::string("BumpMap");
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test. A procedural variant adds nine characters to the source name: 17 become 26,
        // while the texture-only graphs keep 17.
        EXPECT_EQ(state.name.rfind(kMaterialSource, 0), 0u) << state.name;
        EXPECT_EQ(state.name.size(), std::string(kMaterialSource).size() + (textureOnly ? 0 : 9))
            << state.name;

        const std::vector<recorder::UniformCall> calls = recorder::uniformCalls(material->getShaderHandle());
        EXPECT_FALSE(calls.empty());
        for (const recorder::UniformCall& call : calls)
            EXPECT_EQ(call.status, recorder::StatusOk)
                << call.name << " via " << recorder::uniformKindName(call.kind);
        // Each declared graph uniform receives a value.
        for (const ulsi::AParameter* input : *material) {
            const char* inputName = input->getName().c_str();
            // The null check has to precede the concatenation below, since appending a null
            // pointer to a string is undefined.
            if (!input->hasLinkedTexture() || inputName == nullptr) continue;
            const std::string prefix = std::string("u_") + inputName + "_";
            int graphUniforms = 0;
            for (const recorder::UniformDeclaration& declaration : state.uniforms) {
                if (declaration.name.rfind(prefix, 0) != 0) continue;
                ++graphUniforms;
                // Looks from the declarations towards the calls, the reverse of the status check
                // above: that one finds calls the shader refuses, this one finds declared graph
                // uniforms that were left unset.
                EXPECT_TRUE(recorder::lastUniform(material->getShaderHandle(), declaration.name).has_value())
                    << declaration.name;
            }
            // Without this count, an input whose graph declared no uniform at all would pass the
            // loop above unnoticed.
            EXPECT_GT(graphUniforms, 0) << prefix;
        }
    }
}

// A generation in a factory of its own: nothing is served from an earlier variant.
std::string generateAlone(ulsi::AMaterial* material, std::string& name)
{
    ulsi::ShaderFactory factory;
    ulsi::registerBuiltinShaders(factory);
    const Ulvo::Objects::UStringA* compileName = nullptr;
    // Bypasses the material's update, so no shader is compiled. The text and name are copied into
    // strings before the local factory is destroyed, and a null result becomes an empty string.
    const char* text = factory.CreateShader(Ulvo::Objects::InternA(kMaterialSource), material, &compileName);
    name = compileName != nullptr ? compileName->GetBuffer() : "";
    return text != nullptr ? text : "";
}

// The variant's name and text depend on the graphs alone, so the text can be cached under the name.
TEST_F(ProceduralVariants, SameGraphsGiveIdenticalText)
{
    MaterialPtr material(new VariantTestMaterial());
    const std::unique_ptr<TextureInfo> graph = nestedGraph();
    material->set_linked_texture_diffuse(graph.get());
    const std::unique_ptr<TextureInfo> tile = tileOverSmokeAndSpeckle();
    material->set_linked_texture_normal1(tile.get());

    std::string firstName;
    const std::string first = generateAlone(material.get(), firstName);
    // Besides showing that the nesting reached the text, these searches rule out an empty result,
    // which would make the equality checks below pass trivially.
    EXPECT_NE(first.find("diffuse = Noise(uv, SurfacePositionLocal,Checker("), std::string::npos) << first;
    EXPECT_NE(first.find("normal1UP = Tile("), std::string::npos);
    EXPECT_EQ(firstName.size(), std::string(kMaterialSource).size() + 9) << firstName;

    std::string secondName;
    EXPECT_EQ(generateAlone(material.get(), secondName), first);
    EXPECT_EQ(secondName, firstName);

    // A clone holds the same graphs in other objects.
    MaterialPtr copy(static_cast<VariantTestMaterial*>(material->clone()));
    std::string copyName;
    EXPECT_EQ(generateAlone(copy.get(), copyName), first);
    EXPECT_EQ(copyName, firstName);
}

// The variant name leaves bitmaps out, but the text holds their code and uniforms: a material with the same
// procedural graph and an extra bitmap must not be handed the text of one without it, nor the other way.
TEST_F(ProceduralVariants, BitmapsBesideTheSameGraphGetTheirOwnText)
{
    const std::unique_ptr<TextureInfo> noise = std::make_unique<ulsi::TextureInfo_Noise>();
    const std::unique_ptr<TextureInfo> bitmap = woodBitmap();
    MaterialPtr plain(new VariantTestMaterial());
    plain->set_linked_texture_diffuse(noise.get());
    MaterialPtr withBitmap(new VariantTestMaterial());
    withBitmap->set_linked_texture_diffuse(noise.get());
    withBitmap->set_linked_texture_emission(bitmap.get());

    // The order covers both directions in one library session: the bitmap material follows the
    // plain one, then the plain one follows the bitmap material. Text cached by name alone would
    // fail in the second round.
    for (VariantTestMaterial* material : {plain.get(), withBitmap.get(), plain.get()}) {
        recorder::reset();
        ASSERT_TRUE(material->update());
        const recorder::ShaderState state = recorder::shader(material->getShaderHandle());
        EXPECT_EQ(state.name, recorder::shader(plain->getShaderHandle()).name) << "the name stays";
        const bool hasBitmap = material == withBitmap.get();
        // Compares two booleans, so the emission code must be present with the bitmap and absent
        // without it.
        EXPECT_EQ(state.text.find("emission = UnifiedBitmap(") != std::string::npos, hasBitmap);
        for (const recorder::UniformCall& call : recorder::uniformCalls(material->getShaderHandle()))
            EXPECT_EQ(call.status, recorder::StatusOk) << call.name;
    }
}

} // namespace
