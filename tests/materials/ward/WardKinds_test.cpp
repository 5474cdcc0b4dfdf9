/*
 * Checks the Ward material kinds, from their parameter accessors up to a finished renderer update.
 * The first tests work on single objects and cover accessors, inherited Ward parameters and
 * instantiate. The fixture tests get a material from the interface factory by name, configure it,
 * call update and then read the recorder, which holds the uniform calls and textures that reached
 * the renderer. The update has to come before the recorder is asked, because the shader, its
 * uniforms and the varyings are judged by what the update left there.
 */
#include "UlvoLumoraShaderInterface/InterfaceFactory.h"
#include "UlvoLumoraShaderInterface/WardKinds.h"
#include "materials/ward/WardKindTestSupport.h"
#include "support/AccessorTable.h"
#include "support/InMemoryAsset.h"
#include "support/OwnedInterface.h"

#include "halvard/units.h"
#include "lum/recorder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

namespace ulsi = Ulvo::LumoraShaderInterface;
namespace recorder = lum::recorder;
using namespace halvard::platform::data::units;

namespace {

using ulsi::UnicodeString;
using ulsi_test::InMemoryAsset;
using ulsi_test::InMemoryImage;
using ulsi_test::Stackable;
using ward_kind_test::bitmapOf;
using ward_kind_test::Owned;

// Token pasting gives each use its own test, for example CeramicWardMaterialAccessorTable, so a
// failure names its class. Stackable allows the material to be a plain local.
#define WARD_KIND_ACCESSOR_TABLE(Class, LIST)                                                                \
    TEST(WardKinds, Class##AccessorTable)                                                                    \
    {                                                                                                        \
        Stackable<ulsi::Class> material;                                                                     \
        ULSI_CHECK_ACCESSOR_TABLE(material, LIST);                                                           \
    }

// A new kind needs a row here, an entry in AllKinds and a case in the factory test; nothing ties
// the three lists together.
WARD_KIND_ACCESSOR_TABLE(CeramicWardMaterial, ULSI_CERAMICWARDMATERIAL_PARAMETERS)
WARD_KIND_ACCESSOR_TABLE(ConcreteWardMaterial, ULSI_CONCRETEWARDMATERIAL_PARAMETERS)
WARD_KIND_ACCESSOR_TABLE(GenericWardMaterial, ULSI_GENERICWARDMATERIAL_PARAMETERS)
WARD_KIND_ACCESSOR_TABLE(HardwoodWardMaterial, ULSI_HARDWOODWARDMATERIAL_PARAMETERS)
WARD_KIND_ACCESSOR_TABLE(MasonryCMUWardMaterial, ULSI_MASONRYCMUWARDMATERIAL_PARAMETERS)
WARD_KIND_ACCESSOR_TABLE(PlasticVinylWardMaterial, ULSI_PLASTICVINYLWARDMATERIAL_PARAMETERS)
WARD_KIND_ACCESSOR_TABLE(StoneWardMaterial, ULSI_STONEWARDMATERIAL_PARAMETERS)
WARD_KIND_ACCESSOR_TABLE(WallPaintWardMaterial, ULSI_WALLPAINTWARDMATERIAL_PARAMETERS)

template <typename T> class WardKindTyped : public ::testing::Test {
};
using AllKinds =
    ::testing::Types<ulsi::CeramicWardMaterial, ulsi::ConcreteWardMaterial, ulsi::GenericWardMaterial,
                     ulsi::HardwoodWardMaterial, ulsi::MasonryCMUWardMaterial, ulsi::PlasticVinylWardMaterial,
                     ulsi::StoneWardMaterial, ulsi::WallPaintWardMaterial>;
// The suite has to be declared before its typed tests; each TYPED_TEST below then runs once per
// type in AllKinds.
TYPED_TEST_SUITE(WardKindTyped, AllKinds);

// A kind adds its own rows: the Ward rows keep their names and defaults beside them.
TYPED_TEST(WardKindTyped, CarriesTheWardParametersAtTheirDefaults)
{
    Stackable<TypeParam> material;
    // The list is that of the base material while the object is a kind, so a kind that hid an
    // inherited accessor or altered its default would fail here.
    ULSI_CHECK_ACCESSOR_TABLE(material, ULSI_AWARDMATERIAL_PARAMETERS);
}

TYPED_TEST(WardKindTyped, InstantiateMakesADefaultObjectOfTheSameKind)
{
    Owned<TypeParam> material(new TypeParam());
    // The source is moved off its default so that a copy can be told from a fresh object: a clone
    // would report 0.5, a default object 0.0.
    material->set_ward_glossiness(0.5f);
    Owned<ulsi::AShader> made(material->instantiate());
    // A fatal check, because the next line dereferences the pointer after an unchecked
    // static_cast.
    ASSERT_NE(dynamic_cast<TypeParam*>(made.get()), nullptr);
    EXPECT_EQ(static_cast<TypeParam*>(made.get())->get_ward_glossiness(), 0.0f);
}

// Detection by overload: the primary template says false, and the specialization below is chosen
// only when the call inside decltype compiles for T. A missing setter is thus a value to test and
// not a compile error.
template <typename T, typename = void> struct HasSetStoneColor : std::false_type {
};
template <typename T>
struct HasSetStoneColor<T, std::void_t<decltype(std::declval<T&>().set_stone_color(lum::Vec4f{}))>>
    : std::true_type {
};
// The getter is looked for on a const object, so it counts as present only if it can be called on
// one.
template <typename T, typename = void> struct HasGetStoneColor : std::false_type {
};
template <typename T>
struct HasGetStoneColor<T, std::void_t<decltype(std::declval<const T&>().get_stone_color())>>
    : std::true_type {
};
// Checked while compiling: adding a plain colour accessor to the stone kind stops the build here
// before any test runs.
static_assert(!HasSetStoneColor<ulsi::StoneWardMaterial>::value, "the stone colour is only a linked texture");
static_assert(!HasGetStoneColor<ulsi::StoneWardMaterial>::value, "the stone colour is only a linked texture");

class WardKindFactoryTest : public ward_kind_test::WardKindTest {
protected:
    void TearDown() override
    {
        // The test body's Owned locals are gone by the time TearDown runs, so the factory is
        // released after the materials it made and before the base fixture is taken down.
        ulsi::InterfaceFactory::releaseRef();
        WardKindTest::TearDown();
    }

    // Returns an empty owner both when the factory makes nothing and when it makes an object of
    // another kind, so callers check for null before use.
    template <typename T> Owned<T> create(const wchar_t* name)
    {
        ulsi::AShader* made = ulsi::InterfaceFactory::getRef()->createInterface(UnicodeString(name));
        auto* typed = dynamic_cast<T*>(made);
        // An object of the wrong kind would be lost with the failed cast, as the returned owner
        // holds only null; it is destroyed here instead.
        if (typed == nullptr && made != nullptr) made->destroy();
        return Owned<T>(typed);
    }
};

TEST_F(WardKindFactoryTest, FactoryMakesEveryWardKindByName)
{
    // A type cannot be stored in a table, so each row carries a predicate that does the
    // dynamic_cast for its kind.
    struct Case {
        const wchar_t* name;
        std::function<bool(ulsi::AShader*)> isKind;
    };
    const Case cases[] = {
        {L"Ceramic", [](ulsi::AShader* s) { return dynamic_cast<ulsi::CeramicWardMaterial*>(s) != nullptr; }},
        {L"Concrete",
         [](ulsi::AShader* s) { return dynamic_cast<ulsi::ConcreteWardMaterial*>(s) != nullptr; }},
        {L"Generic", [](ulsi::AShader* s) { return dynamic_cast<ulsi::GenericWardMaterial*>(s) != nullptr; }},
        {L"Hardwood",
         [](ulsi::AShader* s) { return dynamic_cast<ulsi::HardwoodWardMaterial*>(s) != nullptr; }},
        {L"MasonryCMU",
         [](ulsi::AShader* s) { return dynamic_cast<ulsi::MasonryCMUWardMaterial*>(s) != nullptr; }},
        {L"PlasticVinyl",
         [](ulsi::AShader* s) { return dynamic_cast<ulsi::PlasticVinylWardMaterial*>(s) != nullptr; }},
        {L"Stone", [](ulsi::AShader* s) { return dynamic_cast<ulsi::StoneWardMaterial*>(s) != nullptr; }},
        {L"WallPaint",
         [](ulsi::AShader* s) { return dynamic_cast<ulsi::WallPaintWardMaterial*>(s) != nullptr; }},
    };
    for (const Case& c : cases) {
        Owned<ulsi::AShader> made(ulsi::InterfaceFactory::getRef()->createInterface(UnicodeString(c.name)));
        // A null result ends the whole test, while a wrong kind is only recorded and the remaining
        // names are still tried.
        ASSERT_NE(made, nullptr) << std::wstring(c.name);
        EXPECT_TRUE(c.isKind(made.get())) << std::wstring(c.name);
    }
}

bool hasVarying(const ulsi::AMaterial& material, const std::string& name)
{
    for (int i = 0; i < material.numVaryings(); ++i)
        if (name == material.varying(i)) return true;
    return false;
}

// The host's typical request: a wood from its asset with a connected bitmap, updated, its shader taken.
TEST_F(WardKindFactoryTest, HardwoodFromAnAssetWithABitmapReachesTheRenderer)
{
    // The name must equal the bitmap path set below, or the reader has no image for it. The
    // largest texel value is 3 * 40 + 3 * 20 + 3 * 10 = 210, so the modulo never wraps and the
    // gradient stays smooth.
    reader.addImage(
        UnicodeString(L"oak.png"),
        InMemoryImage::generate(4, 4, 4, ulsi::AImageReader::PixelDataInt8,
                                [](int x, int y, int c) { return (x * 40 + y * 20 + c * 10) % 256; }));
    InMemoryAsset image("UnifiedBitmap");
    // The path is stored for the low resolution, the same one that is passed to set further down.
    image.setBitmapPath(Ulvo::Kivo::eTextureResolutionLow, L"oak.png");
    InMemoryAsset asset("Hardwood");
    asset.setInt("hardwood_finish", 1)
        .setInt("hardwood_imperfections", 1)
        .setFloat("hardwood_imperfections_amount", 0.2f);
    asset.connect("hardwood_color", image);

    Owned<ulsi::HardwoodWardMaterial> wood = create<ulsi::HardwoodWardMaterial>(L"Hardwood");
    ASSERT_NE(wood, nullptr);
    wood->set(asset, kUnitInch, Ulvo::Kivo::eTextureResolutionLow);
    ASSERT_TRUE(wood->has_linked_texture_hardwood_color());
    EXPECT_EQ(wood->get_hardwood_finish(), 1);

    ASSERT_TRUE(wood->update());
    const lum::THandle shader = wood->getHandle();
    const recorder::ShaderState state = recorder::shader(shader);
    ASSERT_TRUE(state.live);
    EXPECT_TRUE(state.hasProgram);
    // The connected bitmap leaves the plain Ward name in place, with no suffix for a variant.
    EXPECT_EQ(state.name, "hvd_lmsh_Mtl_Ward");

    const auto diffuse = recorder::lastUniform(shader, "u_diffuseMap");
    ASSERT_TRUE(diffuse.has_value()) << "the wood image is bound";
    EXPECT_EQ(diffuse->kind, recorder::UniformKind::Texture2D);
    const recorder::TextureState texture = recorder::texture(diffuse->texture);
    EXPECT_TRUE(texture.live);
    ASSERT_TRUE(texture.contents.has_value());
    EXPECT_EQ(texture.contents->descriptor.width, 4);
    // With the finish, imperfections and amount from the asset, the update has to switch the
    // second specular on.
    const auto useSecond = recorder::lastUniform(shader, "u_useSecondSpecular");
    ASSERT_TRUE(useSecond.has_value());
    EXPECT_TRUE(useSecond->asBool());

    EXPECT_TRUE(hasVarying(*wood, "uv"));
    EXPECT_TRUE(hasVarying(*wood, "tangent"));
    for (const recorder::UniformCall& call : recorder::uniformCalls(shader))
        EXPECT_EQ(call.status, recorder::StatusOk) << call.name;
}

// Every uniform a kind's update sends is one the Ward shader declares, in the kind's main configurations.
TEST_F(WardKindFactoryTest, KindsFromTheFactoryUpdateWithNoUniformRefused)
{
    // Texels reach at most 100 + 50 + 2 = 152, which fits the 8-bit pixel type.
    reader.addImage(UnicodeString(L"map.png"),
                    InMemoryImage::generate(2, 2, 3, ulsi::AImageReader::PixelDataInt8,
                                            [](int x, int y, int c) { return x * 100 + y * 50 + c; }));
    // One description serves all cases by address. It is declared before the table and the loop,
    // so it outlives the materials that link it.
    const auto map = bitmapOf(L"map.png");

    struct Case {
        const char* label;
        const wchar_t* name;
        std::function<void(ulsi::AShader&)> configure;
    };
    // These adapters let a case be written against its own kind while the table stores functions
    // on AShader. The cast is to a reference, so a row whose name and configuration disagree
    // throws std::bad_cast instead of passing unnoticed.
    const auto ceramic = [](std::function<void(ulsi::CeramicWardMaterial&)> f) {
        return [f](ulsi::AShader& s) { f(dynamic_cast<ulsi::CeramicWardMaterial&>(s)); };
    };
    const auto concrete = [](std::function<void(ulsi::ConcreteWardMaterial&)> f) {
        return [f](ulsi::AShader& s) { f(dynamic_cast<ulsi::ConcreteWardMaterial&>(s)); };
    };
    const auto generic = [](std::function<void(ulsi::GenericWardMaterial&)> f) {
        return [f](ulsi::AShader& s) { f(dynamic_cast<ulsi::GenericWardMaterial&>(s)); };
    };
    const Case cases[] = {
        {"ceramic defaults", L"Ceramic", [](ulsi::AShader&) {}},
        {"ceramic procedural bump", L"Ceramic", ceramic([](auto& m) { m.set_ceramic_bump(1); })},
        {"ceramic pattern and bump map", L"Ceramic", ceramic([&map](auto& m) {
             m.set_ceramic_pattern(1);
             m.set_linked_texture_ceramic_pattern_map(&map);
             // Bump 1 is the procedural case above; 2 is paired with a linked bump map.
             m.set_ceramic_bump(2);
             m.set_linked_texture_ceramic_bump_map(&map);
             m.set_linked_texture_ceramic_color(&map);
         })},
        {"concrete defaults", L"Concrete", [](ulsi::AShader&) {}},
        {"concrete broom", L"Concrete", concrete([](auto& m) {
             m.set_concrete_finish(0);
             // The broom finish takes a file name and not a description, so it names the image in
             // the reader directly.
             m.set_broom_straight(UnicodeString(L"map.png"));
         })},
        {"concrete procedure", L"Concrete", concrete([](auto& m) { m.set_concrete_finish(2); })},
        {"concrete bump map and variation", L"Concrete", concrete([&map](auto& m) {
             m.set_concrete_finish(4);
             m.set_linked_texture_concrete_bump_map(&map);
             m.set_concrete_brightmode(2);
             m.set_linked_texture_concrete_bm_map(&map);
         })},
        {"concrete noise variation", L"Concrete", concrete([](auto& m) { m.set_concrete_brightmode(1); })},
        {"generic defaults", L"Generic", [](ulsi::AShader&) {}},
        {"generic with every image", L"Generic", generic([&map](auto& m) {
             // Nine image inputs share the one bitmap, so their uniforms are all sent in a single
             // update.
             m.set_linked_texture_generic_diffuse(&map);
             m.set_generic_diffuse_image_fade(0.5f);
             m.set_generic_transparency(0.3f);
             m.set_linked_texture_generic_transparency(&map);
             m.set_generic_self_illum_luminance(10.0f);
             m.set_linked_texture_generic_self_illum_filter_map(&map);
             m.set_linked_texture_generic_bump_map(&map);
             m.set_generic_bump_amount(0.5f);
             m.set_linked_texture_generic_cutout_opacity(&map);
             m.set_linked_texture_generic_glossiness(&map);
             m.set_linked_texture_generic_reflectivity_at_0deg(&map);
             m.set_linked_texture_generic_reflectivity_at_90deg(&map);
             m.set_linked_texture_generic_refraction_translucency_weight(&map);
             m.set_generic_is_metal(true);
         })},
        {"hardwood defaults", L"Hardwood", [](ulsi::AShader&) {}},
        {"masonry defaults", L"MasonryCMU", [](ulsi::AShader&) {}},
        {"plastic defaults", L"PlasticVinyl", [](ulsi::AShader&) {}},
        {"stone defaults", L"Stone", [](ulsi::AShader&) {}},
        {"wall paint defaults", L"WallPaint", [](ulsi::AShader&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Owned<ulsi::AShader> material(
            ulsi::InterfaceFactory::getRef()->createInterface(UnicodeString(c.name)));
        ASSERT_NE(material, nullptr);
        c.configure(*material);
        ASSERT_TRUE(material->update());
        // Nothing resets the recorder between the two updates, so the calls read below cover both.
        ASSERT_TRUE(material->update()) << "a second update sends the same batch";
        const std::vector<recorder::UniformCall> calls = recorder::uniformCalls(material->getHandle());
        // Without this check, a material that sent nothing would pass the loop below.
        EXPECT_FALSE(calls.empty());
        for (const recorder::UniformCall& call : calls)
            EXPECT_EQ(call.status, recorder::StatusOk)
                << call.name << " by " << recorder::uniformKindName(call.kind);
    }
}

} // namespace
