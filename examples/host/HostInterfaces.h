#pragma once

#include "Report.h"
#include "SceneFile.h"

#include <string>
#include <vector>

namespace Ulvo::LumoraShaderInterface {
class AShader;
}

namespace ulsi_host {

// The classes the host constructs itself because the factory does not make them, by the names a scene's
// "construct" gives, in table order.
std::vector<std::string> constructedInterfaceNames();

// A new interface for the entry: made by the factory, or constructed by the host. The caller ends it with
// AShader::destroy. Null, with the reason in record.failure, when neither knows the name.
Ulvo::LumoraShaderInterface::AShader* makeInterface(const SceneInterface& entry, InterfaceRecord& record);

// Sets what no asset fills, after the asset has: the entry's linked textures (through the parameter
// container, or the accessor of a parameter no asset reaches) and matrices by parameter name, and a
// background's tiling values. False, with the reason in record.failure, when a name, a record or the
// interface does not take it.
bool setHostValues(Ulvo::LumoraShaderInterface::AShader& shader, const Scene& scene, const SceneInterface& entry,
                   InterfaceRecord& record);

// After the update: hands the entry's tone-mapping parameters (a new HostToneMapping, which the background
// then holds) to the background and applies them. True when the entry asks for none or they were applied;
// record.toneMapping says which.
bool applyToneMapping(Ulvo::LumoraShaderInterface::AShader& shader, const SceneInterface& entry,
                      InterfaceRecord& record);

// Takes what a host attaches to its scene once the interface is updated: a light's entity or an
// environment's shader (a material's is its shader handle), and records the interface's role.
void takeHandles(Ulvo::LumoraShaderInterface::AShader& shader, InterfaceRecord& record);

// Works the entry as the host does, into made[index] and record: makes the interface, fills it from its
// asset, sets the host's values and its debug variables, updates it (a decal with the material it lies on,
// an earlier entry of made, as hint), applies its tone mapping, takes the renderer's calls and its handles.
// A failure leaves the reason in record.failure.
void runInterface(const Scene& scene, const SceneInterface& entry,
                  std::vector<Ulvo::LumoraShaderInterface::AShader*>& made, std::size_t index,
                  InterfaceRecord& record);

} // namespace ulsi_host
