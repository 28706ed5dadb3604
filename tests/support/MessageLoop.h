#pragma once

#include <chrono>
#include <functional>

namespace kelvane::test
{

// Runs the message loop until the condition holds or the time-out passes.
// Returns whether the condition held. The default is generous on purpose: it
// only ever runs out when the test fails, and a loaded machine (a parallel
// build, the sanitizers) may be many times slower than a quiet one.
bool pumpUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds timeout = std::chrono::milliseconds(30000));

// Runs the message loop for the given time, delivering whatever is queued.
void pumpFor(std::chrono::milliseconds duration);

// Delivers everything already queued on the message thread, and what those
// deliveries queue in turn, then returns.
void pumpPending();

} // namespace kelvane::test
