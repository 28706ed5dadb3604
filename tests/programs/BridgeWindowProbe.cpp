// Shows a view with a mouse-event bridge in a real window on the X display
// of the environment, clicks it with xdotool and prints what the bridge
// reported, one gesture per line after "gesture". Run it on a throw-away
// Xvfb display: it moves the pointer.

#include "QuarnUI/Sources/MouseEvents/MouseEventBridge.h"
#include "QuarnUI/Sources/Theme/QuarnLookAndFeel.h"
#include "support/MessageLoop.h"
#include "support/WindowManagerAtoms.h"
#include "support/WindowTestSupport.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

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
    if (!kelvane::test::showOnScreen(window, "BridgeWindowProbe"))
        std::cout << "the window did not show" << std::endl;

    const auto at = window.getScreenBounds().getPosition() + juce::Point<int>(50, 25);
    kelvane::test::xdotool("mousemove " + juce::String(at.x) + " " + juce::String(at.y));

    // Each gesture with the number of releases ("up") and command clicks it ends
    // with: the line is printed once they have arrived (or after 20 s).
    const std::pair<const char*, int> gestures[] = {
        {"click 1", 1},
        {"keydown ctrl click 1 keyup ctrl", 1},
        {"click --repeat 2 --delay 80 1", 2},
        {"keydown ctrl keydown shift click 1 keyup shift keyup ctrl", 1},
        {"keydown ctrl click --repeat 2 --delay 80 1 keyup ctrl", 2},
    };
    for (const auto& [clicks, endings] : gestures)
    {
        kelvane::test::letTheDoubleClickTimePass();
        gesture.clear();
        kelvane::test::xdotool(clicks);
        kelvane::test::pumpUntil(
            [&, endings = endings]
            {
                int n = 0;
                for (const auto& event : gesture)
                    n += event.startsWith("up@") || event.startsWith("command@") ? 1 : 0;
                return n >= endings;
            },
            std::chrono::milliseconds(20000));
        kelvane::test::pumpPending();
        std::cout << "gesture " << gesture.joinIntoString(" ") << std::endl;
    }

    bridge.reset();
    window.removeFromDesktop();
    window.setLookAndFeel(nullptr);
    kelvane::test::closeWindowManagerAtomsConnection(heldDisplay);
    return 0;
}
