/*
 * Checks how texture keys and the byte rows they can hold are compared, constructed, copied and
 * assigned. Two helpers build a baseline key, from a file name or from a row of bytes, and the
 * tests change single fields and compare the results in both directions. Keys serve as std::map
 * keys, so operator< must be a strict weak order and operator== must agree with it, also when a
 * float is NaN. Which fields count depends on the key: a row, a cube or a normal map each makes
 * some options irrelevant.
 */
#include "UlvoLumoraShaderInterface/TextureParameters.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <limits>
#include <map>
#include <vector>

namespace Ulvo::LumoraShaderInterface {
namespace {

// Every built-in < or == with NaN is false, so an order that relied on them alone would treat NaN
// as equivalent to every number.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// The common starting point: a plain file key with both constructor flags off and everything else
// at its default.
TextureParameters fileKey(const wchar_t* name = L"wood.png")
{
    return TextureParameters(UnicodeString(name), false, false);
}

// Builds a row of one channel, as wide as the number of bytes. The vector is gone once this
// returns, so the row has to hold its own copy of the bytes.
TextureParameters rowKey(std::vector<unsigned char> bytes, int filter = 0)
{
    TextureParameters key(texture1DData(static_cast<int>(bytes.size()), 1, bytes.data()));
    key.filter = filter;
    return key;
}

using Edit = std::function<void(TextureParameters&)>;

TEST(TextureParameters, KeysCompareOnlyTheOptionsThatMatter)
{
    // States how key A stands to key B after their edits; Greater is checked as B < A, since only
    // < and == are used.
    enum Relation { Equal, Less, Greater };
    struct Case {
        const char* name;
        Edit editA;
        Edit editB;
        Relation expected;
    };
    const Edit none = [](TextureParameters&) {};
    const Edit normalMap = [](TextureParameters& k) { k.heightToNormal = true; };
    // Each edit starts from the same file key, so a case differs only in what its lambdas set.
    // Options expected to be ignored are given clearly different values, while a case that is Less
    // or Greater changes one relevant field, so that this field must decide.
    const Case cases[] = {
        {"same file", none, none, Equal},
        {"file names by units", [](auto& k) { k.fileName = UnicodeString(L"a.png"); },
         [](auto& k) { k.fileName = UnicodeString(L"b.png"); }, Less},
        {"changed file on disk", [](auto& k) { k.versionId = UnicodeString(L"0000000000000001-0"); },
         [](auto& k) { k.versionId = UnicodeString(L"0000000000000002-0"); }, Less},
        {"invert false first", none, [](auto& k) { k.invert = true; }, Less},
        {"cube after plain", [](auto& k) { k.isCube = true; }, none, Greater},
        {"cube ignores wrap", [](auto& k) { k.isCube = true; },
         [](auto& k) {
             // Both keys are cubes, so neither the wrap mode nor the filter may separate them.
             k.isCube = true;
             k.repeatU = 3;
             k.filter = 1;
         },
         Equal},
        {"wrap modes signed", [](auto& k) { k.repeatV = -1; }, none, Less},
        {"border ignored for mode 1", [](auto& k) { k.repeatU = k.repeatV = 1; },
         [](auto& k) {
             // Mode 1 applies in both directions here, so no direction makes the border colour
             // count.
             k.repeatU = k.repeatV = 1;
             k.borderColor = {0.5f, 0};
         },
         Equal},
        {"border counts for mode 2", [](auto& k) { k.repeatU = 2; },
         [](auto& k) {
             // The border differs from the default only in alpha, 0 against 1, which is enough to
             // put A after B.
             k.repeatU = 2;
             k.borderColor = {0, 0, 0, 0};
         },
         Greater},
        {"border counts for mode 5 in v", [](auto& k) { k.repeatV = 5; },
         [](auto& k) {
             // One direction with such a mode suffices: repeatU stays 0 in both keys, and green at
             // 0 against 0.5 still decides.
             k.repeatV = 5;
             k.borderColor = {0, 0.5f, 0, 1};
         },
         Less},
        {"filter", none, [](auto& k) { k.filter = 1; }, Less},
        {"normal map after plain", none, normalMap, Less},
        {"normal map ignores gain",
         [](auto& k) {
             k.heightToNormal = true;
             k.gain[1] = 2;
         },
         normalMap, Equal},
        {"normal map ignores channels and linearize",
         [](auto& k) {
             // The defaults are 3 channels and linearize on, so both fields really differ from
             // those of the plain normal map.
             k.heightToNormal = true;
             k.channels = 1;
             k.linearize = false;
         },
         normalMap, Equal},
        {"bump scale separates normal maps",
         [](auto& k) {
             k.heightToNormal = true;
             k.bumpScale = 2;
         },
         normalMap, Greater},
        {"plain key ignores bump scale",
         [](auto& k) {
             // With heightToNormal off, the fields that belong to normal maps do not take part.
             k.bumpScale = 2;
             k.smoothNormals = true;
         },
         none, Equal},
        {"normal strength never counts",
         [](auto& k) {
             // Left out even for a normal map, where the bump scale and normal format do count.
             // Keys differing in this alone are therefore one map entry.
             k.heightToNormal = true;
             k.normalStrength = 3;
         },
         normalMap, Equal},
        {"normal format",
         [](auto& k) {
             k.heightToNormal = true;
             k.normalFormat = 0;
         },
         normalMap, Less},
        {"channels", [](auto& k) { k.channels = 4; }, none, Greater},
        {"gain by channel", [](auto& k) { k.gain[2] = 0.5f; }, none, Less},
        {"linearize", [](auto& k) { k.linearize = false; }, none, Less},
        {"descriptor flag", none, [](auto& k) { k.descriptorFlag = true; }, Less},
        {"derivative map", [](auto& k) { k.derivativeMap = true; }, none, Greater},
        {"NaN equals NaN", [](auto& k) { k.gain[0] = kNaN; }, [](auto& k) { k.gain[0] = kNaN; }, Equal},
        {"NaN after every number", [](auto& k) { k.gain[0] = kNaN; },
         [](auto& k) { k.gain[0] = std::numeric_limits<float>::infinity(); }, Greater},
        {"NaN bump scale", normalMap,
         [](auto& k) {
             // NaN sorts after every number, so the default bump scale of 1 comes before it.
             k.heightToNormal = true;
             k.bumpScale = kNaN;
         },
         Less},
        {"NaN border",
         [](auto& k) {
             k.repeatU = 2;
             k.borderColor.a = kNaN;
         },
         [](auto& k) {
             k.repeatU = 2;
             k.borderColor.a = -1;
         },
         Greater},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextureParameters a = fileKey();
        TextureParameters b = fileKey();
        c.editA(a);
        c.editB(b);
        // Checks both directions of both operators, so in each case exactly one of equal, less and
        // greater holds.
        EXPECT_EQ(a == b, c.expected == Equal);
        EXPECT_EQ(b == a, c.expected == Equal);
        EXPECT_EQ(a < b, c.expected == Less);
        EXPECT_EQ(b < a, c.expected == Greater);
    }
}

TEST(TextureParameters, RowKeysComeFirstAndCompareRowAndFilter)
{
    const TextureParameters row = rowKey({9, 0, 1});
    EXPECT_TRUE(row.isOneDimensional());
    // The file name is empty, so this is decided by the kind of key and not by comparing names.
    EXPECT_LT(row, fileKey(L""));
    EXPECT_FALSE(fileKey(L"") < row);
    EXPECT_FALSE(row == fileKey(L""));

    // The last differing byte decides.
    EXPECT_LT(row, rowKey({0, 0, 2}));
    EXPECT_FALSE(rowKey({0, 0, 2}) < row);
    // Width is compared before bytes, so 2 against 3 decides although the last byte of the shorter
    // row is the larger one.
    EXPECT_LT(rowKey({1, 2}), row); // narrower row first
    // The rows are equal here, so the filter decides.
    EXPECT_LT(row, rowKey({9, 0, 1}, 1));
    EXPECT_EQ(row, rowKey({9, 0, 1}));

    // Only the row and filter count.
    TextureParameters other = rowKey({9, 0, 1});
    other.fileName = UnicodeString(L"ignored.png");
    other.invert = other.isCube = other.heightToNormal = true;
    other.channels = 1;
    // A NaN in a field that a row key does not use must not disturb the comparison either.
    other.gain[0] = kNaN;
    EXPECT_EQ(row, other);
    EXPECT_FALSE(row < other || other < row);
}

// std::map needs a strict weak order; a NaN in a compared float broke it.
TEST(TextureParameters, OrderIsStrictWeakWithNaN)
{
    std::vector<TextureParameters> keys;
    // Five gains times two kinds give ten keys, and the row key added below makes eleven. NaN and
    // -NaN count as the same value, so the distinct keys are 4 * 2 + 1 = 9.
    for (float gain : {0.0f, 1.0f, kNaN, -kNaN, std::numeric_limits<float>::infinity()}) {
        for (bool normal : {false, true}) {
            TextureParameters key = fileKey();
            // The same number goes into both fields because a plain key compares the gain and a
            // normal map the bump scale; each kind thus meets NaN in the field that it uses.
            key.gain[0] = gain;
            key.heightToNormal = normal;
            key.bumpScale = gain;
            keys.push_back(key);
        }
    }
    keys.push_back(rowKey({1}));
    // Equivalence as std::map sees it, derived from < alone. It must match operator==, or a lookup
    // could return an entry that is not equal to the key.
    const auto equivalent = [](const TextureParameters& a, const TextureParameters& b) {
        return !(a < b) && !(b < a);
    };
    for (const auto& a : keys) {
        EXPECT_FALSE(a < a);
        EXPECT_TRUE(a == a);
        for (const auto& b : keys) {
            EXPECT_EQ(a == b, equivalent(a, b));
            for (const auto& c : keys) {
                if (a < b && b < c) {
                    EXPECT_TRUE(a < c);
                }
                // The property that a plain float comparison loses: 0 and NaN would be equivalent,
                // NaN and 1 too, and yet 0 < 1.
                if (equivalent(a, b) && equivalent(b, c)) {
                    EXPECT_TRUE(equivalent(a, c));
                }
            }
        }
    }

    std::map<TextureParameters, int> cache;
    // emplace keeps the first entry and ignores a later equivalent one, so the map's size counts
    // the distinct keys.
    for (std::size_t i = 0; i < keys.size(); ++i)
        cache.emplace(keys[i], static_cast<int>(i));
    EXPECT_EQ(cache.size(), 9u); // the two NaN spellings are one key
    for (const auto& key : keys) {
        const auto found = cache.find(key);
        ASSERT_NE(found, cache.end());
        EXPECT_EQ(found->first, key);
    }
}

TEST(TextureParameters, ConstructorsGiveTheDefaults)
{
    // Both flags are passed as true, so they can be told from the fields that default to false.
    const TextureParameters file(UnicodeString(L"sky.hdr"), true, true);
    EXPECT_EQ(file.fileName, UnicodeString(L"sky.hdr"));
    EXPECT_TRUE(file.invert);
    EXPECT_TRUE(file.isCube);
    EXPECT_FALSE(file.heightToNormal);
    EXPECT_EQ(file.bumpScale, 1);
    EXPECT_FALSE(file.smoothNormals);
    EXPECT_EQ(file.normalStrength, 1);
    EXPECT_EQ(file.normalFormat, 1);
    EXPECT_EQ(file.repeatU, 0);
    EXPECT_EQ(file.repeatV, 0);
    EXPECT_EQ(file.filter, 0);
    EXPECT_EQ(file.borderColor.r, 0);
    EXPECT_EQ(file.borderColor.g, 0);
    EXPECT_EQ(file.borderColor.b, 0);
    EXPECT_EQ(file.borderColor.a, 1);
    EXPECT_EQ(file.channels, 3);
    EXPECT_EQ(file.gain[0], 1);
    EXPECT_EQ(file.gain[1], 1);
    EXPECT_EQ(file.gain[2], 1);
    EXPECT_TRUE(file.linearize);
    EXPECT_FALSE(file.descriptorFlag);
    EXPECT_FALSE(file.isOneDimensional());
    EXPECT_FALSE(file.derivativeMap);
    EXPECT_TRUE(file.versionId.empty());

    const unsigned char bytes[] = {1, 2, 3, 4};
    const TextureParameters row(texture1DData(2, 2, bytes));
    EXPECT_TRUE(row.fileName.empty());
    // A row key starts with linearize off, unlike a file key.
    EXPECT_FALSE(row.invert || row.isCube || row.heightToNormal || row.linearize || row.descriptorFlag ||
                 row.derivativeMap);
    EXPECT_EQ(row.channels, 3);
    EXPECT_EQ(row.data1D, texture1DData(2, 2, bytes));

    // The form with two arguments spreads the first over red, green and blue and takes the second
    // as alpha.
    const TextureParameters::color4 grey(0.25f, 0.5f);
    EXPECT_EQ(grey.r, 0.25f);
    EXPECT_EQ(grey.g, 0.25f);
    EXPECT_EQ(grey.b, 0.25f);
    EXPECT_EQ(grey.a, 0.5f);
}

TEST(TextureParameters, EveryCopyAndMoveCopiesEveryField)
{
    const unsigned char bytes[] = {7, 8, 9};
    TextureParameters source = fileKey(L"brick.png");
    source.versionId = UnicodeString(L"0000000000000001-0000000000000002");
    source.heightToNormal = true;
    source.bumpScale = 4;
    source.normalStrength = 2; // not compared, so checked on its own
    source.repeatU = 2;
    source.borderColor = {0.1f, 0.2f, 0.3f, 0.4f};
    source.gain[2] = 0.5f;
    // Holding a row turns this into a row key, for which == looks at the row and filter alone.
    // That is why expectSame checks further fields one by one.
    source.data1D = texture1DData(3, 1, bytes);
    const TextureParameters original = source;

    const auto expectSame = [&](const TextureParameters& key) {
        EXPECT_EQ(key, original);
        EXPECT_EQ(key.fileName, original.fileName);
        EXPECT_EQ(key.versionId, original.versionId);
        EXPECT_EQ(key.normalStrength, 2);
        EXPECT_EQ(key.gain[2], 0.5f);
        EXPECT_EQ(key.data1D, original.data1D);
        // The bytes must be equal but stored apart, so that destroying one key leaves the other's
        // row intact.
        EXPECT_NE(key.data1D.data(), original.data1D.data());
    };
    TextureParameters moved(std::move(source));
    expectSame(moved);
    expectSame(source); // moves copy

    // Starts with another file name, so a field that the assignment missed would show its old
    // value.
    TextureParameters assigned = fileKey(L"other.png");
    assigned = original;
    expectSame(assigned);
    TextureParameters moveAssigned = fileKey(L"other.png");
    moveAssigned = std::move(source);
    expectSame(moveAssigned);
    expectSame(source);
}

TEST(texture1DData, RowSizeThatIsNotAPositiveIntGivesAnEmptyRow)
{
    // Six bytes fit both accepted sizes, 3 x 2 and 6 x 1.
    const unsigned char bytes[6] = {1, 2, 3, 4, 5, 6};
    struct Case {
        int width;
        int channels;
        bool hasBytes;
    };
    // The sign has to be checked per factor, since -2 * -3 is a valid-looking 6. The last row
    // exceeds int: 65536 * 65536 is 2^32, which becomes 0 in 32 bits, and INT_MIN * -1 is one more
    // than INT_MAX.
    const Case cases[] = {
        {3, 2, true},        {6, 1, true},          {0, 4, false},        {4, 0, false},
        {-2, 3, false},      {2, -3, false},        {-2, -3, false}, // a positive product of negatives
        {INT_MAX, 2, false}, {65536, 65536, false}, {INT_MIN, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.channels);
        const texture1DData row(c.width, c.channels, bytes);
        EXPECT_EQ(row.data() != nullptr, c.hasBytes);
        // A refused size leaves width and channels at 0 as well, so an empty row never reports a
        // size without bytes.
        EXPECT_EQ(row.width(), c.hasBytes ? c.width : 0);
        EXPECT_EQ(row.channels(), c.hasBytes ? c.channels : 0);
        if (c.hasBytes) {
            EXPECT_EQ(row.data()[5], 6);
        }
    }

    // A valid size without source bytes still gives a row, filled with zeros.
    const texture1DData zeroed(2, 2, nullptr);
    ASSERT_NE(zeroed.data(), nullptr);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(zeroed.data()[i], 0);
}

TEST(texture1DData, AssignmentEmptiesOrReplacesTheTarget)
{
    const unsigned char small[] = {1, 2};
    const unsigned char large[] = {3, 4, 5, 6, 7, 8};

    texture1DData target(2, 1, small);
    // Assigning an empty row must clear the size along with the bytes.
    target = texture1DData();
    EXPECT_EQ(target.data(), nullptr);
    EXPECT_EQ(target.width(), 0);
    EXPECT_EQ(target.channels(), 0);
    EXPECT_EQ(target, texture1DData());

    // The target goes from 2 bytes to 6, back to 2 and to 6 again, so growing and shrinking are
    // both covered, and the sizes change with the bytes.
    target = texture1DData(2, 1, small);
    target = texture1DData(3, 2, large);
    EXPECT_EQ(target, texture1DData(3, 2, large));
    target = texture1DData(2, 1, small);
    EXPECT_EQ(target, texture1DData(2, 1, small));
    target = texture1DData(6, 1, large);
    EXPECT_EQ(target, texture1DData(6, 1, large));

    // Assigns the object to itself. An assignment that freed its buffer before copying would read
    // the freed bytes here.
    const texture1DData& self = target;
    target = self;
    EXPECT_EQ(target, texture1DData(6, 1, large));

    const texture1DData copy(target);
    EXPECT_EQ(copy, target);
    EXPECT_NE(copy.data(), target.data());
}

TEST(texture1DData, RowsCompareBySizeThenBytesFromTheEnd)
{
    // The rows are chosen so that both directions of comparing disagree: from the front 9 > 0
    // would put a last, from the end 1 < 2 puts it first.
    const unsigned char a[] = {9, 0, 1};
    const unsigned char b[] = {0, 0, 2};
    EXPECT_LT(texture1DData(3, 1, a), texture1DData(3, 1, b));
    EXPECT_FALSE(texture1DData(3, 1, b) < texture1DData(3, 1, a));
    EXPECT_FALSE(texture1DData(3, 1, a) == texture1DData(3, 1, b));
    EXPECT_LT(texture1DData(1, 3, b), texture1DData(3, 1, a)); // width first
    // Both widths are 1, so the channel counts 1 and 3 decide.
    EXPECT_LT(texture1DData(1, 1, b), texture1DData(1, 3, a)); // then channels
    EXPECT_FALSE(texture1DData() < texture1DData());
    // A width of 0 gives an empty row whose channel count is dropped too, so it equals a default
    // one.
    EXPECT_EQ(texture1DData(), texture1DData(0, 3, a));
}

} // namespace
} // namespace Ulvo::LumoraShaderInterface
