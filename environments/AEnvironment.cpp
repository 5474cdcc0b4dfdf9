/*
 * Supplies the update step the derived backgrounds call first: it sends the light-representation
 * switch to the shader and reports success only if the edit opens and the uniform call returns 0.
 */
#include "UlvoLumoraShaderInterface/AEnvironment.h"

#include "core/EditBracket.h"

#include "lum/lum.h"

namespace Ulvo::LumoraShaderInterface {

AEnvironment::AEnvironment()
{
    ULSI_REGISTER_PARAMETERS(ULSI_AENVIRONMENT_PARAMETERS);
}

AEnvironment::~AEnvironment() = default;

lum::THandle AEnvironment::getShaderHandle()
{
    return getHandle();
}

bool AEnvironment::updateHandle()
{
    EditBracket<lum::Shader> edit(getHandle());
    return edit && edit->setUniform1b("u_hasLightRepresentation", get_hasLightRepresentation()) == 0;
}

} // namespace Ulvo::LumoraShaderInterface
