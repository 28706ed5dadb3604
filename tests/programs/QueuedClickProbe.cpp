// Puts a click into Xlib's queue the way a busy message thread does, and says
// whether the framework's event loop answers it. Run it on a throw-away X
// display: it moves the pointer and clicks.
//
// Usage: QueuedClickProbe <loop>, the loop one of
//   application    the Standalone's: the framework's dispatch loop, which sleeps in poll()
//   plugin-thread  the plug-in clients' own message thread (VST3's until the host hands
//                  over its run loop; LV2's while no window is open)
//   host-run-loop  a host's run loop (VST3's IRunLoop): the host polls the plug-in's fds
//                  itself and calls in for each one that is readable
//   host-idle      an LV2 window's loop: the host calls in through ui:idleInterface about
//                  30 times a second and sleeps in between on its own; each call handles
//                  what is pending without waiting (the framework's HostDrivenEventLoop)
//
// A message on the message thread clicks through a second X connection and waits
// until the server has handled the click, then asks the server where the pointer
// is on the framework's own connection, as the tooltip window's timer does. The
// reply comes after the click, so Xlib reads the click into its queue and leaves
// the connection's socket empty; no further X event comes. Prints
//   <loop>: queued <n>, socket empty|readable
//   <loop>: answered after <ms> ms | no answer within 1000 ms
// and, when a host's call returns with events left in Xlib's queue,
//   <loop>: a host call left <n> events in Xlib's queue

#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>
// After the framework's headers: the plug-in clients' message thread, and what a
// VST3 host's run loop sees of the plug-in's fds.
#include <juce_audio_plugin_client/utility/juce_LinuxMessageThread.h>
#include <juce_events/native/juce_linux_EventLoopInternal.h>

#include "support/MessageLoop.h"
#include "support/WindowManagerAtoms.h"
#include "support/WindowTestSupport.h"

#include <dlfcn.h>
#include <poll.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

namespace
{

using Clock = std::chrono::steady_clock;
constexpr auto answerDeadline = std::chrono::milliseconds(1000);

// A second connection to the X server that moves the pointer and clicks through
// the XTest extension; each call returns once the server has handled it.
class FakeInput
{
public:
    FakeInput() : x11(dlopen("libX11.so.6", RTLD_NOW)), xtst(dlopen("libXtst.so.6", RTLD_NOW))
    {
        if (x11 == nullptr || xtst == nullptr)
            return;
        openDisplay = reinterpret_cast<decltype(openDisplay)>(dlsym(x11, "XOpenDisplay"));
        closeDisplay = reinterpret_cast<decltype(closeDisplay)>(dlsym(x11, "XCloseDisplay"));
        sync = reinterpret_cast<decltype(sync)>(dlsym(x11, "XSync"));
        fakeMotion = reinterpret_cast<decltype(fakeMotion)>(dlsym(xtst, "XTestFakeMotionEvent"));
        fakeButton = reinterpret_cast<decltype(fakeButton)>(dlsym(xtst, "XTestFakeButtonEvent"));
        if (openDisplay != nullptr && closeDisplay != nullptr && sync != nullptr && fakeMotion != nullptr &&
            fakeButton != nullptr)
            display = openDisplay(nullptr);
    }

    ~FakeInput()
    {
        if (display != nullptr)
            closeDisplay(display);
        if (xtst != nullptr)
            dlclose(xtst);
        if (x11 != nullptr)
            dlclose(x11);
    }

    FakeInput(const FakeInput&) = delete;
    FakeInput& operator=(const FakeInput&) = delete;

    bool isOpen() const { return display != nullptr; }

    void moveTo(juce::Point<int> position)
    {
        fakeMotion(display, -1, position.x, position.y, 0);
        sync(display, False);
    }

    void click()
    {
        fakeButton(display, 1, True, 0);
        fakeButton(display, 1, False, 0);
        sync(display, False);
    }

private:
    void* x11;
    void* xtst;
    ::Display* (*openDisplay)(const char*) = nullptr;
    int (*closeDisplay)(::Display*) = nullptr;
    int (*sync)(::Display*, Bool) = nullptr;
    int (*fakeMotion)(::Display*, int, int, int, unsigned long) = nullptr;
    int (*fakeButton)(::Display*, unsigned int, Bool, unsigned long) = nullptr;
    ::Display* display = nullptr;
};

// The window: a plain opaque square that notes when it is pressed.
class ClickTarget : public juce::Component
{
public:
    ClickTarget() { setOpaque(true); }

    std::function<void()> onPress;

    void paint(juce::Graphics& g) override { g.fillAll(juce::Colours::darkgrey); }

    void mouseDown(const juce::MouseEvent&) override
    {
        pressedAt.store(Clock::now());
        if (onPress)
            onPress();
    }

    bool wasPressed() const { return pressedAt.load() != Clock::time_point{}; }
    Clock::time_point whenPressed() const { return pressedAt.load(); }

private:
    std::atomic<Clock::time_point> pressedAt{};
};

int eventsInXlibsQueue()
{
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    return juce::X11Symbols::getInstance()->xEventsQueued(display, QueuedAlready);
}

bool socketReadable()
{
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    pollfd connection{juce::X11Symbols::getInstance()->xConnectionNumber(display), POLLIN, 0};
    return poll(&connection, 1, 0) > 0;
}

// Made on the message thread: the click ends up in Xlib's queue, its socket empty.
struct QueuedClick
{
    FakeInput& input;
    std::atomic<bool> made{false};
    Clock::time_point madeAt;
    int queued = 0;
    bool readable = false;

    void make()
    {
        input.click();
        juce::Desktop::getMousePosition();
        madeAt = Clock::now();
        queued = eventsInXlibsQueue();
        readable = socketReadable();
        made.store(true);
    }

    bool pastDeadline() const { return made.load() && Clock::now() > madeAt + answerDeadline; }
};

// The Standalone's loop: the framework's dispatch loop until a stop message,
// sent by the press or at the deadline.
struct LoopStopper : juce::Timer
{
    void timerCallback() override
    {
        stopTimer();
        juce::MessageManager::getInstance()->stopDispatchLoop();
    }
};

void runApplicationLoop(QueuedClick& click, ClickTarget& target)
{
    LoopStopper deadline;
    target.onPress = [] { juce::MessageManager::getInstance()->stopDispatchLoop(); };
    juce::MessageManager::callAsync(
        [&click, &deadline]
        {
            click.make();
            deadline.startTimer(static_cast<int>(answerDeadline.count()) + 100);
        });
    juce::MessageManager::getInstance()->runDispatchLoop();
    deadline.stopTimer();
}

// The plug-in clients' message thread takes over the message loop, as in a
// plug-in; this thread waits, as the host's does.
void runPluginThread(QueuedClick& click, ClickTarget& target)
{
    {
        const juce::SharedResourcePointer<juce::MessageThread> messageThread;
        juce::MessageManager::callAsync([&click] { click.make(); });
        const auto giveUp = Clock::now() + std::chrono::seconds(20);
        while (!target.wasPressed() && !click.pastDeadline() && Clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
}

// Says, once, that a host's call into the plug-in returned with events in Xlib's queue.
void noteEventsLeft(const std::string& loop, bool& noted)
{
    const auto left = eventsInXlibsQueue();
    if (left > 0 && !noted)
    {
        std::cout << loop << ": a host call left " << left << " events in Xlib's queue" << std::endl;
        noted = true;
    }
}

// A host's run loop: it sleeps in poll() on the fds the plug-in registered and
// calls in for each readable one, as a VST3 host does through the plug-in's event
// handler; it never runs the framework's own loop.
void runHostRunLoop(QueuedClick& click, ClickTarget& target, const std::string& loop)
{
    juce::MessageManager::callAsync([&click] { click.make(); });
    const auto giveUp = Clock::now() + std::chrono::seconds(20);
    bool leftNoted = false;
    while (!target.wasPressed() && !click.pastDeadline() && Clock::now() < giveUp)
    {
        std::vector<pollfd> fds;
        for (auto fd : juce::LinuxEventLoopInternal::getRegisteredFds())
            fds.push_back({fd, POLLIN, 0});
        poll(fds.data(), static_cast<nfds_t>(fds.size()), 50);
        for (const auto& fd : fds)
        {
            if (fd.revents == 0)
                continue;
            juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd(fd.fd);
            noteEventsLeft(loop, leftNoted);
        }
    }
}

// An LV2 host's idle calls: while an LV2 window is open, the framework's
// host-driven loop stops the clients' message thread and the host's thread is
// the message thread. The host never looks at the plug-in's fds.
void runHostIdle(QueuedClick& click, ClickTarget& target, const std::string& loop)
{
    {
        const juce::SharedResourcePointer<juce::HostDrivenEventLoop> hostLoop;
        juce::MessageManager::callAsync([&click] { click.make(); });
        const auto giveUp = Clock::now() + std::chrono::seconds(20);
        bool leftNoted = false;
        while (!target.wasPressed() && !click.pastDeadline() && Clock::now() < giveUp)
        {
            hostLoop->processPendingEvents();
            noteEventsLeft(loop, leftNoted);
            std::this_thread::sleep_for(std::chrono::milliseconds(33));
        }
    }
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
}

// Shows the window, queues the click and runs the loop; prints what happened.
int probe(const std::string& loop)
{
    FakeInput input;
    if (!input.isOpen())
    {
        std::cout << loop << ": no XTest extension" << std::endl;
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI juce;
    ClickTarget target;
    target.setBounds(100, 100, 200, 200);
    if (!kelvane::test::showOnScreen(target, "QueuedClickProbe"))
    {
        std::cout << loop << ": the window did not show" << std::endl;
        return 1;
    }
    // The window settles: its first paint, the pointer's arrival.
    input.moveTo(target.getScreenBounds().getCentre());
    kelvane::test::pumpFor(std::chrono::milliseconds(500));

    QueuedClick click{input};
    if (loop == "application")
        runApplicationLoop(click, target);
    else if (loop == "plugin-thread")
        runPluginThread(click, target);
    else if (loop == "host-idle")
        runHostIdle(click, target, loop);
    else
        runHostRunLoop(click, target, loop);
    target.removeFromDesktop();

    if (!click.made.load())
    {
        std::cout << loop << ": the click was never made" << std::endl;
        return 1;
    }
    std::cout << loop << ": queued " << click.queued << ", socket " << (click.readable ? "readable" : "empty")
              << std::endl;
    const auto answeredIn = target.whenPressed() - click.madeAt;
    if (target.wasPressed() && answeredIn <= answerDeadline)
        std::cout << loop << ": answered after "
                  << std::chrono::duration_cast<std::chrono::milliseconds>(answeredIn).count() << " ms"
                  << std::endl;
    else
        std::cout << loop << ": no answer within " << answerDeadline.count() << " ms" << std::endl;
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string loop = argc > 1 ? argv[1] : "";
    if (loop != "application" && loop != "plugin-thread" && loop != "host-run-loop" && loop != "host-idle")
    {
        std::cout << "usage: QueuedClickProbe application|plugin-thread|host-run-loop|host-idle" << std::endl;
        return 2;
    }

    auto* heldDisplay = kelvane::test::internWindowManagerAtoms();
    if (heldDisplay == nullptr)
    {
        std::cout << loop << ": no display" << std::endl;
        return 2;
    }
    const auto result = probe(loop);
    kelvane::test::closeWindowManagerAtomsConnection(heldDisplay);
    return result;
}
