#pragma once

#include <cstddef>

namespace kelvane
{

// Checks, in time proportional to its size, that a byte string is exactly one
// value tree in the framework's binary encoding. The framework's own reader
// trusts the counts it finds: damaged bytes can make it loop for minutes or
// ask for gigabytes, and a cut-off tree still reads as a (smaller) tree.
class ValueTreeStreamCheck
{
public:
    static bool isCompleteValueTree(const void* data, std::size_t size);
};

} // namespace kelvane

// The framework's VST3 client checks its own section of a saved state (the
// bypass value it appends to ours) with this before reading it: declared in
// its patched source, so it stays outside every namespace.
bool kelvaneIsCompleteValueTree(const void* data, std::size_t size) noexcept;
