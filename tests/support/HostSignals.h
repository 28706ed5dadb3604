#pragma once

#include <array>
#include <csignal>
#include <map>

namespace kelvane::test
{
// A host's way with signals while this lives: handlers of its own for some,
// some ignored, some blocked in the calling thread. A program the host starts
// should begin with none of it but what is ignored other than SIGCHLD.
class HostSignals
{
public:
    static constexpr std::array handled{SIGINT, SIGQUIT, SIGTERM, SIGUSR1};
    static constexpr std::array ignored{SIGCHLD, SIGHUP};
    static constexpr std::array blocked{SIGTERM, SIGUSR2};

    HostSignals();
    ~HostSignals();
    HostSignals(const HostSignals&) = delete;
    HostSignals& operator=(const HostSignals&) = delete;

private:
    void set(int signal, void (*handler)(int));

    std::map<int, struct sigaction> previous;
    sigset_t previousMask;
};
} // namespace kelvane::test
