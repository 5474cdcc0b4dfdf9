#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lum/lum.h"

// Inspection and fault injection for tests. The renderer records every call,
// per object and in one ordered process-wide log; these functions return
// snapshots of that record. All of them are thread-safe.
//
// The history is bounded, so a long run (a fuzzer, a benchmark) keeps its
// memory: the call log holds the last kCallLogCapacity calls (a shader's list
// of setter calls is read from it), and the records of the last
// kDestroyedRecordsKept destroyed objects stay inspectable (live false);
// older ones are forgotten. Texts are formatted when they are inspected, so
// recording a call costs little.
namespace lum::recorder {

constexpr std::size_t kCallLogCapacity = std::size_t(1) << 16;
constexpr std::size_t kDestroyedRecordsKept = 4096;

// Statuses the renderer returns; callers of the renderer test only for 0.
enum Status : int {
    StatusOk = 0,
    StatusNoProgram = 1,      // uniform before a successful compile or instantiate
    StatusUndeclared = 2,     // uniform the program does not declare
    StatusTypeMismatch = 3,   // uniform of another type (or array size) than declared
    StatusBadArgument = 4,    // null name or values, bad count, unreadable descriptor, wrong handle class
    StatusInjectedFault = 5,  // refused through fault injection
    StatusCompileError = 6,   // the text fails the shading-language checks
    StatusNotFound = 7,       // instantiate: unknown library or shader name
    StatusNotInitialized = 8, // geometry attribute before init
    StatusDeadObject = 9,     // call on an object that was destroyed
};

enum class UniformKind : int {
    Bool,        // setUniform1b
    Int,         // setUniform1i
    Float,       // setUniform1f
    Float2,      // setUniform2f
    Int2,        // setUniform2i
    Float3,      // setUniform3f
    Float4,      // setUniform4f
    Float2Array, // setUniform2fv
    Float3Array, // setUniform3fv
    Float3x3,    // setUniform3x3f
    Float4x4,    // setUniform4x4f
    Texture1D,   // setUniformTexture1D
    Texture2D,   // setUniformTexture2D
    TextureCube, // setUniformTextureCube
};
// The setter's name, e.g. "setUniform3f".
const char* uniformKindName(UniformKind kind);

// Types of the shading language's uniform declarations.
enum class UniformType : int {
    Bool,
    Int,
    Float,
    Float2,
    Float3,
    Float4,
    Int2,
    Float3x3,
    Float4x4,
    Texture1D,
    Texture2D,
    TextureCube,
};
// The type's keyword, e.g. "float3x3".
const char* uniformTypeName(UniformType type);

struct UniformDeclaration {
    std::string name;
    UniformType type = UniformType::Float;
    int arraySize = 0; // 0: not an array
    int line = 0;
};

struct UniformCall {
    std::string name;
    UniformKind kind = UniformKind::Float;
    std::vector<float> floats; // components in order (count x components for arrays, 9 or 16 for matrices)
    std::vector<int> ints;     // bool as 0/1, int, int2
    THandle texture = 0;       // texture setters
    bool transpose = false;    // matrix setters
    int count = 1;             // array setters
    int status = StatusOk;

    bool asBool() const { return !ints.empty() && ints[0] != 0; }
    int asInt() const { return ints.empty() ? 0 : ints[0]; }
    float asFloat() const { return floats.empty() ? 0.0f : floats[0]; }
    Vec2f asVec2f() const;
    Vec3f asVec3f() const;
    Vec4f asVec4f() const;
    Vec2i asVec2i() const;
    Mat3f asMat3f() const;
    Mat4f asMat4f() const;
};

struct ShaderState {
    bool known = false; // a record exists for the handle
    bool live = false;
    bool hasProgram = false;                  // the last compile or instantiate succeeded
    std::string name;                         // name of the current program
    std::string text;                         // text of the current program
    std::wstring library;                     // library of an instantiated program, empty when compiled
    std::vector<UniformDeclaration> uniforms; // declared by the current program, in text order
    std::string lastAttemptName;              // of the last compile or instantiate, successful or not
    std::vector<std::string> diagnostics;     // of the last compile or instantiate
    int compileCount = 0;
    int instantiateCount = 0;
    std::vector<UniformCall> uniformCalls; // every setter call in order, refused ones included, that the
                                           // call log still holds
};

struct TextureCreation {
    TextureDescriptor descriptor;     // as passed; its pointers are the caller's, not to be read
    std::vector<std::uint8_t> texels; // copy of the texel data
    std::array<std::vector<std::uint8_t>, 6> faces; // copies of the cube faces
    int status = StatusOk;

    // The copies read as 32-bit floats (texel type 1).
    std::vector<float> texelFloats() const;
    std::vector<float> faceFloats(int side) const;
};

struct TextureState {
    bool known = false;
    bool live = false;
    std::vector<TextureCreation> creations;  // every create call, refused ones included
    std::optional<TextureCreation> contents; // the last accepted one
};

struct GeometryState {
    bool known = false;
    bool live = false;
    bool initialized = false;
    int type = 0;
    int initCount = 0;
    std::vector<int> indices;
    std::vector<Vec3f> positions;
    std::vector<Vec3f> normals;
    std::vector<Vec2f> uv;
    std::vector<Vec3f> tangents;
    std::vector<Vec3f> bitangents;
};

struct EntityState {
    bool known = false;
    bool live = false;
    THandle shader = invalidHandle(ClassShader);
    THandle geometry = invalidHandle(ClassGeometry);
    THandle renderAttributes = invalidHandle(ClassRenderAttributes);
    Mat4f transform;
    int setShaderCount = 0;
    int setTransformCount = 0;
    int setGeometryCount = 0;
    int setRenderAttributesCount = 0;
};

struct RenderAttributesState {
    bool known = false;
    bool live = false;
    std::vector<std::pair<int, bool>> values; // (attribute, value) in order of first setting; last value wins
    std::optional<bool> value(int attribute) const;
};

struct CallEntry {
    std::string op;     // the renderer call, e.g. "setUniform1f", "beginEdit"
    THandle handle = 0; // the handle called on
    std::string detail; // arguments as text
    int status = StatusOk;
    std::string line;           // op, handle, detail and status as one readable line
    std::uint64_t sequence = 0; // calls recorded before this one since the process started
};

// Forgets the history (call log, destroy calls, uniform call lists, counters, destroyed
// objects), the fault injections and the precompiled libraries. Live objects
// and their current state stay, so handles that a library holds across tests
// remain valid. Handle indices are never reused.
void reset();

int liveCount(HandleClass tag);
std::vector<THandle> liveHandles(HandleClass tag);
// "shader:3", "texture:invalid".
std::string describeHandle(THandle handle);
// Every handle passed to handle_internal::destroy since the last reset, in call order: invalid handles,
// handles of ended objects and repeated calls included.
std::vector<THandle> destroyCalls();

ShaderState shader(THandle handle);
std::vector<UniformCall> uniformCalls(THandle shader);
// The last accepted value of a uniform since the current program was made, or none.
std::optional<UniformCall> lastUniform(THandle shader, const std::string& name);
TextureState texture(THandle handle);
GeometryState geometry(THandle handle);
EntityState entity(THandle handle);
RenderAttributesState renderAttributes(THandle handle);

// The calls since the last reset or clearCallLog, oldest first; at most the
// last kCallLogCapacity of them.
std::vector<CallEntry> callLog();
std::vector<std::string> callLogLines();
// Calls recorded since the process started; never goes back, not even on
// reset. Taken as a mark before some work, it finds the calls that work made.
std::uint64_t callSequence();
// The entries numbered mark or later (mark a value of callSequence) that the
// log still holds: cheap for a mark near the end, whatever the log's length.
std::vector<CallEntry> callLogSince(std::uint64_t mark);
// Empties the call log, and with it the shaders' lists of setter calls;
// objects, their current state and the faults stay.
void clearCallLog();

// Open edit brackets of one object, of all objects; endEdit calls without a
// matching beginEdit; object calls made outside any bracket of the object.
int editDepth(THandle handle);
int openEdits();
int unmatchedEndEdits();
int callsOutsideEdit();

// Precompiled shader libraries for Shader::instantiate. The text must pass
// the same checks as a compiled text.
void registerPrecompiled(const std::wstring& library, const std::string& name, const std::string& text);

// Fault injection: the next call of that kind fails, or every one until
// clearFaults. A refused call is recorded with StatusInjectedFault.
enum class Times { Next, Always };
void failCompile(Times times = Times::Next);
void failInstantiate(Times times = Times::Next);
void failUniform(const std::string& name, Times times = Times::Next);
void failBeginEdit(THandle handle, Times times = Times::Next);
void failBeginEditOfClass(HandleClass tag, Times times = Times::Next);
void clearFaults();

// The shading-language check on its own: 0 and the declared uniforms, or the
// first diagnostic. Shader::compile runs exactly this.
struct CheckResult {
    int status = StatusOk;
    std::string diagnostic;
    std::vector<UniformDeclaration> uniforms;
};
CheckResult checkShaderText(const char* name, const char* text);

} // namespace lum::recorder
