#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "CallRecords.h"
#include "lum/recorder.h"

// The renderer's process-wide state, shared by the handle calls, the object
// calls and the recorder. Everything is guarded by one mutex.
namespace lum::detail {

struct Fault {
    int pending = 0;
    bool always = false;

    void arm(recorder::Times times)
    {
        if (times == recorder::Times::Always)
            always = true;
        else
            ++pending;
    }
    bool take()
    {
        if (always) return true;
        if (pending > 0) {
            --pending;
            return true;
        }
        return false;
    }
};

// A checked program with what finds its uniforms, shared by the shaders that installed the same one: many
// materials compile one variant, and each would otherwise hold its own copy of the text and declarations.
struct Program {
    std::string name;
    std::string text;
    std::wstring library;
    std::vector<recorder::UniformDeclaration> uniforms; // in text order
    UniformIndex index;                                 // over uniforms
};

// A texture's create calls. The accepted contents are those of the creation that made them, not a second
// copy of its texels, until a reset forgets the creations.
struct TextureRecord {
    recorder::TextureState calls; // contents only once the creation that made them is forgotten
    std::optional<std::size_t> contentsCreation;

    void add(recorder::TextureCreation creation)
    {
        if (creation.status == recorder::StatusOk) {
            contentsCreation = calls.creations.size();
            calls.contents.reset();
        }
        calls.creations.push_back(std::move(creation));
    }
    void forgetCreations()
    {
        if (contentsCreation) calls.contents = std::move(calls.creations[*contentsCreation]);
        contentsCreation.reset();
        calls.creations.clear();
    }
    recorder::TextureState state() const
    {
        recorder::TextureState copy = calls;
        if (contentsCreation) copy.contents = calls.creations[*contentsCreation];
        return copy;
    }
};

struct ObjectRecord {
    // The object itself, held in place: with the record, one allocation per object.
    std::variant<std::monostate, Entity, Shader, Geometry, Texture, RenderAttributes> object;
    bool live = true;
    int editDepth = 0;
    std::shared_ptr<const Program> program;                       // while the shader has one
    std::vector<AcceptedValue> lastAccepted;                      // by index of the program's uniforms
    Ring<std::uint64_t> uniformCalls{recorder::kCallLogCapacity}; // numbers of the setter calls in the log
    // The recorded state of the object's own class, made on its first use, and of no other class, so that
    // destroying a record touches few lines: a teardown forgets thousands of records gone cold. The
    // shader's program, accepted values and call numbers above stay beside it, where every setter reaches
    // them. A shader's name, text, library, uniforms and uniformCalls stay empty here: the program and the
    // log hold them.
    std::variant<std::monostate, recorder::ShaderState, TextureRecord, recorder::GeometryState,
                 recorder::EntityState, recorder::RenderAttributesState>
        classState;

    // Null for a class without objects.
    Instance* instance()
    {
        return std::visit(
            [](auto& held) -> Instance* {
                if constexpr (std::is_base_of_v<Instance, std::decay_t<decltype(held)>>)
                    return &held;
                else
                    return nullptr;
            },
            object);
    }

    template <class State> State& as()
    {
        if (State* held = std::get_if<State>(&classState)) return *held;
        return classState.emplace<State>();
    }
    template <class State> State* find() { return std::get_if<State>(&classState); }
};

constexpr int kClassCount = 16;

struct Renderer {
    std::mutex mutex;
    // Erase records only through eraseRecord, which keeps lastFound right.
    // Records live in the map's nodes: one allocation per object, and their places never move.
    std::unordered_map<THandle, ObjectRecord> objects;
    // The record found last: calls come in runs on one object (a bracket of setters).
    THandle lastFoundHandle = 0; // 0 is no handle: indices start at 1
    ObjectRecord* lastFound = nullptr;
    // Oldest first; a destroy that finds it full forgets the oldest record. A ring allocates nothing once
    // grown: a deque's new blocks made destroys wait on the allocator sorting the records just freed.
    Ring<THandle> destroyed{recorder::kDestroyedRecordsKept};
    int nextIndex[kClassCount] = {};
    CallLog log;
    std::shared_ptr<const Program> lastProgram; // the one installed last, for the next shader of that text
    std::vector<THandle> destroyCalls;          // every handle passed to destroy, in call order
    int unmatchedEndEdits = 0;
    std::map<THandle, int> refusedEdits; // refused beginEdit calls whose endEdit is still due
    int callsOutsideEdit = 0;
    std::map<std::pair<std::wstring, std::string>, std::string> precompiled;
    Fault compileFault;
    Fault instantiateFault;
    std::map<std::string, Fault, std::less<>> uniformFaults;
    std::map<THandle, Fault> editFaults;
    Fault classEditFaults[kClassCount];
};

// Never destroyed: libraries may still release objects while the process exits.
Renderer& renderer();

using ObjectMap = std::unordered_map<THandle, ObjectRecord>;
ObjectMap::iterator eraseRecord(Renderer& state, ObjectMap::iterator record);

std::string handleText(THandle handle);
// op is a constant text. The detail is formatted by the caller; keep that off
// the paths that run on every update (see CallLog).
void logCall(Renderer& state, const char* op, THandle handle, std::string_view detail, int status);

// The record of a live object for an object call, or null (logged with
// StatusDeadObject). Counts the call when no bracket of the object is open.
ObjectRecord* liveRecordForCall(Renderer& state, THandle handle, const char* op);

// A shader's setter calls that the log still holds, oldest first.
std::vector<recorder::UniformCall> uniformCallsOf(const Renderer& state, const ObjectRecord& record);

} // namespace lum::detail
