#pragma once

namespace kelvane::test
{

// Counts, on the calling thread only, every heap allocation and every mutex
// lock attempt made while it is alive. Used to prove that audio callbacks
// neither allocate nor lock.
class RealtimeGuard
{
public:
    RealtimeGuard();
    ~RealtimeGuard();
    RealtimeGuard(const RealtimeGuard&) = delete;
    RealtimeGuard& operator=(const RealtimeGuard&) = delete;

    int allocations() const noexcept;
    int lockAttempts() const noexcept;

private:
    int allocationsAtStart;
    int locksAtStart;
    bool wasArmed;
};

} // namespace kelvane::test
