/*
 * Checks how update() turns the generic settings of a GenericWardMaterial into its ward
 * parameters. The tests follow one pattern: build a material, set generic inputs or leave the
 * defaults, call update(), then read the ward getters. Several call update() again on the same
 * object to tell values that follow their input from values that stay once set. Others preset ward
 * fields first, to show which ones update() overwrites and which it leaves alone. The last test
 * goes a step further and uses the recorder to check shader compiles and uniform uploads.
 */
#include "UlvoLumoraShaderInterface/InterfaceUtil.h"
#include "UlvoLumoraShaderInterface/WardKinds.h"
#include "materials/ward/WardKindTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ulsi = Ulvo::LumoraShaderInterface;

namespace {

using ulsi::UnicodeString;
using ward_kind_test::bitmapOf;
using ward_kind_test::linkedFile;
using ward_kind_test::makeInterface;

class GenericWardMaterialTest : public ward_kind_test::WardKindTest {};

// Passed to kelvin2RGB for each expected glow, so the effect of a filter colour is written out by
// hand in the expected vectors instead.
const lum::Vec3f kWhite{1.0f, 1.0f, 1.0f};

// Returns false as soon as one component, alpha included, is infinite or NaN.
bool finite(const lum::Vec4f& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w);
}

// No setter runs before update(), so these values pin what a host gets from an untouched material.
TEST_F(GenericWardMaterialTest, DefaultsTranslateIntoTheWardParameters)
{
    auto generic = makeInterface<ulsi::GenericWardMaterial>();
    generic->update();
    EXPECT_EQ(generic->get_ward_diffuse_color(), (lum::Vec4f{0.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(generic->get_ward_additional_color(), (lum::Vec4f{0.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(generic->get_ward_brdf_curve_power(), 5.0f);
    EXPECT_EQ(generic->get_ward_image_fade_enable(), 1);
    EXPECT_EQ(generic->get_ward_image_fade(), 1.0f);
    // A default fade of 1 goes through the same quadratic as in the next test: 2.2513 - 1.2464 -
    // 0.0048 = 1.0001. The tolerance absorbs float rounding.
    EXPECT_NEAR(generic->get_ward_transparency_image_fade(), 1.0001f, 1e-6f);
    EXPECT_TRUE(generic->get_ward_cosine_uses_bump());
    EXPECT_TRUE(generic->get_ward_use_diffuse_color_outside_texture());
    EXPECT_FALSE(generic->get_ward_is_transparent());
    EXPECT_FALSE(generic->get_ward_normal0_enable());
    EXPECT_FALSE(generic->get_ward_cutout_enable());
}

// Each input gets its own value, so a setting routed to the wrong ward parameter shows up as a
// mismatch. The glossiness has both a number and an image, and both must arrive.
TEST_F(GenericWardMaterialTest, ScalarsAndTheirLinksReachTheWardParameters)
{
    const auto image = bitmapOf(L"gloss.png");
    auto generic = makeInterface<ulsi::GenericWardMaterial>();
    generic->set_generic_reflectivity_at_0deg(0.2f);
    generic->set_generic_reflectivity_at_90deg(0.8f);
    generic->set_generic_glossiness(0.6f);
    generic->set_linked_texture_generic_glossiness(&image);
    generic->set_generic_is_metal(true);
    generic->set_generic_refraction_index(1.5f);
    generic->set_generic_refraction_translucency_weight(0.25f);
    generic->set_generic_transparency_image_fade(0.5f);
    generic->set_color_by_object(true);
    generic->update();
    EXPECT_EQ(generic->get_ward_brdf00_reflectivity(), 0.2f);
    EXPECT_EQ(generic->get_ward_brdf90_reflectivity(), 0.8f);
    EXPECT_EQ(generic->get_ward_glossiness(), 0.6f);
    EXPECT_TRUE(linkedFile(generic->get_linked_texture_ward_glossiness()) == UnicodeString(L"gloss.png"));
    EXPECT_TRUE(generic->get_ward_is_metal());
    EXPECT_EQ(generic->get_ward_trans_ior(), 1.5f);
    EXPECT_EQ(generic->get_ward_translucency(), 0.25f);
    // With a fade of 0.5 this is 1.12565 - 0.3116 - 0.0048, about 0.80925. The comparison is
    // exact, so regrouping the terms in the implementation can change the last bit and fail here.
    EXPECT_EQ(generic->get_ward_transparency_image_fade(), 2.2513f * 0.5f - 1.2464f * 0.5f * 0.5f - 0.0048f);
    EXPECT_TRUE(generic->get_ward_color_by_object());

    // Clearing touches the generic link only; the second update() has to carry the removal over to
    // the ward link.
    generic->clear_linked_texture_generic_glossiness();
    generic->update();
    EXPECT_FALSE(generic->has_linked_texture_ward_glossiness())
        << "a dropped link is dropped on the Ward side";
}

TEST_F(GenericWardMaterialTest, SelfIlluminationFollowsLuminanceTemperatureAndFilter)
{
    struct Case {
        float luminance;
        bool glows;
    };
    // The two small luminances bracket the cutoff: at 0.0001 the additional colour stays opaque
    // black, at 0.0002 it already glows. A new material per case keeps one result from leaking
    // into the next.
    for (const Case& c : {Case{0.0001f, false}, Case{0.0002f, true}, Case{50.0f, true}}) {
        SCOPED_TRACE(c.luminance);
        auto generic = makeInterface<ulsi::GenericWardMaterial>();
        generic->set_generic_self_illum_luminance(c.luminance);
        generic->set_generic_self_illum_color_temperature(3000.0f);
        generic->set_generic_self_illum_filter_map(lum::Vec4f{1.0f, 0.0f, 1.0f, 0.5f});
        generic->update();
        const lum::Vec3f glow = ulsi::InterfaceUtil::kelvin2RGB(3000.0f, c.luminance, kWhite);
        // The filter multiplies the glow channel by channel and supplies the alpha. With the
        // filter 1, 0, 1, 0.5, red and blue pass unchanged, green becomes 0 and alpha is 0.5.
        const lum::Vec4f expected =
            c.glows ? lum::Vec4f{glow.x, 0.0f, glow.z, 0.5f} : lum::Vec4f{0.0f, 0.0f, 0.0f, 1.0f};
        EXPECT_EQ(generic->get_ward_additional_color(), expected);
    }

    // A filter image replaces the filter colour.
    const auto filter = bitmapOf(L"filter.png");
    auto generic = makeInterface<ulsi::GenericWardMaterial>();
    generic->set_generic_self_illum_luminance(10.0f);
    // The luminance is divided by the photometric scale, so 10 / 2 gives the 5 used in the
    // expected glow. No temperature is set here, so the expected 6500 also pins the default.
    generic->set_photometric_scale(2.0f);
    // Black with alpha 0.5 would extinguish the glow if it were still applied. The expected full
    // glow with alpha 1 shows that the linked image takes the place of the whole colour, alpha
    // included.
    generic->set_generic_self_illum_filter_map(lum::Vec4f{0.0f, 0.0f, 0.0f, 0.5f});
    generic->set_linked_texture_generic_self_illum_filter_map(&filter);
    generic->update();
    const lum::Vec3f glow = ulsi::InterfaceUtil::kelvin2RGB(6500.0f, 5.0f, kWhite);
    EXPECT_EQ(generic->get_ward_additional_color(), (lum::Vec4f{glow.x, glow.y, glow.z, 1.0f}));
    EXPECT_TRUE(linkedFile(generic->get_linked_texture_ward_additional_color()) ==
                UnicodeString(L"filter.png"));
}

// A photometric scale of 0 would make the glow infinite; the luminance is then taken as it stands.
TEST_F(GenericWardMaterialTest, PhotometricScaleOfZeroSendsAFiniteGlow)
{
    // Negative zero compares equal to zero but divides to negative infinity. 1e-40f is not zero,
    // yet 100 / 1e-40 is 1e42, beyond the float range, so a test for zero alone would not catch
    // it.
    for (float scale : {0.0f, -0.0f, 1e-40f}) {
        SCOPED_TRACE(scale);
        auto generic = makeInterface<ulsi::GenericWardMaterial>();
        generic->set_generic_self_illum_luminance(100.0f);
        generic->set_photometric_scale(scale);
        generic->update();
        const lum::Vec3f glow = ulsi::InterfaceUtil::kelvin2RGB(6500.0f, 100.0f, kWhite);
        EXPECT_TRUE(finite(generic->get_ward_additional_color()));
        EXPECT_EQ(generic->get_ward_additional_color(), (lum::Vec4f{glow.x, glow.y, glow.z, 1.0f}));
        const auto sent = lum::recorder::lastUniform(generic->getHandle(), "u_additionalColor");
        // The uniform is checked only when the recorder holds one for this handle; the getter
        // checks above apply either way.
        if (sent) {
            const lum::Vec3f value = sent->asVec3f();
            EXPECT_TRUE(std::isfinite(value.x) && std::isfinite(value.y) && std::isfinite(value.z));
        }
    }
}

// Both updates must run on the same object, because the point is what survives from the first.
// Returning the input to 0 neither clears the transparent flag nor overwrites the stored 0.5.
TEST_F(GenericWardMaterialTest, TransparencyStaysOnceSet)
{
    auto generic = makeInterface<ulsi::GenericWardMaterial>();
    generic->set_generic_transparency(0.5f);
    generic->update();
    EXPECT_TRUE(generic->get_ward_is_transparent());
    EXPECT_EQ(generic->get_ward_transparent(), 0.5f);

    generic->set_generic_transparency(0.0f);
    generic->update();
    EXPECT_TRUE(generic->get_ward_is_transparent());
    EXPECT_EQ(generic->get_ward_transparent(), 0.5f);
}

// A fade of 0 drops the image, keeps the plain diffuse colour and leaves the ward fade fields
// untouched, whatever the average flag says. A nonzero fade writes those fields; the image then
// stays unless the average colour is chosen, which replaces both the image and the plain colour.
TEST_F(GenericWardMaterialTest, ImageFadeDecidesTheDiffuseImage)
{
    struct Case {
        float fade;
        bool useAverage;
        bool keepsImage;
        lum::Vec4f diffuse;
        int fadeEnable;
        float wardFade;
    };
    const lum::Vec4f plain{1.0f, 0.0f, 1.0f, 0.25f};
    // The average colour is set as three components, so the alpha of 1 is supplied by update() and
    // the plain colour's 0.25 is not carried over.
    const lum::Vec4f average{0.0f, 1.0f, 0.0f, 1.0f};
    const Case cases[] = {
        {0.0f, false, false, plain, 7, 0.125f}, // fade settings kept as the host left them
        {0.0f, true, false, plain, 7, 0.125f},
        {0.5f, false, true, plain, 1, 0.5f},
        {0.5f, true, false, average, 1, 0.5f},
    };
    const auto image = bitmapOf(L"diffuse.png");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "fade " << c.fade << " average " << c.useAverage);
        auto generic = makeInterface<ulsi::GenericWardMaterial>();
        // 7 and 0.125 differ from the 1 and 1.0 that a default update() yields, so a field that
        // was overwritten can be told from one that was kept.
        generic->set_ward_image_fade_enable(7);
        generic->set_ward_image_fade(0.125f);
        generic->set_ward_image_fade_modulate_tint(true);
        generic->set_generic_diffuse(plain);
        generic->set_linked_texture_generic_diffuse(&image);
        generic->set_generic_diffuse_image_fade(c.fade);
        generic->set_use_average_diffuse_color(c.useAverage);
        generic->set_average_diffuse_color(lum::Vec3f{0.0f, 1.0f, 0.0f});
        generic->update();
        EXPECT_EQ(generic->get_ward_diffuse_color(), c.diffuse);
        EXPECT_EQ(generic->has_linked_texture_ward_diffuse_color(), c.keepsImage);
        EXPECT_EQ(generic->get_ward_image_fade_enable(), c.fadeEnable);
        EXPECT_EQ(generic->get_ward_image_fade(), c.wardFade);
        // The tint flag was preset to true, so it survives only when the fade is 0; with a fade of
        // 0.5 update() clears it.
        EXPECT_EQ(generic->get_ward_image_fade_modulate_tint(), c.fade == 0.0f);
    }
}

TEST_F(GenericWardMaterialTest, BumpAndCutoutSwitchWithTheirLinks)
{
    const auto bump = bitmapOf(L"bump.png");
    const auto cutout = bitmapOf(L"cutout.png");
    auto generic = makeInterface<ulsi::GenericWardMaterial>();
    generic->set_generic_bump_amount(0.3f);
    generic->set_linked_texture_generic_bump_map(&bump);
    generic->set_linked_texture_generic_cutout_opacity(&cutout);
    generic->update();
    EXPECT_TRUE(generic->get_ward_normal0_enable());
    EXPECT_EQ(generic->get_ward_normal0_amount(), 0.3f);
    EXPECT_TRUE(linkedFile(generic->get_linked_texture_ward_normal0_map()) == UnicodeString(L"bump.png"));
    EXPECT_TRUE(generic->get_ward_cutout_enable());
    EXPECT_TRUE(linkedFile(generic->get_linked_texture_ward_cutout_map()) == UnicodeString(L"cutout.png"));

    // The bump is removed through clear_generic_bump_map and the cutout through its link. Both
    // enable flags go off, but only the normal map loses its ward link.
    generic->clear_generic_bump_map();
    generic->clear_linked_texture_generic_cutout_opacity();
    generic->set_generic_cutout_opacity(0.0f);
    generic->update();
    EXPECT_FALSE(generic->get_ward_normal0_enable());
    EXPECT_FALSE(generic->has_linked_texture_ward_normal0_map());
    EXPECT_FALSE(generic->get_ward_cutout_enable()) << "the value alone does not cut out";
    EXPECT_TRUE(generic->has_linked_texture_ward_cutout_map()) << "the cutout map keeps its link";
}

// The normal1 and procedure channels belong to whoever set them (the decal among them).
TEST_F(GenericWardMaterialTest, LeavesTheChannelsItDoesNotName)
{
    const auto second = bitmapOf(L"second.png");
    auto generic = makeInterface<ulsi::GenericWardMaterial>();
    generic->set_ward_normal1_enable(true);
    generic->set_linked_texture_ward_normal1_map(&second);
    generic->set_ward_normal1_amount(0.6f);
    generic->set_ward_procedure_enable(2);
    generic->set_ward_procedure_tiling(lum::Vec3f{1.0f, 2.0f, 3.0f});
    generic->set_ward_specular_color(lum::Vec4f{0.5f, 0.5f, 0.5f, 1.0f});
    // Neither of these two flags may disturb the preset channels, and the reflectivity still reads
    // 1 with reflections disabled.
    generic->set_generic_backface_cull(true);
    generic->set_generic_disable_reflections(true);
    generic->update();
    EXPECT_TRUE(generic->get_ward_normal1_enable());
    EXPECT_TRUE(linkedFile(generic->get_linked_texture_ward_normal1_map()) == UnicodeString(L"second.png"));
    EXPECT_EQ(generic->get_ward_normal1_amount(), 0.6f);
    EXPECT_EQ(generic->get_ward_procedure_enable(), 2);
    EXPECT_EQ(generic->get_ward_procedure_tiling(), (lum::Vec3f{1.0f, 2.0f, 3.0f}));
    EXPECT_EQ(generic->get_ward_specular_color(), (lum::Vec4f{0.5f, 0.5f, 0.5f, 1.0f}));
    EXPECT_EQ(generic->get_ward_reflectivity(), 1.0f);
}

} // namespace

namespace {

// The kept shader follows every linked graph, bitmaps included: a bitmap linked after the first update
// reaches a new shader text, whose uniforms then all arrive.
TEST_F(GenericWardMaterialTest, BitmapLinkedAfterTheFirstUpdateGetsAShaderThatTakesItsUniforms)
{
    // The image is registered with the reader under the name that is linked later, so its pixels
    // can be found when the texture is needed.
    reader.addImage(ulsi::UnicodeString(L"late.png"),
                    ulsi_test::InMemoryImage::generate(2, 2, 3, ulsi::AImageReader::PixelDataInt8,
                                                       [](int x, int, int) { return 100.0 * x; }));
    auto material = makeInterface<ulsi::GenericWardMaterial>();
    ASSERT_TRUE(material->update());

    const ulsi::TextureInfo_UnifiedBitmap bitmap = bitmapOf(L"late.png");
    material->set_linked_texture_generic_diffuse(&bitmap);
    // Resetting after the first update() leaves that compile out of the count, so the 1 expected
    // below belongs to the newly linked bitmap.
    lum::recorder::reset();
    ASSERT_TRUE(material->update());
    EXPECT_EQ(lum::recorder::shader(material->getHandle()).compileCount, 1) << "made again";
    for (const lum::recorder::UniformCall& call : lum::recorder::uniformCalls(material->getHandle()))
        EXPECT_EQ(call.status, lum::recorder::StatusOk) << call.name;

    // The recorder is not reset again, so the count is cumulative: still 1 means this update()
    // compiled nothing.
    ASSERT_TRUE(material->update());
    EXPECT_EQ(lum::recorder::shader(material->getHandle()).compileCount, 1) << "the same graphs keep it";
}

} // namespace
