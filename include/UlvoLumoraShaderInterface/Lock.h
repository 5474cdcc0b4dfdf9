#pragma once

#include "UlvoLumoraShaderInterface/Export.h"

namespace Ulvo::LumoraShaderInterface {

// Lock the host supplies to serialise the library's use of shared state.
// The library never creates, copies or deletes a host lock. It meets the
// standard BasicLockable requirements, so std::lock_guard<ALock> brackets it.
class ULSI_API ALock {
public:
    ALock();
    virtual ~ALock();
    ALock(const ALock& other);
    ALock(ALock&& other) noexcept;
    ALock& operator=(const ALock& other);
    ALock& operator=(ALock&& other) noexcept;

    virtual void lock() = 0;
    virtual void unlock() = 0;
};

// Stands in for a lock the host leaves out.
class ULSI_API DummyLock : public ALock {
public:
    DummyLock();
    ~DummyLock() override;
    DummyLock(const DummyLock& other);
    DummyLock(DummyLock&& other) noexcept;
    DummyLock& operator=(const DummyLock& other);
    DummyLock& operator=(DummyLock&& other) noexcept;

    void lock() override;
    void unlock() override;

    // The one process-wide instance, alive until the library is unloaded.
    ULSI_LOCAL static DummyLock* shared();
};

} // namespace Ulvo::LumoraShaderInterface
