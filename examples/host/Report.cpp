/*
 * Collects what a run did to the renderer and writes it as a folder with report.json plus shader,
 * texture and geometry files. takeRendererCalls copies texture creations and uniform calls from
 * the recorder into an interface's record; writeReport later walks the records and builds the
 * JSON. A ReportWriter, one per report, writes the side files and remembers them, so that a shared
 * texture or shader text is written once. Textures are written before the uniforms are described,
 * since the descriptions look up files already known. Problems collect in one error list, while
 * the counting functions supply the summary and the exit status.
 */
#include "Report.h"

#include "ObjWriter.h"
#include "PngWriter.h"

#include "lum/recorder.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <system_error>

namespace ulsi_host {

// Keys in the order written: name and factory first, as a reader looks for them.
using json = nlohmann::ordered_json;
namespace recorder = lum::recorder;

namespace {

// Indexed by recorder::Status.
constexpr const char* kStatusNames[] = {"ok",
                                        "no program",
                                        "undeclared uniform",
                                        "type mismatch",
                                        "bad argument",
                                        "injected fault",
                                        "compile error",
                                        "not found",
                                        "not initialized",
                                        "dead object"};

// Indexed by TextureDescriptor::texelType.
constexpr const char* kTexelTypeNames[] = {"8-bit", "float", "8-bit sRGB"};

// Numbers outside the table, negative ones included, give "unknown" rather than an access past its
// end.
const char* statusName(int status)
{
    return status >= 0 && status < static_cast<int>(std::size(kStatusNames)) ? kStatusNames[status]
                                                                             : "unknown";
}

// The float's shortest decimal form, so that 0.3f reads 0.3 and not 0.30000001192092896.
json number(float value)
{
    // JSON has no number for these, so they are written as strings.
    if (!std::isfinite(value)) return std::isnan(value) ? json("nan") : json(value > 0 ? "inf" : "-inf");
    char text[32];
    // to_chars adds no terminator, yet strtod needs one. The result is the double nearest to the
    // short text, which is then printed in that short form again.
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    *end = '\0';
    return std::strtod(text, nullptr);
}

// Takes at most count values starting at from, and fewer when the list ends first: from 3 with
// count 3 in a list of five gives two. Comparing i - from avoids the overflow that from + count
// would have with the default count.
json numbers(const std::vector<float>& values, std::size_t from = 0, std::size_t count = SIZE_MAX)
{
    json list = json::array();
    for (std::size_t i = from; i < values.size() && i - from < count; ++i)
        list.push_back(number(values[i]));
    return list;
}

bool isTextureKind(recorder::UniformKind kind)
{
    return kind == recorder::UniformKind::Texture1D || kind == recorder::UniformKind::Texture2D ||
           kind == recorder::UniformKind::TextureCube;
}

json uniformValue(const recorder::UniformCall& call)
{
    using Kind = recorder::UniformKind;
    switch (call.kind) {
    case Kind::Bool:
        return call.asBool();
    case Kind::Int:
        return call.asInt();
    case Kind::Float:
        return number(call.asFloat());
    case Kind::Int2:
        return call.ints;
    case Kind::Float2Array:
    case Kind::Float3Array: {
        // The recorder keeps arrays flat, so six floats of a Float2Array become three pairs.
        const std::size_t width = call.kind == Kind::Float2Array ? 2 : 3;
        json list = json::array();
        for (std::size_t i = 0; i < call.floats.size(); i += width)
            list.push_back(numbers(call.floats, i, width));
        return list;
    }
    case Kind::Texture1D:
    case Kind::Texture2D:
    case Kind::TextureCube:
        return recorder::describeHandle(call.texture);
    default:
        return numbers(call.floats); // vectors, and matrices in storage order
    }
}

// Maps each character other than a letter, digit, '_', '-' or '.' to '_', so "oak/dark 2" becomes
// "oak_dark_2" and no separator survives. Different names can end up equal; numberedFile's counter
// keeps their files apart. The cast is needed because isalnum is undefined for negative char
// values.
std::string safeFileName(const std::string& name)
{
    std::string safe = name.empty() ? "unnamed" : name;
    for (char& c : safe)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-' && c != '.') c = '_';
    return safe;
}

// Subfolders of a report and the ending of the files written into each.
struct ReportPart {
    const char* folder;
    const char* extension;
};
// Serves both writeReport, which creates these folders, and isReportFile, which decides what may
// be removed. The ReportWriter methods spell the same folders and endings themselves, so a change
// here must be made there too.
constexpr ReportPart kReportParts[] = {{"shaders", ".lsl"}, {"textures", ".png"}, {"geometry", ".obj"}};

// Render attributes of a light's entity by their renderer number.
struct RenderAttributeName {
    int attribute;
    const char* name;
};
constexpr RenderAttributeName kRenderAttributeNames[] = {
    {lum::RenderAttributeSampleAsLight, "sample_as_light"}, {lum::RenderAttributeIsLight, "is_light"}};

const char* roleName(InterfaceRole role)
{
    switch (role) {
    case InterfaceRole::Material:
        return "material";
    case InterfaceRole::Light:
        return "light";
    case InterfaceRole::Environment:
        return "environment";
    default:
        return "other";
    }
}

// Whether name, relative to the report folder, has the form of a file the report writes: a part's folder,
// then a safe file name with that part's ending. Nothing else is removed, whatever a report.json lists.
bool isReportFile(const std::string& name)
{
    // Walking the path splits it at the separators: "textures/texture-7.png" gives two parts and
    // passes, "textures/old/a.png" gives three and fails, and "../a.png" fails because ".." is no
    // part's folder. The ending alone, without a stem before it, is refused as well.
    const std::filesystem::path path(name);
    std::vector<std::string> parts;
    for (const std::filesystem::path& part : path)
        parts.push_back(part.string());
    if (parts.size() != 2 || parts[1].empty() || parts[1][0] == '.' || safeFileName(parts[1]) != parts[1])
        return false;
    for (const ReportPart& part : kReportParts) {
        const std::string extension = part.extension;
        if (parts[0] == part.folder && parts[1].size() > extension.size() &&
            parts[1].compare(parts[1].size() - extension.size(), extension.size(), extension) == 0)
            return true;
    }
    return false;
}

// Removes the files that the report.json already in folder lists as its own, so that none of an earlier
// run's stays beside the new report. Folders, and files it does not list, stay.
void removeEarlierReport(const std::filesystem::path& folder, std::vector<std::string>& errors)
{
    std::error_code error;
    const std::filesystem::path file = folder / "report.json";
    // symlink_status looks at the entry itself, so a report.json that is a link is not followed.
    // The listed files are tested the same way below.
    if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(file, error))) return;
    std::ifstream stream(file, std::ios::binary);
    // With exceptions turned off, broken text yields a discarded value, which is no object, and
    // the folder is then left as it is.
    const json earlier = json::parse(stream, nullptr, false);
    if (!earlier.is_object()) return;
    const auto files = earlier.find("files");
    if (files == earlier.end() || !files->is_array()) return;
    for (const json& entry : *files) {
        if (!entry.is_string() || !isReportFile(entry.get<std::string>())) continue;
        const std::filesystem::path old = folder / entry.get<std::string>();
        if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(old, error))) continue;
        // A file that cannot be removed does not stop the loop, but its entry in errors makes
        // writeReport answer false in the end.
        if (!std::filesystem::remove(old, error))
            errors.push_back("cannot remove " + old.string() + " of the earlier report: " + error.message());
    }
}

bool writeText(const std::filesystem::path& file, const std::string& text, std::vector<std::string>& errors)
{
    std::ofstream stream(file, std::ios::binary);
    stream << text;
    // Closing first brings out errors of the final flush. A file that never opened ends up in the
    // same failed state, so one test covers both.
    stream.close();
    if (!stream) errors.push_back("cannot write " + file.string());
    return static_cast<bool>(stream);
}

// Builds the JSON of single items and writes the files they refer to, sharing its maps across all
// interfaces of a report. It keeps a reference to errors, which must outlive it.
class ReportWriter {
public:
    ReportWriter(std::filesystem::path folder, std::vector<std::string>& errors)
        : m_folder(std::move(folder)), m_errors(errors)
    {
    }

    json shader(lum::THandle handle)
    {
        const recorder::ShaderState state = recorder::shader(handle);
        json out;
        out["handle"] = recorder::describeHandle(handle);
        // Without a valid program the name of the last attempt is given, so that a failed compile
        // can still be recognised next to its diagnostics.
        out["name"] = state.hasProgram ? state.name : state.lastAttemptName;
        out["valid"] = state.hasProgram;
        if (!state.library.empty()) out["precompiled"] = true;
        if (state.hasProgram && !state.text.empty()) out["file"] = shaderFile(state.name, state.text);
        out["diagnostics"] = state.diagnostics;
        return out;
    }

    // Lists every call, refused ones with their reason, and appends each accepted texture binding
    // to bound. A uniform set twice therefore appears twice in both lists, while images keeps only
    // its last binding.
    json uniforms(const std::vector<recorder::UniformCall>& calls, json& bound)
    {
        json list = json::array();
        for (const recorder::UniformCall& call : calls) {
            json entry;
            entry["name"] = call.name;
            entry["setter"] = recorder::uniformKindName(call.kind);
            entry["value"] = uniformValue(call);
            if (call.transpose) entry["transpose"] = true;
            if (call.status != recorder::StatusOk) entry["refused"] = statusName(call.status);
            list.push_back(entry);
            if (isTextureKind(call.kind) && call.status == recorder::StatusOk) {
                json binding = texture(call.texture);
                binding["uniform"] = call.name;
                bound.push_back(binding);
            }
        }
        return list;
    }

    // The texture's size and kind, and where its contents were written; "none" for the invalid handle.
    json texture(lum::THandle handle) { return texture(handle, recorder::texture(handle)); }

    // Only looks up files and ranges and never writes them, so a texture that has not gone through
    // writtenTexture is described without "files". Taking the state as a parameter spares
    // writtenTexture a second copy.
    json texture(lum::THandle handle, const recorder::TextureState& state)
    {
        json out;
        out["texture"] = recorder::describeHandle(handle);
        if (!state.contents) return out;
        const lum::TextureDescriptor& d = state.contents->descriptor;
        // Indexed by the descriptor's dimension; 2 has no name here, and 3 is the cube that
        // writtenTexture splits into six files.
        static constexpr const char* kDimensions[] = {"1D", "2D", "?", "cube"};
        out["dimension"] = d.dimension >= 0 && d.dimension <= 3 ? kDimensions[d.dimension] : "?";
        out["width"] = d.width;
        out["height"] = d.height;
        out["channels"] = d.channels;
        out["texels"] = d.texelType >= 0 && d.texelType <= 2 ? kTexelTypeNames[d.texelType] : "?";
        const auto file = m_textureFiles.find(handle);
        if (file != m_textureFiles.end()) out["files"] = file->second;
        const auto range = m_textureRanges.find(handle);
        if (range != m_textureRanges.end()) out["range"] = range->second;
        return out;
    }

    // Writes the texture's contents as PNG files, once however often it is asked for, and describes them.
    json writtenTexture(lum::THandle handle)
    {
        // Having an entry means that writing was attempted, even if the file list is empty, so a
        // failed texture is neither retried nor reported again. A texture without contents gets no
        // entry.
        if (m_textureFiles.count(handle)) return texture(handle);
        // Fetched once: the record's copy of a large texture is large.
        const recorder::TextureState state = recorder::texture(handle);
        if (!state.contents) return texture(handle, state);
        const recorder::TextureCreation& creation = *state.contents;
        const lum::TextureDescriptor& d = creation.descriptor;
        // The handle's index names the file: index 7 gives textures/texture-7.png, or for a cube
        // texture-7-side0.png to texture-7-side5.png.
        const std::string stem = "texture-" + std::to_string(lum::handleIndex(handle));
        json files = json::array();
        json range;
        if (d.dimension == 3) {
            for (int side = 0; side < 6; ++side) {
                const std::string name = "textures/" + stem + "-side" + std::to_string(side) + ".png";
                if (writeTexels(name, d, creation.faces[side], false, range)) files.push_back(name);
            }
        } else {
            const std::string name = "textures/" + stem + ".png";
            if (writeTexels(name, d, creation.texels, d.dimension == 1, range)) files.push_back(name);
        }
        m_textureFiles[handle] = files;
        // The range stays null for byte texels, and those textures show no "range" in the report.
        if (!range.is_null()) m_textureRanges[handle] = range;
        return texture(handle, state);
    }

    // Every texture bound to the shader by those calls, the last binding of each uniform, written as PNG.
    json images(const std::vector<recorder::UniformCall>& calls)
    {
        json list = json::array();
        // Maps a uniform to its place in list. Bindings of a, b and then a again give two entries,
        // with a still first but showing its later texture.
        std::map<std::string, std::size_t> byUniform;
        for (const recorder::UniformCall& call : calls) {
            if (!isTextureKind(call.kind) || call.status != recorder::StatusOk ||
                !lum::hasIndex(call.texture))
                continue;
            json image = writtenTexture(call.texture);
            image["uniform"] = call.name;
            const auto known = byUniform.find(call.name);
            if (known != byUniform.end()) {
                list[known->second] = image;
            } else {
                byUniform[call.name] = list.size();
                list.push_back(image);
            }
        }
        return list;
    }

    // The entity the host takes from a light: its shader, its transform (rows; points are row vectors with
    // the translation in the last row), its render attributes and its geometry, written as an OBJ file.
    json light(const InterfaceRecord& record)
    {
        const recorder::EntityState entity = recorder::entity(record.lightEntity);
        json out;
        out["entity"] = recorder::describeHandle(record.lightEntity);
        out["shader"] = recorder::describeHandle(entity.shader);
        // Tells whether the light's entity holds the very shader recorded for the interface, by
        // comparing handles.
        out["carries_its_shader"] = entity.shader == record.shader;
        json rows = json::array();
        for (int row = 0; row < 4; ++row) {
            json values = json::array();
            // The 16 values lie row after row, so the last row with the translation starts at
            // index 12.
            for (int column = 0; column < 4; ++column)
                values.push_back(number(entity.transform[row * 4 + column]));
            rows.push_back(values);
        }
        out["transform"] = rows;
        json attributes = json::object();
        const recorder::RenderAttributesState state = recorder::renderAttributes(entity.renderAttributes);
        // An attribute that was never set has no value and is left out, which keeps it distinct
        // from one set to false.
        for (const RenderAttributeName& attribute : kRenderAttributeNames)
            if (const std::optional<bool> value = state.value(attribute.attribute))
                attributes[attribute.name] = *value;
        out["render_attributes"] = attributes;
        out["geometry"] = geometry(entity.geometry, record.name);
        return out;
    }

private:
    // Null for an entity without a geometry or a geometry never filled.
    json geometry(lum::THandle handle, const std::string& interfaceName)
    {
        if (!lum::hasIndex(handle)) return nullptr;
        recorder::GeometryState state = recorder::geometry(handle);
        json out;
        out["geometry"] = recorder::describeHandle(handle);
        // Both counts are read before the vectors are moved into the mesh below, after which the
        // state no longer holds them.
        out["vertices"] = state.positions.size();
        out["triangles"] = state.indices.size() / 3;
        if (state.positions.empty()) return out;
        ObjMesh mesh;
        mesh.positions = std::move(state.positions);
        mesh.normals = std::move(state.normals);
        mesh.uv = std::move(state.uv);
        mesh.indices = std::move(state.indices);
        const std::string file = uniqueFile("geometry", interfaceName, ".obj");
        std::string error;
        // On failure the entry keeps its counts but gets no "file", and the reason goes to the
        // shared error list.
        if (!writeObj(m_folder / file, interfaceName, mesh, error)) {
            m_errors.push_back(error);
            return out;
        }
        m_written.push_back(file);
        out["file"] = file;
        return out;
    }

    // folder/NAME.ending from a name safe to write; the n-th file of that name is NAME-n.ending.
    static std::string numberedFile(const std::string& folder, const std::string& name, int n,
                                    const std::string& ending)
    {
        // The name oak gives geometry/oak.obj for n = 1 and geometry/oak-2.obj for n = 2.
        return folder + "/" + safeFileName(name) + (n == 1 ? "" : "-" + std::to_string(n)) + ending;
    }

    // The first numbered file that no earlier file took.
    std::string uniqueFile(const std::string& folder, const std::string& name, const std::string& ending)
    {
        // insert reports whether the name was new, so testing and reserving are one step. Names
        // that differ only in replaced characters are told apart too: "a b" and "a_b" become
        // a_b.obj and a_b-2.obj.
        for (int n = 1;; ++n) {
            const std::string file = numberedFile(folder, name, n, ending);
            if (m_usedFiles.insert(file).second) return file;
        }
    }

    std::string shaderFile(const std::string& name, const std::string& text)
    {
        // Interfaces that share a shader name usually share its text; a second text gets its own file.
        for (int n = 1;; ++n) {
            // Goes through the numbered names until one is free or already holds this very text.
            // With texts A, B and A again under one name, the third call returns the first file
            // without writing.
            const std::string file = numberedFile("shaders", name, n, ".lsl");
            const auto known = m_shaderFiles.find(file);
            if (known != m_shaderFiles.end() && known->second != text) continue;
            if (known == m_shaderFiles.end()) {
                if (writeText(m_folder / file, text, m_errors)) m_written.push_back(file);
                // Remembered whether or not the write succeeded, so a failure is reported once and
                // not for each interface sharing the text.
                m_shaderFiles[file] = text;
            }
            return file;
        }
    }

    // Texture rows run bottom-up (the image's last row first), so a 2D texture is written upside down
    // again to look like its image. Float texels go into 16 bits: as they are when they lie in 0..1, else
    // stretched from their range (noise values, heights), which range then gives.
    bool writeTexels(const std::string& name, const lum::TextureDescriptor& d,
                     const std::vector<std::uint8_t>& texels, bool flip, json& range)
    {
        // A height of 0 counts as one row, so that the size check and the row loop still have
        // something to work on.
        const int rows = std::max(d.height, 1);
        const std::size_t sampleBytes = d.texelType == 1 ? 4 : 1;
        // value below reads without bounds checks and is called for index 0 straight away, so the
        // byte count must match exactly and be above zero. A 4 x 2 float texture with 4 channels
        // needs 4 * 2 * 4 * 4 = 128 bytes.
        if (d.width <= 0 || d.channels < 1 || d.channels > 4 ||
            texels.size() != static_cast<std::size_t>(d.width) * rows * d.channels * sampleBytes) {
            m_errors.push_back(name + ": the texture's texels do not match its size");
            return false;
        }
        const std::size_t rowSamples = static_cast<std::size_t>(d.width) * d.channels;
        const auto value = [&](std::size_t i) {
            if (sampleBytes == 1) return static_cast<float>(texels[i]);
            float v;
            // The texels are plain bytes with no promised alignment for a float, hence the copy
            // instead of a pointer cast.
            std::memcpy(&v, texels.data() + i * 4, 4);
            return v;
        };
        float low = 0, high = 1;
        if (sampleBytes == 4) {
            const float first = value(0);
            // Starts from the first texel rather than from 0 and 1, so that a range such as 5 to 9
            // is found as it is. If that texel is NaN the search starts at 0, which then belongs
            // to the range.
            low = high = std::isnan(first) ? 0.0f : first;
            for (std::size_t i = 0; i < rowSamples * rows; ++i)
                if (const float v = value(i); !std::isnan(v))
                    low = std::min(low, v), high = std::max(high, v);
            // Stored before the next line may reset the limits, so the report gives the true
            // extent even when nothing is stretched: texels from 0.2 to 0.7 are written unchanged
            // with the range [0.2, 0.7].
            range = json::array({number(low), number(high)});
            if (low >= 0.0f && high <= 1.0f) low = 0.0f, high = 1.0f;
        }

        PngShape shape;
        shape.width = d.width;
        shape.height = rows;
        shape.channels = d.channels;
        shape.bitDepth = sampleBytes == 4 ? 16 : 8;
        // A texture of one constant value outside 0..1 has low equal to high; a span of 1 avoids
        // dividing by zero and all its samples become 0.
        const float span = high > low ? high - low : 1.0f;
        const auto row = [&](int y, std::uint16_t* out) {
            // With four rows and flip set, output row 0 reads source row 3.
            const std::size_t source = static_cast<std::size_t>(flip ? rows - 1 - y : y) * rowSamples;
            for (std::size_t i = 0; i < rowSamples; ++i) {
                const float v = value(source + i);
                // Bytes pass through unchanged. Floats are scaled and rounded by adding 0.5 before
                // the cast: in a range from -2 to 6 the value 2 becomes 4 / 8 = 0.5 and is stored
                // as 32768. NaN is stored as 0, since casting it to an integer would be undefined.
                if (sampleBytes == 1)
                    out[i] = static_cast<std::uint16_t>(v);
                else
                    out[i] = static_cast<std::uint16_t>(
                        std::clamp(std::isnan(v) ? 0.0f : (v - low) / span, 0.0f, 1.0f) * 65535.0f + 0.5f);
            }
        };
        std::string error;
        if (!writePng(m_folder / name, shape, row, error)) {
            m_errors.push_back(error);
            return false;
        }
        // Entered only after a successful write; this list becomes the "files" of report.json, by
        // which a later run knows what it may remove.
        m_written.push_back(name);
        return true;
    }

public:
    // Every file written so far but report.json, relative to the folder.
    const std::vector<std::string>& written() const { return m_written; }

private:
    std::filesystem::path m_folder;
    std::vector<std::string>& m_errors;
    std::map<std::string, std::string> m_shaderFiles;
    // The file names per texture, as a JSON array ready to be put into each description.
    std::map<lum::THandle, json> m_textureFiles;
    std::map<lum::THandle, json> m_textureRanges;
    // Names handed out by uniqueFile; shader files are tracked in m_shaderFiles instead.
    std::set<std::string> m_usedFiles;
    std::vector<std::string> m_written;
};

json messages(const std::vector<ReportMessage>& list)
{
    json out = json::array();
    for (const ReportMessage& message : list)
        out.push_back({{"level", message.level}, {"text", message.text}});
    return out;
}

} // namespace

// Needs record.shader to be set beforehand. The textures come from the log entries since mark, in
// order of creation and each handle once, replacing any earlier list; the uniform calls are asked
// for by shader, without regard to mark.
void takeRendererCalls(std::uint64_t mark, InterfaceRecord& record)
{
    record.createdTextures.clear();
    for (const recorder::CallEntry& call : recorder::callLogSince(mark)) {
        if (call.op != "create" || call.status != recorder::StatusOk ||
            lum::handleClass(call.handle) != lum::ClassTexture)
            continue;
        if (std::find(record.createdTextures.begin(), record.createdTextures.end(), call.handle) ==
            record.createdTextures.end())
            record.createdTextures.push_back(call.handle);
    }
    record.uniformCalls = recorder::uniformCalls(record.shader);
}

int refusedUniforms(const InterfaceRecord& record)
{
    int refused = 0;
    for (const recorder::UniformCall& call : record.uniformCalls)
        refused += call.status != recorder::StatusOk ? 1 : 0;
    return refused;
}

int countRefusedUniforms(const RunRecord& run)
{
    int refused = 0;
    for (const InterfaceRecord& record : run.interfaces)
        refused += refusedUniforms(record);
    return refused;
}

// Gives 0 only when every interface was updated, no uniform was refused and the report was
// written; under strict, a single warning also turns it into 1. A run without interfaces counts as
// updated.
int runExitStatus(const RunRecord& run, bool reportWritten, bool strict)
{
    bool updated = true;
    for (const InterfaceRecord& record : run.interfaces)
        updated = updated && record.updated;
    const bool fine =
        updated && countRefusedUniforms(run) == 0 && reportWritten && !(strict && countWarnings(run));
    return fine ? 0 : 1;
}

// Errors and fatal messages count as warnings too, so the report's "warnings" figure covers all
// three levels.
bool isWarning(const ReportMessage& message)
{
    return message.level == "warning" || message.level == "error" || message.level == "fatal";
}

int countWarnings(const RunRecord& run)
{
    int count = 0;
    for (const ReportMessage& message : run.messages)
        count += isWarning(message) ? 1 : 0;
    for (const InterfaceRecord& record : run.interfaces)
        for (const ReportMessage& message : record.messages)
            count += isWarning(message) ? 1 : 0;
    return count;
}

bool writeReport(const std::filesystem::path& folder, const RunRecord& run, std::vector<std::string>& errors)
{
    // The caller's list may already hold entries, so success is judged by whether it grew during
    // this call.
    const std::size_t errorsBefore = errors.size();
    std::error_code error;
    if (folder.empty()) {
        errors.push_back("the report folder has no name");
        return false;
    }
    for (const ReportPart& part : kReportParts) {
        // Also creates the report folder itself and its missing parents; folders that already
        // exist are no error.
        std::filesystem::create_directories(folder / part.folder, error);
        if (error) {
            errors.push_back("cannot create " + (folder / part.folder).string() + ": " + error.message());
            return false;
        }
    }
    // Has to run before anything new is written: it goes by the old report.json, and file names
    // such as textures/texture-7.png may recur, so running later it would delete fresh files.
    removeEarlierReport(folder, errors);
    ReportWriter writer(folder, errors);
    json report;
    report["scene"] = run.sceneFile;
    report["options"] = {{"scene_unit", static_cast<int>(run.options.sceneUnit)},
                         {"texture_resolution", static_cast<int>(run.options.resolution)},
                         {"linearization", run.options.linearization},
                         {"shader_path", run.options.shaderPath},
                         {"material_library", run.options.materialLibrary.string()}};
    report["messages"] = messages(run.messages);
    json interfaces = json::array();
    int updated = 0;
    for (const InterfaceRecord& record : run.interfaces) {
        json entry;
        entry["name"] = record.name;
        if (!record.construct.empty())
            entry["construct"] = record.construct;
        else
            entry["factory"] = record.factory;
        entry["kind"] = roleName(record.role);
        entry["created"] = record.created;
        entry["updated"] = record.updated;
        if (!record.failure.empty()) entry["failure"] = record.failure;
        updated += record.updated ? 1 : 0;
        // An interface that was never created has no shader or textures to describe; its entry
        // ends with the failure and its messages.
        if (record.created) {
            // Written ahead of the uniforms below, so that bindings of these textures can name
            // their files.
            json created = json::array();
            for (lum::THandle handle : record.createdTextures)
                created.push_back(writer.writtenTexture(handle));
            // Before the uniforms, so that the textures bound list the files of these images.
            const bool surrounds =
                record.role == InterfaceRole::Light || record.role == InterfaceRole::Environment;
            const json images = surrounds ? writer.images(record.uniformCalls) : json();
            entry["shader"] = writer.shader(record.shader);
            // Filled by the uniforms call on the next line, so it can be stored under "textures"
            // only after that.
            json bound = json::array();
            entry["uniforms"] = writer.uniforms(record.uniformCalls, bound);
            entry["refused"] = refusedUniforms(record);
            entry["textures"] = bound;
            if (surrounds) entry["images"] = images;
            if (record.role == InterfaceRole::Light) entry["light"] = writer.light(record);
            if (record.role == InterfaceRole::Environment)
                entry["environment"] = {{"shader", recorder::describeHandle(record.environmentShader)},
                                        {"is_its_shader", record.environmentShader == record.shader}};
            if (record.tiling)
                entry["tiling"] = {{"position", {record.tiling->position.x, record.tiling->position.y}},
                                   {"full_image_size",
                                    {record.tiling->fullImageSize.x, record.tiling->fullImageSize.y}},
                                   {"enabled", record.tiling->enabled}};
            if (record.toneMapping)
                entry["tone_mapping"] = {{"exposure", number(record.toneMapping->exposure)},
                                         {"reverse", record.toneMapping->reverse},
                                         {"applied", record.toneMapping->applied}};
            entry["created_textures"] = created;
            json varyings = json::array();
            for (const ReportVarying& varying : record.varyings)
                varyings.push_back({{"name", varying.name},
                                    {"type", varying.type},
                                    {"interpretation", varying.interpretation}});
            entry["varyings"] = varyings;
        }
        entry["messages"] = messages(record.messages);
        interfaces.push_back(entry);
    }
    report["interfaces"] = interfaces;
    const int count = static_cast<int>(run.interfaces.size());
    // "failed" covers everything not updated, including interfaces never created: five interfaces
    // with three updated give 2.
    report["summary"] = {{"interfaces", count},
                         {"updated", updated},
                         {"failed", count - updated},
                         {"refused", countRefusedUniforms(run)},
                         {"warnings", countWarnings(run)}};
    // Taken after all side files are done. report.json is not in the list, and the next run
    // overwrites it instead of removing it.
    report["files"] = writer.written();
    // The replace handler puts a substitute character where a string is not valid UTF-8; by
    // default dump would throw there and the report would be lost.
    writeText(folder / "report.json", report.dump(2, ' ', false, json::error_handler_t::replace) + "\n",
              errors);
    return errors.size() == errorsBefore;
}

} // namespace ulsi_host
