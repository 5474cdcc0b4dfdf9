/*
 * Turns the JSON text of a scene into a Scene, or into messages that say what is wrong with it.
 * loadScene reads the file and finds its base directory, parseScene turns the JSON library's
 * exceptions into messages, and readScene parses the text and walks the result. The helpers append
 * to one shared list of errors and mostly carry on, so one run can report several faults;
 * readScene hands the scene over only if that list has not grown. Asset records are checked but
 * not converted: an interface keeps a pointer into the parsed document, which the Scene owns, and
 * the adapter methods pass both on.
 */
#include "SceneFile.h"

#include <fstream>
#include <set>
#include <sstream>
#include <system_error>

namespace ulsi_host {

using nlohmann::json;

namespace {

// Deeper nesting of connected assets is taken for a broken file rather than followed.
constexpr int kMaxAssetDepth = 32;
// Deeper nesting of any value is refused while parsing: the JSON library walks values recursively (to
// print, compare or free them), and a file may hold arrays nested many thousand levels deep.
constexpr int kMaxValueDepth = 256;

// Stands in for an interface without an asset or without linked textures. It has static storage
// because adapters are given its address, and no scene's document owns it.
const json kEmptyRecord = json::object();

// Searches the whole length of the string, so it also finds a NUL that JSON text wrote as an
// escape in the middle of a name.
bool holdsNul(const std::string& text)
{
    return text.find('\0') != std::string::npos;
}

// A value named in a message: strings and numbers as written, anything larger by its kind.
std::string shown(const json& value)
{
    // dump() keeps the quotes of a string, so the text km is shown as "km" and the number 3 as 3,
    // while an array becomes (array).
    return value.is_primitive() ? value.dump() : std::string("(") + value.type_name() + ")";
}

// A string for a name or a path: a NUL would cut it where the library reads it.
bool checkText(const json& value, const std::string& where, std::vector<std::string>& errors)
{
    // Values that are not strings pass: whether another kind is allowed is for the caller to
    // decide, and property values may be numbers or booleans.
    if (!value.is_string() || isText(&value)) return true;
    errors.push_back(where + ": holds a NUL character");
    return false;
}

// A name of the host's own records: a parameter or debug variable name.
bool checkName(const std::string& name, const std::string& where, std::vector<std::string>& errors)
{
    // Stricter than checkText, since an empty name is refused too.
    if (!name.empty() && !holdsNul(name)) return true;
    errors.push_back(where + ": a name must be a non-empty text without NUL");
    return false;
}

// Reports every unknown key rather than the first one. The callers here ignore the result and go
// on reading; the added message is what makes readScene refuse the scene.
bool keysAllowed(const json& object, std::initializer_list<const char*> allowed, const std::string& where,
                 std::vector<std::string>& errors)
{
    bool fine = true;
    for (const auto& item : object.items()) {
        bool known = false;
        for (const char* key : allowed)
            known = known || item.key() == key;
        if (!known) {
            errors.push_back(where + ": unknown key \"" + item.key() + "\"");
            fine = false;
        }
    }
    return fine;
}

// Walks an asset record and, through "connected", the records below it, and only reports: nothing
// is stored or changed. The outermost record has depth 0, so a chain of 33 records passes and the
// 34th is refused. Each link adds three levels of JSON (properties, property, connected record),
// so this limit is met well before kMaxValueDepth.
void checkRecord(const json& record, const std::string& where, int depth, std::vector<std::string>& errors)
{
    if (depth > kMaxAssetDepth) {
        errors.push_back(where + ": connected assets nested too deeply");
        return;
    }
    if (!record.is_object()) {
        errors.push_back(where + ": an asset record must be an object");
        return;
    }
    keysAllowed(record, {"type", "bitmap", "properties"}, where, errors);
    // The iterator declared in the condition stays in scope for the else branch, which is reached
    // with a present type only when that is a string.
    if (const auto type = record.find("type"); type != record.end() && !type->is_string())
        errors.push_back(where + ".type: must be a string");
    else if (type != record.end())
        checkText(*type, where + ".type", errors);
    // Either one path, or an object that gives a path for each resolution name. Each entry of the
    // object is checked on its own, so one bad key does not hide the next.
    if (const auto bitmap = record.find("bitmap"); bitmap != record.end()) {
        if (bitmap->is_object()) {
            for (const auto& item : bitmap->items()) {
                // Needed only as the output argument: the lookup is done to learn whether the name
                // is known, and the result is dropped.
                Ulvo::Kivo::ETextureResolution resolution{};
                if (!resolutionFromName(item.key(), resolution))
                    errors.push_back(where + ".bitmap: unknown resolution \"" + item.key() + "\"");
                else if (!item.value().is_string())
                    errors.push_back(where + ".bitmap." + item.key() + ": must be a path");
                else
                    checkText(item.value(), where + ".bitmap." + item.key(), errors);
            }
        } else if (bitmap->is_string()) {
            checkText(*bitmap, where + ".bitmap", errors);
        } else {
            errors.push_back(where + ".bitmap: must be a path or an object of paths per resolution");
        }
    }
    const auto properties = record.find("properties");
    if (properties == record.end()) return;
    if (!properties->is_object()) {
        errors.push_back(where + ".properties: must be an object");
        return;
    }
    for (const auto& item : properties->items()) {
        const json& property = item.value();
        const std::string at = where + ".properties." + item.key();
        // No continue here: the value under the bad name is still checked, so its faults show up
        // in the same run.
        if (holdsNul(item.key())) errors.push_back(where + ".properties: a name holds a NUL character");
        // A property written without an object is the value itself. Numbers, booleans and arrays
        // pass, a string must be free of NUL, and null is refused because it would give the
        // property no value.
        if (!property.is_object()) {
            if (property.is_null()) errors.push_back(at + ": null is no value");
            checkText(property, at, errors);
            continue;
        }
        keysAllowed(property, {"value", "unit", "connected", "file"}, at, errors);
        if (const auto value = property.find("value"); value != property.end())
            checkText(*value, at + ".value", errors);
        // With "file" the path takes the place of the value, so "value" and "unit" are refused
        // next to it.
        if (const auto file = property.find("file"); file != property.end()) {
            if (!file->is_string() || file->get<std::string>().empty())
                errors.push_back(at + ".file: must be a path");
            else
                checkText(*file, at + ".file", errors);
            if (property.count("value") || property.count("unit"))
                errors.push_back(at + ": a file is the value; \"value\" and \"unit\" cannot stand beside it");
        }
        // As with the resolution above, the code is looked up only to check the name. A unit must
        // also have a number to apply to. A property with "file" and "unit" but no "value"
        // therefore gets two messages, one from the file check and one from here.
        if (const auto unit = property.find("unit"); unit != property.end()) {
            halvard::platform::data::units::tUnit code{};
            if (!unit->is_string() || !unitFromName(unit->get<std::string>(), code))
                errors.push_back(at + ".unit: unknown unit " + shown(*unit) + " (in, ft, mm, cm or m)");
            const auto value = property.find("value");
            if (value == property.end() || !value->is_number())
                errors.push_back(at + ": a unit needs a number as value");
        }
        if (const auto connected = property.find("connected"); connected != property.end())
            checkRecord(*connected, at + ".connected", depth + 1, errors);
    }
}

// Writes each option straight into out; a key that is absent leaves the default of SceneOptions. A
// field may be set although another option is faulty, which does no harm because readScene then
// drops the whole result.
void readOptions(const json& options, const std::filesystem::path& baseDirectory, SceneOptions& out,
                 std::vector<std::string>& errors)
{
    if (!options.is_object()) {
        errors.push_back("options: must be an object");
        return;
    }
    keysAllowed(options,
                {"scene_unit", "texture_resolution", "linearization", "shader_path", "material_library"},
                "options", errors);
    if (const auto unit = options.find("scene_unit"); unit != options.end()) {
        if (!unit->is_string() || !unitFromName(unit->get<std::string>(), out.sceneUnit))
            errors.push_back("options.scene_unit: unknown unit " + shown(*unit) + " (in, ft, mm, cm or m)");
    }
    if (const auto resolution = options.find("texture_resolution"); resolution != options.end()) {
        if (!resolution->is_string() || !resolutionFromName(resolution->get<std::string>(), out.resolution))
            errors.push_back("options.texture_resolution: must be \"low\", \"medium\" or \"high\"");
    }
    if (const auto mode = options.find("linearization"); mode != options.end()) {
        // The range is tested on 64 bits before the cast to int, as a value such as 4294967297
        // could otherwise narrow to 1 and be accepted. A number written as 1.0 is not an integer
        // for the JSON library and is refused.
        if (!mode->is_number_integer() || mode->get<std::int64_t>() < 0 || mode->get<std::int64_t>() > 2)
            errors.push_back("options.linearization: must be 0, 1 or 2");
        else
            out.linearization = static_cast<int>(mode->get<std::int64_t>());
    }
    // Stored as written, and an empty string is accepted, whereas material_library must not be
    // empty and goes through scenePath with the base directory.
    if (const auto path = options.find("shader_path"); path != options.end()) {
        if (!path->is_string())
            errors.push_back("options.shader_path: must be a string");
        else if (checkText(*path, "options.shader_path", errors))
            out.shaderPath = path->get<std::string>();
    }
    if (const auto library = options.find("material_library"); library != options.end()) {
        if (!library->is_string() || library->get<std::string>().empty())
            errors.push_back("options.material_library: must be a path");
        else if (checkText(*library, "options.material_library", errors))
            out.materialLibrary = scenePath(baseDirectory, library->get<std::string>());
    }
}

// An object of the host's own records; anything else is reported as not being what it must be.
bool checkObject(const json& value, const std::string& where, const char* what, std::vector<std::string>& errors)
{
    // The text in what completes the sentence "must be ...", so it has to carry its own article.
    if (value.is_object()) return true;
    errors.push_back(where + ": must be " + what);
    return false;
}

// "debug_variables": {NAME: VALUE}, a VALUE being the text the variable parses, or a number or boolean
// written as such.
void readDebugVariables(const json& variables, const std::string& where, std::vector<SceneDebugVariable>& out,
                        std::vector<std::string>& errors)
{
    if (!checkObject(variables, where, "an object of names and values", errors)) return;
    // The JSON library keeps an object's keys sorted, so the variables end up in out by name and
    // not in the order of the file.
    for (const auto& item : variables.items()) {
        const std::string at = where + "." + item.key();
        if (!checkName(item.key(), where, errors)) continue;
        const json& value = item.value();
        if (value.is_string()) {
            if (checkText(value, at, errors)) out.push_back({item.key(), value.get<std::string>()});
        } else if (value.is_number() || value.is_boolean()) {
            // dump() prints the parsed value, not the characters of the file: true gives "true"
            // and 2 gives "2", but 1e2 gives "100.0".
            out.push_back({item.key(), value.dump()});
        } else {
            errors.push_back(at + ": must be a text, a number or a boolean");
        }
    }
}

// "linked_textures": {NAME: RECORD}. The records become the properties of one asset, each connected under
// its name, so the library reads them as it reads a connected asset.
void readLinkedTextures(const json& textures, const std::string& where, SceneInterface& entry,
                        std::vector<std::string>& errors)
{
    // For {"bump": R} this builds {"properties": {"bump": {"connected": R}}} and notes "bump" in
    // entry.linkedTextures. An empty object still produces a record, one with no properties.
    if (!checkObject(textures, where, "an object of parameter names and asset records", errors)) return;
    json properties = json::object();
    for (const auto& item : textures.items()) {
        if (!checkName(item.key(), where, errors)) continue;
        // A faulty record is added all the same; the message alone is enough for the scene to be
        // refused. Depth starts again at 0 since each texture is the top of its own chain.
        checkRecord(item.value(), where + "." + item.key(), 0, errors);
        properties[item.key()] = {{"connected", item.value()}};
        entry.linkedTextures.push_back(item.key());
    }
    // The records were copied into this new JSON value, so it does not depend on the scene's
    // document. Copies of the interface share it through the pointer.
    entry.linkedTextureRecord = std::make_shared<const json>(json{{"properties", std::move(properties)}});
}

// "matrices": {NAME: [[...], ...]}, 3 rows of 3 numbers or 4 rows of 4.
void readMatrices(const json& matrices, const std::string& where, std::vector<SceneMatrix>& out,
                  std::vector<std::string>& errors)
{
    // The numbers are stored row after row, so values holds 9 of them for a 3 by 3 matrix and 16
    // for a 4 by 4 one, and its length tells the two apart.
    if (!checkObject(matrices, where, "an object of parameter names and matrices", errors)) return;
    for (const auto& item : matrices.items()) {
        if (!checkName(item.key(), where, errors)) continue;
        const json& rows = item.value();
        SceneMatrix matrix{item.key(), {}};
        // Anything but an array counts as size 0 and so fails the next test without being indexed.
        const std::size_t size = rows.is_array() ? rows.size() : 0;
        bool fine = size == 3 || size == 4;
        for (std::size_t row = 0; fine && row < size; ++row) {
            // Each row must be as long as there are rows: 4 rows of 3 numbers fail at the first
            // row. Once fine is false both loops end, and the partly filled matrix is dropped
            // below.
            fine = rows[row].is_array() && rows[row].size() == size;
            for (std::size_t column = 0; fine && column < size; ++column) {
                float value = 0.0f;
                fine = toFloat(rows[row][column], value);
                matrix.values.push_back(value);
            }
        }
        if (fine)
            out.push_back(std::move(matrix));
        else
            errors.push_back(where + "." + item.key() + ": must be 3 rows of 3 numbers or 4 rows of 4");
    }
}

// An absent key is a fault like a malformed one. On failure out.x may already have been written,
// so the caller must use the pair only when true is returned.
bool readIntPair(const json& object, const char* key, const std::string& where, Ulvo::vec2<int>& out,
                 std::vector<std::string>& errors)
{
    const auto pair = object.find(key);
    if (pair != object.end() && pair->is_array() && pair->size() == 2 && toInt((*pair)[0], out.x) &&
        toInt((*pair)[1], out.y))
        return true;
    errors.push_back(where + "." + key + ": must be two integers");
    return false;
}

void readTiling(const json& tiling, const std::string& where, std::optional<SceneTiling>& out,
                std::vector<std::string>& errors)
{
    if (!checkObject(tiling, where, "an object", errors)) return;
    keysAllowed(tiling, {"position", "full_image_size", "enabled"}, where, errors);
    SceneTiling values;
    // Both pairs are read before either result is looked at, so that faults in both are reported
    // together.
    const bool position = readIntPair(tiling, "position", where, values.position, errors);
    const bool size = readIntPair(tiling, "full_image_size", where, values.fullImageSize, errors);
    if (const auto enabled = tiling.find("enabled"); enabled != tiling.end()) {
        if (enabled->is_boolean())
            values.enabled = enabled->get<bool>();
        else
            errors.push_back(where + ".enabled: must be a boolean");
    }
    // Both pairs are required, while "enabled" may be left out and then keeps the default of
    // SceneTiling.
    if (position && size) out = values;
}

void readToneMapping(const json& toneMapping, const std::string& where, std::optional<SceneToneMapping>& out,
                     std::vector<std::string>& errors)
{
    if (!checkObject(toneMapping, where, "an object", errors)) return;
    keysAllowed(toneMapping, {"exposure", "reverse"}, where, errors);
    SceneToneMapping values;
    if (const auto exposure = toneMapping.find("exposure");
        exposure != toneMapping.end() && !toFloat(*exposure, values.exposure))
        errors.push_back(where + ".exposure: must be a number");
    if (const auto reverse = toneMapping.find("reverse"); reverse != toneMapping.end()) {
        if (reverse->is_boolean())
            values.reverse = reverse->get<bool>();
        else
            errors.push_back(where + ".reverse: must be a boolean");
    }
    // Set even when no key was given: the presence of "tone_mapping" is what asks for it, and an
    // empty object means the defaults of SceneToneMapping.
    out = values;
}

} // namespace

// The entry must belong to this scene, because its asset points into this scene's document, which
// is passed along with it.
std::unique_ptr<JsonAssetAdapter> Scene::adapter(const SceneInterface& entry) const
{
    return std::make_unique<JsonAssetAdapter>(document, entry.asset ? entry.asset : &kEmptyRecord,
                                              baseDirectory);
}

// Here the record has an owner of its own, so that pointer is passed in place of the document,
// together with the address of the value it owns.
std::unique_ptr<JsonAssetAdapter> Scene::linkedTextureAdapter(const SceneInterface& entry) const
{
    if (!entry.linkedTextureRecord)
        return std::make_unique<JsonAssetAdapter>(document, &kEmptyRecord, baseDirectory);
    return std::make_unique<JsonAssetAdapter>(entry.linkedTextureRecord, entry.linkedTextureRecord.get(),
                                              baseDirectory);
}

namespace {

bool readScene(const std::string& text, const std::filesystem::path& baseDirectory, Scene& scene,
               std::vector<std::string>& errors)
{
    // The caller's list may already hold messages, so only those added from here on count against
    // this scene.
    const std::size_t errorsBefore = errors.size();
    // Held by a shared pointer from the start: the interfaces store addresses inside this value,
    // and moving the pointer into the Scene later leaves the value where it is.
    auto document = std::make_shared<json>();
    bool tooDeep = false;
    // The parser calls this as each value opens and closes, with the outermost one at depth 0, so
    // 256 levels pass and the 257th is refused. Returning false only drops that value and parsing
    // goes on, hence the flag: without it the scene would be read with parts silently left out.
    const json::parser_callback_t refuseDeepValues = [&tooDeep](int depth, json::parse_event_t event, json&) {
        const bool opens =
            event == json::parse_event_t::object_start || event == json::parse_event_t::array_start;
        if (opens && depth >= kMaxValueDepth) tooDeep = true;
        return !(opens && depth >= kMaxValueDepth);
    };
    *document = json::parse(text, refuseDeepValues);
    if (tooDeep) {
        errors.push_back("values are nested deeper than " + std::to_string(kMaxValueDepth) + " levels");
        return false;
    }
    Scene result;
    result.baseDirectory = baseDirectory;
    // A fault in the overall shape ends the reading at once, as there is nothing further to walk;
    // faults inside the options or an interface are collected instead.
    if (!document->is_object()) {
        errors.push_back("the scene must be a JSON object");
        return false;
    }
    keysAllowed(*document, {"options", "interfaces"}, "scene", errors);
    if (const auto options = document->find("options"); options != document->end())
        readOptions(*options, baseDirectory, result.options, errors);

    const auto interfaces = document->find("interfaces");
    if (interfaces == document->end() || !interfaces->is_array() || interfaces->empty()) {
        errors.push_back("interfaces: must be a non-empty array");
        return false;
    }
    std::set<std::string> names;
    for (std::size_t i = 0; i < interfaces->size(); ++i) {
        const json& item = (*interfaces)[i];
        const std::string where = "interfaces[" + std::to_string(i) + "]";
        if (!item.is_object()) {
            errors.push_back(where + ": must be an object");
            continue;
        }
        keysAllowed(item,
                    {"name", "factory", "construct", "under", "debug_variables", "asset", "linked_textures",
                     "matrices", "tiling", "tone_mapping"},
                    where, errors);
        SceneInterface entry;
        // Made by the factory, or constructed by the host: one of the two keys names the interface.
        const auto factory = item.find("factory");
        const auto construct = item.find("construct");
        if (factory != item.end() && construct != item.end()) {
            errors.push_back(where + ": \"factory\" and \"construct\" cannot both name the interface");
            continue;
        }
        // Also true when neither key is given. The iterator is then the end, and the message below
        // asks for ".factory".
        const bool byFactory = construct == item.end();
        const auto maker = byFactory ? factory : construct;
        const std::string makerAt = where + (byFactory ? ".factory" : ".construct");
        if (maker == item.end() || !maker->is_string() || maker->get<std::string>().empty()) {
            errors.push_back(makerAt + ": must name an interface");
            continue;
        }
        if (!checkText(*maker, makerAt, errors)) continue;
        (byFactory ? entry.factory : entry.construct) = maker->get<std::string>();
        // The maker's name serves as the default. Two interfaces made by the same factory
        // therefore need a "name" on at least one of them, or the check for duplicates below
        // refuses the second.
        entry.name = maker->get<std::string>();
        if (const auto name = item.find("name"); name != item.end()) {
            if (!name->is_string() || name->get<std::string>().empty())
                errors.push_back(where + ".name: must be a non-empty string");
            else if (checkText(*name, where + ".name", errors))
                entry.name = name->get<std::string>();
        }
        if (!names.insert(entry.name).second)
            errors.push_back(where + ".name: \"" + entry.name + "\" is used twice");
        // Looks only through the interfaces already read, and the current one is not among them
        // yet, so an interface cannot stand under itself and no cycle can arise. A value that is
        // not a string skips the search, leaves the index negative and gets the same message as an
        // unknown name.
        if (const auto under = item.find("under");
            under != item.end() && checkText(*under, where + ".under", errors)) {
            for (std::size_t k = 0; under->is_string() && k < result.interfaces.size(); ++k)
                if (result.interfaces[k].name == under->get<std::string>()) entry.under = static_cast<int>(k);
            if (entry.under < 0) errors.push_back(where + ".under: must name an earlier interface");
        }
        if (const auto variables = item.find("debug_variables"); variables != item.end())
            readDebugVariables(*variables, where + ".debug_variables", entry.debugVariables, errors);
        if (const auto asset = item.find("asset"); asset != item.end()) {
            checkRecord(*asset, where + ".asset", 0, errors);
            // The address of the record inside the document, not a copy. It holds because the
            // document is not modified after parsing and the Scene keeps it alive.
            entry.asset = &*asset;
        }
        if (const auto textures = item.find("linked_textures"); textures != item.end())
            readLinkedTextures(*textures, where + ".linked_textures", entry, errors);
        if (const auto matrices = item.find("matrices"); matrices != item.end())
            readMatrices(*matrices, where + ".matrices", entry.matrices, errors);
        if (const auto tiling = item.find("tiling"); tiling != item.end())
            readTiling(*tiling, where + ".tiling", entry.tiling, errors);
        if (const auto toneMapping = item.find("tone_mapping"); toneMapping != item.end())
            readToneMapping(*toneMapping, where + ".tone_mapping", entry.toneMapping, errors);
        // A skipped item always leaves a message behind, so in a scene that is accepted the
        // positions here match those in the JSON array, and so do the indices in under.
        result.interfaces.push_back(entry);
    }
    // The one place where the collected messages decide the outcome. The scene is assigned after
    // it, so a refused text leaves the caller's scene as it was.
    if (errors.size() != errorsBefore) return false;
    result.document = std::move(document);
    scene = std::move(result);
    return true;
}

} // namespace

bool parseScene(const std::string& text, const std::filesystem::path& baseDirectory, Scene& scene,
                std::vector<std::string>& errors)
{
    // The JSON library reports every fault by an exception of one family: a syntax error, a number out
    // of range (1e400), a read of the wrong type.
    try {
        // If this throws, messages already added stay in errors and the one from the handler
        // follows them; the scene has not been assigned by then.
        return readScene(text, baseDirectory, scene, errors);
    } catch (const json::parse_error& error) {
        // parse_error derives from json::exception, so its handler has to come first or the
        // general one would take syntax errors too.
        errors.push_back(std::string("not valid JSON: ") + error.what());
    } catch (const json::exception& error) {
        errors.push_back(std::string("cannot read the JSON: ") + error.what());
    }
    return false;
}

bool loadScene(const std::filesystem::path& file, Scene& scene, std::vector<std::string>& errors)
{
    // Binary mode hands the parser the bytes as they are, without translating line ends.
    std::ifstream stream(file, std::ios::binary);
    if (!stream) {
        errors.push_back("cannot open " + file.string());
        return false;
    }
    std::ostringstream text;
    // An empty file leaves the text empty, which the parser then reports as a syntax error.
    text << stream.rdbuf();
    std::error_code error;
    // Made absolute so that paths built on it do not change with the working directory. The
    // overload with an error code does not throw for a file system error; in that case the file's
    // own parent is used, which is empty for a bare name such as scene.json.
    std::filesystem::path base = std::filesystem::absolute(file, error).parent_path();
    if (error) base = file.parent_path();
    return parseScene(text.str(), base, scene, errors);
}

} // namespace ulsi_host
