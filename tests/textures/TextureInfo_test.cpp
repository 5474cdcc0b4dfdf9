/*
 * Exercises texture descriptions from creation to copying, with in-memory assets in place of real
 * ones. Small kinds defined here fill a local kind table; create() hands that table to the
 * factory, which picks a kind by the type name of the asset connected to a host's property, and
 * the tests then inspect the returned object. Further tests call set directly to check placement,
 * unit conversion and the name-based parameter helpers, or clone and copy-construct descriptions.
 * Two counters are shared by the whole program: the number of set calls, zeroed before each test,
 * and the number of live connected views, which must be zero after each.
 */
#include "UlvoLumoraShaderInterface/TextureInfo.h"

#include "support/AccessorTable.h"
#include "support/InMemoryAsset.h"
#include "textures/TextureInfoRegistry.h"
#include "textures/TexturePlacement.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace ulsi = Ulvo::LumoraShaderInterface;
using halvard::platform::data::units::kUnitCentimeter;
using halvard::platform::data::units::kUnitFoot;
using halvard::platform::data::units::kUnitInch;
using halvard::platform::data::units::kUnitMillimeter;
using halvard::platform::data::units::tUnit;
using ulsi::TextureInfo;
using ulsi_test::InMemoryAsset;
using Ulvo::Kivo::eTextureResolutionMedium;

namespace {

// Absolute, not relative. Near 90 neighbouring floats lie about 7.6e-6 apart, so for the angles
// this allows hardly more than one step, while results around 1 get far more room for rounding.
constexpr float kTolerance = 1e-5f;

// Declared early because Nested::set needs the table, while the table needs the finished Nested
// class for its creator.
ulsi::TextureKindTable testKinds();

// Raised by the set of Pattern2D, Pattern3D and FakeBitmap, but not by Nested or Converting, so a
// count of zero says nothing about those two.
int g_setCalls = 0;

// Minimal kinds that run the base's steps the way the real kinds do.
class Pattern2D : public ulsi::TextureInfo_2D {
public:
    // Leaves all reading to the base's placement step, so whatever a test sees afterwards in
    // scale, offset and angle comes from there. The resolution is ignored.
    void set(const Ulvo::Marl::IAssetAdapter& adapter, tUnit unit, Ulvo::Kivo::ETextureResolution) override
    {
        ++g_setCalls;
        applyPlacement2D(adapter, unit);
    }
    // The caller owns the result. This kind adds no parameters, so the base's copy is all it
    // needs; a kind with parameters of its own has to carry them over after that call, as
    // FakeBitmap and Nested do.
    TextureInfo* clone() const override
    {
        auto* copied = new Pattern2D();
        copied->copy(this);
        return copied;
    }
};

// The 3D counterpart of Pattern2D. Its placement reads vector properties and keeps a scale set
// beforehand if the asset has no tiling, which PlacementStep3D relies on.
class Pattern3D : public ulsi::TextureInfo_3D {
public:
    void set(const Ulvo::Marl::IAssetAdapter& adapter, tUnit unit, Ulvo::Kivo::ETextureResolution) override
    {
        ++g_setCalls;
        applyPlacement3D(adapter, unit);
    }
    TextureInfo* clone() const override
    {
        auto* copied = new Pattern3D();
        copied->copy(this);
        return copied;
    }
};

// Each X entry gives the storage form, type, name and default of one parameter. The class expands
// the list twice, once to declare the parameter and its accessors and once in the constructor to
// register it, so both come from the same entry and cannot drift apart.
#define FAKE_BITMAP_PARAMETERS(X) X(Value, ulsi::UnicodeString, fileName, ulsi::UnicodeString())

// Stands in the test table under "UnifiedBitmap", the kind made for a haze bitmap. Its set reads
// nothing, so a file name found in it was put there by the factory, and a raised count shows that
// the factory called set.
class FakeBitmap : public ulsi::TextureInfo_2D {
public:
    FakeBitmap() { ULSI_REGISTER_PARAMETERS(FAKE_BITMAP_PARAMETERS); }
    ULSI_DECLARE_PARAMETERS(FAKE_BITMAP_PARAMETERS)

    void set(const Ulvo::Marl::IAssetAdapter&, tUnit, Ulvo::Kivo::ETextureResolution) override
    {
        ++g_setCalls;
    }
    TextureInfo* clone() const override
    {
        auto* copied = new FakeBitmap();
        copied->copy(this);
        // Assigns the value alone, where Nested assigns its whole parameter object.
        copied->fileName_.value() = fileName_.value();
        return copied;
    }
};

// A pattern with one colour input, read as the procedural kinds read theirs: through createTextureInfo from
// inside set, so an asset that links back to itself would nest without end.
#define NESTED_PARAMETERS(X) X(Value, lum::Vec4f, color1, (lum::Vec4f{0.0f, 0.0f, 0.0f, 1.0f}))

// The one kind here whose set calls the factory again. Each level creates its input first, which
// runs the set of that input, so a chain of assets is walked depth first by recursion.
class Nested : public ulsi::TextureInfo_3D {
public:
    Nested() { ULSI_REGISTER_PARAMETERS(NESTED_PARAMETERS); }
    ULSI_DECLARE_PARAMETERS(NESTED_PARAMETERS)

    void set(const Ulvo::Marl::IAssetAdapter& adapter, tUnit unit,
             Ulvo::Kivo::ETextureResolution resolution) override
    {
        // Null when color1 has no connected asset or the depth limit is reached; it is passed on
        // as it is, and that ends the chain.
        std::unique_ptr<TextureInfo> input(
            ulsi::createTextureInfoFrom(testKinds(), "color1", adapter, unit, resolution));
        // input still owns the created object and deletes it when set returns, so the link can be
        // followed later only if the parameter keeps an object of its own.
        color1_.setLinkedTexture(input.get());
        applyPlacement3D(adapter, unit);
    }
    TextureInfo* clone() const override
    {
        auto* copied = new Nested();
        copied->copy(this);
        // What matters in this kind is the linked input rather than the colour value, so the
        // parameter object is assigned as a whole.
        copied->color1_ = color1_;
        return copied;
    }
};

// Exercises the three asset-to-parameter helpers.
#define CONVERTING_PARAMETERS(X)                                                                             \
    X(Value, float, size, 1.0f)                                                                              \
    X(Value, int, count, 3)                                                                                  \
    X(Value, bool, flag, false)

// One parameter per helper, each of another type, with defaults (1, 3 and false) that differ from
// what the test asset states, so a value that was stored can be told from one left alone. No
// placement is applied.
class Converting : public ulsi::TextureInfo_3D {
public:
    Converting() { ULSI_REGISTER_PARAMETERS(CONVERTING_PARAMETERS); }
    ULSI_DECLARE_PARAMETERS(CONVERTING_PARAMETERS)

    void set(const Ulvo::Marl::IAssetAdapter& adapter, tUnit unit, Ulvo::Kivo::ETextureResolution) override
    {
        // The first name is looked up in the asset, the second in this object's registered
        // parameters. With 2 feet in the asset and inches as the scene unit, size becomes 24.
        convertFloatAssetToParameter(adapter, "noise_Size", "size", unit);
        convertIntAssetToParameter(adapter, "noise_Count", "count", unit);
        convertBoolAssetToParameter(adapter, "noise_Flag", "flag", unit);
        // Stored into a parameter of another type, and into a name the description lacks: both dropped.
        convertFloatAssetToParameter(adapter, "noise_Other", "count", unit);
        convertIntAssetToParameter(adapter, "noise_Missing", "missing", unit);
    }
    // Gives a new object with the defaults; nothing that set has read is carried over.
    TextureInfo* clone() const override { return new Converting(); }
};

// Maps asset type names to creators. A null creator marks a name that is known but cannot be built
// yet, which must give null just as an unknown name does. The "UnifiedBitmap" entry has to stay,
// since the haze case gets its FakeBitmap through it.
constexpr ulsi::TextureKindEntry kTestKinds[] = {
    {"Pattern2D", &ulsi::createKind<Pattern2D>},
    {"Pattern3D", &ulsi::createKind<Pattern3D>},
    {"Nested", &ulsi::createKind<Nested>},
    {"UnifiedBitmap", &ulsi::createKind<FakeBitmap>},
    {"Unbuilt", nullptr},
};

// The result refers to the static array instead of holding the entries, so it can be returned by
// value and used for as long as the program runs. The count follows the array when entries are
// added.
ulsi::TextureKindTable testKinds()
{
    return {kTestKinds, sizeof(kTestKinds) / sizeof(kTestKinds[0])};
}

// The host asset whose property `property` is connected to `child`.
InMemoryAsset hostWith(const char* property, const InMemoryAsset& child)
{
    // "Generic" is not in the test table; the kind that gets created depends on the child's type
    // name.
    InMemoryAsset host("Generic");
    host.connect(property, child);
    return host;
}

// Takes ownership of the factory's raw pointer, which is null when nothing could be created. The
// local table is passed explicitly, so results do not depend on which built-in kinds exist.
std::unique_ptr<TextureInfo> create(const char* property, const InMemoryAsset& host, tUnit unit = kUnitInch)
{
    return std::unique_ptr<TextureInfo>(
        ulsi::createTextureInfoFrom(testKinds(), property, host, unit, eTextureResolutionMedium));
}

// A mismatch is reported at the lines below, not at the caller, so the SCOPED_TRACE labels of the
// placement tests are what tells which case failed.
void expectNear(const lum::Vec2f& actual, const lum::Vec2f& expected)
{
    EXPECT_NEAR(actual.x, expected.x, kTolerance);
    EXPECT_NEAR(actual.y, expected.y, kTolerance);
}

void expectNear(const lum::Vec3f& actual, const lum::Vec3f& expected)
{
    EXPECT_NEAR(actual.x, expected.x, kTolerance);
    EXPECT_NEAR(actual.y, expected.y, kTolerance);
    EXPECT_NEAR(actual.z, expected.z, kTolerance);
}

// Collects into a set, so the order of registration does not matter and a name registered twice
// would show up once.
std::set<std::string> registeredNames(const ulsi::ParameterContainer& container)
{
    std::set<std::string> names;
    for (auto it = container.begin(); it != container.end(); ++it)
        names.insert((*it)->getName().c_str());
    return names;
}

// Wraps each test in the checks on the shared counters. The live view count is static, so a view
// left over by one test would also make the following ones fail.
class TextureInfoTest : public ::testing::Test {
protected:
    void SetUp() override { g_setCalls = 0; }
    // Every adapter that createTextureInfo obtained has been deleted again.
    void TearDown() override { EXPECT_EQ(InMemoryAsset::liveConnectedViews(), 0); }
};

// ---- creation from an asset

TEST_F(TextureInfoTest, CreationDeletesTheConnectedAdapterOnEveryPath)
{
    // The expected outcome: no object, one made through the ordinary table path, or one made
    // through the special haze path.
    enum class Made { None, Pattern, HazeBitmap };
    struct Case {
        const char* label;
        const char* property;    // asked of createTextureInfo
        const char* connectedAs; // property the child hangs under; null: nothing connected
        const char* typeName;    // null: the type name cannot be read
        const wchar_t* hemisphericalBitmap;
        Made made;
    };
    // Null comes from different stages: no connected asset, no type name, a name missing from the
    // table ("Marble2"), or an entry without a creator ("Unbuilt"). "Hemispherical" is not in the
    // table either; it yields a bitmap only under "haze" and only with its bitmap name set, so the
    // same child under "diffuse" gives null.
    const Case cases[] = {
        {"nothing connected", "diffuse", nullptr, "Pattern2D", nullptr, Made::None},
        {"connected elsewhere", "diffuse", "bump", "Pattern2D", nullptr, Made::None},
        {"type name unreadable", "diffuse", "diffuse", nullptr, nullptr, Made::None},
        {"unknown type", "diffuse", "diffuse", "Marble2", nullptr, Made::None},
        {"type differs in case", "diffuse", "diffuse", "pattern2d", nullptr, Made::None},
        {"kind not built yet", "diffuse", "diffuse", "Unbuilt", nullptr, Made::None},
        {"known kind", "diffuse", "diffuse", "Pattern2D", nullptr, Made::Pattern},
        {"haze of a hemispherical bitmap", "haze", "haze", "Hemispherical", L"sky.hdr", Made::HazeBitmap},
        {"hemispherical without its bitmap", "haze", "haze", "Hemispherical", nullptr, Made::None},
        {"hemispherical under another property", "diffuse", "diffuse", "Hemispherical", L"sky.hdr",
         Made::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // SetUp runs once per test, not per case, so the count has to be zeroed again here.
        g_setCalls = 0;
        InMemoryAsset child;
        // Without this call the child stays without a type name, which is the "type name
        // unreadable" case.
        if (c.typeName) child.setTypeName(c.typeName);
        if (c.hemisphericalBitmap) child.setString("hemispherical_Bitmap", c.hemisphericalBitmap);
        InMemoryAsset host("Generic");
        if (c.connectedAs) host.connect(c.connectedAs, child);

        const std::unique_ptr<TextureInfo> made = create(c.property, host);
        // Checked while made is still alive, so the description may not hold on to the connected
        // adapter either.
        EXPECT_EQ(InMemoryAsset::liveConnectedViews(), 0);
        switch (c.made) {
        case Made::None:
            EXPECT_EQ(made, nullptr);
            break;
        case Made::Pattern:
            // The exact class is checked, not just a non-null result, so an entry tied to the
            // wrong creator would be noticed.
            EXPECT_NE(dynamic_cast<Pattern2D*>(made.get()), nullptr);
            EXPECT_EQ(g_setCalls, 1);
            break;
        case Made::HazeBitmap:
            EXPECT_NE(dynamic_cast<FakeBitmap*>(made.get()), nullptr);
            EXPECT_EQ(g_setCalls, 0) << "the haze bitmap takes only its file name";
            break;
        }
    }
}

TEST_F(TextureInfoTest, HazeBitmapTakesTheFileNameAndKeepsEveryOtherDefault)
{
    InMemoryAsset sky("Hemispherical");
    // Placement would turn a real-world scale of 4 into a u scale of 0.25. The scale of 1 expected
    // below thus shows that the factory takes the file name and does no placing of its own.
    sky.setString("hemispherical_Bitmap", L"sky.hdr").setFloatWithUnit("texture_RealWorldScaleX", 4.0f, 0);
    const std::unique_ptr<TextureInfo> made = create("haze", hostWith("haze", sky));
    auto* bitmap = dynamic_cast<FakeBitmap*>(made.get());
    ASSERT_NE(bitmap, nullptr);
    // The asset was given a wide string; c_str() yields narrow characters, hence the plain
    // literal.
    EXPECT_STREQ(bitmap->get_fileName().c_str(), "sky.hdr");
    EXPECT_EQ(bitmap->get_scale(), (lum::Vec2f{1.0f, 1.0f}));
    EXPECT_EQ(bitmap->get_offset(), (lum::Vec2f{0.0f, 0.0f}));
    EXPECT_EQ(bitmap->get_angle(), (lum::Vec3f{0.0f, 0.0f, 0.0f}));
}

TEST_F(TextureInfoTest, BuiltInTableListsTheTwelveTypeNamesInComparisonOrder)
{
    // Both the names and their order are fixed here, so adding, removing or moving a built-in kind
    // means changing this list too.
    const char* expected[] = {"Noise", "Tile",    "Cellular", "Checker", "Gradient",      "Marble",
                              "Smoke", "Speckle", "Wave",     "Wood",    "UnifiedBitmap", "BumpMap"};
    const ulsi::TextureKindTable kinds = ulsi::builtInTextureKinds();
    // Has to stop the test on a mismatch: the loop runs over the table's count and would index
    // past the end of expected if the table were longer.
    ASSERT_EQ(kinds.count, sizeof(expected) / sizeof(expected[0]));
    for (std::size_t i = 0; i < kinds.count; ++i) {
        EXPECT_STREQ(kinds.entries[i].typeName, expected[i]);
        // Whether or not the kind is built yet, the public call gives back its adapter.
        InMemoryAsset child(expected[i]);
        // Goes through the public entry point, which takes no table argument. The temporary host
        // lives until the end of this full expression, so it outlasts the call.
        std::unique_ptr<TextureInfo> made(TextureInfo::createTextureInfo(
            "diffuse", hostWith("diffuse", child), kUnitInch, eTextureResolutionMedium));
        EXPECT_EQ(made != nullptr, kinds.entries[i].create != nullptr) << expected[i];
        EXPECT_EQ(InMemoryAsset::liveConnectedViews(), 0);
    }
}

// Counts the descriptions along the color1 links, the outermost included; null gives 0. The cast
// is unchecked, so each description in the chain must be a Nested.
int nestingDepth(const TextureInfo* description)
{
    int depth = 0;
    for (; description != nullptr; ++depth)
        description = static_cast<const Nested*>(description)->get_linked_texture_color1();
    return depth;
}

TEST_F(TextureInfoTest, NestingStopsAtAFixedDepth)
{
    // Both sides of the limit are covered, with 200 as a chain far beyond it. A length of 1 is a
    // single asset without any link.
    const int lengths[] = {
        1,  2, ulsi::kMaxTextureInfoDepth - 1, ulsi::kMaxTextureInfoDepth, ulsi::kMaxTextureInfoDepth + 1,
        200};
    for (int length : lengths) {
        SCOPED_TRACE(length);
        std::vector<std::shared_ptr<InMemoryAsset>> chain;
        for (int i = 0; i < length; ++i)
            chain.push_back(std::make_shared<InMemoryAsset>("Nested"));
        // Stops one short of the end, so the last asset has no color1 connection and a short chain
        // ends by itself.
        for (int i = 0; i + 1 < length; ++i)
            chain[i]->connect("color1", chain[i + 1]);
        InMemoryAsset host("Generic");
        host.connect("diffuse", chain.front());

        const std::unique_ptr<TextureInfo> made = create("diffuse", host);
        // Going past the limit cuts off the deeper levels but keeps the outer ones: one asset more
        // than the limit still gives a chain of exactly the limit, not null.
        EXPECT_EQ(nestingDepth(made.get()), std::min(length, ulsi::kMaxTextureInfoDepth));
        EXPECT_EQ(InMemoryAsset::liveConnectedViews(), 0);
    }
}

TEST_F(TextureInfoTest, AssetLinkingBackToItselfYieldsABoundedChain)
{
    auto loop = std::make_shared<InMemoryAsset>("Nested");
    // Each level reads this same asset again, so nothing in the data ends the recursion and only
    // the depth limit does.
    loop->connect("color1", loop);
    InMemoryAsset host("Generic");
    host.connect("diffuse", loop);

    for (int call = 0; call < 2; ++call) { // the depth count is back at zero after a call
        // If the first call left the depth count raised, the second would give a shorter chain or
        // none at all.
        const std::unique_ptr<TextureInfo> made = create("diffuse", host);
        EXPECT_EQ(nestingDepth(made.get()), ulsi::kMaxTextureInfoDepth);
        EXPECT_EQ(InMemoryAsset::liveConnectedViews(), 0);
    }
    loop->remove("color1"); // break the ownership cycle of the fixture
}

// ---- placement

TEST_F(TextureInfoTest, PlacementStep2D)
{
    struct FloatProperty {
        const char* name;
        float value;
    };
    struct Case {
        const char* label;
        std::vector<FloatProperty> properties; // stated in the scene unit
        lum::Vec2f scale;
        lum::Vec2f offset;
        lum::Vec3f angle;
    };
    // The scale is the uv scale divided by the real-world scale, so 2 gives 0.5 and 4 gives 0.25.
    // In the offsets case u is (0.25 + 0.25) * 0.5 = 0.25, while v is 0.5 * 1 = 0.5 because no y
    // scale is stated. The last case turns (1, 0) by 90 degrees into (0, 1).
    const Case cases[] = {
        {"no placement", {}, {1, 1}, {0, 0}, {0, 0, 0}},
        {"uniform real-world scale wins over the per-axis one",
         {{"texture_RealWorldScale", 2}, {"texture_RealWorldScaleX", 4}},
         {0.5f, 0.5f},
         {0, 0},
         {0, 0, 0}},
        {"per-axis real-world scale",
         {{"texture_RealWorldScaleX", 2}, {"texture_RealWorldScaleY", 4}},
         {0.5f, 0.25f},
         {0, 0},
         {0, 0, 0}},
        {"zero real-world scale counts as one", {{"texture_RealWorldScale", 0}}, {1, 1}, {0, 0}, {0, 0, 0}},
        {"uv scale multiplies", {{"texture_UVScale", 3}}, {3, 3}, {0, 0}, {0, 0, 0}},
        {"offsets add and are scaled",
         {{"texture_RealWorldOffsetX", 0.25f},
          {"texture_UOffset", 0.25f},
          {"texture_VOffset", 0.5f},
          {"texture_RealWorldScaleX", 2}},
         {0.5f, 1},
         {0.25f, 0.5f},
         {0, 0, 0}},
        {"offset turned by the w angle",
         {{"texture_WAngle", 90}, {"texture_RealWorldOffsetX", 1}},
         {1, 1},
         {0, 1},
         {0, 0, 90}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        InMemoryAsset asset("Pattern2D");
        // Only the listed properties are set, so each case also covers the fallback for the ones
        // it leaves out. Values are given in inches and read in inches, hence no conversion takes
        // part.
        for (const FloatProperty& p : c.properties)
            asset.setFloatWithUnit(p.name, p.value, kUnitInch);
        Pattern2D pattern;
        pattern.set_angle({10, 20, 30}); // the step starts from no rotation
        pattern.set(asset, kUnitInch, eTextureResolutionMedium);
        expectNear(pattern.get_scale(), c.scale);
        expectNear(pattern.get_offset(), c.offset);
        expectNear(pattern.get_angle(), c.angle);
    }
}

TEST_F(TextureInfoTest, PlacementStep3D)
{
    struct Case {
        const char* label;
        lum::Vec3f realWorldOffset;
        // For this pointer and the next two, null means that the asset lacks the property, which
        // is not the same as a zero vector.
        const lum::Vec3f* textureOffset;
        const lum::Vec3f* angle;
        const lum::Vec3f* tiling;
        // Put on the pattern before set is called, to show whether the step keeps or replaces it.
        lum::Vec3f presetScale;
        lum::Vec3f scale;
        lum::Vec3f offset;
        lum::Vec3f expectedAngle;
    };
    const lum::Vec3f half{0.5f, 0.5f, 0.5f};
    const lum::Vec3f tiling{2, 3, 4};
    // Quarter turns map axes onto axes, so the expected offsets can be worked out by hand.
    const lum::Vec3f aboutX{90, 0, 0}, aboutY{0, 90, 0}, aboutZ{0, 0, 90}, xThenY{90, 90, 0};
    // Tiling multiplies here, with no division as for the 2D real-world scale: an offset of (1, 1,
    // 1) with tiling (2, 3, 4) gives (2, 3, 4). The last case fixes the order of turns: about x,
    // (0, 1, 0) becomes (0, 0, 1), and about y that becomes (1, 0, 0). With y first the result
    // would be (0, 0, 1).
    const Case cases[] = {
        {"nothing read keeps scale and angle",
         {0, 0, 0},
         nullptr,
         nullptr,
         nullptr,
         {1, 1, 1},
         {1, 1, 1},
         {0, 0, 0},
         {0, 0, 0}},
        {"offsets add",
         {1, 2, 3},
         &half,
         nullptr,
         nullptr,
         {1, 1, 1},
         {1, 1, 1},
         {1.5f, 2.5f, 3.5f},
         {0, 0, 0}},
        {"tiling taken as read and scales the offset",
         {1, 1, 1},
         nullptr,
         nullptr,
         &tiling,
         {1, 1, 1},
         tiling,
         {2, 3, 4},
         {0, 0, 0}},
        {"current scale kept when the asset has none",
         {1, 1, 1},
         nullptr,
         nullptr,
         nullptr,
         {2, 2, 2},
         {2, 2, 2},
         {2, 2, 2},
         {0, 0, 0}},
        {"about x, y onto z", {0, 1, 0}, nullptr, &aboutX, nullptr, {1, 1, 1}, {1, 1, 1}, {0, 0, 1}, aboutX},
        {"about y, x onto -z",
         {1, 0, 0},
         nullptr,
         &aboutY,
         nullptr,
         {1, 1, 1},
         {1, 1, 1},
         {0, 0, -1},
         aboutY},
        {"about z, x onto y", {1, 0, 0}, nullptr, &aboutZ, nullptr, {1, 1, 1}, {1, 1, 1}, {0, 1, 0}, aboutZ},
        {"x turned first, then y",
         {0, 1, 0},
         nullptr,
         &xThenY,
         nullptr,
         {1, 1, 1},
         {1, 1, 1},
         {1, 0, 0},
         xThenY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        InMemoryAsset asset("Pattern3D");
        // The real-world offset is set in every case, even when zero, whereas the three vectors
        // below are set only when the case has them.
        asset.setFloatWithUnit("texture_RealWorldOffsetX", c.realWorldOffset.x, kUnitInch)
            .setFloatWithUnit("texture_RealWorldOffsetY", c.realWorldOffset.y, kUnitInch)
            .setFloatWithUnit("texture_RealWorldOffsetZ", c.realWorldOffset.z, kUnitInch);
        if (c.textureOffset) asset.setVec3("texture_Offset", *c.textureOffset);
        if (c.angle) asset.setVec3("texture_Angle", *c.angle);
        if (c.tiling) asset.setVec3("texture_Tiling", *c.tiling);
        Pattern3D pattern;
        pattern.set_scale(c.presetScale);
        pattern.set(asset, kUnitInch, eTextureResolutionMedium);
        expectNear(pattern.get_scale(), c.scale);
        expectNear(pattern.get_offset(), c.offset);
        expectNear(pattern.get_angle(), c.expectedAngle);
    }
}

TEST_F(TextureInfoTest, PlacedOffsetTakesTheHomogeneousTermOfTheRotation)
{
    // The offset is the point (x, y, 1): a turn about u or v moves even a zero offset.
    struct Case {
        lum::Vec2f offset;
        lum::Vec2f scale;
        lum::Vec3f angle;
        lum::Vec2f expected;
    };
    // Rotation comes before scaling. Turning (0, 0, 1) by 30 degrees about u gives v = -sin 30 =
    // -0.5, and the v scale of 2 makes it -1. In the third case (1, 0) turns to (0, 1) and is then
    // scaled by (2, 1), leaving (0, 1); scaling first would have given (0, 2).
    const Case cases[] = {
        {{0, 0}, {1, 2}, {30, 0, 0}, {0, -1}},
        {{0, 0}, {1, 1}, {0, 30, 0}, {0.5f, 0}},
        {{1, 0}, {2, 1}, {0, 0, 90}, {0, 1}},
    };
    for (const Case& c : cases)
        expectNear(ulsi::placeOffset2D(c.offset, c.scale, c.angle), c.expected);
}

TEST_F(TextureInfoTest, LengthsAreConvertedToTheSceneUnit)
{
    constexpr int kUnknownUnit = 9999;
    // Units are plain ints here so that a case can also state 0, meaning no unit, or a number that
    // the converter does not know.
    struct Case {
        const char* label;
        float value;
        int assetUnit;
        int sceneUnit;
        float expected;
    };
    // If a conversion is not possible, the number is used as it stands instead of being dropped or
    // zeroed: 2 in an unknown unit stays 2.
    const Case cases[] = {
        {"feet to inches", 1.0f, kUnitFoot, kUnitInch, 12.0f},
        {"millimetres to inches", 25.4f, kUnitMillimeter, kUnitInch, 1.0f},
        {"already in the scene unit", 2.0f, kUnitCentimeter, kUnitCentimeter, 2.0f},
        {"no unit stated", 2.0f, 0, kUnitMillimeter, 2.0f},
        {"converter fails on the asset unit", 2.0f, kUnknownUnit, kUnitInch, 2.0f},
        {"converter fails on the scene unit", 2.0f, kUnitInch, kUnknownUnit, 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        InMemoryAsset asset("Pattern2D");
        // The same length feeds an offset and a scale, because they come out differently: 1 foot
        // in an inch scene gives an offset of 12 but a scale of 1/12.
        asset.setFloatWithUnit("texture_RealWorldOffsetX", c.value, c.assetUnit)
            .setFloatWithUnit("texture_RealWorldScaleY", c.value, c.assetUnit);
        Pattern2D pattern;
        pattern.set(asset, static_cast<tUnit>(c.sceneUnit), eTextureResolutionMedium);
        EXPECT_NEAR(pattern.get_offset().x, c.expected, kTolerance);
        EXPECT_NEAR(pattern.get_scale().y, 1.0f / c.expected, kTolerance);
    }
}

TEST_F(TextureInfoTest, ConversionHelpersStoreThroughTheNameMap)
{
    Pattern2D link;
    InMemoryAsset asset("Converting");
    asset.setFloatWithUnit("noise_Size", 2.0f, kUnitFoot)
        .setInt("noise_Count", 7)
        .setBool("noise_Flag", true);
    // Neither may have an effect. "noise_Other" is converted after "noise_Count" and aims at the
    // same parameter, so a count that is still 7 shows that the 5 was dropped.
    asset.setFloatWithUnit("noise_Other", 5.0f, 0).setInt("noise_Missing", 5);

    Converting read;
    // The links are set before reading, so the checks below can tell whether storing a value
    // removes them.
    read.set_linked_texture_size(&link);
    read.set_linked_texture_flag(&link);
    read.set(asset, kUnitInch, eTextureResolutionMedium);
    EXPECT_NEAR(read.get_size(), 24.0f, kTolerance);
    EXPECT_FALSE(read.has_linked_texture_size()) << "a stored value drops the link";
    EXPECT_EQ(read.get_count(), 7) << "a float into an int parameter is dropped";
    EXPECT_TRUE(read.get_flag());
    EXPECT_FALSE(read.has_linked_texture_flag());

    // The counterpart with an empty asset: nothing is stored, so the defaults and the link must
    // both survive.
    Converting untouched;
    untouched.set_linked_texture_size(&link);
    untouched.set(InMemoryAsset("Converting"), kUnitInch, eTextureResolutionMedium);
    EXPECT_EQ(untouched.get_size(), 1.0f);
    EXPECT_EQ(untouched.get_count(), 3);
    EXPECT_TRUE(untouched.has_linked_texture_size()) << "an absent property keeps the link";
}

// ---- parameters and copies

TEST_F(TextureInfoTest, BasesRegisterExactlyTheirParametersWithAccessors)
{
    Pattern2D flat;
    // The sets are compared whole, so an extra parameter fails as well as a missing one. The 2D
    // base has the two decal parameters on top of the six names that the 3D base also registers.
    EXPECT_EQ(registeredNames(flat),
              (std::set<std::string>{"angle", "decal_transform", "fallbackFileName", "fallbackOffset",
                                     "fallbackScale", "is_decal", "offset", "scale"}));
    // Runs against two lists per object, the one shared by both bases and the one of its own base.
    ULSI_CHECK_ACCESSOR_TABLE(flat, ULSI_TEXTURE_INFO_PARAMETERS);
    ULSI_CHECK_ACCESSOR_TABLE(flat, ULSI_TEXTURE_INFO_2D_PARAMETERS);

    Pattern3D solid;
    EXPECT_EQ(registeredNames(solid), (std::set<std::string>{"angle", "fallbackFileName", "fallbackOffset",
                                                             "fallbackScale", "offset", "scale"}));
    ULSI_CHECK_ACCESSOR_TABLE(solid, ULSI_TEXTURE_INFO_PARAMETERS);
    ULSI_CHECK_ACCESSOR_TABLE(solid, ULSI_TEXTURE_INFO_3D_PARAMETERS);
}

TEST_F(TextureInfoTest, CloneCarriesValuesButNotLinkedTextures)
{
    Pattern3D link;
    Pattern2D source;
    source.set_angle({1, 2, 3});
    source.set_fallbackFileName(L"fallback.png");
    source.set_offset({0.5f, 0.25f});
    source.set_is_decal(true);
    // Set before cloning, so its absence from the clone comes from the copying. Copy construction
    // behaves differently and does keep the link, as the next test shows.
    source.set_linked_texture_angle(&link);

    const std::unique_ptr<TextureInfo> cloned(source.clone());
    // The clone comes back as a base pointer; the cast shows that it has the source's own class
    // and gives access to the 2D accessors.
    auto* flat = dynamic_cast<Pattern2D*>(cloned.get());
    ASSERT_NE(flat, nullptr);
    EXPECT_EQ(flat->get_angle(), (lum::Vec3f{1, 2, 3}));
    EXPECT_STREQ(flat->get_fallbackFileName().c_str(), "fallback.png");
    EXPECT_EQ(flat->get_offset(), (lum::Vec2f{0.5f, 0.25f}));
    EXPECT_TRUE(flat->get_is_decal());
    EXPECT_FALSE(flat->has_linked_texture_angle());
}

TEST_F(TextureInfoTest, CopyConstructedDescriptionIsIndependent)
{
    // Both orders of destruction are tried, since anything the two objects shared would be freed
    // while the other still used it, or freed twice.
    for (bool originalFirst : {true, false}) {
        SCOPED_TRACE(originalFirst ? "original destroyed first" : "copy destroyed first");
        Pattern3D link;
        link.set_scale({4, 4, 4});
        auto original = std::make_unique<Pattern3D>();
        original->set_offset({1, 2, 3});
        original->set_linked_texture_angle(&link);
        auto copied = std::make_unique<Pattern3D>(*original);

        EXPECT_EQ(registeredNames(*copied), registeredNames(*original));
        // The copy's name map must lead to its own parameters. Pointing at the original's, it
        // would change the wrong object and dangle once the original is gone.
        EXPECT_NE(copied->getParameter(L"offset"), original->getParameter(L"offset"));
        EXPECT_EQ(copied->getParameter(L"offset")->getName(), ulsi::UnicodeString(L"offset"));
        // Stops the test if the link is missing, because it is dereferenced further down.
        ASSERT_TRUE(copied->has_linked_texture_angle());
        // Each description has its own linked texture, unlike a plain pointer copy, which would
        // leave two owners for one object.
        EXPECT_NE(copied->get_linked_texture_angle(), original->get_linked_texture_angle());
        copied->set_offset({7, 7, 7});
        EXPECT_EQ(original->get_offset(), (lum::Vec3f{1, 2, 3}));

        // In this order the scale below is read through the copy after the original and its link
        // are gone; in the other order the original outlives the copy and is destroyed at the end
        // of the loop body.
        if (originalFirst) original.reset();
        EXPECT_EQ(static_cast<const Pattern3D*>(copied->get_linked_texture_angle())->get_scale(),
                  (lum::Vec3f{4, 4, 4}));
        copied.reset();
    }
}

} // namespace
