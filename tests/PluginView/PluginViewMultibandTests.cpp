/*
 * Tests the Multiband plugin window built over a test bench's processor and editor. It covers the
 * window's opening state, how the editor's destruction releases the output and input tap readers,
 * what happens when the processor wrapper is already gone, closing while audio runs, and how tab
 * clicks and Escape deal with typing fields and the information card. Each test starts from a
 * fixture that makes a bench with no signal playing and a 1000 by 600 view, and tears them down in
 * a fixed order.
 */
#include "UI_Multiband/MultibandModelFixture.h"

#include "PluginView/Sources/PluginViewMultiband.h"
#include "QuarnAudio/QuarnAudioObjC_ObjectFactory.h"
#include "QuarnUI/Sources/MouseEvents/ProToolsWindowActivationArea.h"
#include "QuarnUI/Sources/Components/ParameterPanels/FloatParameterPanelView.h"
#include "QuarnUI/Sources/Components/TypingFieldWatch.h"
#include "UI_Multiband/Sources/View/ContentView.h"
#include "UI_Multiband/Sources/View/ParameterPanelContainer.h"
#include "UI_Multiband/Sources/View/ParameterPanelTabsView.h"
#include "UI_Shared/Sources/View/ModalsContainer.h"
#include "UI_Multiband/Sources/View/SpectrumAnalyzerView.h"
#include "UI_Multiband/Sources/View/VisualizerContainer.h"
#include "support/UITest.h"

namespace kelvane
{
namespace
{

using Lumbrell_PluginView::PluginViewMultiband;
using Reader = UI_Multiband::PluginProcessorWrapper::Reader;

struct PluginViewMultibandTest : ::testing::Test
{
    // Declared before the view, so the bench's processor and editor objects exist when the view's
    // initializer reads them; the signal stays off until a test starts it.
    test::MultibandTestBench bench{test::MultibandTestBench::Options{.playSignal = false}};
    std::unique_ptr<PluginViewMultiband> view =
        std::make_unique<PluginViewMultiband>(juce::Rectangle<int>(0, 0, 1000, 600), bench.processorObject(),
                                              bench.editorObject(), QuarnAudioObjC_ObjectFactory::instance());
    test::ScopedAnimationsOff animationsOff;

    // The body runs before any member is destroyed, so the view goes while the bench and the
    // animation guard still live. Pumping then lets messages posted by the teardown run before the
    // factory is reset.
    ~PluginViewMultibandTest() override
    {
        view.reset();
        test::pumpPending();
        QuarnAudioSwift::Factory::reset();
    }
};

TEST_F(PluginViewMultibandTest, OpensOnTheMainPageWithMidSelectedAtTheGivenFrame)
{
    EXPECT_EQ(view->getBounds(), juce::Rectangle<int>(0, 0, 1000, 600));
    EXPECT_EQ(view->tabState().current(), UI_Multiband::TabState::Tab::mid);
    EXPECT_FALSE(view->contentView().isGroupEditorOpen());
    EXPECT_NE(view->contentView().spectrumView(), nullptr);
    EXPECT_EQ(view->navigator().path(), "/");
    // Both flags start true, so a false afterwards shows that the activation area really wrote it.
    bool clicks = true, childClicks = true;
    view->activationArea().getInterceptsMouseClicks(clicks, childClicks);
    EXPECT_FALSE(clicks);
    EXPECT_NE(view->editorDestructionListener(), nullptr);
    const auto image = test::paintToImage(*view);
    // The painted window is kept as an artefact to look at, not compared.
    test::saveArtefact(image, "multiband-window");
}

TEST_F(PluginViewMultibandTest, TheEditorsDestructionDropsBothTapsAndTheViewLivesOn)
{
    auto wrapper = view->processor();
    ASSERT_TRUE(wrapper->outputTapReader()->isActive());
    ASSERT_TRUE(wrapper->inputTapReader()->isActive());
    // Closing the editor fires the view's destruction listener, which deactivates both readers
    // while the view itself stays alive.
    bench.closeEditor();
    EXPECT_FALSE(wrapper->outputTapReader()->isActive());
    EXPECT_FALSE(wrapper->inputTapReader()->isActive());
    // Still drawn, reading nothing.
    test::paintToImage(*view);
    // Pumping lets whatever the close posted run against a view that still exists.
    test::pumpPending();
}

TEST_F(PluginViewMultibandTest, OutputIsReleasedBeforeInputAndNothingHappensWithoutTheWrapper)
{
    auto wrapper = view->processor();
    std::vector<Reader*> order;
    const auto record = [&](Reader& reader) { order.push_back(&reader); };

    // The callback is built from the wrapper and a per-reader action and then called at once; it
    // must hand over the output reader before the input reader.
    PluginViewMultiband::editorDestructionCallback(wrapper, record)();
    EXPECT_EQ(order,
              (std::vector<Reader*>{wrapper->outputTapReader().get(), wrapper->inputTapReader().get()}));

    order.clear();
    std::weak_ptr<UI_Multiband::PluginProcessorWrapper> gone;
    {
        auto temporary = std::make_shared<UI_Multiband::PluginProcessorWrapper>(
            bench.processorObject(),
            [] { return JUCEWrappersSwift::Factory::shared().makeObjCAudioProcessorParameterListener(); });
        // The temporary goes at the end of the block, so `gone` is expired when the callback is
        // built from it, and `record` must never run.
        gone = temporary;
    }
    PluginViewMultiband::editorDestructionCallback(gone, record)();
    EXPECT_TRUE(order.empty());
}

TEST_F(PluginViewMultibandTest, WithTheWrapperAlreadyGoneTheEditorsDestructionDoesNothing)
{
    // Readers that live on elsewhere keep their taps: the wrapper that owned them
    // went first, and the editor's destruction releases nothing after it.
    const auto output = view->processor()->outputTapReader();
    // These copies keep the readers alive after their wrapper is released.
    const auto input = view->processor()->inputTapReader();
    std::weak_ptr<UI_Multiband::PluginProcessorWrapper> weak = view->processor();
    view->releaseProcessorWrapper();
    // Expiry shows the view held the last owner of the wrapper.
    EXPECT_TRUE(weak.expired());
    ASSERT_TRUE(output->isActive());
    ASSERT_TRUE(input->isActive());
    // With the wrapper gone, closing the editor must leave the readers active.
    bench.closeEditor();
    test::pumpPending();
    EXPECT_TRUE(output->isActive());
    EXPECT_TRUE(input->isActive());
}

// As a host closes the window while the audio runs: the editor first, then
// the view. Until then the meters and the spectrum are fed; afterwards the
// audio goes on and no engine object is left with a listener of the window's.
TEST_F(PluginViewMultibandTest, ClosingWhileTheMetersAndSpectrumAreFedLeavesNothingRegistered)
{
    // The fixture's window is dropped first, so the baseline counts the engine's destruction
    // listeners with no window at all.
    view.reset();
    test::pumpPending();
    const auto withoutWindow = test::destructionListenerCounts(bench.processor());
    view = std::make_unique<PluginViewMultiband>(juce::Rectangle<int>(0, 0, 1000, 600), bench.processorObject(),
                                                 bench.editorObject(), QuarnAudioObjC_ObjectFactory::instance());
    view->sharedStorage().setCurrentVisualizer(UI_Shared::Visualizer::level);
    test::pumpPending();
    // A live window must have registered listeners on the engine, or the final comparison would
    // prove nothing.
    EXPECT_NE(test::destructionListenerCounts(bench.processor()), withoutWindow);

    int spectra = 0;
    // The returned subscription is kept in `spectrum`; while it lives, each published spectrum
    // raises the count.
    auto spectrum = view->processor()->spectrumAnalyzerWrapper()->spectrumPublisher().sink([&] { ++spectra; });
    const auto& output = view->processor()->outputTapReader();
    bench.startSignal();
    ASSERT_TRUE(test::pumpUntil(
        [&]
        {
            const auto read = output->currentAudioBuffer();
            // The wait ends only after 20 blocks, at least one spectrum, and a non-silent read
            // from the output reader.
            return bench.blocksPlayed() >= 20 && spectra > 0 && read.numSamples() > 0 &&
                   read.getMagnitude(0, 0, read.numSamples()) > 0.0f;
        }))
        << "the meters' reader and the spectrum were never fed";

    bench.closeEditor();
    test::pumpPending();
    // The subscription is dropped before the view, so no sink outlives the window it counts for.
    spectrum = {};
    view.reset();
    test::pumpPending();
    const int played = bench.blocksPlayed();
    // Five more blocks must play after the window is gone.
    EXPECT_TRUE(test::pumpUntil([&] { return bench.blocksPlayed() >= played + 5; })) << "the audio stopped";
    bench.stopSignal();
    EXPECT_EQ(test::destructionListenerCounts(bench.processor()), withoutWindow);
}

// The float panels inside a component, depth first.
void floatPanelsIn(juce::Component& c, std::vector<QuarnUI::FloatParameterPanelView*>& found)
{
    // Each component is checked before its children, so panels come out in pre-order.
    if (auto* panel = dynamic_cast<QuarnUI::FloatParameterPanelView*>(&c))
        found.push_back(panel);
    for (auto* child : c.getChildren())
        floatPanelsIn(*child, found);
}

// In a window: a band tab clicked while a panel's typing field is open takes
// that panel away with its field, and the window has none open after it;
// Escape closes the information card.
TEST_F(PluginViewMultibandTest, ATabClickClosesTheOpenFieldAndEscapeClosesTheCard)
{
    // A real window gives the view a peer, through which the Escape key is delivered later.
    test::TestWindow window(*view, juce::Rectangle<int>(0, 0, 1000, 600));
    test::pumpPending();
    std::vector<QuarnUI::FloatParameterPanelView*> panels;
    floatPanelsIn(*view, panels);
    ASSERT_FALSE(panels.empty());
    auto& text = panels.front()->getValueText();
    // Clicking a panel's value text opens its typing field.
    test::mouse::click(text, text.getLocalBounds().getCentre().toFloat());
    ASSERT_TRUE(panels.front()->isTextEditMode());

    auto& tab = view->contentView().panelContainer()->tabsView().tab(UI_Multiband::TabState::Tab::low);
    auto& name = tab.nameButton();
    test::mouse::click(name, name.getLocalBounds().getCentre().toFloat());
    test::pumpPending();
    EXPECT_EQ(view->tabState().current(), UI_Multiband::TabState::Tab::low);
    // The low tab replaces the panels, so no typing field may remain open anywhere in the view.
    EXPECT_EQ(QuarnUI::TypingFieldWatch::openIn(*view), 0);

    view->navigator().navigate("/about", false);
    test::pumpPending();
    ASSERT_TRUE(view->contentView().modals().currentPage().has_value());
    // Escape goes through the peer the way a key press would arrive.
    window.getPeer()->handleKeyPress(juce::KeyPress(juce::KeyPress::escapeKey));
    test::pumpPending();
    EXPECT_FALSE(view->contentView().modals().currentPage().has_value());
}

} // namespace
} // namespace kelvane
