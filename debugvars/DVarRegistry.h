#pragma once

#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Ulvo::LumoraShaderInterface {

class DVar;

// The order of the registry: each variable's key is its name followed by its address as 16 lower-case
// hexadecimal digits, compared with ASCII letters folded to lower case. The key is compared character by
// character as it would be written, so names of any length order correctly and two variables never compare
// equal.
struct DVarLess {
    bool operator()(DVar const* a, DVar const* b) const;
};

// One row of the console's listing, taken under the registry lock.
struct DVarListing {
    std::string name;
    std::string typeHint;
    std::string value;
};

enum class DVarSetResult { Accepted, Refused, OutOfBounds };

// The process-wide registry of variables and override texts. Every operation holds one registry-wide lock,
// including the get and set calls it makes on variables, so that a variable cannot leave the registry while
// another thread uses it through the registry.
class DVarRegistry {
public:
    // Created on first use, by whichever translation unit constructs a variable first, and never destroyed:
    // variables destroyed when the library unloads still remove themselves.
    static DVarRegistry& instance();

    // Inserts the variable; with takeOverride, applies the pending override text of its name in the same
    // step and returns whether the variable accepted it.
    bool registerDVar(DVar* variable, bool takeOverride);
    void unregisterDVar(DVar* variable);

    // Sets every variable whose name equals name exactly, in registry order; returns how many accepted.
    int setDVarsByName(char const* name, char const* text);
    void storeDVarOverride(char const* name, char const* text);
    // setDVarsByName and storeDVarOverride in one step; returns the count.
    int setDVarsByNameAndStoreOverride(char const* name, char const* text);
    std::optional<std::string> findDVarOverride(char const* name) const;
    bool hasDVarOverride(char const* name) const;

    std::size_t count() const;
    std::vector<DVarListing> list() const;
    // Names of the registered variables that have an override text, in registry order (one per variable).
    std::vector<std::string> overriddenNames() const;
    // Sets the variable at the index in one registry step; on acceptance, after receives its name, type and
    // new text form.
    DVarSetResult setDVarAt(std::size_t index, char const* text, DVarListing* after);

private:
    DVarRegistry() = default;

    mutable std::mutex m_mutex;
    std::set<DVar*, DVarLess> m_variables;
    std::map<std::string, std::string> m_overrides;
};

// What AShader::debugSetDVarByName and DVar::set do: set by name and store the override text; returns the
// number of variables that accepted the text. Null texts set and store nothing.
int setDVarsByNameAndStoreOverride(char const* name, char const* value);

// Text form of a variable as the console reads it: get into 1024 bytes.
std::string dvarValueText(DVar const& variable);

} // namespace Ulvo::LumoraShaderInterface
