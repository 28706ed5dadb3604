#pragma once

#include <chrono>

namespace kelvane::standalone
{
// Bounds what is left of the application's end once its settings are saved.
// Closing the audio device waits for the JACK server without a time limit,
// and one that is stopped or hung never answers: after the deadline the
// process ends with the status it was to end with, saying so on the terminal.
class EndingDeadline
{
public:
    static constexpr std::chrono::seconds timeAllowed{5};

    // From any thread; the deadline's watch ends with the process.
    static void start(int exitStatus, std::chrono::milliseconds allowed = timeAllowed);
};
} // namespace kelvane::standalone
