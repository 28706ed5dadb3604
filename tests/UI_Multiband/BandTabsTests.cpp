/*
 * Tests the column of band tabs, built over the base fixture's tab selection, plugin state and
 * processor, with a solo service made for each test. Each test acts through real buttons,
 * host-side parameter changes or direct state announcements. It then pumps the message queue,
 * because the tabs update asynchronously. Only after that does it check each tab's computed
 * appearance, its buttons' enabled flags and looks, the host's recorded events or the painted
 * pixels. The last test puts the column on a background card under the look-and-feel and checks
 * the picture a user would see.
 */
#include "MultibandViewFixture.h"

#include "UI_Multiband/Sources/Services/SoloService.h"
#include "UI_Multiband/Sources/View/ParameterPanelTabsView.h"

namespace kelvane
{
namespace
{

using UI_Multiband::ParameterPanelTabsView;
using UI_Multiband::SoloService;
using UI_Multiband::Tab;
using Band = UI_Multiband::TabState::Tab;

// Base classes are built before members, so the view's initialiser can already read the base
// fixture's tabState, state and processor.
struct BandTabsTest : test::MultibandViewTest
{
    std::unique_ptr<ParameterPanelTabsView> view = std::make_unique<ParameterPanelTabsView>(
        ParameterPanelTabsView::Props{tabState, state, std::make_shared<SoloService>(processor)});

    // A height of 350 gives the column its full room; the layout test checks that idealHeight fits
    // inside it.
    BandTabsTest() { view->setSize(ParameterPanelTabsView::width, 350); }
    ~BandTabsTest() override { view.reset(); }

    // Reads the tab's computed appearance, so tests can check selection, highlight, enabled and
    // filled flags without decoding pixels.
    Tab::Appearance shown(Band band) { return view->tab(band).currentAppearance(); }
    // State announcements reach the tabs through queued messages, so assertions made before this
    // may still see the old appearance.
    void settle() { test::pumpPending(); }
};

TEST_F(BandTabsTest, MidIsSelectedAtTheStartAndItsMarkGlows)
{
    // At start-up only mid is selected and highlighted, every name and bypass accepts clicks, and
    // nothing is filled.
    for (const auto band : UI_Multiband::TabState::allTabs)
    {
        const auto appearance = shown(band);
        EXPECT_EQ(appearance.isSelected, band == Band::mid);
        EXPECT_EQ(appearance.nameHighlighted, band == Band::mid);
        EXPECT_TRUE(appearance.nameEnabled);
        EXPECT_TRUE(appearance.bypassEnabled);
        EXPECT_FALSE(appearance.bypassFilled);
        EXPECT_FALSE(appearance.soloFilled);
    }

    // Tab::layout(250, 30) puts the mark at (15, 24.5) with size 15, so (22, 32) is its centre.
    // Mid's mark must be within 8 of the primary light colour, and low's must be more than 60 away
    // from it.
    auto image = test::paintToImage(*view);
    auto markCentre = [&](Band band)
    {
        const auto& tab = view->tab(band);
        return test::pixelAt(image, tab.getX() + 22, tab.getY() + 32);
    };
    EXPECT_TRUE(test::coloursClose(markCentre(Band::mid), QuarnUI::Color::quarnPrimaryLight(), 8));
    EXPECT_FALSE(test::coloursClose(markCentre(Band::low), QuarnUI::Color::quarnPrimaryLight(), 60));
    // High on top, Low at the bottom.
    EXPECT_LT(view->tab(Band::high).getY(), view->tab(Band::mid).getY());
    // Tabs are stacked from high down to low, so y grows from high to mid to low.
    EXPECT_LT(view->tab(Band::mid).getY(), view->tab(Band::low).getY());
}

TEST_F(BandTabsTest, ClickingANameSelectsThatBand)
{
    // The highlight follows the selection: once low is chosen, mid loses both the selected and the
    // highlighted flag.
    click(view->tab(Band::low).nameButton());
    EXPECT_EQ(tabState->current(), Band::low);
    EXPECT_TRUE(shown(Band::low).isSelected);
    EXPECT_FALSE(shown(Band::mid).isSelected);
    EXPECT_FALSE(shown(Band::mid).nameHighlighted);
}

TEST_F(BandTabsTest, HoveringANameLightsItUp)
{
    auto& name = view->tab(Band::high).nameButton();
    // Setting the button state directly stands in for the mouse. Hover alone highlights the name
    // without selecting it, and going back to normal clears the highlight.
    name.setState(juce::Button::buttonOver);
    EXPECT_TRUE(view->tab(Band::high).isHovering());
    EXPECT_TRUE(shown(Band::high).nameHighlighted);
    EXPECT_FALSE(shown(Band::high).isSelected);
    name.setState(juce::Button::buttonNormal);
    EXPECT_FALSE(shown(Band::high).nameHighlighted);
}

TEST_F(BandTabsTest, LinkingSelectsMidAndLocksTheNamesUntilUnlinked)
{
    click(view->tab(Band::low).nameButton());
    ASSERT_EQ(tabState->current(), Band::low);

    click(view->linkBandsButton());
    // The move to mid arrives through queued messages, so the test waits for it rather than
    // checking at once. The flag is then checked in both the view state and the processor's plugin
    // state.
    ASSERT_TRUE(test::pumpUntil([&] { return tabState->current() == Band::mid; }));
    EXPECT_TRUE(state->linkBands());
    EXPECT_TRUE(bench.processor().getPluginState().linkBands());
    EXPECT_TRUE(view->linkBandsButton().isLinked());
    // Linked, the button's border and text take the primary light colour; after unlinking, the
    // border goes back to light gray.
    EXPECT_EQ(view->linkBandsButton().look(false).border->color, QuarnUI::Color::quarnPrimaryLight());
    EXPECT_EQ(view->linkBandsButton().look(false).textColor, QuarnUI::Color::quarnPrimaryLight());
    // Enabled flags are refreshed on the queue as well, so they are only read after settling.
    settle();
    for (const auto band : UI_Multiband::TabState::allTabs)
    {
        // Linking locks only the names; bypass and solo stay usable on every band.
        EXPECT_FALSE(view->tab(band).nameButton().isEnabled());
        EXPECT_TRUE(view->tab(band).bypassButton().isEnabled());
        EXPECT_TRUE(view->tab(band).soloButton().isEnabled());
    }
    click(view->tab(Band::high).nameButton());
    EXPECT_EQ(tabState->current(), Band::mid) << "a locked name takes no click";

    click(view->linkBandsButton());
    ASSERT_TRUE(test::pumpUntil([&] { return !view->linkBandsButton().isLinked(); }));
    settle();
    EXPECT_FALSE(state->linkBands());
    EXPECT_EQ(view->linkBandsButton().look(false).border->color, QuarnUI::Color::lightGray());
    // Unlinking keeps mid selected and only frees the names, so a later click on high works again.
    EXPECT_EQ(tabState->current(), Band::mid);
    for (const auto band : UI_Multiband::TabState::allTabs)
        EXPECT_TRUE(view->tab(band).nameButton().isEnabled());
    click(view->tab(Band::high).nameButton());
    EXPECT_EQ(tabState->current(), Band::high);
}

TEST_F(BandTabsTest, ABandLinkedByTheHostMovesTheSelectionToMid)
{
    // Turning linking on from the processor side, as a host would, moves the selection to mid just
    // as the button does.
    tabState->setCurrent(Band::high);
    bench.processor().getPluginState().setLinkBands(true);
    ASSERT_TRUE(test::pumpUntil([&] { return tabState->current() == Band::mid; }));
}

TEST_F(BandTabsTest, SoloFillsTheBandsSAndDisablesTheOtherBypassSwitches)
{
    // Soloing low fills its solo button in low's band colour and disables the bypass buttons of
    // mid and high, which show a gray border.
    click(view->tab(Band::low).soloButton());
    ASSERT_TRUE(test::pumpUntil([&] { return shown(Band::low).soloFilled; }));
    settle();
    EXPECT_TRUE(shown(Band::low).bypassEnabled);
    EXPECT_FALSE(shown(Band::mid).bypassEnabled);
    EXPECT_FALSE(shown(Band::high).bypassEnabled);
    EXPECT_FALSE(view->tab(Band::mid).bypassButton().isEnabled());
    EXPECT_EQ(view->tab(Band::low).soloButton().currentLook().fill,
              std::optional<QuarnUI::ButtonFill>(Tab::bandColor(Band::low)));
    EXPECT_EQ(view->tab(Band::mid).bypassButton().currentLook().border->color, QuarnUI::Color::gray());
    // The solo click must reach the host as exactly nine events, every value sent inside a
    // begin/end gesture.
    EXPECT_TRUE(host.everyValueInsideAGesture());
    EXPECT_EQ(host.events().size(), 9u);

    // A disabled bypass takes no click.
    host.clear();
    // Clearing the host first means any event after the click would come from the disabled button;
    // mid's bypass, index 1, stays at 0.
    click(view->tab(Band::mid).bypassButton());
    EXPECT_TRUE(host.events().empty());
    EXPECT_EQ(bypass(1).getValue(), 0.0f);

    // Solo of the soloed band again: every band sounds.
    click(view->tab(Band::low).soloButton());
    // Clicking the solo of the band already soloed clears it: every band's mute ends at 0, and the
    // other bypass buttons are enabled again.
    ASSERT_TRUE(test::pumpUntil([&] { return !shown(Band::low).soloFilled; }));
    settle();
    for (int band = 0; band < 3; ++band)
        EXPECT_EQ(mute(band).getValue(), 0.0f);
    EXPECT_TRUE(shown(Band::mid).bypassEnabled);
}

// Every repaint of the tab or inside it, as a kept picture of it hears of them.
struct RepaintCounter : juce::CachedComponentImage
{
    // Draws nothing, so only the calls to the invalidate methods are observed.
    void paint(juce::Graphics&) override {}
    bool invalidateAll() override
    {
        // Both the whole-component and the partial invalidation paths count, so any repaint of the
        // tab or of a child shows up.
        ++count;
        return true;
    }
    bool invalidate(const juce::Rectangle<int>&) override
    {
        ++count;
        return true;
    }
    void releaseResources() override {}
    int count = 0;
};

TEST_F(BandTabsTest, AnAnnouncementThatChangesNothingShownRepaintsNothing)
{
    auto& tab = view->tab(Band::low);
    // The tab takes ownership of the cached image passed to setCachedComponentImage, so the test
    // keeps only a raw pointer for reading the count.
    auto* counter = new RepaintCounter;
    tab.setCachedComponentImage(counter);
    settle();
    // Repaints from start-up and installation are settled first and then zeroed, so only the
    // announcements below are measured.
    counter->count = 0;

    // Both models announce a change without changing any value; the tab must notice that nothing
    // it shows differs and not repaint.
    state->objectWillChange.send();
    tabState->objectWillChange.send();
    settle();
    EXPECT_EQ(counter->count, 0);

    // A change it shows repaints it.
    click(tab.soloButton());
    ASSERT_TRUE(test::pumpUntil([&] { return shown(Band::low).soloFilled; }));
    EXPECT_GT(counter->count, 0);
}

TEST_F(BandTabsTest, BypassFillsItsButtonInTheBandsColour)
{
    // Bypassing high sets its parameter (index 2) to 1 and fills its bypass button in high's
    // colour, leaving low's bypass untouched.
    click(view->tab(Band::high).bypassButton());
    ASSERT_TRUE(test::pumpUntil([&] { return shown(Band::high).bypassFilled; }));
    EXPECT_EQ(bypass(2).getValue(), 1.0f);
    EXPECT_EQ(view->tab(Band::high).bypassButton().currentLook().fill,
              std::optional<QuarnUI::ButtonFill>(Tab::bandColor(Band::high)));
    EXPECT_FALSE(shown(Band::low).bypassFilled);
}

TEST_F(BandTabsTest, AllBandsMutedByTheHostFillEverySAndDisableEveryB)
{
    // Every band is muted straight from the host side: every solo button fills, every bypass is
    // disabled, and the solo buttons stay clickable.
    for (int band = 0; band < 3; ++band)
        mute(band).setValueNotifyingHost(1.0f);
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            return shown(Band::low).soloFilled && shown(Band::mid).soloFilled && shown(Band::high).soloFilled;
        }));
    settle();
    for (const auto band : UI_Multiband::TabState::allTabs)
    {
        EXPECT_FALSE(shown(band).bypassEnabled);
        EXPECT_TRUE(view->tab(band).soloButton().isEnabled());
    }
}

TEST_F(BandTabsTest, ANewServiceKeepsTheTabsAndFollowsTheNewBands)
{
    // Replacing the props must keep the same tab objects, compared here by address, while each
    // tab's band comes from the new service.
    auto* lowTab = &view->tab(Band::low);
    auto service = std::make_shared<SoloService>(processor);
    view->setProps({tabState, state, service});
    EXPECT_EQ(&view->tab(Band::low), lowTab);
    EXPECT_EQ(lowTab->getProps().band, service->low());
}

TEST_F(BandTabsTest, TheColumnLaysOutAsOneStack)
{
    // The tab width stays 250 even with a 150-wide input. The stack repeats tab, 8 of gap, a
    // 1-pixel divider and 8 more, so the second tab starts at Tab::height + 17.
    const auto parts = ParameterPanelTabsView::layout({0, 0, 150, 36});
    EXPECT_EQ(parts.tabs[0], juce::Rectangle<int>(0, 0, 250, Tab::height));
    EXPECT_EQ(parts.dividers[0].getY(), Tab::height + 8);
    EXPECT_EQ(parts.tabs[1].getY(), Tab::height + 8 + 1 + 8);
    EXPECT_EQ(parts.linkBands.getX(), 50);
    // The link button sits 50 from the left, 8 + 25 + 8 below the last divider's bottom, and its
    // bottom sets the column's height.
    EXPECT_EQ(parts.linkBands.getY(), parts.dividers[2].getBottom() + 8 + 25 + 8);
    EXPECT_EQ(parts.height, parts.linkBands.getBottom());
    EXPECT_LE(view->idealHeight(), 350);

    // In a 250 by 30 tab, solo spans 185 to 235, leaving 15 at the right edge like the mark's 15
    // on the left. Bypass spans 131 to 181, 4 before solo, and the name starts at 53.
    const auto tab = Tab::layout(250.0f, 30.0f);
    EXPECT_EQ(tab.mark, juce::Rectangle<float>(15.0f, 24.5f, 15.0f, 15.0f));
    EXPECT_EQ(tab.name.getX(), 53.0f);
    EXPECT_EQ(tab.solo, juce::Rectangle<float>(185.0f, 15.0f, 50.0f, 34.0f));
    EXPECT_EQ(tab.bypass, juce::Rectangle<float>(131.0f, 15.0f, 50.0f, 34.0f));
}

} // namespace
} // namespace kelvane

namespace kelvane
{
namespace
{

// The column on the card's background, under the window's look, as a user sees it.
TEST_F(BandTabsTest, DrawsLegiblyOnTheCard)
{
    // The look-and-feel is declared before the card, so the card is destroyed first and never
    // refers to a destroyed look.
    QuarnUI::QuarnLookAndFeel look;
    struct Card : juce::Component
    {
        void paint(juce::Graphics& g) override { g.fillAll(QuarnUI::Color::background()); }
    } card;
    card.setLookAndFeel(&look);
    card.setSize(ParameterPanelTabsView::width + 40, 360);
    card.addAndMakeVisible(*view);
    view->setBounds(20, 5, ParameterPanelTabsView::width, 350);

    // With low soloed and bypassed, the picture shows both filled states.
    click(view->tab(Band::low).soloButton());
    click(view->tab(Band::low).bypassButton());
    ASSERT_TRUE(
        test::pumpUntil([&] { return shown(Band::low).soloFilled && shown(Band::low).bypassFilled; }));
    settle();

    // The card is painted at scale 2, so every area taken from component bounds must be doubled
    // before it is read from the image.
    const auto image = test::paintToImage(card, 2.0f);
    test::saveArtefact(image, "multiband-band-tabs");
    // The view belongs to the fixture, so it is taken off the local card, and the card's
    // look-and-feel is cleared, before both go out of scope.
    card.removeChildComponent(view.get());
    card.setLookAndFeel(nullptr);

    // The selected name is white, the others gray; Low's "S" is filled red.
    auto countIn = [&](juce::Rectangle<int> area, juce::Colour colour, int tolerance)
    {
        int count = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                count += test::coloursClose(image.getPixelAt(x, y), colour, tolerance) ? 1 : 0;
        return count;
    };
    auto nameArea = [&](Band band)
    {
        auto& tab = view->tab(band);
        // Moves the name button's bounds from tab to view to card coordinates, then doubles them
        // for the scale-2 image.
        return (tab.nameButton().getBounds() + tab.getPosition() + view->getPosition()) * 2;
    };
    // The selected mid name must show more than 20 near-white pixels; low's name shows none, and
    // more than 10 of its pixels are gray.
    EXPECT_GT(countIn(nameArea(Band::mid), juce::Colours::white, 10), 20);
    EXPECT_EQ(countIn(nameArea(Band::low), juce::Colours::white, 10), 0);
    EXPECT_GT(countIn(nameArea(Band::low), QuarnUI::Color::gray(), 10), 10);
    const auto& lowTab = view->tab(Band::low);
    // The same Tab::layout the tab uses locates low's solo button. At least a quarter of its
    // pixels must be within 12 of low's band colour.
    const auto solo =
        (Tab::layout(250.0f, 30.0f).solo.toNearestInt() + lowTab.getPosition() + view->getPosition()) * 2;
    EXPECT_GT(countIn(solo, Tab::bandColor(Band::low), 12), solo.getWidth() * solo.getHeight() / 4);
}

} // namespace
} // namespace kelvane
