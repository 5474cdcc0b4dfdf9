#pragma once

#include "JsonAssetAdapter.h"

#include "Ulvo/Kivo/ETextureResolution.h"
#include "Ulvo/Vec.h"
#include "halvard/units.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <optional>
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

// A matrix parameter that the host sets by name, as no asset fills one: 3 rows of 3 numbers or 4 of 4.
struct SceneMatrix {
    std::string name;
    std::vector<float> values; // row after row: 9 or 16
};

// "tiling": where the tile being rendered lies in the full frame, handed to a background before its update.
struct SceneTiling {
    Ulvo::vec2<int> position;      // "position": [x, y]
    Ulvo::vec2<int> fullImageSize; // "full_image_size": [width, height]
    bool enabled = true;           // "enabled"
};

// "tone_mapping": the host's tone-mapping parameters handed to a background after its update, and applied.
struct SceneToneMapping {
    float exposure = 0.0f; // "exposure", in stops; what tells two parameter objects apart
    bool reverse = true;   // "reverse": the background's reverse tone-mapping switch
};

// One entry of "interfaces": {"name": ..., "factory" or "construct": ..., "under": ...,
// "debug_variables": {...}, "asset": RECORD, "linked_textures": {NAME: RECORD}, "matrices": {NAME: ROWS},
// "tiling": {...}, "tone_mapping": {...}}.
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
    // What no asset fills, set after the asset: the parameters to link a texture description to, in name
    // order (their records are the properties of linkedTextureRecord, each connected under its name), and
    // matrices, in name order.
    std::vector<std::string> linkedTextures;
    std::shared_ptr<const nlohmann::json> linkedTextureRecord;
    std::vector<SceneMatrix> matrices;
    std::optional<SceneTiling> tiling;
    std::optional<SceneToneMapping> toneMapping;
};

struct Scene {
    std::filesystem::path baseDirectory; // relative bitmap paths start here
    std::shared_ptr<const nlohmann::json> document;
    SceneOptions options;
    std::vector<SceneInterface> interfaces;

    // The adapter of an entry's asset; it keeps the document alive.
    std::unique_ptr<JsonAssetAdapter> adapter(const SceneInterface& entry) const;
    // An asset whose property NAME connects the record of "linked_textures" NAME, for each of the entry's
    // linked textures; an empty asset for an entry without them.
    std::unique_ptr<JsonAssetAdapter> linkedTextureAdapter(const SceneInterface& entry) const;
};

// Reads and checks a whole scene file. Every fault found (a parse error with its place, a number out of
// range, values nested deeper than 256 levels, an unknown key, a value of the wrong type, an unknown unit,
// a name, path or string holding a NUL, a duplicate name, "under" naming no earlier entry, an entry with
// both or neither of "factory" and "construct", a property with both "file" and "value", a matrix that
// is not 3 x 3 or 4 x 4 numbers, tiling without its two pairs of integers) is added to
// errors, prefixed with where it is; false when there is any. Never throws.
bool loadScene(const std::filesystem::path& file, Scene& scene, std::vector<std::string>& errors);
bool parseScene(const std::string& text, const std::filesystem::path& baseDirectory, Scene& scene,
                std::vector<std::string>& errors);

} // namespace ulsi_host
