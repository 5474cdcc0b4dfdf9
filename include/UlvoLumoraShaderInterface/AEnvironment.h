#pragma once

#include "UlvoLumoraShaderInterface/AShader.h"
#include "UlvoLumoraShaderInterface/Export.h"
#include "UlvoLumoraShaderInterface/ParameterAccessors.h"

#include "lum/types.h"

namespace Ulvo::LumoraShaderInterface {

// Every environment shader receives it as "u_hasLightRepresentation".
#define ULSI_AENVIRONMENT_PARAMETERS(X) X(Value, bool, hasLightRepresentation, false)

// Base of what surrounds the scene rather than a surface or a light: the sun-and-sky environment and the
// backgrounds. Environments cannot be duplicated: clone gives null.
class ULSI_API AEnvironment : public AShader {
public:
    AEnvironment();

    ULSI_DECLARE_PARAMETERS(ULSI_AENVIRONMENT_PARAMETERS)

    // The renderer shader handle the host attaches to its environment; the same as getHandle, from
    // construction to destruction, carrying a shader from the first successful update.
    lum::THandle getShaderHandle();

protected:
    ~AEnvironment() override;

    // Sends "u_hasLightRepresentation" and creates no shader: each environment first obtains its own, then
    // calls this. False when the renderer refused the uniform.
    bool updateHandle() override;
};

} // namespace Ulvo::LumoraShaderInterface
