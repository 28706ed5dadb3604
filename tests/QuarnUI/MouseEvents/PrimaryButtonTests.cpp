/*
 * Checks that every kind of control acts only on the primary mouse button, and that a click never
 * leaves a button holding the keyboard. Each Kind's make fills a Control with a component, the
 * point to press, the drag end and closures that report what it shows; four scrolling views each
 * add two rows that press one of their bars. For every kind, the test builds a fresh Control, puts
 * it in a TestWindow, sets the window's look-and-feel as the default, runs whenShown and pumps the
 * message loop. It then plays each gesture through run, which records the change in acted, shows()
 * and focus and closes any menus. The fixture supplies the Multiband state and processor, plus a
 * plug-in state of its own for the LFE rows.
 */
#include "Engine/Models/IDs.h"
#include "Engine/Models/ValueTreePluginState.h"
#include "QuarnAudio/IPluginStateWrapper.h"
#include "QuarnUI/RecordingParameter.h"
#include "QuarnUI/Sources/Components/EllipsesIconMenu.h"
#include "QuarnUI/Sources/Components/ParameterPanels/FloatParameterPanel.h"
#include "QuarnUI/Sources/Components/PlatformButton.h"
#include "QuarnUI/Sources/Components/SingleLineTextField.h"
#include "QuarnUI/Sources/Components/StaticLink.h"
#include "QuarnUI/Sources/Components/TextEditable.h"
#include "QuarnUI/Sources/Styles/CustomMenuStyle.h"
#include "QuarnUI/Sources/Styles/CustomPlainButtonStyle.h"
#include "QuarnUI/Sources/Styles/StyledButton.h"
#include "QuarnUI/Sources/Styles/StyledMenu.h"
#include "QuarnUI/Sources/View/AboutView.h"
#include "QuarnUI/Sources/View/AudioProcessorEditor.h"
#include "QuarnUI/Sources/View/CollapsibleContainer.h"
#include "QuarnUI/Sources/View/ParameterGroupEditor.h"
#include "QuarnUI/Sources/View/XYPadView.h"
#include "UI_Multiband/MultibandViewFixture.h"
#include "UI_Multiband/Sources/Services/SoloService.h"
#include "UI_Multiband/Sources/View/ParameterPanelTabsView.h"
#include "UI_Shared/Sources/View/HeaderIconButton.h"
#include "UI_Shared/Sources/View/HeaderLogo.h"
#include "UI_Shared/Sources/View/LFESelect.h"
#include "support/MessageLoop.h"
#include "support/UITest.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <sstream>

namespace
{

using namespace QuarnUI;
using juce::ModifierKeys;
using kelvane::test::TestWindow;
namespace mouse = kelvane::test::mouse;
using Band = UI_Multiband::TabState::Tab;

// One control of some kind in a window: where a press lands on it, how far a
// drag goes, a count of the actions it ran and what it holds or shows besides.
struct Control
{
    // The closures in shows and whenShown point into this component, so they hold only while it
    // lives.
    std::unique_ptr<juce::Component> component; // what the window holds
    juce::Component* target = nullptr;          // where the press lands: the component if null
    // In the coordinates of pressed(), not of the window.
    juce::Point<float> pressAt;
    juce::Point<float> dragTo; // where a drag ends: 40 points right of the press if left at the origin
    // Raised by the control's callbacks, which capture this Control by reference, so it must stay
    // at one address from make until the rows end.
    int acted = 0;
    // Left as is, the closure always returns an empty string, so run never reports a change and
    // only acted, menus and focus show what a gesture did.
    std::function<juce::String()> shows = [] { return juce::String(); };
    // Set-up that needs the control on the screen.
    std::function<void()> whenShown = [] {};
    // A right-click may open the framework's own menu (the typing field's cut, copy and paste).
    bool rightClickOpensTheFrameworksMenu = false;

    // Every gesture and the pressed-look check go through this, so a row that sets target presses
    // a child rather than the component the window holds.
    juce::Component& pressed() { return target != nullptr ? *target : *component; }
};

// The Multiband window's objects for the band tabs, and a plug-in state of its
// own for the LFE row.
struct ControlKindsTest : kelvane::test::MultibandViewTest
{
    // The members are built in order of declaration: the tree first, then the state that wraps it,
    // then the model that observes the state through a wrapper.
    juce::ValueTree lfeTree{kelvane::IDs::pluginState};
    kelvane::ValueTreePluginState lfeState{lfeTree};
    UI_Shared::ObservablePluginState lfeModel{kelvane::IPluginStateWrapper::create(&lfeState),
                                              JUCEWrappersSwift::Factory::shared().makeObjCChangeListener()};
    // The LFE row writes its lines here, and its shows returns all of them, so any new write
    // counts as a change.
    std::ostringstream lfeLines;

    // Replaces the channel list with count channels, none set, then pumps pending messages so the
    // model catches up before its list is handed out; channels(12) gives a list of twelve.
    std::shared_ptr<UI_Shared::ObservableChannelList> channels(int count)
    {
        lfeState.channelList()->replaceChannels(std::vector<bool>(static_cast<size_t>(count), false));
        kelvane::test::pumpPending();
        return lfeModel.channelList();
    }
};

// name labels the SCOPED_TRACE; make fills the Control and may use the fixture's state.
struct Kind
{
    juce::String name;
    std::function<void(Control&, ControlKindsTest&)> make;
};

// For a 30 by 30 component this is (15, 15).
juce::Point<float> centreOf(const juce::Component& c)
{
    return c.getLocalBounds().getCentre().toFloat();
}

// A new RecordingParameter for each index, none shared between the returned entries.
std::vector<std::shared_ptr<test::RecordingParameter>> recordingParameters(int count)
{
    std::vector<std::shared_ptr<test::RecordingParameter>> parameters;
    for (int i = 0; i < count; ++i)
        parameters.push_back(std::make_shared<test::RecordingParameter>());
    return parameters;
}

// Where the scroll view stands, for the rows that press one of its bars.
std::function<juce::String()> positionOf(juce::Viewport& view)
{
    // The closure holds the viewport by reference, so it is valid only while the component that
    // owns the view lives.
    return [&view] { return "at " + view.getViewPosition().toString(); };
}

// A press on the bar's indicator near its start, dragged along; or a press on
// its track near the far end.
enum class BarPlace
{
    indicator,
    track
};

// Points are taken along the bar's length, halfway across its thickness. For a vertical bar 200
// high and 10 wide, across is 5: the indicator row presses at (5, 6) and drags to (5, 46), and the
// track row presses at (5, 196) and its drag ends at that same point.
void pressOnBar(Control& c, juce::ScrollBar& bar, BarPlace place)
{
    // A fatal failure here ends only this helper; gtest still records it against the test.
    ASSERT_TRUE(bar.isVisible()) << "the view must scroll";
    const bool vertical = bar.isVertical();
    const auto length = static_cast<float>(vertical ? bar.getHeight() : bar.getWidth());
    const auto across = static_cast<float>(vertical ? bar.getWidth() : bar.getHeight()) / 2.0f;
    const auto along = [&](float d)
    { return vertical ? juce::Point<float>(across, d) : juce::Point<float>(d, across); };
    c.target = &bar;
    c.pressAt = along(place == BarPlace::indicator ? 6.0f : length - 4.0f);
    c.dragTo = along(place == BarPlace::indicator ? 46.0f : length - 4.0f);
}

// Fills ParameterColumnRow with count empty components, which is enough for its scroll view to lay
// out columns.
class ColumnRow : public ParameterColumnRow
{
public:
    explicit ColumnRow(int count)
    {
        std::vector<std::unique_ptr<juce::Component>> empty;
        for (int i = 0; i < count; ++i)
            empty.push_back(std::make_unique<juce::Component>());
        setColumns(std::move(empty));
    }
};

// A view that scrolls, with the scroll view whose bar the rows press.
struct ScrollingView
{
    const char* name;
    bool vertical;
    // Builds the component and sets the reference to the viewport inside it, which the caller
    // reads right after.
    std::function<std::unique_ptr<juce::Component>(ControlKindsTest&, juce::Viewport*&)> make;
};

// Every scroll view we show, filled so that it scrolls.
std::vector<ScrollingView> scrollingViews()
{
    // Each entry is sized so its content overflows the view; pressOnBar asserts that the bar is
    // visible.
    return {
        {"LFE row", false,
         [](ControlKindsTest& f, juce::Viewport*& view)
         {
             auto select =
                 std::make_unique<UI_Shared::LFESelect>(UI_Shared::LFESelect::Props{f.channels(12)});
             // Twelve channels across 300 points, for a view that scrolls horizontally.
             select->setSize(300, select->idealHeight());
             view = &select->scrollView();
             return select;
         }},
        {"editor", true,
         [](ControlKindsTest&, juce::Viewport*& view)
         {
             auto editor =
                 std::make_unique<AudioProcessorEditor<test::RecordingParameter>>(recordingParameters(10));
             // Ten parameters in a height of 300, for a view that scrolls vertically.
             editor->setSize(500, 300);
             view = &editor->getScrollView();
             return editor;
         }},
        {"group editor", false,
         [](ControlKindsTest&, juce::Viewport*& view)
         {
             auto row = std::make_unique<ColumnRow>(3);
             row->setSize(700, 300);
             view = &row->getScrollView();
             return row;
         }},
        {"about list", true,
         [](ControlKindsTest&, juce::Viewport*& view)
         {
             // Twelve copies of a long licence line in a 700 by 450 view, for a view that scrolls
             // vertically.
             auto about = std::make_unique<AboutView>(
                 std::vector<juce::String>(12, "Licence text of the software used by the product"),
                 std::vector<juce::String>{"Ada Example"}, [] {},
                 [] { return std::make_unique<juce::Component>(); });
             about->setSize(700, 450);
             view = &about->getScrollView();
             return about;
         }},
    };
}

std::vector<Kind> kinds()
{
    // The table of single controls; the scroll bar rows are appended below.
    std::vector<Kind> all = {
        {"styled button",
         [](Control& c, ControlKindsTest&)
         {
             auto button = std::make_unique<StyledButton>("OK", AnyButtonStyle(CustomPlainButtonStyle()));
             // The button gets its ideal bounds, so its centre lies within its drawn area.
             button->setBounds(button->getIdealSize());
             button->onClick = [&c] { ++c.acted; };
             c.pressAt = centreOf(*button);
             c.component = std::move(button);
         }},
        {"styled menu",
         [](Control& c, ControlKindsTest&)
         {
             // Its action is opening the menu, counted by the table.
             auto menu = std::make_unique<StyledMenu>(juce::StringArray{"Low", "Mid", "High"},
                                                      CustomMenuStyle(Color::glowColor()));
             menu->setBounds(menu->getIdealSize());
             // The new index is ignored; only the number of calls counts.
             menu->onChange = [&c](int) { ++c.acted; };
             c.pressAt = centreOf(*menu);
             c.component = std::move(menu);
         }},
        {"platform button",
         [](Control& c, ControlKindsTest&)
         {
             auto button = std::make_unique<PlatformButton>(PlatformButton::Props{
                 "Close", PlatformButton::Look::plain, std::nullopt, [&c] { ++c.acted; }});
             c.pressAt = centreOf(*button);
             c.component = std::move(button);
         }},
        {"link",
         [](Control& c, ControlKindsTest&)
         {
             // The callback receives the URL when the link is used; here it only counts.
             auto link = std::make_unique<StaticLink>("Manual", "https://example.com/manual",
                                                      [&c](const juce::URL&, auto) { ++c.acted; });
             link->setSize(120, 20);
             // Near the start of the 120 by 20 link and halfway down it, where the text begins.
             c.pressAt = {20.0f, 10.0f};
             c.component = std::move(link);
         }},
        {"chevron",
         [](Control& c, ControlKindsTest&)
         {
             // The callback is counted on each toggle of the chevron.
             auto toggle = std::make_unique<CollapsibleContainer::Toggle>([&c] { ++c.acted; });
             c.pressAt = centreOf(*toggle);
             c.component = std::move(toggle);
         }},
        {"ellipsis menu",
         [](Control& c, ControlKindsTest&)
         {
             // The popover opens over the icon's surroundings.
             struct IconOnAPage : juce::Component
             {
                 // The icon is 20 across; each opening builds a 100 by 40 content component.
                 EllipsesIconMenu icon{20.0, [](Binding<bool>)
                                       {
                                           auto content = std::make_unique<juce::Component>();
                                           content->setSize(100, 40);
                                           return content;
                                       }};
                 IconOnAPage()
                 {
                     setSize(300, 200);
                     addAndMakeVisible(icon);
                     // The icon sits near the middle of a 300 by 200 page, so the popover has room
                     // around it.
                     icon.setTopLeftPosition(140, 90);
                 }
             };
             auto page = std::make_unique<IconOnAPage>();
             auto& icon = page->icon;
             // Opening the menu shows as a change of this text, not as an action.
             c.shows = [&icon] { return juce::String(icon.isMenuShown() ? "menu shown" : "no menu"); };
             c.target = &icon;
             c.pressAt = centreOf(icon);
             c.component = std::move(page);
         }},
        {"XY pad",
         [](Control& c, ControlKindsTest&)
         {
             XYPadView::Props props;
             props.onPressStart = [&c] { ++c.acted; };
             auto pad = std::make_unique<XYPadView>(props);
             pad->setSize(200, 200);
             // The press lands on the knob's centre, where a press would grab it; onPressStart
             // counts it.
             c.pressAt = pad->getKnobBounds().getCentre().toFloat();
             c.component = std::move(pad);
         }},
        {"header icon",
         [](Control& c, ControlKindsTest&)
         {
             juce::Path symbol;
             // A circle 16 across, inset 2 points in the 20 by 20 area it is drawn in.
             symbol.addEllipse(2, 2, 16, 16);
             auto button = std::make_unique<UI_Shared::HeaderIconButton>("gear", "Settings", symbol);
             button->setSize(30, 30);
             button->onClick = [&c] { ++c.acted; };
             c.pressAt = {15.0f, 15.0f};
             c.component = std::move(button);
         }},
        {"header logo",
         [](Control& c, ControlKindsTest&)
         {
             auto logo = std::make_unique<UI_Shared::HeaderLogo>(
                 UI_Shared::HeaderLogo::Props{"Standard", [&c] { ++c.acted; }});
             // Width from the logo's ideal width, rounded; 20 high, so the press at (10, 10) lands
             // on it.
             logo->setSize(juce::roundToInt(logo->idealWidth()), 20);
             c.pressAt = {10.0f, 10.0f};
             c.component = std::move(logo);
         }},
        {"band name",
         [](Control& c, ControlKindsTest& f)
         {
             auto tabState = std::make_shared<UI_Multiband::TabState>();
             auto tabs = std::make_unique<UI_Multiband::ParameterPanelTabsView>(
                 UI_Multiband::ParameterPanelTabsView::Props{
                     tabState, f.state, std::make_shared<UI_Multiband::SoloService>(f.processor)});
             tabs->setSize(UI_Multiband::ParameterPanelTabsView::width, 350);
             // The press lands on the low band's name button, not on the tabs view the window
             // holds.
             auto& name = tabs->tab(Band::low).nameButton();
             c.target = &name;
             c.pressAt = centreOf(name);
             // The closure shares ownership of the tab state, so it outlives the view; a switch of
             // tab shows as a change of this number.
             c.shows = [tabState] { return "band " + juce::String(static_cast<int>(tabState->current())); };
             c.component = std::move(tabs);
         }},
        {"Link Bands",
         [](Control& c, ControlKindsTest& f)
         {
             // Bands start unlinked, and the pump lets the view see that before it is built, so a
             // toggle would read "linked".
             f.state->setLinkBands(false);
             kelvane::test::pumpPending();
             auto tabs = std::make_unique<UI_Multiband::ParameterPanelTabsView>(
                 UI_Multiband::ParameterPanelTabsView::Props{
                     std::make_shared<UI_Multiband::TabState>(), f.state,
                     std::make_shared<UI_Multiband::SoloService>(f.processor)});
             tabs->setSize(UI_Multiband::ParameterPanelTabsView::width, 350);
             auto& link = tabs->linkBandsButton();
             c.target = &link;
             c.pressAt = centreOf(link);
             c.shows = [state = f.state] { return juce::String(state->linkBands() ? "linked" : "unlinked"); };
             c.component = std::move(tabs);
         }},
        {"LFE toggle",
         [](Control& c, ControlKindsTest& f)
         {
             auto select = std::make_unique<UI_Shared::LFESelect>(UI_Shared::LFESelect::Props{f.channels(3)});
             // The row's output goes to the fixture's stream, which shows reads back.
             select->setOutputStream(f.lfeLines);
             select->setSize(300, select->idealHeight());
             // The first of three channel toggles.
             auto& toggle = *select->toggleButtons()[0];
             c.target = &toggle;
             c.pressAt = centreOf(toggle);
             c.shows = [&f] { return juce::String(f.lfeLines.str()); };
             c.component = std::move(select);
         }},
        {"triangle slider",
         [](Control& c, ControlKindsTest&)
         {
             auto parameter = std::make_shared<test::RecordingParameter>();
             auto panel =
                 std::make_unique<FloatParameterPanel>(parameter, std::nullopt, std::nullopt, std::nullopt);
             panel->setSize(400, 58);
             auto& slider = panel->getView().getSlider().getSliderBase();
             // The slider's region in its own coordinates; at(share) picks a point that far along
             // it, at mid-height.
             const auto track = slider.regionBounds();
             const auto at = [&](double share)
             {
                 // For a track at x 10 that is 200 wide, at(0.75) gives x 160 and at(0.4) gives x
                 // 90, so the drag runs leftwards over the track.
                 return juce::Point<float>(static_cast<float>(track.getX() + share * track.getWidth()),
                                           static_cast<float>(track.getCentreY()));
             };
             c.target = &slider;
             c.pressAt = at(0.75);
             c.dragTo = at(0.4);
             // Every write the parameter received, joined, so any value set by a press or drag
             // counts as a change.
             c.shows = [parameter] { return parameter->writes().joinIntoString(", "); };
             c.component = std::move(panel);
         }},
        {"value text of a float panel",
         [](Control& c, ControlKindsTest&)
         {
             auto panel = std::make_unique<FloatParameterPanel>(std::make_shared<test::RecordingParameter>(),
                                                                std::nullopt, std::nullopt, std::nullopt);
             panel->setSize(400, 58);
             auto& view = panel->getView();
             // The press lands on the panel's value text, not on the panel itself.
             c.target = &view.getValueText();
             c.pressAt = centreOf(view.getValueText());
             // A press that starts text editing shows as "typing".
             c.shows = [&view] { return juce::String(view.isTextEditMode() ? "typing" : "showing"); };
             c.component = std::move(panel);
         }},
        {"editable text",
         [](Control& c, ControlKindsTest&)
         {
             // A short frequency label in an 80 by 24 box; the press lands on its text child.
             auto editable = std::make_unique<TextEditable>(TextEditable::Props{"1.2 kHz", 4.0, false, {}});
             editable->setSize(80, 24);
             auto* shown = editable.get();
             c.target = &editable->getText();
             c.pressAt = centreOf(editable->getText());
             c.shows = [shown] { return juce::String(shown->isTextEditMode() ? "typing" : "showing"); };
             c.component = std::move(editable);
         }},
        {"typing field",
         [](Control& c, ControlKindsTest&)
         {
             auto field = std::make_unique<SingleLineTextField>();
             field->setSize(120, 24);
             auto* f = field.get();
             // Opening the field and selecting characters 1 to 3 happen after the window shows it,
             // once per row, before any gesture.
             c.whenShown = [f]
             {
                 f->open("1234.5");
                 f->setHighlightedRegion({1, 3});
             };
             // Caret, selection and whether the field holds the keyboard, so any of the three
             // moving counts as a change.
             c.shows = [f]
             {
                 const auto selection = f->getHighlightedRegion();
                 return "caret " + juce::String(f->getCaretPosition()) + ", selection " +
                        juce::String(selection.getStart()) + "-" + juce::String(selection.getEnd()) +
                        (f->hasKeyboardFocus(false) ? ", focused" : "");
             };
             // Right-aligned text: near the right end and dragged over the rest.
             c.pressAt = {112.0f, 12.0f};
             c.dragTo = {60.0f, 12.0f};
             // Lets run expect exactly one pop-up menu for this row under the right button.
             c.rightClickOpensTheFrameworksMenu = true;
             c.component = std::move(field);
         }},
    };
    // Two rows per scrolling view, one for the indicator and one for the track, so the four views
    // add eight rows.
    for (const auto& scrolling : scrollingViews())
        for (const auto place : {BarPlace::indicator, BarPlace::track})
            all.push_back({juce::String(scrolling.name) +
                               (place == BarPlace::indicator ? "'s scroll indicator" : "'s scroll track"),
                           [scrolling, place](Control& c, ControlKindsTest& f)
                           {
                               // Set by make to the viewport inside the component it returns.
                               juce::Viewport* view = nullptr;
                               c.component = scrolling.make(f, view);
                               // Set before pressOnBar, which may end early on a fatal failure.
                               c.shows = positionOf(*view);
                               pressOnBar(c,
                                          scrolling.vertical ? view->getVerticalScrollBar()
                                                             : view->getHorizontalScrollBar(),
                                          place);
                           }});
    return all;
}

// What a gesture did: the actions it ran, what it changed, whether it moved the
// keyboard focus and the menus it opened.
struct Outcome
{
    // How many times acted rose during the gesture.
    int actions = 0;
    // Whether shows() differs from its value before the gesture.
    bool changed = false;
    bool movedFocus = false;
    // 0 or 1, as given by closeMenus.
    int menus = 0;
};

// The pop-up menus opened meanwhile (they open inside the test window), closed again.
int closeMenus()
{
    // dismissAllActiveMenus only tells whether any menu was open, so two menus also count as 1;
    // the pump lets the closing finish before the next gesture.
    const int opened = juce::PopupMenu::dismissAllActiveMenus() ? 1 : 0;
    kelvane::test::pumpPending();
    return opened;
}

// Whether the control shows a pressed look, for the kinds that have one.
std::optional<bool> looksPressed(juce::Component& c)
{
    // juce::Button and PlatformButton are checked one after the other; a component that is neither
    // returns nullopt and has no look check.
    if (auto* button = dynamic_cast<juce::Button*>(&c))
        return button->isDown();
    if (auto* platform = dynamic_cast<PlatformButton*>(&c))
        return platform->isPressed();
    return std::nullopt;
}

// Snapshots shows(), acted and the focused component, plays the gesture, closes any menu it
// opened, then compares. Menus close before shows() is read again, so an open menu is not part of
// what changed.
Outcome run(Control& c, const std::function<void(Control&)>& gesture)
{
    const auto before = c.shows();
    const auto actedBefore = c.acted;
    const auto* focusBefore = juce::Component::getCurrentlyFocusedComponent();
    Outcome outcome;
    gesture(c);
    outcome.menus = closeMenus();
    outcome.actions = c.acted - actedBefore;
    outcome.changed = c.shows() != before;
    // Compares the focused component by address only.
    outcome.movedFocus = juce::Component::getCurrentlyFocusedComponent() != focusBefore;
    return outcome;
}

// A right or middle press, its drag, its release and its double click leave
// every kind of control alone (no pressed look, no action, nothing changed, the
// keyboard focus where it was), so the host may take them; the typing field's right-click opens only the
// framework's cut, copy and paste menu. The primary button works each control.
TEST_F(ControlKindsTest, EveryKindOfControlActsOnThePrimaryButtonOnly)
{
    struct Button
    {
        const char* name;
        int flag;
    };
    // Left is the primary button; right and middle must leave every control alone.
    const Button buttons[] = {{"left", ModifierKeys::leftButtonModifier},
                              {"right", ModifierKeys::rightButtonModifier},
                              {"middle", ModifierKeys::middleButtonModifier}};
    // Held for the whole test, around every window it opens.
    const kelvane::test::ScopedScreen screen;
    for (const auto& kind : kinds())
        for (const auto& button : buttons)
        {
            SCOPED_TRACE(kind.name + ", " + button.name + " button");
            const ModifierKeys mods(button.flag);
            const bool primary = button.flag == ModifierKeys::leftButtonModifier;
            // Each pair of kind and button gets a newly built control, so a left-button change
            // never carries into the right-button rows.
            Control control;
            kind.make(control, *this);
            ASSERT_NE(control.component, nullptr);
            // A drag end left at the origin becomes 40 points right of the press: a press at (15,
            // 15) drags to (55, 15).
            if (control.dragTo.isOrigin())
                control.dragTo = control.pressAt.translated(40.0f, 0.0f);
            TestWindow window(*control.component);
            // A menu without a look-and-feel of its own takes the default one: the window's.
            juce::LookAndFeel::setDefaultLookAndFeel(&window.lookAndFeel());
            // Runs only now, with the control on the screen, as the typing field's set-up needs.
            control.whenShown();
            kelvane::test::pumpPending();

            // Click, double click and drag play in this order on one control, so a change from an
            // earlier gesture is still there for the later ones.
            const std::pair<const char*, std::function<void(Control&)>> gestures[] = {
                {"click",
                 [&](Control& c)
                 {
                     mouse::press(c.pressed(), c.pressAt, mods);
                     // The look is checked between press and release, while the button is still
                     // held.
                     if (const auto look = looksPressed(c.pressed()))
                     {
                         EXPECT_EQ(*look, primary) << "pressed look";
                     }
                     mouse::release(c.pressed(), c.pressAt);
                 }},
                {"double click", [&](Control& c) { mouse::click(c.pressed(), c.pressAt, mods, 2); }},
                {"drag",
                 [&](Control& c)
                 {
                     mouse::press(c.pressed(), c.pressAt, mods);
                     // Passes the midpoint first, so the control sees two moves rather than one
                     // jump.
                     mouse::drag(c.pressed(), (c.pressAt + c.dragTo) / 2.0f);
                     mouse::drag(c.pressed(), c.dragTo);
                     mouse::release(c.pressed(), c.dragTo);
                 }},
            };
            // The left button need only work the control in one of the three gestures, by an
            // action, a change or a menu.
            bool primaryActed = false;
            for (const auto& [gestureName, gesture] : gestures)
            {
                SCOPED_TRACE(gestureName);
                const auto outcome = run(control, gesture);
                // Left-button outcomes are not checked one by one; they only feed primaryActed.
                if (primary)
                {
                    primaryActed =
                        primaryActed || outcome.actions > 0 || outcome.changed || outcome.menus > 0;
                    continue;
                }
                EXPECT_EQ(outcome.actions, 0);
                EXPECT_FALSE(outcome.changed) << control.shows();
                EXPECT_FALSE(outcome.movedFocus) << "keyboard focus";
                // Only the typing field under the right button may open a menu, and then exactly
                // one; every other row expects none.
                const bool menuAllowed = control.rightClickOpensTheFrameworksMenu &&
                                         button.flag == ModifierKeys::rightButtonModifier;
                EXPECT_EQ(outcome.menus, menuAllowed ? 1 : 0) << "pop-up menus opened";
            }
            if (primary)
            {
                EXPECT_TRUE(primaryActed) << "the primary button works the control";
            }
            // Reset before the window goes, so no later row's menu uses the look-and-feel of a
            // window that has been destroyed.
            juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
        }
}

// None of our buttons draws a focus mark, so none may hold the keyboard: after
// a click on one, Return and space press nothing, and a field that had the
// keyboard keeps it; clicked while nothing had the keyboard, it leaves nothing
// with it (its window neither). A typing field still takes it.
TEST_F(ControlKindsTest, NoButtonTakesTheKeyboardFromAClick)
{
    // Held for the whole test, around every window it opens.
    const kelvane::test::ScopedScreen screen;
    // Counts only the rows whose pressed target is a juce::Button.
    int buttonsSeen = 0;
    for (const auto& kind : kinds())
    {
        Control control;
        kind.make(control, *this);
        ASSERT_NE(control.component, nullptr);
        // Rows whose target is neither a juce::Button nor a juce::TextEditor are skipped.
        auto* button = dynamic_cast<juce::Button*>(&control.pressed());
        auto* field = dynamic_cast<juce::TextEditor*>(&control.pressed());
        if (button == nullptr && field == nullptr)
            continue;
        SCOPED_TRACE(kind.name);
        TestWindow window(*control.component);
        juce::LookAndFeel::setDefaultLookAndFeel(&window.lookAndFeel());
        control.whenShown();
        kelvane::test::pumpPending();
        // The click starts with nothing holding the keyboard, which the checks below rely on.
        juce::Component::unfocusAllComponents();

        // A single primary click, the gesture a user makes before pressing Return or space.
        mouse::click(control.pressed(), control.pressAt, ModifierKeys(ModifierKeys::leftButtonModifier), 1);
        // A click may open a menu, as the styled menu's does; it is closed before the keyboard
        // checks.
        closeMenus();
        kelvane::test::pumpPending();
        if (field != nullptr)
        {
            EXPECT_TRUE(field->hasKeyboardFocus(true)) << "a typing field takes the keyboard";
        }
        else
        {
            ++buttonsSeen;
            // The button must not ask for the keyboard at all, not just fail to hold it after the
            // click.
            EXPECT_FALSE(button->getWantsKeyboardFocus());
            EXPECT_FALSE(button->hasKeyboardFocus(true)) << "the click left the keyboard on the button";
            // Since nothing held the keyboard before the click, any focused component afterwards
            // fails, the window included.
            if (auto* focused = juce::Component::getCurrentlyFocusedComponent())
                ADD_FAILURE() << "clicked while nothing had the keyboard, it left it with "
                              << typeid(*focused).name() << " \"" << focused->getName() << "\"";
            const auto actedBefore = control.acted;
            // Return, then space, go only to whatever holds the keyboard, as a real key press
            // would; with nothing focused, no key is sent.
            for (const auto key : {juce::KeyPress(juce::KeyPress::returnKey), juce::KeyPress(' ')})
                if (auto* focused = juce::Component::getCurrentlyFocusedComponent())
                    focused->keyPressed(key);
            closeMenus();
            kelvane::test::pumpPending();
            // A rise in acted means one of the keys reached the button's action.
            EXPECT_EQ(control.acted, actedBefore) << "a key pressed the button";
        }
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    }
    // At least four buttons must be seen, so the test fails if the table stops reaching them.
    EXPECT_GE(buttonsSeen, 4) << "the table's buttons";
}

} // namespace
