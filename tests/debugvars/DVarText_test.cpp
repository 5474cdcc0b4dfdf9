/*
 * Tests how debug variables turn text into values and back, for each kind of variable. A table
 * pairs input texts with the result of set and the text that get writes afterwards, and every row
 * gets a fresh variable with a known default, so a refused text must leave that default in place.
 * The remaining tests cover null, type hints, short buffers, the host's locale and the typed
 * accessors, where unset or empty values give way to a fallback from the caller.
 */
#include "UlvoLumoraShaderInterface/DVar.h"

#include "debugvars/DVarText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <memory>
#include <string>

namespace {

using namespace Ulvo::LumoraShaderInterface;

// Lets the constexpr table name a variable type without holding a variable; make() turns it into
// an object.
enum class Kind { Bool, Int, Double, Tristate, String, Array3 };

// Each kind starts from a default whose text shows whether a refused text left it alone.
std::unique_ptr<DVar> make(Kind kind)
{
    static double const arrayDefaults[] = {1.0, 2.0, 3.0};
    switch (kind) {
    case Kind::Bool:
        return std::make_unique<DVarBool>("text_bool", false);
    case Kind::Int:
        return std::make_unique<DVarInt>("text_int", 1);
    case Kind::Double:
        return std::make_unique<DVarDouble>("text_double", 0.5);
    case Kind::Tristate:
        return std::make_unique<DVarTristate>("text_tristate", DVarTristate::off);
    case Kind::String:
        return std::make_unique<DVarString>("text_string", "dflt");
    case Kind::Array3:
        return std::make_unique<DVarDoubleArray>("text_array", 3, arrayDefaults);
    }
    // No enumerator gets here, as each case above returns.
    return nullptr;
}

// In a refused row, expected is the default that make() gives the kind. For Bool that default is
// "false", the same text an accepted false word leaves, so only accepted tells those two apart.
struct TextCase {
    Kind kind;
    char const* text;
    bool accepted;
    char const* expected; // get after set
};

// The kinds differ in strictness. Int stops at the first character that is no digit, so "12abc"
// gives 12, but refuses 2147483648, one above the largest int, instead of clamping it. Double
// refuses leftovers such as "1.5x". Doubles are written with up to 20 significant digits, so 1e3
// gives 1000 while 0.1 shows the nearest binary value. In arrays a run of blanks and semicolons
// counts as one separator and may end the text, but a semicolon before the first number is
// refused.
constexpr TextCase kTextCases[] = {
    // Bool: the listed words only, byte for byte.
    {Kind::Bool, "true", true, "true"},
    {Kind::Bool, "TRUE", true, "true"},
    {Kind::Bool, "True", true, "true"},
    {Kind::Bool, "1", true, "true"},
    {Kind::Bool, "Yes", true, "true"},
    {Kind::Bool, "yes", true, "true"},
    {Kind::Bool, "YES", true, "true"},
    {Kind::Bool, "On", true, "true"},
    {Kind::Bool, "on", true, "true"},
    {Kind::Bool, "ON", true, "true"},
    {Kind::Bool, "false", true, "false"},
    {Kind::Bool, "OFF", true, "false"},
    {Kind::Bool, "no", true, "false"},
    {Kind::Bool, "0", true, "false"},
    {Kind::Bool, "tRUE", false, "false"},
    {Kind::Bool, "y", false, "false"},
    {Kind::Bool, " true", false, "false"},
    {Kind::Bool, "2", false, "false"},
    {Kind::Bool, "", false, "false"},
    // Int: as "%d" reads.
    {Kind::Int, "12abc", true, "12"},
    {Kind::Int, " \t-7", true, "-7"},
    {Kind::Int, "+3", true, "3"},
    {Kind::Int, "2147483647", true, "2147483647"},
    {Kind::Int, "-2147483648", true, "-2147483648"},
    {Kind::Int, "2147483648", false, "1"},
    {Kind::Int, "abc", false, "1"},
    {Kind::Int, "", false, "1"},
    {Kind::Int, "-", false, "1"},
    // Double: strtod in the "C" locale, then blanks only.
    {Kind::Double, "1e3 ", true, "1000"},
    {Kind::Double, " 2", true, "2"},
    {Kind::Double, "1.5\r\n", true, "1.5"},
    {Kind::Double, "0x10", true, "16"},
    {Kind::Double, "-inf", true, "-inf"},
    {Kind::Double, "0.1", true, "0.10000000000000000555"},
    {Kind::Double, "", false, "0.5"},
    {Kind::Double, "   ", false, "0.5"},
    {Kind::Double, "1,5", false, "0.5"},
    {Kind::Double, "1.5x", false, "0.5"},
    // Tristate: true words, false words, then the unchanged words.
    {Kind::Tristate, "on", true, "on"},
    {Kind::Tristate, "Yes", true, "on"},
    {Kind::Tristate, "0", true, "off"},
    {Kind::Tristate, "", true, "unchanged"},
    {Kind::Tristate, "-1", true, "unchanged"},
    {Kind::Tristate, "Hi-Z", true, "unchanged"},
    {Kind::Tristate, "DEFAULT", true, "unchanged"},
    {Kind::Tristate, "maybe", false, "off"},
    {Kind::Tristate, "z", false, "off"},
    // String: everything.
    {Kind::String, "", true, ""},
    {Kind::String, " a b=c ", true, " a b=c "},
    // Double array: exactly three numbers.
    {Kind::Array3, "0;1;0", true, "0;1;0"},
    {Kind::Array3, "4 5 6", true, "4;5;6"},
    {Kind::Array3, "4; 5; 6;", true, "4;5;6"},
    {Kind::Array3, " 4;;5\t6\r\n", true, "4;5;6"},
    {Kind::Array3, "4 5", false, "1;2;3"},
    {Kind::Array3, "4 5 6 7", false, "1;2;3"},
    {Kind::Array3, ";4;5;6", false, "1;2;3"},
    {Kind::Array3, "4,5,6", false, "1;2;3"},
    {Kind::Array3, "4;5;x", false, "1;2;3"},
};

TEST(DVarText, SetAcceptsListedTextsAndGetWritesTextForm)
{
    for (TextCase const& c : kTextCases) {
        // Made anew for each row and destroyed before the next one takes the same name, so no
        // accepted value carries over into a later row.
        std::unique_ptr<DVar> variable = make(c.kind);
        EXPECT_EQ(variable->set(c.text), c.accepted) << "text '" << c.text << "'";
        char buffer[1024];
        variable->get(buffer, sizeof buffer);
        EXPECT_STREQ(buffer, c.expected) << "text '" << c.text << "'";
    }
}

TEST(DVarText, NullTextIsRefused)
{
    // Null is not the same as empty text: String and Tristate accept "" but must still refuse
    // null.
    for (Kind kind : {Kind::Bool, Kind::Int, Kind::Double, Kind::Tristate, Kind::String, Kind::Array3})
        EXPECT_FALSE(make(kind)->set(nullptr));
}

TEST(DVarText, TypeHints)
{
    EXPECT_STREQ(make(Kind::Bool)->type_hint(), "bool");
    EXPECT_STREQ(make(Kind::Int)->type_hint(), "int");
    EXPECT_STREQ(make(Kind::Double)->type_hint(), "double");
    EXPECT_STREQ(make(Kind::Tristate)->type_hint(), "tristate");
    EXPECT_STREQ(make(Kind::String)->type_hint(), "string");
    // The hint of an array carries its element count.
    EXPECT_STREQ(make(Kind::Array3)->type_hint(), "double[3]");
}

TEST(DVarText, GetCutsToBufferAndAlwaysTerminates)
{
    DVarBool variable("text_cut", false);
    // Filled with x so that untouched bytes show. Size 3 leaves room for two characters of "false"
    // and the terminator, size 1 for the terminator alone, and size 0 must write nothing at all.
    char buffer[8] = "xxxxxxx";
    variable.get(buffer, 3);
    EXPECT_STREQ(buffer, "fa");
    variable.get(buffer, 1);
    EXPECT_STREQ(buffer, "");
    buffer[0] = 'x';
    variable.get(buffer, 0);
    EXPECT_EQ(buffer[0], 'x');
}

TEST(DVarText, DoublesUseTheCLocaleWhateverTheHostSets)
{
    // The string setlocale returns may be overwritten by the next setlocale call, so it is copied
    // before the locale changes.
    char const* const previous = std::setlocale(LC_ALL, nullptr);
    std::string const saved = previous != nullptr ? previous : "C";
    // Both locales write decimals with a comma. Without one of them the test would pass under a
    // decimal point and prove nothing, so it is skipped.
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr && std::setlocale(LC_ALL, "fr_FR.UTF-8") == nullptr)
        GTEST_SKIP() << "no locale with a decimal comma installed";
    DVarDouble variable("text_locale", 0.0);
    EXPECT_TRUE(variable.set("2.5"));
    EXPECT_FALSE(variable.set("2,5"));
    char buffer[64];
    // The text must be written while the comma locale is still active. The locale is restored
    // before the last check, so later tests do not inherit it.
    variable.get(buffer, sizeof buffer);
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_STREQ(buffer, "2.5");
}

TEST(DVarText, TypedAccessors)
{
    // While unchanged, value() hands back its argument; once set to on it returns true even when
    // given false.
    DVarTristate tristate("text_tri_access", DVarTristate::unchanged);
    EXPECT_TRUE(tristate.value(true));
    EXPECT_FALSE(tristate.value(false));
    EXPECT_TRUE(tristate.isUnchanged());
    *tristate = DVarTristate::on;
    EXPECT_TRUE(tristate.isOn());
    EXPECT_TRUE(tristate.value(false));

    DVarInt integer("text_int_access", 4);
    integer.set(9);
    EXPECT_EQ(integer.value(), 9);
    EXPECT_EQ(*integer + 1, 10);

    // A null default becomes empty text, and empty text makes value() and wvalue() return the
    // caller's fallback.
    DVarString text("text_string_access", nullptr);
    EXPECT_EQ(*text, "");
    EXPECT_EQ(text.value("fallback"), "fallback");
    EXPECT_EQ(text.wvalue(L"wide"), L"wide");
    // The byte 0xE9 alone is not valid UTF-8. The wide form maps it to the character with the same
    // number, U+00E9.
    text.set("a\xe9");
    EXPECT_EQ(text.value("fallback"), "a\xe9");
    EXPECT_EQ(text.wvalue(L"wide"), std::wstring(L"a\u00e9"));
    // An empty text set later brings the fallback back, just as the null default did.
    text.set("");
    EXPECT_EQ(text.value("fallback"), "fallback");
}

TEST(DVarText, DoubleArrayConstructionAndAccess)
{
    DVarDoubleArray filled("text_array_fill", 3, -1.0);
    EXPECT_EQ(filled.size(), 3);
    EXPECT_EQ(filled.values(), (std::vector<double>{-1.0, -1.0, -1.0}));
    // Indexing gives access to the stored element. minv and maxv then reflect the new contents -1,
    // 4, -1, not the fill value.
    filled[1] = 4.0;
    EXPECT_EQ(filled[1], 4.0);
    EXPECT_EQ(filled.minv(), -1.0);
    EXPECT_EQ(filled.maxv(), 4.0);

    // A null pointer in place of the defaults gives zeros.
    DVarDoubleArray zeros("text_array_zero", 2, static_cast<double const*>(nullptr));
    EXPECT_EQ(zeros.values(), (std::vector<double>{0.0, 0.0}));

    // A count below 1 still gives one element for minv and maxv.
    DVarDoubleArray empty("text_array_empty", 0, 7.0);
    // The count of 0 is raised to 1, and the type hint follows the raised count.
    EXPECT_EQ(empty.size(), 1);
    EXPECT_STREQ(empty.type_hint(), "double[1]");
    EXPECT_EQ(empty.minv(), 7.0);
}

} // namespace
