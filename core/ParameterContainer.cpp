#include "UlvoLumoraShaderInterface/ParameterContainer.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace Ulvo::LumoraShaderInterface {

namespace {

// One registered name with its parameter. The name is held apart so that moving entries copies no text.
struct OrderedParameter {
    std::unique_ptr<UnicodeString> name;
    AParameter* parameter;
};

// Ordered by UnicodeString's operator<: 16-bit units as unsigned numbers.
bool nameBefore(const OrderedParameter& entry, const UnicodeString& name)
{
    return *entry.name < name;
}

} // namespace

// One array in name order serves the lookups by name and the walks, which every update makes over every
// parameter.
struct ParameterContainer::Record {
    std::vector<OrderedParameter> order;

    std::vector<OrderedParameter>::const_iterator find(const UnicodeString& name) const
    {
        const auto found = std::lower_bound(order.begin(), order.end(), name, nameBefore);
        return found != order.end() && !(name < *found->name) ? found : order.end();
    }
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
    for (const OrderedParameter& entry : m_record->order)
        entry.parameter->set(adapter, unit, resolution);
}

void ParameterContainer::addParameter(UnicodeString name, AParameter* parameter)
{
    // Every entry must lead to a parameter: the walks above dereference it.
    if (parameter == nullptr) return;
    parameter->setName(name);
    std::vector<OrderedParameter>& order = m_record->order;
    const auto position = std::lower_bound(order.begin(), order.end(), name, nameBefore);
    if (position != order.end() && !(name < *position->name))
        position->parameter = parameter;
    else
        order.insert(position, OrderedParameter{std::make_unique<UnicodeString>(name), parameter});
}

AParameter* ParameterContainer::getParameter(UnicodeString name)
{
    const auto found = m_record->find(name);
    return found != m_record->order.end() ? found->parameter : nullptr;
}

const AParameter* ParameterContainer::getParameter(UnicodeString name) const
{
    const auto found = m_record->find(name);
    return found != m_record->order.end() ? found->parameter : nullptr;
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
    for (const OrderedParameter& entry : other.m_record->order)
        allCopied = setParameter(*entry.name, entry.parameter) && allCopied;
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
