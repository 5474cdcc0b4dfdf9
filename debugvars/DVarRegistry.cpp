/*
 * Keeps the live debug variables in a sorted set and the override texts in a map by name, both
 * behind one mutex. A text stored before its variable exists waits in the map until registration
 * applies it; a text set by name reaches the variables already present. The mutex is not recursive
 * and is held while variables are called, so a variable's name, get and set must not call back
 * into the registry.
 */
#include "debugvars/DVarRegistry.h"

#include "UlvoLumoraShaderInterface/DVar.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace Ulvo::LumoraShaderInterface {
namespace {

constexpr int kValueTextSize = 1024;
constexpr std::size_t kAddressDigits = 16;

// The key character at a position: the folded name, then the address digits, then 0 for the end.
struct DVarKey {
    explicit DVarKey(DVar const* variable)
        : name(variable->name()), nameLength(std::strlen(name)),
          address(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(variable)))
    {
    }

    // Returns -1 past the end, below every character, so a key that is a prefix of another sorts
    // first.
    int at(std::size_t position) const
    {
        if (position < nameLength) {
            unsigned char const c = static_cast<unsigned char>(name[position]);
            return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
        }
        position -= nameLength;
        if (position >= kAddressDigits) return -1;
        // The highest digit comes first: for address 0x1f, digit position 14 shifts by 4 and gives
        // 1, position 15 shifts by 0 and gives f.
        unsigned const digit = static_cast<unsigned>(address >> (4 * (kAddressDigits - 1 - position))) & 0xfu;
        return "0123456789abcdef"[digit];
    }

    std::size_t length() const { return nameLength + kAddressDigits; }

    char const* name;
    std::size_t nameLength;
    std::uint64_t address;
};

} // namespace

// Address digits take part right after the name, so "fog.x" sorts before "fog": '.' is 46 and the
// lowest digit '0' is 48. The name is read anew at each comparison, so it must not change while
// the variable is in the set.
bool DVarLess::operator()(DVar const* a, DVar const* b) const
{
    DVarKey const keyA(a);
    DVarKey const keyB(b);
    std::size_t const length = std::max(keyA.length(), keyB.length());
    for (std::size_t position = 0; position < length; ++position) {
        int const ca = keyA.at(position);
        int const cb = keyB.at(position);
        if (ca != cb) return ca < cb;
    }
    return false;
}

DVarRegistry& DVarRegistry::instance()
{
    static DVarRegistry* const registry = new DVarRegistry();
    return *registry;
}

bool DVarRegistry::registerDVar(DVar* variable, bool takeOverride)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    bool accepted = false;
    if (takeOverride) {
        auto const found = m_overrides.find(variable->name());
        if (found != m_overrides.end()) {
            std::string const text = found->second;
            accepted = variable->set(text.c_str());
        }
    }
    // Inserted even when the override was refused. The lock spans both steps, so no listing shows
    // the variable before its override was tried.
    m_variables.insert(variable);
    return accepted;
}

// The search compares names, so call this while the variable's name can still be read. It waits
// for a running registry operation to finish.
void DVarRegistry::unregisterDVar(DVar* variable)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_variables.erase(variable);
}

int DVarRegistry::setDVarsByName(char const* name, char const* text)
{
    if (name == nullptr || text == nullptr) return 0;
    std::lock_guard<std::mutex> lock(m_mutex);
    int count = 0;
    // Matching is case-sensitive although the order folds case: "Fog" and "fog" are set
    // separately. A refusal does not stop the loop.
    for (DVar* variable : m_variables)
        if (std::strcmp(variable->name(), name) == 0 && variable->set(text)) ++count;
    return count;
}

void DVarRegistry::storeDVarOverride(char const* name, char const* text)
{
    if (name == nullptr || text == nullptr) return;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_overrides[name] = text;
}

// Holds one lock throughout; with two separate calls, a variable registering in between would miss
// the new text. The text is stored even if the count is 0.
int DVarRegistry::setDVarsByNameAndStoreOverride(char const* name, char const* text)
{
    if (name == nullptr || text == nullptr) return 0;
    std::lock_guard<std::mutex> lock(m_mutex);
    int count = 0;
    for (DVar* variable : m_variables)
        if (std::strcmp(variable->name(), name) == 0 && variable->set(text)) ++count;
    m_overrides[name] = text;
    return count;
}

std::optional<std::string> DVarRegistry::findDVarOverride(char const* name) const
{
    if (name == nullptr) return std::nullopt;
    std::lock_guard<std::mutex> lock(m_mutex);
    auto const found = m_overrides.find(name);
    if (found == m_overrides.end()) return std::nullopt;
    // Returned as a copy, so it stays valid after the lock is released and the entry is replaced.
    return found->second;
}

bool DVarRegistry::hasDVarOverride(char const* name) const
{
    return findDVarOverride(name).has_value();
}

std::size_t DVarRegistry::count() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_variables.size();
}

// A row's position is the index setDVarAt expects, until a variable is registered or unregistered.
std::vector<DVarListing> DVarRegistry::list() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<DVarListing> rows;
    rows.reserve(m_variables.size());
    for (DVar const* variable : m_variables)
        rows.push_back({variable->name(), variable->type_hint(), dvarValueText(*variable)});
    return rows;
}

std::vector<std::string> DVarRegistry::overriddenNames() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::string> names;
    for (DVar const* variable : m_variables)
        if (m_overrides.count(variable->name()) != 0) names.emplace_back(variable->name());
    return names;
}

DVarSetResult DVarRegistry::setDVarAt(std::size_t index, char const* text, DVarListing* after)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Checked before text, so a bad index with a null text gives OutOfBounds. With 3 variables,
    // index 2 is the last one.
    if (index >= m_variables.size()) return DVarSetResult::OutOfBounds;
    DVar* variable = *std::next(m_variables.begin(), static_cast<std::ptrdiff_t>(index));
    if (text == nullptr || !variable->set(text)) return DVarSetResult::Refused;
    // Read back from the variable, so it shows the value as held, not the text passed in. No
    // override is stored here.
    if (after != nullptr) *after = {variable->name(), variable->type_hint(), dvarValueText(*variable)};
    return DVarSetResult::Accepted;
}

int setDVarsByNameAndStoreOverride(char const* name, char const* value)
{
    return DVarRegistry::instance().setDVarsByNameAndStoreOverride(name, value);
}

// Takes no lock, so the registry can call it while holding its own. The buffer is not cleared, so
// get must write a terminated string.
std::string dvarValueText(DVar const& variable)
{
    char buffer[kValueTextSize];
    variable.get(buffer, kValueTextSize);
    return buffer;
}

} // namespace Ulvo::LumoraShaderInterface
