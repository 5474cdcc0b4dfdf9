#pragma once

#include "UlvoLumoraShaderInterface/Export.h"

#include "Ulvo/Lumora/ToneMapping.h"
#include "lum/types.h"

#include <atomic>

namespace Ulvo::LumoraShaderInterface {

// Mix-in of the backgrounds: the host's tone-mapping parameters and its reverse tone-mapping switch. Nothing
// in the library applies them; they reach a shader only when the host calls ApplyToneMappingParameters.
// The mix-in holds one reference on the parameters it keeps.
class ULSI_API IToneMapping {
public:
    IToneMapping();
    // Shares the source's parameters (one more reference) and copies its flags.
    IToneMapping(const IToneMapping& other);
    IToneMapping& operator=(const IToneMapping& other);
    virtual ~IToneMapping();

    void ReverseToneMappingEnabled(bool enabled);
    bool ReverseToneMappingEnabled() const;

    // Hands over new parameters, or none (null drops those held); true when an apply is due. Parameters
    // that compare equal to the held ones are not taken and gain no reference.
    bool UpdateToneMappingParameters(Ulvo::Lumora::ILumoraToneMappingParameters* parameters);
    // Writes "u_tm_enabled" and then lets the parameters write their own values into the shader; true when
    // the parameters are applied. False, with nothing changed, when the renderer refuses "u_tm_enabled".
    bool ApplyToneMappingParameters(lum::THandle& shader);

private:
    // Exchanges the cell's object for the given one (whose reference the caller has taken) and releases
    // what came out.
    void replaceParameters(Ulvo::Lumora::ILumoraToneMappingParameters* parameters);

    // Written only by atomic exchange.
    std::atomic<Ulvo::Lumora::ILumoraToneMappingParameters*> toneMappingParameters;
    bool reverseToneMappingEnabled = true;
    // The value of "u_tm_enabled" the renderer last accepted; true at first, so the first apply sends.
    bool sentToneMappingEnabled = true;
    bool toneMappingApplied = false;
};

} // namespace Ulvo::LumoraShaderInterface
