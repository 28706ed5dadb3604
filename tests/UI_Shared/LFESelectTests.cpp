/*
 * Checks the LFE channel selector against a real engine plugin state, reached through the bridge
 * objects and an observable model. The fixture writes channel layouts straight into the engine
 * state and pumps the message loop, so that the model's asynchronous change reports land before
 * each check. engineFlags then reads back what the engine itself holds. The tests cover five
 * things: which toggles can be switched, the text written for each write, rebuilding the row when
 * the list changes, primary-button-only clicks, and sideways wheel scrolling of a wide row.
 */
#include "Engine/Models/IDs.h"
#include "Engine/Models/ValueTreePluginState.h"
#include "JUCEWrappers/Swift/Factory.h"
#include "QuarnAudio/IPluginStateWrapper.h"
#include "QuarnAudio/QuarnAudioObjC_ObjectFactory.h"
#include "QuarnAudio/Swift/Factory.h"
#include "UI_Shared/Sources/Models/ObservablePluginState.h"
#include "UI_Shared/Sources/View/LFESelect.h"
#include "support/MessageLoop.h"
#include "support/UITest.h"

#include <gtest/gtest.h>

#include <sstream>

namespace UI_Shared
{
namespace
{

struct LFEFixture : ::testing::Test
{
    // Replaces the engine's channels with these flags (true marks an LFE channel) and pumps so the
    // change reports are delivered. It returns a fresh channel-list model read from the observable
    // state.
    std::shared_ptr<ObservableChannelList> listWith(const std::vector<bool>& flags)
    {
        state.channelList()->replaceChannels(flags);
        kelvane::test::pumpPending();
        return model.channelList();
    }

    // Reads the engine state directly, bypassing the model, so a check proves that a write
    // actually reached the engine.
    std::vector<bool> engineFlags()
    {
        std::vector<bool> flags;
        for (int i = 0; i < state.channelList()->size(); ++i)
            flags.push_back((*state.channelList())[i]->isLFE());
        return flags;
    }

    // Installed first, as an entry view does, before any bridge object is made.
    bool factoryInstalled =
        (QuarnAudioSwift::Factory::setShared(kelvane::QuarnAudioObjC_ObjectFactory::instance()), true);
    // Members initialise in declaration order, and each of tree, state and model is built from the
    // one above it. Reordering them would hand a constructor an unbuilt object.
    juce::ValueTree tree{kelvane::IDs::pluginState};
    kelvane::ValueTreePluginState state{tree};
    // The model keeps a pointer to state; it is declared after state, so it is destroyed first.
    ObservablePluginState model{kelvane::IPluginStateWrapper::create(&state),
                                JUCEWrappersSwift::Factory::shared().makeObjCChangeListener()};
};

using Toggles = std::vector<LFESelect::Toggle>;

TEST_F(LFEFixture, TogglesFollowTheRuleOfTwoFullRangeChannels)
{
    auto list = listWith({false, false, false});
    // Each Toggle reads as label, whether the channel is LFE, and whether it can be switched. With
    // three full-range channels, any one may become LFE and still leave two.
    EXPECT_EQ(LFESelect::toggles(*list),
              (Toggles{{"ch 1", false, true}, {"ch 2", false, true}, {"ch 3", false, true}}));

    std::ostringstream out;
    // Returns true when the write was applied; each applied write appends one line to out.
    ASSERT_TRUE(LFESelect::setIsLFE(*list, 0, true, out));
    // With ch 1 as LFE only two full-range channels remain, so switching ch 2 or ch 3 would leave
    // one, and both lock. Ch 1 stays enabled so it can be turned back.
    EXPECT_EQ(LFESelect::toggles(*list),
              (Toggles{{"ch 1", true, true}, {"ch 2", false, false}, {"ch 3", false, false}}));
    EXPECT_EQ(engineFlags(), (std::vector<bool>{true, false, false}));

    ASSERT_TRUE(LFESelect::setIsLFE(*list, 0, false, out));
    EXPECT_EQ(LFESelect::toggles(*list),
              (Toggles{{"ch 1", false, true}, {"ch 2", false, true}, {"ch 3", false, true}}));

    // One line per write, each the list's text form.
    const auto lines = juce::StringArray::fromLines(out.str());
    EXPECT_EQ(lines.size(), 3); // two lines and the empty rest after the last newline
    // The first line holds channel 1 as LFE; the second, written after clearing it, holds no LFE
    // channel at all.
    EXPECT_TRUE(lines[0].contains("isLFE=\"1\""));
    EXPECT_TRUE(lines[1].contains("isLFE=\"0\"") && !lines[1].contains("isLFE=\"1\""));
}

// A model is read for six channels, then the engine shrinks to two, so position 5 no longer exists
// when the toggle fires.
TEST_F(LFEFixture, AToggleWhoseChannelVanishedDoesNothing)
{
    auto list = listWith({false, false, false, false, false, false});
    std::ostringstream out;
    state.channelList()->replaceChannels({false, false}); // the host shrank the layout
    // The stale position is refused: false is returned, nothing is written to out, and the engine
    // keeps its two full-range channels.
    EXPECT_FALSE(LFESelect::setIsLFE(*list, 5, true, out));
    EXPECT_TRUE(out.str().empty());
    EXPECT_EQ(engineFlags(), (std::vector<bool>{false, false}));
}

TEST_F(LFEFixture, TheRowIsRebuiltWhenTheListChanges)
{
    auto list = listWith({false, false, true});
    // Built from the six-channel-free list above; the braces are the selector's props, holding the
    // list model.
    LFESelect select({list});
    std::ostringstream out;
    select.setOutputStream(out);
    // Sized to its own ideal height so the toggles are laid out before they are inspected.
    select.setSize(300, select.idealHeight());
    ASSERT_EQ(select.toggleButtons().size(), 3u);
    EXPECT_TRUE(select.toggleButtons()[2]->getToggleState()) << "the host's LFE channel shows on";
    // Ch 3 is LFE, leaving ch 1 and ch 2 as the only full-range channels, so neither may be
    // switched.
    EXPECT_FALSE(select.toggleButtons()[0]->isEnabled());

    // Clicking the LFE toggle clears it; the pump delivers the engine's report so the row updates.
    select.toggleButtons()[2]->triggerClick();
    kelvane::test::pumpPending();
    EXPECT_EQ(engineFlags(), (std::vector<bool>{false, false, false}));
    // Three full-range channels again, so ch 1 can be switched once more.
    EXPECT_TRUE(select.toggleButtons()[0]->isEnabled());
    EXPECT_FALSE(out.str().empty());

    // The selector hears this engine change through its model's announcement and rebuilds twelve
    // toggles.
    state.channelList()->replaceChannels(
        {false, false, false, false, false, false, false, false, false, false, false, false});
    kelvane::test::pumpPending();
    ASSERT_EQ(select.toggleButtons().size(), 12u);
    // Labels count from one, so position 11 reads "ch 12".
    EXPECT_EQ(select.toggleButtons()[11]->getButtonText(), "ch 12");
    // Twelve toggles do not fit 300 points: the row scrolls.
    EXPECT_GT(select.toggleButtons()[11]->getRight(), 300);
}

TEST_F(LFEFixture, OnlyThePrimaryButtonSwitchesAToggle)
{
    namespace mouse = kelvane::test::mouse;
    auto list = listWith({false, false, false});
    LFESelect select({list});
    std::ostringstream out;
    select.setOutputStream(out);
    select.setSize(300, select.idealHeight());
    // The window puts the selector on screen so synthetic mouse events reach its toggles.
    kelvane::test::TestWindow window(select);
    auto& toggle = *select.toggleButtons()[0];
    const auto centre = toggle.getLocalBounds().getCentre().toFloat();

    // Neither a right nor a middle press may arm the toggle or write anything.
    for (const auto button :
         {juce::ModifierKeys::rightButtonModifier, juce::ModifierKeys::middleButtonModifier})
    {
        mouse::press(toggle, centre, juce::ModifierKeys(button));
        EXPECT_FALSE(toggle.isDown()) << "button " << button;
        mouse::release(toggle, centre);
        kelvane::test::pumpPending();
        EXPECT_EQ(engineFlags(), (std::vector<bool>{false, false, false})) << "button " << button;
    }
    EXPECT_TRUE(out.str().empty());

    // A primary-button click is the one that switches ch 1 to LFE.
    mouse::click(toggle, centre);
    kelvane::test::pumpPending();
    EXPECT_EQ(engineFlags(), (std::vector<bool>{true, false, false}));
}

TEST_F(LFEFixture, AWideRowScrollsWithTheWheelAnywhereOverItAndShowsItsIndicator)
{
    namespace mouse = kelvane::test::mouse;
    auto list = listWith({false, false, false});
    LFESelect select({list});
    select.setSize(300, select.idealHeight());
    kelvane::test::TestWindow window(select);
    auto& view = select.scrollView();
    EXPECT_FALSE(view.getHorizontalScrollBar().isVisible()) << "three toggles fit: nothing to scroll";
    // A wheel over a row with nothing to scroll leaves the view at 0.
    mouse::wheel(select, {150.0f, 5.0f}, -0.5f);
    EXPECT_EQ(view.getViewPositionX(), 0);

    // 7.1.4: twelve toggles, wider than the row.
    state.channelList()->replaceChannels(std::vector<bool>(12, false));
    kelvane::test::pumpPending();
    ASSERT_EQ(select.toggleButtons().size(), 12u);
    EXPECT_TRUE(view.getHorizontalScrollBar().isVisible()) << "an indicator while there is more";
    EXPECT_FALSE(view.getVerticalScrollBar().isVisible());
    EXPECT_EQ(view.getViewedComponent()->getHeight(), view.getMaximumVisibleHeight())
        << "the row scrolls sideways only";
    // The toggles stay whole above the indicator.
    for (const auto& toggle : select.toggleButtons())
        EXPECT_LE(toggle->getBottom(), view.getMaximumVisibleHeight());

    // Over the padding before the first toggle, between two toggles, and on a toggle.
    const auto& toggles = select.toggleButtons();
    // Three pixels left of the second toggle, in the toggles' parent's coordinates, mapped into
    // the selector: a point in the gap between two toggles.
    const auto between = select.getLocalPoint(toggles[0]->getParentComponent(),
                                              juce::Point<int>(toggles[1]->getX() - 3, toggles[1]->getY()));
    // All three points are in the selector's coordinates, since the wheel is sent to the selector
    // itself.
    const juce::Point<float> places[] = {
        {3.0f, 3.0f},
        between.toFloat(),
        select.getLocalPoint(toggles[0].get(), toggles[0]->getLocalBounds().getCentre()).toFloat()};
    int last = view.getViewPositionX();
    for (const auto& place : places)
    {
        // A negative delta moves the view right. Each place must scroll further than the one
        // before, so last is updated after every wheel.
        mouse::wheel(select, place, -0.3f);
        EXPECT_GT(view.getViewPositionX(), last) << place.toString();
        last = view.getViewPositionX();
    }
    // A positive delta scrolls back toward the start.
    mouse::wheel(select, {150.0f, 5.0f}, 1.0f);
    EXPECT_LT(view.getViewPositionX(), last) << "and back";
}

} // namespace
} // namespace UI_Shared
