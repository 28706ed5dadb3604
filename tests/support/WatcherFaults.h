#pragma once

// Staged failures of the folder watcher's kernel calls, and the log lines the
// watcher writes about them.

#include "Platform/gin/FileSystemWatcher.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <latch>
#include <mutex>
#include <thread>
#include <vector>

#if JUCE_LINUX
#include <poll.h>
#include <sys/inotify.h>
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

// The open descriptors of this process of one kind ("inotify", "eventfd"),
// and the threads of this process.
inline int countOpenDescriptors(const char* kind)
{
    int count = 0;
    for (const auto& entry : juce::RangedDirectoryIterator(juce::File("/proc/self/fd"), false, "*",
                                                           juce::File::findFilesAndDirectories))
    {
        char target[256] = {};
        const auto length =
            ::readlink(entry.getFile().getFullPathName().toRawUTF8(), target, sizeof(target) - 1);
        if (length > 0 && juce::String(target).contains(kind))
            ++count;
    }
    return count;
}

inline int countOpenInotifyInstances()
{
    return countOpenDescriptors("inotify");
}

inline int countOpenWakeDescriptors()
{
    return countOpenDescriptors("eventfd");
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
                for (size_t k = static_cast<size_t>(t); k < order.size();
                     k += static_cast<size_t>(threadCount))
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

// The service made while this lives holds its thread before its wait while
// held, so what happens meanwhile goes unread and is read as one batch once
// released; then the wait goes on as usual, or fails as if the descriptor had
// gone bad. It starts held.
class StalledWatching : private StagedCalls
{
public:
    explicit StalledWatching(bool failOnRelease)
    {
        {
            const std::lock_guard<std::mutex> guard(state().mutex);
            state().held = true;
            state().waiting = false;
            state().failOnRelease = failOnRelease;
        }
        calls().poll = [](::pollfd* fds, unsigned long count, int timeout)
        {
            const auto start = std::chrono::steady_clock::now();
            for (;;)
            {
                {
                    std::unique_lock<std::mutex> lock(state().mutex);
                    state().waiting = true;
                    state().cv.notify_all();
                    state().cv.wait(lock, [] { return !state().held; });
                    state().waiting = false;
                    if (state().failOnRelease)
                        return failWith(EBADF);
                }
                // In slices, so that a hold takes the thread at its next wait.
                constexpr int slice = 10;
                const auto spent = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                        std::chrono::steady_clock::now() - start)
                                                        .count());
                const auto wait = timeout < 0 ? slice : std::clamp(timeout - spent, 0, slice);
                const auto ready = ::poll(fds, count, wait);
                if (ready != 0 || (timeout >= 0 && spent + wait >= timeout))
                    return ready;
            }
        };
    }

    ~StalledWatching() { release(); }

    // Holds the thread again; returns once it waits at the hold.
    void hold()
    {
        std::unique_lock<std::mutex> lock(state().mutex);
        state().held = true;
        state().cv.wait(lock, [] { return state().waiting; });
    }

    void release()
    {
        {
            const std::lock_guard<std::mutex> guard(state().mutex);
            state().held = false;
        }
        state().cv.notify_all();
    }

private:
    struct State
    {
        std::mutex mutex;
        std::condition_variable cv;
        bool held = true;
        bool waiting = false;
        bool failOnRelease = false;
    };

    static State& state()
    {
        static State s;
        return s;
    }
};

// The service made while this lives meets a folder made on the way just
// before it sets the watch that would have heard of it: the first watch on
// the parent that waits for folders to appear there makes it first.
class FolderMadeBeforeItsWatch : private StagedCalls
{
public:
    FolderMadeBeforeItsWatch(const juce::File& parent, std::function<void()> make)
    {
        {
            const std::lock_guard<std::mutex> guard(state().mutex);
            state().parent = parent.getFullPathName();
            state().make = std::move(make);
            state().made = false;
        }
        calls().inotifyAddWatch = [](int fd, const char* path, std::uint32_t mask)
        {
            {
                const std::lock_guard<std::mutex> guard(state().mutex);
                if (!state().made && (mask & IN_CREATE) != 0 && (mask & IN_MODIFY) == 0 &&
                    state().parent == juce::String::fromUTF8(path))
                {
                    state().made = true;
                    state().make();
                }
            }
            return ::inotify_add_watch(fd, path, mask);
        };
    }

    bool made()
    {
        const std::lock_guard<std::mutex> guard(state().mutex);
        return state().made;
    }

private:
    struct State
    {
        std::mutex mutex;
        juce::String parent;
        std::function<void()> make;
        bool made = false;
    };

    static State& state()
    {
        static State s;
        return s;
    }
};

#endif

} // namespace kelvane::test
