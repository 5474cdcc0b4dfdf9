#pragma once

#include "UlvoLumoraShaderInterface/UnicodeString.h"

namespace Ulvo::LumoraShaderInterface {

class AMaterial;
class AParameter;
class AShader;

// What the interface base asks of the layers built on it: the material class and the texture-graph code
// generation. Those layers install their functions once; until then (and for a null entry) no interface
// counts as a material and no parameter has a graph description.
struct MaterialHooks {
    // The interface as a material, or null for lights, environments and backgrounds.
    AMaterial* (*asMaterial)(AShader* shader);
    // The graph description of the parameter's linked texture; empty when it links none.
    UnicodeString (*parameterGraphName)(const AParameter* parameter);
};

// Null removes the functions. The table must outlive its use.
void setMaterialHooks(const MaterialHooks* hooks);
const MaterialHooks* materialHooks();

} // namespace Ulvo::LumoraShaderInterface
