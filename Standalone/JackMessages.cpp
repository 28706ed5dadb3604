/*
 * Silences the JACK library's messages for a while. Its two setters, found by name, point both of
 * its message functions at one that drops every message when the first ScopedQuiet is made. When
 * the last scope ends, they point them at one that prints each message as a line on standard
 * error. Nested scopes only change a count.
 */
#include "JackMessages.h"

#include <cstdio>
#include <dlfcn.h>

namespace kelvane::standalone
{
JackMessages::JackMessages()
{
    handle = dlopen("libjack.so.0", RTLD_LAZY | RTLD_LOCAL);

    if (handle == nullptr)
        handle = dlopen("libjack.so", RTLD_LAZY | RTLD_LOCAL);

    if (handle != nullptr)
    {
        setErrorFunction = reinterpret_cast<SetFunction>(dlsym(handle, "jack_set_error_function"));
        setInfoFunction = reinterpret_cast<SetFunction>(dlsym(handle, "jack_set_info_function"));
    }
}

JackMessages::ScopedQuiet::ScopedQuiet(JackMessages& m) : messages(m)
{
    if (messages.quietScopes++ == 0)
        messages.set(&ignore);
}

JackMessages::ScopedQuiet::~ScopedQuiet()
{
    if (--messages.quietScopes == 0)
        messages.set(&print);
}

void JackMessages::ignore(const char*) {}

void JackMessages::print(const char* message)
{
    std::fprintf(stderr, "%s\n", message);
    std::fflush(stderr);
}

void JackMessages::set(MessageFunction function) const
{
    // Without the library, or without either symbol, that setter is skipped and nothing changes.
    if (setErrorFunction != nullptr)
        setErrorFunction(function);

    if (setInfoFunction != nullptr)
        setInfoFunction(function);
}
} // namespace kelvane::standalone
