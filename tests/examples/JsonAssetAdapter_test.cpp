/*
 * Checks how a JSON record is read through the asset adapter: typed values, text, lengths with
 * units, lists, connected assets and bitmap paths. Two helpers build the adapters, one from a
 * whole record and one from a single value placed under the property p. The outputs are mostly
 * filled with sentinels before a read, so a refused read is checked twice, by its false answer and
 * by the output it left alone. Connected assets come back as raw pointers that the caller owns.
 * The scene folder is just a path prefix here, and no test creates a file.
 */
#include "examples/host/JsonAssetAdapter.h"
#include "examples/host/Utf8.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

using nlohmann::json;
using ulsi_host::JsonAssetAdapter;

// An adapter over one record; the document lives as long as any adapter made from it.
std::unique_ptr<JsonAssetAdapter> adapterFor(const std::string& recordText, const char* base = "/scenes")
{
    // The adapter gets a share of the document and a plain pointer to the record inside it. The
    // pointer is valid only while a share is held, so the two always have to come from the same
    // document.
    auto document = std::make_shared<const json>(json::parse(recordText));
    return std::make_unique<JsonAssetAdapter>(document, document.get(), base);
}

// Wraps one value as the property p: 3 becomes {"properties": {"p": 3}}. The text is pasted in as
// it is and must be valid JSON, or the parse throws.
std::unique_ptr<JsonAssetAdapter> adapterForValue(const std::string& valueText)
{
    return adapterFor(R"({"properties": {"p": )" + valueText + "}}");
}

// Makes a string that was never set visible as <null>, so a comparison can tell it from an empty
// one.
std::wstring text(const Ulvo::Objects::KString& value)
{
    return value.GetBuffer() ? value.GetBuffer() : L"<null>";
}

// A value that no case in these tests expects. A float holds it exactly, so comparing with == is
// sound.
constexpr float kUntouched = -123.0f;

// Which reads a JSON value answers, and with what. A refused read leaves the sentinel in place.
struct TypedCase {
    // The JSON text that becomes the property p. The flags after it say which of the getters must
    // answer true for it.
    const char* value;
    bool isBool, isInt, isFloat, isVec3, isColor;
    float number;      // the int or float read
    lum::Vec4f colour; // the vec3 or colour read
};

// An integer also reads as a float, but 2.5 does not read as an int. Three numbers answer as
// vector and as colour, with alpha filled in as 1, while four answer as colour only. An object
// with a value reads like the bare value. 4294967296 is 2 to the power of 32, too large for a
// 32-bit int but exact as a float.
const TypedCase kTypedCases[] = {
    {"true", true, false, false, false, false, 0, {}},
    {"3", false, true, true, false, false, 3, {}},
    {"-7", false, true, true, false, false, -7, {}},
    {"2.5", false, false, true, false, false, 2.5f, {}},
    {"4294967296", false, false, true, false, false, 4294967296.0f, {}}, // beyond int
    {"1e300", false, false, false, false, false, 0, {}},                 // beyond float
    {"[0.1, 0.2, 0.3]", false, false, false, true, true, 0, {0.1f, 0.2f, 0.3f, 1.0f}},
    {"[0.1, 0.2, 0.3, 0.5]", false, false, false, false, true, 0, {0.1f, 0.2f, 0.3f, 0.5f}},
    {"[0.1, \"x\", 0.3]", false, false, false, false, false, 0, {}},
    {"[1, 2]", false, false, false, false, false, 0, {}},
    {"\"oak\"", false, false, false, false, false, 0, {}},
    {"{\"value\": 6}", false, true, true, false, false, 6, {}},
    {"{\"value\": [1, 0, 0]}", false, false, false, true, true, 0, {1, 0, 0, 1}},
    {"{\"connected\": {\"type\": \"Noise\"}}", false, false, false, false, false, 0, {}},
};

TEST(JsonAssetAdapter, TypedReadsTakeOnlyTheirJsonType)
{
    for (const TypedCase& c : kTypedCases) {
        SCOPED_TRACE(c.value);
        const auto adapter = adapterForValue(c.value);
        // Holds for every row, even those that no getter here can read: being present and being
        // readable are separate answers.
        EXPECT_TRUE(adapter->hasProperty("p"));

        bool flag = false;
        EXPECT_EQ(adapter->getBool("p", flag), c.isBool);
        // The only boolean in the table is true and the flag starts as false, so its end value
        // equals isBool whether the read was taken or refused.
        EXPECT_EQ(flag, c.isBool);

        int integer = -1;
        EXPECT_EQ(adapter->getInt("p", integer), c.isInt);
        // A refused read must leave the -1 it started with.
        EXPECT_EQ(integer, c.isInt ? static_cast<int>(c.number) : -1);

        float real = kUntouched;
        EXPECT_EQ(adapter->getFloat("p", real), c.isFloat);
        EXPECT_EQ(real, c.isFloat ? c.number : kUntouched);

        lum::Vec3f vec{kUntouched, kUntouched, kUntouched};
        EXPECT_EQ(adapter->getVec3("p", vec), c.isVec3);
        EXPECT_EQ(vec.x, c.isVec3 ? c.colour.x : kUntouched);
        EXPECT_EQ(vec.z, c.isVec3 ? c.colour.z : kUntouched);

        lum::Vec4f colour{kUntouched, kUntouched, kUntouched, kUntouched};
        EXPECT_EQ(adapter->getColor("p", colour, false), c.isColor);
        EXPECT_EQ(colour.y, c.isColor ? c.colour.y : kUntouched);
        // The fourth component shows both alpha rules: 1 for a colour of three numbers, the given
        // 0.5 for one of four.
        EXPECT_EQ(colour.w, c.isColor ? c.colour.w : kUntouched);
    }
}

TEST(JsonAssetAdapter, StringsAreUtf8AndOnlyStrings)
{
    Ulvo::Objects::KString value;
    EXPECT_TRUE(adapterForValue(R"("Eiche ge\u00f6lt \u20ac")")->getString("p", value));
    EXPECT_EQ(text(value), L"Eiche ge\u00f6lt \u20ac");
    // An empty string is a valid answer and must not be confused with a missing one, which leaves
    // a null buffer.
    EXPECT_TRUE(adapterForValue(R"({"value": ""})")->getString("p", value));
    EXPECT_EQ(text(value), L"");

    Ulvo::Objects::KString untouched;
    EXPECT_FALSE(adapterForValue("3")->getString("p", untouched));
    EXPECT_EQ(untouched.GetBuffer(), nullptr);
    // Text holding a NUL would reach the library cut short.
    EXPECT_FALSE(adapterForValue(R"("oak\u0000 stain")")->getString("p", untouched));
    EXPECT_EQ(untouched.GetBuffer(), nullptr);
    Ulvo::Objects::KStringA type("kept");
    // The type name follows the same rule for NUL and leaves the earlier text in place.
    EXPECT_FALSE(adapterFor(R"({"type": "Noise\u0000"})")->getTypeName(type));
    EXPECT_STREQ(type.GetBuffer(), "kept");
}

TEST(JsonAssetAdapter, LengthsCarryTheUnitCodeOfTheirUnit)
{
    struct Case {
        const char* value;
        bool read;
        float number;
        int unit;
    };
    // A bare number and an object without a unit both give the code 0. Unit names are matched with
    // their case, so CM is refused although cm is known. A unit that is not text, a unit without a
    // value and a length written as one string are refused too.
    const Case cases[] = {
        {"2", true, 2, 0},
        {R"({"value": 50, "unit": "cm"})", true, 50, 8206},
        {R"({"value": 1.5, "unit": "m"})", true, 1.5f, 8214},
        {R"({"value": 3, "unit": "in"})", true, 3, 8193},
        {R"({"value": 3, "unit": "ft"})", true, 3, 8194},
        {R"({"value": 3, "unit": "mm"})", true, 3, 8205},
        {R"({"value": 3})", true, 3, 0},
        {R"({"value": 3, "unit": "yd"})", false, 0, 0}, // an unknown unit is no guess
        {R"({"value": 3, "unit": "CM"})", false, 0, 0},
        {R"({"value": 3, "unit": 8206})", false, 0, 0},
        {R"({"unit": "cm"})", false, 0, 0},
        {R"("50 cm")", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        float number = kUntouched;
        int unit = -1;
        EXPECT_EQ(adapterForValue(c.value)->getFloatWithUnit("p", number, unit), c.read);
        EXPECT_EQ(number, c.read ? c.number : kUntouched);
        // Number and unit change together or not at all, so a caller never sees a new number with
        // an old unit.
        EXPECT_EQ(unit, c.read ? c.unit : -1);
    }
}

TEST(JsonAssetAdapter, ListsAreTakenWholeOrNotAtAll)
{
    // The mixed list starts with a valid number, so a reader that stored elements as it went would
    // be caught with a partly filled list.
    const auto adapter = adapterFor(R"({"properties": {
        "ints": [1, -2, 3], "floats": [0.5, 2], "colours": [[1, 0, 0], [0, 1, 0, 0.5]],
        "mixed": [1, 2.5, "x"], "one": 4}})");
    Ulvo::Objects::_ArrayList<int> ints;
    ASSERT_TRUE(adapter->getIntArray("ints", ints));
    ASSERT_EQ(ints.Count(), 3);
    EXPECT_EQ(ints[1], -2);
    Ulvo::Objects::_ArrayList<float> floats;
    // The integer 2 is accepted among floats, as it is for a single float.
    ASSERT_TRUE(adapter->getFloatArray("floats", floats));
    ASSERT_EQ(floats.Count(), 2);
    EXPECT_EQ(floats[0], 0.5f);
    Ulvo::Objects::_ArrayList<lum::Vec4f> colours;
    ASSERT_TRUE(adapter->getColorArray("colours", colours, true));
    ASSERT_EQ(colours.Count(), 2);
    // Alpha is filled in for each colour by itself: the first has three numbers and gets 1, the
    // second keeps its own 0.5.
    EXPECT_EQ(colours[0].w, 1.0f);
    EXPECT_EQ(colours[1].w, 0.5f);

    // A bad element, a float among ints, or no list leaves the earlier contents.
    EXPECT_FALSE(adapter->getIntArray("mixed", ints));
    EXPECT_FALSE(adapter->getIntArray("floats", ints));
    EXPECT_FALSE(adapter->getFloatArray("mixed", floats));
    // A single number is not taken as a list of one.
    EXPECT_FALSE(adapter->getFloatArray("one", floats));
    EXPECT_FALSE(adapter->getColorArray("ints", colours, true));
    // The lists still hold what the successful reads put there. A reader that cleared first and
    // then failed on mixed would show fewer than 3 ints, one that appended would show more.
    EXPECT_EQ(ints.Count(), 3);
    EXPECT_EQ(floats.Count(), 2);
    EXPECT_EQ(colours.Count(), 2);
}

TEST(JsonAssetAdapter, MissingPropertiesAnswerFalseAndLeaveOutputs)
{
    // In turn: another property only, no properties at all, properties that are no object, and
    // records that are an array or a number. None may throw or crash.
    const char* const records[] = {
        R"({"properties": {"other": 1}})",
        R"({"type": "Noise"})",
        R"({"properties": [1, 2]})",
        R"([1, 2])",
        R"(7)",
    };
    for (const char* record : records) {
        SCOPED_TRACE(record);
        const auto adapter = adapterFor(record);
        // A null name has to behave like a name that is absent. The cast gives both list elements
        // the type const char*, without which the list's type could not be deduced.
        for (const char* name : {"p", static_cast<const char*>(nullptr)}) {
            EXPECT_FALSE(adapter->hasProperty(name));
            bool flag = true;
            int integer = 5;
            float real = kUntouched;
            int unit = 9;
            lum::Vec3f vec{kUntouched, 0, 0};
            lum::Vec4f colour{kUntouched, 0, 0, 0};
            Ulvo::Objects::KString string;
            Ulvo::Objects::_ArrayList<float> list;
            // One element to begin with, so a read that emptied the list before failing would be
            // noticed.
            list.Add(1.0f);
            Ulvo::Marl::IAssetAdapter* connected = nullptr;
            EXPECT_FALSE(adapter->getBool(name, flag));
            EXPECT_FALSE(adapter->getInt(name, integer));
            EXPECT_FALSE(adapter->getFloat(name, real));
            EXPECT_FALSE(adapter->getFloatWithUnit(name, real, unit));
            EXPECT_FALSE(adapter->getVec3(name, vec));
            EXPECT_FALSE(adapter->getColor(name, colour, true));
            EXPECT_FALSE(adapter->getString(name, string));
            EXPECT_FALSE(adapter->getFloatArray(name, list));
            EXPECT_FALSE(adapter->getConnectedAsset(name, connected, 0));
            EXPECT_TRUE(flag);
            EXPECT_EQ(integer, 5);
            EXPECT_EQ(real, kUntouched);
            EXPECT_EQ(unit, 9);
            EXPECT_EQ(vec.x, kUntouched);
            EXPECT_EQ(colour.x, kUntouched);
            EXPECT_EQ(string.GetBuffer(), nullptr);
            EXPECT_EQ(list.Count(), 1);
            EXPECT_EQ(connected, nullptr);
        }
    }
}

TEST(JsonAssetAdapter, ConnectedAssetsAreNewAdaptersThatOutliveTheirParent)
{
    auto parent = adapterFor(R"({"type": "Generic", "properties": {
        "generic_diffuse": {"value": [1, 0, 0, 1], "connected": {"type": "Noise", "properties": {
            "noise_Size": {"value": 5, "unit": "cm"},
            "noise_Color2": {"connected": {"type": "UnifiedBitmap", "bitmap": "images/tint.png"}}}}},
        "plain": [1, 0, 0, 1],
        "broken": {"connected": 3}}})");

    Ulvo::Marl::IAssetAdapter* connected = nullptr;
    // Three refusals: a property without a connection, a connection that is no object, and index 1
    // where there is a single connection. The output pointer has to stay null through all of them.
    EXPECT_FALSE(parent->getConnectedAsset("plain", connected, 0));
    EXPECT_FALSE(parent->getConnectedAsset("broken", connected, 0));
    EXPECT_FALSE(parent->getConnectedAsset("generic_diffuse", connected, 1));
    EXPECT_EQ(connected, nullptr);

    ASSERT_TRUE(parent->getConnectedAsset("generic_diffuse", connected, 0));
    // The caller owns the adapter it receives, so it goes straight into a unique_ptr.
    std::unique_ptr<Ulvo::Marl::IAssetAdapter> noise(connected);
    // The property's own value stays readable beside its connection.
    lum::Vec4f colour{};
    EXPECT_TRUE(parent->getColor("generic_diffuse", colour, false));
    EXPECT_EQ(colour.x, 1.0f);
    parent.reset(); // the connected adapter keeps the document

    Ulvo::Objects::KStringA type;
    ASSERT_TRUE(noise->getTypeName(type));
    EXPECT_STREQ(type.GetBuffer(), "Noise");
    float size = 0;
    int unit = 0;
    EXPECT_TRUE(noise->getFloatWithUnit("noise_Size", size, unit));
    EXPECT_EQ(size, 5.0f);
    // The same code that the table of lengths expects for cm.
    EXPECT_EQ(unit, 8206);
    // The connected adapter sees the properties of its own record only, not those of the parent.
    EXPECT_FALSE(noise->hasProperty("generic_diffuse"));

    // The variable can be used again because noise already owns the adapter it pointed to.
    ASSERT_TRUE(noise->getConnectedAsset("noise_Color2", connected, 0));
    std::unique_ptr<Ulvo::Marl::IAssetAdapter> bitmap(connected);
    Ulvo::Objects::KString path;
    EXPECT_TRUE(bitmap->getBitmapPath(Ulvo::Kivo::eTextureResolutionHigh, path));
    // The scene folder is handed on through both connections: the adapter two levels down still
    // puts /scenes in front of a relative path.
    EXPECT_EQ(text(path), L"/scenes/images/tint.png");

    // A record without a type has no type name.
    Ulvo::Objects::KStringA untouched("kept");
    EXPECT_FALSE(adapterFor("{}")->getTypeName(untouched));
    EXPECT_STREQ(untouched.GetBuffer(), "kept");
}

TEST(JsonAssetAdapter, BitmapPathsArePerResolutionAndFromTheSceneFolder)
{
    using Ulvo::Kivo::ETextureResolution;
    struct Case {
        const char* bitmap;
        ETextureResolution resolution;
        const wchar_t* path; // null: no path
    };
    // A plain string serves every resolution, an object only those it names, so medium finds
    // nothing between low and high. Relative paths start at the scene folder and are tidied:
    // /scenes with ../shared/./oak.png gives /shared/oak.png. An absolute path ignores the folder.
    // An empty string, an array and text holding a NUL give no path.
    const Case cases[] = {
        {R"("images/oak.png")", Ulvo::Kivo::eTextureResolutionLow, L"/scenes/images/oak.png"},
        {R"("images/oak.png")", Ulvo::Kivo::eTextureResolutionHigh, L"/scenes/images/oak.png"},
        {R"("../shared/./oak.png")", Ulvo::Kivo::eTextureResolutionMedium, L"/shared/oak.png"},
        {R"("/data/oak.png")", Ulvo::Kivo::eTextureResolutionMedium, L"/data/oak.png"},
        {R"({"low": "oak-64.png", "high": "oak-1k.png"})", Ulvo::Kivo::eTextureResolutionLow,
         L"/scenes/oak-64.png"},
        {R"({"low": "oak-64.png", "high": "oak-1k.png"})", Ulvo::Kivo::eTextureResolutionHigh,
         L"/scenes/oak-1k.png"},
        {R"({"low": "oak-64.png", "high": "oak-1k.png"})", Ulvo::Kivo::eTextureResolutionMedium, nullptr},
        {R"("")", Ulvo::Kivo::eTextureResolutionLow, nullptr},
        {R"(["oak.png"])", Ulvo::Kivo::eTextureResolutionLow, nullptr},
        {R"("oak.png\u0000.txt")", Ulvo::Kivo::eTextureResolutionLow, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bitmap);
        const auto adapter =
            adapterFor(std::string(R"({"type": "UnifiedBitmap", "bitmap": )") + c.bitmap + "}");
        Ulvo::Objects::KString path;
        // A case without a path must answer false and also leave the string unset, which text
        // shows as <null>.
        EXPECT_EQ(adapter->getBitmapPath(c.resolution, path), c.path != nullptr);
        EXPECT_EQ(text(path), c.path ? c.path : L"<null>");
    }
}

// A folder name that is no UTF-8 reaches the image reader byte for byte.
TEST(JsonAssetAdapter, BitmapPathsKeepTheBytesOfTheSceneFolder)
{
    // The two parts are encoded differently: the folder holds the raw byte FF, which is no UTF-8,
    // while the bitmap name is decoded from JSON.
    const auto adapter =
        adapterFor(R"({"type": "UnifiedBitmap", "bitmap": "images/\u00e9.png"})", "/sc\xFFnes");
    Ulvo::Objects::KString path;
    ASSERT_TRUE(adapter->getBitmapPath(Ulvo::Kivo::eTextureResolutionLow, path));
    // Converted back, the folder's FF is unchanged and the é of the file name is the two bytes C3
    // A9 of its UTF-8 form.
    EXPECT_EQ(ulsi_host::pathFromWide(path.GetBuffer()), "/sc\xFFnes/images/\xC3\xA9.png");
}

} // namespace
