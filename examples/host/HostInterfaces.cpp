#include "HostInterfaces.h"

#include "Utf8.h"

#include <UlvoLumoraShaderInterface/AEnvironment.h>
#include <UlvoLumoraShaderInterface/ALight.h>
#include <UlvoLumoraShaderInterface/AMaterial.h>
#include <UlvoLumoraShaderInterface/AShader.h>
#include <UlvoLumoraShaderInterface/AssetMaterials.h>
#include <UlvoLumoraShaderInterface/InterfaceFactory.h>
#include <UlvoLumoraShaderInterface/Lights.h>
#include <UlvoLumoraShaderInterface/UnicodeString.h>

namespace ulsi_host {

using namespace Ulvo::LumoraShaderInterface;

namespace {

template <typename T> AShader* constructInterface()
{
    return new T();
}

struct ConstructedInterface {
    const char* name;
    AShader* (*construct)();
};

// One row per class; each ends with AShader::destroy like a made one.
constexpr ConstructedInterface kConstructedInterfaces[] = {
    {"DielectricMaterial", &constructInterface<DielectricMaterial>},
    {"DirectionalLight", &constructInterface<DirectionalLight>},
};

} // namespace

std::vector<std::string> constructedInterfaceNames()
{
    std::vector<std::string> names;
    for (const ConstructedInterface& known : kConstructedInterfaces)
        names.push_back(known.name);
    return names;
}

AShader* makeInterface(const SceneInterface& entry, InterfaceRecord& record)
{
    if (entry.construct.empty()) {
        AShader* shader =
            InterfaceFactory::getRef()->createInterface(UnicodeString(wideFromUtf8(entry.factory).c_str()));
        if (!shader) record.failure = "the factory makes no interface named \"" + entry.factory + "\"";
        return shader;
    }
    for (const ConstructedInterface& known : kConstructedInterfaces)
        if (entry.construct == known.name) return known.construct();
    record.failure = "the host constructs no interface named \"" + entry.construct + "\"";
    return nullptr;
}

void takeHandles(AShader& shader, InterfaceRecord& record)
{
    if (auto* light = dynamic_cast<ALight*>(&shader)) {
        record.role = InterfaceRole::Light;
        record.lightEntity = light->getLightHandle();
    } else if (auto* environment = dynamic_cast<AEnvironment*>(&shader)) {
        record.role = InterfaceRole::Environment;
        record.environmentShader = environment->getShaderHandle();
    } else if (dynamic_cast<AMaterial*>(&shader)) {
        record.role = InterfaceRole::Material;
    }
}

} // namespace ulsi_host
