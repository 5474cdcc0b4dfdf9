/*
 * Exercises a container that keeps pointers to parameters under their names and uses those names
 * for lookup, iteration, copying and filling from an asset. Registration comes first: it also
 * gives the parameter its name, and a parameter left out of it takes no part in the rest. Swatch
 * and two deliberately wrong classes are built from macro tables to check the accessors, while
 * Holder registers plain members by hand to check the container itself. The in-memory asset
 * records its reads, which lets a test count how often each property was asked for.
 */
#include "UlvoLumoraShaderInterface/ParameterAccessors.h"
#include "UlvoLumoraShaderInterface/ParameterContainer.h"
#include "UlvoLumoraShaderInterface/TextureInfo.h"

#include "support/AccessorTable.h"
#include "support/InMemoryAsset.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Ulvo::LumoraShaderInterface {
namespace {

using halvard::platform::data::units::kUnitInch;
using halvard::platform::data::units::kUnitMillimeter;
using ulsi_test::AccessorTableTexture;
using ulsi_test::AssetSlot;
using ulsi_test::InMemoryAsset;

constexpr auto kResolution = Ulvo::Kivo::eTextureResolutionMedium;

// Turns the string into a std::wstring, so that expectations compare contents and not addresses.
std::wstring text(const UnicodeString& s)
{
    return std::wstring(s.w_str());
}

// The table's default is Glossy, which is not the zero value, so a default lost to zero
// initialisation would show.
enum class Finish { Matte = 0, Glossy = 1 };

// One row of every kind and every value type.
#define ULSI_TEST_SWATCH_PARAMETERS(X)                                                                       \
    X(Value, bool, swatch_enable, true)                                                                      \
    X(Value, int, swatch_mode, 2)                                                                            \
    X(Value, float, swatch_width, 0.1)                                                                       \
    X(Value, lum::Vec2f, swatch_offset, (lum::Vec2f{0.5f, 0.5f}))                                            \
    X(Value, lum::Vec3f, swatch_tiling, (lum::Vec3f{8.0f, 2.4f, 2.4f}))                                      \
    X(Value, lum::Vec4f, swatch_color, (lum::Vec4f{0.0f, 0.0f, 0.0f, 1.0f}))                                 \
    X(Value, lum::Vec2i, swatch_cells, (lum::Vec2i{4, 4}))                                                   \
    X(Value, lum::Mat3f, swatch_uv_transform, lum::Mat3f{})                                                  \
    X(Value, lum::Mat4f, swatch_transform, lum::Mat4f{})                                                     \
    X(Value, UnicodeString, swatch_file, L"swatch.png")                                                      \
    X(Value, texture1DData, swatch_ramp, texture1DData())                                                    \
    X(Value, std::vector<float>, swatch_stops, (std::vector<float>{0.0f, 1.0f}))                             \
    X(Value, Finish, swatch_finish, Finish::Glossy)                                                          \
    X(Named, lum::Vec3f, top_left_1, "top_left-1", (lum::Vec3f{0.0f, 1.0f, 0.0f}))                           \
    X(Unregistered, float, swatch_glossy, 0.25f)                                                             \
    X(Texture, swatch_map)                                                                                   \
    X(TextureLinkOnly, swatch_pattern)                                                                       \
    X(UnregisteredTexture, swatch_environment)

// The same table is expanded twice, once to declare the members with their accessors and once to
// register them, so the two cannot drift apart. The Named row keeps the C++ name top_left_1 apart
// from the string "top_left-1", whose hyphen no identifier can hold.
class Swatch : public ParameterContainer {
public:
    Swatch() { ULSI_REGISTER_PARAMETERS(ULSI_TEST_SWATCH_PARAMETERS); }
    ~Swatch() override = default;
    ULSI_DECLARE_PARAMETERS(ULSI_TEST_SWATCH_PARAMETERS)
};

// Uses the very table that built the class, so a row added there comes under test without more
// code here.
ULSI_ACCESSOR_TABLE_TEST(ParameterAccessors, Swatch, ULSI_TEST_SWATCH_PARAMETERS)

// Two faults the table must catch: a constructor that overrides a default, and a row registered under
// a name other than its own.
#define ULSI_TEST_SMALL_PARAMETERS(X) X(Value, float, small_width, 1.0f)

class WrongDefault : public ParameterContainer {
public:
    WrongDefault()
    {
        ULSI_REGISTER_PARAMETERS(ULSI_TEST_SMALL_PARAMETERS);
        // Runs after the registration, so the object starts at 2.0 while its row states 1.0.
        small_width_.value() = 2.0f;
    }
    ULSI_DECLARE_PARAMETERS(ULSI_TEST_SMALL_PARAMETERS)
};

class WrongName : public ParameterContainer {
public:
    WrongName()
    {
        // Registered by hand with a hyphen where the row has an underscore, so a lookup of
        // "small_width" finds nothing.
        addParameter(UnicodeString(L"small-width"), &small_width_);
        clear_small_width();
    }
    ULSI_DECLARE_PARAMETERS(ULSI_TEST_SMALL_PARAMETERS)
};

TEST(ParameterAccessors, TableReportsWrongDefaultAndWrongName)
{
    // Passes only if the block yields exactly one nonfatal failure whose message contains the text
    // below.
    EXPECT_NONFATAL_FAILURE(
        {
            WrongDefault object;
            ULSI_CHECK_ACCESSOR_TABLE(object, ULSI_TEST_SMALL_PARAMETERS);
        },
        "starts at its default");
    // A missing name has to be a fatal failure. GoogleTest runs this block in a static function,
    // where locals of the test are out of reach, so the object must be created inside it.
    EXPECT_FATAL_FAILURE(
        {
            WrongName object;
            ULSI_CHECK_ACCESSOR_TABLE(object, ULSI_TEST_SMALL_PARAMETERS);
        },
        "is registered");
}

TEST(ParameterAccessors, UnregisteredRowsAreNotCopied)
{
    Swatch source;
    Swatch target;
    source.set_swatch_glossy(0.75f);
    source.set_swatch_width(3.0f);
    // Succeeds although swatch_glossy is left behind: the copy goes by registered names, so a row
    // outside the container is not counted as a failure. The target keeps its table default of
    // 0.25 and does not take 0.75.
    EXPECT_TRUE(target.copyParameters(source));
    EXPECT_EQ(target.get_swatch_width(), 3.0f);
    EXPECT_EQ(target.get_swatch_glossy(), 0.25f);
}

// A container over plain members, registered by hand.
class Holder : public ParameterContainer {
public:
    ~Holder() override = default;
    // A test registers just the members it needs, under names of its choice. The others stay out
    // of lookups, copies and fills.
    Parameter<float> first;
    Parameter<float> second;
    Parameter<int> count;
    Parameter<lum::Vec4f> color;
    ParameterTexture map;
};

// Reads the name from each parameter and not from the container's key, so it also shows that
// registration named the parameter.
std::vector<std::wstring> namesInOrder(const ParameterContainer& container)
{
    std::vector<std::wstring> names;
    for (auto it = container.begin(); it != container.end(); ++it)
        names.push_back(text((*it)->getName()));
    return names;
}

TEST(ParameterContainer, IteratesInUnitOrder)
{
    Holder holder;
    Parameter<int> extra[5];
    // Given out of order on purpose. Names sort by code unit and not by alphabet: "I" (0x49) comes
    // before "a" (0x61), "a" before the longer "amount", "am" before "an", and the accented e
    // (0xE9) after the plain letters.
    const wchar_t* names[] = {L"angle", L"amount", L"IDString", L"\u00e9clat", L"a"};
    for (int i = 0; i < 5; ++i)
        holder.addParameter(UnicodeString(names[i]), &extra[i]);
    EXPECT_EQ(namesInOrder(holder),
              (std::vector<std::wstring>{L"IDString", L"a", L"amount", L"angle", L"\u00e9clat"}));

    const Holder empty;
    // A loop over an empty container must end before its first step.
    EXPECT_FALSE(empty.begin() != empty.end());

    auto it = holder.begin();
    // Advancing one iterator must leave its copy on the first element.
    auto copy = it;
    ++it;
    EXPECT_TRUE(copy != it);
    EXPECT_EQ(text((*copy)->getName()), L"IDString");
}

TEST(ParameterContainer, LaterRegistrationUnderTheSameNameWins)
{
    Holder holder;
    holder.addParameter(UnicodeString(L"width"), &holder.first);
    // Replaces the entry instead of adding a second one. The first parameter keeps the name it was
    // given but is no longer reached through the container.
    holder.addParameter(UnicodeString(L"width"), &holder.second);
    EXPECT_EQ(holder.getParameter(UnicodeString(L"width")), &holder.second);
    EXPECT_EQ(text(holder.first.getName()), L"width");
    EXPECT_EQ(namesInOrder(holder).size(), 1u);

    // Both start at the same value, so afterwards the 5.0 shows which one was filled.
    holder.first.value() = 1.0f;
    holder.second.value() = 1.0f;
    InMemoryAsset asset;
    asset.setFloat("width", 5.0f);
    holder.set(asset, kUnitInch, kResolution);
    EXPECT_EQ(holder.second.value(), 5.0f);
    EXPECT_EQ(holder.first.value(), 1.0f) << "the replaced parameter is no longer filled";

    // After a null registration the lookup answers null, just as for a name that was never
    // registered.
    holder.addParameter(UnicodeString(L"ignored"), nullptr);
    EXPECT_EQ(holder.getParameter(UnicodeString(L"ignored")), nullptr);
}

TEST(ParameterContainer, LookupsOfUnknownNamesChangeNothing)
{
    Holder holder;
    holder.first.value() = 1.0f;
    holder.addParameter(UnicodeString(L"width"), &holder.first);
    const Holder& constHolder = holder;

    Parameter<float> value;
    value.value() = 4.0f;
    // Lookup is case-sensitive: "Width" does not find "width".
    EXPECT_EQ(holder.getParameter(UnicodeString(L"Width")), nullptr);
    EXPECT_EQ(constHolder.getParameter(UnicodeString(L"height")), nullptr);
    EXPECT_FALSE(holder.setParameter(UnicodeString(L"height"), &value));
    EXPECT_FALSE(holder.setParameter("height", &value));
    EXPECT_FALSE(constHolder.getParameter(UnicodeString(L"height"), &value));
    // The name is known here, but with nowhere to write the value the call has to return false.
    EXPECT_FALSE(constHolder.getParameter(UnicodeString(L"width"), nullptr));
    EXPECT_EQ(value.value(), 4.0f);
    EXPECT_EQ(holder.first.value(), 1.0f);

    // The narrow string must reach the same entry that was registered under the wide one.
    EXPECT_TRUE(holder.setParameter("width", &value));
    EXPECT_EQ(holder.first.value(), 4.0f);
    Parameter<float> out;
    EXPECT_TRUE(constHolder.getParameter(UnicodeString(L"width"), &out));
    EXPECT_EQ(out.value(), 4.0f);
    // Only the value is handed out. The name belongs to the registered parameter, so the receiver
    // stays unnamed.
    EXPECT_TRUE(out.getName().empty());
    Parameter<int> wrongType;
    EXPECT_FALSE(constHolder.getParameter(UnicodeString(L"width"), &wrongType));
}

TEST(ParameterContainer, CopyParametersTriesEveryNameAndReportsAnyFailure)
{
    Holder source;
    source.first.value() = 2.0f;
    source.count.value() = 3;
    source.color.value() = {1, 0, 0, 1};
    // The names sort as known, mismatch, only_in_source, zcolor. The two that must fail stand
    // between two that must succeed, so a copy that stopped at the first failure would miss
    // zcolor.
    source.addParameter(UnicodeString(L"known"), &source.first);
    source.addParameter(UnicodeString(L"mismatch"), &source.count);
    source.addParameter(UnicodeString(L"only_in_source"), &source.second);
    source.addParameter(UnicodeString(L"zcolor"), &source.color);

    Holder target;
    target.first.value() = 0.0f;
    target.second.value() = 7.0f;
    target.color.value() = {};
    target.addParameter(UnicodeString(L"known"), &target.first);
    target.addParameter(UnicodeString(L"mismatch"), &target.second);
    target.addParameter(UnicodeString(L"zcolor"), &target.color);

    EXPECT_FALSE(target.copyParameters(source));
    EXPECT_EQ(target.first.value(), 2.0f);
    EXPECT_EQ(target.second.value(), 7.0f) << "a type mismatch copies nothing";
    EXPECT_EQ(target.color.value(), (lum::Vec4f{1, 0, 0, 1})) << "names after a failure are still copied";

    const Holder empty;
    // An empty source has no name that could fail, so the result is true, and copying a container
    // onto itself is accepted as well.
    EXPECT_TRUE(target.copyParameters(empty));
    EXPECT_TRUE(target.copyParameters(target));
}

TEST(ParameterContainer, TextureOnlySourceCopiesOnlyTheLinkedTexture)
{
    Holder holder;
    holder.first.value() = 1.5f;
    holder.addParameter(UnicodeString(L"width"), &holder.first);
    const AccessorTableTexture description;
    ParameterTexture source;
    source.setLinkedTexture(&description);
    // Accepted although a float parameter gets a texture-only source: such a source has no value
    // to give, so 1.5 stays and the link alone is taken.
    EXPECT_TRUE(holder.setParameter(UnicodeString(L"width"), &source));
    EXPECT_EQ(holder.first.value(), 1.5f);
    EXPECT_TRUE(holder.first.hasLinkedTexture());
}

// The scene holds lengths in millimetres; the asset states one in inches.
TEST(ParameterContainer, FillingFromAnAssetReadsEachParameterOnce)
{
    Holder holder;
    holder.first.value() = 1.0f;
    holder.second.value() = 9.0f;
    holder.count.value() = 1;
    holder.color.value() = {0, 0, 0, 1};
    holder.addParameter(UnicodeString(L"length"), &holder.first);
    holder.addParameter(UnicodeString(L"missing"), &holder.second);
    holder.addParameter(UnicodeString(L"count"), &holder.count);
    holder.addParameter(UnicodeString(L"color"), &holder.color);
    holder.addParameter(UnicodeString(L"map"), &holder.map);
    const AccessorTableTexture description;
    holder.second.setLinkedTexture(&description);
    holder.map.setLinkedTexture(&description);

    InMemoryAsset asset;
    // Two inches become 2 * 25.4 = 50.8 millimetres in the fill below. The count and the colour
    // come through as stored.
    asset.setFloatWithUnit("length", 2.0f, kUnitInch)
        .setInt("count", 6)
        .setColor("color", {0.2f, 0.4f, 0.6f, 1});
    holder.set(asset, kUnitMillimeter, kResolution);

    EXPECT_FLOAT_EQ(holder.first.value(), 50.8f);
    // The asset has no such property, so the value from before the fill stays.
    EXPECT_EQ(holder.second.value(), 9.0f);
    EXPECT_EQ(holder.count.value(), 6);
    EXPECT_EQ(holder.color.value(), (lum::Vec4f{0.2f, 0.4f, 0.6f, 1}));
    EXPECT_FALSE(holder.second.hasLinkedTexture()) << "no connection: the linked texture goes";
    EXPECT_FALSE(holder.map.hasLinkedTexture());

    struct Expected {
        const char* name;
        AssetSlot valueSlot;
    };
    // "missing" is expected here too: a read that is refused still counts as one read.
    const Expected expected[] = {{"length", AssetSlot::getFloatWithUnit},
                                 {"missing", AssetSlot::getFloatWithUnit},
                                 {"count", AssetSlot::getInt},
                                 {"color", AssetSlot::getColor}};
    for (const Expected& e : expected) {
        EXPECT_EQ(asset.readCount(e.name, e.valueSlot), 1) << e.name;
        EXPECT_EQ(asset.readCount(e.name, AssetSlot::getConnectedAsset), 1) << e.name;
    }
    EXPECT_EQ(asset.readCount("map", AssetSlot::getConnectedAsset), 1);
    // Four valued parameters make one value read and one connection query each, which is 8; the
    // texture-only map adds just its query.
    EXPECT_EQ(asset.reads().size(), 9u) << "one value read per valued parameter, one query per parameter";
}

TEST(ParameterContainer, ConnectedTextureIsLinkedAndDroppedWithTheConnection)
{
    InMemoryAsset bitmap("UnifiedBitmap");
    bitmap.setString("unifiedbitmap_Bitmap", L"oak.png");
    InMemoryAsset connected;
    connected.setColor("color", {1, 1, 1, 1}).connect("color", bitmap);
    // The caller owns what the factory returns, hence the unique_ptr. A null result means the kind
    // cannot be created, and then the test is skipped, not failed. Otherwise the probe serves as
    // the expected type further down.
    const std::unique_ptr<TextureInfo> probe(
        TextureInfo::createTextureInfo("color", connected, kUnitInch, kResolution));
    if (probe == nullptr) GTEST_SKIP() << "no description kind for \"UnifiedBitmap\" is built yet";

    Holder holder;
    holder.addParameter(UnicodeString(L"color"), &holder.color);
    const AccessorTableTexture previous;
    // Linked beforehand so that the fill has something to replace; the type check below would
    // notice if this older link stayed.
    holder.color.setLinkedTexture(&previous);

    holder.set(connected, kUnitInch, kResolution);
    ASSERT_TRUE(holder.color.hasLinkedTexture());
    // typeid looks at the dynamic type of the objects, so two separate descriptions of the same
    // kind compare equal.
    EXPECT_EQ(typeid(*holder.color.getLinkedTexture()), typeid(*probe))
        << "the connected kind replaces the link";

    InMemoryAsset plain;
    plain.setColor("color", {1, 1, 1, 1});
    // The colour is the same as before and only the connection is gone, which must be enough to
    // drop the link.
    holder.set(plain, kUnitInch, kResolution);
    EXPECT_FALSE(holder.color.hasLinkedTexture());
    // By now the probe and both fills must have given back the views of connected assets they
    // took.
    EXPECT_EQ(InMemoryAsset::liveConnectedViews(), 0);
}

} // namespace
} // namespace Ulvo::LumoraShaderInterface
