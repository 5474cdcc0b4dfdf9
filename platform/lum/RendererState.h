#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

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

struct ObjectRecord {
    std::unique_ptr<Instance> object;
    bool live = true;
    int editDepth = 0;
    recorder::ShaderState shader;
    std::map<std::string, recorder::UniformCall> lastAccepted;
    recorder::TextureState texture;
    recorder::GeometryState geometry;
    recorder::EntityState entity;
    recorder::RenderAttributesState renderAttributes;
};

constexpr int kClassCount = 16;

struct Renderer {
    std::mutex mutex;
    std::map<THandle, std::unique_ptr<ObjectRecord>> objects;
    int nextIndex[kClassCount] = {};
    std::vector<recorder::CallEntry> log;
    std::vector<THandle> destroyCalls; // every handle passed to destroy, in call order
    int unmatchedEndEdits = 0;
    std::map<THandle, int> refusedEdits; // refused beginEdit calls whose endEdit is still due
    int callsOutsideEdit = 0;
    std::map<std::pair<std::wstring, std::string>, std::string> precompiled;
    Fault compileFault;
    Fault instantiateFault;
    std::map<std::string, Fault> uniformFaults;
    std::map<THandle, Fault> editFaults;
    Fault classEditFaults[kClassCount];
};

// Never destroyed: libraries may still release objects while the process exits.
Renderer& renderer();

std::string handleText(THandle handle);
void logCall(Renderer& state, const char* op, THandle handle, std::string detail, int status);

// The record of a live object for an object call, or null (logged with
// StatusDeadObject). Counts the call when no bracket of the object is open.
ObjectRecord* liveRecordForCall(Renderer& state, THandle handle, const char* op);

} // namespace lum::detail
