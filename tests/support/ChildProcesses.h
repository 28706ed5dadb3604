#pragma once

#include <map>

namespace kelvane::test
{
// The processes whose parent is this one, each with whether it has ended and
// was never waited for (a zombie).
std::map<int, bool> childProcesses();

// How many process descriptors (pidfds) this process holds open, and /proc
// entries of processes (which stand for a process where there are none).
int processDescriptorsOpen();
} // namespace kelvane::test
