/*
 * Checks how InMemoryAsset answers typed reads, logs them and hands out connected assets. A table
 * of readers runs against an asset that holds one property of each type in the table, so every
 * pairing of asked and stored type is tried. Outputs start as sentinels, which lets a refused read
 * be shown to have left them alone. The later tests cover null strings, bitmap paths, type names,
 * the order of the read log, and connected adapters, which the caller must delete and which a live
 * count tracks.
 */
#include "support/InMemoryAsset.h"

#include "halvard/units.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using ulsi_test::AssetRead;
using ulsi_test::AssetSlot;
using ulsi_test::InMemoryAsset;
using Ulvo::Marl::IAssetAdapter;
using Ulvo::Objects::_ArrayList;

// One property of every type, each under the name of the slot that serves it.
InMemoryAsset everyType()
{
    InMemoryAsset asset("UnifiedBitmap");
    asset.setBool("getBool", true)
        .setInt("getInt", 7)
        .setIntArray("getIntArray", {1, 2, 3})
        .setFloat("getFloat", 0.5f)
        .setFloatWithUnit("getFloatWithUnit", 2.0f, halvard::platform::data::units::kUnitMillimeter)
        .setFloatArray("getFloatArray", {0.25f, 0.75f})
        .setVec3("getVec3", {1, 2, 3})
        .setColor("getColor", {0.1f, 0.2f, 0.3f, 1.0f})
        .setColorArray("getColorArray", {{1, 0, 0, 1}, {0, 1, 0, 1}})
        .setString("getString", L"wood.png");
    return asset;
}

// Reads `name` through one slot into outputs that start as sentinels.
// Returns the answer; `expected` says whether the read value is the one
// everyType() stored under the slot's own name, `untouched` whether the
// outputs still hold their sentinels.
struct Reader {
    AssetSlot slot;
    std::function<bool(const IAssetAdapter&, const char* name, bool& expected, bool& untouched)> read;
};

template <typename T> bool sameList(const _ArrayList<T>& list, const std::vector<T>& values)
{
    // Comparing the sizes first keeps the loop within both lists, and makes a list with extra
    // elements count as different.
    if (list.Count() != static_cast<int>(values.size())) return false;
    for (int i = 0; i < list.Count(); ++i)
        if (!(list[i] == values[static_cast<std::size_t>(i)])) return false;
    return true;
}

const Reader kReaders[] = {
    {AssetSlot::getBool,
     [](const IAssetAdapter& a, const char* n, bool& expected, bool& untouched) {
         // A bool has no spare value to act as a sentinel, so it starts as false and the stored
         // property is true. The two flags are then exact opposites.
         bool v = false;
         const bool r = a.getBool(n, v);
         expected = v;
         untouched = !v;
         return r;
     }},
    {AssetSlot::getInt,
     [](const IAssetAdapter& a, const char* n, bool& expected, bool& untouched) {
         int v = -99;
         const bool r = a.getInt(n, v);
         expected = v == 7;
         untouched = v == -99;
         return r;
     }},
    {AssetSlot::getIntArray,
     [](const IAssetAdapter& a, const char* n, bool& expected, bool& untouched) {
         _ArrayList<int> v;
         // The list starts with one element, so a successful read has to replace the contents:
         // appending would give {-99, 1, 2, 3} and fail the comparison.
         v.Add(-99);
         const bool r = a.getIntArray(n, v);
         expected = sameList(v, {1, 2, 3});
         untouched = sameList(v, {-99});
         return r;
     }},
    {AssetSlot::getFloat,
     [](const IAssetAdapter& a, const char* n, bool& expected, bool& untouched) {
         float v = -99.0f;
         const bool r = a.getFloat(n, v);
         expected = v == 0.5f;
         untouched = v == -99.0f;
         return r;
     }},
    {AssetSlot::getFloatWithUnit,
     [](const IAssetAdapter& a, const char* n, bool& expected, bool& untouched) {
         float v = -99.0f;
         int unit = -99;
         const bool r = a.getFloatWithUnit(n, v, unit);
         // Value and unit must both arrive, and for a refused read both must be intact, so a
         // half-written result counts as neither expected nor untouched.
         expected = v == 2.0f && unit == halvard::platform::data::units::kUnitMillimeter;
         untouched = v == -99.0f && unit == -99;
         return r;
     }},
    {AssetSlot::getFloatArray,
     [](const IAssetAdapter& a, const char* n, bool& expected, bool& untouched) {
         _ArrayList<float> v;
         v.Add(-99.0f);
         const bool r = a.getFloatArray(n, v);
         expected = sameList(v, {0.25f, 0.75f});
         untouched = sameList(v, {-99.0f});
         return r;
     }},
    {AssetSlot::getVec3,
     [](const IAssetAdapter& a, const char* n, bool& expected, bool& untouched) {
         lum::Vec3f v{-9, -9, -9};
         const bool r = a.getVec3(n, v);
         expected = v == lum::Vec3f{1, 2, 3};
         untouched = v == lum::Vec3f{-9, -9, -9};
         return r;
     }},
    {AssetSlot::getColor,
     [](const IAssetAdapter& a, const char* n, bool& expected, bool& untouched) {
         lum::Vec4f v{-9, -9, -9, -9};
         const bool r = a.getColor(n, v, false);
         // Exact comparison works because the same float literals were stored; it also requires
         // the color to come back unconverted when the flag is false.
         expected = v == lum::Vec4f{0.1f, 0.2f, 0.3f, 1.0f};
         untouched = v == lum::Vec4f{-9, -9, -9, -9};
         return r;
     }},
    {AssetSlot::getColorArray,
     [](const IAssetAdapter& a, const char* n, bool& expected, bool& untouched) {
         _ArrayList<lum::Vec4f> v;
         v.Add({-9, -9, -9, -9});
         const bool r = a.getColorArray(n, v, true);
         expected = sameList(v, {{1, 0, 0, 1}, {0, 1, 0, 1}});
         untouched = sameList(v, {{-9, -9, -9, -9}});
         return r;
     }},
    {AssetSlot::getString,
     [](const IAssetAdapter& a, const char* n, bool& expected, bool& untouched) {
         Ulvo::Objects::KString v(L"sentinel");
         const bool r = a.getString(n, v);
         // The buffer is tested first because building a std::wstring from a null pointer is
         // undefined, and a stored null string does read back with a null buffer, as a later test
         // shows.
         expected = v.GetBuffer() && std::wstring(v.GetBuffer()) == L"wood.png";
         untouched = v.GetBuffer() && std::wstring(v.GetBuffer()) == L"sentinel";
         return r;
     }},
};

// A plain float serves the with-unit read too (with unit 0, checked below);
// a float stored with its unit serves the plain read.
bool serves(AssetSlot reader, AssetSlot stored)
{
    // Of the 100 pairings of ten readers with ten stored types, 12 are answered: the ten matching
    // ones and the two that cross between the float slots.
    const auto isFloat = [](AssetSlot s) {
        return s == AssetSlot::getFloat || s == AssetSlot::getFloatWithUnit;
    };
    return reader == stored || (isFloat(reader) && isFloat(stored));
}

TEST(InMemoryAsset, EachReadAnswersOnlyItsOwnTypeAndOtherwiseLeavesTheOutput)
{
    const InMemoryAsset asset = everyType();
    for (const Reader& reader : kReaders) {
        for (const Reader& stored : kReaders) {
            // The slot's name doubles as the property's name in everyType(), so changing one
            // without the other would turn matching reads into reads of an absent property.
            const char* name = ulsi_test::assetSlotName(stored.slot);
            SCOPED_TRACE(std::string(ulsi_test::assetSlotName(reader.slot)) + " of " + name);
            bool expected = false, untouched = false;
            const bool answered = reader.read(asset, name, expected, untouched);
            EXPECT_EQ(answered, serves(reader.slot, stored.slot));
            // The value is checked only where reader and stored type match. A plain float read of
            // the property stored with a unit is answered too, but it yields 2.0 and not the 0.5
            // that reader expects.
            if (reader.slot == stored.slot) {
                EXPECT_TRUE(expected);
            }
            if (!answered) {
                EXPECT_TRUE(untouched);
            }
        }
        // An unknown name and a null name are both refused by every reader, and neither touches
        // the output.
        bool expected = false, untouched = false;
        EXPECT_FALSE(reader.read(asset, "absent", expected, untouched));
        EXPECT_TRUE(untouched);
        EXPECT_FALSE(reader.read(asset, nullptr, expected, untouched));
        EXPECT_TRUE(untouched);
    }
    EXPECT_TRUE(asset.hasProperty("getColor"));
    EXPECT_FALSE(asset.hasProperty("absent"));
}

TEST(InMemoryAsset, PlainFloatReadsWithUnitZeroAndNullStringHasNullBuffer)
{
    InMemoryAsset asset;
    asset.setFloat("plain", 3.0f).setString("empty", nullptr);
    float value = 0.0f;
    // Starting at -1 shows that the 0 below was written by the read and not left over.
    int unit = -1;
    ASSERT_TRUE(asset.getFloatWithUnit("plain", value, unit));
    EXPECT_EQ(value, 3.0f);
    EXPECT_EQ(unit, 0);

    // A string stored as null still counts as present: the read succeeds and replaces the sentinel
    // with a null buffer, unlike a refused read, which would keep the sentinel.
    Ulvo::Objects::KString text(L"sentinel");
    ASSERT_TRUE(asset.getString("empty", text));
    EXPECT_EQ(text.GetBuffer(), nullptr);
}

TEST(InMemoryAsset, BitmapPathsPerResolutionAndTypeName)
{
    InMemoryAsset asset("UnifiedBitmap");
    asset.setBitmapPath(Ulvo::Kivo::eTextureResolutionHigh, L"/maps/high.png");
    Ulvo::Objects::KString path(L"sentinel");
    ASSERT_TRUE(asset.getBitmapPath(Ulvo::Kivo::eTextureResolutionHigh, path));
    EXPECT_EQ(std::wstring(path.GetBuffer()), L"/maps/high.png");
    // There is no fallback between resolutions: with just the high path set, asking for the low
    // one is refused and the path from the previous read stays.
    EXPECT_FALSE(asset.getBitmapPath(Ulvo::Kivo::eTextureResolutionLow, path));
    EXPECT_EQ(std::wstring(path.GetBuffer()), L"/maps/high.png");

    Ulvo::Objects::KStringA type("sentinel");
    ASSERT_TRUE(asset.getTypeName(type));
    EXPECT_STREQ(type.GetBuffer(), "UnifiedBitmap");
    // An asset constructed without a type name refuses the read, and the earlier name remains in
    // the output.
    EXPECT_FALSE(InMemoryAsset().getTypeName(type));
    EXPECT_STREQ(type.GetBuffer(), "UnifiedBitmap");
}

TEST(InMemoryAsset, ReadLogKeepsSlotNameArgumentAndAnswerInOrder)
{
    InMemoryAsset asset("BumpMap");
    asset.setFloat("amount", 1.0f).setColor("tint", {1, 1, 1, 1});
    float f = 0;
    int unit = 0;
    lum::Vec4f c;
    Ulvo::Objects::KString path;
    asset.getFloatWithUnit("amount", f, unit);
    asset.getColor("tint", c, true);
    asset.getInt("amount", unit);
    asset.getBitmapPath(Ulvo::Kivo::eTextureResolutionMedium, path);

    // The argument column holds whatever extra input a read has: 1 for the color flag set to true,
    // the resolution for a bitmap path, otherwise 0. Bitmap paths have no property name and are
    // logged with an empty one. Refused reads are logged as well, with false as the answer.
    const std::vector<std::tuple<AssetSlot, std::string, int, bool>> expected = {
        {AssetSlot::getFloatWithUnit, "amount", 0, true},
        {AssetSlot::getColor, "tint", 1, true},
        {AssetSlot::getInt, "amount", 0, false},
        {AssetSlot::getBitmapPath, "", Ulvo::Kivo::eTextureResolutionMedium, false},
    };
    // A size mismatch has to end the test here, since the loop indexes the log by the expected
    // size.
    ASSERT_EQ(asset.reads().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const AssetRead& r = asset.reads()[i];
        EXPECT_EQ(std::make_tuple(r.slot, r.name, r.argument, r.answered), expected[i]) << "read " << i;
    }
    // Reads are counted under the slot that was called, not the type stored: amount is a plain
    // float, yet its only float read counts for getFloatWithUnit.
    EXPECT_EQ(asset.readCount("amount", AssetSlot::getFloatWithUnit), 1);
    EXPECT_EQ(asset.readCount("amount", AssetSlot::getFloat), 0);
    asset.clearReads();
    EXPECT_TRUE(asset.reads().empty());
}

TEST(InMemoryAsset, ConnectedAssetIsANewAdapterOwnedByTheCaller)
{
    // The count is shared by all assets, so the test compares against a starting value instead of
    // assuming zero.
    const int viewsBefore = InMemoryAsset::liveConnectedViews();
    InMemoryAsset grandchild("UnifiedBitmap");
    grandchild.setFloat("scale", 2.0f);
    InMemoryAsset child("BumpMap");
    child.setFloat("depth", 0.5f).connect("map", grandchild);
    // The parent lives on the heap so that it can be destroyed halfway through, while the adapters
    // it handed out are still in use.
    auto parent = std::make_unique<InMemoryAsset>("Generic");
    parent->connect("bump", child);

    IAssetAdapter* first = nullptr;
    IAssetAdapter* second = nullptr;
    ASSERT_TRUE(parent->getConnectedAsset("bump", first, 0));
    ASSERT_TRUE(parent->getConnectedAsset("bump", second, 0));
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, second) << "each call hands out its own adapter";
    EXPECT_EQ(InMemoryAsset::liveConnectedViews(), viewsBefore + 2);
    EXPECT_TRUE(parent->hasProperty("bump"));

    IAssetAdapter* sentinel = first;
    // Index 1 is refused because bump has a single connection, and depth is refused because it
    // belongs to the child, not the parent. The pointer passed in must survive both refusals, or
    // the caller would lose the adapter it owns.
    EXPECT_FALSE(parent->getConnectedAsset("bump", sentinel, 1));
    EXPECT_FALSE(parent->getConnectedAsset("depth", sentinel, 0));
    EXPECT_EQ(sentinel, first);

    // The adapter outlives the asset that handed it out, and its own
    // connections are again the caller's.
    parent->connected("bump")->clearReads();
    // Taken before the parent goes away, because afterwards there is no other route to the child's
    // log. Clearing the log first makes the counts of 1 below exact.
    auto held = parent->connected("bump");
    parent.reset();
    float depth = 0.0f;
    EXPECT_TRUE(first->getFloat("depth", depth));
    EXPECT_EQ(depth, 0.5f);
    IAssetAdapter* map = nullptr;
    // Following a connection from a handed-out adapter creates one more adapter, which needs its
    // own delete below.
    ASSERT_TRUE(first->getConnectedAsset("map", map, 0));
    float scale = 0.0f;
    EXPECT_TRUE(map->getFloat("scale", scale));
    EXPECT_EQ(scale, 2.0f);
    EXPECT_EQ(held->readCount("depth", AssetSlot::getFloat), 1)
        << "reads through the view reach the child's log";
    EXPECT_EQ(held->connected("map")->readCount("scale", AssetSlot::getFloat), 1);

    delete map;
    delete second;
    delete first;
    // Back at the starting value once all three adapters are deleted, which shows that none was
    // leaked and that destroying the parent did not release any of them a second time.
    EXPECT_EQ(InMemoryAsset::liveConnectedViews(), viewsBefore);
}

} // namespace
