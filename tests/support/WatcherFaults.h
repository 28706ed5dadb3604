#pragma once

// Staged failures of the folder watcher's kernel calls, and the log lines the
// watcher writes about them.

#include "Platform/gin/FileSystemWatcher.h"

#include <juce_core/juce_core.h>

#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <latch>
#include <mutex>
#include <thread>
#include <vector>

#if JUCE_LINUX
 #include <poll.h>
 #include <unistd.h>
#endif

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

// Where the native watching fails: it cannot be set up, its thread cannot be
// started, its wait fails at once, its wake descriptor reports an error, or
// the kernel gives no more watches.
enum class WatcherFault
{
    inotifyInit,
    eventFd,
    startThread,
    poll,
    wake,
    addWatch
};

inline const char* describe(WatcherFault fault)
{
    switch (fault)
    {
    case WatcherFault::inotifyInit:
        return "inotify_init1";
    case WatcherFault::eventFd:
        return "eventfd";
    case WatcherFault::startThread:
        return "startThread";
    case WatcherFault::poll:
        return "poll";
    case WatcherFault::wake:
        return "wake";
    case WatcherFault::addWatch:
        return "inotify_add_watch";
    }
    return "";
}

// The call the log names for the fault.
inline const char* loggedCall(WatcherFault fault)
{
    return fault == WatcherFault::wake ? "eventfd" : describe(fault);
}

inline const std::vector<WatcherFault>& allWatcherFaults()
{
    static const std::vector<WatcherFault> faults{WatcherFault::inotifyInit, WatcherFault::eventFd,
                                                  WatcherFault::startThread, WatcherFault::poll,
                                                  WatcherFault::wake,        WatcherFault::addWatch};
    return faults;
}

// The inotify instances and the threads of this process.
inline int countOpenInotifyInstances()
{
    int count = 0;
    for (const auto& entry : juce::RangedDirectoryIterator(juce::File("/proc/self/fd"), false, "*",
                                                           juce::File::findFilesAndDirectories))
    {
        char target[256] = {};
        const auto length = ::readlink(entry.getFile().getFullPathName().toRawUTF8(), target, sizeof(target) - 1);
        if (length > 0 && juce::String(target).contains("inotify"))
            ++count;
    }
    return count;
}

inline int countThreads()
{
    return juce::File("/proc/self/task").getNumberOfChildFiles(juce::File::findDirectories);
}

// The thread sanitizer starts a thread of its own once a second thread has
// run: have it start before threads are counted.
inline void startHelperThreadsOfTheRuntime()
{
    std::thread([] {}).join();
}

// Runs work(order[k]) for every k on threadCount threads that start together,
// each taking every threadCount-th entry, as a host's threads make and drop
// instances in any order.
inline void onThreads(int threadCount, const std::vector<int>& order, const std::function<void(int)>& work)
{
    std::latch start{threadCount};
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t)
        threads.emplace_back(
            [&, t]
            {
                start.arrive_and_wait();
                for (size_t k = static_cast<size_t>(t); k < order.size(); k += static_cast<size_t>(threadCount))
                    work(order[k]);
            });
    for (auto& thread : threads)
        thread.join();
}

inline int failWith(int error)
{
    errno = error;
    return -1;
}

// Restores the watcher's calls when it goes. The watching service made while
// a stage lives keeps the staged calls for its life.
class StagedCalls
{
public:
    StagedCalls() : saved(gin::FileSystemWatcher::nativeCalls()) {}
    ~StagedCalls() { gin::FileSystemWatcher::nativeCalls() = saved; }

    StagedCalls(const StagedCalls&) = delete;
    StagedCalls& operator=(const StagedCalls&) = delete;

    gin::FileSystemWatcher::NativeCalls& calls() { return gin::FileSystemWatcher::nativeCalls(); }

private:
    gin::FileSystemWatcher::NativeCalls saved;
};

// The service made while this lives meets the fault.
class StagedWatcherFault : private StagedCalls
{
public:
    explicit StagedWatcherFault(WatcherFault fault)
    {
        auto& staged = calls();
        switch (fault)
        {
        case WatcherFault::inotifyInit:
            // The user's limit of inotify instances, as many programs in one session reach it.
            staged.inotifyInit = [](int) { return failWith(EMFILE); };
            break;
        case WatcherFault::eventFd:
            staged.eventFd = [](unsigned int, int) { return failWith(ENFILE); };
            break;
        case WatcherFault::startThread:
            staged.startThread = [](juce::Thread&) { return false; };
            break;
        case WatcherFault::poll:
            staged.poll = [](::pollfd*, unsigned long, int) { return failWith(EBADF); };
            break;
        case WatcherFault::wake:
            staged.poll = [](::pollfd* fds, unsigned long count, int)
            {
                for (unsigned long i = 0; i < count; ++i)
                    fds[i].revents = i == 1 ? POLLERR : 0;
                return 1;
            };
            break;
        case WatcherFault::addWatch:
            // The user's limit of watches.
            staged.inotifyAddWatch = [](int, const char*, std::uint32_t) { return failWith(ENOSPC); };
            break;
        }
    }
};

// The service made while this lives holds its thread in its first wait until
// release(), so what happens meanwhile goes unread; then the wait goes on as
// usual, or fails as if the descriptor had gone bad.
class StalledWatching : private StagedCalls
{
public:
    explicit StalledWatching(bool failOnRelease)
    {
        {
            const std::lock_guard<std::mutex> guard(state().mutex);
            state().released = false;
            state().failOnRelease = failOnRelease;
        }
        calls().poll = [](::pollfd* fds, unsigned long count, int timeout)
        {
            {
                std::unique_lock<std::mutex> hold(state().mutex);
                state().cv.wait(hold, [] { return state().released; });
                if (state().failOnRelease)
                    return failWith(EBADF);
            }
            return ::poll(fds, count, timeout);
        };
    }

    ~StalledWatching() { release(); }

    void release()
    {
        {
            const std::lock_guard<std::mutex> guard(state().mutex);
            state().released = true;
        }
        state().cv.notify_all();
    }

private:
    struct State
    {
        std::mutex mutex;
        std::condition_variable cv;
        bool released = false;
        bool failOnRelease = false;
    };

    static State& state()
    {
        static State s;
        return s;
    }
};

#endif

} // namespace kelvane::test
