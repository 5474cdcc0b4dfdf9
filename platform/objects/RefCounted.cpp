/*
 * Atomic reference counting in which the release that brings the count to zero also deletes the
 * object.
 */
#include "Ulvo/Objects.h"

namespace Ulvo::Objects {

ARefCounted::~ARefCounted() = default;

void* ARefCounted::GetInterface(UString* /*name*/)
{
    return nullptr;
}

const char* ARefCounted::ClassName() const
{
    return "ARefCounted";
}

void ARefCounted::Delete()
{
    delete this;
}

int ARefCounted::AddRef()
{
    return refCount_.fetch_add(1, std::memory_order_relaxed) + 1;
}

int ARefCounted::ReleaseRef()
{
    // fetch_sub returns the earlier value, so 1 gives 0 here; acq_rel makes other owners' writes
    // visible before deletion.
    const int count = refCount_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (count == 0) Delete();
    return count;
}

void ARefCounted::RefCount(int count)
{
    refCount_.store(count, std::memory_order_release);
}

int ARefCounted::RefCount() const
{
    return refCount_.load(std::memory_order_acquire);
}

} // namespace Ulvo::Objects
