/*
 * Pins down what a single parameter does: its debug text, unit conversion, reads from an asset,
 * copies, and the life of its linked texture description. Linking stores a clone that the
 * parameter owns, so the tests use descriptions that carry a marker and count themselves: the
 * marker tells which description was cloned, and the count must be back at zero once a scope has
 * closed. Reads find the property by the parameter's name, and a refused read keeps the old value.
 * Copies hand on value and description, while the target keeps its own name.
 */
#include "UlvoLumoraShaderInterface/Parameter.h"
#include "UlvoLumoraShaderInterface/TextureInfo.h"
#include "UlvoLumoraShaderInterface/TextureInfoBitmap.h"

#include "support/InMemoryAsset.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

namespace Ulvo::LumoraShaderInterface {
namespace {

using halvard::platform::data::units::kUnitCentimeter;
using halvard::platform::data::units::kUnitInch;
using halvard::platform::data::units::kUnitMeter;
using halvard::platform::data::units::kUnitMillimeter;
using halvard::platform::data::units::tUnit;
using ulsi_test::AssetSlot;
using ulsi_test::InMemoryAsset;

// Copies the characters into a std::wstring, which can be joined with + and compared by contents.
std::wstring text(const UnicodeString& s)
{
    return std::wstring(s.w_str());
}

// Descriptions of the three shapes that the debug text distinguishes. Each carries a marker that clones
// copy, and all count themselves so that a test sees every clone freed.
int g_liveDescriptions = 0;

template <typename Base> class CountedDescription : public Base {
public:
    explicit CountedDescription(int marker = 0) : marker(marker) { ++g_liveDescriptions; }
    // clone comes through here, so this constructor has to count too. The implicit one would not,
    // while the destructor would still subtract, and the count would drop below the true number.
    CountedDescription(const CountedDescription& other) : Base(other), marker(other.marker)
    {
        ++g_liveDescriptions;
    }
    ~CountedDescription() override { --g_liveDescriptions; }
    // Keeps the full type, on which the debug text and markerOf depend. The caller takes over the
    // new object.
    TextureInfo* clone() const override { return new CountedDescription(*this); }
    int marker;
};
using PlainDescription = CountedDescription<TextureInfo>;
using Description2D = CountedDescription<TextureInfo_2D>;
using Description3D = CountedDescription<TextureInfo_3D>;

// Gives -1 both for no description, since dynamic_cast passes null through, and for one of another
// class. The counted 2D and 3D classes are unrelated to PlainDescription and also give -1, so
// markers in the tests should not be negative.
int markerOf(const TextureInfo* description)
{
    const auto* counted = dynamic_cast<const PlainDescription*>(description);
    return counted != nullptr ? counted->marker : -1;
}

// Sets a field of the description through its own named parameters, so an unknown name or a wrong
// value type makes setParameter refuse and the failure shows the name. ASSERT_TRUE leaves only
// this helper; the calling test goes on.
template <typename T> void setDescribed(TextureInfo& description, const char* name, const T& value)
{
    Parameter<T> parameter;
    parameter.value() = value;
    ASSERT_TRUE(description.setParameter(name, &parameter)) << name;
}

// The result has no name, so it suits tests of value and link. Reading a property from an asset
// needs a name as well.
template <typename T> Parameter<T> holding(const T& value)
{
    Parameter<T> parameter;
    parameter.value() = value;
    return parameter;
}

// A parameter as registration leaves it: named in place (copies drop the name).
template <typename T> class NamedParameter : public Parameter<T> {
public:
    NamedParameter(const wchar_t* name, const T& value)
    {
        // The base class depends on T, so its members are found only through this->.
        this->setName(UnicodeString(name));
        this->value() = value;
    }
};
// The value decides the type: false gives NamedParameter<bool>, lum::Vec2f{9, 9} gives
// NamedParameter<lum::Vec2f>.
template <typename T> NamedParameter(const wchar_t*, T) -> NamedParameter<T>;

// The numbers matter: the asset test below stores the integer 2 and expects Clamp.
enum class Repeat { Tile = 0, Mirror = 1, Clamp = 2 };

TEST(ParameterText, ValueTextsWithoutLinkedTexture)
{
    const unsigned char texel = 3;
    struct Case {
        const char* what;
        // Parameters of different value types have no common type to store by value, so each row
        // keeps a callable that yields its text.
        std::function<UnicodeString()> debugText;
        std::wstring expected;
    };
    // The lambda holds its own copy of the parameter, which outlives the temporary passed in. It
    // is mutable so that the call is made on a non-const object.
    auto debugOf = [](auto parameter) {
        return [parameter]() mutable { return parameter.debugParameterAsString(); };
    };
    // Floats show six decimals, and components are joined by a comma and a space. Types without a
    // text form of their own share one fixed answer, the enumeration included, although its value
    // is a number underneath.
    const Case cases[] = {
        {"bool true", debugOf(holding(true)), L"true"},
        {"bool false", debugOf(holding(false)), L"false"},
        {"int", debugOf(holding(7)), L"7"},
        {"negative int", debugOf(holding(-12)), L"-12"},
        {"float", debugOf(holding(0.5f)), L"0.500000"},
        {"Vec2f", debugOf(holding(lum::Vec2f{1.0f, -2.25f})), L"1.000000, -2.250000"},
        {"Vec3f", debugOf(holding(lum::Vec3f{1.0f, 0.5f, 0.0f})), L"1.000000, 0.500000, 0.000000"},
        {"Vec4f", debugOf(holding(lum::Vec4f{0.0f, 0.25f, 0.5f, 1.0f})),
         L"0.000000, 0.250000, 0.500000, 1.000000"},
        {"text", debugOf(holding(UnicodeString(L"maple.png"))), L"maple.png"},
        {"Vec2i", debugOf(holding(lum::Vec2i{1, 2})), L"UNSUPPORTED TYPE"},
        {"Mat3f", debugOf(holding(lum::Mat3f{})), L"UNSUPPORTED TYPE"},
        {"Mat4f", debugOf(holding(lum::Mat4f{})), L"UNSUPPORTED TYPE"},
        {"texel row", debugOf(holding(texture1DData(1, 1, &texel))), L"UNSUPPORTED TYPE"},
        {"float list", debugOf(holding(std::vector<float>{1.0f})), L"UNSUPPORTED TYPE"},
        {"enumeration", debugOf(holding(Repeat::Clamp)), L"UNSUPPORTED TYPE"},
        {"texture only", debugOf(ParameterTexture()), L"UNSUPPORTED TYPE"},
    };
    // The line break is added here because each of these texts ends with one, the unsupported
    // answer too.
    for (const Case& c : cases)
        EXPECT_EQ(text(c.debugText()), c.expected + L"\r\n") << c.what;
}

TEST(ParameterText, LinkedTextureDescribesPlacementByShape)
{
    Description2D flat;
    setDescribed(flat, "angle", lum::Vec3f{0.0f, 0.0f, 90.0f});
    setDescribed(flat, "offset", lum::Vec2f{0.5f, 0.25f});
    setDescribed(flat, "scale", lum::Vec2f{2.0f, 4.0f});
    Description3D solid;
    setDescribed(solid, "offset", lum::Vec3f{1.0f, 2.0f, 3.0f});
    const PlainDescription plain;
    TextureInfo_UnifiedBitmap bitmap;
    setDescribed(bitmap, "fileName", UnicodeString(L"maple.png"));
    setDescribed(bitmap, "scale", lum::Vec2f{0.5f, 0.5f});

    // The name that typeid gives differs between compilers, so the heading is worked out at run
    // time. The reference makes typeid report the dynamic type.
    auto heading = [](const TextureInfo& d) { return text(UnicodeString::fromNarrow(typeid(d).name())); };
    struct Case {
        const char* what;
        const TextureInfo* linked;
        std::wstring expected;
    };
    // Each description prints the fields of its shape: 2D has two components for offset and scale,
    // 3D has three, and the plain one has just the angle. Fields that were not set show their
    // defaults, such as an angle of 0 and a scale of 1.
    const Case cases[] = {
        {"2D", &flat,
         heading(flat) + L"\r\nangle3f 0.000000, 0.000000, 90.000000\r\noffset2f 0.500000, 0.250000"
                         L"\r\nscale2f 2.000000, 4.000000"},
        {"3D", &solid,
         heading(solid) + L"\r\nangle3f 0.000000, 0.000000, 0.000000\r\noffset3f 1.000000, 2.000000, 3.000000"
                          L"\r\nscale3f 1.000000, 1.000000, 1.000000"},
        {"neither", &plain, heading(plain) + L"\r\nangle3f 0.000000, 0.000000, 0.000000"},
        // A bitmap is headed by its image file, not by its class.
        {"bitmap", &bitmap,
         L"maple.png\r\nangle3f 0.000000, 0.000000, 0.000000\r\noffset2f 0.000000, 0.000000"
         L"\r\nscale2f 0.500000, 0.500000"},
    };
    for (const Case& c : cases) {
        Parameter<int> parameter;
        parameter.value() = 7;
        parameter.setLinkedTexture(c.linked);
        // The value comes first, and the line break that otherwise ends the text now parts it from
        // the description. No break follows the last line.
        EXPECT_EQ(text(parameter.debugParameterAsString()), L"7\r\n" + c.expected) << c.what;
    }
}

// Asset unit, target unit, stored number, expected value.
struct UnitCase {
    // A plain int and not a tUnit, since the cases also hold 0 for no unit and 9999 for a unit the
    // converter does not know.
    int assetUnit;
    tUnit target;
    float stored;
    float expected;
};

TEST(ParameterUnits, FloatsAreConvertedToTheTargetUnit)
{
    // 25 millimetres are 2.5 centimetres, 0.0254 metres are 1 inch, and 1 inch is 25.4
    // millimetres. An unknown unit on either side leaves the number as it is: 3.0 stays 3.0.
    const UnitCase cases[] = {
        {0, kUnitInch, 2.5f, 2.5f},         // no unit: taken as read
        {kUnitInch, kUnitInch, 2.5f, 2.5f}, // already in the target unit
        {kUnitMillimeter, kUnitCentimeter, 25.0f, 2.5f},
        {kUnitMeter, kUnitInch, 0.0254f, 1.0f},
        {kUnitInch, kUnitMillimeter, 1.0f, 25.4f},
        {9999, kUnitInch, 3.0f, 3.0f}, // the converter fails: unconverted
        {kUnitInch, static_cast<tUnit>(1234), 3.0f, 3.0f},
    };
    for (const UnitCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.assetUnit << " -> " << c.target);
        EXPECT_FLOAT_EQ(AParameter::ConvertUnit(c.stored, c.assetUnit, c.target), c.expected);

        // The same case once more, now through a read from an asset, which has to agree with the
        // direct conversion.
        InMemoryAsset asset;
        asset.setFloatWithUnit("length", c.stored, c.assetUnit);
        Parameter<float> length;
        length.setName(UnicodeString(L"length"));
        // No case expects -1, so a read that stored nothing cannot pass.
        length.value() = -1.0f;
        // True also where the conversion fails: the property was read, and its number is stored
        // unconverted.
        EXPECT_TRUE(length.setFromAsset(asset, c.target));
        EXPECT_FLOAT_EQ(length.value(), c.expected);
    }
}

TEST(ParameterAsset, ReadsEachTypeThroughItsSlotAndKeepsValueWhenRefused)
{
    InMemoryAsset asset;
    asset.setBool("flag", true)
        .setInt("count", 4)
        .setInt("mode", 2)
        .setFloatArray("pair", {1.0f, 2.0f})
        .setFloatArray("triple", {1.0f, 2.0f, 3.0f})
        .setFloatArray("none", {})
        .setIntArray("ints", {5, 6})
        .setIntArray("ints3", {5, 6, 7})
        .setVec3("direction", {0.0f, 1.0f, 0.0f})
        .setColor("tint", {0.1f, 0.2f, 0.3f, 0.4f})
        .setString("file", L"oak.png")
        .setString("nulltext", nullptr)
        .setFloatArray("matrix", {1, 2, 3, 4, 5, 6, 7, 8, 9});

    NamedParameter flag(L"flag", false);
    EXPECT_TRUE(flag.setFromAsset(asset, kUnitInch));
    EXPECT_TRUE(flag.value());
    // Starts at true, so that a refused read which wrote false anyway would be noticed.
    NamedParameter missingFlag(L"absent", true);
    EXPECT_FALSE(missingFlag.setFromAsset(asset, kUnitInch));
    EXPECT_TRUE(missingFlag.value());

    NamedParameter count(L"count", 1);
    EXPECT_TRUE(count.setFromAsset(asset, kUnitInch));
    EXPECT_EQ(count.value(), 4);
    NamedParameter mistyped(L"flag", 9); // a bool property is not an int
    EXPECT_FALSE(mistyped.setFromAsset(asset, kUnitInch));
    EXPECT_EQ(mistyped.value(), 9);

    NamedParameter mode(L"mode", Repeat::Tile);
    EXPECT_TRUE(mode.setFromAsset(asset, kUnitInch));
    EXPECT_EQ(mode.value(), Repeat::Clamp);

    NamedParameter pair(L"pair", lum::Vec2f{9, 9});
    EXPECT_TRUE(pair.setFromAsset(asset, kUnitInch));
    EXPECT_EQ(pair.value(), (lum::Vec2f{1, 2}));
    // Three numbers do not fit two components. The read is refused as a whole and not cut down to
    // (1, 2), so (9, 9) stays.
    NamedParameter triple(L"triple", lum::Vec2f{9, 9});
    EXPECT_FALSE(triple.setFromAsset(asset, kUnitInch));
    EXPECT_EQ(triple.value(), (lum::Vec2f{9, 9}));

    NamedParameter ints(L"ints", lum::Vec2i{0, 0});
    EXPECT_TRUE(ints.setFromAsset(asset, kUnitInch));
    EXPECT_EQ(ints.value(), (lum::Vec2i{5, 6}));
    // The same rule for integers: a third element refuses the read.
    NamedParameter ints3(L"ints3", lum::Vec2i{1, 1});
    EXPECT_FALSE(ints3.setFromAsset(asset, kUnitInch));
    EXPECT_EQ(ints3.value(), (lum::Vec2i{1, 1}));

    // The property that a Vec2f just refused is fine for a list, which takes on the length found
    // in the asset.
    NamedParameter list(L"triple", std::vector<float>{7.0f});
    EXPECT_TRUE(list.setFromAsset(asset, kUnitInch));
    EXPECT_EQ(list.value(), (std::vector<float>{1, 2, 3}));
    // An empty array is a successful read and empties the list. It is not treated like a missing
    // property, which would leave 7.0 in place.
    NamedParameter emptied(L"none", std::vector<float>{7.0f});
    EXPECT_TRUE(emptied.setFromAsset(asset, kUnitInch));
    EXPECT_TRUE(emptied.value().empty());

    NamedParameter direction(L"direction", lum::Vec3f{});
    EXPECT_TRUE(direction.setFromAsset(asset, kUnitInch));
    EXPECT_EQ(direction.value(), (lum::Vec3f{0, 1, 0}));

    NamedParameter tint(L"tint", lum::Vec4f{});
    EXPECT_TRUE(tint.setFromAsset(asset, kUnitInch));
    EXPECT_EQ(tint.value(), (lum::Vec4f{0.1f, 0.2f, 0.3f, 0.4f}));
    // back() below needs at least one entry. The last one belongs to the tint just read, so this
    // check has to stand before the next read.
    ASSERT_FALSE(asset.reads().empty());
    EXPECT_EQ(asset.reads().back().argument, 0) << "parameters read colours with the flag false";

    NamedParameter file(L"file", UnicodeString(L"old"));
    EXPECT_TRUE(file.setFromAsset(asset, kUnitInch));
    EXPECT_EQ(text(file.value()), L"oak.png");
    // The property is there but its text is null. That counts as a successful read of an empty
    // text, so "old" must not survive.
    NamedParameter nullText(L"nulltext", UnicodeString(L"old"));
    EXPECT_TRUE(nullText.setFromAsset(asset, kUnitInch));
    EXPECT_TRUE(nullText.value().empty());

    lum::Mat4f shifted;
    // Makes the matrix differ from a default one, so that a reset to the default would be noticed.
    shifted.m[12] = 5.0f;
    NamedParameter matrix(L"matrix", shifted);
    // Refused although the asset holds nine floats under this name, and the read count below shows
    // that they were not even asked for.
    EXPECT_FALSE(matrix.setFromAsset(asset, kUnitInch));
    EXPECT_EQ(matrix.value(), shifted);
    EXPECT_EQ(asset.readCount("matrix", AssetSlot::getFloatArray), 0) << "matrices read nothing";

    ParameterTexture texture;
    texture.setName(UnicodeString(L"file"));
    // A texture-only parameter has no value to fill, so the call succeeds even though the property
    // holds a text.
    EXPECT_TRUE(texture.setFromAsset(asset, kUnitInch));
}

TEST(ParameterCopy, CopiesCarryValueAndACloneButNeverTheName)
{
    {
        // The inner block ends the life of the description, the parameters and their clones before
        // the count is checked after it.
        const PlainDescription description(5);
        Parameter<lum::Vec4f> diffuse(holding(lum::Vec4f{1, 0, 0, 1}));
        diffuse.setName(UnicodeString(L"diffuse"));
        diffuse.setLinkedTexture(&description);

        const Parameter<lum::Vec4f> copy(diffuse);
        EXPECT_TRUE(copy.getName().empty());
        EXPECT_EQ(copy.value(), diffuse.value());
        ASSERT_TRUE(copy.hasLinkedTexture());
        // Another address with the same marker means a clone. If both parameters held one object,
        // each would free it.
        EXPECT_NE(copy.getLinkedTexture(), diffuse.getLinkedTexture());
        EXPECT_EQ(markerOf(copy.getLinkedTexture()), 5);

        Parameter<lum::Vec4f> target;
        // Unlike a newly built copy, the target of an assignment may already have a name. It must
        // keep it, because the name is the key under which it is read from an asset.
        target.setName(UnicodeString(L"target"));
        target = diffuse;
        EXPECT_EQ(text(target.getName()), L"target");
        EXPECT_EQ(target.value(), diffuse.value());
        EXPECT_EQ(markerOf(target.getLinkedTexture()), 5);
        EXPECT_NE(target.getLinkedTexture(), diffuse.getLinkedTexture());
    }
    EXPECT_EQ(g_liveDescriptions, 0);
}

TEST(ParameterCopy, SetFromAnotherParameterFollowsItsType)
{
    {
        const PlainDescription blue(1);
        const PlainDescription red(2);

        // Same type: value and a clone of the linked texture.
        Parameter<float> source = holding(2.0f);
        source.setLinkedTexture(&blue);
        Parameter<float> target = holding(1.0f);
        EXPECT_TRUE(target.set(&source));
        EXPECT_EQ(target.value(), 2.0f);
        EXPECT_EQ(markerOf(target.getLinkedTexture()), 1);

        // Another value type: refused, nothing changes.
        Parameter<int> other = holding(3);
        other.setLinkedTexture(&red);
        EXPECT_FALSE(other.set(&source));
        EXPECT_EQ(other.value(), 3);
        EXPECT_EQ(markerOf(other.getLinkedTexture()), 2);

        // A texture-only source: its linked texture (here none) replaces the target's; the value stays.
        Parameter<lum::Vec4f> colour = holding(lum::Vec4f{0, 1, 0, 1});
        colour.setLinkedTexture(&red);
        const ParameterTexture empty;
        EXPECT_TRUE(colour.set(&empty));
        EXPECT_EQ(colour.value(), (lum::Vec4f{0, 1, 0, 1}));
        EXPECT_FALSE(colour.hasLinkedTexture());

        ParameterTexture linked;
        linked.setLinkedTexture(&blue);
        EXPECT_TRUE(colour.set(&linked));
        EXPECT_EQ(markerOf(colour.getLinkedTexture()), 1);

        // A texture-only target takes only texture-only sources.
        ParameterTexture map;
        EXPECT_FALSE(map.set(&source));
        EXPECT_FALSE(map.hasLinkedTexture());
        EXPECT_TRUE(map.set(&linked));
        EXPECT_EQ(markerOf(map.getLinkedTexture()), 1);

        EXPECT_FALSE(target.set(nullptr));
        EXPECT_FALSE(map.set(nullptr));
        // Set from itself: accepted, and the very description it holds stays.
        const TextureInfo* held = target.getLinkedTexture();
        EXPECT_TRUE(target.set(&target));
        EXPECT_EQ(target.getLinkedTexture(), held);
        EXPECT_EQ(markerOf(target.getLinkedTexture()), 1);
        EXPECT_EQ(target.value(), 2.0f);
        held = map.getLinkedTexture();
        EXPECT_TRUE(map.set(&map));
        EXPECT_EQ(map.getLinkedTexture(), held);
    }
    EXPECT_EQ(g_liveDescriptions, 0);
}

// The held description must survive being handed back to its own parameter.
TEST(ParameterLinkedTexture, OwnDescriptionAndSelfAssignmentAreSafe)
{
    {
        const PlainDescription description(42);
        Parameter<float> parameter = holding(1.0f);
        parameter.setLinkedTexture(&description);
        // One is the local description, the other the clone that the parameter made of it.
        EXPECT_EQ(g_liveDescriptions, 2);

        // The argument is the very clone about to be replaced. It has to be cloned, or recognised
        // as the one held, before the old one is freed; otherwise the new link would come from
        // freed memory.
        parameter.setLinkedTexture(parameter.getLinkedTexture());
        EXPECT_EQ(markerOf(parameter.getLinkedTexture()), 42);
        EXPECT_EQ(g_liveDescriptions, 2) << "the previous clone is freed";

        // The reference makes this a self-assignment without writing the same name on both sides,
        // which some compilers warn about.
        Parameter<float>& same = parameter;
        parameter = same;
        EXPECT_EQ(markerOf(parameter.getLinkedTexture()), 42);
        EXPECT_EQ(parameter.value(), 1.0f);

        AParameter& base = parameter;
        // The same assignment through the base type must keep the description as well.
        base = same;
        EXPECT_EQ(markerOf(parameter.getLinkedTexture()), 42);

        ParameterTexture texture;
        texture.setLinkedTexture(&description);
        const ParameterTexture& alias = texture;
        texture = alias;
        EXPECT_EQ(markerOf(texture.getLinkedTexture()), 42);

        parameter.setLinkedTexture(nullptr);
        EXPECT_FALSE(parameter.hasLinkedTexture());
        texture.clearLinkedTexture();
        // Both parameters have freed their clones, so only the local description is left.
        EXPECT_EQ(g_liveDescriptions, 1);

        const ParameterTexture constructed;
        EXPECT_FALSE(constructed.hasLinkedTexture());
    }
    EXPECT_EQ(g_liveDescriptions, 0);
}

// Updates pass descriptions on from parameter to parameter; a copy already held is not cloned again, and
// the stamp that caches of the graph rely on moves with every change and never comes back.
TEST(ParameterLinkedTexture, CopiesAreClonedOnceAndStampsFollowEveryChange)
{
    std::set<std::uint64_t> stamps;
    // True if no parameter has shown this stamp so far. One set serves them all, so a stamp must
    // differ between parameters as well as between the states of one. The call also records the
    // stamp, so a second call without a change in between gives false.
    const auto freshStamp = [&stamps](const AParameter& parameter) {
        return stamps.insert(parameter.graphStamp()).second;
    };
    {
        const PlainDescription seven(7);
        const PlainDescription eight(8);
        ParameterTexture source;
        Parameter<float> target = holding(1.0f);
        EXPECT_TRUE(freshStamp(source));
        EXPECT_TRUE(freshStamp(target));

        source.setLinkedTexture(&seven);
        target.copyLinkedTexture(source);
        EXPECT_EQ(markerOf(target.getLinkedTexture()), 7);
        EXPECT_TRUE(freshStamp(target));
        const TextureInfo* held = target.getLinkedTexture();
        // Four at this point: the two local descriptions and one clone each in source and target.
        const int live = g_liveDescriptions;

        target.copyLinkedTexture(source);
        // This constructor makes the one new clone counted below. Its clone still passes for the
        // source's description, so neither the copies between these three parameters nor the
        // assignment clones again.
        Parameter<float> copied(target);
        copied.copyLinkedTexture(source);
        target.copyLinkedTexture(copied);
        target = copied;
        EXPECT_EQ(target.getLinkedTexture(), held) << "a copy of the same description is kept";
        // The calls above changed nothing in the target, so its stamp has to be the old one; a new
        // stamp would make a cache rebuild for nothing.
        EXPECT_FALSE(freshStamp(target));
        EXPECT_EQ(g_liveDescriptions, live + 1) << "only the copy constructor cloned";

        // The same content linked again is another description: copies follow it.
        source.setLinkedTexture(&seven);
        target.copyLinkedTexture(source);
        // held is only compared here and must not be dereferenced, as the description it pointed
        // to has been replaced.
        EXPECT_NE(target.getLinkedTexture(), held);
        EXPECT_TRUE(freshStamp(target));

        // A description of the target's own is replaced by the source's again.
        target.setLinkedTexture(&eight);
        EXPECT_TRUE(freshStamp(target));
        target.copyLinkedTexture(source);
        EXPECT_EQ(markerOf(target.getLinkedTexture()), 7);
        EXPECT_TRUE(freshStamp(target));

        source.clearLinkedTexture();
        // Having no link is handed on like any other state: the target drops its clone.
        target.copyLinkedTexture(source);
        EXPECT_FALSE(target.hasLinkedTexture());
        EXPECT_TRUE(freshStamp(target));
        target.copyLinkedTexture(source);
        EXPECT_FALSE(freshStamp(target)) << "none copied onto none changes nothing";

        // The name counts as part of the state too, so renaming moves the stamp although value and
        // link are the same.
        target.setName(UnicodeString(L"renamed"));
        EXPECT_TRUE(freshStamp(target));
    }
    EXPECT_EQ(g_liveDescriptions, 0);
}

TEST(ParameterAsset, FillingReplacesTheLinkedTextureWithWhatTheAssetConnects)
{
    {
        const PlainDescription description(3);
        InMemoryAsset asset;
        asset.setFloat("ward_glossiness", 0.75f);
        Parameter<float> glossiness = holding(0.0f);
        glossiness.setName(UnicodeString(L"ward_glossiness"));
        glossiness.setLinkedTexture(&description);

        // This form of set covers the value and the connected texture in one call, so the counts
        // below expect one read of each kind.
        glossiness.set(asset, kUnitInch, Ulvo::Kivo::eTextureResolutionHigh);
        EXPECT_EQ(glossiness.value(), 0.75f);
        EXPECT_FALSE(glossiness.hasLinkedTexture()) << "nothing connected: the host's link goes";
        // A float is read through the slot with a unit even though this one was stored without
        // any, and 0.75 comes back unconverted.
        EXPECT_EQ(asset.readCount("ward_glossiness", AssetSlot::getFloatWithUnit), 1);
        EXPECT_EQ(asset.readCount("ward_glossiness", AssetSlot::getConnectedAsset), 1);
    }
    EXPECT_EQ(g_liveDescriptions, 0);
}

TEST(ParameterAsset, UnnamedParameterAsksForTheEmptyName)
{
    InMemoryAsset asset;
    Parameter<int> unnamed = holding(4);
    unnamed.set(asset, kUnitInch, Ulvo::Kivo::eTextureResolutionLow);
    // The asset is empty, so nothing answers and the value stays at 4.
    EXPECT_EQ(unnamed.value(), 4);
    // Without this check the loop below would pass on an empty list and prove nothing.
    ASSERT_FALSE(asset.reads().empty());
    for (const auto& read : asset.reads())
        EXPECT_EQ(read.name, "");
}

} // namespace
} // namespace Ulvo::LumoraShaderInterface
