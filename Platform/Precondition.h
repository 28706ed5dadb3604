#pragma once

#include <cstdio>
#include <cstdlib>

// A programming error stops the process, in every build: a broken invariant
// must never be carried on into audio, state or files.
#define KELVANE_PRECONDITION(condition, message)                                                             \
    do                                                                                                       \
    {                                                                                                        \
        if (!(condition))                                                                                    \
            ::kelvane::preconditionFailure(#condition, message, __FILE__, __LINE__);                         \
    } while (false)

namespace kelvane
{

[[noreturn]] inline void preconditionFailure(const char* condition, const char* message, const char* file,
                                             int line) noexcept
{
    std::fprintf(stderr, "Precondition failed: %s (%s) at %s:%d\n", message, condition, file, line);
    std::fflush(stderr);
    std::abort();
}

} // namespace kelvane
