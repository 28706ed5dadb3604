/*
 * Times work on the steady clock and prints the elapsed milliseconds on the standard output; the
 * asynchronous form prints only when the work's completion is first called.
 */
#include "QuarnBasics/Sources/Utils/Measurements.h"

#include <atomic>
#include <charconv>
#include <cstdio>
#include <memory>

namespace QuarnBasics
{

namespace detail
{

std::uint64_t uptimeNanoseconds() noexcept
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
}

std::string shortestDecimal(double value)
{
    char text[64];
    const auto [end, error] = std::to_chars(text, text + sizeof(text), value);
    if (error != std::errc())
        return {};
    std::string result(text, end);
    // to_chars writes 3.0 as "3", so ".0" is appended; text with a point, an exponent or the
    // letter n (inf, nan) is left as it is.
    if (result.find_first_of(".eEn") == std::string::npos) // whole numbers; not inf or nan
        result += ".0";
    return result;
}

void printLatency(std::uint64_t startNanoseconds, std::uint64_t endNanoseconds)
{
    // The steady clock never runs backwards, so end is not below start and the unsigned difference
    // cannot wrap; 2,500,000 ns gives 2.5 ms.
    const double milliseconds = static_cast<double>(endNanoseconds - startNanoseconds) / 1'000'000.0;
    std::string line = "Latency: ";
    line += shortestDecimal(milliseconds);
    line += " ms\n";
    std::fputs(line.c_str(), stdout);
    std::fflush(stdout);
}

} // namespace detail

void measureElapsedTimeAsync(const std::function<void(std::function<void()> completion)>& body)
{
    const auto start = detail::uptimeNanoseconds();
    // Shared by every copy of the completion, so a second call, even from another thread, prints
    // nothing.
    auto printed = std::make_shared<std::atomic<bool>>(false);
    body(
        [start, printed]
        {
            // Only the first completion counts.
            if (!printed->exchange(true))
                detail::printLatency(start, detail::uptimeNanoseconds());
        });
}

} // namespace QuarnBasics
