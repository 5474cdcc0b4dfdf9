#pragma once

#include <string>
#include <vector>

namespace Ulvo::LumoraShaderInterface {

// What the start of the debug-variable system could not do and the host should hear of (a console port
// that cannot be taken, parts of the override file that are skipped), in the order it arose. Each warning
// is returned once; AShader::init hands them to the host's message callback, also those of a start that
// the host made itself before init.
std::vector<std::string> takeDVarSystemWarnings();

} // namespace Ulvo::LumoraShaderInterface
