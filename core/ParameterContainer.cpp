/*
 * Keeps a sorted registry of parameters by name and copies values into and out of them. Lookups,
 * insertions and transfers all go through one binary search in Record, while the walks run
 * straight over the pointer array. The two arrays must stay equal in length and order, since an
 * index found in one is used in the other. Parameters are held as plain pointers that nothing here
 * deletes, so each must outlive its use through the container.
 */
#include "UlvoLumoraShaderInterface/ParameterContainer.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

namespace Ulvo::LumoraShaderInterface {

// Two arrays in name order serve the lookups by name and the walks, which every update makes over every
// parameter: parameters[i] is registered under *names[i]. Names are held apart so that moving entries copies
// no text.
struct ParameterContainer::Record {
    std::vector<std::unique_ptr<UnicodeString>> names;
    std::vector<AParameter*> parameters;

    // Where name is, or would be inserted, in name order (UnicodeString's operator<: 16-bit units as
    // unsigned numbers).
    std::size_t place(const UnicodeString& name) const
    {
        const auto before = [](const std::unique_ptr<UnicodeString>& entry, const UnicodeString& sought) {
            return *entry < sought;
        };
        return static_cast<std::size_t>(std::lower_bound(names.begin(), names.end(), name, before) -
                                        names.begin());
    }
    bool holds(std::size_t index, const UnicodeString& name) const
    {
        // place gives the first entry not less than name, so an entry that name is not less than
        // either must be equal. The bounds test covers an empty record and a name beyond the last
        // entry.
        return index < names.size() && !(name < *names[index]);
    }
    AParameter* find(const UnicodeString& name) const
    {
        const std::size_t index = place(name);
        return holds(index, name) ? parameters[index] : nullptr;
    }
};

// ---- ParameterContainer

ParameterContainer::ParameterContainer() : m_record(std::make_unique<Record>()) {}

// Defined here, where Record is complete, as unique_ptr needs the full type to delete it.
ParameterContainer::~ParameterContainer() = default;

void ParameterContainer::set(const Ulvo::Marl::IAssetAdapter& adapter,
                             halvard::platform::data::units::tUnit unit,
                             Ulvo::Kivo::ETextureResolution resolution)
{
    for (AParameter* parameter : m_record->parameters)
        parameter->set(adapter, unit, resolution);
}

void ParameterContainer::addParameter(UnicodeString name, AParameter* parameter)
{
    // Every entry must lead to a parameter: the walks dereference it.
    if (parameter == nullptr) return;
    // The parameter takes the name it is registered under, also when it replaces another. This
    // comes before the name is moved into the array.
    parameter->setName(name);
    Record& record = *m_record;
    const std::size_t index = record.place(name);
    if (record.holds(index, name)) {
        // A name already present keeps its place and only its pointer changes; the former
        // parameter is dropped, not deleted.
        record.parameters[index] = parameter;
        return;
    }
    const auto offset = static_cast<std::ptrdiff_t>(index);
    record.names.insert(record.names.begin() + offset, std::make_unique<UnicodeString>(std::move(name)));
    record.parameters.insert(record.parameters.begin() + offset, parameter);
}

AParameter* ParameterContainer::getParameter(UnicodeString name)
{
    return m_record->find(name);
}

const AParameter* ParameterContainer::getParameter(UnicodeString name) const
{
    return m_record->find(name);
}

bool ParameterContainer::getParameter(UnicodeString name, AParameter* output) const
{
    const AParameter* registered = getParameter(std::move(name));
    // False means an unknown name, a null output or a refusal by output's own set.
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
    const Record& source = *other.m_record;
    // The call stands left of && so that a failure does not stop the parameters after it from
    // being copied. A name that exists only in other makes the result false.
    for (std::size_t i = 0; i < source.names.size(); ++i)
        allCopied = setParameter(*source.names[i], source.parameters[i]) && allCopied;
    return allCopied;
}

ParameterContainer::iterator ParameterContainer::begin() const
{
    // Iterators point into the array itself, so adding a parameter under a new name can invalidate
    // them.
    return iterator(m_record->parameters.data());
}

ParameterContainer::iterator ParameterContainer::end() const
{
    return iterator(m_record->parameters.data() + m_record->parameters.size());
}

} // namespace Ulvo::LumoraShaderInterface
