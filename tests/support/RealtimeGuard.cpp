/*
 * Counts, per thread, heap allocations and mutex lock attempts while a RealtimeGuard is armed. It
 * does this by replacing the global operator new/delete family and interposing pthread_mutex_lock
 * and pthread_mutex_trylock. The counters and the armed flag are thread_local, so other threads'
 * activity never shows up. A guard records the counters when built and reports the difference. It
 * restores the previous armed state when destroyed, so guards can nest.
 */
#include "support/RealtimeGuard.h"

#include <cstdlib>
#include <dlfcn.h>
#include <new>
#include <pthread.h>

namespace
{
// These are thread_local, so arming on one thread leaves every other thread uncounted.
thread_local bool armed = false;
thread_local int allocationCount = 0;
thread_local int lockCount = 0;

void* allocate(std::size_t size)
{
    if (armed)
        ++allocationCount;
    // operator new must return a distinct pointer even for size 0, so at least one byte is asked
    // for.
    if (size == 0)
        size = 1;
    if (void* p = std::malloc(size))
        return p;
    throw std::bad_alloc();
}

void* allocateAligned(std::size_t size, std::align_val_t alignment)
{
    if (armed)
        ++allocationCount;
    const auto align = static_cast<std::size_t>(alignment);
    // aligned_alloc requires the size to be a multiple of the alignment. For example, size 10 with
    // alignment 16 becomes 16.
    size = (size + align - 1) / align * align;
    // A zero request would round to 0, so one alignment unit is used instead.
    if (size == 0)
        size = align;
    if (void* p = std::aligned_alloc(align, size))
        return p;
    throw std::bad_alloc();
}

using MutexFunction = int (*)(pthread_mutex_t*);

MutexFunction nextMutexFunction(const char* name)
{
    // RTLD_NEXT finds the next definition after this one in lookup order, that is, the C library's
    // real function.
    return reinterpret_cast<MutexFunction>(dlsym(RTLD_NEXT, name));
}
} // namespace

void* operator new(std::size_t size)
{
    return allocate(size);
}
void* operator new[](std::size_t size)
{
    return allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        // Both the counting and the failure path are shared with throwing new. The exception is
        // turned into the nullptr the nothrow form must return.
        return allocate(size);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return allocate(size);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new(std::size_t size, std::align_val_t alignment)
{
    return allocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return allocateAligned(size, alignment);
}
void operator delete(void* p) noexcept
{
    // Every form of new here gets its memory from malloc or aligned_alloc, so every form of delete
    // releases it with free. Size and alignment arguments are ignored.
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept
{
    std::free(p);
}

// Lock attempts are seen by standing in front of the C library's mutex calls.
extern "C" __attribute__((visibility("default"))) int pthread_mutex_lock(pthread_mutex_t* mutex)
{
    // Resolved once, on first call, and reused afterwards.
    static const MutexFunction next = nextMutexFunction("pthread_mutex_lock");
    if (armed)
        ++lockCount;
    // The call is passed on unchanged; only the count is added.
    return next(mutex);
}

extern "C" __attribute__((visibility("default"))) int pthread_mutex_trylock(pthread_mutex_t* mutex)
{
    static const MutexFunction next = nextMutexFunction("pthread_mutex_trylock");
    if (armed)
        ++lockCount;
    return next(mutex);
}

namespace kelvane::test
{

RealtimeGuard::RealtimeGuard()
    : allocationsAtStart(allocationCount), locksAtStart(lockCount), wasArmed(armed)
{
    armed = true;
}

RealtimeGuard::~RealtimeGuard()
{
    // Restoring rather than clearing keeps an enclosing guard armed after an inner one ends.
    armed = wasArmed;
}

int RealtimeGuard::allocations() const noexcept
{
    return allocationCount - allocationsAtStart;
}

int RealtimeGuard::lockAttempts() const noexcept
{
    return lockCount - locksAtStart;
}

} // namespace kelvane::test
