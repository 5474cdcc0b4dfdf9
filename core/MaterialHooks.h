#pragma once

#include "UlvoLumoraShaderInterface/UnicodeString.h"

namespace Ulvo::LumoraShaderInterface {

class AParameter;

// What the interface base asks of the texture-graph code generation. The graph visitors' function
// (kShaderGraphMaterialHooks) is in place from the start; setMaterialHooks replaces it. Without a table (and
// for a null entry) no parameter has a graph description.
struct MaterialHooks {
    // The graph description of the parameter's linked texture; empty when it links none.
    UnicodeString (*parameterGraphName)(const AParameter* parameter);
};

// Null removes the functions. The table must outlive its use.
void setMaterialHooks(const MaterialHooks* hooks);
const MaterialHooks* materialHooks();

} // namespace Ulvo::LumoraShaderInterface
