#pragma once

#include "JsonAssetAdapter.h"

#include "Ulvo/Kivo/ETextureResolution.h"
#include "halvard/units.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace ulsi_host {

// The host options of a scene file's "options" object; each member may be left out.
struct SceneOptions {
    // "scene_unit": a unit name of kUnitNames. The library's own default is the inch.
    halvard::platform::data::units::tUnit sceneUnit = halvard::platform::data::units::kUnitInch;
    // "texture_resolution": "low", "medium" or "high".
    Ulvo::Kivo::ETextureResolution resolution = Ulvo::Kivo::eTextureResolutionMedium;
    // "linearization": 0 none, 1 textures and colour parameters, 2 textures only.
    int linearization = 1;
    // "shader_path": the default shader library of the precompiled road.
    std::string shaderPath;
    // "material_library": the material library file, from the scene's folder when relative; the host names
    // it in MARL_LIBRARY_FILE, beside which the sky finds its preset clouds. Empty when not given.
    std::filesystem::path materialLibrary;
};

// A debug variable that the host sets, by name and text, just before an interface's update.
struct SceneDebugVariable {
    std::string name;
    std::string value;
};

// One entry of "interfaces": {"name": ..., "factory" or "construct": ..., "under": ...,
// "debug_variables": {...}, "asset": RECORD}.
struct SceneInterface {
    std::string name;      // defaults to the factory or class name; unique in the scene
    std::string factory;   // the InterfaceFactory name, or empty
    std::string construct; // the class the host constructs itself, or empty; exactly one of the two is set
    // In name order (a JSON object keeps none); they keep their values after the update, as a console
    // change would.
    std::vector<SceneDebugVariable> debugVariables;
    // The entry's asset record, inside the scene's document; an entry without one reads as an empty asset.
    const nlohmann::json* asset = nullptr;
    // For a decal: the index of the earlier entry that it lies on, -1 for none ("under": its name).
    int under = -1;
};

struct Scene {
    std::filesystem::path baseDirectory; // relative bitmap paths start here
    std::shared_ptr<const nlohmann::json> document;
    SceneOptions options;
    std::vector<SceneInterface> interfaces;

    // The adapter of an entry's asset; it keeps the document alive.
    std::unique_ptr<JsonAssetAdapter> adapter(const SceneInterface& entry) const;
};

// Reads and checks a whole scene file. Every fault found (a parse error with its place, a number out of
// range, values nested deeper than 256 levels, an unknown key, a value of the wrong type, an unknown unit,
// a name, path or string holding a NUL, a duplicate name, "under" naming no earlier entry, an entry with
// both or neither of "factory" and "construct", a property with both "file" and "value") is added to
// errors, prefixed with where it is; false when there is any. Never throws.
bool loadScene(const std::filesystem::path& file, Scene& scene, std::vector<std::string>& errors);
bool parseScene(const std::string& text, const std::filesystem::path& baseDirectory, Scene& scene,
                std::vector<std::string>& errors);

} // namespace ulsi_host
