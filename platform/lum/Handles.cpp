// Handles, edit brackets and the recorder's inspection and fault injection.
#include <algorithm>
#include <cstdio>
#include <type_traits>

#include "RendererState.h"

namespace lum::detail {

// Creates and destroys renderer objects, tracks their edit brackets, and lets tests inspect the
// history and inject faults. The entry points share one Renderer, allocated on first use and never
// freed, so it can still be used while other statics are destroyed. They take its mutex, look up
// the object's record, change or copy it, and log calls made on handles. A destroyed object keeps
// its record for a while, marked not live, so inspection and a closing endEdit still find it. The
// mutex is not recursive: internal helpers expect it held, and functions built on another locking
// function do not lock themselves.
Renderer& renderer()
{
    static Renderer* state = new Renderer;
    return *state;
}

namespace {

struct ClassRow {
    HandleClass tag;
    const char* name;
};

constexpr ClassRow kClasses[] = {
    {ClassEntity, "entity"},
    {ClassShader, "shader"},
    {ClassGeometry, "geometry"},
    {ClassTexture, "texture"},
    {ClassRenderAttributes, "renderAttributes"},
};

// Null for a tag without a class, which createInstance uses to refuse it and handleText to fall
// back to hexadecimal.
const char* className(int tag)
{
    for (const ClassRow& row : kClasses)
        if (row.tag == tag) return row.name;
    return nullptr;
}

// Puts the object matching the handle's class tag into the record. An unlisted tag leaves the
// record as it was; createInstance has already refused those.
void makeObject(ObjectRecord& record, THandle handle)
{
    switch (handleClass(handle)) {
    case ClassEntity:
        record.object.emplace<Entity>(handle);
        return;
    case ClassShader:
        record.object.emplace<Shader>(handle);
        return;
    case ClassGeometry:
        record.object.emplace<Geometry>(handle);
        return;
    case ClassTexture:
        record.object.emplace<Texture>(handle);
        return;
    case ClassRenderAttributes:
        record.object.emplace<RenderAttributes>(handle);
        return;
    default:
        return;
    }
}

// Finds live and destroyed records alike. The last hit is cached, as calls tend to come in runs on
// one object; the cache is written here, so even a lookup needs the mutex.
ObjectRecord* findRecord(Renderer& state, THandle handle)
{
    // Handle 0 marks an empty cache, so it must not match here.
    if (handle == state.lastFoundHandle && handle != 0) return state.lastFound;
    auto found = state.objects.find(handle);
    if (found == state.objects.end()) return nullptr;
    state.lastFoundHandle = handle;
    state.lastFound = &found->second;
    return state.lastFound;
}

// For operations that a destroyed object must refuse; those that still serve one call findRecord
// directly.
ObjectRecord* findLive(Renderer& state, THandle handle)
{
    ObjectRecord* record = findRecord(state, handle);
    return record && record->live ? record : nullptr;
}

} // namespace

// The record keeps only log numbers, and a call the log has since dropped is skipped, so the
// result can be shorter than the record's list.
std::vector<recorder::UniformCall> uniformCallsOf(const Renderer& state, const ObjectRecord& record)
{
    std::vector<recorder::UniformCall> calls;
    calls.reserve(record.uniformCalls.size());
    for (std::size_t i = 0; i < record.uniformCalls.size(); ++i)
        if (std::optional<recorder::UniformCall> call = state.log.uniformCall(record.uniformCalls[i]))
            calls.push_back(std::move(*call));
    return calls;
}

// Records must be erased through here: the cache may point at the one going away. Returns the next
// iterator, so a loop can erase as it walks.
ObjectMap::iterator eraseRecord(Renderer& state, ObjectMap::iterator record)
{
    state.lastFoundHandle = 0;
    state.lastFound = nullptr;
    return state.objects.erase(record);
}

// Gives "texture:3", "texture:invalid" when all index bits are set, and "handle:0x00000035" for a
// tag without a class. It reads no renderer state and needs no lock.
std::string handleText(THandle handle)
{
    const char* name = className(handleClass(handle));
    if (!name) {
        char text[32];
        std::snprintf(text, sizeof text, "handle:0x%08x", static_cast<unsigned>(handle));
        return text;
    }
    if (!hasIndex(handle)) return std::string(name) + ":invalid";
    return std::string(name) + ":" + std::to_string(handleIndex(handle));
}

void logCall(Renderer& state, const char* op, THandle handle, std::string_view detail, int status)
{
    state.log.add(op, handle, detail, status);
}

// The common entry check for calls on an object. A missing or destroyed object is logged and gives
// null, and the caller should stop there; a live one outside a bracket is only counted, and the
// call goes on.
ObjectRecord* liveRecordForCall(Renderer& state, THandle handle, const char* op)
{
    ObjectRecord* record = findLive(state, handle);
    if (!record) {
        logCall(state, op, handle, "on a destroyed object", recorder::StatusDeadObject);
        return nullptr;
    }
    if (record->editDepth == 0) ++state.callsOutsideEdit;
    return record;
}

} // namespace lum::detail

namespace lum::handle_internal {

using namespace lum::detail;

// Takes the class from the low four bits and returns the new index, not the handle, or -1. The
// first texture gets index 1, and its handle is 1 << 4 | 10 = 26.
int createInstance(THandle wantedClassWithAllIndexBitsSet)
{
    Renderer& state = renderer();
    std::lock_guard<std::mutex> lock(state.mutex);
    const int tag = handleClass(wantedClassWithAllIndexBitsSet);
    // Indices start at 1 and are never reused; the all-ones index stays free.
    if (!className(tag) || state.nextIndex[tag] >= 0x0FFFFFFE) {
        logCall(state, "createInstance", wantedClassWithAllIndexBitsSet, "", -1);
        return -1;
    }
    const int index = ++state.nextIndex[tag];
    const THandle handle = makeHandle(index, static_cast<HandleClass>(tag));
    // The index is new, so try_emplace inserts a fresh record, and the object is built inside it.
    makeObject(state.objects.try_emplace(handle).first->second, handle);
    logCall(state, "createInstance", handle, "", index);
    return index;
}

bool isValid(THandle handle)
{
    Renderer& state = renderer();
    std::lock_guard<std::mutex> lock(state.mutex);
    const bool valid = findLive(state, handle) != nullptr;
    logCall(state, "isValid", handle, "", valid ? 1 : 0);
    return valid;
}

// Marks the object dead but keeps its record readable until enough later destroys push it out. A
// second destroy finds no live record, so a handle enters the queue once; the call itself is
// listed in destroyCalls either way.
void destroy(THandle handle)
{
    Renderer& state = renderer();
    std::lock_guard<std::mutex> lock(state.mutex);
    ObjectRecord* record = findLive(state, handle);
    state.destroyCalls.push_back(handle);
    if (record) {
        record->live = false;
        if (state.destroyed.size() == recorder::kDestroyedRecordsKept) {
            // A record whose bracket is still open keeps its object for the caller; reset drops it later.
            const auto oldest = state.objects.find(state.destroyed.front());
            if (oldest != state.objects.end() && !oldest->second.live && oldest->second.editDepth == 0)
                eraseRecord(state, oldest);
            state.destroyed.popFront();
        }
        state.destroyed.pushBack() = handle;
    }
    logCall(state, "destroy", handle, record ? "" : "not live", record ? 0 : recorder::StatusDeadObject);
}

// Opens a bracket, which may nest, and returns the object, or null when it is dead or a fault is
// armed. A dead object uses up no fault.
Instance* beginEdit(THandle handle)
{
    Renderer& state = renderer();
    std::lock_guard<std::mutex> lock(state.mutex);
    ObjectRecord* record = findLive(state, handle);
    int status = recorder::StatusOk;
    if (!record) {
        status = recorder::StatusDeadObject;
    } else {
        // Take both faults so that a handle fault and a class fault armed for
        // the same call are each used up once.
        auto armed = state.editFaults.find(handle);
        const bool handleFault = armed != state.editFaults.end() && armed->second.take();
        const bool classFault = state.classEditFaults[handleClass(handle)].take();
        if (handleFault || classFault) status = recorder::StatusInjectedFault;
    }
    if (status != recorder::StatusOk) {
        // Callers may call endEdit even after a refusal; this count lets that endEdit be matched
        // instead of reported as an error.
        ++state.refusedEdits[handle];
        logCall(state, "beginEdit", handle, "refused", status);
        return nullptr;
    }
    ++record->editDepth;
    logCall(state, "beginEdit", handle, "", status);
    return record->instance();
}

// Looks up destroyed records too, so a bracket opened before destroy can still be closed.
void endEdit(THandle handle)
{
    Renderer& state = renderer();
    std::lock_guard<std::mutex> lock(state.mutex);
    ObjectRecord* record = findRecord(state, handle);
    // Open brackets are closed before refusals are used up. After one granted and one refused
    // beginEdit, the first endEdit lowers the depth to 0, the second uses up the refusal, and a
    // third counts as unmatched.
    if (record && record->editDepth > 0) {
        --record->editDepth;
        logCall(state, "endEdit", handle, "", recorder::StatusOk);
    } else if (auto refused = state.refusedEdits.find(handle); refused != state.refusedEdits.end()) {
        if (--refused->second == 0) state.refusedEdits.erase(refused);
        logCall(state, "endEdit", handle, "after a refused beginEdit", recorder::StatusOk);
    } else {
        ++state.unmatchedEndEdits;
        logCall(state, "endEdit", handle, "without beginEdit", recorder::StatusBadArgument);
    }
}

} // namespace lum::handle_internal

namespace lum::recorder {

using namespace lum::detail;

namespace {

// Copies the state under the lock, so the caller can read it while other threads go on. An unknown
// handle or one of another class gives a default State; a destroyed object still on record gives
// its last state with live false.
template <class State> State snapshot(THandle handle, HandleClass tag)
{
    Renderer& state = renderer();
    std::lock_guard<std::mutex> lock(state.mutex);
    ObjectRecord* record = findRecord(state, handle);
    if (!record || handleClass(handle) != tag) return State{};
    State copy{};
    // A texture's state is not held as such but produced by its TextureRecord, so it needs a
    // branch of its own.
    if constexpr (std::is_same_v<State, TextureState>) {
        if (const TextureRecord* texture = record->find<TextureRecord>()) copy = texture->state();
    } else if (const State* held = record->find<State>()) {
        copy = *held;
    }
    copy.known = true;
    copy.live = record->live;
    // Name, text, library and uniforms are held by the shader's program, and its calls by the log;
    // both are joined into the copy here.
    if constexpr (std::is_same_v<State, ShaderState>) {
        if (const Program* program = record->program.get()) {
            copy.name = program->name;
            copy.text = program->text;
            copy.library = program->library;
            copy.uniforms = program->uniforms;
        }
        copy.uniformCalls = uniformCallsOf(state, *record);
    }
    return copy;
}

} // namespace

// Clears history, counters and faults between tests while live objects stay usable. Index counters
// are kept, so a handle from before the reset never comes to mean a new object.
void reset()
{
    Renderer& state = renderer();
    std::lock_guard<std::mutex> lock(state.mutex);
    for (auto it = state.objects.begin(); it != state.objects.end();) {
        ObjectRecord& record = it->second;
        // A destroyed object still inside a bracket stays, since its caller may hold the pointer
        // from beginEdit; a reset after the bracket closes removes it.
        if (!record.live && record.editDepth == 0) {
            it = eraseRecord(state, it);
            continue;
        }
        // These are numbers into the log, which is cleared below.
        record.uniformCalls.clear();
        if (ShaderState* shader = record.find<ShaderState>()) {
            shader->diagnostics.clear();
            shader->compileCount = shader->instantiateCount = 0;
        }
        if (TextureRecord* texture = record.find<TextureRecord>()) texture->forgetCreations();
        if (GeometryState* geometry = record.find<GeometryState>()) geometry->initCount = 0;
        if (EntityState* entity = record.find<EntityState>())
            entity->setShaderCount = entity->setTransformCount = entity->setGeometryCount =
                entity->setRenderAttributesCount = 0;
        ++it;
    }
    state.destroyed.clear();
    state.log.clear();
    state.destroyCalls.clear();
    state.unmatchedEndEdits = 0;
    state.refusedEdits.clear();
    state.callsOutsideEdit = 0;
    state.precompiled.clear();
    state.compileFault = Fault{};
    state.instantiateFault = Fault{};
    state.uniformFaults.clear();
    state.editFaults.clear();
    for (Fault& fault : state.classEditFaults)
        fault = Fault{};
}

// Takes no lock of its own because liveHandles does; locking here as well would deadlock.
int liveCount(HandleClass tag)
{
    return static_cast<int>(liveHandles(tag).size());
}

std::vector<THandle> liveHandles(HandleClass tag)
{
    Renderer& state = renderer();
    std::lock_guard<std::mutex> lock(state.mutex);
    std::vector<THandle> handles;
    for (const auto& [handle, record] : state.objects)
        if (record.live && handleClass(handle) == tag) handles.push_back(handle);
    // In order of creation: indices only grow.
    std::sort(handles.begin(), handles.end(),
              [](THandle a, THandle b) { return handleIndex(a) < handleIndex(b); });
    return handles;
}

std::string describeHandle(THandle handle)
{
    return handleText(handle);
}

std::vector<THandle> destroyCalls()
{
    Renderer& state = renderer();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.destroyCalls;
}

ShaderState shader(THandle handle)
{
    return snapshot<ShaderState>(handle, ClassShader);
}

std::vector<UniformCall> uniformCalls(THandle handle)
{
    Renderer& state = renderer();
    std::lock_guard<std::mutex> lock(state.mutex);
    ObjectRecord* record = findRecord(state, handle);
    if (!record || handleClass(handle) != ClassShader) return {};
    return uniformCallsOf(state, *record);
}

// Reads the value kept with the shader, not the log, so it still answers after clearCallLog or
// once the log has dropped the call. Gives nothing without a program, for an undeclared name, or
// for a uniform with no accepted value yet.
std::optional<UniformCall> lastUniform(THandle handle, const std::string& name)
{
    Renderer& state = renderer();
    std::lock_guard<std::mutex> lock(state.mutex);
    ObjectRecord* record = findRecord(state, handle);
    if (!record || !record->program) return std::nullopt;
    const Program& program = *record->program;
    const int index = program.index.find(name);
    // The program may declare more uniforms than the record has value slots for, so the index is
    // checked against both ends.
    if (index < 0 || static_cast<std::size_t>(index) >= record->lastAccepted.size()) return std::nullopt;
    const AcceptedValue& value = record->lastAccepted[static_cast<std::size_t>(index)];
    if (!value.set()) return std::nullopt;
    return value.unpack(program.uniforms[static_cast<std::size_t>(index)].name);
}

TextureState texture(THandle handle)
{
    return snapshot<TextureState>(handle, ClassTexture);
}
GeometryState geometry(THandle handle)
{
    return snapshot<GeometryState>(handle, ClassGeometry);
}
EntityState entity(THandle handle)
{
    return snapshot<EntityState>(handle, ClassEntity);
}
RenderAttributesState renderAttributes(THandle handle)
{
    return snapshot<RenderAttributesState>(handle, ClassRenderAttributes);
}

std::vector<CallEntry> callLog()
{
    return callLogSince(0);
}

// The number the next logged call will get. Taken before an action and passed to callLogSince
// afterwards, it selects the calls made from that point on.
std::uint64_t callSequence()
{
    Renderer& state = renderer();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.log.sequence();
}

std::vector<CallEntry> callLogSince(std::uint64_t mark)
{
    Renderer& state = renderer();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.log.since(mark);
}

// Empties the log but not its numbering, so marks taken earlier remain usable. The shaders' lists
// are emptied too, as their numbers would find nothing.
void clearCallLog()
{
    Renderer& state = renderer();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.log.clear();
    for (auto& entry : state.objects)
        entry.second.uniformCalls.clear();
}

std::vector<std::string> callLogLines()
{
    std::vector<std::string> lines;
    // The entries are a temporary copy made by callLog, so their lines can be moved out.
    for (CallEntry& entry : callLog())
        lines.push_back(std::move(entry.line));
    return lines;
}

// Still answers for a destroyed object with an open bracket; an unknown handle gives 0.
int editDepth(THandle handle)
{
    Renderer& state = renderer();
    std::lock_guard<std::mutex> lock(state.mutex);
    ObjectRecord* record = findRecord(state, handle);
    return record ? record->editDepth : 0;
}

// Sums depths, not objects: one object nested twice and another once make 3. Refused edits are not
// included.
int openEdits()
{
    Renderer& state = renderer();
    std::lock_guard<std::mutex> lock(state.mutex);
    int open = 0;
    for (const auto& entry : state.objects)
        open += entry.second.editDepth;
    return open;
}

int unmatchedEndEdits()
{
    Renderer& state = renderer();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.unmatchedEndEdits;
}

int callsOutsideEdit()
{
    Renderer& state = renderer();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.callsOutsideEdit;
}

// Registering the same library and name again replaces the text.
void registerPrecompiled(const std::wstring& library, const std::string& name, const std::string& text)
{
    Renderer& state = renderer();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.precompiled[{library, name}] = text;
}

void failCompile(Times times)
{
    Renderer& state = renderer();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.compileFault.arm(times);
}

void failInstantiate(Times times)
{
    Renderer& state = renderer();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.instantiateFault.arm(times);
}

// Keyed by uniform name alone, not tied to one shader.
void failUniform(const std::string& name, Times times)
{
    Renderer& state = renderer();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.uniformFaults[name].arm(times);
}

// The handle is not checked: the fault waits in the table until beginEdit is called on that handle
// while it is live.
void failBeginEdit(THandle handle, Times times)
{
    Renderer& state = renderer();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.editFaults[handle].arm(times);
}

void failBeginEditOfClass(HandleClass tag, Times times)
{
    Renderer& state = renderer();
    std::lock_guard<std::mutex> lock(state.mutex);
    // The mask keeps the index within 0 to 15, the same range handleClass gives when beginEdit
    // looks the fault up.
    state.classEditFaults[static_cast<int>(tag) & 0xF].arm(times);
}

// Disarms faults without touching refusedEdits, so an endEdit that follows an already refused
// beginEdit is still matched.
void clearFaults()
{
    Renderer& state = renderer();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.compileFault = Fault{};
    state.instantiateFault = Fault{};
    state.uniformFaults.clear();
    state.editFaults.clear();
    for (Fault& fault : state.classEditFaults)
        fault = Fault{};
}

} // namespace lum::recorder
