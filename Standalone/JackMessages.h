#pragma once

#include <juce_core/juce_core.h>

namespace kelvane::standalone
{
// The JACK library's error and info messages. It prints them to the terminal,
// "Cannot connect to server socket" and the like at every look for a server,
// even when JACK is not the chosen back end. While the application looks for
// devices they go nowhere; otherwise they are printed as the library prints
// them. Reached through the library the framework loads, if there is one.
class JackMessages
{
public:
    JackMessages();

    // Quiet from its making to its end.
    struct ScopedQuiet
    {
        explicit ScopedQuiet(JackMessages& m);
        ~ScopedQuiet();

        JackMessages& messages;
    };

private:
    using MessageFunction = void (*)(const char*);
    using SetFunction = void (*)(MessageFunction);

    static void ignore(const char*);
    static void print(const char* message);
    void set(MessageFunction function) const;

    // Scopes are made and ended on the message thread only.
    int quietScopes = 0;

    // Never closed: the framework's devices use the library as long as the process runs.
    void* handle = nullptr;
    SetFunction setErrorFunction = nullptr;
    SetFunction setInfoFunction = nullptr;

    JUCE_DECLARE_NON_COPYABLE(JackMessages)
};
} // namespace kelvane::standalone
