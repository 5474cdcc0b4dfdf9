/*
 * Checks the process-wide registry that debug variables join on construction and leave on
 * destruction. Tests look at it from both sides: variables are set by name or by index and then
 * read directly, and the registry's list, count and stored overrides are compared with what was
 * constructed. An override stored before a variable exists is applied when the variable is
 * constructed, except for double arrays. Stored overrides outlast the variables, so a name reused
 * in another test could start with a value left from before.
 */
#include "UlvoLumoraShaderInterface/DVar.h"

#include "debugvars/DVarRegistry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Ulvo::LumoraShaderInterface;

// Names of the registry in order, restricted to those that begin with prefix.
std::vector<std::string> namesWithPrefix(std::string const& prefix)
{
    std::vector<std::string> names;
    // The comparison is exact in case and keeps duplicates. Filtering keeps unrelated variables of
    // the process out of the expected lists.
    for (DVarListing const& row : DVarRegistry::instance().list())
        if (row.name.compare(0, prefix.size(), prefix) == 0) names.push_back(row.name);
    return names;
}

// The variable named with "f" is constructed between the two equal names, so a list in order of
// construction would separate them. In the second call both booleans accept "off" and the integer
// refuses it, which gives 2 out of 3.
TEST(DVarRegistry, SameNameTwiceIsSetTwiceAndListedTogether)
{
    DVarBool first("reg_twice", false);
    DVarInt between("reg_twicf", 0);
    DVarBool second("reg_twice", false);
    EXPECT_EQ(DVarRegistry::instance().setDVarsByName("reg_twice", "on"), 2);
    EXPECT_TRUE(first.value());
    EXPECT_TRUE(second.value());
    EXPECT_EQ(namesWithPrefix("reg_twic"), (std::vector<std::string>{"reg_twice", "reg_twice", "reg_twicf"}));
    // A refusing variable is not counted.
    DVarInt third("reg_twice", 5);
    EXPECT_EQ(DVarRegistry::instance().setDVarsByName("reg_twice", "off"), 2);
    EXPECT_EQ(third.value(), 5);
}

TEST(DVarRegistry, CaseMattersForSettingButNotForOrder)
{
    DVarInt lower("reg_case_b", 0);
    DVarInt upper("REG_CASE_A", 0);
    DVarInt mixed("Reg_Case_C", 0);
    // The ends of the alphabet fold too: '_' lies between 'Z' and 'a', so it sorts before both A and Z.
    DVarInt last("REG_CASE_Z", 0);
    DVarInt between("reg_case__", 0);
    EXPECT_EQ(DVarRegistry::instance().setDVarsByName("REG_CASE_B", "3"), 0);
    EXPECT_EQ(lower.value(), 0);
    std::vector<std::string> names;
    for (DVarListing const& row : DVarRegistry::instance().list())
        if (row.name.size() == 10 && (row.name[0] == 'r' || row.name[0] == 'R')) names.push_back(row.name);
    EXPECT_EQ(names, (std::vector<std::string>{"reg_case__", "REG_CASE_A", "reg_case_b", "Reg_Case_C",
                                               "REG_CASE_Z"}));
}

TEST(DVarRegistry, PrefixNamesCompareWithTheAddressDigits)
{
    // The key is the name followed by hexadecimal address digits: "!" sorts before any digit, "_" after the
    // leading zero digits of an address.
    DVarBool plain("reg_prefix", false);
    DVarBool bang("reg_prefix!", false);
    DVarBool underscore("reg_prefix_", false);
    // The keys first differ at the eleventh character: "!" is 33, the address digit "0" is 48 and
    // "_" is 95. The plain name therefore lands between the other two, although it is a prefix of
    // both.
    EXPECT_EQ(namesWithPrefix("reg_prefix"),
              (std::vector<std::string>{"reg_prefix!", "reg_prefix", "reg_prefix_"}));
}

// The names share 1509 characters and differ only in the last one, so a registry that cut or
// compared a shorter part would merge them or set both.
TEST(DVarRegistry, LongNamesDifferingLateAreTwoVariables)
{
    std::string const base(1500, 'n');
    std::string const nameA = "reg_long_" + base + "a";
    std::string const nameB = "reg_long_" + base + "b";
    size_t const before = DVarRegistry::instance().count();
    DVarInt a(nameA.c_str(), 0);
    DVarInt b(nameB.c_str(), 0);
    EXPECT_EQ(DVarRegistry::instance().count(), before + 2);
    EXPECT_EQ(namesWithPrefix("reg_long_"), (std::vector<std::string>{nameA, nameB}));
    EXPECT_EQ(DVarRegistry::instance().setDVarsByName(nameB.c_str(), "4"), 1);
    EXPECT_EQ(a.value(), 0);
    EXPECT_EQ(b.value(), 4);
}

TEST(DVarRegistry, DestroyedVariableLeavesTheRegistry)
{
    size_t const before = DVarRegistry::instance().count();
    {
        DVarString text("reg_gone", "x");
        EXPECT_EQ(DVarRegistry::instance().count(), before + 1);
    }
    EXPECT_EQ(DVarRegistry::instance().count(), before);
    // A result of 0 shows that the name no longer leads to the destroyed object.
    EXPECT_EQ(DVarRegistry::instance().setDVarsByName("reg_gone", "y"), 0);
}

struct OverrideCase {
    char const* text;
    int expected; // value of a DVarInt with default 1 constructed afterwards
};

TEST(DVarRegistry, OverrideTextReachesVariablesConstructedLater)
{
    // "letters" holds no number, so the default 1 stays, while " -3x" gives -3: the leading space
    // is skipped and the text after the digits ignored. The stored text is kept unchanged in all
    // three cases.
    constexpr OverrideCase kCases[] = {{"7", 7}, {"letters", 1}, {" -3x", -3}};
    int n = 0;
    for (OverrideCase const& c : kCases) {
        std::string const name = "reg_later_" + std::to_string(n++);
        DVar::set(name.c_str(), c.text);
        DVarInt later(name.c_str(), 1);
        EXPECT_EQ(later.value(), c.expected) << c.text;
        EXPECT_EQ(DVarRegistry::instance().findDVarOverride(name.c_str()), std::string(c.text));
    }
}

TEST(DVarRegistry, OverrideTextForEveryScalarKindAndString)
{
    DVar::set("reg_later_bool", "yes");
    DVar::set("reg_later_double", "2.5");
    DVar::set("reg_later_tristate", "");
    DVar::set("reg_later_string", "");
    DVarBool b("reg_later_bool", false);
    DVarDouble d("reg_later_double", 1.0);
    DVarTristate t("reg_later_tristate", DVarTristate::on);
    DVarString s("reg_later_string", "dflt");
    EXPECT_TRUE(b.value());
    EXPECT_EQ(d.value(), 2.5);
    EXPECT_TRUE(t.isUnchanged());
    EXPECT_EQ(*s, "");
}

TEST(DVarRegistry, DoubleArrayIgnoresOverrideAtConstruction)
{
    DVar::set("reg_later_array", "4;5;6");
    DVarDoubleArray array("reg_later_array", 3, 1.0);
    EXPECT_EQ(array.values(), (std::vector<double>{1.0, 1.0, 1.0}));
    // The same text is sent again on purpose: the array skipped the stored override when
    // constructed, and only a set made while it exists fills it.
    DVar::set("reg_later_array", "4;5;6");
    EXPECT_EQ(array.values(), (std::vector<double>{4.0, 5.0, 6.0}));
}

TEST(DVarRegistry, SetByNameCountsAndStoresEvenWithoutVariables)
{
    EXPECT_EQ(setDVarsByNameAndStoreOverride("reg_nobody", "1"), 0);
    EXPECT_TRUE(DVarRegistry::instance().hasDVarOverride("reg_nobody"));
    EXPECT_FALSE(DVarRegistry::instance().hasDVarOverride("REG_NOBODY"));
    DVarBool one("reg_counted", false);
    DVarBool two("reg_counted", false);
    EXPECT_EQ(setDVarsByNameAndStoreOverride("reg_counted", "1"), 2);
    // Both booleans refuse "2", so the count is 0, yet the text replaces the stored "1". A result
    // of 0 thus does not mean that nothing was stored.
    EXPECT_EQ(setDVarsByNameAndStoreOverride("reg_counted", "2"), 0);
    EXPECT_EQ(DVarRegistry::instance().findDVarOverride("reg_counted"), std::string("2"));
    EXPECT_EQ(setDVarsByNameAndStoreOverride(nullptr, "1"), 0);
    EXPECT_EQ(setDVarsByNameAndStoreOverride("reg_counted", nullptr), 0);
}

TEST(DVarRegistry, SetAtIndexOutOfBoundsAndRefusal)
{
    DVarBool flag("reg_index", false);
    DVarRegistry& registry = DVarRegistry::instance();
    size_t index = 0;
    // The loop has no end check and relies on the flag constructed above being listed. The index
    // found stays right only while no variable is added or removed.
    while (registry.list()[index].name != "reg_index")
        ++index;
    DVarListing after;
    EXPECT_EQ(registry.setDVarAt(index, "maybe", &after), DVarSetResult::Refused);
    EXPECT_EQ(registry.setDVarAt(index, "1", &after), DVarSetResult::Accepted);
    EXPECT_EQ(after.name, "reg_index");
    // The listing shows the value in the variable's own form, so "1" comes back as "true".
    EXPECT_EQ(after.value, "true");
    // Valid indexes end at count() - 1, which makes count() the first one out of bounds.
    EXPECT_EQ(registry.setDVarAt(registry.count(), "1", &after), DVarSetResult::OutOfBounds);
}

} // namespace
