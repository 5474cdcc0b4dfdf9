// The host-visible contract of the Ward kinds, written out as literal tables rather than taken from the
// parameter lists the classes are built from: names, value types and defaults of every kind, the hardwood
// debug variables, and the colour and link steps of the ceramic, concrete, generic and hardwood updates.

#include "UlvoLumoraShaderInterface/AShader.h"
#include "UlvoLumoraShaderInterface/DVar.h"
#include "UlvoLumoraShaderInterface/InterfaceUtil.h"
#include "UlvoLumoraShaderInterface/Parameter.h"
#include "UlvoLumoraShaderInterface/TextureInfoBitmap.h"
#include "UlvoLumoraShaderInterface/WardKinds.h"
#include "core/AShaderLibrary.h"
#include "debugvars/DVarOverrideFile.h"
#include "debugvars/DVarRegistry.h"
#include "support/DVarListings.h"
#include "support/InMemoryImageReader.h"
#include "support/OwnedInterface.h"

#include "lum/recorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <unistd.h>
#include <variant>
#include <vector>

namespace ulsi = Ulvo::LumoraShaderInterface;

namespace {

using ulsi::UnicodeString;
using ulsi_test::Owned;
using ulsi_test::Stackable;

// A parameter that holds nothing but its linked texture.
struct TextureOnly {};
using Default = std::variant<bool, int, float, lum::Vec3f, lum::Vec4f, UnicodeString, TextureOnly>;

// The alternative held by value fixes the expected parameter type as well as the default: 0 asks
// for an int parameter, 0.0f for a float and false for a bool, and these are not interchangeable.
struct Row {
    const char* name;
    Default value;
};

// Must stay above the tables that copy it, because objects at namespace scope in one file are
// initialized in the order of their definitions.
const UnicodeString kEmpty;

// Rows are looked up by name, so their order is free. A name listed twice would still be found
// twice, but would make the table longer than the number of registered parameters and fail the
// count in expectTable.
const Row kCeramicRows[] = {
    {"ceramic_type", 0},
    {"ceramic_color", lum::Vec4f{0.0f, 0.0f, 0.0f, 1.0f}},
    {"ceramic_application", 0},
    {"ceramic_bump", 0},
    {"ceramic_bump_map", TextureOnly{}},
    {"ceramic_bump_amount", 1.0f},
    {"ceramic_pattern", 0},
    {"ceramic_pattern_map", TextureOnly{}},
    {"ceramic_pattern_amount", 3.0f},
    {"ceramic_color_by_object", false},
};

// The concrete colour's default is the library's own choice; only its type is part of the contract.
const Row kConcreteRows[] = {
    {"concrete_finish", -1},
    {"concrete_sealant", 0},
    {"concrete_brightmode", 0},
    {"concrete_bump_amount", 0.1f},
    {"concrete_bump_map", TextureOnly{}},
    {"concrete_bm_map", TextureOnly{}},
    {"broom_curved", kEmpty},
    {"broom_straight", kEmpty},
    {"concrete_color_by_object", false},
};

// Note the differing types: the average colour has three components while the diffuse colour has
// four, and the bump map here is a colour with a default of mid grey, where other kinds have a
// parameter that holds only a texture.
const Row kGenericRows[] = {
    {"use_average_diffuse_color", false},
    {"average_diffuse_color", lum::Vec3f{0.0f, 0.0f, 0.0f}},
    {"generic_diffuse", lum::Vec4f{0.0f, 0.0f, 0.0f, 1.0f}},
    {"generic_diffuse_image_fade", 1.0f},
    {"generic_reflectivity_at_0deg", 0.0f},
    {"generic_reflectivity_at_90deg", 0.0f},
    {"generic_glossiness", 0.0f},
    {"generic_is_metal", false},
    {"generic_transparency", 0.0f},
    {"generic_transparency_image_fade", 1.0f},
    {"generic_refraction_index", 1.0f},
    {"generic_refraction_translucency_weight", 0.0f},
    {"generic_cutout_opacity", 1.0f},
    {"generic_backface_cull", false},
    {"generic_self_illum_luminance", 0.0f},
    {"generic_self_illum_color_temperature", 6500.0f},
    {"generic_self_illum_filter_map", lum::Vec4f{1.0f, 1.0f, 1.0f, 1.0f}},
    {"generic_bump_amount", 0.0f},
    {"generic_bump_map", lum::Vec4f{0.5f, 0.5f, 0.5f, 1.0f}},
    {"generic_disable_reflections", false},
    {"color_by_object", false},
};

// The wood colour itself is only a texture, so the tint is the one plain colour of this kind. Its
// switch is an int, unlike the bool used for colour by object.
const Row kHardwoodRows[] = {
    {"hardwood_color", TextureOnly{}},
    {"hardwood_tint_enabled", 0},
    {"hardwood_tint_color", lum::Vec4f{0.0f, 0.0f, 0.0f, 1.0f}},
    {"hardwood_finish", 0},
    {"hardwood_application", 0},
    {"hardwood_imperfections", 0},
    {"hardwood_imperfections_amount", 0.0f},
    {"hardwood_imperfections_shader", TextureOnly{}},
    {"hardwood_color_by_object", false},
};

// This kind scales its pattern by a height where others have an amount, and its colour starts at a
// light grey instead of black.
const Row kMasonryRows[] = {
    {"masonrycmu_type", 0},
    {"masonrycmu_application", 0},
    {"masonrycmu_color", lum::Vec4f{0.7f, 0.7f, 0.7f, 1.0f}},
    {"masonrycmu_pattern", 0},
    {"masonrycmu_pattern_height", 1.0f},
    {"masonrycmu_pattern_map", TextureOnly{}},
    {"masonrycmu_color_by_object", false},
};

const Row kPlasticVinylRows[] = {
    {"plasticvinyl_type", 0},
    {"plasticvinyl_application", 0},
    {"plasticvinyl_color", lum::Vec4f{0.886f, 0.486f, 0.016f, 1.0f}},
    {"plasticvinyl_bump", 0},
    {"plasticvinyl_pattern", 0},
    {"plasticvinyl_bump_amount", 1.0f},
    {"plasticvinyl_pattern_amount", 1.0f},
    {"plasticvinyl_bump_map", TextureOnly{}},
    {"plasticvinyl_pattern_map", TextureOnly{}},
    {"plasticvinyl_color_by_object", false},
};

// The three names ending in "_tex" are text parameters, whereas the colour and the bump and
// pattern maps are parameters that hold only a texture.
const Row kStoneRows[] = {
    {"stone_application", 0},       {"stone_pattern", 0},
    {"stone_pattern_amount", 3.0f}, {"stone_bump_map", TextureOnly{}},
    {"stone_bump_amount", 1.0f},    {"stone_bump", 0},
    {"stone_color", TextureOnly{}}, {"stone_pattern_map", TextureOnly{}},
    {"granite_tex", kEmpty},        {"stonewall_tex", kEmpty},
    {"marble_tex", kEmpty},         {"stone_color_by_object", false},
};

const Row kWallPaintRows[] = {
    {"wallpaint_application", 0},
    {"wallpaint_color", lum::Vec4f{0.0f, 0.0f, 0.0f, 1.0f}},
    {"wallpaint_finish", 0},
    {"wallpaint_color_by_object", false},
};

// Widens the name for the lookup. The container keeps ownership of the result, and callers must be
// ready for null: expectRow asserts on it, and the concrete colour check passes it through
// dynamic_cast, which turns null into null.
const ulsi::AParameter* parameterNamed(const ulsi::ParameterContainer& container, const char* name)
{
    UnicodeString wide;
    wide.overwriteFromNarrowChar(name);
    return container.getParameter(wide);
}

// Walks the iterators to count everything registered, inherited parameters included, which is why
// expectTable works with a difference of two counts.
int registeredCount(const ulsi::ParameterContainer& container)
{
    int count = 0;
    for (auto it = container.begin(); it != container.end(); ++it)
        ++count;
    return count;
}

// The cast to Parameter<T> fails for a parameter of any other value type, so an int default of 0
// cannot pass for a float of 0. The comparison is made with == inside EXPECT_TRUE, so T needs no
// printing support.
template <typename T> void expectValue(const ulsi::AParameter* parameter, const T& expected)
{
    const auto* typed = dynamic_cast<const ulsi::Parameter<T>*>(parameter);
    ASSERT_NE(typed, nullptr) << "another value type";
    EXPECT_TRUE(typed->value() == expected);
}

void expectRow(const ulsi::ParameterContainer& container, const Row& row)
{
    SCOPED_TRACE(row.name);
    const ulsi::AParameter* parameter = parameterNamed(container, row.name);
    // A failed ASSERT leaves only this function, so expectTable still goes on to the remaining
    // rows.
    ASSERT_NE(parameter, nullptr) << "not registered";
    EXPECT_FALSE(parameter->hasLinkedTexture());
    std::visit(
        [parameter](const auto& expected) {
            using T = std::decay_t<decltype(expected)>;
            // Has to be decided at compile time: the lambda is instantiated for every alternative
            // of the variant, and TextureOnly has no == that expectValue could use.
            if constexpr (std::is_same_v<T, TextureOnly>)
                EXPECT_NE(dynamic_cast<const ulsi::ParameterTexture*>(parameter), nullptr) << "holds a value";
            else
                expectValue(parameter, expected);
        },
        row.value);
}

// Checks each row and then that no further parameters exist. The parameter called unlisted allows
// for names that are registered but have no fixed default in the table; leaving it at 0 makes the
// table complete.
template <typename Kind, std::size_t N> void expectTable(const Row (&rows)[N], int unlisted = 0)
{
    // Supplies the number of parameters inherited from the Ward base. Taking it off leaves those
    // the kind adds itself: ten for ceramic, which matches its ten rows.
    Stackable<ulsi::AWardMaterial> bare;
    Stackable<Kind> material;
    for (const Row& row : rows)
        expectRow(material, row);
    EXPECT_EQ(registeredCount(material) - registeredCount(bare), static_cast<int>(N) + unlisted)
        << "a kind registers its own rows and nothing more";
}

TEST(WardKindsConformance, EveryKindRegistersItsTableAtItsDefaults)
{
    expectTable<ulsi::CeramicWardMaterial>(kCeramicRows);
    // The one unlisted parameter is "concrete_color", whose type is checked further down; nine
    // rows plus one gives the ten that the kind adds.
    expectTable<ulsi::ConcreteWardMaterial>(kConcreteRows, 1);
    expectTable<ulsi::GenericWardMaterial>(kGenericRows);
    expectTable<ulsi::HardwoodWardMaterial>(kHardwoodRows);
    expectTable<ulsi::MasonryCMUWardMaterial>(kMasonryRows);
    expectTable<ulsi::PlasticVinylWardMaterial>(kPlasticVinylRows);
    expectTable<ulsi::StoneWardMaterial>(kStoneRows);
    expectTable<ulsi::WallPaintWardMaterial>(kWallPaintRows);

    Stackable<ulsi::ConcreteWardMaterial> concrete;
    // The pointer is kept over the set and clear calls below, so the parameter object must stay
    // the same one while its value changes.
    const auto* colour =
        dynamic_cast<const ulsi::Parameter<lum::Vec4f>*>(parameterNamed(concrete, "concrete_color"));
    ASSERT_NE(colour, nullptr);
    EXPECT_FALSE(colour->hasLinkedTexture());
    concrete.set_concrete_color(lum::Vec4f{0.1f, 0.2f, 0.3f, 0.4f});
    concrete.clear_concrete_color();
    EXPECT_TRUE(colour->value() == concrete.get_concrete_color())
        << "clear_ restores the constructor's colour";
    // Compares with a material whose colour was never set, which shows that clearing did not leave
    // the 0.1, 0.2, 0.3, 0.4 from above in place.
    Stackable<ulsi::ConcreteWardMaterial> fresh;
    EXPECT_TRUE(fresh.get_concrete_color() == concrete.get_concrete_color());
}

// The library started over an in-memory reader with generated shaders and a chosen linearization.
class WardKindsConformanceTest : public ::testing::Test {
protected:
    void SetUp() override { start(ulsi::ShaderOptions::LinearizationTexturesAndParameters); }
    void TearDown() override
    {
        // Debug variables belong to the process and not to a material, so values set by one test
        // would otherwise reach the updates of the next.
        resetHardwoodVariables();
        ulsi::AShader::shutdown();
    }

    // Can be called again within a test to change the mode. No material may be alive at that
    // moment, which the tests ensure by letting each one go out of scope first.
    void start(ulsi::ShaderOptions::LinearizationMode mode)
    {
        ulsi::AShader::shutdown();
        ulsi::ShaderOptions options;
        options.InputColorLinearization(mode);
        // The library is given the address of the fixture's reader, so TearDown has to shut the
        // library down before the fixture is destroyed.
        ulsi::AShader::init(&reader, UnicodeString(), nullptr, nullptr, nullptr, &options);
        ulsi::usePrecompiledShaders.set("false");
        lum::recorder::reset();
    }

    // Writes back the same defaults that the registration test expects, as text, since DVar::set
    // takes its values in that form.
    static void resetHardwoodVariables()
    {
        for (const char* name :
             {"hardwood_reflectivity", "hardwood_second_specular_roughness", "hardwood_second_reflectivity"})
            ulsi::DVar::set(name, "-1");
        ulsi::DVar::set("skipSecondSpecular", "false");
    }

    ulsi_test::InMemoryImageReader reader;
};

using ulsi_test::listingsNamed;

TEST_F(WardKindsConformanceTest, HardwoodDebugVariablesAreRegisteredAtTheirDefaults)
{
    struct Case {
        const char* name;
        const char* type;
        // Counts only for the double rows; a bool row is compared with the text "false" instead.
        double value;
        std::size_t variables; // the metal material has its own "skipSecondSpecular"
    };
    const Case cases[] = {
        {"hardwood_reflectivity", "double", -1.0, 1},
        {"hardwood_second_specular_roughness", "double", -1.0, 1},
        {"hardwood_second_reflectivity", "double", -1.0, 1},
        {"skipSecondSpecular", "bool", 0.0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<ulsi::DVarListing> rows = listingsNamed(c.name);
        // More than one variable may share a name, so the number is checked before every listing
        // found is compared.
        ASSERT_EQ(rows.size(), c.variables);
        for (const ulsi::DVarListing& row : rows) {
            EXPECT_EQ(row.typeHint, c.type);
            // Doubles are parsed before the comparison, so the way the text is formatted, such as
            // -1 or -1.000, makes no difference.
            if (row.typeHint == "bool")
                EXPECT_EQ(row.value, "false");
            else
                EXPECT_EQ(std::strtod(row.value.c_str(), nullptr), c.value) << row.value;
        }
    }
}

// An override file names the variables; both variables called "skipSecondSpecular" take its line.
TEST_F(WardKindsConformanceTest, OverrideFileReachesTheHardwoodTranslation)
{
    // Must be a writable array, because mkstemp replaces the six X characters in place with the
    // name it chose.
    char path[] = "/tmp/ward-kinds-overrides-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    // The bool is written as 1 in the file but is listed as "true" afterwards.
    const std::string lines = "hardwood_reflectivity=0.5\nskipSecondSpecular=1\n";
    ASSERT_EQ(write(fd, lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
    close(fd);
    ulsi::applyOverrideFile(path);
    // The values now live in the variables, so the file can go before any material is updated.
    std::remove(path);

    for (const ulsi::DVarListing& row : listingsNamed("skipSecondSpecular"))
        EXPECT_EQ(row.value, "true");
    // The reflectivity override is expected whatever the finish, so it is tried with 0 and with 2,
    // a finish that has no second lobe.
    for (int finish : {0, 2}) {
        SCOPED_TRACE(finish);
        Owned<ulsi::HardwoodWardMaterial> wood(new ulsi::HardwoodWardMaterial());
        wood->set_hardwood_finish(finish);
        wood->update();
        EXPECT_EQ(wood->get_ward_reflectivity(), 0.5f);
        EXPECT_FALSE(wood->get_ward_use_second_specular());
    }
}

// A second-lobe setting reaches nothing while the finish has no second lobe.
TEST_F(WardKindsConformanceTest, SecondLobeVariablesNeedAGlossyFinish)
{
    // Both values differ from what is expected below, so either one leaking into the material
    // would be seen.
    ulsi::DVar::set("hardwood_second_reflectivity", "0.7");
    ulsi::DVar::set("hardwood_second_specular_roughness", "0.5");
    for (int finish : {2, 3}) {
        SCOPED_TRACE(finish);
        Owned<ulsi::HardwoodWardMaterial> wood(new ulsi::HardwoodWardMaterial());
        wood->set_hardwood_finish(finish);
        wood->update();
        EXPECT_FALSE(wood->get_ward_use_second_specular());
        // White and 0.2 are what the Ward parameters hold when the translation leaves them alone,
        // instead of the 0.7 and 0.5 set in the variables.
        EXPECT_EQ(wood->get_ward_second_specular_color(), (lum::Vec4f{1.0f, 1.0f, 1.0f, 1.0f}));
        EXPECT_EQ(wood->get_ward_second_specular_roughness(), 0.2f);
    }
}

// The expected sRGB decoding, independent of the library. At or below 0.04045 the curve is a
// straight line, so 0.02 gives about 0.00155; above it the power applies, so 0.5 gives about
// 0.214.
float srgb(float c)
{
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

// Which Ward colour a kind's colour parameter becomes, for one input colour.
struct ColourCase {
    const char* what;
    // Builds a fresh material, sets the one colour, updates and returns the resulting Ward colour
    // by value, so nothing of the material outlives the call.
    std::function<lum::Vec4f(const lum::Vec4f&)> translate;
    bool alphaIsOne; // the average colour has no alpha of its own
};

// The table is built on first use and then shared. It holds only functions, so it can be reused
// after the library has been restarted in another mode.
const std::vector<ColourCase>& colourCases()
{
    static const std::vector<ColourCase> cases = {
        {"ceramic_color",
         [](const lum::Vec4f& c) {
             Owned<ulsi::CeramicWardMaterial> m(new ulsi::CeramicWardMaterial());
             m->set_ceramic_color(c);
             m->update();
             return m->get_ward_diffuse_color();
         },
         false},
        {"concrete_color",
         [](const lum::Vec4f& c) {
             Owned<ulsi::ConcreteWardMaterial> m(new ulsi::ConcreteWardMaterial());
             m->set_concrete_color(c);
             m->update();
             return m->get_ward_diffuse_color();
         },
         false},
        {"generic_diffuse",
         [](const lum::Vec4f& c) {
             Owned<ulsi::GenericWardMaterial> m(new ulsi::GenericWardMaterial());
             m->set_generic_diffuse(c);
             m->update();
             return m->get_ward_diffuse_color();
         },
         false},
        {"average_diffuse_color",
         [](const lum::Vec4f& c) {
             Owned<ulsi::GenericWardMaterial> m(new ulsi::GenericWardMaterial());
             // Without this switch the average colour would not be the one that becomes the
             // diffuse colour.
             m->set_use_average_diffuse_color(true);
             m->set_average_diffuse_color(lum::Vec3f{c.x, c.y, c.z});
             m->update();
             return m->get_ward_diffuse_color();
         },
         true},
        {"hardwood_tint_color",
         [](const lum::Vec4f& c) {
             Owned<ulsi::HardwoodWardMaterial> m(new ulsi::HardwoodWardMaterial());
             m->set_hardwood_tint_enabled(1);
             m->set_hardwood_tint_color(c);
             m->update();
             // The tint arrives as the image fade colour and not as the diffuse colour, because
             // the wood's own colour comes from an image.
             return m->get_ward_image_fade_color();
         },
         false},
    };
    return cases;
}

// Colour parameters are sRGB: linearized, alpha copied, only while the mode converts parameters.
TEST_F(WardKindsConformanceTest, ColourParametersAreLinearizedByTheMode)
{
    // Two channels lie on the curved part of sRGB and 0.02 on its straight part, so both branches
    // are covered. The alpha differs from one, which tells a copied alpha from a default.
    const lum::Vec4f input{0.5f, 0.25f, 0.02f, 0.75f};
    struct Mode {
        ulsi::ShaderOptions::LinearizationMode mode;
        bool converts;
    };
    const Mode modes[] = {
        {ulsi::ShaderOptions::LinearizationTexturesAndParameters, true},
        {ulsi::ShaderOptions::LinearizationTexturesOnly, false},
        {ulsi::ShaderOptions::LinearizationNone, false},
    };
    for (const Mode& mode : modes) {
        start(mode.mode);
        for (const ColourCase& c : colourCases()) {
            SCOPED_TRACE(testing::Message() << c.what << " mode " << mode.mode);
            const lum::Vec4f got = c.translate(input);
            // In the converting mode the expected channels are about 0.214, 0.051 and 0.00155; in
            // the other two they equal the input.
            const auto channel = [&](float v) { return mode.converts ? srgb(v) : v; };
            EXPECT_NEAR(got.x, channel(input.x), 1e-6f);
            EXPECT_NEAR(got.y, channel(input.y), 1e-6f);
            EXPECT_NEAR(got.z, channel(input.z), 1e-6f);
            EXPECT_EQ(got.w, c.alphaIsOne ? 1.0f : input.w);
        }
    }
}

// The self-illumination filter colour is sRGB as well; its alpha is the glow's alpha.
TEST_F(WardKindsConformanceTest, SelfIlluminationFilterColourIsLinearized)
{
    for (bool converts : {true, false}) {
        SCOPED_TRACE(converts);
        start(converts ? ulsi::ShaderOptions::LinearizationTexturesAndParameters
                       : ulsi::ShaderOptions::LinearizationNone);
        Owned<ulsi::GenericWardMaterial> generic(new ulsi::GenericWardMaterial());
        // Luminance and temperature both move away from their defaults of 0 and 6500; with a
        // luminance of 0 there would be no glow to compare.
        generic->set_generic_self_illum_luminance(2.0f);
        generic->set_generic_self_illum_color_temperature(4000.0f);
        generic->set_generic_self_illum_filter_map(lum::Vec4f{0.5f, 0.5f, 0.5f, 0.25f});
        generic->update();
        // Computed with a white filter, so that the filter colour can be multiplied in separately
        // below. This pins down the order: the filter is linearized first and only then scales the
        // glow.
        const lum::Vec3f glow = ulsi::InterfaceUtil::kelvin2RGB(4000.0f, 2.0f, lum::Vec3f{1.0f, 1.0f, 1.0f});
        const float filter = converts ? srgb(0.5f) : 0.5f;
        const lum::Vec4f got = generic->get_ward_additional_color();
        // With conversion each channel is about 0.214 times the glow, otherwise 0.5 times. The
        // tolerance is wider than for plain colours because the product adds rounding of its own.
        EXPECT_NEAR(got.x, filter * glow.x, 1e-5f);
        EXPECT_NEAR(got.y, filter * glow.y, 1e-5f);
        EXPECT_NEAR(got.z, filter * glow.z, 1e-5f);
        EXPECT_EQ(got.w, 0.25f);
    }
}

ulsi::TextureInfo_UnifiedBitmap bitmapOf(const wchar_t* path)
{
    ulsi::TextureInfo_UnifiedBitmap bitmap;
    bitmap.set_fileName(UnicodeString(path));
    return bitmap;
}

// Gives an empty name for a null link or for one that is not a bitmap, so a missing link shows up
// as a failed comparison and not as a crash.
UnicodeString linkedFile(const ulsi::TextureInfo* linked)
{
    const auto* bitmap = dynamic_cast<const ulsi::TextureInfo_UnifiedBitmap*>(linked);
    return bitmap != nullptr ? bitmap->get_fileName() : UnicodeString();
}

// Each generic scalar hands its image to its Ward parameter at every update, whatever its value; a dropped
// image is dropped on the Ward side as well.
TEST_F(WardKindsConformanceTest, GenericLinksFollowTheirParametersWhateverTheirValues)
{
    using Generic = ulsi::GenericWardMaterial;
    struct Case {
        const char* what;
        void (Generic::*link)(const ulsi::TextureInfo*);
        void (Generic::*unlink)();
        // The getters are declared on the Ward base; a pointer to a base member converts to one of
        // the derived class, which lets them share a table with the generic setters.
        const ulsi::TextureInfo* (Generic::*ward)() const;
    };
    const Case cases[] = {
        {"transparency", &Generic::set_linked_texture_generic_transparency,
         &Generic::clear_linked_texture_generic_transparency, &Generic::get_linked_texture_ward_transparent},
        {"translucency", &Generic::set_linked_texture_generic_refraction_translucency_weight,
         &Generic::clear_linked_texture_generic_refraction_translucency_weight,
         &Generic::get_linked_texture_ward_translucency},
        {"reflectivity at 0", &Generic::set_linked_texture_generic_reflectivity_at_0deg,
         &Generic::clear_linked_texture_generic_reflectivity_at_0deg,
         &Generic::get_linked_texture_ward_brdf00_reflectivity},
        {"reflectivity at 90", &Generic::set_linked_texture_generic_reflectivity_at_90deg,
         &Generic::clear_linked_texture_generic_reflectivity_at_90deg,
         &Generic::get_linked_texture_ward_brdf90_reflectivity},
        {"bump amount", &Generic::set_linked_texture_generic_bump_amount,
         &Generic::clear_linked_texture_generic_bump_amount,
         &Generic::get_linked_texture_ward_normal0_amount},
        {"diffuse", &Generic::set_linked_texture_generic_diffuse,
         &Generic::clear_linked_texture_generic_diffuse, &Generic::get_linked_texture_ward_diffuse_color},
    };
    const auto image = bitmapOf(L"image.png");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The scalar values stay at their defaults, many of them 0, so a link that was copied only
        // for a value in use would fail here.
        Owned<Generic> generic(new Generic());
        ((*generic).*c.link)(&image);
        generic->update();
        // Compared by file name and not by address, so it does not matter whether the Ward side
        // holds the same object or a copy.
        const ulsi::TextureInfo* copied = ((*generic).*c.ward)();
        EXPECT_TRUE(linkedFile(copied) == UnicodeString(L"image.png"));
        ((*generic).*c.unlink)();
        // Dropping the image changes only the generic parameter; the Ward side follows at the next
        // update, so a second one is needed.
        generic->update();
        EXPECT_EQ(((*generic).*c.ward)(), nullptr);
    }
    // Uses a new material whose transparency value is still 0, so that only the image could have
    // made it transparent.
    Owned<Generic> generic(new Generic());
    generic->set_linked_texture_generic_transparency(&image);
    generic->update();
    EXPECT_FALSE(generic->get_ward_is_transparent()) << "an image alone does not make it transparent";
}

// The colour images of ceramic and concrete become the diffuse image; their colour-by-object switches and
// the generic and hardwood ones reach "ward_color_by_object".
TEST_F(WardKindsConformanceTest, ColourImagesAndColourByObjectReachTheWardParameters)
{
    const auto image = bitmapOf(L"colour.png");
    struct Case {
        const char* what;
        // Returns a new material that the caller has to own; the test hands it to Owned at once.
        std::function<ulsi::AWardMaterial*(bool)> make; // with or without image and switch
        bool copiesImage;
    };
    const Case cases[] = {
        {"ceramic",
         [&image](bool on) {
             auto* m = new ulsi::CeramicWardMaterial();
             if (on) m->set_linked_texture_ceramic_color(&image);
             m->set_ceramic_color_by_object(on);
             return m;
         },
         true},
        {"concrete",
         [&image](bool on) {
             auto* m = new ulsi::ConcreteWardMaterial();
             if (on) m->set_linked_texture_concrete_color(&image);
             m->set_concrete_color_by_object(on);
             return m;
         },
         true},
        {"generic",
         [](bool on) {
             auto* m = new ulsi::GenericWardMaterial();
             m->set_color_by_object(on);
             return m;
         },
         false},
        {"hardwood",
         [](bool on) {
             auto* m = new ulsi::HardwoodWardMaterial();
             m->set_hardwood_color_by_object(on);
             return m;
         },
         false},
    };
    for (const Case& c : cases) {
        for (bool on : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.what << " " << on);
            Owned<ulsi::AWardMaterial> material(c.make(on));
            // Set to the opposite of the expected value, so the check passes only if the update
            // writes the switch. With on being true it starts as false and must end as true.
            material->set_ward_color_by_object(!on);
            // An image already linked on the Ward side, which the update has to replace or remove.
            // It is declared in the loop body, so it exists for as long as the update and the
            // checks need it.
            const auto stale = bitmapOf(L"stale.png");
            material->set_linked_texture_ward_diffuse_color(&stale);
            material->update();
            EXPECT_EQ(material->get_ward_color_by_object(), on);
            // For generic and hardwood only the switch is checked, as their cases set no colour
            // image.
            if (!c.copiesImage) continue;
            if (on)
                EXPECT_TRUE(linkedFile(material->get_linked_texture_ward_diffuse_color()) ==
                            UnicodeString(L"colour.png"));
            else
                EXPECT_FALSE(material->has_linked_texture_ward_diffuse_color())
                    << "no image replaces the old";
        }
    }
}

} // namespace
