#include "Platform/ProcessFileSizeLimit.h"

#include <sys/resource.h>

#include <limits>

namespace kelvane
{

std::uint64_t ProcessFileSizeLimit::get()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(limit.rlim_cur);
}

bool ProcessFileSizeLimit::allows(std::uint64_t fileSize)
{
    return allows(fileSize, get());
}

bool ProcessFileSizeLimit::allows(std::uint64_t fileSize, std::uint64_t limit)
{
    // A write that ends at the limit is whole; one byte more is past it.
    return fileSize <= limit;
}

} // namespace kelvane
