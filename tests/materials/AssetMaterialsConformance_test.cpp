// Every uniform the dielectric family, the glazing, the mirror and the metallic paint send is one their
// built-in shader declares: each kind in its main configurations (fresh, each table row, with a bitmap, with
// a procedural texture), with the precompiled shaders off and on, with the clipping planes and the extra
// colour the host may add.

#include "materials/AssetMaterialTestSupport.h"

#include "UlvoLumoraShaderInterface/InterfaceFactory.h"
#include "UlvoLumoraShaderInterface/ShaderFactory.h"
#include "UlvoLumoraShaderInterface/TextureInfoProcedural.h"

#include "Ulvo/Lumora/ClippingPlanes.h"
#include "Ulvo/Objects.h"

#include <functional>

namespace {

using namespace ulsi_test;
using recorder::UniformCall;

using Configure = std::function<void(ulsi::AShader&)>;

// Turns setters written for one concrete kind into a Configure that takes any AShader. Kind is
// named at each use because it can't be deduced from a lambda. The cast is to a reference, so a
// row whose factory name yields another class throws std::bad_cast instead of quietly configuring
// nothing.
template <typename Kind> Configure as(std::function<void(Kind&)> configure)
{
    return [configure](ulsi::AShader& shader) { configure(dynamic_cast<Kind&>(shader)); };
}

// One row of the test matrix: make() builds the material from factoryName, then configure runs
// once on it before the first update.
struct Configuration {
    // Goes to SCOPED_TRACE, which is how a failure in the loops below tells its row, so labels
    // should stay distinct.
    std::string label;
    // Empty: the host constructs the plain dielectric.
    const wchar_t* factoryName;
    Configure configure;
};

// The prefixes of the graph uniforms, which a precompiled shader does not declare.
constexpr std::initializer_list<const char*> kGraphPrefixes = {
    "u_dielectric_", "u_solidglass_", "u_water_", "u_glazing_", "u_mirror_", "u_metallicpaint_"};

// Builds 59 rows: 14 written out, 27 from the row loop, and 5, 7 and 6 from the three loops after
// it. The closures keep pointers to the two textures, so the caller must keep both alive for as
// long as it uses the result.
std::vector<Configuration> configurations(const ulsi::TextureInfo& bitmap, const ulsi::TextureInfo& noise)
{
    using Dielectric = ulsi::DielectricMaterial;
    using Glass = ulsi::DielectricGlassMaterial;
    using Water = ulsi::DielectricWaterMaterial;
    using Glazing = ulsi::Glazing2Material;
    using Mirror = ulsi::Mirror2Material;
    using Paint = ulsi::MetallicPaint2Material;
    // The closures outlive this call and hold these pointers by value. Capturing the parameters by
    // copy would slice the textures to their base class.
    const ulsi::TextureInfo* image = &bitmap;
    const ulsi::TextureInfo* pattern = &noise;

    std::vector<Configuration> all = {
        {"dielectric fresh", nullptr, [](ulsi::AShader&) {}},
        {"dielectric with every bitmap", nullptr, as<Dielectric>([image](Dielectric& m) {
             m.set_dielectric_normal0_enable(true);
             m.set_linked_texture_dielectric_normal0_map(image);
             m.set_dielectric_normal1_enable(true);
             m.set_linked_texture_dielectric_normal1_map(image);
             m.set_linked_texture_dielectric_rough(image);
             m.set_linked_texture_dielectric_abs_coef(image);
         })},
        {"dielectric with procedural maps", nullptr, as<Dielectric>([pattern](Dielectric& m) {
             m.set_dielectric_normal0_enable(true);
             m.set_linked_texture_dielectric_normal0_map(pattern);
             m.set_linked_texture_dielectric_rough(pattern);
             m.set_linked_texture_dielectric_abs_coef(pattern);
             m.set_dielectric_procedure_enable(1);
         })},
        {"solid glass fresh", L"SolidGlass", [](ulsi::AShader&) {}},
        {"solid glass image transmittance", L"SolidGlass", as<Glass>([image](Glass& m) {
             // The row loop below visits 6 again without a linked texture, so this value is
             // covered both with and without an image.
             m.set_solidglass_transmittance(6);
             m.set_linked_texture_solidglass_transmittance_custom_color(image);
         })},
        {"solid glass procedural bump image", L"SolidGlass", as<Glass>([pattern](Glass& m) {
             // Mode 3 comes back in the bump loop below with the bitmap, so here only the
             // procedural source is new.
             m.set_solidglass_bump_enable(3);
             m.set_linked_texture_solidglass_bump_map(pattern);
         })},
        {"water with waves", L"Water", as<Water>([](Water& m) { m.set_water_bump_amount(0.4f); })},
        {"glazing with a bitmap", L"Glazing", as<Glazing>([image](Glazing& m) {
             m.set_glazing_transmittance_color(6);
             m.set_linked_texture_glazing_transmittance_map(image);
         })},
        {"glazing with a procedural texture", L"Glazing", as<Glazing>([pattern](Glazing& m) {
             m.set_glazing_transmittance_color(6);
             m.set_linked_texture_glazing_transmittance_map(pattern);
         })},
        {"mirror fresh", L"Mirror", [](ulsi::AShader&) {}},
        {"mirror with a bitmap", L"Mirror",
         as<Mirror>([image](Mirror& m) { m.set_linked_texture_mirror_tintcolor(image); })},
        {"mirror with a procedural texture", L"Mirror",
         as<Mirror>([pattern](Mirror& m) { m.set_linked_texture_mirror_tintcolor(pattern); })},
        {"metallic paint with a bitmap", L"MetallicPaint", as<Paint>([image](Paint& m) {
             m.set_linked_texture_metallicpaint_base_color(image);
             m.set_metallicpaint_pearl(1);
         })},
        {"metallic paint with a procedural texture", L"MetallicPaint",
         as<Paint>([pattern](Paint& m) { m.set_linked_texture_metallicpaint_base_color(pattern); })},
    };
    // Nine values, from -1 to 7, drive three parameters at once. Starting at -1 also sends a
    // negative index through each of them. The closures capture row by value and so keep their own
    // number after the loop moves on.
    for (int row = -1; row <= 7; ++row) {
        all.push_back({"solid glass transmittance " + std::to_string(row), L"SolidGlass",
                       as<Glass>([row](Glass& m) { m.set_solidglass_transmittance(row); })});
        all.push_back({"glazing row " + std::to_string(row), L"Glazing",
                       as<Glazing>([row](Glazing& m) { m.set_glazing_transmittance_color(row); })});
        all.push_back({"water tint " + std::to_string(row), L"Water", as<Water>([row](Water& m) {
                           // The water type is held at 3 so that only the tint differs between
                           // these rows.
                           m.set_water_type(3);
                           m.set_water_tint_enable(row);
                       })});
    }
    // The bitmap stays linked in every mode, 0 included, so a mode that makes no use of it is
    // checked with the map present too.
    for (int mode = 0; mode <= 4; ++mode)
        all.push_back({"solid glass bump mode " + std::to_string(mode), L"SolidGlass",
                       as<Glass>([mode, image](Glass& m) {
                           m.set_solidglass_bump_enable(mode);
                           m.set_linked_texture_solidglass_bump_map(image);
                       })});
    // The non-zero bump amount is the same for each type, so the wave settings take part in all
    // seven rows.
    for (int type = -1; type <= 5; ++type)
        all.push_back({"water type " + std::to_string(type), L"Water", as<Water>([type](Water& m) {
                           m.set_water_type(type);
                           m.set_water_bump_amount(0.2f);
                       })});
    // Flecks are switched on for each top coat, so the two features are tested together. The pearl
    // setting is covered by the bitmap row above.
    for (int kind = -1; kind <= 4; ++kind)
        all.push_back(
            {"metallic paint top coat " + std::to_string(kind), L"MetallicPaint", as<Paint>([kind](Paint& m) {
                 m.set_metallicpaint_topcoat(kind);
                 m.set_metallicpaint_flecks(1);
             })});
    return all;
}

// Gives the caller ownership of a new material. The result of the factory is passed on unchecked,
// so both tests assert that it isn't null before they use it.
Owned<ulsi::AShader> make(const Configuration& configuration)
{
    if (configuration.factoryName == nullptr) return Owned<ulsi::AShader>(new ulsi::DielectricMaterial());
    return Owned<ulsi::AShader>(
        ulsi::InterfaceFactory::getRef()->createInterface(UnicodeString(configuration.factoryName)));
}

// What the host adds beside the update: the clipping planes and an extra colour that is transparent.
void addHostSettings(ulsi::AShader& shader)
{
    // A reference cast again: a kind that did not derive from MarlMaterial would throw here rather
    // than skip the host settings.
    auto& material = dynamic_cast<ulsi::MarlMaterial&>(shader);
    const Ulvo::Lumora::_LumoraGlobalClippingPlaneContainer planes;
    material.setGlobalClippingPlanes(planes, true);
    // The material is given the address of this local, so Apply has to run before the function
    // returns.
    const Ulvo::vec4<float> extra{0.5f, 0.5f, 0.5f, 0.5f};
    material.ExtraColorAndAlpha(&extra);
    // Apply comes after both settings, so whatever it sends for them is already recorded when the
    // tests read the calls.
    EXPECT_TRUE(material.Apply(material.getHandle()));
}

// Adds nothing to the base fixture. Its SetUp starts the library with precompiled shaders off, and
// its TearDown checks that edits were opened and closed in pairs.
class AssetMaterialsConformance : public AssetMaterialTest {};

TEST_F(AssetMaterialsConformance, NoUniformRefusedWithGeneratedShaders)
{
    // Declared outside the loop because the closures of every row point to these two textures.
    const auto bitmap = bitmapOf(L"conformance.png");
    const ulsi::TextureInfo_Noise noise;
    for (const Configuration& configuration : configurations(*bitmap, noise)) {
        SCOPED_TRACE(configuration.label);
        Owned<ulsi::AShader> material = make(configuration);
        ASSERT_NE(material, nullptr);
        configuration.configure(*material);
        // Calls the material directly instead of the fixture's update(), which would reset the
        // recorder. The calls of both updates and of the host settings therefore add up and are
        // judged together below.
        ASSERT_TRUE(material->update());
        ASSERT_TRUE(material->update()) << "a second update sends the same batch";
        addHostSettings(*material);
        // Without this check a material that sent nothing at all would pass the next line.
        EXPECT_FALSE(recorder::uniformCalls(material->getHandle()).empty());
        expectNoRefusedUniform(material->getHandle());
    }
}

// A precompiled shader is the built-in text without graphs: the material's own uniforms are all declared.
TEST_F(AssetMaterialsConformance, NoOwnUniformRefusedWithPrecompiledShaders)
{
    // Four shaders serve six kinds: solid glass and water have no name of their own in this list.
    // The recorder must not be reset after this loop, since a reset drops the registrations.
    for (const char* name : {"hvd_lmsh_Mtl_Dielectric", "hvd_lmsh_Mtl_Glazing", "hvd_lmsh_Mtl_Mirror",
                             "hvd_lmsh_Mtl_MetallicPaint"})
        registerPrecompiledShader(name);
    ulsi::usePrecompiledShaders.set("true");

    auto bitmap = bitmapOf(L"conformance.png");
    ulsi::TextureInfo_Noise noise;
    // A precompiled shader has no texture graph, so the noise gets a fallback file name here,
    // which the first test leaves unset.
    noise.set_fallbackFileName(UnicodeString(L"fallback.png"));
    for (const Configuration& configuration : configurations(*bitmap, noise)) {
        SCOPED_TRACE(configuration.label);
        Owned<ulsi::AShader> material = make(configuration);
        ASSERT_NE(material, nullptr);
        configuration.configure(*material);
        ASSERT_TRUE(material->update());
        addHostSettings(*material);
        const lum::THandle shader = material->getHandle();
        // Read after the host settings, so it also shows that Apply did not instantiate the shader
        // a second time.
        EXPECT_EQ(recorder::shader(shader).instantiateCount, 1);
        // Uniforms of texture graphs are left out because the precompiled text does not declare
        // them, so a refusal there is expected. That is why the calls are checked one by one
        // instead of with expectNoRefusedUniform.
        for (const UniformCall& call : ownCalls(shader, kGraphPrefixes))
            EXPECT_EQ(call.status, recorder::StatusOk) << call.name << " refused";
    }
    // A failed assertion above returns before this line; the start() in TearDown switches the
    // setting off in that case.
    ulsi::usePrecompiledShaders.set("false");
}

} // namespace
