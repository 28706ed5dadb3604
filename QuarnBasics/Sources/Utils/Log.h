/*
 * Three logging hooks for plain messages, warnings and errors share one shape: the message first,
 * then the call site, which every caller fills in by default.
 */
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Logging entry points. They write nothing, so a call costs nothing wherever it
// stands, the audio thread included.
namespace QuarnBasics
{

// The default arguments are evaluated where the call is written, so file, line and function name
// the caller, not this header.
inline void printLog([[maybe_unused]] std::string_view message,
                     [[maybe_unused]] std::string_view file = __builtin_FILE(),
                     [[maybe_unused]] int line = __builtin_LINE(),
                     [[maybe_unused]] std::string_view function = __builtin_FUNCTION()) noexcept
{
}

inline void printWarning([[maybe_unused]] std::string_view message,
                         [[maybe_unused]] std::string_view file = __builtin_FILE(),
                         [[maybe_unused]] int line = __builtin_LINE(),
                         [[maybe_unused]] std::string_view function = __builtin_FUNCTION()) noexcept
{
}

// The only hook that also takes a stack trace, which comes before the call-site arguments and
// defaults to empty.
inline void printError([[maybe_unused]] std::string_view message,
                       [[maybe_unused]] const std::vector<std::string>& stackTrace = {},
                       [[maybe_unused]] std::string_view file = __builtin_FILE(),
                       [[maybe_unused]] int line = __builtin_LINE(),
                       [[maybe_unused]] std::string_view function = __builtin_FUNCTION()) noexcept
{
}

} // namespace QuarnBasics
