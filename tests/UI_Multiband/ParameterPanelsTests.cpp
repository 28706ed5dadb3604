/*
 * Checks the Multiband parameter panels against the bench processor. It covers which of a band's
 * four rows ParameterPanelList dims for each output choice and ambience delay, and how the list
 * and its typing field follow and set the host's values. It also covers how
 * ParameterPanelContainer swaps the list when the tab state picks another band, and how the card
 * and the parameter-list page are laid out and painted. Tests set engine parameters through the
 * bench, then pump the message loop until the views have caught up.
 */
#include "MultibandViewFixture.h"

#include "JUCEWrappers/Swift/RecordingBridgeParameter.h"
#include "QuarnUI/Sources/Components/ParameterPanels/FloatParameterPanel.h"
#include "UI_Multiband/Sources/Constants/Layout.h"
#include "UI_Multiband/Sources/View/ParameterGroupEditorContainer.h"
#include "UI_Multiband/Sources/View/ParameterPanelContainer.h"
#include "UI_Multiband/Sources/View/ParameterPanelList.h"

#include <cmath>
#include <limits>

namespace kelvane
{
namespace
{

using UI_Multiband::BandParameterGroup;
using UI_Multiband::ParameterPanelContainer;
using UI_Multiband::ParameterPanelList;
using Band = UI_Multiband::TabState::Tab;
using Row = ParameterPanelList::RowState;
using Rows = std::array<Row, 4>;

// Parameter panels anywhere below a component.
int countPanels(juce::Component& component)
{
    // Counts this component when it is a panel and recurses into every child, so nested panels at
    // any depth are included.
    int count = dynamic_cast<QuarnUI::ParameterPanel*>(&component) != nullptr ? 1 : 0;
    for (auto* child : component.getChildren())
        count += countPanels(*child);
    return count;
}

// One row is shown enabled at full opacity, the other disabled at 0.4 alpha. This flag-and-alpha
// pair is what rowStates and shownRowStates report.
constexpr Row on{true, 1.0f};
constexpr Row dimmed{false, 0.4f};

struct ParameterPanelsTest : test::MultibandViewTest
{
    juce::RangedAudioParameter& output(int band)
    {
        return bench.processor().band(band, BandParameterType::output);
    }
    juce::RangedAudioParameter& ambienceDelay(int band)
    {
        return bench.processor().band(band, BandParameterType::ambienceDelay);
    }
    void setOutput(int band, const juce::String& text)
    {
        output(band).setValueNotifyingHost(output(band).getValueForText(text));
        // Reading the text back confirms the choice really took, so a misspelt case fails here
        // rather than as a wrong row state.
        ASSERT_EQ(output(band).getCurrentValueAsText(), text);
    }
};

TEST_F(ParameterPanelsTest, DirectSoloAndZeroAmbienceDelayDisableTheRowsTheyConcern)
{
    struct Case
    {
        const char* output;
        float ambienceDelay;
        Rows rows;
    };
    // Direct Solo dims rows 1 to 3 whatever the delay. Otherwise a delay of exactly 0 dims only
    // row 3, and 0.01 is enough to keep it on. Row 0 stays on in every case.
    const Case cases[] = {
        {"Mix", 0.5f, {on, on, on, on}},
        {"Mix", 0.0f, {on, on, on, dimmed}},
        {"Direct Solo", 0.5f, {on, dimmed, dimmed, dimmed}},
        {"Direct Solo", 0.0f, {on, dimmed, dimmed, dimmed}},
        {"Ambience Solo", 0.0f, {on, on, on, dimmed}},
        {"Ambience Solo", 0.01f, {on, on, on, on}},
    };
    auto band = BandParameterGroup::make(*processor, Band::mid);
    for (const auto& c : cases)
    {
        setOutput(1, c.output);
        // The delay is given as a normalized value.
        ambienceDelay(1).setValueNotifyingHost(c.ambienceDelay);
        EXPECT_EQ(ParameterPanelList::rowStates(*band), c.rows) << c.output << ", " << c.ambienceDelay;
    }
}

TEST_F(ParameterPanelsTest, TheComparisonIsExactAndANaNDelayCountsAsNonZero)
{
    auto band = BandParameterGroup::make(*processor, Band::low);
    auto fake = std::make_shared<test::RecordingBridgeParameter>();
    // A recording fake replaces the band's output parameter, so the test controls exactly the text
    // that isDirectSolo compares.
    band->setOutput(JUCEWrappersSwift::ObjCAudioProcessorParameterWrapper::create(
        fake, JUCEWrappersSwift::Factory::shared().makeObjCAudioProcessorParameterListener()));
    // Wrong case, a trailing space, a missing space and a doubled space each fail, so the match is
    // exact, with no trimming or case folding.
    for (const auto* text : {"direct solo", "Direct Solo ", "DirectSolo", "Direct  Solo"})
    {
        fake->text = text;
        EXPECT_FALSE(ParameterPanelList::isDirectSolo(*band)) << '"' << text << '"';
    }
    fake->text = "Direct Solo";
    EXPECT_TRUE(ParameterPanelList::isDirectSolo(*band));

    fake->text = "Mix";
    // setValue skips host notification. A NaN delay compares unequal to 0, so row 3 stays on.
    ambienceDelay(0).setValue(std::numeric_limits<float>::quiet_NaN());
    ASSERT_TRUE(std::isnan(ambienceDelay(0).getValue()));
    EXPECT_EQ(ParameterPanelList::rowStates(*band)[3], on);
}

TEST_F(ParameterPanelsTest, TheListFollowsTheHostAndDimsItsRows)
{
    ParameterPanelList list({BandParameterGroup::make(*processor, Band::high)});
    // Row 0 holds a choice panel and row 1 a floating one.
    EXPECT_EQ(list.shownRowStates(), (Rows{on, on, on, on}));
    EXPECT_EQ(list.panel(0).currentKind(), QuarnUI::ParameterPanel::Kind::choice);
    EXPECT_EQ(list.panel(1).currentKind(), QuarnUI::ParameterPanel::Kind::floating);

    setOutput(2, "Direct Solo");
    // The list hears the host asynchronously, hence the wait until row 1's holder is disabled.
    ASSERT_TRUE(test::pumpUntil([&] { return !list.rowHolder(1).isEnabled(); }));
    EXPECT_EQ(list.shownRowStates(), (Rows{on, dimmed, dimmed, dimmed}));
    for (int row = 1; row < 4; ++row)
        EXPECT_FALSE(list.panel(row).isEnabled()) << "everything inside a dimmed row is disabled";
    EXPECT_TRUE(list.panel(0).isEnabled());

    // Another output value restores the ambience rows at once.
    setOutput(2, "Mix");
    ambienceDelay(2).setValueNotifyingHost(0.0f);
    ASSERT_TRUE(test::pumpUntil([&] { return list.rowHolder(1).isEnabled(); }));
    // Row 1 coming back only shows that the output change arrived. This extra pump lets the zero
    // delay's dimming of row 3 arrive too.
    test::pumpPending();
    EXPECT_EQ(list.shownRowStates(), (Rows{on, on, on, dimmed}));

    ambienceDelay(2).setValueNotifyingHost(0.3f);
    ASSERT_TRUE(test::pumpUntil([&] { return list.rowHolder(3).isEnabled(); }));
    // A re-enabled row returns to full opacity, not just to enabled.
    EXPECT_EQ(list.rowHolder(3).getAlpha(), 1.0f);
}

// A typo in a band's typing field leaves the band's value as it was; a
// number the parameter shows sets it.
TEST_F(ParameterPanelsTest, TypedTextWithNoNumberAtItsStartLeavesEveryBandValue)
{
    ParameterPanelList list({BandParameterGroup::make(*processor, Band::high)});
    // The list sits in a real window so that mouse clicks reach the value text and open its typing
    // field.
    test::TestWindow window(list, {0, 0, list.getWidth(), list.getHeight()});
    for (int row = 1; row < 4; ++row)
    {
        auto* panel = list.panel(row).floatPanel();
        ASSERT_NE(panel, nullptr) << row;
        auto& view = panel->getView();
        const auto parameter = panel->getParameter();
        // Off any value that a text read as 0 would give.
        parameter->setValueNotifyingHost(0.8f);
        test::pumpPending();
        // Each row tries two entries. "abc" has no number, so the value must stay at 0.8. The
        // parameter's own text for 0.5 must set 0.5, within 0.01 to allow for rounding in the
        // shown text.
        for (const auto& [typed, wanted] :
             {std::pair{juce::String("abc"), 0.8f}, std::pair{parameter->getText(0.5f), 0.5f}})
        {
            SCOPED_TRACE(parameter->name() + ": " + typed);
            test::mouse::click(view.getValueText(),
                               view.getValueText().getLocalBounds().getCentre().toFloat());
            ASSERT_NE(view.getTextField(), nullptr);
            view.getTextField()->selectAll();
            view.getTextField()->insertTextAtCaret(typed);
            // Return commits the text and must close the field whether or not the text was
            // accepted.
            view.getTextField()->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
            EXPECT_FALSE(view.isTextEditMode());
            EXPECT_NEAR(parameter->normalizedValue(), wanted, 0.01f);
            test::pumpPending();
        }
    }
}

TEST_F(ParameterPanelsTest, TheCardShowsTheSelectedBandsPanelsBesideTheTabs)
{
    ParameterPanelContainer container({processor, tabState, state});
    // The container takes the bounds that boundsForCard derives from the 760 by 500 area. Its card
    // comes out 350 points high, and the band shown at first is Mid.
    container.setBounds(ParameterPanelContainer::boundsForCard({0, 0, 760, 500}));
    EXPECT_EQ(container.cardBounds().getHeight(), 350);
    EXPECT_EQ(container.shownBand(), Band::mid);

    for (const auto band : {Band::low, Band::high, Band::mid})
    {
        juce::Component::SafePointer<juce::Component> before(&container.panelList());
        tabState->setCurrent(band);
        test::pumpPending();
        EXPECT_EQ(container.shownBand(), band);
        // The SafePointer going null shows that the previous list component was deleted, not
        // reused, each time the band changes.
        EXPECT_EQ(before, nullptr) << "another band replaces the list";
        const auto treePosition = UI_Multiband::TabState::parameterTreePosition(band);
        // parameterTreePosition minus one is the band index that output() takes, so the list's
        // band must wrap that band's output parameter.
        EXPECT_EQ(container.panelList().getProps().band->output()->parameterIndex(),
                  output(treePosition - 1).getParameterIndex());
        EXPECT_TRUE(container.tabsView().tab(band).currentAppearance().isSelected);
    }

    // The same band again keeps the list, and its panels with it; the tabs get a new service.
    juce::Component::SafePointer<juce::Component> list(&container.panelList());
    auto service = container.tabsView().tab(Band::low).getProps().band;
    tabState->setCurrent(Band::mid);
    test::pumpPending();
    // Selecting the band already shown keeps the same list object, yet the Low tab's props get a
    // different band service.
    EXPECT_EQ(list.getComponent(), &container.panelList());
    EXPECT_NE(container.tabsView().tab(Band::low).getProps().band, service);

    // Whatever the height it is given, the card is 350 points high.
    for (const int height : {360, 600, 1000})
    {
        container.setBounds(0, 0, 760, height);
        // The card keeps LOWER_PANEL_HEIGHT, 350, as the container grows.
        EXPECT_EQ(container.cardBounds().getHeight(), UI_Multiband::LOWER_PANEL_HEIGHT);
    }
}

TEST_F(ParameterPanelsTest, TheCardIsDrawnOnTheBackgroundWithItsShadows)
{
    QuarnUI::QuarnLookAndFeel look;
    ParameterPanelContainer container({processor, tabState, state});
    container.setLookAndFeel(&look);
    container.setBounds(ParameterPanelContainer::boundsForCard({0, 0, 720, 350}));
    // Direct Solo is set on Mid, the band shown, so the image also holds dimmed rows.
    setOutput(1, "Direct Solo");
    ASSERT_TRUE(test::pumpUntil([&] { return !container.panelList().rowHolder(1).isEnabled(); }));
    auto image = test::paintToImage(container, 2.0f);
    container.setLookAndFeel(nullptr);
    test::saveArtefact(image, "multiband-parameter-card");
    // The image is painted at scale 2, so card coordinates are doubled to address its pixels. A
    // point 8 pixels in from the card's left edge is inside the card and must show the background
    // colour.
    const auto card = container.cardBounds() * 2;
    EXPECT_TRUE(test::coloursClose(test::pixelAt(image, card.getX() + 8, card.getCentreY()),
                                   QuarnUI::Color::background()));
    // The lighter shadow falls to the upper right, outside the card.
    EXPECT_GT(test::pixelAt(image, card.getRight() + 6, card.getY() + 40).getAlpha(), 0);
    // The top-left corner lies outside the card and its shadows, so nothing is painted there.
    EXPECT_EQ(test::pixelAt(image, 0, 0).getAlpha(), 0);
}

TEST_F(ParameterPanelsTest, TheParameterListPageShowsEveryGroup)
{
    QuarnUI::QuarnLookAndFeel look;
    UI_Multiband::ParameterGroupEditorContainer page({processor});
    page.setLookAndFeel(&look);
    page.setSize(1000, 560);
    // Global, Low, Mid and High, each a 500-point column, side by side in a row that scrolls.
    ASSERT_EQ(page.editor().getNumColumns(), 4);
    for (int column = 0; column < 4; ++column)
    {
        EXPECT_EQ(page.editor().getColumn(column).getWidth(), 500);
        // Each column starts 504 points after the previous one, 500 wide plus 4 between, so column
        // 3 sits at 1512.
        EXPECT_EQ(page.editor().getColumn(column).getX(), column * 504);
    }
    const auto shown = countPanels(page.editor().getColumn(0));
    EXPECT_EQ(shown, 4) << "every global parameter, the two gains included";
    for (int column = 1; column < 4; ++column)
        EXPECT_EQ(countPanels(page.editor().getColumn(column)), 7);

    auto image = test::paintToImage(page);
    test::saveArtefact(image, "multiband-parameter-list-page");
    page.setLookAndFeel(nullptr);
}

} // namespace
} // namespace kelvane
