#pragma once

#include <chrono>
#include <functional>

namespace kelvane::test
{

// Runs the message loop until the condition holds or the time-out passes.
// Returns whether the condition held.
bool pumpUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));

// Runs the message loop for the given time, delivering whatever is queued.
void pumpFor(std::chrono::milliseconds duration);

// Delivers everything already queued on the message thread, and what those
// deliveries queue in turn, then returns.
void pumpPending();

} // namespace kelvane::test
