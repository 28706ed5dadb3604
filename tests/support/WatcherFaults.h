#pragma once

// Staged failures of the folder watcher's kernel calls, and the log lines the
// watcher writes about them.

#include "Platform/gin/FileSystemWatcher.h"

#include <juce_core/juce_core.h>

#include <cerrno>
#include <mutex>

namespace kelvane::test
{

// Collects what is logged while it lives; from any thread.
class LogCapture : private juce::Logger
{
public:
    LogCapture() : previous(juce::Logger::getCurrentLogger()) { juce::Logger::setCurrentLogger(this); }
    ~LogCapture() override { juce::Logger::setCurrentLogger(previous); }

    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    juce::StringArray lines()
    {
        const std::lock_guard<std::mutex> guard(mutex);
        return logged;
    }

private:
    void logMessage(const juce::String& message) override
    {
        const std::lock_guard<std::mutex> guard(mutex);
        logged.add(message);
    }

    juce::Logger* previous;
    std::mutex mutex;
    juce::StringArray logged;
};

#if JUCE_LINUX

// Where the native watcher fails: it cannot be set up, or its thread's wait
// fails at once.
enum class WatcherFault
{
    inotifyInit,
    eventFd,
    poll
};

inline const char* describe(WatcherFault fault)
{
    switch (fault)
    {
    case WatcherFault::inotifyInit:
        return "inotify_init1";
    case WatcherFault::eventFd:
        return "eventfd";
    case WatcherFault::poll:
        return "poll";
    }
    return "";
}

// Native watchers made while this lives meet the fault.
class StagedWatcherFault
{
public:
    explicit StagedWatcherFault(WatcherFault fault) : saved(gin::FileSystemWatcher::nativeCalls())
    {
        auto& calls = gin::FileSystemWatcher::nativeCalls();
        switch (fault)
        {
        case WatcherFault::inotifyInit:
            // The user's limit of inotify instances, as many instances in one session reach it.
            calls.inotifyInit = [](int) { return fail(EMFILE); };
            break;
        case WatcherFault::eventFd:
            calls.eventFd = [](unsigned int, int) { return fail(ENFILE); };
            break;
        case WatcherFault::poll:
            calls.poll = [](::pollfd*, unsigned long, int) { return fail(EBADF); };
            break;
        }
    }

    ~StagedWatcherFault() { gin::FileSystemWatcher::nativeCalls() = saved; }

    StagedWatcherFault(const StagedWatcherFault&) = delete;
    StagedWatcherFault& operator=(const StagedWatcherFault&) = delete;

private:
    static int fail(int error)
    {
        errno = error;
        return -1;
    }

    gin::FileSystemWatcher::NativeCalls saved;
};

#endif

} // namespace kelvane::test
