/*
 * Keeps a process-wide table of lock descriptors that a fork handler can empty in the child
 * without any mutex. Each LockDescriptor claims a free slot holding its number plus one. close()
 * and the child handler each clear the slot by atomic exchange, so only the one that clears it
 * calls ::close.
 */
#include "Platform/LockDescriptor.h"

#include <pthread.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <mutex>
#include <utility>

namespace kelvane
{

namespace
{
// Every descriptor the lock opens, as its number plus one (0: a free slot).
std::array<std::atomic<int>, 256> openDescriptors{};

void closeInForkedChild()
{
    // Only atomic exchanges and close run here, since the child may have inherited mutexes held by
    // other threads.
    for (auto& slot : openDescriptors)
        if (const int number = slot.exchange(0); number > 0)
            ::close(number - 1);
}
} // namespace

void LockDescriptor::closeAllInForkedChildren()
{
    static std::once_flag installed;
    std::call_once(installed, [] { ::pthread_atfork(nullptr, nullptr, &closeInForkedChild); });
}

LockDescriptor::LockDescriptor(int opened) : number(opened)
{
    if (number < 0)
        return;
    // With all 256 slots taken, slot stays -1: this object still closes the descriptor, but forked
    // children do not.
    for (std::size_t i = 0; i < openDescriptors.size(); ++i)
    {
        int expected = 0;
        if (openDescriptors[i].compare_exchange_strong(expected, number + 1))
        {
            slot = static_cast<int>(i);
            return;
        }
    }
}

LockDescriptor::~LockDescriptor()
{
    close();
}

LockDescriptor::LockDescriptor(LockDescriptor&& other) noexcept
    : number(std::exchange(other.number, -1)), slot(std::exchange(other.slot, -1))
{
}

LockDescriptor& LockDescriptor::operator=(LockDescriptor&& other) noexcept
{
    if (this != &other)
    {
        close();
        number = std::exchange(other.number, -1);
        slot = std::exchange(other.slot, -1);
    }
    return *this;
}

int LockDescriptor::get() const noexcept
{
    // A slot no longer holding number + 1 means the child handler closed it: descriptor 7 was
    // stored as 8 and is now 0.
    if (number < 0 || (slot >= 0 && openDescriptors[static_cast<std::size_t>(slot)].load() != number + 1))
        return -1;
    return number;
}

void LockDescriptor::close() noexcept
{
    if (number < 0)
        return;
    int expected = number + 1;
    if (slot < 0 || openDescriptors[static_cast<std::size_t>(slot)].compare_exchange_strong(expected, 0))
        ::close(number);
    number = -1;
    slot = -1;
}

} // namespace kelvane
