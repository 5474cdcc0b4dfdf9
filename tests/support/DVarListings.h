#pragma once

#include "debugvars/DVarRegistry.h"

#include <vector>

namespace ulsi_test {

// The registry's rows of every debug variable of that name, in registry order.
inline std::vector<Ulvo::LumoraShaderInterface::DVarListing> listingsNamed(const char* name)
{
    std::vector<Ulvo::LumoraShaderInterface::DVarListing> found;
    for (const Ulvo::LumoraShaderInterface::DVarListing& row :
         Ulvo::LumoraShaderInterface::DVarRegistry::instance().list())
        if (row.name == name) found.push_back(row);
    return found;
}

} // namespace ulsi_test
