#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>

// Rough timing while developing: runs work and prints "Latency: <ms> ms" on the
// standard output. Not for the audio thread.
namespace QuarnBasics
{

namespace detail
{

std::uint64_t uptimeNanoseconds() noexcept;

// The shortest decimal text that reads back as the same double, with ".0" on whole numbers.
std::string shortestDecimal(double value);

void printLatency(std::uint64_t startNanoseconds, std::uint64_t endNanoseconds);

} // namespace detail

// Runs body, prints its elapsed time and returns its result.
template <typename F> decltype(auto) measureElapsedTime(F&& body)
{
    const auto start = detail::uptimeNanoseconds();
    if constexpr (std::is_void_v<std::invoke_result_t<F&&>>)
    {
        std::invoke(std::forward<F>(body));
        detail::printLatency(start, detail::uptimeNanoseconds());
    }
    else
    {
        decltype(auto) result = std::invoke(std::forward<F>(body));
        detail::printLatency(start, detail::uptimeNanoseconds());
        return result;
    }
}

// The asynchronous form: body starts work and calls the given completion when the
// work has finished, on any thread; the time printed runs until that call.
void measureElapsedTimeAsync(const std::function<void(std::function<void()> completion)>& body);

} // namespace QuarnBasics
