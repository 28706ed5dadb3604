// Shows a view with a mouse-event bridge in a real window on the X display
// of the environment, clicks it with xdotool and prints what the bridge
// reported, one gesture per line after "gesture". Run it on a throw-away
// Xvfb display: it moves the pointer.

#include "QuarnUI/Sources/MouseEvents/MouseEventBridge.h"
#include "QuarnUI/Sources/Theme/QuarnLookAndFeel.h"
#include "support/MessageLoop.h"
#include "support/WindowManagerAtoms.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

namespace
{

void xdotool(const juce::String& arguments)
{
    juce::ChildProcess process;
    if (process.start("xdotool " + arguments))
        process.waitForProcessToFinish(5000);
    kelvane::test::pumpFor(std::chrono::milliseconds(400));
}

} // namespace

int main()
{
    auto* heldDisplay = kelvane::test::internWindowManagerAtoms();
    if (heldDisplay == nullptr)
    {
        std::cout << "no display" << std::endl;
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    QuarnUI::QuarnLookAndFeel look;
    juce::Component window, view;
    window.setLookAndFeel(&look);
    window.addAndMakeVisible(view);
    view.setBounds(0, 0, 200, 100);

    juce::StringArray gesture;
    auto note = [&gesture](const char* name)
    {
        return [&gesture, name](const QuarnUI::MouseEvent& e)
        {
            gesture.add(juce::String(name) + "@" + juce::String(e.normalizedLocationInView.x, 2) + "," +
                        juce::String(e.normalizedLocationInView.y, 2));
        };
    };
    auto bridge = QuarnUI::addMouseEventBridge(
        view, {note("down"), note("drag"), note("double"), note("up"), note("command"), note("click")});

    window.setBounds(100, 100, 300, 200);
    window.addToDesktop(0);
    window.setVisible(true);
    kelvane::test::pumpFor(std::chrono::milliseconds(500));

    const auto at = window.getScreenBounds().getPosition() + juce::Point<int>(50, 25);
    xdotool("mousemove " + juce::String(at.x) + " " + juce::String(at.y));

    for (const char* clicks : {"click 1", "keydown ctrl click 1 keyup ctrl", "click --repeat 2 --delay 80 1",
                               "keydown ctrl keydown shift click 1 keyup shift keyup ctrl",
                               "keydown ctrl click --repeat 2 --delay 80 1 keyup ctrl"})
    {
        gesture.clear();
        xdotool(clicks);
        std::cout << "gesture " << gesture.joinIntoString(" ") << std::endl;
    }

    bridge.reset();
    window.removeFromDesktop();
    window.setLookAndFeel(nullptr);
    return 0;
}
