/*
 * These tests cover the container that switches between the sound-field picture and a pair of
 * level meters. The choice stored in shared storage decides which picture shows and which button
 * glows, and a click writes that choice back for every other observer of the storage. The meters
 * read the processor's input and output taps, and the sound field follows the selected band's gain
 * and ambience delay. A pure layout function and a pair of plugin instances linked through the
 * settings file are tested too. open() builds the view, so a test sets the stored choice and pumps
 * before calling it.
 */
#include "MultibandViewFixture.h"

#include "Engine/PluginProcessor.h"
#include "QuarnAudio/StandardEditionPluginProcessorWrapper.h"
#include "QuarnUI/Sources/Styles/CustomPlainButtonStyle.h"
#include "QuarnUI/Sources/Styles/GlowingRoundedButtonStyle.h"
#include "UI_Multiband/Sources/Constants/Layout.h"
#include "UI_Multiband/Sources/View/VisualizerContainer.h"
#include "UI_Shared/Sources/Models/ObservableSharedStorage.h"

#include <cmath>
#include <typeindex>

namespace kelvane
{
namespace
{

using UI_Multiband::VisualizerContainer;
using UI_Shared::ObservableSharedStorage;
using UI_Shared::Visualizer;
using Band = UI_Multiband::TabState::Tab;

// Wraps the raw storage with a change listener, so writes made through another wrapper or instance
// reach this one.
std::shared_ptr<ObservableSharedStorage> observe(std::shared_ptr<UI_Shared::ObjCSharedStorage> storage)
{
    return std::make_shared<ObservableSharedStorage>(
        std::move(storage), JUCEWrappersSwift::Factory::shared().makeObjCChangeListener());
}

bool glows(QuarnUI::StyledButton& button)
{
    // Compares exact dynamic types, so a subclass of the glowing style would not count.
    return button.getStyle().getType() == std::type_index(typeid(QuarnUI::GlowingRoundedButtonStyle));
}
bool plain(QuarnUI::StyledButton& button)
{
    return button.getStyle().getType() == std::type_index(typeid(QuarnUI::CustomPlainButtonStyle));
}

struct VisualizerContainerTest : test::MultibandViewTest
{
    std::shared_ptr<ObservableSharedStorage> storage = observe(bench.processorObject()->getSharedStorage());
    std::unique_ptr<VisualizerContainer> view;

    void open()
    {
        view =
            std::make_unique<VisualizerContainer>(VisualizerContainer::Props{storage, processor, tabState});
        // Adds the container's margin on both sides, so the area inside it is 300 wide and one
        // lower panel high.
        view->setSize(300 + 2 * VisualizerContainer::margin(),
                      static_cast<int>(UI_Multiband::LOWER_PANEL_HEIGHT) + 2 * VisualizerContainer::margin());
    }
    // Destroys the view in the destructor body, before any member or base of the fixture is
    // destroyed.
    ~VisualizerContainerTest() override { view.reset(); }
};

TEST_F(VisualizerContainerTest, TheStoredChoiceDecidesThePictureAndWhichButtonGlows)
{
    struct Case
    {
        Visualizer stored;
        bool levelsShown;
    };
    for (const auto c : {Case{Visualizer::soundField, false}, Case{Visualizer::level, true}})
    {
        storage->setCurrentVisualizer(c.stored);
        test::pumpPending();
        // The view is built only after the stored choice has settled, so its constructor reads
        // that choice.
        open();
        SCOPED_TRACE(static_cast<int>(c.stored));
        EXPECT_EQ(view->shownVisualizer(), c.stored);
        EXPECT_EQ(glows(view->levelsButton()), c.levelsShown);
        // A button that does not glow must carry the plain style rather than some third style.
        EXPECT_EQ(plain(view->levelsButton()), !c.levelsShown);
        EXPECT_EQ(glows(view->soundfieldButton()), !c.levelsShown);
        EXPECT_EQ(view->soundField() != nullptr, !c.levelsShown);
        EXPECT_EQ(view->inputMeter() != nullptr, c.levelsShown);
        EXPECT_EQ(view->outputMeter() != nullptr, c.levelsShown);
        // Each case builds a fresh view from the newly stored choice.
        view.reset();
    }
}

TEST_F(VisualizerContainerTest, LevelsStoresTheChoiceASecondModelReadsItAndTheMetersShowInputLeftOutputRight)
{
    storage->setCurrentVisualizer(Visualizer::soundField);
    test::pumpPending();
    open();
    // A second wrapper over the same storage stands for another model reading the choice.
    auto second = observe(bench.processorObject()->getSharedStorage());

    click(view->levelsButton());
    // The second model sees the write at once, without a pump. The view itself changes only after
    // pumping.
    EXPECT_EQ(second->currentVisualizer(), Visualizer::level);
    ASSERT_TRUE(test::pumpUntil([&] { return view->shownVisualizer() == Visualizer::level; }));
    EXPECT_TRUE(glows(view->levelsButton()));
    EXPECT_TRUE(plain(view->soundfieldButton()));
    EXPECT_EQ(view->soundField(), nullptr);
    ASSERT_NE(view->inputMeter(), nullptr);
    ASSERT_NE(view->outputMeter(), nullptr);
    // The input meter's kernel reads the input tap and the output meter's kernel the output tap.
    EXPECT_EQ(view->inputKernel()->bufferProvider(), processor->inputTapReader());
    EXPECT_EQ(view->outputKernel()->bufferProvider(), processor->outputTapReader());
    // Input left, output right: the input meter ends before the output meter begins.
    EXPECT_LT(view->inputMeter()->getRight(), view->outputMeter()->getX());
    EXPECT_EQ(view->inputMeter()->getNumChannels(), 2);

    // Back: the second model follows again.
    click(view->soundfieldButton());
    EXPECT_EQ(second->currentVisualizer(), Visualizer::soundField);
    ASSERT_TRUE(test::pumpUntil([&] { return view->soundField() != nullptr; }));
    EXPECT_EQ(view->inputMeter(), nullptr);
    // Switching away drops the meters' kernels as well as the meters.
    EXPECT_EQ(view->inputKernel(), nullptr);
}

TEST_F(VisualizerContainerTest, PressingTheShownChoiceAgainKeepsThePicture)
{
    storage->setCurrentVisualizer(Visualizer::level);
    test::pumpPending();
    open();
    auto* meter = view->inputMeter();
    auto kernel = view->inputKernel();
    click(view->levelsButton());
    test::pumpPending();
    EXPECT_EQ(storage->currentVisualizer(), Visualizer::level);
    // The same meter and kernel pointers show that pressing the shown choice again rebuilds
    // nothing.
    EXPECT_EQ(view->inputMeter(), meter);
    EXPECT_EQ(view->inputKernel(), kernel);
}

TEST_F(VisualizerContainerTest, TheMetersFollowLiveAudio)
{
    storage->setCurrentVisualizer(Visualizer::level);
    test::pumpPending();
    open();
    bench.startSignal();
    // Ticks the link so audio reaches the kernel, then wants a finite first-channel peak above -60
    // dB.
    const auto finitePeak = [&](const std::shared_ptr<VisualizerContainer::Kernel>& kernel)
    {
        link->tick();
        const auto peaks = kernel->peaksDB();
        return !peaks.empty() && std::isfinite(peaks[0]) && peaks[0] > -60.0f;
    };
    EXPECT_TRUE(test::pumpUntil([&] { return finitePeak(view->inputKernel()); }));
    EXPECT_TRUE(test::pumpUntil([&] { return finitePeak(view->outputKernel()); }));
    // Coloured bars over the dark meter background and its grey grid, in each half.
    juce::Image image;
    // Counts pixels inside the meter's bounds with saturation and brightness both above 0.3; the
    // dark background and grey grid stay below that.
    const auto lit = [&](juce::Component& meter)
    {
        int count = 0;
        for (int y = meter.getY(); y < meter.getBottom(); ++y)
            for (int x = meter.getX(); x < meter.getRight(); ++x)
            {
                const auto colour = test::pixelAt(image, x, y);
                count += colour.getSaturation() > 0.3f && colour.getBrightness() > 0.3f ? 1 : 0;
            }
        return count;
    };
    // The bars rise over a few frames.
    test::pumpUntil(
        [&]
        {
            // Each poll forces a frame on both meters and repaints. The poll's result is not
            // asserted; the checks after it decide.
            view->inputMeter()->getIndicatorView().getDrawingView().drawFrame();
            view->outputMeter()->getIndicatorView().getDrawingView().drawFrame();
            image = test::paintToImage(*view);
            return lit(*view->inputMeter()) > 100 && lit(*view->outputMeter()) > 100;
        });
    // Keeps the picture as a test artefact.
    test::saveArtefact(image, "multiband-visualizer-levels");
    bench.stopSignal();
    EXPECT_GT(lit(*view->inputMeter()), 100);
    EXPECT_GT(lit(*view->outputMeter()), 100);
}

TEST_F(VisualizerContainerTest, TheSoundFieldFollowsTheSelectedBandAndItsParameters)
{
    storage->setCurrentVisualizer(Visualizer::soundField);
    test::pumpPending();
    open();
    ASSERT_NE(view->soundField(), nullptr);
    // A new tab state starts at mid, so the sound field starts on the mid band.
    EXPECT_EQ(view->soundField()->getProps().bandType, Band::mid);

    // The band's gain stands in the low-pass role, its ambience delay sets the scales.
    auto& lowGain = bench.processor().band(0, BandParameterType::gain);
    auto& lowDelay = bench.processor().band(0, BandParameterType::ambienceDelay);
    // The low band's gain and delay are set while mid is still shown, then the tab moves to low.
    lowGain.setValueNotifyingHost(0.1f);
    lowDelay.setValueNotifyingHost(0.1f);
    test::pumpPending();
    tabState->setCurrent(Band::low);
    test::pumpPending();
    ASSERT_NE(view->soundField(), nullptr);
    EXPECT_EQ(view->soundField()->getProps().bandType, Band::low);
    const auto before = view->soundField()->circles().values();

    lowGain.setValueNotifyingHost(0.9f);
    ASSERT_TRUE(test::pumpUntil([&] { return view->soundField()->circles().values() != before; }));
    const auto afterGain = view->soundField()->circles().values();
    EXPECT_NE(afterGain.outerCircleOpacity, before.outerCircleOpacity);
    // Gain moves only the outer circle's opacity; the delay, below, moves its scale.
    EXPECT_EQ(afterGain.outerCircleScale, before.outerCircleScale);

    lowDelay.setValueNotifyingHost(0.9f);
    ASSERT_TRUE(test::pumpUntil([&] { return view->soundField()->circles().values() != afterGain; }));
    EXPECT_NE(view->soundField()->circles().values().outerCircleScale, afterGain.outerCircleScale);
    test::saveArtefact(test::paintToImage(*view), "multiband-visualizer-soundfield");
}

TEST_F(VisualizerContainerTest, WithTheTapsDroppedTheLevelsShowNothingAndNothingFails)
{
    // With both taps released before open, the levels choice still shows but builds no meters, and
    // painting must still complete.
    processor->outputTapReader()->releaseTap();
    processor->inputTapReader()->releaseTap();
    storage->setCurrentVisualizer(Visualizer::level);
    test::pumpPending();
    open();
    EXPECT_EQ(view->shownVisualizer(), Visualizer::level);
    EXPECT_EQ(view->inputMeter(), nullptr);
    EXPECT_EQ(view->outputMeter(), nullptr);
    test::paintToImage(*view);
}

TEST(VisualizerContainerLayoutTest, TheCardIsAtLeast250WideAndExactly350High)
{
    // A 90 by 34 button whose frame sits 12 points inside its bounds.
    const VisualizerContainer::ButtonSize button{{0, 0, 90, 34}, 12};
    const auto m = VisualizerContainer::margin();
    // Width 100 is widened to the 250 minimum; 250 and 420 keep their width. The height is 350 in
    // every case.
    for (const auto& [w, h] : {std::pair{100, 200}, std::pair{250, 350}, std::pair{420, 600}})
    {
        SCOPED_TRACE(juce::String(w) + " x " + juce::String(h));
        const auto l = VisualizerContainer::layout({0, 0, w + 2 * m, h + 2 * m}, button, button);
        EXPECT_EQ(l.card.getWidth(), std::max(w, 250));
        EXPECT_EQ(l.card.getHeight(), 350);
        // The card is centred in the bounds left after the margin, for example (50 + m, 100 + m)
        // for 100 by 200.
        EXPECT_EQ(l.card.getCentre(), juce::Point<int>(w / 2 + m, h / 2 + m));
        // The row: 20 points of inset around the frames, the picture below with the stack's spacing.
        EXPECT_EQ(l.levels.reduced(12).getY() - l.card.getY(), 20);
        // 34 for the button plus 40, which is 20 points of inset above and below the row, plus the
        // stack's spacing.
        EXPECT_EQ(l.picture.getY(), l.card.getY() + 34 + 40 + VisualizerContainer::spacing);
        EXPECT_EQ(l.picture.getBottom(), l.card.getBottom());
        EXPECT_EQ(l.soundfield.reduced(12).getX() - l.levels.reduced(12).getRight(),
                  VisualizerContainer::spacing);
        EXPECT_EQ(l.inputMeter.getX(), l.card.getX());
        EXPECT_EQ(l.outputMeter.getRight(), l.card.getRight());
    }
}

// Two instances sharing the settings file: a choice made in one window reaches
// the other, and the other's later answer wins in both and on this screen.
TEST_F(VisualizerContainerTest, AnotherInstanceFollowsTheChoiceThroughTheSettingsFile)
{
    using Processor = PluginProcessor<Edition::standard>;
    // Two full processors, each with its own storage wrapper, share only the settings file.
    auto first = std::make_unique<Processor>();
    auto second = std::make_unique<Processor>();
    auto firstStorage =
        observe(StandardEditionPluginProcessorWrapper::create(first.get())->getSharedStorage());
    auto secondStorage =
        observe(StandardEditionPluginProcessorWrapper::create(second.get())->getSharedStorage());
    firstStorage->setCurrentVisualizer(Visualizer::soundField);
    ASSERT_TRUE(
        test::pumpUntil([&] { return secondStorage->currentVisualizer() == Visualizer::soundField; }));

    // The view watches the first instance's storage but uses the fixture's processor.
    view =
        std::make_unique<VisualizerContainer>(VisualizerContainer::Props{firstStorage, processor, tabState});
    view->setSize(300, 400);
    click(view->levelsButton());
    // The levels choice made through the first instance's view reaches the second through the
    // file.
    EXPECT_TRUE(test::pumpUntil([&] { return secondStorage->currentVisualizer() == Visualizer::level; }));

    // The other instance answers once it has followed (only a change is written):
    // the later write wins everywhere, on the screen too.
    click(view->soundfieldButton());
    ASSERT_TRUE(test::pumpUntil([&] { return secondStorage->currentVisualizer() == Visualizer::soundField; }));
    // The second instance writes only after it has followed the first's last choice.
    secondStorage->setCurrentVisualizer(Visualizer::level);
    EXPECT_TRUE(test::pumpUntil(
        [&]
        {
            return firstStorage->currentVisualizer() == Visualizer::level &&
                   view->shownVisualizer() == Visualizer::level;
        }));
    // Nothing older turns up later: once a later write has reached this instance,
    // every notice before it has been delivered, and the choice still stands.
    secondStorage->setPluginVersion("after both writes");
    ASSERT_TRUE(test::pumpUntil([&] { return firstStorage->pluginVersion() == "after both writes"; }));
    EXPECT_EQ(firstStorage->currentVisualizer(), Visualizer::level);
    EXPECT_EQ(secondStorage->currentVisualizer(), Visualizer::level);
    EXPECT_EQ(view->shownVisualizer(), Visualizer::level);
    view.reset();
}

} // namespace
} // namespace kelvane
