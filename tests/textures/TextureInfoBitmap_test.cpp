/*
 * Checks how bitmap and bump-map descriptions are filled from an asset, copied, and replaced by a
 * fallback bitmap. The filling tests are tables: a case sets values on an in-memory asset,
 * createFrom turns it into a description through createTextureInfo, and the getters are compared
 * with a struct of defaults that the case has edited. The clone tests expand the same parameter
 * lists as the accessor tests, so they follow a list that gains a row. The fallback test hands a
 * description and a matrix to CreateFallbackTextureInfo and checks both the returned bitmap and
 * the changed matrix.
 */
#include "UlvoLumoraShaderInterface/TextureInfoBitmap.h"

#include "UlvoLumoraShaderInterface/InterfaceUtil.h"
#include "UlvoLumoraShaderInterface/TextureInfoGradient.h"
#include "UlvoLumoraShaderInterface/TextureInfoProcedural.h"

#include "support/AccessorTable.h"
#include "support/InMemoryAsset.h"
#include "textures/TextureInfoFromAsset.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace ulsi = Ulvo::LumoraShaderInterface;
using halvard::platform::data::units::kUnitFoot;
using halvard::platform::data::units::kUnitInch;
using halvard::platform::data::units::tUnit;
using ulsi::InterfaceUtil;
using ulsi::TextureInfo;
using ulsi::TextureInfo_BumpMap;
using ulsi::TextureInfo_UnifiedBitmap;
using ulsi::UnicodeString;
using ulsi_test::createFrom;
using ulsi_test::InMemoryAsset;
using Ulvo::Kivo::eTextureResolutionHigh;
using Ulvo::Kivo::eTextureResolutionLow;
using Ulvo::Kivo::eTextureResolutionMedium;

namespace {

// Absolute tolerance for one component. Derived values such as 1/12 or a rotated offset carry
// rounding error, while several values that pass straight through are compared exactly.
constexpr float kTolerance = 1e-5f;

// Lets the tables state wrap modes as plain ints. In the asset cases a true repeat flag gives 0
// and a false one gives 2.
TextureInfo_UnifiedBitmap::textureRepeatMode repeatMode(int number)
{
    return static_cast<TextureInfo_UnifiedBitmap::textureRepeatMode>(number);
}

// EXPECT does not stop at the first mismatch, so a wrong x still lets y be reported; what says
// which getter the numbers came from.
void expectNear(const lum::Vec2f& actual, const lum::Vec2f& expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, kTolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, kTolerance) << what;
}

// Some calls pass a braced expected value such as {0, 0, 0}. The type of actual then selects the
// overload.
void expectNear(const lum::Vec3f& actual, const lum::Vec3f& expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, kTolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, kTolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, kTolerance) << what;
}

// Compares by flat index, in the order rows() writes. Element 6 is the first entry of the third
// row, which is where the x translation sits.
void expectNear(const lum::Mat3f& actual, const lum::Mat3f& expected)
{
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(actual[i], expected[i], kTolerance) << "element " << i;
}

// The clone tests below expand these same lists through EXPECT_SAME_VALUES, so a new row also
// needs a working getter and operator== on its type.
ULSI_ACCESSOR_TABLE_TEST(TextureInfoBitmap, TextureInfo_UnifiedBitmap,
                         ULSI_TEXTURE_INFO_UNIFIED_BITMAP_PARAMETERS)
ULSI_ACCESSOR_TABLE_TEST(TextureInfoBitmap, TextureInfo_BumpMap, ULSI_TEXTURE_INFO_BUMP_MAP_PARAMETERS)

// ---- filling from an asset

struct BitmapValues {
    // The initial values are what an empty asset must produce. The first case of the table checks
    // them unedited, and the other cases build on them, so a changed default shows up here first.
    const wchar_t* fileName = L"";
    lum::Vec3f amount{1, 1, 1};
    bool invert = false;
    // 0 is expected both for an absent repeat flag and for a true one; a false flag gives 2.
    int repeatU = 0;
    int repeatV = 0;
    lum::Vec2f scale{1, 1};
    lum::Vec2f offset{0, 0};
    lum::Vec3f angle{0, 0, 0};
};

// Pins the placement arithmetic: scale is the u or v scale divided by the real-world size, and the
// offset is the sum of both offset settings, turned by the angles and then multiplied by that
// scale. Lengths are first brought to inches, the scene unit createFrom asks for.
TEST(TextureInfoBitmap, UnifiedBitmapReadsItsAsset)
{
    // Both functions edit an object the loop has just created, so a case cannot see what an
    // earlier one set.
    struct Case {
        const char* label;
        std::function<void(InMemoryAsset&)> fill;    // lengths stated in inch unless said otherwise
        std::function<void(BitmapValues&)> expected; // changes from the defaults
    };
    // A real-world size of zero has its own case because the size is a divisor. It is taken as 1,
    // so the expected scale stays 1 / 1 = 1.
    const Case cases[] = {
        {"empty asset keeps the defaults", [](InMemoryAsset&) {}, [](BitmapValues&) {}},
        {"image of the requested resolution",
         [](InMemoryAsset& a) {
             // createFrom requests the medium resolution, so the low and high paths are there to
             // show that neither is picked by mistake.
             a.setBitmapPath(eTextureResolutionLow, L"low.png")
                 .setBitmapPath(eTextureResolutionMedium, L"medium.png")
                 .setBitmapPath(eTextureResolutionHigh, L"high.png");
         },
         [](BitmapValues& v) { v.fileName = L"medium.png"; }},
        {"one RGB amount for all three channels",
         [](InMemoryAsset& a) { a.setFloat("unifiedbitmap_RGBAmount", 0.5f); },
         [](BitmapValues& v) {
             v.amount = {0.5f, 0.5f, 0.5f};
         }},
        {"invert", [](InMemoryAsset& a) { a.setBool("unifiedbitmap_Invert", true); },
         [](BitmapValues& v) { v.invert = true; }},
        {"repeat flags become wrap modes 0 and 2",
         [](InMemoryAsset& a) { a.setBool("texture_URepeat", false).setBool("texture_VRepeat", true); },
         [](BitmapValues& v) { v.repeatU = 2; }},
        {"real-world size per axis",
         [](InMemoryAsset& a) {
             // The scale is the reciprocal of the size: 1 / 2 = 0.5 in x and 1 / 4 = 0.25 in y.
             a.setFloatWithUnit("texture_RealWorldScaleX", 2, kUnitInch)
                 .setFloatWithUnit("texture_RealWorldScaleY", 4, kUnitInch);
         },
         [](BitmapValues& v) {
             v.scale = {0.5f, 0.25f};
         }},
        {"one real-world size wins over the per-axis ones",
         [](InMemoryAsset& a) {
             // With the single size of 1 the scale stays {1, 1}. Had the per-axis sizes won, it
             // would be {0.5, 0.25}, so the unchanged defaults do tell the two apart.
             a.setFloatWithUnit("texture_RealWorldScale", 1, kUnitInch)
                 .setFloatWithUnit("texture_RealWorldScaleX", 2, kUnitInch)
                 .setFloatWithUnit("texture_RealWorldScaleY", 4, kUnitInch);
         },
         [](BitmapValues&) {}},
        {"zero real-world size counts as one",
         [](InMemoryAsset& a) { a.setFloatWithUnit("texture_RealWorldScaleX", 0, kUnitInch); },
         [](BitmapValues&) {}},
        {"u and v scale over the real-world size",
         [](InMemoryAsset& a) {
             // x gives 3 / 2 = 1.5. y has no real-world size, so its divisor is 1 and it gives 2 /
             // 1 = 2.
             a.setFloat("texture_UScale", 3)
                 .setFloat("texture_VScale", 2)
                 .setFloatWithUnit("texture_RealWorldScaleX", 2, kUnitInch);
         },
         [](BitmapValues& v) {
             v.scale = {1.5f, 2};
         }},
        {"offsets add, then are scaled",
         [](InMemoryAsset& a) {
             // In x the offsets sum to 0.25 + 0.25 = 0.5, and the scale 1 / 2 brings that to 0.25.
             // In y the scale is 1, so 0.5 stays as it is.
             a.setFloatWithUnit("texture_RealWorldOffsetX", 0.25f, kUnitInch)
                 .setFloat("texture_UOffset", 0.25f)
                 .setFloat("texture_VOffset", 0.5f)
                 .setFloatWithUnit("texture_RealWorldScaleX", 2, kUnitInch);
         },
         [](BitmapValues& v) {
             v.scale = {0.5f, 1};
             v.offset = {0.25f, 0.5f};
         }},
        {"lengths converted to the scene unit",
         [](InMemoryAsset& a) {
             // One foot is 12 inches, so the scale is 1 / 12. The offset is 0.5 foot = 6 inches,
             // and 6 / 12 = 0.5. Without the conversion the scale would have stayed 1.
             a.setFloatWithUnit("texture_RealWorldScaleX", 1, kUnitFoot)
                 .setFloatWithUnit("texture_RealWorldOffsetX", 0.5f, kUnitFoot);
         },
         [](BitmapValues& v) {
             v.scale = {1.0f / 12.0f, 1};
             v.offset = {0.5f, 0};
         }},
        {"u angle enters the offset through the homogeneous term",
         [](InMemoryAsset& a) {
             // Turning about the u axis mixes the constant 1 of the homogeneous coordinate into y,
             // giving -sin(30) = -0.5 although no offset was set. The y scale of 1 / 0.5 = 2 then
             // makes it -1.
             a.setFloat("texture_UAngle", 30).setFloatWithUnit("texture_RealWorldScaleY", 0.5f, kUnitInch);
         },
         [](BitmapValues& v) {
             v.angle = {30, 0, 0};
             v.scale = {1, 2};
             v.offset = {0, -0.5f * 2};
         }},
        {"w angle turns the offset",
         [](InMemoryAsset& a) {
             // A quarter turn takes the offset (1, 0) to (0, 1), which fixes the direction of
             // rotation. The angle itself is still reported in degrees.
             a.setFloat("texture_WAngle", 90).setFloatWithUnit("texture_RealWorldOffsetX", 1, kUnitInch);
         },
         [](BitmapValues& v) {
             v.angle = {0, 0, 90};
             v.offset = {0, 1};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        InMemoryAsset asset("UnifiedBitmap");
        c.fill(asset);
        BitmapValues expected;
        c.expected(expected);

        const std::unique_ptr<TextureInfo_UnifiedBitmap> bitmap =
            createFrom<TextureInfo_UnifiedBitmap>(asset);
        // A failed ASSERT leaves the whole test function, so later cases are not run. The getters
        // below would otherwise go through a null pointer.
        ASSERT_NE(bitmap, nullptr);
        EXPECT_TRUE(bitmap->get_fileName() == UnicodeString(expected.fileName));
        EXPECT_EQ(bitmap->get_amount(), expected.amount);
        EXPECT_EQ(bitmap->get_invert(), expected.invert);
        EXPECT_EQ(bitmap->get_repeatU(), repeatMode(expected.repeatU));
        EXPECT_EQ(bitmap->get_repeatV(), repeatMode(expected.repeatV));
        expectNear(bitmap->get_scale(), expected.scale, "scale");
        expectNear(bitmap->get_offset(), expected.offset, "offset");
        expectNear(bitmap->get_angle(), expected.angle, "angle");
        // Never read from an asset.
        EXPECT_FALSE(bitmap->get_isCube());
        EXPECT_EQ(bitmap->get_gain(), (lum::Vec3f{1, 1, 1}));
    }
}

// Calls set() on a description that already holds values, which createFrom cannot show because it
// starts from a new one. Absent settings are not treated alike: file name, repeat mode and u scale
// keep their current value, but the angles go back to 0.
TEST(TextureInfoBitmap, UnifiedBitmapKeepsWhatTheAssetLacks)
{
    TextureInfo_UnifiedBitmap bitmap;
    bitmap.set_fileName(UnicodeString(L"kept.png"));
    // An asset flag yields 0 or 2, so a 5 that is still there afterwards shows that set() did not
    // write the mode at all.
    bitmap.set_repeatU(repeatMode(5));
    bitmap.set_scale({2, 4});
    bitmap.set_angle({10, 20, 30});
    InMemoryAsset asset("UnifiedBitmap");
    asset.setFloat("texture_VScale", 3);

    // The current v scale of 4 is replaced by 3 / 1 = 3 because the asset states it, while the u
    // scale of 2 has no counterpart in the asset.
    bitmap.set(asset, kUnitInch, eTextureResolutionMedium);
    EXPECT_TRUE(bitmap.get_fileName() == UnicodeString(L"kept.png")) << "no image for the resolution";
    EXPECT_EQ(bitmap.get_repeatU(), repeatMode(5));
    expectNear(bitmap.get_scale(), {2, 3}, "an absent u scale keeps the current one");
    expectNear(bitmap.get_angle(), {0, 0, 0}, "absent angles are 0");
}

// A Hemispherical asset takes another route than UnifiedBitmap: its image comes from a string
// property of its own and not from the per-resolution bitmap paths.
TEST(TextureInfoBitmap, HazeOfAHemisphericalAssetIsABitmapAtItsDefaults)
{
    InMemoryAsset sky("Hemispherical");
    // The false repeat flag is bait. A UnifiedBitmap asset would turn it into mode 2, but here the
    // expected mode stays 0.
    sky.setString("hemispherical_Bitmap", L"sky.hdr").setBool("texture_URepeat", false);
    InMemoryAsset host("Environment");
    host.connect("haze", sky);
    // createTextureInfo returns a raw pointer that the caller must delete, so it goes into a
    // unique_ptr at once. The dynamic_cast below only looks at the object and takes no ownership.
    const std::unique_ptr<TextureInfo> made(
        TextureInfo::createTextureInfo("haze", host, kUnitInch, eTextureResolutionMedium));
    const auto* bitmap = dynamic_cast<const TextureInfo_UnifiedBitmap*>(made.get());
    ASSERT_NE(bitmap, nullptr);
    EXPECT_TRUE(bitmap->get_fileName() == UnicodeString(L"sky.hdr"));
    EXPECT_EQ(bitmap->get_repeatU(), repeatMode(0));
    EXPECT_EQ(bitmap->get_repeatV(), repeatMode(0));
    EXPECT_EQ(bitmap->get_amount(), (lum::Vec3f{1, 1, 1}));
    EXPECT_EQ(bitmap->get_gain(), (lum::Vec3f{1, 1, 1}));
    // The count must be back at zero once the description is made, so the description may not
    // depend on a view of the connected asset staying open.
    EXPECT_EQ(InMemoryAsset::liveConnectedViews(), 0);
}

// Holds two layers of expectation: the bump map reports its real-world size, offset and w angle as
// read, converted to inches, and also the scale, offset and angle derived from them. A case that
// changes an input usually has to state both.
struct BumpValues {
    const wchar_t* fileName = L"";
    int type = 0;
    float depth = 1;
    float normalScale = 1;
    float realWorldScaleX = 1;
    float realWorldOffsetX = 0;
    float wAngle = 0;
    bool repeatU = true;
    bool repeatV = true;
    lum::Vec2f scale{1, 1};
    lum::Vec2f offset{0, 0};
    lum::Vec3f angle{0, 0, 0};
};

// Bump maps follow placement rules that differ from those of the unified bitmap: the u offset is
// added after scaling, the w angle does not turn the offset, and the repeat settings stay bools.
// Helpers shared between the two kinds must keep these differences.
TEST(TextureInfoBitmap, BumpMapReadsItsAsset)
{
    struct Case {
        const char* label;
        std::function<void(InMemoryAsset&)> fill;
        std::function<void(BumpValues&)> expected;
    };
    const Case cases[] = {
        {"empty asset keeps the defaults", [](InMemoryAsset&) {}, [](BumpValues&) {}},
        {"image, type and strengths",
         [](InMemoryAsset& a) {
             a.setBitmapPath(eTextureResolutionMedium, L"bump.png")
                 .setInt("bumpmap_Type", 1)
                 .setFloat("bumpmap_Depth", 0.25f)
                 .setFloat("bumpmap_NormalScale", 3);
         },
         [](BumpValues& v) {
             v.fileName = L"bump.png";
             v.type = 1;
             v.depth = 0.25f;
             v.normalScale = 3;
         }},
        {"real-world size and offsets",
         [](InMemoryAsset& a) {
             // The scale is 1 / 0.5 = 2. Just the real-world offset is scaled, 0.25 * 2 = 0.5, and
             // the u offset of 0.1 is then added to give 0.6. Under the unified bitmap rule the
             // result would be (0.25 + 0.1) * 2 = 0.7.
             a.setFloatWithUnit("bumpmap_RealWorldScaleX", 0.5f, kUnitInch)
                 .setFloatWithUnit("bumpmap_RealWorldOffsetX", 0.25f, kUnitInch)
                 .setFloat("bumpmap_UOffset", 0.1f);
         },
         [](BumpValues& v) {
             v.realWorldScaleX = 0.5f;
             v.realWorldOffsetX = 0.25f;
             v.scale = {2, 1};
             v.offset = {0.6f, 0};
         }},
        {"zero real-world size behaves as one",
         [](InMemoryAsset& a) {
             // The getter still reports the 0 that was read. The replacement by 1 happens in the
             // derived values alone, so the scale is 1 and the offset 0.25 * 1 = 0.25.
             a.setFloatWithUnit("bumpmap_RealWorldScaleX", 0, kUnitInch)
                 .setFloatWithUnit("bumpmap_RealWorldOffsetX", 0.25f, kUnitInch);
         },
         [](BumpValues& v) {
             v.realWorldScaleX = 0;
             v.realWorldOffsetX = 0.25f;
             v.offset = {0.25f, 0};
         }},
        {"u and v scale over the real-world size",
         [](InMemoryAsset& a) { a.setFloat("bumpmap_UScale", 3).setFloat("bumpmap_VScale", 2); },
         [](BumpValues& v) {
             v.scale = {3, 2};
         }},
        {"lengths converted to the scene unit",
         [](InMemoryAsset& a) { a.setFloatWithUnit("bumpmap_RealWorldScaleX", 1, kUnitFoot); },
         [](BumpValues& v) {
             // One foot is reported as 12 inches, and the derived scale is its reciprocal.
             v.realWorldScaleX = 12;
             v.scale = {1.0f / 12.0f, 1};
         }},
        {"w angle turns the pattern, not the offset",
         [](InMemoryAsset& a) {
             // The offset stays {1, 0}; turning it as the unified bitmap does would give about
             // {0.71, 0.71}.
             a.setFloat("bumpmap_WAngle", 45).setFloatWithUnit("bumpmap_RealWorldOffsetX", 1, kUnitInch);
         },
         [](BumpValues& v) {
             v.wAngle = 45;
             v.realWorldOffsetX = 1;
             v.angle = {0, 0, 45};
             v.offset = {1, 0};
         }},
        {"repeat flags", [](InMemoryAsset& a) { a.setBool("bumpmap_URepeat", false); },
         [](BumpValues& v) { v.repeatU = false; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        InMemoryAsset asset("BumpMap");
        c.fill(asset);
        BumpValues expected;
        c.expected(expected);

        const std::unique_ptr<TextureInfo_BumpMap> bump = createFrom<TextureInfo_BumpMap>(asset);
        ASSERT_NE(bump, nullptr);
        EXPECT_TRUE(bump->get_fileName() == UnicodeString(expected.fileName));
        EXPECT_EQ(bump->get_type(), static_cast<TextureInfo_BumpMap::BumpMapType>(expected.type));
        // EXPECT_FLOAT_EQ allows a few representable steps, which suits values that are read or
        // merely converted. The derived placement further down uses the absolute tolerance.
        EXPECT_FLOAT_EQ(bump->get_depth(), expected.depth);
        EXPECT_FLOAT_EQ(bump->get_normalScale(), expected.normalScale);
        EXPECT_FLOAT_EQ(bump->get_realWorldScaleX(), expected.realWorldScaleX);
        EXPECT_FLOAT_EQ(bump->get_realWorldOffsetX(), expected.realWorldOffsetX);
        EXPECT_FLOAT_EQ(bump->get_wAngle(), expected.wAngle);
        EXPECT_EQ(bump->get_repeatU(), expected.repeatU);
        EXPECT_EQ(bump->get_repeatV(), expected.repeatV);
        expectNear(bump->get_scale(), expected.scale, "scale");
        expectNear(bump->get_offset(), expected.offset, "offset");
        expectNear(bump->get_angle(), expected.angle, "angle");
    }
}

// ---- copies

TEST(TextureInfoBitmap, CloneCarriesEveryValueAndNoLinkedTexture)
{
    // The asset values and the setters below move fields away from their defaults. A field left at
    // its default would compare equal even if clone() forgot it.
    InMemoryAsset asset("UnifiedBitmap");
    asset.setBitmapPath(eTextureResolutionMedium, L"wood.png")
        .setFloat("unifiedbitmap_RGBAmount", 0.5f)
        .setBool("unifiedbitmap_Invert", true)
        .setBool("texture_VRepeat", false)
        .setFloat("texture_WAngle", 15)
        .setFloatWithUnit("texture_RealWorldScaleX", 3, kUnitInch)
        .setFloatWithUnit("texture_RealWorldOffsetY", 0.5f, kUnitInch);
    std::unique_ptr<TextureInfo_UnifiedBitmap> bitmap = createFrom<TextureInfo_UnifiedBitmap>(asset);
    ASSERT_NE(bitmap, nullptr);
    // What only the host sets.
    bitmap->set_isCube(true);
    bitmap->set_filter(static_cast<TextureInfo_UnifiedBitmap::textureFilterMode>(1));
    bitmap->set_gain({2, 3, 4});
    bitmap->set_is_decal(true);
    lum::Mat4f decal;
    decal[12] = 7;
    bitmap->set_decal_transform(decal);
    bitmap->set_fallbackFileName(UnicodeString(L"fallback.png"));
    bitmap->set_fallbackScale({2, 2, 2});
    // clone() has to leave this link behind, while the copy constructor has to carry it. Both
    // halves of the test depend on it being set on the source before copying.
    const TextureInfo_BumpMap someLink;
    bitmap->set_linked_texture_amount(&someLink);

    const std::unique_ptr<TextureInfo> cloned(bitmap->clone());
    const auto* copy = dynamic_cast<const TextureInfo_UnifiedBitmap*>(cloned.get());
    ASSERT_NE(copy, nullptr);
    // The parameters are spread over three lists, for the base, the 2D level and the class itself,
    // so a complete comparison needs all three.
    EXPECT_SAME_VALUES(ULSI_TEXTURE_INFO_PARAMETERS, *copy, *bitmap);
    EXPECT_SAME_VALUES(ULSI_TEXTURE_INFO_2D_PARAMETERS, *copy, *bitmap);
    EXPECT_SAME_VALUES(ULSI_TEXTURE_INFO_UNIFIED_BITMAP_PARAMETERS, *copy, *bitmap);
    EXPECT_FALSE(copy->has_linked_texture_amount());

    // The copy constructor, unlike clone, carries the linked textures.
    const TextureInfo_UnifiedBitmap constructed(*bitmap);
    EXPECT_SAME_VALUES(ULSI_TEXTURE_INFO_UNIFIED_BITMAP_PARAMETERS, constructed, *bitmap);
    ASSERT_TRUE(constructed.has_linked_texture_amount());
    // The pointers must differ: the copy holds its own linked texture and does not share the one
    // of its source.
    EXPECT_NE(constructed.get_linked_texture_amount(), bitmap->get_linked_texture_amount());
}

// Same check for the bump map, including a fallback value that is set through the base interface
// and not read from the asset.
TEST(TextureInfoBitmap, BumpMapCloneCarriesEveryValue)
{
    InMemoryAsset asset("BumpMap");
    asset.setBitmapPath(eTextureResolutionMedium, L"bump.png")
        .setInt("bumpmap_Type", 1)
        .setFloat("bumpmap_Depth", 0.25f)
        .setFloatWithUnit("bumpmap_RealWorldScaleY", 4, kUnitInch)
        .setFloatWithUnit("bumpmap_RealWorldOffsetY", 1, kUnitInch)
        .setFloat("bumpmap_WAngle", 30)
        .setBool("bumpmap_VRepeat", false);
    std::unique_ptr<TextureInfo_BumpMap> bump = createFrom<TextureInfo_BumpMap>(asset);
    ASSERT_NE(bump, nullptr);
    bump->set_fallbackOffset({1, 2, 3});

    const std::unique_ptr<TextureInfo> cloned(bump->clone());
    const auto* copy = dynamic_cast<const TextureInfo_BumpMap*>(cloned.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_SAME_VALUES(ULSI_TEXTURE_INFO_PARAMETERS, *copy, *bump);
    EXPECT_SAME_VALUES(ULSI_TEXTURE_INFO_2D_PARAMETERS, *copy, *bump);
    EXPECT_SAME_VALUES(ULSI_TEXTURE_INFO_BUMP_MAP_PARAMETERS, *copy, *bump);
}

// ---- fallback bitmaps

lum::Mat3f rows(lum::Vec3f r0, lum::Vec3f r1, lum::Vec3f r2)
{
    // Writes row by row, so entry (row, column) lands at 3 * row + column. Points are treated as
    // row vectors, which puts the translation in the third row.
    lum::Mat3f m;
    const lum::Vec3f r[] = {r0, r1, r2};
    for (int i = 0; i < 3; ++i) {
        m[3 * i] = r[i].x;
        m[3 * i + 1] = r[i].y;
        m[3 * i + 2] = r[i].z;
    }
    return m;
}

// Makes a description of the given Kind with a fallback name, scale and offset, then lets the
// caller alter it. The change runs last, so it can also remove the fallback name again.
template <typename Kind> std::unique_ptr<TextureInfo> withFallback(std::function<void(Kind&)> change = {})
{
    auto description = std::make_unique<Kind>();
    description->set_fallbackFileName(UnicodeString(L"stand-in.png"));
    description->set_fallbackScale({2, 2, 1});
    description->set_fallbackOffset({0.5f, 0.25f, 0});
    // The default argument is an empty std::function, and calling one throws
    // std::bad_function_call.
    if (change) change(*description);
    return description;
}

// A bitmap is made when there is a description with a fallback file name. Its scale and offset
// then go into the caller's matrix; otherwise the result is null and the matrix must come back
// unchanged.
TEST(TextureInfoBitmap, FallbackBitmapRules)
{
    const lum::Mat3f identity;
    // The fallback scale {2, 2} and offset {0.5, 0.25} of withFallback as a matrix, which is the
    // result expected when the identity is handed in.
    const lum::Mat3f scaledAndMoved = rows({2, 0, 0}, {0, 2, 0}, {0.5f, 0.25f, 1});
    struct Case {
        const char* label;
        std::unique_ptr<TextureInfo> description;
        lum::Mat3f transform; // handed in
        bool made;
        int repeatU;
        int repeatV;
        lum::Mat3f expectedTransform;
    };
    Case cases[] = {
        {"noise keeps repeating", withFallback<ulsi::TextureInfo_Noise>(), identity, true, 0, 0,
         scaledAndMoved},
        {"checker not repeating in x",
         withFallback<ulsi::TextureInfo_Checker>([](auto& d) { d.set_repeatX(false); }), identity, true, 2, 0,
         scaledAndMoved},
        {"tile not repeating in y",
         withFallback<ulsi::TextureInfo_Tile>([](auto& d) { d.set_repeatY(false); }), identity, true, 0, 2,
         scaledAndMoved},
        {"gradient repeating nowhere", withFallback<ulsi::TextureInfo_Gradient>([](auto& d) {
             // A repeat flag that is off becomes wrap mode 2 on its own axis. Checker, tile and
             // gradient flags count this way, while the cellular case expects 0 in spite of its
             // flag.
             d.set_repeatX(false);
             d.set_repeatY(false);
         }),
         identity, true, 2, 2, scaledAndMoved},
        {"cellular repeat flags do not count",
         withFallback<ulsi::TextureInfo_Cellular>([](auto& d) { d.set_repeatX(false); }), identity, true, 0,
         0, scaledAndMoved},
        {"fallback folded in after the given transform", withFallback<ulsi::TextureInfo_Noise>(),
         rows({1, 0, 0}, {0, 1, 0}, {1, 2, 1}), true, 0, 0, rows({2, 0, 0}, {0, 2, 0}, {2.5f, 4.25f, 1})},
        {"no fallback file name",
         withFallback<ulsi::TextureInfo_Noise>([](auto& d) { d.clear_fallbackFileName(); }),
         rows({1, 0, 0}, {0, 1, 0}, {1, 2, 1}), false, 0, 0, rows({1, 0, 0}, {0, 1, 0}, {1, 2, 1})},
        {"no description", nullptr, scaledAndMoved, false, 0, 0, scaledAndMoved},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The call changes its matrix argument in place, so it works on a copy. In the case with a
        // given move of (1, 2), the fallback follows it: 1 * 2 + 0.5 = 2.5 and 2 * 2 + 0.25 =
        // 4.25. The opposite order would give 1.5 and 2.25.
        lum::Mat3f transform = c.transform;
        const std::unique_ptr<TextureInfo_UnifiedBitmap> bitmap(
            InterfaceUtil::CreateFallbackTextureInfo(c.description.get(), transform));
        expectNear(transform, c.expectedTransform);
        // The matrix has been checked by now, also for the cases without a bitmap. There is
        // nothing further to look at when the result is null.
        if (!c.made) {
            EXPECT_EQ(bitmap, nullptr);
            continue;
        }
        ASSERT_NE(bitmap, nullptr);
        EXPECT_TRUE(bitmap->get_fileName() == UnicodeString(L"stand-in.png"));
        EXPECT_EQ(bitmap->get_repeatU(), repeatMode(c.repeatU));
        EXPECT_EQ(bitmap->get_repeatV(), repeatMode(c.repeatV));
        // Nothing else of the description reaches the bitmap.
        EXPECT_TRUE(bitmap->get_fallbackFileName().empty());
        // The fallback scale of 2 already sits in the matrix. If the bitmap carried it as well,
        // the scale could be applied twice.
        EXPECT_EQ(bitmap->get_fallbackScale(), (lum::Vec3f{1, 1, 1}));
        EXPECT_EQ(bitmap->get_scale(), (lum::Vec2f{1, 1}));
        EXPECT_EQ(bitmap->get_amount(), (lum::Vec3f{1, 1, 1}));
    }
}

} // namespace
