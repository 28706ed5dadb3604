// Shows a window that paints once and then rests, and says whether the window
// gave its image back about 3 s after that paint, how often the framework's
// timer thread wakes while nothing in the process asks for a timer, whether a
// repaint asked for at rest still paints, and whether a vblank listener added
// at rest is called. Run it on a throw-away X display.
//
// Prints
//   at rest: image shared | image not shared (the X server shares no memory)
//   at rest: image given back | image kept 4 s after the last paint
//   at rest: timer thread woke <n> times in 2 s
//   at rest: repaint painted | repaint not painted within 5 s
//   at rest: vblank listener called | vblank listener not called within 5 s

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "support/MessageLoop.h"
#include "support/WindowManagerAtoms.h"
#include "support/WindowTestSupport.h"

#include <atomic>
#include <chrono>
#include <iostream>

namespace
{

using namespace std::chrono_literals;

class PaintCounter : public juce::Component
{
public:
    int paints() const noexcept { return count; }

    void paint(juce::Graphics& g) override
    {
        ++count;
        g.fillAll(juce::Colours::darkslategrey);
    }

private:
    int count = 0;
};

// The voluntary context switches of this process's thread of that name; -1 if none.
long sleepsOfThreadNamed(const juce::String& name)
{
    for (const auto& task : juce::File("/proc/self/task").findChildFiles(juce::File::findDirectories, false))
    {
        if (task.getChildFile("comm").loadFileAsString().trim() != name)
            continue;
        juce::StringArray lines;
        lines.addLines(task.getChildFile("status").loadFileAsString());
        for (const auto& line : lines)
            if (line.startsWith("voluntary_ctxt_switches:"))
                return line.fromFirstOccurrenceOf(":", false, false).trim().getLargeIntValue();
    }
    return -1;
}

// The System V shared-memory segments this process has attached. A window paints into
// an image in one of them when the X server shares memory with it, as Xvfb does.
int sharedSegmentsAttached()
{
    int segments = 0;
    for (const auto& line : juce::StringArray::fromLines(juce::File("/proc/self/maps").loadFileAsString()))
        if (line.contains("/SYSV"))
            ++segments;
    return segments;
}

int probe()
{
    const juce::ScopedJuceInitialiser_GUI juce;
    PaintCounter window;
    window.setBounds(100, 100, 200, 200);
    const auto segmentsBefore = sharedSegmentsAttached();
    if (!kelvane::test::showOnScreen(window, "WindowAtRestProbe") ||
        !kelvane::test::pumpUntil([&] { return window.paints() > 0; }))
    {
        std::cout << "at rest: the window did not show" << std::endl;
        return 1;
    }
    std::cout << "at rest: "
              << (sharedSegmentsAttached() > segmentsBefore ? "image shared" : "image not shared")
              << std::endl;

    // The window gives its image back 3 s after its last paint; then nothing is left to do.
    kelvane::test::pumpFor(4s);
    std::cout << "at rest: "
              << (sharedSegmentsAttached() == segmentsBefore ? "image given back"
                                                             : "image kept 4 s after the last paint")
              << std::endl;
    const auto before = sleepsOfThreadNamed("JUCE Timer");
    kelvane::test::pumpFor(2s);
    const auto after = sleepsOfThreadNamed("JUCE Timer");
    std::cout << "at rest: timer thread woke " << (before < 0 || after < 0 ? -1 : after - before)
              << " times in 2 s" << std::endl;

    const auto paints = window.paints();
    window.repaint();
    std::cout << "at rest: "
              << (kelvane::test::pumpUntil([&] { return window.paints() > paints; }, 5s)
                      ? "repaint painted"
                      : "repaint not painted within 5 s")
              << std::endl;

    std::atomic<int> vblanks{0};
    {
        const juce::VBlankAttachment attachment(&window, [&] { ++vblanks; });
        std::cout << "at rest: "
                  << (kelvane::test::pumpUntil([&] { return vblanks.load() >= 3; }, 5s)
                          ? "vblank listener called"
                          : "vblank listener not called within 5 s")
                  << std::endl;
    }
    window.removeFromDesktop();
    return 0;
}

} // namespace

int main()
{
    auto* heldDisplay = kelvane::test::internWindowManagerAtoms();
    if (heldDisplay == nullptr)
    {
        std::cout << "at rest: no display" << std::endl;
        return 2;
    }
    const auto result = probe();
    kelvane::test::closeWindowManagerAtomsConnection(heldDisplay);
    return result;
}
