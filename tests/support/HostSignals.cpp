/*
 * Installs a host's signal setup for the object's lifetime: the constructor saves each replaced
 * action and the thread's previous mask, and the destructor restores the mask first, then every
 * saved action.
 */
#include "support/HostSignals.h"

#include <pthread.h>

namespace kelvane::test
{
HostSignals::HostSignals()
{
    for (const auto signal : handled)
        set(signal, [](int) {});
    for (const auto signal : ignored)
        set(signal, SIG_IGN);
    sigset_t mask;
    sigemptyset(&mask);
    for (const auto signal : blocked)
        sigaddset(&mask, signal);
    ::pthread_sigmask(SIG_BLOCK, &mask, &previousMask);
}

HostSignals::~HostSignals()
{
    ::pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);
    for (const auto& [signal, action] : previous)
        ::sigaction(signal, &action, nullptr);
}

void HostSignals::set(int signal, void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    ::sigaction(signal, &action, &previous[signal]);
}
} // namespace kelvane::test
