// The operations of the renderer objects behind handles. Each call records
// itself on its object and in the call log.
#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "RendererState.h"

namespace lum::recorder {

namespace {

// One row per setter kind: the method name written to the log, the type the shader must have
// declared, and whether the setter takes a count and an array.
struct UniformKindRow {
    UniformKind kind;
    const char* setter;
    UniformType type;
    bool arraySetter;
};

// kindRow indexes this table by the enumerator's value, so the rows must stay in the order of
// UniformKind. The two array kinds share Float2 and Float3 with their plain counterparts, and only
// arraySetter tells them apart.
constexpr UniformKindRow kUniformKinds[] = {
    {UniformKind::Bool, "setUniform1b", UniformType::Bool, false},
    {UniformKind::Int, "setUniform1i", UniformType::Int, false},
    {UniformKind::Float, "setUniform1f", UniformType::Float, false},
    {UniformKind::Float2, "setUniform2f", UniformType::Float2, false},
    {UniformKind::Int2, "setUniform2i", UniformType::Int2, false},
    {UniformKind::Float3, "setUniform3f", UniformType::Float3, false},
    {UniformKind::Float4, "setUniform4f", UniformType::Float4, false},
    {UniformKind::Float2Array, "setUniform2fv", UniformType::Float2, true},
    {UniformKind::Float3Array, "setUniform3fv", UniformType::Float3, true},
    {UniformKind::Float3x3, "setUniform3x3f", UniformType::Float3x3, false},
    {UniformKind::Float4x4, "setUniform4x4f", UniformType::Float4x4, false},
    {UniformKind::Texture1D, "setUniformTexture1D", UniformType::Texture1D, false},
    {UniformKind::Texture2D, "setUniformTexture2D", UniformType::Texture2D, false},
    {UniformKind::TextureCube, "setUniformTextureCube", UniformType::TextureCube, false},
};

// Indexed by the value of UniformType, so the order here has to follow that enum; note that int2
// comes after float4. The texture types sit at the end, which the tests against Texture1D
// elsewhere rely on.
constexpr const char* kUniformTypeKeywords[] = {"bool",     "int",       "float",     "float2",
                                                "float3",   "float4",    "int2",      "float3x3",
                                                "float4x4", "texture1D", "texture2D", "textureCube"};

// There is no range check, so kind must be a real enumerator with a row in the table.
const UniformKindRow& kindRow(UniformKind kind)
{
    return kUniformKinds[static_cast<int>(kind)];
}

// Components that were not recorded read as zero, so a call holding the floats 1 and 2 reads
// through asVec4f as 1, 2, 0, 0.
float component(const std::vector<float>& values, size_t i)
{
    return i < values.size() ? values[i] : 0.0f;
}

std::vector<float> asFloats(const std::vector<std::uint8_t>& bytes)
{
    // The division drops a trailing partial float: 10 bytes give 2 floats and the last 2 bytes are
    // ignored. An empty vector skips the memcpy because its data pointer may be null.
    std::vector<float> floats(bytes.size() / sizeof(float));
    if (!floats.empty()) std::memcpy(floats.data(), bytes.data(), floats.size() * sizeof(float));
    return floats;
}

} // namespace

const char* uniformKindName(UniformKind kind)
{
    return kindRow(kind).setter;
}
const char* uniformTypeName(UniformType type)
{
    return kUniformTypeKeywords[static_cast<int>(type)];
}

Vec2f UniformCall::asVec2f() const
{
    return {component(floats, 0), component(floats, 1)};
}
Vec3f UniformCall::asVec3f() const
{
    return {component(floats, 0), component(floats, 1), component(floats, 2)};
}
Vec4f UniformCall::asVec4f() const
{
    return {component(floats, 0), component(floats, 1), component(floats, 2), component(floats, 3)};
}
Vec2i UniformCall::asVec2i() const
{
    return {ints.size() > 0 ? ints[0] : 0, ints.size() > 1 ? ints[1] : 0};
}
// Copies the floats in the order the caller passed them. The transpose flag is not applied here,
// so a reader who cares must look at it separately. With fewer than nine floats, the remaining
// elements keep what Mat3f starts with.
Mat3f UniformCall::asMat3f() const
{
    Mat3f m;
    for (size_t i = 0; i < 9 && i < floats.size(); ++i)
        m.m[i] = floats[i];
    return m;
}
Mat4f UniformCall::asMat4f() const
{
    Mat4f m;
    for (size_t i = 0; i < 16 && i < floats.size(); ++i)
        m.m[i] = floats[i];
    return m;
}

// Reads the stored bytes as floats without looking at the descriptor. It suits texelType 1, the
// one that imageBytes counts at four bytes a channel.
std::vector<float> TextureCreation::texelFloats() const
{
    return asFloats(texels);
}
// A side outside 0 to 5 gives an empty vector, and so does a valid side whose face was not stored,
// as happens for refused or non-cube creations.
std::vector<float> TextureCreation::faceFloats(int side) const
{
    return side >= 0 && side < 6 ? asFloats(faces[side]) : std::vector<float>{};
}

// An empty result means the attribute was not set, which is different from having been set to
// false. The first match is enough because setAttribute1b keeps one entry per attribute.
std::optional<bool> RenderAttributesState::value(int attribute) const
{
    for (const auto& [key, value] : values)
        if (key == attribute) return value;
    return std::nullopt;
}

} // namespace lum::recorder

namespace lum {

using namespace lum::detail;
using namespace lum::recorder;

namespace {

// A null pointer prints as a bare null, while the text null would appear in quotes, so the log
// keeps the two apart.
std::string quoted(const char* text)
{
    return text ? "\"" + std::string(text) + "\"" : std::string("null");
}

// %g keeps six significant digits, so 0.5 prints as 0.5 but 1234567 prints as 1.23457e+06. Log
// text is therefore not an exact copy of the value; the recorded floats are.
std::string numberText(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

// Formats the values as one parenthesised list with an optional prefix. A setUniform2fv call with
// two vectors (1,2) and (3,4) gives count=2 (1,2,3,4), and a matrix passed with the flag set gives
// transpose before the list.
std::string valuesText(const UniformCall& call)
{
    std::string text;
    auto append = [&text](const std::string& item) { text += (text.empty() ? "" : ",") + item; };
    for (float value : call.floats)
        append(numberText(value));
    for (int value : call.ints)
        append(std::to_string(value));
    // Holds for the texture types alone, as long as they remain the last enumerators of
    // UniformType. A type added after them would be treated as a texture here and in
    // uniformStatus.
    if (kindRow(call.kind).type >= UniformType::Texture1D) append(handleText(call.texture));
    std::string prefix;
    if (call.kind == UniformKind::Float3x3 || call.kind == UniformKind::Float4x4)
        prefix = call.transpose ? "transpose " : "";
    if (kindRow(call.kind).arraySetter) prefix = "count=" + std::to_string(call.count) + " ";
    return prefix + "(" + text + ")";
}

// The class's own invalid handle is accepted as a way to unbind or detach. Other handles must
// carry the right class tag and name an object that is still live. The caller must hold the
// state's mutex, since the object map is read here.
bool acceptsHandle(Renderer& state, THandle handle, HandleClass tag)
{
    if (handle == invalidHandle(tag)) return true;
    if (handleClass(handle) != tag) return false;
    auto found = state.objects.find(handle);
    return found != state.objects.end() && found->second.live;
}

void installProgram(Renderer& state, ObjectRecord& record, const std::string& name, const std::string& text,
                    const std::wstring& library, std::vector<UniformDeclaration> uniforms)
{
    // This is a reference to the state's slot, not a copy, so the assignment at the end of the
    // block changes what it refers to. When name, library and text all match the last program,
    // that program is shared and the uniforms argument goes unused.
    const std::shared_ptr<const Program>& last = state.lastProgram;
    if (!last || last->name != name || last->library != library || last->text != text) {
        auto program = std::make_shared<Program>();
        program->name = name;
        program->text = text;
        program->library = library;
        program->uniforms = std::move(uniforms);
        // The index is built from the program's own vector, because the uniforms parameter has
        // already been moved from.
        program->index.build(program->uniforms);
        state.lastProgram = std::move(program);
    }
    record.program = state.lastProgram;
    record.as<ShaderState>().hasProgram = true;
    // One slot per declaration, so setUniform can use the declaration index directly. This runs
    // for a reused program too, which means that compiling the same text again forgets the values
    // accepted before.
    record.lastAccepted.assign(record.program->uniforms.size(), AcceptedValue{});
}

// Clears the flag, the program and the accepted values together so that they cannot disagree.
// Later setter calls then get StatusNoProgram. The program itself may live on through
// state.lastProgram or other shaders that share it.
void dropProgram(ObjectRecord& record)
{
    record.as<ShaderState>().hasProgram = false;
    record.program.reset();
    record.lastAccepted.clear();
}

// The status of a setter call against the current program, and the index of
// the declaration it sets (-1 when refused).
int uniformStatus(Renderer& state, const ObjectRecord& record, const UniformArguments& call, bool valuesGiven,
                  int& declarationIndex)
{
    // Set first so that each early return below reports a refusal; only the final success path
    // replaces it.
    declarationIndex = -1;
    if (!call.name) return StatusBadArgument;
    // The emptiness test spares the usual case a lookup. A fault is taken before the program and
    // the declaration are examined, so it can fire for a shader with no program or for an
    // undeclared name.
    if (!state.uniformFaults.empty()) {
        auto fault = state.uniformFaults.find(std::string_view(call.name, call.nameLength));
        if (fault != state.uniformFaults.end() && fault->second.take()) return StatusInjectedFault;
    }
    if (!record.program) return StatusNoProgram;
    const UniformKindRow& row = kindRow(call.kind);
    // An array setter needs at least one element and a non-null pointer. The log still shows the
    // count that was asked for.
    if (row.arraySetter && (call.count <= 0 || !valuesGiven)) return StatusBadArgument;
    if (row.type >= UniformType::Texture1D && !acceptsHandle(state, call.texture, ClassTexture))
        return StatusBadArgument;
    const Program& program = *record.program;
    const int index = program.index.find(std::string_view(call.name, call.nameLength));
    if (index < 0) return StatusUndeclared;
    const UniformDeclaration& declaration = program.uniforms[static_cast<std::size_t>(index)];
    // The match is exact, with no conversion: setUniform1i on a uniform declared float is a
    // mismatch. Array and plain setters both pass this test for the same element type and are
    // separated below.
    if (declaration.type != row.type) return StatusTypeMismatch;
    int status = StatusOk;
    // A plain setter cannot set a uniform declared as an array. An array setter may fill part of
    // one: with float2 offsets[4], counts 1 to 4 are accepted and 5 is a mismatch. A declaration
    // without an array size counts as room for one element.
    if (!row.arraySetter) {
        status = declaration.arraySize == 0 ? StatusOk : StatusTypeMismatch;
    } else {
        const int capacity = declaration.arraySize == 0 ? 1 : declaration.arraySize;
        status = call.count <= capacity ? StatusOk : StatusTypeMismatch;
    }
    if (status == StatusOk) declarationIndex = index;
    return status;
}

// Every setter ends here: no text is formatted and nothing is allocated once
// the program's uniforms have each been set once.
int setUniform(THandle handle, const UniformArguments& call, bool valuesGiven = true)
{
    Renderer& state = renderer();
    // Held until the return, because the record pointer, the program and the log are all used
    // under it.
    std::lock_guard<std::mutex> lock(state.mutex);
    const char* setter = uniformKindName(call.kind);
    ObjectRecord* record = liveRecordForCall(state, handle, setter);
    if (!record) return StatusDeadObject;
    int declaration = -1;
    const int status = uniformStatus(state, *record, call, valuesGiven, declaration);
    // The index is set only on success, so a refused call leaves the last accepted value in place.
    if (declaration >= 0) record->lastAccepted[static_cast<std::size_t>(declaration)].assign(call);
    // Refused calls are kept as well, with their status; the log's entry and the object's own
    // history come from the same addUniform call.
    record->uniformCalls.pushBack() = state.log.addUniform(setter, handle, call, status);
    return status;
}

// The setters below pass addresses of their own locals or parameters, which outlive the setUniform
// call made in the same expression. A null name gets length 0 instead of reaching strlen, and
// uniformStatus then refuses it.
UniformArguments valueCall(const char* name, UniformKind kind, const float* floats, int floatCount,
                           const int* ints = nullptr, int intCount = 0)
{
    UniformArguments call;
    call.name = name;
    call.nameLength = name ? std::strlen(name) : 0;
    call.kind = kind;
    call.floats = floats;
    call.floatCount = floatCount;
    call.ints = ints;
    call.intCount = intCount;
    return call;
}

UniformArguments intCall(const char* name, UniformKind kind, const int* ints, int count)
{
    return valueCall(name, kind, nullptr, 0, ints, count);
}

// Carries a handle and no numbers; the handle is checked later in uniformStatus, under the lock.
UniformArguments textureCall(const char* name, UniformKind kind, THandle texture)
{
    UniformArguments call;
    call.name = name;
    call.nameLength = name ? std::strlen(name) : 0;
    call.kind = kind;
    call.texture = texture;
    return call;
}

// The vector types are plain rows of floats, so an array of them is read as
// its components.
template <class Vec>
UniformArguments arrayCall(const char* name, UniformKind kind, int count, const Vec* values)
{
    static_assert(sizeof(Vec) % sizeof(float) == 0, "a vector is a row of floats");
    // The number of floats in one vector. For a Vec3f of three floats, a count of 2 gives a
    // floatCount of 6.
    constexpr int components = static_cast<int>(sizeof(Vec) / sizeof(float));
    UniformArguments call;
    call.name = name;
    call.nameLength = name ? std::strlen(name) : 0;
    call.kind = kind;
    call.count = count;
    // With a null pointer or a count below one, no values are attached, but the count has already
    // been stored so that the refusal can be logged with it.
    if (values && count > 0) {
        call.floats = values;
        call.floatCount = count * components;
    }
    return call;
}

// The matrix is passed on untouched; transpose travels beside it as a flag for readers of the
// call.
UniformArguments matrixCall(const char* name, UniformKind kind, bool transpose, const float* m, int size)
{
    UniformArguments call = valueCall(name, kind, m, size);
    call.transpose = transpose;
    return call;
}

} // namespace

// The recorded name is a string and cannot itself be null, so hasName says whether the caller
// passed one.
std::string detail::uniformCallDetail(const UniformCall& call, bool hasName)
{
    return (hasName ? quoted(call.name.c_str()) : quoted(nullptr)) + " " + valuesText(call);
}

// Checks the text first, then takes the lock to install the result. A failed compile also removes
// the program the shader had before, so the shader does not fall back to it. On a dead object the
// method returns early, without calling the callback.
int Shader::compile(const char* name, const char* text, IMessageCallback* callback)
{
    CheckResult result = checkShaderText(name, text);
    int status = result.status;
    // Declared outside the locked block because the callback reads it after the lock is released.
    std::string diagnostic;
    {
        Renderer& state = renderer();
        std::lock_guard<std::mutex> lock(state.mutex);
        ObjectRecord* record = liveRecordForCall(state, handle(), "compile");
        if (!record) return StatusDeadObject;
        ShaderState& shader = record->as<ShaderState>();
        ++shader.compileCount;
        shader.lastAttemptName = name ? name : "";
        shader.diagnostics.clear();
        // Tested after the object is known to be live, so a call on a dead object does not use the
        // fault up. When it fires, it replaces the outcome of the text check, good or bad.
        if (state.compileFault.take()) {
            status = StatusInjectedFault;
            result.diagnostic = "shader " + quoted(name) + " line 0: compile refused (injected fault)";
        }
        if (status == StatusOk) {
            installProgram(state, *record, name, text, L"", std::move(result.uniforms));
        } else {
            dropProgram(*record);
            diagnostic = result.diagnostic;
            shader.diagnostics.push_back(diagnostic);
        }
        // Logged before the callback runs, so renderer calls made by the callback appear after
        // this one.
        logCall(state, "compile", handle(), quoted(name), status);
    }
    // Outside the lock: the host's callback may call the renderer.
    if (status != StatusOk && callback) callback->error(diagnostic.c_str());
    return status;
}

// Finds the text registered under the library and name, then puts it through the same check and
// installation as compile. There is no callback; a diagnostic from the check can be read only from
// the shader's state.
int Shader::instantiate(const char* name, const wchar_t* library, bool flag)
{
    Renderer& state = renderer();
    std::lock_guard<std::mutex> lock(state.mutex);
    ObjectRecord* record = liveRecordForCall(state, handle(), "instantiate");
    if (!record) return StatusDeadObject;
    ShaderState& shader = record->as<ShaderState>();
    ++shader.instantiateCount;
    shader.lastAttemptName = name ? name : "";
    shader.diagnostics.clear();
    const std::wstring libraryName = library ? library : L"";
    int status = StatusOk;
    CheckResult result;
    // The order decides which status wins: null arguments come first and leave an injected fault
    // unused, and the fault comes before the lookup, so it also hides a missing entry.
    if (!name || !library) {
        status = StatusBadArgument;
    } else if (state.instantiateFault.take()) {
        status = StatusInjectedFault;
    } else {
        auto found = state.precompiled.find({libraryName, name});
        if (found == state.precompiled.end()) {
            status = StatusNotFound;
        } else {
            result = checkShaderText(name, found->second.c_str());
            status = result.status;
            if (status == StatusOk)
                installProgram(state, *record, name, found->second, libraryName, std::move(result.uniforms));
            else
                shader.diagnostics.push_back(result.diagnostic);
        }
    }
    // Covers each failure above in one place, so a failed instantiate leaves the shader without a
    // program, whatever it held before.
    if (status != StatusOk) dropProgram(*record);
    std::string libraryText;
    // The log is narrow text, so each character from 0x80 up is written as a question mark. The
    // lookup above used the full wide name.
    for (wchar_t c : libraryName)
        libraryText += c < 0x80 ? static_cast<char>(c) : '?';
    // The flag goes into the log text and has no other effect in this method.
    logCall(state, "instantiate", handle(),
            quoted(name) + " " + (library ? "L\"" + libraryText + "\"" : "null") +
                (flag ? " true" : " false"),
            status);
    return status;
}

int Shader::setUniform1b(const char* name, bool value)
{
    // Booleans travel as the integers 1 and 0, so they are recorded among the ints of the call.
    const int v = value ? 1 : 0;
    return setUniform(handle(), intCall(name, UniformKind::Bool, &v, 1));
}
int Shader::setUniform1i(const char* name, int value)
{
    return setUniform(handle(), intCall(name, UniformKind::Int, &value, 1));
}
int Shader::setUniform1f(const char* name, float value)
{
    return setUniform(handle(), valueCall(name, UniformKind::Float, &value, 1));
}
int Shader::setUniform2f(const char* name, const Vec2f& value)
{
    const float v[] = {value.x, value.y};
    return setUniform(handle(), valueCall(name, UniformKind::Float2, v, 2));
}
int Shader::setUniform2i(const char* name, const Vec2i& value)
{
    const int v[] = {value.x, value.y};
    return setUniform(handle(), intCall(name, UniformKind::Int2, v, 2));
}
int Shader::setUniform3f(const char* name, const Vec3f& value)
{
    const float v[] = {value.x, value.y, value.z};
    return setUniform(handle(), valueCall(name, UniformKind::Float3, v, 3));
}
int Shader::setUniform4f(const char* name, const Vec4f& value)
{
    const float v[] = {value.x, value.y, value.z, value.w};
    return setUniform(handle(), valueCall(name, UniformKind::Float4, v, 4));
}
int Shader::setUniform2fv(const char* name, int count, const Vec2f* values)
{
    // The last argument converts the pointer to a bool, which tells uniformStatus whether an array
    // was given at all.
    return setUniform(handle(), arrayCall(name, UniformKind::Float2Array, count, values), values);
}
int Shader::setUniform3fv(const char* name, int count, const Vec3f* values)
{
    return setUniform(handle(), arrayCall(name, UniformKind::Float3Array, count, values), values);
}
int Shader::setUniform3x3f(const char* name, bool transpose, const Mat3f& value)
{
    return setUniform(handle(), matrixCall(name, UniformKind::Float3x3, transpose, value.m, 9));
}
int Shader::setUniform4x4f(const char* name, bool transpose, const Mat4f& value)
{
    return setUniform(handle(), matrixCall(name, UniformKind::Float4x4, transpose, value.m, 16));
}
int Shader::setUniformTexture1D(const char* name, THandle texture)
{
    return setUniform(handle(), textureCall(name, UniformKind::Texture1D, texture));
}
int Shader::setUniformTexture2D(const char* name, THandle texture)
{
    return setUniform(handle(), textureCall(name, UniformKind::Texture2D, texture));
}
int Shader::setUniformTextureCube(const char* name, THandle texture)
{
    return setUniform(handle(), textureCall(name, UniformKind::TextureCube, texture));
}

namespace {

// Texture contents larger than this are refused rather than copied.
constexpr long long kMaxTextureBytes = 1LL << 30;

// Bytes of one image (a 2D texture, a 1D row, or one cube face), or 0 when
// the descriptor cannot be read.
long long imageBytes(const TextureDescriptor& d)
{
    // Dimension 0 is a single row, 3 is a cube with six faces, and 1 is a plain 2D image.
    const bool knownDimension = d.dimension == 0 || d.dimension == 1 || d.dimension == 3;
    const bool knownType = d.texelType == 0 || d.texelType == 1 || d.texelType == 2;
    if (!knownDimension || !knownType || d.channels < 1 || d.channels > 4 || d.width <= 0) return 0;
    // Height is ignored for a single row, so it may be zero there.
    if (d.dimension != 0 && d.height <= 0) return 0;
    const long long rows = d.dimension == 0 ? 1 : d.height;
    // The size of one image only: 256 by 256 with 4 channels is 262144 bytes, or 1048576 with
    // texelType 1.
    const long long bytes = static_cast<long long>(d.width) * rows * d.channels * (d.texelType == 1 ? 4 : 1);
    // The limit applies to the whole texture, while the result stays the size of one face. An 8192
    // by 8192 image with 4 one-byte channels takes 268435456 bytes and is accepted as 2D, but six
    // such faces exceed the limit and the cube gets 0.
    return bytes * (d.dimension == 3 ? 6 : 1) > kMaxTextureBytes ? 0 : bytes;
}

// Takes a private copy, so the host may release its memory once create returns. The host must
// supply at least the number of bytes that the descriptor implies.
std::vector<std::uint8_t> copyBytes(const void* data, long long bytes)
{
    const auto* first = static_cast<const std::uint8_t*>(data);
    return std::vector<std::uint8_t>(first, first + bytes);
}

} // namespace

int Texture::create(const TextureDescriptor& descriptor)
{
    Renderer& state = renderer();
    std::lock_guard<std::mutex> lock(state.mutex);
    ObjectRecord* record = liveRecordForCall(state, handle(), "create");
    if (!record) return StatusDeadObject;
    TextureCreation creation;
    creation.descriptor = descriptor;
    const long long bytes = imageBytes(descriptor);
    // A cube is judged by its six face pointers, all of which must be set, and texels is not
    // consulted for it. The other dimensions need only texels.
    bool dataGiven = descriptor.dimension == 3 ? true : descriptor.texels != nullptr;
    if (descriptor.dimension == 3)
        for (const void* face : descriptor.faces)
            dataGiven = dataGiven && face != nullptr;
    creation.status = bytes > 0 && dataGiven ? StatusOk : StatusBadArgument;
    if (creation.status == StatusOk) {
        if (descriptor.dimension == 3) {
            for (int side = 0; side < 6; ++side)
                creation.faces[side] = copyBytes(descriptor.faces[side], bytes);
        } else {
            creation.texels = copyBytes(descriptor.texels, bytes);
        }
    }
    char detail[160];
    std::snprintf(detail, sizeof detail,
                  "dimension=%d texelType=%d channels=%d mipmaps=%d wrap=%d,%d size=%dx%d flag=%d",
                  descriptor.dimension, descriptor.texelType, descriptor.channels, descriptor.mipmaps,
                  descriptor.wrapU, descriptor.wrapV, descriptor.width, descriptor.height, descriptor.flag);
    logCall(state, "create", handle(), detail, creation.status);
    // Read before the move below, after which creation should no longer be used.
    const int status = creation.status;
    // Refused creations are added too, with their descriptor and status but no image data, so the
    // record shows failed attempts as well.
    record->as<TextureRecord>().add(std::move(creation));
    return status;
}

namespace {

// Members are initialised in the order they are declared, so the mutex is locked before the record
// is looked up. Keep state, lock and record in this order. The lock lasts as long as the object,
// which covers the whole of the calling method.
struct GeometryCall {
    Renderer& state;
    std::lock_guard<std::mutex> lock;
    ObjectRecord* record;

    GeometryCall(THandle handle, const char* op)
        : state(renderer()), lock(state.mutex), record(liveRecordForCall(state, handle, op))
    {
    }
};

// Shared by the attribute setters: member picks the array in GeometryState to fill, and a null
// member means the attribute is not one the setter supports.
template <class T>
int setGeometryArray(THandle handle, const char* op, const std::string& attribute,
                     std::vector<T> GeometryState::*member, int count, const T* values)
{
    GeometryCall call(handle, op);
    if (!call.record) return StatusDeadObject;
    GeometryState& geometry = call.record->as<GeometryState>();
    int status = StatusOk;
    // A count of zero is valid even with a null pointer and empties the array. Bad arguments are
    // reported ahead of a missing init.
    if (!member || count < 0 || (count > 0 && !values))
        status = StatusBadArgument;
    else if (!geometry.initialized)
        status = StatusNotInitialized;
    // Replaces the whole array rather than appending to it; a refused call leaves the earlier
    // contents alone.
    if (status == StatusOk) (geometry.*member).assign(values, values + count);
    logCall(call.state, op, handle, attribute + " count=" + std::to_string(count), status);
    return status;
}

// Ties an attribute's name to the array that stores it, so supporting another name of the same
// element type takes one more row in the tables below.
template <class T> struct NamedAttribute {
    const char* name;
    std::vector<T> GeometryState::*member;
};

constexpr NamedAttribute<Vec2f> kNamed2f[] = {{"uv", &GeometryState::uv}};
constexpr NamedAttribute<Vec3f> kNamed3f[] = {{"tangent", &GeometryState::tangents},
                                              {"bitangent", &GeometryState::bitangents}};

// Names must match exactly, including case. A null or unknown name yields a null member, which
// setGeometryArray turns into StatusBadArgument.
template <class T, size_t N>
std::vector<T> GeometryState::*namedMember(const NamedAttribute<T> (&table)[N], const char* name)
{
    for (const NamedAttribute<T>& row : table)
        if (name && std::strcmp(row.name, name) == 0) return row.member;
    return nullptr;
}

} // namespace

int Geometry::init(EGeometryType type)
{
    GeometryCall call(handle(), "init");
    if (!call.record) return StatusDeadObject;
    const int status = type == GeometryTypeTriangles ? StatusOk : StatusBadArgument;
    if (status == StatusOk) {
        GeometryState& geometry = call.record->as<GeometryState>();
        // Saved across the reset, because a repeated init clears the arrays and everything else in
        // the state while the count must go on rising. A refused type skips this block and leaves
        // the geometry as it was.
        const int initCount = geometry.initCount;
        geometry = GeometryState{};
        geometry.initialized = true;
        geometry.type = type;
        geometry.initCount = initCount + 1;
    }
    logCall(call.state, "init", handle(), "type=" + std::to_string(static_cast<int>(type)), status);
    return status;
}

int Geometry::setAttribute1iv(EGeometryAttribute attribute, int count, const int* values)
{
    // Indices are the only integer attribute; any other value becomes a null member and is refused
    // and logged.
    auto member = attribute == GeometryAttributeIndices ? &GeometryState::indices : nullptr;
    return setGeometryArray(handle(), "setAttribute1iv", std::to_string(static_cast<int>(attribute)), member,
                            count, values);
}

int Geometry::setAttribute3fv(EGeometryAttribute attribute, int count, const Vec3f* values)
{
    auto member = attribute == GeometryAttributePositions ? &GeometryState::positions
                  : attribute == GeometryAttributeNormals ? &GeometryState::normals
                                                          : nullptr;
    return setGeometryArray(handle(), "setAttribute3fv", std::to_string(static_cast<int>(attribute)), member,
                            count, values);
}

int Geometry::setAttribute2fv(const char* name, int count, const Vec2f* values)
{
    return setGeometryArray(handle(), "setAttribute2fv", quoted(name), namedMember(kNamed2f, name), count,
                            values);
}

// Logs under the same method name as the overload that takes an enum. The two can be told apart by
// the detail, which is a quoted name here and a plain number there.
int Geometry::setAttribute3fv(const char* name, int count, const Vec3f* values)
{
    return setGeometryArray(handle(), "setAttribute3fv", quoted(name), namedMember(kNamed3f, name), count,
                            values);
}

int RenderAttributes::setAttribute1b(ERenderAttribute attribute, bool value)
{
    Renderer& state = renderer();
    std::lock_guard<std::mutex> lock(state.mutex);
    ObjectRecord* record = liveRecordForCall(state, handle(), "setAttribute1b");
    if (!record) return StatusDeadObject;
    const bool known = attribute == RenderAttributeSampleAsLight || attribute == RenderAttributeIsLight;
    if (known) {
        auto& values = record->as<RenderAttributesState>().values;
        // Overwriting an existing entry keeps each attribute in the list once, which
        // RenderAttributesState::value depends on when it stops at the first match.
        bool replaced = false;
        for (auto& entry : values)
            if (entry.first == attribute) {
                entry.second = value;
                replaced = true;
            }
        if (!replaced) values.emplace_back(attribute, value);
    }
    const int status = known ? StatusOk : StatusBadArgument;
    logCall(state, "setAttribute1b", handle(),
            std::to_string(static_cast<int>(attribute)) + (value ? " true" : " false"), status);
    return status;
}

namespace {

// setGeometry, setShader and setRenderAttributes: attach a live object of
// the given class, or detach with that class's invalid handle.
int attach(THandle entity, const char* op, THandle attached, HandleClass tag, THandle EntityState::*member,
           int EntityState::*counter)
{
    Renderer& state = renderer();
    std::lock_guard<std::mutex> lock(state.mutex);
    ObjectRecord* record = liveRecordForCall(state, entity, op);
    if (!record) return StatusDeadObject;
    // A refused handle changes neither the current attachment nor the counter, but the attempt is
    // still logged.
    const int status = acceptsHandle(state, attached, tag) ? StatusOk : StatusBadArgument;
    if (status == StatusOk) {
        EntityState& entityState = record->as<EntityState>();
        entityState.*member = attached;
        // Counts accepted calls, so detaching, or attaching the same object again, raises it too.
        ++(entityState.*counter);
    }
    logCall(state, op, entity, handleText(attached), status);
    return status;
}

} // namespace

int Object::setGeometry(THandle geometry)
{
    // The geometry handle is kept in EntityState, the same state that the Entity setters below
    // write to.
    return attach(handle(), "setGeometry", geometry, ClassGeometry, &EntityState::geometry,
                  &EntityState::setGeometryCount);
}

int Entity::setShader(THandle shader)
{
    return attach(handle(), "setShader", shader, ClassShader, &EntityState::shader,
                  &EntityState::setShaderCount);
}

int Entity::setRenderAttributes(THandle renderAttributes)
{
    return attach(handle(), "setRenderAttributes", renderAttributes, ClassRenderAttributes,
                  &EntityState::renderAttributes, &EntityState::setRenderAttributesCount);
}

int Entity::setTransform(const Mat4f& transform)
{
    Renderer& state = renderer();
    std::lock_guard<std::mutex> lock(state.mutex);
    ObjectRecord* record = liveRecordForCall(state, handle(), "setTransform");
    if (!record) return StatusDeadObject;
    EntityState& entity = record->as<EntityState>();
    entity.transform = transform;
    ++entity.setTransformCount;
    // Elements 12 to 14 are logged as the translation. The rest of the matrix can be read only
    // from the entity's state, which holds all of it.
    std::string detail = "translation=(" + numberText(transform.m[12]) + "," + numberText(transform.m[13]) +
                         "," + numberText(transform.m[14]) + ")";
    logCall(state, "setTransform", handle(), detail, StatusOk);
    return StatusOk;
}

} // namespace lum
