#pragma once

#include <functional>

namespace QuarnUI
{

// Seconds since an arbitrary point near start-up, from a clock that never goes
// backwards. What the animators measure their fall-back and hold times with.
double getCurrentTime();

// A clock the animators read; tests hand in one they move by hand.
using CurrentTimeProvider = std::function<double()>;

} // namespace QuarnUI
