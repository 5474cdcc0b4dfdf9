/*
 * Follows a decal from its corners to the uniforms the renderer receives. Three corners give a
 * projection matrix, and update() stores it, marks copies of the decal's flat textures with it,
 * and hands values and copies to the generic parameters, from which the Ward parameters are
 * filled. Where the decal has no bump map of its own, the normal channels come from a base
 * material named by an update hint, which must be set before update() and serves that one call.
 * The early tests check the parameter list, the matrix and the texture copies alone, so that later
 * ones can use the matrix function as their expected value.
 */
#include "UlvoLumoraShaderInterface/DecalAppearance.h"
#include "UlvoLumoraShaderInterface/InterfaceFactory.h"
#include "UlvoLumoraShaderInterface/InterfaceUtil.h"
#include "UlvoLumoraShaderInterface/TextureInfoProcedural.h"
#include "materials/ward/DecalProjection.h"
#include "materials/ward/WardKindTestSupport.h"
#include "support/AccessorTable.h"
#include "support/InMemoryAsset.h"

#include "halvard/units.h"
#include "lum/recorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace ulsi = Ulvo::LumoraShaderInterface;
namespace recorder = lum::recorder;

namespace {

using ulsi::DecalAppearanceMaterial;
using ulsi::UnicodeString;
using ulsi_test::InMemoryAsset;
using ulsi_test::InMemoryImage;
using ward_kind_test::bitmapOf;
using ward_kind_test::linkedFile;
using ward_kind_test::makeInterface;
using ward_kind_test::Owned;

// Used as corner coordinates. NaN compares unequal even to itself, so a check of the form "is it
// equal to zero" does not catch it.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// The destructor is declared again in a struct, where it is public, so that a decal can be a local
// variable. Tests that call update() use makeInterface() instead.
struct StackDecal : DecalAppearanceMaterial {
    ~StackDecal() override = default;
};

// Fills the elements in storage order, four to a row, so elements 12 to 14 hold the translation.
// It expects no more than 16 values; positions not given keep those of the identity.
lum::Mat4f matrixOf(std::initializer_list<float> elements)
{
    lum::Mat4f m;
    int i = 0;
    for (float e : elements)
        m.m[i++] = e;
    return m;
}

// The point as the row (p, 1) times the matrix.
lum::Vec4f apply(const lum::Mat4f& m, const lum::Vec3f& p)
{
    // The fourth component of 1 is what adds the last matrix row, the translation, to the point.
    const float row[4] = {p.x, p.y, p.z, 1.0f};
    float out[4] = {};
    for (int column = 0; column < 4; ++column)
        for (int k = 0; k < 4; ++k)
            out[column] += row[k] * m.m[4 * k + column];
    return {out[0], out[1], out[2], out[3]};
}

// An empty list counts as finite, so a uniform call that carries no floats passes.
bool allFinite(const std::vector<float>& values)
{
    for (float v : values)
        if (!std::isfinite(v)) return false;
    return true;
}

ULSI_ACCESSOR_TABLE_TEST(DecalAppearance, StackDecal, ULSI_DECALAPPEARANCEMATERIAL_PARAMETERS)

// The corners' asset keys carry a hyphen, their accessors an underscore.
TEST(DecalAppearance, CornerAssetKeysFillTheUnderscoreAccessors)
{
    // The numbers 1 to 12 are all different, so a swapped corner or component cannot go unnoticed.
    InMemoryAsset asset("DecalAppearance");
    asset.setVec3("top_left-1", {1.0f, 2.0f, 3.0f})
        .setVec3("top_right-1", {4.0f, 5.0f, 6.0f})
        .setVec3("bottom_left-1", {7.0f, 8.0f, 9.0f})
        .setVec3("bottom_right-1", {10.0f, 11.0f, 12.0f})
        .setFloat("decApp_bump_amount", 0.75f);
    StackDecal decal;
    decal.set(asset, halvard::platform::data::units::kUnitInch, Ulvo::Kivo::eTextureResolutionLow);
    EXPECT_EQ(decal.get_top_left_1(), (lum::Vec3f{1.0f, 2.0f, 3.0f}));
    EXPECT_EQ(decal.get_top_right_1(), (lum::Vec3f{4.0f, 5.0f, 6.0f}));
    EXPECT_EQ(decal.get_bottom_left_1(), (lum::Vec3f{7.0f, 8.0f, 9.0f}));
    EXPECT_EQ(decal.get_bottom_right_1(), (lum::Vec3f{10.0f, 11.0f, 12.0f}));
    EXPECT_EQ(decal.get_decApp_bump_amount(), 0.75f);
}

TEST(DecalAppearance, OwnVaryingsAreAFixedList)
{
    StackDecal decal;
    EXPECT_EQ(decal.numVaryings(), 4);
    struct Case {
        int index;
        const char* name;
        ulsi::AMaterial::vTypes type;
    };
    // The first and last rows sit just outside the list. Both must answer a null name and
    // VaryingNone and not read beyond the four entries.
    const Case cases[] = {
        {-1, nullptr, ulsi::AMaterial::VaryingNone},      {0, "binormal", ulsi::AMaterial::VaryingFloat3},
        {1, "bitangent", ulsi::AMaterial::VaryingFloat3}, {2, "tangent", ulsi::AMaterial::VaryingFloat3},
        {3, "uv", ulsi::AMaterial::VaryingFloat2},        {4, nullptr, ulsi::AMaterial::VaryingNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        // A null name needs its own comparison; valid names are compared by their text, not by
        // address.
        if (c.name == nullptr)
            EXPECT_EQ(decal.varying(c.index), nullptr);
        else
            EXPECT_STREQ(decal.varying(c.index), c.name);
        EXPECT_EQ(decal.varyingType(c.index), c.type);
    }
}

// ---- The projection of the corners ----

struct ProjectionCase {
    // Shared by the regular and the degenerate cases; the label names the failing row in the test
    // output.
    const char* label;
    lum::Vec3f bottomLeft, bottomRight, topLeft;
    // Compared exactly where given; otherwise only the corners' images are checked.
    bool exact;
    // Ignored where exact is false, which is why those rows leave it at the identity.
    lum::Mat4f expected;
};

TEST(DecalProjection, MapsTheCornersOntoTheUnitSquare)
{
    // For "moved scaled axes" the bottom edge is 2 long and the left edge 3, both starting at (1,
    // 1). Then s = (x - 1) / 2 and t = (y - 1) / 3, which puts 0.5 and 1/3 on the diagonal and
    // -0.5 and -1/3 in the last row. The final row of the table has edges of only 2e-6: they still
    // span a plane, so too coarse a test for degenerate corners would fail here.
    const ProjectionCase cases[] = {
        {"scaled axes",
         {0, 0, 0},
         {2, 0, 0},
         {0, 3, 0},
         true,
         matrixOf({0.5f, 0, 0, 0, 0, 1.0f / 3.0f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1})},
        {"moved origin",
         {1, 1, 0},
         {3, 1, 0},
         {1, 2, 0},
         true,
         matrixOf({0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, -0.5f, -1, 0, 1})},
        {"moved scaled axes",
         {1, 1, 0},
         {3, 1, 0},
         {1, 4, 0},
         true,
         matrixOf({0.5f, 0, 0, 0, 0, 1.0f / 3.0f, 0, 0, 0, 0, 0, 0, -0.5f, -1.0f / 3.0f, 0, 1})},
        {"tilted and skewed", {1, -2, 0.5f}, {1, 2, 3.5f}, {4, -1, 0.5f}, false, {}},
        {"small but spanning", {1e-6f, 0, 0}, {3e-6f, 0, 0}, {1e-6f, 2e-6f, 0}, false, {}},
    };
    for (const ProjectionCase& c : cases) {
        SCOPED_TRACE(c.label);
        const lum::Mat4f m = ulsi::decalProjectionMatrix(c.bottomLeft, c.bottomRight, c.topLeft);
        if (c.exact) {
            for (int i = 0; i < 16; ++i)
                EXPECT_FLOAT_EQ(m.m[i], c.expected.m[i]) << "element " << i;
        }
        // Where a corner must land: bottom left at (0, 0), bottom right at (1, 0) and top left at
        // (0, 1).
        struct Image {
            lum::Vec3f point;
            float s, t;
        };
        for (const Image& image :
             {Image{c.bottomLeft, 0, 0}, Image{c.bottomRight, 1, 0}, Image{c.topLeft, 0, 1}}) {
            // The first two coordinates get a tolerance, as they carry the rounding of the
            // divisions. The third and fourth are exact, because the matrix has constant columns
            // for them.
            const lum::Vec4f mapped = apply(m, image.point);
            EXPECT_NEAR(mapped.x, image.s, 1e-4f);
            EXPECT_NEAR(mapped.y, image.t, 1e-4f);
            EXPECT_EQ(mapped.z, 0.0f);
            EXPECT_EQ(mapped.w, 1.0f);
        }
    }
    // Depth along the normal is dropped.
    const lum::Vec4f mapped =
        apply(ulsi::decalProjectionMatrix({0, 0, 0}, {2, 0, 0}, {0, 3, 0}), {1, 1.5f, 7});
    // The point lies in the middle of the 2 by 3 rectangle and 7 above it; the height leaves no
    // trace in the result.
    EXPECT_EQ(mapped, (lum::Vec4f{0.5f, 0.5f, 0.0f, 1.0f}));
}

// Corners that give nothing to divide by, or a quotient that is not finite, give the identity instead of
// sending infinities or NaN.
TEST(DecalProjection, DegenerateCornersGiveTheIdentity)
{
    // Several rows fail through the float range and not through the geometry. Edges of 1e-20 have
    // a squared length of 1e-40, below the normal floats; edges of 1e20 square to 1e40, beyond the
    // largest float of about 3.4e38; and corners at -3e38 and 3e38 already overflow when
    // subtracted. The collinear corners are ordinary numbers but enclose no area.
    const ProjectionCase cases[] = {
        {"all at the origin", {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, true, {}},
        {"coincident bottom corners", {1, 2, 3}, {1, 2, 3}, {0, 5, 0}, true, {}},
        {"collinear", {0, 0, 0}, {1, 1, 1}, {2, 2, 2}, true, {}},
        {"tiny", {0, 0, 0}, {1e-20f, 0, 0}, {0, 1e-20f, 0}, true, {}},
        {"huge", {0, 0, 0}, {1e20f, 0, 0}, {0, 1e20f, 0}, true, {}},
        // Both divisors are tiny but usable; the quotient a' alone overflows.
        {"a huge corner nearly in line", {0, 0, 0}, {1, 0, 0}, {1e20f, 1e-22f, 0}, true, {}},
        {"corners too far apart", {-3e38f, 0, 0}, {3e38f, 0, 0}, {-3e38f, 1, 0}, true, {}},
        {"NaN corner", {0, 0, 0}, {kNaN, 0, 0}, {0, 1, 0}, true, {}},
        {"infinite corner", {0, 0, 0}, {1, 0, 0}, {0, kInfinity, 0}, true, {}},
    };
    for (const ProjectionCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Comparing the whole matrix with the identity also rules out a stray NaN, which would
        // equal nothing.
        EXPECT_EQ(ulsi::decalProjectionMatrix(c.bottomLeft, c.bottomRight, c.topLeft), lum::Mat4f{});
    }
}

// ---- Decal copies of texture descriptions ----

TEST(DecalTexture, CopiesAreOwnedAndLeaveTheOriginalUntouched)
{
    // The matrix must differ from the identity, because that is what an unmarked texture already
    // holds, as the check on the original below shows.
    const lum::Mat4f transform = matrixOf({0.5f, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 1, 2, 0, 1});
    // A missing texture stays missing: null in gives null out, so callers can pass on a link
    // without testing it first.
    EXPECT_EQ(ulsi::makeDecalTexture(transform, nullptr), nullptr);

    const auto bitmap = bitmapOf(L"decal.png");
    const std::unique_ptr<ulsi::TextureInfo> flat = ulsi::makeDecalTexture(transform, &bitmap);
    const auto* marked = dynamic_cast<const ulsi::TextureInfo_UnifiedBitmap*>(flat.get());
    ASSERT_NE(marked, nullptr);
    // Marking a copy matters because the same description may be used elsewhere without the decal;
    // the original has to keep its unmarked state and its identity transform.
    EXPECT_NE(marked, &bitmap);
    EXPECT_TRUE(marked->get_is_decal());
    EXPECT_EQ(marked->get_decal_transform(), transform);
    EXPECT_TRUE(marked->get_fileName() == UnicodeString(L"decal.png"));
    EXPECT_FALSE(bitmap.get_is_decal());
    EXPECT_EQ(bitmap.get_decal_transform(), lum::Mat4f{});

    // A pattern in object space is copied as it is, still as a copy of its own.
    ulsi::TextureInfo_Noise noise;
    // A scale other than the same number on each axis shows that the copy takes the pattern's own
    // placement over unchanged.
    noise.set_scale(lum::Vec3f{2.0f, 3.0f, 4.0f});
    const std::unique_ptr<ulsi::TextureInfo> solid = ulsi::makeDecalTexture(transform, &noise);
    const auto* copied = dynamic_cast<const ulsi::TextureInfo_Noise*>(solid.get());
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, &noise);
    EXPECT_EQ(copied->get_scale(), (lum::Vec3f{2.0f, 3.0f, 4.0f}));
}

// ---- The update ----

class DecalUpdateTest : public ward_kind_test::WardKindTest {
protected:
    // Takes the corners in the argument order of decalProjectionMatrix(). The top-right corner is
    // left out since the projection does not depend on it.
    static void setCorners(DecalAppearanceMaterial& decal, lum::Vec3f bottomLeft, lum::Vec3f bottomRight,
                           lum::Vec3f topLeft)
    {
        decal.set_bottom_left_1(bottomLeft);
        decal.set_bottom_right_1(bottomRight);
        decal.set_top_left_1(topLeft);
    }
};

TEST_F(DecalUpdateTest, CornersGiveTheDecalTransform)
{
    auto decal = makeInterface<DecalAppearanceMaterial>();
    // All corners start at the origin. The material is flagged as a decal even then, with the
    // identity as its transform.
    decal->update();
    EXPECT_TRUE(decal->get_ward_is_decal());
    EXPECT_EQ(decal->get_ward_decal_transform(), lum::Mat4f{}) << "default corners span no plane";

    setCorners(*decal, {1, 1, 0}, {3, 1, 0}, {1, 4, 0});
    decal->update();
    const lum::Mat4f expected = ulsi::decalProjectionMatrix({1, 1, 0}, {3, 1, 0}, {1, 4, 0});
    EXPECT_EQ(decal->get_ward_decal_transform(), expected);

    // This corner lies far from the rectangle and off its plane, so the matrix would change if it
    // were used at all.
    decal->set_top_right_1(lum::Vec3f{100.0f, -7.0f, 3.0f});
    decal->update();
    EXPECT_EQ(decal->get_ward_decal_transform(), expected) << "the top-right corner plays no part";
}

// Each of the decal's textured inputs reaches its generic parameter as a decal-marked copy, while the decal
// keeps its own description as it was.
TEST_F(DecalUpdateTest, TexturesReachTheGenericParametersAsDecalCopies)
{
    using Link = std::function<void(DecalAppearanceMaterial&, const ulsi::TextureInfo*)>;
    using Own = std::function<const ulsi::TextureInfo*(const DecalAppearanceMaterial&)>;
    // Link puts a texture on one decal input, own reads that input back, and generic reads the
    // parameter it should arrive at.
    struct Case {
        const char* label;
        Link link;
        Own own;
        Own generic;
    };
    const Case cases[] = {
        {"diffuse", [](auto& d, auto* t) { d.set_linked_texture_decApp_diffuse(t); },
         [](auto& d) { return d.get_linked_texture_decApp_diffuse(); },
         [](auto& d) { return d.get_linked_texture_generic_diffuse(); }},
        {"transparency", [](auto& d, auto* t) { d.set_linked_texture_decApp_transparency(t); },
         [](auto& d) { return d.get_linked_texture_decApp_transparency(); },
         [](auto& d) { return d.get_linked_texture_generic_transparency(); }},
        {"translucency",
         [](auto& d, auto* t) { d.set_linked_texture_decApp_refraction_translucency_weight(t); },
         [](auto& d) { return d.get_linked_texture_decApp_refraction_translucency_weight(); },
         [](auto& d) { return d.get_linked_texture_generic_refraction_translucency_weight(); }},
        {"cutout", [](auto& d, auto* t) { d.set_linked_texture_decApp_cutout_opacity(t); },
         [](auto& d) { return d.get_linked_texture_decApp_cutout_opacity(); },
         [](auto& d) { return d.get_linked_texture_generic_cutout_opacity(); }},
        {"self-illumination filter",
         [](auto& d, auto* t) { d.set_linked_texture_decApp_self_illum_filter_map(t); },
         [](auto& d) { return d.get_linked_texture_decApp_self_illum_filter_map(); },
         [](auto& d) { return d.get_linked_texture_generic_self_illum_filter_map(); }},
        {"bump", [](auto& d, auto* t) { d.set_linked_texture_decApp_bump_map(t); },
         [](auto& d) { return d.get_linked_texture_decApp_bump_map(); },
         [](auto& d) { return d.get_linked_texture_generic_bump_map(); }},
    };
    const auto image = bitmapOf(L"decal.png");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto decal = makeInterface<DecalAppearanceMaterial>();
        // Corners that span a plane give a transform with 1/2 and 1/3 in it, so the copy's
        // transform cannot pass by being the default.
        setCorners(*decal, {0, 0, 0}, {2, 0, 0}, {0, 3, 0});
        c.link(*decal, &image);
        // Noted before the update, so that the later comparison by address shows that the decal's
        // link was not replaced by the marked copy.
        const ulsi::TextureInfo* own = c.own(*decal);
        decal->update();

        const auto* copy = dynamic_cast<const ulsi::TextureInfo_2D*>(c.generic(*decal));
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy, own);
        EXPECT_TRUE(linkedFile(copy) == UnicodeString(L"decal.png"));
        EXPECT_TRUE(copy->get_is_decal());
        // Texture and material must agree on the projection, so the copy is compared with the
        // transform stored by the same update.
        EXPECT_EQ(copy->get_decal_transform(), decal->get_ward_decal_transform());

        EXPECT_EQ(c.own(*decal), own) << "the decal keeps its own description";
        const auto* original = dynamic_cast<const ulsi::TextureInfo_2D*>(own);
        ASSERT_NE(original, nullptr);
        EXPECT_FALSE(original->get_is_decal());
        EXPECT_EQ(original->get_decal_transform(), lum::Mat4f{});
    }
}

TEST_F(DecalUpdateTest, ObjectSpacePatternIsCopiedUnmarked)
{
    ulsi::TextureInfo_Noise noise;
    noise.set_scale(lum::Vec3f{2.0f, 3.0f, 4.0f});
    auto decal = makeInterface<DecalAppearanceMaterial>();
    setCorners(*decal, {0, 0, 0}, {2, 0, 0}, {0, 3, 0});
    decal->set_linked_texture_decApp_diffuse(&noise);
    decal->update();
    const auto* copy =
        dynamic_cast<const ulsi::TextureInfo_Noise*>(decal->get_linked_texture_generic_diffuse());
    ASSERT_NE(copy, nullptr);
    // The copy is compared with the description the decal holds, since sharing that one would tie
    // two parameters to the same object.
    EXPECT_NE(copy, decal->get_linked_texture_decApp_diffuse());
    EXPECT_EQ(copy->get_scale(), (lum::Vec3f{2.0f, 3.0f, 4.0f}));
}

TEST_F(DecalUpdateTest, ValuesReachTheGenericParameters)
{
    auto decal = makeInterface<DecalAppearanceMaterial>();
    // Each input set on the decal here differs from its registered default, so a value that is not
    // carried over shows up below.
    decal->set_decApp_diffuse({0.1f, 0.2f, 0.3f, 0.4f});
    decal->set_decApp_reflectivity_at_0deg(0.05f);
    decal->set_decApp_reflectivity_at_90deg(0.6f);
    decal->set_decApp_glossiness(0.7f);
    decal->set_decApp_transparency(0.25f);
    decal->set_decApp_refraction_index(1.33f);
    decal->set_decApp_refraction_translucency_weight(0.15f);
    decal->set_decApp_cutout_opacity(0.0f);
    decal->set_decApp_self_illum_filter_map({0.5f, 0.5f, 1.0f, 1.0f});
    decal->set_decApp_self_illum_luminance(12.0f);
    decal->set_decApp_self_illum_color_temperature(3200.0f);
    decal->set_decApp_bump_amount(0.9f);
    decal->set_decApp_backface_cull(true);
    // With no bump map on the decal, its amount of 0.9 must not replace this 0.125.
    decal->set_generic_bump_amount(0.125f);
    // Reflectance textures of the decal are not carried over.
    const auto gloss = bitmapOf(L"gloss.png");
    decal->set_linked_texture_decApp_glossiness(&gloss);
    decal->update();

    EXPECT_EQ(decal->get_generic_diffuse(), (lum::Vec4f{0.1f, 0.2f, 0.3f, 0.4f}));
    EXPECT_EQ(decal->get_generic_reflectivity_at_0deg(), 0.05f);
    EXPECT_EQ(decal->get_generic_reflectivity_at_90deg(), 0.6f);
    EXPECT_EQ(decal->get_generic_glossiness(), 0.7f);
    EXPECT_FALSE(decal->has_linked_texture_generic_glossiness());
    EXPECT_EQ(decal->get_generic_transparency(), 0.25f);
    EXPECT_EQ(decal->get_generic_refraction_index(), 1.33f);
    EXPECT_EQ(decal->get_generic_refraction_translucency_weight(), 0.15f);
    EXPECT_EQ(decal->get_generic_cutout_opacity(), 1.0f) << "the cut-out value is not carried over";
    EXPECT_EQ(decal->get_generic_self_illum_filter_map(), (lum::Vec4f{0.5f, 0.5f, 1.0f, 1.0f}));
    EXPECT_EQ(decal->get_generic_self_illum_luminance(), 12.0f);
    EXPECT_EQ(decal->get_generic_self_illum_color_temperature(), 3200.0f);
    EXPECT_TRUE(decal->get_generic_backface_cull());
    EXPECT_EQ(decal->get_generic_bump_amount(), 0.125f) << "the decal's amount goes with its own bump only";
}

// ---- The material under the decal ----

// A surface material outside the asset schema: a hint naming it gives no base.
class PlainMaterial : public ulsi::AMaterial {
public:
    ~PlainMaterial() override = default;

protected:
    // These tests name the material in a hint and do not update it, so the result is not used.
    bool updateHandle() override { return false; }
};

// Gives each test a base with both normal channels and a procedure in use, and a decal with
// spanning corners and no bump of its own.
class DecalBaseTest : public DecalUpdateTest {
protected:
    void SetUp() override
    {
        // The shared set-up runs first, as the materials below are made on top of it.
        DecalUpdateTest::SetUp();
        base = makeInterface<ulsi::GenericWardMaterial>();
        base->set_ward_normal0_enable(true);
        base->set_linked_texture_ward_normal0_map(&baseFirst);
        // The two amounts, 0.7 and 0.4, and the two file names differ, so mixed-up channels are
        // noticed.
        base->set_ward_normal0_amount(0.7f);
        base->set_ward_normal1_enable(true);
        base->set_linked_texture_ward_normal1_map(&baseSecond);
        base->set_ward_normal1_amount(0.4f);
        base->set_ward_procedure_enable(2);
        base->set_ward_procedure_tiling({8.0f, 2.4f, 2.4f});
        decal = makeInterface<DecalAppearanceMaterial>();
        setCorners(*decal, {0, 0, 0}, {2, 0, 0}, {0, 3, 0});
    }

    // Sets the hint just before the update that uses it. The pointer is not owned here and has to
    // stay valid until update() returns; null is allowed and means no base.
    void updateOver(ulsi::AShader::UpdateHint* hint)
    {
        decal->setUpdateHint(hint);
        decal->update();
    }

    // The bitmaps are declared before the materials and so are destroyed after them.
    const ulsi::TextureInfo_UnifiedBitmap baseFirst = bitmapOf(L"base-first.png");
    const ulsi::TextureInfo_UnifiedBitmap baseSecond = bitmapOf(L"base-second.png");
    Owned<ulsi::GenericWardMaterial> base;
    Owned<DecalAppearanceMaterial> decal;
};

TEST_F(DecalBaseTest, WithoutABumpOfItsOwnTheDecalTakesTheBaseNormalMaps)
{
    // Kept to show two things: the decal gets a description of its own, and the base still holds
    // the same one afterwards.
    const ulsi::TextureInfo* baseFirstHeld = base->get_linked_texture_ward_normal0_map();
    ulsi::AMaterial::MaterialUpdateHint hint(base.get());
    updateOver(&hint);

    // The first map travels by way of the generic bump parameters, which is why it outlasts the
    // hint in the second update below. The second map and the procedure do not.
    EXPECT_TRUE(decal->get_ward_normal0_enable());
    EXPECT_TRUE(linkedFile(decal->get_linked_texture_ward_normal0_map()) == UnicodeString(L"base-first.png"));
    EXPECT_NE(decal->get_linked_texture_ward_normal0_map(), baseFirstHeld);
    EXPECT_EQ(decal->get_ward_normal0_amount(), 0.7f);
    EXPECT_TRUE(decal->get_ward_normal1_enable());
    EXPECT_TRUE(linkedFile(decal->get_linked_texture_ward_normal1_map()) ==
                UnicodeString(L"base-second.png"));
    EXPECT_EQ(decal->get_ward_normal1_amount(), 0.4f);
    EXPECT_EQ(decal->get_ward_procedure_enable(), 2);
    EXPECT_EQ(decal->get_ward_procedure_tiling(), (lum::Vec3f{8.0f, 2.4f, 2.4f}));

    // The base is only read.
    EXPECT_EQ(base->get_linked_texture_ward_normal0_map(), baseFirstHeld);
    EXPECT_TRUE(base->get_ward_normal1_enable());
    EXPECT_EQ(base->get_ward_procedure_enable(), 2);

    // The hint lasts one update: the channels it filled are reset, the first map stays on the generic bump.
    decal->update();
    // A caller that wants the full look of the base has to set the hint again before each update.
    EXPECT_FALSE(decal->get_ward_normal1_enable());
    EXPECT_EQ(decal->get_ward_procedure_enable(), 0);
    EXPECT_TRUE(linkedFile(decal->get_linked_texture_ward_normal0_map()) == UnicodeString(L"base-first.png"));
}

TEST_F(DecalBaseTest, AnAmountMapOfTheBaseIsTakenInsteadOfItsValue)
{
    const auto amountMap = bitmapOf(L"amount.png");
    base->set_linked_texture_ward_normal0_amount(&amountMap);
    base->set_linked_texture_ward_normal1_amount(&amountMap);
    // A planted value: the base's 0.7 must not overwrite it, because the amount map is taken in
    // its place.
    decal->set_generic_bump_amount(0.2f);
    ulsi::AMaterial::MaterialUpdateHint hint(base.get());
    updateOver(&hint);
    EXPECT_TRUE(linkedFile(decal->get_linked_texture_generic_bump_amount()) == UnicodeString(L"amount.png"));
    EXPECT_TRUE(linkedFile(decal->get_linked_texture_ward_normal0_amount()) == UnicodeString(L"amount.png"));
    EXPECT_EQ(decal->get_generic_bump_amount(), 0.2f);
    EXPECT_TRUE(linkedFile(decal->get_linked_texture_ward_normal1_amount()) == UnicodeString(L"amount.png"));
    // The second channel differs from the first in taking both the map and the value, 0.4.
    EXPECT_EQ(decal->get_ward_normal1_amount(), 0.4f) << "the procedural bump's amount is the value";
}

TEST_F(DecalBaseTest, ItsOwnBumpKeepsTheBaseOut)
{
    const auto bump = bitmapOf(L"decal-bump.png");
    decal->set_linked_texture_decApp_bump_map(&bump);
    // The amount 0.35 differs from the base's 0.7, so the check below tells whose amount was used.
    decal->set_decApp_bump_amount(0.35f);
    ulsi::AMaterial::MaterialUpdateHint hint(base.get());
    updateOver(&hint);

    EXPECT_TRUE(decal->get_ward_normal0_enable());
    const auto* map = dynamic_cast<const ulsi::TextureInfo_2D*>(decal->get_linked_texture_ward_normal0_map());
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(linkedFile(map) == UnicodeString(L"decal-bump.png"));
    EXPECT_TRUE(map->get_is_decal());
    EXPECT_EQ(decal->get_ward_normal0_amount(), 0.35f);
    // The decal does not mix sources: with its own bump map it also goes without the second map
    // and the procedure, though the hint offers both.
    EXPECT_FALSE(decal->get_ward_normal1_enable());
    EXPECT_FALSE(decal->has_linked_texture_ward_normal1_map());
    EXPECT_EQ(decal->get_ward_procedure_enable(), 0);
}

TEST_F(DecalBaseTest, HintsThatNameNoAssetSchemaMaterialGiveNoBase)
{
    Owned<PlainMaterial> plain = makeInterface<PlainMaterial>();
    // A hint of the general type carries no material at all, so the decal has to find out the kind
    // of hint before it looks for one.
    ulsi::AShader::UpdateHint otherKind;
    // The right kind of hint, but default-constructed and therefore naming no material.
    ulsi::AMaterial::MaterialUpdateHint empty;
    ulsi::AMaterial::MaterialUpdateHint notSchema(plain.get());
    struct Case {
        const char* label;
        ulsi::AShader::UpdateHint* hint;
    };
    for (const Case& c : {Case{"no hint", nullptr}, Case{"another kind of hint", &otherKind},
                          Case{"no material", &empty}, Case{"not an asset-schema material", &notSchema}}) {
        SCOPED_TRACE(c.label);
        // Leftovers from an imagined earlier base. Each update has to clear them when the hint
        // yields nothing; otherwise old channels would stay on.
        decal->set_ward_normal1_enable(true);
        decal->set_ward_procedure_enable(3);
        updateOver(c.hint);
        EXPECT_FALSE(decal->get_ward_normal0_enable());
        EXPECT_FALSE(decal->has_linked_texture_ward_normal0_map());
        EXPECT_FALSE(decal->get_ward_normal1_enable());
        EXPECT_EQ(decal->get_ward_procedure_enable(), 0);
    }
}

// ---- Through the renderer ----

TEST_F(DecalUpdateTest, FromTheFactoryUpdatesWithNoUniformRefused)
{
    // A 2 by 2 image with four channels. The largest value is 100 + 50 + 3 = 153, which fits into
    // a byte.
    reader.addImage(UnicodeString(L"decal.png"),
                    InMemoryImage::generate(2, 2, 4, ulsi::AImageReader::PixelDataInt8,
                                            [](int x, int y, int c) { return x * 100 + y * 50 + c; }));
    const auto image = bitmapOf(L"decal.png");
    Owned<ulsi::GenericWardMaterial> base = makeInterface<ulsi::GenericWardMaterial>();
    // The base fills both normal channels, so a decal that takes it over sends more than one
    // normal map.
    base->set_ward_normal0_enable(true);
    base->set_linked_texture_ward_normal0_map(&image);
    base->set_ward_normal1_enable(true);
    base->set_linked_texture_ward_normal1_map(&image);
    base->set_ward_procedure_enable(2);

    struct Case {
        const char* label;
        lum::Vec3f bottomLeft, bottomRight, topLeft;
        bool withBase;
        float photometricScale;
    };
    // The rows combine both sources of the normal map with corners that do and do not span a
    // plane. In the last one a luminance of 50 meets a photometric scale of 0, and still no
    // infinite or NaN value may be sent.
    const Case cases[] = {
        {"spanning corners over a base", {1, 1, 0}, {3, 1, 0}, {1, 4, 0}, true, 1.0f},
        {"spanning corners with its own bump", {1, 1, 0}, {3, 1, 0}, {1, 4, 0}, false, 1.0f},
        {"tiny corners", {0, 0, 0}, {1e-20f, 0, 0}, {0, 1e-20f, 0}, true, 1.0f},
        {"huge corners", {0, 0, 0}, {1e20f, 0, 0}, {0, 1e20f, 0}, false, 1.0f},
        {"NaN corner", {kNaN, 0, 0}, {1, 0, 0}, {0, 1, 0}, true, 1.0f},
        {"glowing with a photometric scale of 0", {1, 1, 0}, {3, 1, 0}, {1, 4, 0}, true, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Starts each case with an empty record, so that calls made for the previous one are not
        // counted.
        lum::recorder::reset();
        // The decal is made by its registered name, as a host would do it, and released by the
        // owning handle at the end of the case.
        Owned<ulsi::AShader> made(
            ulsi::InterfaceFactory::getRef()->createInterface(UnicodeString(L"DecalAppearance")));
        auto* decal = dynamic_cast<DecalAppearanceMaterial*>(made.get());
        ASSERT_NE(decal, nullptr);
        setCorners(*decal, c.bottomLeft, c.bottomRight, c.topLeft);
        decal->set_linked_texture_decApp_diffuse(&image);
        decal->set_decApp_self_illum_luminance(50.0f);
        decal->set_photometric_scale(c.photometricScale);
        // A bump map is given exactly where the hint is not, so each case has one source for its
        // first normal channel.
        if (!c.withBase) decal->set_linked_texture_decApp_bump_map(&image);
        ulsi::AMaterial::MaterialUpdateHint hint(base.get());
        if (c.withBase) decal->setUpdateHint(&hint);
        ASSERT_TRUE(decal->update());

        const lum::THandle shader = decal->getHandle();
        EXPECT_EQ(recorder::shader(shader).name, "hvd_lmsh_Mtl_Ward");
        const std::vector<recorder::UniformCall> calls = recorder::uniformCalls(shader);
        // Without this check the loop below would pass on a shader that received nothing.
        ASSERT_FALSE(calls.empty());
        for (const recorder::UniformCall& call : calls) {
            // A refused uniform would mean a name or type the shader does not accept, which the
            // update itself need not report.
            EXPECT_EQ(call.status, recorder::StatusOk) << call.name;
            EXPECT_TRUE(allFinite(call.floats)) << call.name << " sends only finite values";
        }

        const auto isDecal = recorder::lastUniform(shader, "u_isDecal");
        ASSERT_TRUE(isDecal.has_value());
        EXPECT_TRUE(isDecal->asBool());
        const auto sent = recorder::lastUniform(shader, "u_decalTransform");
        ASSERT_TRUE(sent.has_value());
        // For the tiny, huge and NaN corners this is the identity, so the shader gets a usable
        // matrix in those cases too.
        EXPECT_EQ(sent->asMat4f(), ulsi::decalProjectionMatrix(c.bottomLeft, c.bottomRight, c.topLeft));

        // The diffuse image, placed at the origin with unit scale, lies where the corners put it.
        const auto diffuseTransform = recorder::lastUniform(shader, "u_diffuseTransform");
        ASSERT_TRUE(diffuseTransform.has_value());
        // The image has no placement of its own, so its transform must be the decal matrix alone,
        // reduced to the 3 by 3 form used for textures.
        EXPECT_EQ(diffuseTransform->asMat3f(),
                  ulsi::InterfaceUtil::convert3fTransformMatrix(sent->asMat4f()));
        // The second channel can only come from the base, so its flag shows whether the base was
        // used.
        EXPECT_EQ(decal->get_ward_normal1_enable(), c.withBase);
    }
}

TEST_F(DecalUpdateTest, CloneKeepsTheDecalParameters)
{
    auto decal = makeInterface<DecalAppearanceMaterial>();
    setCorners(*decal, {1, 1, 0}, {3, 1, 0}, {1, 4, 0});
    decal->set_decApp_glossiness(0.45f);
    // The clone belongs to the test; the owning handle releases it even when the cast check ends
    // the test early.
    Owned<ulsi::AShader> copy(decal->clone());
    auto* cloned = dynamic_cast<DecalAppearanceMaterial*>(copy.get());
    ASSERT_NE(cloned, nullptr);
    // The corners are read from the clone as parameters. No update has run, so the copy must carry
    // the inputs themselves and not just a finished transform.
    EXPECT_EQ(cloned->get_bottom_right_1(), (lum::Vec3f{3, 1, 0}));
    EXPECT_EQ(cloned->get_top_left_1(), (lum::Vec3f{1, 4, 0}));
    EXPECT_EQ(cloned->get_decApp_glossiness(), 0.45f);
}

} // namespace
