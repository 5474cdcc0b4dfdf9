#include "UlvoLumoraShaderInterface/ParameterContainer.h"

#include <algorithm>
#include <map>
#include <vector>

namespace Ulvo::LumoraShaderInterface {

namespace {
// Ordered by UnicodeString's operator<: 16-bit units as unsigned numbers.
using NameMap = std::map<UnicodeString, AParameter*>;

// One entry of the walk order: the registered name (the map's own key) and its parameter.
struct OrderedParameter {
    const UnicodeString* name;
    AParameter* parameter;
};

} // namespace

// The map answers lookups by name; the walks, which every update makes over every parameter, read the same
// entries in the same order from one array.
struct ParameterContainer::Record {
    NameMap parameters;
    std::vector<OrderedParameter> order;
};

struct ParameterContainer::iterator::Position {
    const OrderedParameter* at;
};

// ---- iterator

ParameterContainer::iterator::iterator(std::unique_ptr<Position> position) : m_position(std::move(position))
{
}

ParameterContainer::iterator::iterator(const iterator& other)
    : m_position(std::make_unique<Position>(*other.m_position))
{
}

ParameterContainer::iterator& ParameterContainer::iterator::operator=(const iterator& other)
{
    *m_position = *other.m_position;
    return *this;
}

ParameterContainer::iterator::~iterator() = default;

ParameterContainer::iterator& ParameterContainer::iterator::operator++()
{
    ++m_position->at;
    return *this;
}

bool ParameterContainer::iterator::operator!=(const iterator& other) const
{
    return m_position->at != other.m_position->at;
}

AParameter* ParameterContainer::iterator::operator*() const
{
    return m_position->at->parameter;
}

// ---- ParameterContainer

ParameterContainer::ParameterContainer() : m_record(std::make_unique<Record>()) {}

ParameterContainer::~ParameterContainer() = default;

void ParameterContainer::set(const Ulvo::Marl::IAssetAdapter& adapter,
                             halvard::platform::data::units::tUnit unit,
                             Ulvo::Kivo::ETextureResolution resolution)
{
    for (auto& entry : m_record->parameters)
        entry.second->set(adapter, unit, resolution);
}

void ParameterContainer::addParameter(UnicodeString name, AParameter* parameter)
{
    // Every entry must lead to a parameter: the walks above dereference it.
    if (parameter == nullptr) return;
    parameter->setName(name);
    const auto [entry, added] = m_record->parameters.insert_or_assign(std::move(name), parameter);
    std::vector<OrderedParameter>& order = m_record->order;
    const auto position =
        std::lower_bound(order.begin(), order.end(), entry->first,
                         [](const OrderedParameter& held, const UnicodeString& key) { return *held.name < key; });
    if (added)
        order.insert(position, OrderedParameter{&entry->first, parameter});
    else
        position->parameter = parameter;
}

AParameter* ParameterContainer::getParameter(UnicodeString name)
{
    const auto found = m_record->parameters.find(name);
    return found != m_record->parameters.end() ? found->second : nullptr;
}

const AParameter* ParameterContainer::getParameter(UnicodeString name) const
{
    const auto found = m_record->parameters.find(name);
    return found != m_record->parameters.end() ? found->second : nullptr;
}

bool ParameterContainer::getParameter(UnicodeString name, AParameter* output) const
{
    const AParameter* registered = getParameter(std::move(name));
    if (registered == nullptr || output == nullptr) return false;
    return output->set(registered);
}

bool ParameterContainer::setParameter(UnicodeString name, const AParameter* source)
{
    AParameter* registered = getParameter(std::move(name));
    return registered != nullptr && registered->set(source);
}

bool ParameterContainer::setParameter(const char* name, const AParameter* source)
{
    UnicodeString wideName;
    wideName.overwriteFromNarrowChar(name);
    return setParameter(std::move(wideName), source);
}

bool ParameterContainer::copyParameters(const ParameterContainer& other)
{
    bool allCopied = true;
    for (const auto& entry : other.m_record->parameters)
        allCopied = setParameter(entry.first, entry.second) && allCopied;
    return allCopied;
}

ParameterContainer::iterator ParameterContainer::begin() const
{
    return iterator(std::make_unique<iterator::Position>(iterator::Position{m_record->order.data()}));
}

ParameterContainer::iterator ParameterContainer::end() const
{
    const std::vector<OrderedParameter>& order = m_record->order;
    return iterator(std::make_unique<iterator::Position>(iterator::Position{order.data() + order.size()}));
}

} // namespace Ulvo::LumoraShaderInterface
