#pragma once

namespace kelvane
{

// Logs the failure being handled: "Settings: <what> failed: <cause>". Never
// throws, even when the log cannot be written.
void logFailure(const char* what) noexcept;

// Runs a step of the settings' file work whose failure may go no further: it
// is called from timer callbacks, tree listeners, file notices, constructors
// and destructors, which expect nothing to be thrown at them. A failure (out
// of memory included) is logged; false when there was one.
template <typename Step> bool guarded(const char* what, Step&& step) noexcept
{
    try
    {
        step();
        return true;
    }
    catch (...)
    {
        logFailure(what);
        return false;
    }
}

} // namespace kelvane
