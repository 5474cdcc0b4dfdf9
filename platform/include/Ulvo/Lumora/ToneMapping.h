#pragma once

#include "lum/types.h"

namespace Ulvo::Lumora {

// The host's tone-mapping parameters. Reference counted by the host: holders
// call AddRef/ReleaseRef and never delete it.
class ILumoraToneMappingParameters {
public:
    virtual void AddRef() = 0;     // slot 0
    virtual void ReleaseRef() = 0; // slot 1
    // Writes the parameters' uniforms into the renderer shader; true on success.
    virtual bool WriteToShader(lum::THandle shader) const = 0; // slot 2
    // True when both objects hold the same parameters.
    virtual bool IsEqual(const ILumoraToneMappingParameters& other) const = 0; // slot 3

protected:
    // Not a slot: the object goes through ReleaseRef only.
    ~ILumoraToneMappingParameters() = default;
};

} // namespace Ulvo::Lumora
