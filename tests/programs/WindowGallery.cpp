// The place to look at the plug-in's windows outside a host: the Multiband
// window (about 1000 x 600, its frame given here as an editor of a Multiband
// engine would) over the test processor with its live test signal, and beside
// it the Lite/Standard window of a real processor. Built with the tests, never
// installed.
//
//   WindowGallery [--seconds N] [--standard-layout stereo|5.1|7.1.4|9.1.6]
//
// It prints where things are on the screen ("at <name> x y w h"), so a test
// driving it with xdotool knows where to click. Key "i" in the Multiband window
// sets the crossovers out of order, as a host's automation could; "q" quits.
// "settings shown" reports the Lite/Standard window's settings page on screen.

#include "Engine/PluginEditor.h"
#include "Engine/PluginProcessor.h"
#include "PluginView/Sources/PluginViewLiteAndStandard.h"
#include "UI_LiteAndStandard/Sources/ContentView.h"
#include "UI_Shared/Sources/Constants/ModalPath.h"
#include "UI_Shared/Sources/View/ModalsContainer.h"
#include "PluginView/Sources/PluginViewMultiband.h"
#include "QuarnAudio/QuarnAudioObjC_ObjectFactory.h"
#include "QuarnUI/Sources/View/SpectrumAnalyzer/CrossoverHandlesGeometry.h"
#include "UI_Multiband/Sources/View/ContentView.h"
#include "UI_Multiband/Sources/View/SpectrumAnalyzerView.h"
#include "UI_Multiband/Sources/View/VisualizerContainer.h"
#include "support/MultibandTestBench.h"
#include "support/MessageLoop.h"
#include "support/WindowManagerAtoms.h"
#include "support/WindowTestSupport.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <csignal>
#include <iostream>

namespace
{

std::atomic<bool> quitRequested{false};

void requestQuit(int)
{
    quitRequested = true;
}

void printBounds(const juce::String& name, juce::Rectangle<int> bounds)
{
    std::cout << "at " << name << " " << bounds.getX() << " " << bounds.getY() << " " << bounds.getWidth()
              << " " << bounds.getHeight() << std::endl;
}

// A top-level window without decoration hosting one view at a fixed place.
class GalleryWindow : public juce::Component
{
public:
    GalleryWindow(const juce::String& name, juce::Component& content, juce::Rectangle<int> screenBounds)
    {
        setName(name);
        setOpaque(true);
        addAndMakeVisible(content);
        setBounds(screenBounds);
        content.setBounds(getLocalBounds());
        addToDesktop(juce::ComponentPeer::windowAppearsOnTaskbar);
        setVisible(true);
    }
    ~GalleryWindow() override { removeFromDesktop(); }

    void paint(juce::Graphics& g) override { g.fillAll(juce::Colours::black); }
    std::function<bool(const juce::KeyPress&)> onKey;
    bool keyPressed(const juce::KeyPress& key) override { return onKey && onKey(key); }
};

// Calls its function on the message thread at the timer's rate.
struct Watch : juce::Timer
{
    std::function<void()> check;
    void timerCallback() override { check(); }
};

} // namespace

int main(int argc, char** argv)
{
    double seconds = 0.0;
    juce::AudioChannelSet standardLayout = juce::AudioChannelSet::stereo();
    for (int i = 1; i + 1 < argc; ++i)
    {
        const juce::String option(argv[i]), value(argv[i + 1]);
        if (option == "--seconds")
            seconds = value.getDoubleValue();
        if (option == "--standard-layout")
            standardLayout = value == "5.1"     ? juce::AudioChannelSet::create5point1()
                             : value == "7.1.4" ? juce::AudioChannelSet::create7point1point4()
                             : value == "9.1.6" ? juce::AudioChannelSet::create9point1point6()
                                                : juce::AudioChannelSet::stereo();
    }

    auto* heldDisplay = kelvane::test::internWindowManagerAtoms();
    if (heldDisplay == nullptr)
    {
        std::cout << "no display" << std::endl;
        return 2;
    }
    std::signal(SIGTERM, requestQuit);
    std::signal(SIGINT, requestQuit);

    juce::ScopedJuceInitialiser_GUI juce;
    {
        // The Multiband window over the test processor playing its signal.
        kelvane::test::MultibandTestBench bench;
        auto multiband = std::make_unique<Lumbrell_PluginView::PluginViewMultiband>(
            juce::Rectangle<int>(0, 0, 1000, 600), bench.processorObject(), bench.editorObject(),
            kelvane::QuarnAudioObjC_ObjectFactory::instance());
        GalleryWindow multibandWindow("Multiband", *multiband, {0, 0, 1000, 600});
        multibandWindow.setWantsKeyboardFocus(true);
        multibandWindow.onKey = [&](const juce::KeyPress& key)
        {
            if (key.getTextCharacter() == 'i')
            {
                // As automation would: low-mid above mid-high, outside any handle drag.
                auto& lowMid = bench.processor().global(kelvane::GlobalParameterType::lowMidFreq);
                auto& midHigh = bench.processor().global(kelvane::GlobalParameterType::midHighFreq);
                midHigh.setValueNotifyingHost(0.3f);
                lowMid.setValueNotifyingHost(0.7f);
                return true;
            }
            if (key.getTextCharacter() == 'c')
            {
                // The crossovers as the host sees them, in Hz.
                auto& lowMid = bench.processor().global(kelvane::GlobalParameterType::lowMidFreq);
                auto& midHigh = bench.processor().global(kelvane::GlobalParameterType::midHighFreq);
                std::cout << "crossovers " << lowMid.convertFrom0to1(lowMid.getValue()) << " "
                          << midHigh.convertFrom0to1(midHigh.getValue()) << std::endl;
                return true;
            }
            if (key.getTextCharacter() == 'q')
            {
                quitRequested = true;
                return true;
            }
            return false;
        };

        // The Lite/Standard window: the editor of a real processor, as a host opens it.
        kelvane::PluginProcessor<kelvane::Edition::standard> standard;
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add(standardLayout);
        layout.outputBuses.add(standardLayout);
        standard.setBusesLayout(layout);
        standard.setRateAndBufferSizeDetails(48000.0, 512);
        standard.prepareToPlay(48000.0, 512);
        std::unique_ptr<juce::AudioProcessorEditor> editor(standard.createEditorIfNeeded());
        const auto editorSize = editor != nullptr ? editor->getBounds() : juce::Rectangle<int>(700, 450);
        std::unique_ptr<GalleryWindow> standardWindow;
        if (editor != nullptr)
            standardWindow =
                std::make_unique<GalleryWindow>("Lite/Standard", *editor, editorSize.withPosition(1010, 0));

        multibandWindow.grabKeyboardFocus();
        // Positions are printed once both windows are on the screen.
        kelvane::test::waitUntilOnScreen("Multiband");
        if (standardWindow != nullptr)
            kelvane::test::waitUntilOnScreen("Lite/Standard");
        kelvane::test::pumpPending();

        auto& content = multiband->contentView();
        printBounds("multiband", multibandWindow.getScreenBounds());
        if (standardWindow != nullptr)
            printBounds("standard", standardWindow->getScreenBounds());
        if (auto* spectrum = content.spectrumView())
        {
            printBounds("spectrum", spectrum->getScreenBounds());
            const auto plot = spectrum->plotScreenBounds();
            printBounds("plot", plot);
            // The crossover handles' tabs: the top quarter of the plot at each crossover.
            const auto tab = [&](kelvane::GlobalParameterType type)
            {
                auto& parameter = bench.processor().global(type);
                const auto x = plot.getX() +
                               juce::roundToInt(QuarnUI::SpectrumAnalyzer::CrossoverHandlesGeometry::position(
                                                    parameter.convertFrom0to1(parameter.getValue())) *
                                                plot.getWidth());
                return juce::Rectangle<int>(x - 5, plot.getY(), 10, plot.getHeight() / 4);
            };
            printBounds("lowmid", tab(kelvane::GlobalParameterType::lowMidFreq));
            printBounds("midhigh", tab(kelvane::GlobalParameterType::midHighFreq));
        }
        if (auto* visualizer = content.visualizerContainer())
        {
            printBounds("levels", visualizer->levelsButton().getScreenBounds());
            printBounds("soundfield", visualizer->soundfieldButton().getScreenBounds());
        }
        std::cout << "ready" << std::endl;

        const auto start = juce::Time::getMillisecondCounterHiRes();
        bool warningReported = false;
        bool metersReported = false;
        bool settingsReported = false;
        // The message loop sleeps until something happens, as an application's does; the
        // reports and the end are looked at 20 times a second.
        Watch watch;
        watch.check = [&]
        {
            if (quitRequested ||
                (seconds > 0.0 && juce::Time::getMillisecondCounterHiRes() - start >= seconds * 1000.0))
            {
                watch.stopTimer();
                juce::MessageManager::getInstance()->stopDispatchLoop();
                return;
            }
            auto* spectrum = content.spectrumView();
            const auto warningShown = spectrum != nullptr && spectrum->warning() != nullptr;
            // Reported once the meters are really on screen, so a slow build (sanitizers) is not
            // photographed before the switch has been drawn.
            auto* visualizer = content.visualizerContainer();
            const auto metersShown = visualizer != nullptr && visualizer->inputMeter() != nullptr &&
                                     visualizer->outputMeter() != nullptr;
            auto* standardView = editor != nullptr
                                     ? dynamic_cast<Lumbrell_PluginView::PluginViewLiteAndStandard*>(
                                           static_cast<kelvane::PluginEditor&>(*editor).getEntryView())
                                     : nullptr;
            const auto settingsShown =
                standardView != nullptr &&
                standardView->contentView().modals().currentPage() == UI_Shared::ModalPath::settings;
            if (settingsShown != settingsReported)
            {
                settingsReported = settingsShown;
                std::cout << "settings " << (settingsShown ? "shown" : "gone") << std::endl;
            }
            if (metersShown != metersReported)
            {
                metersReported = metersShown;
                std::cout << "meters " << (metersShown ? "shown" : "gone") << std::endl;
            }
            if (warningShown != warningReported)
            {
                warningReported = warningShown;
                std::cout << "warning " << (warningShown ? "shown" : "gone") << std::endl;
                if (warningShown)
                    printBounds("fix", spectrum->warning()->getFixButton().getScreenBounds());
            }
        };
        watch.startTimer(50);
        juce::MessageManager::getInstance()->runDispatchLoop();

        // As a host closes the window: the editor goes first, then the view.
        bench.closeEditor();
        standardWindow.reset();
        editor.reset();
        multiband.reset();
    }
    std::cout << "closed" << std::endl;
    return 0;
}
