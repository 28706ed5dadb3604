#pragma once

namespace kelvane
{

// An open descriptor of the inter-process lock's (its lock file or its
// folder), closed when this goes. A lock of an open file, and a folder's
// flock, lasts while any process has that open file: a child forked without
// exec would keep the lock from everyone for as long as it outlives its
// parent's hold. So every descriptor made here is also noted where a forked
// child closes them all at once, without taking any mutex; in such a child
// the descriptor is no longer valid.
class LockDescriptor
{
public:
    LockDescriptor() = default;
    // Takes over the descriptor that open returned (-1 for none).
    explicit LockDescriptor(int opened);
    ~LockDescriptor();

    LockDescriptor(LockDescriptor&& other) noexcept;
    LockDescriptor& operator=(LockDescriptor&& other) noexcept;
    LockDescriptor(const LockDescriptor&) = delete;
    LockDescriptor& operator=(const LockDescriptor&) = delete;

    // The descriptor, or -1 when there is none (or a forked child closed it).
    int get() const noexcept;
    explicit operator bool() const noexcept { return get() >= 0; }

    void close() noexcept;

    // Has forked children close every lock descriptor. Once per copy of this
    // code; the C library drops it when the plug-in is unloaded.
    static void closeAllInForkedChildren();

private:
    int number = -1;
    int slot = -1;
};

} // namespace kelvane
