#include "UlvoLumoraShaderInterface/ParameterContainer.h"

#include <map>

namespace Ulvo::LumoraShaderInterface {

namespace {
// Ordered by UnicodeString's operator<: 16-bit units as unsigned numbers.
using NameMap = std::map<UnicodeString, AParameter*>;
} // namespace

struct ParameterContainer::Record {
    NameMap parameters;
};

struct ParameterContainer::iterator::Position {
    NameMap::const_iterator at;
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
    return m_position->at->second;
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
    m_record->parameters[std::move(name)] = parameter;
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
    return iterator(std::make_unique<iterator::Position>(iterator::Position{m_record->parameters.cbegin()}));
}

ParameterContainer::iterator ParameterContainer::end() const
{
    return iterator(std::make_unique<iterator::Position>(iterator::Position{m_record->parameters.cend()}));
}

} // namespace Ulvo::LumoraShaderInterface
