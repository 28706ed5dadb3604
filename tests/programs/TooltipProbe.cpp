// Shows the Standard window in a real window, rests the pointer outside it, then
// on the information button and outside again, and says what the tooltip
// machinery did meanwhile. Run it on a throw-away X display: it moves the
// pointer. Given a file name, saves a screenshot with the tip showing there.
//
// Prints
//   tooltip: outside: tooltip window none|present
//   tooltip: inside: tip shown "<text>" | no tip within 10 s
//   tooltip: left: tooltip window gone | tooltip window still there after 5 s

#include "Engine/PluginEditor.h"
#include "Engine/PluginProcessor.h"
#include "support/MessageLoop.h"
#include "support/WindowManagerAtoms.h"
#include "support/WindowTestSupport.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <memory>

namespace
{

using namespace std::chrono_literals;

// The editor inside a plain window, as the Standalone holds it.
struct Backdrop : juce::Component
{
    Backdrop() { setOpaque(true); }
    void paint(juce::Graphics& g) override { g.fillAll(juce::Colours::black); }
};

juce::TooltipWindow* tooltipWindowIn(juce::Component& view)
{
    for (auto* child : view.getChildren())
        if (auto* window = dynamic_cast<juce::TooltipWindow*>(child))
            return window;
    return nullptr;
}

juce::Component* findTooltipClient(juce::Component& parent, const juce::String& text)
{
    for (auto* child : parent.getChildren())
    {
        if (auto* client = dynamic_cast<juce::TooltipClient*>(child);
            client != nullptr && client->getTooltip() == text)
            return child;
        if (auto* found = findTooltipClient(*child, text))
            return found;
    }
    return nullptr;
}

int probe(const juce::String& screenshot)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    kelvane::PluginProcessor<kelvane::Edition::standard> processor;
    kelvane::test::pumpPending();
    std::unique_ptr<juce::AudioProcessorEditor> editor(processor.createEditor());
    auto* view = dynamic_cast<kelvane::PluginEditor&>(*editor).getEntryView();
    Backdrop window;
    window.addAndMakeVisible(*editor);
    window.setBounds(100, 100, editor->getWidth(), editor->getHeight());
    kelvane::test::xdotool("mousemove 20 20");
    if (view == nullptr || !kelvane::test::showOnScreen(window, "TooltipProbe"))
    {
        std::cout << "tooltip: the window did not show" << std::endl;
        return 1;
    }
    // Tips show only while the application is active: without a window
    // manager, the window takes the focus itself.
    window.toFront(true);
    kelvane::test::pumpUntil([] { return juce::Process::isForegroundProcess(); }, 10s);

    // The window gives its image back 3 s after its last paint; then nothing is left to do.
    std::cout << "tooltip: outside: tooltip window "
              << (tooltipWindowIn(*view) != nullptr ? "present" : "none") << std::endl;

    const juce::String help = "Information about this plugin";
    auto* button = findTooltipClient(*view, help);
    if (button == nullptr)
    {
        std::cout << "tooltip: no information button" << std::endl;
        return 1;
    }
    const auto centre = button->getScreenBounds().getCentre();
    kelvane::test::xdotool("mousemove " + juce::String(centre.x) + " " + juce::String(centre.y));
    const auto shown = kelvane::test::pumpUntil(
        [&]
        {
            auto* window = tooltipWindowIn(*view);
            return window != nullptr && window->isVisible();
        },
        10s);
    if (shown)
    {
        auto* under = juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse();
        auto* window = tooltipWindowIn(*view);
        std::cout << "tooltip: inside: tip shown \""
                  << (under != nullptr ? window->getTipFor(*under) : juce::String()) << "\"" << std::endl;
        if (screenshot.isNotEmpty())
        {
            kelvane::test::pumpFor(300ms);
            std::system(("import -window root '" + screenshot + "'").toRawUTF8());
        }
    }
    else
    {
        std::cout << "tooltip: inside: no tip within 10 s" << std::endl;
    }

    kelvane::test::xdotool("mousemove 20 20");
    std::cout << "tooltip: left: "
              << (kelvane::test::pumpUntil([&] { return tooltipWindowIn(*view) == nullptr; }, 5s)
                      ? "tooltip window gone"
                      : "tooltip window still there after 5 s")
              << std::endl;

    window.removeFromDesktop();
    window.removeChildComponent(editor.get());
    editor.reset();
    kelvane::test::pumpPending();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    auto* heldDisplay = kelvane::test::internWindowManagerAtoms();
    if (heldDisplay == nullptr)
    {
        std::cout << "tooltip: no display" << std::endl;
        return 2;
    }
    const auto result = probe(argc > 1 ? juce::String(argv[1]) : juce::String());
    kelvane::test::closeWindowManagerAtomsConnection(heldDisplay);
    return result;
}
