/*
 * Gives the lock types their copy and move operations, and supplies a lock that excludes nobody:
 * its lock and unlock do nothing, and callers of shared get one common instance.
 */
#include "UlvoLumoraShaderInterface/Lock.h"

namespace Ulvo::LumoraShaderInterface {

ALock::ALock() = default;
ALock::~ALock() = default;
ALock::ALock(const ALock&) = default;
ALock::ALock(ALock&&) noexcept = default;
ALock& ALock::operator=(const ALock&) = default;
ALock& ALock::operator=(ALock&&) noexcept = default;

DummyLock::DummyLock() = default;
DummyLock::~DummyLock() = default;
DummyLock::DummyLock(const DummyLock&) = default;
DummyLock::DummyLock(DummyLock&&) noexcept = default;
DummyLock& DummyLock::operator=(const DummyLock&) = default;
DummyLock& DummyLock::operator=(DummyLock&&) noexcept = default;

void DummyLock::lock() {}
void DummyLock::unlock() {}

// The first call creates the instance; the language runs this initialisation once even when
// threads race for it.
DummyLock* DummyLock::shared()
{
    // Never destroyed: code that runs during static destruction may still lock.
    static DummyLock* const instance = new DummyLock();
    return instance;
}

} // namespace Ulvo::LumoraShaderInterface
