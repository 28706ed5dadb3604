// Shows a float parameter panel in a real window on the X display of the
// environment, drags, double-clicks and types into it with xdotool, and prints
// the parameter calls of each action after "action". Saves a screenshot of the
// typing field when given a file name, and, before and after the typing, how
// many text editors the window holds and whether the framework polls the
// pointer. Run it on a throw-away Xvfb display: it moves the pointer and types.

#include "QuarnUI/RecordingParameter.h"
#include "QuarnUI/Sources/Components/ParameterPanels/FloatParameterPanel.h"
#include "QuarnUI/Sources/Theme/Color.h"
#include "QuarnUI/Sources/Theme/QuarnLookAndFeel.h"
#include "support/MessageLoop.h"
#include "support/WindowManagerAtoms.h"
#include "support/WindowTestSupport.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

namespace
{

void xdotool(const juce::String& arguments)
{
    kelvane::test::xdotool(arguments);
}

struct Backdrop : juce::Component
{
    void paint(juce::Graphics& g) override { g.fillAll(QuarnUI::Color::background()); }
};

} // namespace

int main(int argc, char** argv)
{
    auto* heldDisplay = kelvane::test::internWindowManagerAtoms();
    if (heldDisplay == nullptr)
    {
        std::cout << "no display" << std::endl;
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    {
        QuarnUI::QuarnLookAndFeel look;
        Backdrop window;
        window.setLookAndFeel(&look);
        auto parameter = std::make_shared<QuarnUI::test::RecordingParameter>();
        QuarnUI::FloatParameterPanel panel(parameter);
        window.addAndMakeVisible(panel);
        panel.setBounds(0, 0, 400, 58);
        window.setBounds(100, 100, 400, 58);
        if (!kelvane::test::showOnScreen(window, "ParameterPanelWindowProbe"))
            std::cout << "the window did not show" << std::endl;

        // At rest: how many text editors the window holds and whether the
        // framework polls the pointer.
        const auto reportRest = [&](const char* when)
        {
            kelvane::test::pumpFor(std::chrono::milliseconds(300));
            std::cout << "action at rest " << when << ": " << kelvane::test::textEditorsIn(window)
                      << " text editors, pointer poll "
                      << (kelvane::test::desktopPollsThePointer() ? "running" : "stopped") << std::endl;
        };
        reportRest("before typing");

        auto& view = panel.getView();
        auto& slider = view.getSlider().getSliderBase();
        const auto onScreen = [&](juce::Component& c, juce::Point<double> local)
        { return c.localPointToGlobal(local.roundToInt()); };
        const auto trackAt = [&](double share)
        {
            const auto r = slider.regionBounds();
            return onScreen(slider, {r.getX() + share * r.getWidth(), r.getCentreY()});
        };
        const auto moveTo = [](juce::Point<int> p)
        { return "mousemove " + juce::String(p.x) + " " + juce::String(p.y); };
        // Prints the calls once the action's last one has arrived (or after 20 s).
        const auto report = [&](const char* action, const std::function<bool(const juce::String&)>& complete)
        {
            kelvane::test::pumpUntil([&] { return complete(parameter->writes().joinIntoString(", ")); },
                                     std::chrono::milliseconds(20000));
            kelvane::test::pumpPending();
            std::cout << "action " << action << ": " << parameter->writes().joinIntoString(", ") << std::endl;
            parameter->calls.clear();
        };

        // Drag the triangle from a quarter to half way.
        xdotool(moveTo(trackAt(0.25)));
        xdotool("mousedown 1");
        xdotool(moveTo(trackAt(0.35)));
        xdotool(moveTo(trackAt(0.5)));
        xdotool("mouseup 1");
        // The calls hold that many gesture ends.
        const auto ends = [](int count)
        {
            return [count](const juce::String& calls)
            {
                int n = 0;
                for (const auto& call : juce::StringArray::fromTokens(calls, ",", ""))
                    n += call.trim() == "end" ? 1 : 0;
                return n >= count;
            };
        };
        report("drag", ends(1));

        // Double-click the triangle: back to the default.
        kelvane::test::letTheDoubleClickTimePass();
        xdotool(moveTo(trackAt(0.5)));
        xdotool("click --repeat 2 --delay 80 1");
        report("double-click", ends(2));

        // Click the value text, type, Return.
        kelvane::test::letTheDoubleClickTimePass();
        auto& text = view.getValueText();
        xdotool(moveTo(onScreen(text, text.getLocalBounds().getCentre().toDouble())));
        xdotool("click 1");
        xdotool("key ctrl+a");
        xdotool("type 40");
        kelvane::test::pumpUntil(
            [&] { return view.getTextField() != nullptr && view.getTextField()->getText() == "40"; },
            std::chrono::milliseconds(20000));
        if (argc > 1)
        {
            juce::PNGImageFormat png;
            juce::File file(argv[1]);
            file.deleteFile();
            juce::FileOutputStream out(file);
            png.writeImageToStream(window.createComponentSnapshot(window.getLocalBounds(), true, 2.0f), out);
        }
        xdotool("key Return");
        report("typed", [](const juce::String& calls) { return calls.isNotEmpty(); });
        reportRest("after typing");

        window.removeFromDesktop();
        window.setLookAndFeel(nullptr);
    }
    kelvane::test::closeWindowManagerAtomsConnection(heldDisplay);
    return 0;
}
