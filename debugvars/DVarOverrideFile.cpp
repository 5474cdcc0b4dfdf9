#include "debugvars/DVarOverrideFile.h"

#include "debugvars/DVarRegistry.h"

#include <cstring>

namespace Ulvo::LumoraShaderInterface {

void applyOverrideFile(char const* path)
{
    if (path == nullptr || path[0] == '\0' || std::strlen(path) > kOverridePathLength) return;
    std::FILE* file = std::fopen(path, "r");
    if (file == nullptr) return;
    DVarRegistry& registry = DVarRegistry::instance();
    readOverrideLines([file] { return std::fgetc(file); },
                      [&registry](std::string const& name, std::string const& value) {
                          registry.setDVarsByNameAndStoreOverride(name.c_str(), value.c_str());
                      });
    std::fclose(file);
}

} // namespace Ulvo::LumoraShaderInterface
