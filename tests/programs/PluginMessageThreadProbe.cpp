// Runs the message thread of the framework's plug-in clients as a plug-in does before a host
// attaches its run loop, and says what it did with nothing else posted to it.
//
//   PluginMessageThreadProbe new-fd
//     An fd registered from this (another) thread while the message thread sleeps, then given
//     input. Prints "message thread: asleep", then "message thread: fd served" or
//     "message thread: fd not served within 5 s".
//   PluginMessageThreadProbe no-wake-up-pair
//     The run loop's wake-up socket pair refused, as in a process out of descriptors; then
//     the thread is stopped. Prints "message thread: wake-up pairs refused <n>",
//     "message thread: message delivered", then "message thread: stopped" or
//     "message thread: not stopped within 10 s" (the probe then ends at once).

#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <juce_audio_plugin_client/utility/juce_LinuxMessageThread.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <functional>
#include <iostream>
#include <thread>

#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace
{

using namespace std::chrono_literals;

std::atomic<bool> refuseWakeUpPairs{false};
std::atomic<int> wakeUpPairsRefused{0};

} // namespace

// In place of the C library's: the framework's run loop makes its wake-up pair non-blocking,
// its message queue a plain pair. While refusing, the first fails as with no descriptors left.
extern "C" int socketpair(int domain, int type, int protocol, int pair[2]) noexcept
{
    if (refuseWakeUpPairs.load() && (type & SOCK_NONBLOCK) != 0)
    {
        ++wakeUpPairsRefused;
        errno = EMFILE;
        return -1;
    }
    return static_cast<int>(syscall(SYS_socketpair, domain, type, protocol, pair));
}

namespace
{

void say(const std::string& line)
{
    std::cout << "message thread: " << line << std::endl;
}

// Runs the work on the message thread and waits for it; false if it did not run within 5 s.
bool onMessageThread(std::function<void()> work)
{
    juce::WaitableEvent done;
    juce::MessageManager::callAsync(
        [&done, work]
        {
            work();
            done.signal();
        });
    return done.wait(5000);
}

// Whether the thread sleeps in poll(), as the kernel says.
bool sleepsInPoll(pid_t thread)
{
    const auto wchan = juce::File("/proc/self/task/" + juce::String(thread) + "/wchan").loadFileAsString();
    return wchan.contains("poll");
}

int newFd()
{
    const juce::ScopedJuceInitialiser_GUI juce;
    juce::MessageThread thread;

    pid_t messageThread = 0;
    if (!onMessageThread([&] { messageThread = gettid(); }))
    {
        say("message not delivered within 5 s");
        return 1;
    }
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (!sleepsInPoll(messageThread) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    if (!sleepsInPoll(messageThread))
    {
        say("not seen asleep within 5 s");
        return 1;
    }
    say("asleep");

    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return 1;
    juce::WaitableEvent served;
    juce::LinuxEventLoop::registerFdCallback(pipeFds[0],
                                             [&](int fd)
                                             {
                                                 char byte;
                                                 if (read(fd, &byte, 1) == 1)
                                                     served.signal();
                                             });
    const char byte = 1;
    const auto written = write(pipeFds[1], &byte, 1);
    say(written == 1 && served.wait(5000) ? "fd served" : "fd not served within 5 s");

    juce::LinuxEventLoop::unregisterFdCallback(pipeFds[0]);
    close(pipeFds[0]);
    close(pipeFds[1]);
    return 0;
}

int noWakeUpPair()
{
    refuseWakeUpPairs.store(true);
    const juce::ScopedJuceInitialiser_GUI juce;
    refuseWakeUpPairs.store(false);
    say("wake-up pairs refused " + std::to_string(wakeUpPairsRefused.load()));

    auto thread = std::make_unique<juce::MessageThread>();
    if (!onMessageThread([] {}))
    {
        say("message not delivered within 5 s");
        return 1;
    }
    say("message delivered");

    // Long enough for the thread to have gone to sleep; stopping it must end that sleep.
    std::this_thread::sleep_for(200ms);
    juce::WaitableEvent stopped;
    std::thread stopper(
        [&]
        {
            thread->stop();
            stopped.signal();
        });
    if (!stopped.wait(10000))
    {
        say("not stopped within 10 s");
        std::_Exit(1);
    }
    stopper.join();
    say("stopped");
    thread.reset();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const juce::String mode(argc > 1 ? argv[1] : "");
    if (mode == "new-fd")
        return newFd();
    if (mode == "no-wake-up-pair")
        return noWakeUpPair();
    std::cerr << "usage: PluginMessageThreadProbe new-fd | no-wake-up-pair" << std::endl;
    return 2;
}
