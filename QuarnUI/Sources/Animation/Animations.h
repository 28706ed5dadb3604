#pragma once

#include <atomic>

namespace QuarnUI
{

// One switch for every animated change of the interface: with it off, views
// jump straight to their end state (tests turn it off).
class Animations
{
public:
    Animations() = delete;

    static bool areEnabled() noexcept { return flag().load(std::memory_order_relaxed); }
    static void setEnabled(bool enabled) noexcept { flag().store(enabled, std::memory_order_relaxed); }

    // The duration to animate with: the given one, or zero while animations are off.
    static double duration(double seconds) noexcept { return areEnabled() ? seconds : 0.0; }

private:
    static std::atomic<bool>& flag() noexcept
    {
        static std::atomic<bool> enabled{true};
        return enabled;
    }
};

} // namespace QuarnUI
