#pragma once

#include <memory>

#include "UlvoLumoraShaderInterface/Export.h"
#include "UlvoLumoraShaderInterface/Parameter.h"
#include "UlvoLumoraShaderInterface/UnicodeString.h"

#include "Ulvo/Kivo/ETextureResolution.h"
#include "Ulvo/Marl/IAssetAdapter.h"
#include "halvard/units.h"

namespace Ulvo::LumoraShaderInterface {

// Name registry of the parameters that the deriving class holds as members. Names are ordered by their
// 16-bit units (UnicodeString's operator<). The map does not own the parameters; they live exactly as long
// as the deriving object. Containers are not copied: values move between them through copyParameters.
class ULSI_API ParameterContainer {
public:
    // A position in the name map, in name order. Every update walks every parameter: the steps are inline
    // and a walk allocates nothing.
    class ULSI_API iterator {
    public:
        iterator& operator++()
        {
            ++m_at;
            return *this;
        }
        bool operator!=(const iterator& other) const { return m_at != other.m_at; }
        // The parameter registered at this position; its name is getName().
        AParameter* operator*() const { return *m_at; }

    private:
        friend class ParameterContainer;
        explicit iterator(AParameter* const* at) : m_at(at) {}
        AParameter* const* m_at;
    };

    ParameterContainer();
    ParameterContainer(const ParameterContainer&) = delete;
    ParameterContainer& operator=(const ParameterContainer&) = delete;

    // Fills every registered parameter, in name order, from the asset (AParameter::set): one value read and
    // one connected-asset query each. Never fails as a whole.
    virtual void set(const Ulvo::Marl::IAssetAdapter& adapter, halvard::platform::data::units::tUnit unit,
                     Ulvo::Kivo::ETextureResolution resolution);

    // Enters parameter under name, replacing an entry of that name, and gives the parameter the name.
    void addParameter(UnicodeString name, AParameter* parameter);
    // Null when the name is not registered.
    AParameter* getParameter(UnicodeString name);
    const AParameter* getParameter(UnicodeString name) const;
    // Copies the registered parameter into output (output->set); false when the name is not registered,
    // output is null, or the types do not match.
    bool getParameter(UnicodeString name, AParameter* output) const;
    // The registered parameter's set(source); false when the name is not registered.
    bool setParameter(UnicodeString name, const AParameter* source);
    // As above with a narrow name in the current locale.
    bool setParameter(const char* name, const AParameter* source);
    // setParameter for every name of other, all tried; true when every one succeeded.
    bool copyParameters(const ParameterContainer& other);

    iterator begin() const;
    iterator end() const;

protected:
    virtual ~ParameterContainer();

private:
    struct Record;
    std::unique_ptr<Record> m_record;
};

} // namespace Ulvo::LumoraShaderInterface
