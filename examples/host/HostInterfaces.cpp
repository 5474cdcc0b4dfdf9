/*
 * Turns one scene entry into an updated interface and a record of what happened. runInterface
 * drives the steps: makeInterface creates the object, its asset fills it, setHostValues adds what
 * the asset cannot, and after the update come applyToneMapping and takeHandles. The order matters,
 * since host values would otherwise be overwritten by the asset or miss the update. The interfaces
 * stay in the caller's list, where a later entry can find the material it lies on.
 */
#include "HostInterfaces.h"

#include "HostToneMapping.h"
#include "Utf8.h"

#include <UlvoLumoraShaderInterface/AEnvironment.h>
#include <UlvoLumoraShaderInterface/ALight.h>
#include <UlvoLumoraShaderInterface/AMaterial.h>
#include <UlvoLumoraShaderInterface/AShader.h>
#include <UlvoLumoraShaderInterface/AssetMaterials.h>
#include <UlvoLumoraShaderInterface/BackgroundMaterials.h>
#include <UlvoLumoraShaderInterface/Backgrounds.h>
#include <UlvoLumoraShaderInterface/InterfaceFactory.h>
#include <UlvoLumoraShaderInterface/Lights.h>
#include <UlvoLumoraShaderInterface/Parameter.h>
#include <UlvoLumoraShaderInterface/TextureInfo.h>
#include <UlvoLumoraShaderInterface/Tileable.h>
#include <UlvoLumoraShaderInterface/ToneMapping.h>
#include <UlvoLumoraShaderInterface/UnicodeString.h>

#include "lum/recorder.h"

#include <cstring>
#include <iterator>
#include <memory>
#include <optional>

namespace ulsi_host {

using namespace Ulvo::LumoraShaderInterface;

namespace {

// Each instantiation is a plain function with the same signature, which lets the constexpr table
// below store classes of different types as one kind of pointer.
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
    {"SimpleBackgroundEnvironment", &constructInterface<SimpleBackgroundEnvironment>},
    {"BackgroundImage", &constructInterface<BackgroundImage>},
    {"BackgroundGradient", &constructInterface<BackgroundGradient>},
    {"BackgroundGeometry", &constructInterface<BackgroundGeometry>},
    {"EnvironmentGround", &constructInterface<EnvironmentGround>},
};

// The accessor is a template argument, so a table row needs only a plain function pointer. An
// interface of another class gives false, and linkTexture goes on to the next row.
template <typename T, void (T::*link)(const TextureInfo*)> bool linkThroughAccessor(AShader& shader,
                                                                                     const TextureInfo* texture)
{
    T* owner = dynamic_cast<T*>(&shader);
    if (owner) (owner->*link)(texture);
    return owner != nullptr;
}

// Texture parameters that are not registered, so the parameter container does not find them: only their
// accessor links a texture.
struct AccessorTexture {
    const char* parameter;
    bool (*link)(AShader& shader, const TextureInfo* texture); // false for another class
};
constexpr AccessorTexture kAccessorTextures[] = {
    {"environmentImage",
     &linkThroughAccessor<SimpleBackgroundEnvironment,
                          &SimpleBackgroundEnvironment::set_linked_texture_environmentImage>},
};

// A registered parameter of that name comes first; the accessor table is searched only when the
// container finds none. An accessor must match both the name and the class of the interface.
bool linkTexture(AShader& shader, const std::string& name, const TextureInfo& texture)
{
    if (AParameter* parameter = shader.getParameter(UnicodeString(wideFromUtf8(name).c_str()))) {
        parameter->setLinkedTexture(&texture);
        return true;
    }
    for (const AccessorTexture& accessor : kAccessorTextures)
        if (name == accessor.parameter && accessor.link(shader, &texture)) return true;
    return false;
}

// A registered matrix parameter of that size takes the values, row after row as its storage runs.
template <typename Matrix> bool setMatrix(AShader& shader, const SceneMatrix& matrix)
{
    Parameter<Matrix> value;
    // Checked before the copy, which reads as many bytes as the matrix holds: a list of another
    // length is refused instead of being read past its end.
    if (matrix.values.size() != std::size(value.value().m)) return false;
    std::memcpy(value.value().m, matrix.values.data(), sizeof value.value().m);
    return shader.setParameter(UnicodeString(wideFromUtf8(matrix.name).c_str()), &value);
}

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
    // A non-empty "construct" wins over "factory". Names in the table must match exactly,
    // including case.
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

// Stops at the first value that is not taken and names it in record.failure. Values set before
// that stay set, so the interface may be partly filled when this returns false.
bool setHostValues(AShader& shader, const Scene& scene, const SceneInterface& entry, InterfaceRecord& record)
{
    const std::unique_ptr<JsonAssetAdapter> linked = scene.linkedTextureAdapter(entry);
    for (const std::string& name : entry.linkedTextures) {
        // The description lives for one pass of the loop and is freed after linkTexture has handed
        // it over.
        const std::unique_ptr<TextureInfo> texture(TextureInfo::createTextureInfo(
            name.c_str(), *linked, scene.options.sceneUnit, scene.options.resolution));
        if (!texture) {
            record.failure = "linked_textures." + name + ": the record is no texture description";
            return false;
        }
        if (!linkTexture(shader, name, *texture)) {
            record.failure = "linked_textures." + name + ": the interface has no texture parameter of that name";
            return false;
        }
    }
    for (const SceneMatrix& matrix : entry.matrices) {
        // Both shapes are tried in turn. The value count lets at most one of them reach
        // setParameter, so a false from both means a wrong name, type or size.
        if (!setMatrix<lum::Mat3f>(shader, matrix) && !setMatrix<lum::Mat4f>(shader, matrix)) {
            record.failure = "matrices." + matrix.name + ": the interface has no matrix parameter of that name "
                             "and size";
            return false;
        }
    }
    if (entry.tiling) {
        // The cast reaches the tiling mix-in from the shader base, whatever the concrete class is.
        // Both calls only store values, and they run before runInterface updates the interface.
        auto* tileable = dynamic_cast<ITileable*>(&shader);
        if (!tileable) {
            record.failure = "tiling: the interface is not rendered in tiles";
            return false;
        }
        tileable->TilingParameters(entry.tiling->position, entry.tiling->fullImageSize);
        tileable->TilingEnabled(entry.tiling->enabled);
    }
    // Only the class is checked here, so that an unsuitable interface fails before the update. The
    // parameters themselves are handed over by applyToneMapping afterwards.
    if (entry.toneMapping && !dynamic_cast<IToneMapping*>(&shader)) {
        record.failure = "tone_mapping: the interface takes no tone-mapping parameters";
        return false;
    }
    return true;
}

bool applyToneMapping(AShader& shader, const SceneInterface& entry, InterfaceRecord& record)
{
    auto* toneMapped = dynamic_cast<IToneMapping*>(&shader);
    if (!entry.toneMapping || !toneMapped) return true;
    // Recorded as not applied first, so the record shows the requested values even if applying
    // them fails.
    record.toneMapping = ToneMappingRecord{entry.toneMapping->exposure, entry.toneMapping->reverse, false};
    // Must precede ApplyToneMappingParameters, which turns the shader's switch on only if this
    // flag is set.
    toneMapped->ReverseToneMappingEnabled(entry.toneMapping->reverse);
    // Created with one reference. When the background keeps the object the count goes to 2, and
    // the release below brings it back to 1. When the background already holds equal parameters
    // the count stays 1, and the release deletes this object.
    HostToneMapping* parameters = HostToneMapping::create(entry.toneMapping->exposure);
    const bool due = toneMapped->UpdateToneMappingParameters(parameters);
    // The background holds its own reference now.
    parameters->ReleaseRef();
    // Not due: equal parameters are applied already.
    record.toneMapping->applied = !due || toneMapped->ApplyToneMappingParameters(shader.getHandle());
    if (!record.toneMapping->applied) record.failure = "the tone-mapping parameters were not applied";
    return record.toneMapping->applied;
}

void takeHandles(AShader& shader, InterfaceRecord& record)
{
    // The first matching class decides the role; an interface that is none of the three leaves the
    // role as it was.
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

// made must already have a slot at index, and entry.under, if not negative, must be a valid
// position in it. The interface is stored there as soon as it exists, so the caller can destroy it
// even when a later step fails.
void runInterface(const Scene& scene, const SceneInterface& entry, std::vector<AShader*>& made,
                  std::size_t index, InterfaceRecord& record)
{
    record.name = entry.name;
    record.factory = entry.factory;
    record.construct = entry.construct;
    // Taken before the interface is made, so that renderer calls from its construction are part of
    // the record too.
    const std::uint64_t logStart = lum::recorder::callSequence();
    AShader* shader = makeInterface(entry, record);
    if (!shader) return;
    made[index] = shader;
    record.created = true;
    record.shader = shader->getHandle();

    shader->set_scene_unit(scene.options.sceneUnit);
    shader->set(*scene.adapter(entry), scene.options.sceneUnit, scene.options.resolution);
    record.tiling = entry.tiling;
    if (!setHostValues(*shader, scene, entry, record)) {
        // The early return still collects the calls made so far.
        takeRendererCalls(logStart, record);
        return;
    }

    // A decal takes the normal maps of the material it lies on; the hint lasts for this update only.
    std::optional<AMaterial::MaterialUpdateHint> hint;
    if (entry.under >= 0) {
        // The entry below may have failed and left null, or may be no material. The cast gives
        // null in both cases and the update runs without a hint.
        if (auto* base = dynamic_cast<AMaterial*>(made[static_cast<std::size_t>(entry.under)])) {
            hint.emplace(base);
            shader->setUpdateHint(&*hint);
        }
    }
    // Read at every update, so set just before it; they stay set, as a console change would.
    for (const SceneDebugVariable& variable : entry.debugVariables)
        AShader::debugSetDVarByName(variable.name.c_str(), variable.value.c_str());
    record.updated = shader->update();
    if (!record.updated) {
        const lum::recorder::ShaderState state = lum::recorder::shader(record.shader);
        record.failure = "the update failed";
        // Only the first diagnostic is added to the reason.
        if (!state.diagnostics.empty()) record.failure += ": " + state.diagnostics.front();
    } else {
        // A successful update still counts as failed when tone mapping was asked for and could not
        // be applied.
        record.updated = applyToneMapping(*shader, entry, record);
    }
    // Before the next interface's calls push these out of the renderer's bounded log.
    takeRendererCalls(logStart, record);
    takeHandles(*shader, record);
    if (const auto* material = dynamic_cast<const AMaterial*>(shader)) {
        for (int i = 0; i < material->numVaryings(); ++i) {
            // A varying without a name is recorded with an empty one, since a std::string cannot
            // be built from null.
            const char* name = material->varying(i);
            record.varyings.push_back({name ? name : "", static_cast<int>(material->varyingType(i)),
                                       static_cast<int>(material->varyingInterpretation(i))});
        }
    }
}

} // namespace ulsi_host
