#pragma once

#include <cstdint>

namespace kelvane
{

// The process's limit on the size of the files it writes (the soft
// RLIMIT_FSIZE, which a host or the shell's ulimit may set). A write that
// would reach past it ends the process by SIGXFSZ, unless the host ignores or
// handles that signal, and then comes up short. What we write is measured
// against it first and refused when it does not fit; the host's signal
// actions are never changed.
class ProcessFileSizeLimit
{
public:
    // In bytes; the largest value when there is none.
    static std::uint64_t get();

    // Whether a file may be written from its start up to that many bytes,
    // under this limit or the given one.
    static bool allows(std::uint64_t fileSize);
    static bool allows(std::uint64_t fileSize, std::uint64_t limit);
};

} // namespace kelvane
