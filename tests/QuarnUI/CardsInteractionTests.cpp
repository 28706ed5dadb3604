/*
 * Drives buttons, cards, a collapsible container, an ellipsis menu, links, an XY pad and a split
 * view with simulated mouse gestures inside a test window. Each test then checks which actions,
 * callbacks and layout changes follow. Every test builds its component, sizes it and places it in
 * a TestWindow so the mouse helpers have something on screen. Button tests share one table of
 * gestures, each paired with how often it must run a button's action.
 */
#include "QuarnUI/Sources/Components/EllipsesIconMenu.h"
#include "QuarnUI/Sources/Components/PlatformButton.h"
#include "QuarnUI/Sources/Components/StaticLink.h"
#include "QuarnUI/Sources/Components/TextLine.h"
#include "QuarnUI/Sources/Components/Warning.h"
#include "QuarnUI/Sources/View/AboutView.h"
#include "QuarnUI/Sources/View/CollapsibleContainer.h"
#include "QuarnUI/Sources/View/SettingsView.h"
#include "QuarnUI/Sources/View/SplitView.h"
#include "QuarnUI/Sources/View/XYPadView.h"
#include "support/MessageLoop.h"
#include "support/UITest.h"

#include <gtest/gtest.h>

namespace
{

using namespace kelvane::test;
using juce::ModifierKeys;

// Wraps a string in a TextLine, so view factories that must return a component can be given plain
// text.
std::unique_ptr<juce::Component> text(const juce::String& s)
{
    return std::make_unique<QuarnUI::TextLine>(QuarnUI::TextLine::Props{s});
}

juce::Point<float> centreOf(const juce::Component& c)
{
    return c.getLocalBounds().toFloat().getCentre();
}

// What the user does to a button, and how often its action must run.
struct Gesture
{
    const char* name;
    std::function<void(juce::Component& button)> perform;
    // Runs expected after the gesture: a double click counts two, and zero means releasing outside
    // must cancel the press.
    int actions;
};

const std::vector<Gesture>& buttonGestures()
{
    // Built once, on the first call, and returned by reference to every caller.
    static const std::vector<Gesture> gestures{
        {"click", [](juce::Component& b) { mouse::click(b, centreOf(b)); }, 1},
        {"double click", [](juce::Component& b) { mouse::click(b, centreOf(b), {}, 2); }, 2},
        {"Ctrl-click",
         [](juce::Component& b) { mouse::click(b, centreOf(b), ModifierKeys::commandModifier); }, 1},
        {"Shift-click", [](juce::Component& b) { mouse::click(b, centreOf(b), ModifierKeys::shiftModifier); },
         1},
        {"press and release outside",
         [](juce::Component& b)
         {
             // The drag and release end 20 pixels above and left of the button's origin, off its
             // area.
             mouse::press(b, centreOf(b));
             mouse::drag(b, {-20.0f, -20.0f});
             mouse::release(b, {-20.0f, -20.0f});
         },
         0},
        {"press, leave and come back",
         [](juce::Component& b)
         {
             // Leaving and coming back before the release still counts as one press.
             mouse::press(b, centreOf(b));
             mouse::drag(b, {-20.0f, -20.0f});
             mouse::drag(b, centreOf(b));
             mouse::release(b, centreOf(b));
         },
         1},
    };
    return gestures;
}

// Every close, fix and plain button runs its action once per press.
TEST(CardsInteraction, EachButtonRunsItsActionOncePerPress)
{
    // One counter serves every target and is reset before each gesture, so each check sees only
    // that gesture's runs.
    int count = 0;
    auto action = [&count] { ++count; };

    QuarnUI::AboutView about({"A licence"}, {"A name"}, action, [] { return text("Product"); });
    QuarnUI::SettingsView settings(action, [] { return text("Content"); });
    QuarnUI::Warning warning(action);
    QuarnUI::PlatformButton plain({"Plain", QuarnUI::PlatformButton::Look::plain, std::nullopt, action});

    // Pairs the component put in the window with the button clicked inside it; for the plain
    // button both are the same object.
    struct Target
    {
        const char* name;
        juce::Component& root;
        juce::Component& button;
    } targets[] = {{"about Close", about, about.getCloseButton()},
                   {"settings close", settings, settings.getCloseButton()},
                   {"warning Fix", warning, warning.getFixButton()},
                   {"plain button", plain, plain}};

    for (auto& target : targets)
    {
        // Gives every root at least 60 by 30 pixels so a click at the button's centre lands on a
        // laid-out area.
        target.root.setSize(std::max(60, target.root.getWidth()), std::max(30, target.root.getHeight()));
        // Views whose button differs from their root get a full 700 by 450, so their buttons are
        // laid out as in a real window.
        if (&target.root != &target.button)
            target.root.setSize(700, 450);
        // The window matches the root's size, so the whole root is on screen.
        TestWindow window(target.root, {100, 100, target.root.getWidth(), target.root.getHeight()});
        for (const auto& gesture : buttonGestures())
        {
            count = 0;
            gesture.perform(target.button);
            EXPECT_EQ(count, gesture.actions) << target.name << ", " << gesture.name;
        }
    }
}

TEST(CardsInteraction, ButtonLabelsAndLooks)
{
    // Empty texts and factories are enough here, as only the buttons and nav bar are read.
    QuarnUI::AboutView about({}, {}, [] {}, {});
    QuarnUI::SettingsView settings([] {}, {});
    EXPECT_EQ(about.getCloseButton().getProps().label, "Close");
    EXPECT_EQ(about.getCloseButton().getProps().look, QuarnUI::PlatformButton::Look::plain);
    EXPECT_EQ(about.getCloseButton().getProps().labelColour, QuarnUI::PlatformButton::standardBlue());
    EXPECT_EQ(settings.getCloseButton().getProps().label, "close");
    EXPECT_EQ(settings.getCloseButton().getProps().look, QuarnUI::PlatformButton::Look::bordered);
    EXPECT_EQ(dynamic_cast<QuarnUI::TextLine*>(settings.getNavBar().getCenter())->getProps().text,
              "Settings");
    EXPECT_EQ(settings.getNavBar().getLeft(), nullptr);
    EXPECT_EQ(about.getNavBar().getCenter(), nullptr);
    QuarnUI::Warning warning([] {});
    EXPECT_EQ(warning.getText().getProps().text, "Low-mid crossover cannot exceeds mid-high crossover");
    EXPECT_EQ(warning.getFixButton().getProps().label, "Fix");
}

TEST(CardsInteraction, DisabledButtonsAndTheVeilTakeClicksWithoutActing)
{
    int fixes = 0;
    QuarnUI::Warning warning([&fixes] { ++fixes; });
    warning.setSize(400, 300);
    TestWindow window(warning, {100, 100, 400, 300});
    // Clicks on the warning at these two points must run no fix.
    mouse::click(warning, {10.0f, 10.0f});
    mouse::click(warning, {200.0f, 20.0f});
    EXPECT_EQ(fixes, 0);

    // A disabled Fix button takes the click without acting; after it is enabled again the same
    // click raises the count from 0 to 1.
    warning.getFixButton().setEnabled(false);
    mouse::click(warning.getFixButton(), centreOf(warning.getFixButton()));
    EXPECT_EQ(fixes, 0);
    warning.getFixButton().setEnabled(true);
    mouse::click(warning.getFixButton(), centreOf(warning.getFixButton()));
    EXPECT_EQ(fixes, 1);
}

TEST(CardsInteraction, ContainerTogglesFromTheChevronAndItsSideInsetsOnly)
{
    // The content is 200 by 100, which is where the + 100 in the expected open heights comes from.
    QuarnUI::CollapsibleContainer container([] { return text("Header"); },
                                            []
                                            {
                                                auto c = std::make_unique<juce::Component>();
                                                c->setSize(200, 100);
                                                return c;
                                            });
    juce::Component root;
    root.addAndMakeVisible(container);
    // Only the width is set; the height stays as the container chose it, the bar plus the open
    // content.
    container.setSize(400, container.getHeight());
    TestWindow window(root, {100, 100, 400, 300});
    auto& bar = container.getHeaderBar();
    auto& toggle = bar.getToggle();
    const int barHeight = bar.getHeight();

    EXPECT_TRUE(container.isOpen()) << "a new container starts open";
    EXPECT_TRUE(toggle.isPointingDown());
    EXPECT_EQ(container.getHeight(), barHeight + 100);

    const auto symbol = toggle.getSymbolBounds();
    struct
    {
        const char* where;
        juce::Component& in;
        juce::Point<float> at;
        bool toggles;
    } clicks[] = {
        {"on the symbol", toggle, symbol.getCentre(), true},
        {"in the left inset", toggle, {2.0f, symbol.getCentreY()}, true},
        {"in the right inset", toggle, {(float)toggle.getWidth() - 2.0f, symbol.getCentreY()}, true},
        {"above the symbol", toggle, {symbol.getCentreX(), 2.0f}, true},
        {"on the caller's header", bar.getHeader(), centreOf(bar.getHeader()), false},
        {"on the free space",
         bar,
         {(float)bar.getHeader().getRight() + 20.0f, (float)barHeight * 0.5f},
         false},
    };
    // Tracks the expected state row by row. The four toggling clicks give closed, open, closed,
    // open, and the header and free-space clicks keep it open.
    bool open = true;
    for (const auto& c : clicks)
    {
        mouse::click(c.in, c.at);
        if (c.toggles)
            open = !open;
        EXPECT_EQ(container.isOpen(), open) << c.where;
        EXPECT_EQ(toggle.isPointingDown(), open) << c.where;
        EXPECT_EQ(container.getHeight(), barHeight + (open ? 100 : 0)) << c.where;
        // Collapsing hides the content view as well as shrinking the container to its bar.
        EXPECT_EQ(container.getCollapsibleView().getContentView().isVisible(), open) << c.where;
    }
}

TEST(CardsInteraction, EllipsisIconOpensItsMenuAndNeverClosesIt)
{
    // The factory's binding is copied into kept so the pointer taken to it stays valid after the
    // factory returns.
    QuarnUI::Binding<bool>* menuBinding = nullptr;
    std::optional<QuarnUI::Binding<bool>> kept;
    juce::Component root;
    root.setSize(400, 300);
    QuarnUI::EllipsesIconMenu menu(20.0,
                                   [&](QuarnUI::Binding<bool> showMenu)
                                   {
                                       kept.emplace(showMenu);
                                       menuBinding = &*kept;
                                       auto content = std::make_unique<juce::Component>();
                                       content->setSize(120, 60);
                                       return content;
                                   });
    root.addAndMakeVisible(menu);
    menu.setTopLeftPosition(180, 140);
    TestWindow window(root, {100, 100, 400, 300});

    EXPECT_FALSE(menu.isMenuShown());
    mouse::click(menu, centreOf(menu));
    ASSERT_TRUE(menu.isMenuShown());
    ASSERT_NE(menu.getPopover(), nullptr);
    EXPECT_TRUE(menu.getPopover()->isVisible());
    ASSERT_NE(menuBinding, nullptr);
    EXPECT_TRUE(menuBinding->get());
    // The content sits inside the default inset.
    EXPECT_GE(menu.getPopover()->getWidth(), 120 + 2 * QuarnUI::EllipsesIconMenu::contentInset);

    // A second click on the icon leaves the menu open.
    mouse::click(menu, centreOf(menu));
    // Lets any deferred close from the second click run before checking that the menu stayed open.
    pumpPending();
    EXPECT_TRUE(menu.isMenuShown());
    EXPECT_TRUE(menu.getPopover() != nullptr && menu.getPopover()->isVisible());

    // The content closes it through its binding.
    menuBinding->set(false);
    // The flag drops as soon as the binding is set, while the popover goes away later, hence the
    // pump until it is null.
    EXPECT_FALSE(menu.isMenuShown());
    EXPECT_TRUE(pumpUntil([&] { return menu.getPopover() == nullptr; }));

    // Reopened, a click elsewhere dismisses it and the flag follows.
    mouse::click(menu, centreOf(menu));
    ASSERT_TRUE(menu.isMenuShown());
    mouse::click(root, {10.0f, 10.0f});
    // Dismissal by an outside click is awaited for both the flag and the popover, and the binding
    // then reads false.
    EXPECT_TRUE(pumpUntil([&] { return !menu.isMenuShown() && menu.getPopover() == nullptr; }));
    EXPECT_FALSE(menuBinding->get());
}

TEST(CardsInteraction, StaticLinkOpensItsAddressThroughTheOpener)
{
    std::vector<juce::String> opened;
    // The opener records the address as toString(true) gives it, query included, so the check
    // shows the parameters reach the opener.
    QuarnUI::StaticLink link("Quick start", "https://example.com/quick-start?edition=standard",
                             [&opened](const juce::URL& url, auto) { opened.push_back(url.toString(true)); });
    TestWindow window(link, {100, 100, link.getWidth(), link.getHeight()});
    mouse::click(link, centreOf(link));
    EXPECT_EQ(opened, (std::vector<juce::String>{"https://example.com/quick-start?edition=standard"}));

    // Links without their own opener use the process-wide one.
    std::vector<juce::String> shared;
    // A link built without an opener, here plain, uses the scoped one; it is opened directly,
    // without a click.
    QuarnUI::StaticLink::ScopedOpener scoped([&shared](const juce::URL& url, auto)
                                             { shared.push_back(url.toString(true)); });
    QuarnUI::StaticLink plain("Docs", "https://example.com/docs");
    plain.open();
    EXPECT_EQ(shared, (std::vector<juce::String>{"https://example.com/docs"}));
}

TEST(CardsInteraction, StaticLinkAddressMustBeAURL)
{
    // Rejected: an empty string, a space in the path, a percent sign without two hex digits, a
    // space in the scheme. Accepted below: a relative path, a mailto address and a valid %20
    // escape.
    for (const char* bad : {"", "https://example.com/a b", "https://example.com/%zz", "ht tp://x"})
        EXPECT_FALSE(QuarnUI::StaticLink::isWellFormedAddress(bad)) << bad;
    for (const char* good : {"https://example.com", "mailto:someone@example.com", "docs/index.html", "a%20b"})
        EXPECT_TRUE(QuarnUI::StaticLink::isWellFormedAddress(good)) << good;
    // Building a link from a malformed address ends the process with a message containing
    // "well-formed URL".
    EXPECT_DEATH(QuarnUI::StaticLink("Broken", "https://example.com/with space"), "well-formed URL");
}

// Records every pad callback so tests can count presses, drag reports and drag ends and inspect
// their values.
struct PadRecorder
{
    int pressStarts = 0;
    std::vector<QuarnUI::XYPadView::DragValue> drags;
    std::vector<QuarnUI::XYPadView::PadGeometry> geometries;
    std::vector<QuarnUI::XYPadView::DragValue> ends;

    // Props with the knob at `at` from the centre and every callback wired to this recorder.
    QuarnUI::XYPadView::Props props(juce::Point<double> at)
    {
        QuarnUI::XYPadView::Props p;
        p.offsetFromCenter = at;
        p.onPressStart = [this] { ++pressStarts; };
        p.onDrag = [this](const auto& value, const auto& geometry)
        {
            drags.push_back(value);
            geometries.push_back(geometry);
        };
        p.onDragEnd = [this](const auto& value) { ends.push_back(value); };
        return p;
    }
};

TEST(CardsInteraction, PadReportsPressesAndDragsOnTheKnobOnly)
{
    PadRecorder recorder;
    QuarnUI::XYPadView pad(recorder.props({0.5, 0.5}));
    pad.setSize(240, 120);
    TestWindow window(pad, {100, 100, 240, 120});
    // Drag locations are relative to the pad area's top-left, so the expected start location
    // subtracts pad0 from the knob centre.
    const auto pad0 = pad.getPadBounds().getPosition().toFloat();
    const auto knob = pad.getKnobBounds().getCentre().toFloat();

    mouse::press(pad, knob);
    mouse::drag(pad, knob + juce::Point<float>(10.0f, 5.0f));
    mouse::release(pad, knob + juce::Point<float>(10.0f, 5.0f));

    EXPECT_EQ(recorder.pressStarts, 1);
    // The press itself reports a drag with zero translation; the move then reports (10, 5).
    ASSERT_EQ(recorder.drags.size(), 2u) << "one drag at the press, one for the move";
    EXPECT_EQ(recorder.drags[0].startLocation, (knob - pad0).toDouble());
    EXPECT_EQ(recorder.drags[0].translation(), juce::Point<double>());
    EXPECT_EQ(recorder.drags[1].translation(), juce::Point<double>(10.0, 5.0)) << "y grows downwards";
    // A 240 by 120 component reports a pad area of 220 by 100.
    EXPECT_EQ(recorder.geometries[1].size, juce::Point<double>(220.0, 100.0));
    ASSERT_EQ(recorder.ends.size(), 1u);
    EXPECT_EQ(recorder.ends[0].translation(), juce::Point<double>(10.0, 5.0));
    // The offset stays 0.5 after the drag, so moving the knob is left to whoever handles onDrag.
    EXPECT_EQ(pad.getOffsetX(), 0.5) << "the pad never moves its knob itself";

    // Inside the knob's square but outside its disc, and on the pad away from it: nothing.
    const auto corner = pad.getKnobBounds().getTopLeft().toFloat() + juce::Point<float>(1.0f, 1.0f);
    // Neither point reaches the knob's disc, so none of the counters move.
    for (auto at : {corner, juce::Point<float>(40.0f, 40.0f)})
    {
        mouse::press(pad, at);
        mouse::drag(pad, at + juce::Point<float>(5.0f, 0.0f));
        mouse::release(pad, at + juce::Point<float>(5.0f, 0.0f));
    }
    EXPECT_EQ(recorder.pressStarts, 1);
    EXPECT_EQ(recorder.drags.size(), 2u);
    EXPECT_EQ(recorder.ends.size(), 1u);

    // A Ctrl-click on the knob still ends its drag.
    mouse::click(pad, knob, ModifierKeys::commandModifier);
    // The modified click still starts a press and ends a drag, bringing both counts to 2.
    EXPECT_EQ(recorder.pressStarts, 2);
    EXPECT_EQ(recorder.ends.size(), 2u);
}

TEST(CardsInteraction, PadKnobOnACornerTakesPressesOutsideThePad)
{
    PadRecorder recorder;
    QuarnUI::XYPadView pad(recorder.props({2.0, -3.0}));
    pad.setSize(240, 120);
    TestWindow window(pad, {100, 100, 240, 120});
    // The knob's half beyond the pad's top-right corner.
    const auto outside = pad.getPadBounds().getTopRight().toFloat() + juce::Point<float>(4.0f, -4.0f);
    // A point 4 pixels right of and above the corner, outside the pad area, still starts and ends
    // a press on the knob.
    mouse::click(pad, outside);
    EXPECT_EQ(recorder.pressStarts, 1);
    EXPECT_EQ(recorder.ends.size(), 1u);
}

// A pad given no callbacks (a picture only): a press, drag and release on its
// knob call nothing that is missing, and the knob stays where it is.
TEST(CardsInteraction, PadWithoutCallbacksTakesAGestureOnItsKnobAndStaysPut)
{
    // Default Props carry no callbacks; the gesture must neither throw nor move the knob.
    QuarnUI::XYPadView silent(QuarnUI::XYPadView::Props{});
    silent.setSize(100, 100);
    TestWindow window(silent, {100, 100, 100, 100});
    const auto knob = silent.getKnobBounds();
    const auto at = knob.getCentre().toFloat();
    EXPECT_NO_THROW({
        mouse::press(silent, at);
        mouse::drag(silent, at + juce::Point<float>(15.0f, 10.0f));
        mouse::release(silent, at + juce::Point<float>(15.0f, 10.0f));
        mouse::click(silent, at, ModifierKeys::commandModifier);
    });
    EXPECT_EQ(silent.getKnobBounds(), knob);
}

TEST(CardsInteraction, DraggingTheSplitHandleDoesNothingOnTheDesktop)
{
    QuarnUI::SplitView::Props props;
    props.dividerThickness = 20;
    // With the pane minimum of 30 and the divider of 20, a drag of up to 60 pixels would still
    // leave room for both panes if the handle moved anything.
    props.minContentTickness = 30;
    props.content = [] { return QuarnUI::SplitView::Panes(text("Top"), text("Bottom")); };
    QuarnUI::SplitView split(std::move(props));
    split.setSize(300, 400);
    TestWindow window(split, {100, 100, 300, 400});
    auto& handle = split.getHandle();
    mouse::press(handle, centreOf(handle));
    for (float dy : {5.0f, 20.0f, 60.0f})
        mouse::drag(handle, centreOf(handle) + juce::Point<float>(0.0f, dy));
    mouse::release(handle, centreOf(handle) + juce::Point<float>(0.0f, 60.0f));
    // After drags of 5, 20 and 60 pixels there is still no offset, and the top pane keeps 190,
    // which equals (400 − 20) / 2.
    EXPECT_EQ(split.getDividerOffset(), juce::Point<double>());
    EXPECT_EQ(split.getTop()->getHeight(), 190);
}

} // namespace
