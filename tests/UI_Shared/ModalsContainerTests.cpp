/*
 * Tests ModalsContainer, which shows the About or Settings card for the navigator's current path
 * and shows none otherwise, over a real engine state behind the bridge objects. ModalsFixture
 * wires the container to the model's channel list, a Router::Navigator and a FakePlugin with a
 * fixed version and edition. Its navigate and setChannels helpers pump the message loop so the
 * container and its pages react before each check. The tests cover path matching, opening and
 * closing cards (including through their close buttons), and the Settings page's LFE section with
 * its tooltips and fonts. They also cover where keyboard focus goes as cards open and close across
 * one or two windows; FocusFixture places two focusable components beside the container in one
 * window for this.
 */
#include "Engine/Models/IDs.h"
#include "Engine/Models/ValueTreePluginState.h"
#include "JUCEWrappers/Swift/Factory.h"
#include "QuarnAudio/IPluginStateWrapper.h"
#include "QuarnAudio/QuarnAudioObjC_ObjectFactory.h"
#include "QuarnAudio/Swift/Factory.h"
#include "QuarnUI/Sources/Components/TextLine.h"
#include "QuarnUI/Sources/View/AboutView.h"
#include "QuarnUI/Sources/View/SettingsView.h"
#include "UI_Shared/Sources/Models/ObservablePluginState.h"
#include "UI_Shared/Sources/View/AboutViewContainer.h"
#include "UI_Shared/Sources/View/LFESelect.h"
#include "UI_Shared/Sources/View/ModalsContainer.h"
#include "UI_Shared/Sources/View/SettingsViewContainer.h"
#include "support/MessageLoop.h"
#include "support/UITest.h"
#include "support/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

namespace UI_Shared
{
namespace
{

// Reports a fixed version, which the About page test looks for among the page's text lines.
struct FakePlugin : Plugin
{
    juce::String version() const override { return "1.14.5"; }
    Edition edition() const override { return Edition::standard; }
};

// Where the keyboard is, for a failure message.
juce::String describeFocus()
{
    // Used only in failure messages. typeid names are implementation-defined and may be mangled.
    auto* c = juce::Component::getCurrentlyFocusedComponent();
    if (c == nullptr)
        return "no component";
    return juce::String(typeid(*c).name()) + " \"" + c->getName() + "\"";
}

struct ModalsFixture : ::testing::Test
{
    // A fixed size so that the centre point (350, 225) used below lies inside the container.
    ModalsFixture() { modals.setSize(700, 450); }

    void navigate(const juce::String& path)
    {
        // The pump lets the container's page change, which follows the navigator on a later
        // message, complete before the caller checks.
        navigator.navigate(path, false);
        kelvane::test::pumpPending();
    }

    void setChannels(const std::vector<bool>& flags)
    {
        state.channelList()->replaceChannels(flags);
        kelvane::test::pumpPending();
    }

    bool factoryInstalled =
        (QuarnAudioSwift::Factory::setShared(kelvane::QuarnAudioObjC_ObjectFactory::instance()), true);
    juce::ValueTree tree{kelvane::IDs::pluginState};
    kelvane::ValueTreePluginState state{tree};
    ObservablePluginState model{kelvane::IPluginStateWrapper::create(&state),
                                JUCEWrappersSwift::Factory::shared().makeObjCChangeListener()};
    Router::Navigator navigator;
    FakePlugin plugin;
    // The props are the channel-list model, the navigator and the plugin. The container holds
    // pointers to the latter two, which are declared above it and so outlive it.
    ModalsContainer modals{{model.channelList(), &navigator, &plugin}};
};

// pageFor matches only the exact paths. A trailing slash or different letter case gives no page,
// and so do "/" and "/none".
TEST(ModalsRouteTest, OnlyTheTwoPagePathsShowAPage)
{
    struct Case
    {
        const char* path;
        std::optional<ModalPath> page;
    };
    const Case cases[] = {{"/", std::nullopt},          {"/none", std::nullopt},
                          {"/about", ModalPath::about}, {"/settings", ModalPath::settings},
                          {"/about/", std::nullopt},    {"/Settings", std::nullopt}};
    for (const auto& c : cases)
        EXPECT_EQ(ModalsContainer::pageFor(c.path), c.page) << c.path;
}

TEST_F(ModalsFixture, PagesFollowTheNavigatorAndCloseToNone)
{
    EXPECT_FALSE(modals.currentPage().has_value()) << "the window opens on the main page";
    // With no page, nothing is hit at the centre, so clicks pass through to whatever lies beneath
    // the container.
    EXPECT_EQ(modals.getComponentAt(350, 225), nullptr) << "without a page the container takes no click";

    navigate("/about");
    ASSERT_EQ(modals.currentPage(), ModalPath::about);
    auto* about = dynamic_cast<AboutViewContainer*>(modals.pageComponent());
    ASSERT_NE(about, nullptr);
    // Collects the text of every text line inside the About page, so the version and each
    // developer name can be looked up.
    const auto texts = kelvane::test::textLinesIn(*about);
    EXPECT_TRUE(texts.contains("1.14.5"));
    for (const auto& name : AboutViewContainer::developerNames())
        EXPECT_TRUE(texts.contains(name)) << name;

    // "Close" clicked as a user clicks it.
    {
        // The window lives only in this block, long enough for the synthetic click to reach the
        // on-screen button.
        kelvane::test::TestWindow window(modals, {0, 0, 700, 450});
        auto& close = about->aboutView().getCloseButton();
        kelvane::test::mouse::click(close, close.getLocalBounds().toFloat().getCentre());
        kelvane::test::pumpPending();
        // Closing sets the path to "/none", which shows no page.
        EXPECT_EQ(navigator.path(), "/none");
        EXPECT_FALSE(modals.currentPage().has_value());
    }

    navigate("/about");
    // Going from About straight to Settings, without "/none" in between, swaps the page.
    navigate("/settings");
    EXPECT_EQ(modals.currentPage(), ModalPath::settings) << "straight from one page to the other";

    // The close action of the page navigates to "/none"; the page goes on the next message.
    auto* settings = dynamic_cast<SettingsViewContainer*>(modals.pageComponent());
    ASSERT_NE(settings, nullptr);
    // The action is called directly rather than clicked: the path changes at once, but the page is
    // removed only after the pump.
    settings->settingsView().getCloseButton().getProps().action();
    EXPECT_EQ(navigator.path(), "/none");
    kelvane::test::pumpPending();
    EXPECT_FALSE(modals.currentPage().has_value());

    navigate("/settings");
    // "/none" does not stick; the next page path opens a card normally.
    EXPECT_EQ(modals.currentPage(), ModalPath::settings) << "a page opens again from /none";
}

TEST_F(ModalsFixture, TheSettingsPageShowsTheLFESectionForThreeChannelsOrMore)
{
    setChannels({false, false});
    navigate("/settings");
    auto* settings = dynamic_cast<SettingsViewContainer*>(modals.pageComponent());
    ASSERT_NE(settings, nullptr);
    // Two channels leave nothing to choose, because both must stay full-range, so the section and
    // its selector are absent.
    EXPECT_FALSE(settings->showsLFESection()) << "stereo: nothing to choose";
    EXPECT_EQ(settings->lfeSelect(), nullptr);
    // Stereo shows no section, and no help text anywhere on the card.
    kelvane::test::TestWindow window(modals, {0, 0, 700, 450});
    // Three points around the card's centre, all of which must show no tooltip while there is no
    // section.
    for (const auto& p :
         {settings->getLocalBounds().getCentre(), settings->getLocalBounds().getCentre().translated(0, -40),
          settings->getLocalBounds().getCentre().translated(-150, 30)})
        EXPECT_EQ(kelvane::test::tooltipAt(*settings, p), "") << p.toString();

    // Changing the layout while the page is open brings the section in, with no navigation needed.
    setChannels({false, false, false});
    ASSERT_TRUE(settings->showsLFESection()) << "the page follows the channel list";
    auto* select = settings->lfeSelect();
    ASSERT_NE(select, nullptr);
    std::ostringstream out;
    select->setOutputStream(out);
    ASSERT_EQ(select->toggleButtons().size(), 3u);
    for (const auto& toggle : select->toggleButtons())
    {
        EXPECT_TRUE(toggle->isEnabled());
        // Every toggle carries the same help text as its tooltip.
        EXPECT_EQ(toggle->getTooltip(), SettingsViewContainer::helpText);
    }

    // The help text shows over the LFE section, and nowhere else on the card.
    auto& section = *select->getParentComponent();
    // The section holds all it shows, the headline and the row's scroll indicator included.
    for (auto* child : section.getChildren())
        EXPECT_TRUE(section.getLocalBounds().contains(child->getBounds())) << child->getBounds().toString();
    // Maps a point from c's coordinates into the settings page's coordinates, where tooltipAt
    // looks.
    const auto inSettings = [&](juce::Component& c, juce::Point<int> p)
    { return settings->getLocalPoint(&c, p); };
    EXPECT_EQ(kelvane::test::tooltipAt(*settings, inSettings(section, {2, 2})),
              SettingsViewContainer::helpText);
    EXPECT_EQ(kelvane::test::tooltipAt(*settings, inSettings(*select, {2, 2})),
              SettingsViewContainer::helpText)
        << "over the row's padding";
    auto& toggle = *select->toggleButtons()[1];
    EXPECT_EQ(kelvane::test::tooltipAt(*settings, inSettings(toggle, toggle.getLocalBounds().getCentre())),
              SettingsViewContainer::helpText);
    // Twenty points below the section's bottom edge lies outside it, so no tooltip shows there.
    EXPECT_EQ(kelvane::test::tooltipAt(
                  *settings, inSettings(section, {section.getWidth() / 2, section.getHeight() + 20})),
              "")
        << "below the section";

    // Making ch 1 LFE leaves exactly two full-range channels, so ch 2 and ch 3 lock while ch 1
    // stays switchable. One written line plus the empty remainder after its newline counts as 2.
    select->toggleButtons()[0]->triggerClick();
    kelvane::test::pumpPending();
    EXPECT_TRUE((*state.channelList())[0]->isLFE());
    EXPECT_TRUE(select->toggleButtons()[0]->isEnabled());
    EXPECT_FALSE(select->toggleButtons()[1]->isEnabled());
    EXPECT_FALSE(select->toggleButtons()[2]->isEnabled());
    EXPECT_EQ(juce::StringArray::fromLines(out.str()).size(), 2) << "one line for one toggle";
}

// The section's headline is set in the headline style, the body size in the
// semibold cut of the typeface, above its explanation in the regular body text.
TEST_F(ModalsFixture, TheLFESectionsHeadlineIsSemiboldOverARegularExplanation)
{
    setChannels({false, false, false});
    navigate("/settings");
    auto* settings = dynamic_cast<SettingsViewContainer*>(modals.pageComponent());
    ASSERT_NE(settings, nullptr);
    ASSERT_TRUE(settings->showsLFESection());

    // A std::function, rather than a bare lambda, so the lambda can call itself. It searches
    // depth-first and returns the first text line whose text matches, or null.
    std::function<const QuarnUI::TextLine*(const juce::Component&, const juce::String&)> find =
        [&find](const juce::Component& c, const juce::String& text) -> const QuarnUI::TextLine*
    {
        if (auto* line = dynamic_cast<const QuarnUI::TextLine*>(&c);
            line != nullptr && line->getProps().text == text)
            return line;
        for (auto* child : c.getChildren())
            if (auto* found = find(*child, text))
                return found;
        return nullptr;
    };
    // Each expected line pairs its text with the typeface style name it must be drawn in.
    const struct
    {
        const char* text;
        const char* cut;
    } lines[] = {{"LFE Channels", "Semibold"}, {"Select the LFE channels to be bypassed.", "Regular"}};
    for (const auto& expected : lines)
    {
        const auto* line = find(*settings, expected.text);
        ASSERT_NE(line, nullptr) << expected.text;
        EXPECT_TRUE(line->isVisible()) << expected.text;
        const auto font = line->getFont();
        // The installed cut the text is drawn with, at the body size.
        auto typeface = font.getTypefacePtr();
        ASSERT_NE(typeface, nullptr);
        EXPECT_EQ(typeface->getName(), juce::String(QuarnUI::QuarnLookAndFeel::typefaceName))
            << expected.text;
        EXPECT_EQ(typeface->getStyle(), juce::String(expected.cut)) << expected.text;
        // Both lines share the body size; only the cut differs.
        EXPECT_FLOAT_EQ(font.getHeight(), QuarnUI::QuarnLookAndFeel::bodyFont().getHeight()) << expected.text;
    }
}

// The pages over a window that has two more components taking the keyboard:
// `first` at the top left, where the framework puts the keyboard when it looks
// for a default, and `field`, which has it when a card opens.
struct FocusFixture : ModalsFixture
{
    // `first` sits at the window's origin, so a focus that falls back to a default would land on
    // it rather than on `field`.
    FocusFixture()
    {
        first.setName("first");
        field.setName("field");
        for (auto* c : {&first, &field})
        {
            c->setWantsKeyboardFocus(true);
            content.addAndMakeVisible(*c);
        }
        first.setBounds(0, 0, 20, 20);
        field.setBounds(100, 100, 60, 20);
        // Added last, the container sits in front of both components and covers the whole content.
        content.addAndMakeVisible(modals);
        content.setSize(700, 450);
        modals.setBounds(content.getLocalBounds());
        // The window is made only after all the children are laid out and sized.
        window = std::make_unique<kelvane::test::TestWindow>(content, juce::Rectangle<int>(0, 0, 700, 450));
    }

    juce::Component content, first, field;
    std::unique_ptr<kelvane::test::TestWindow> window;
};

// The cards a user opens, one after the other, before closing.
const std::vector<std::vector<const char*>> cardSequences = {
    {"/about"}, {"/settings"}, {"/about", "/settings"}};

// Joins the paths for failure messages, for example {"/about", "/settings"} gives "/about then
// /settings".
juce::String describe(const std::vector<const char*>& paths)
{
    juce::StringArray a;
    for (auto* p : paths)
        a.add(p);
    return a.joinIntoString(" then ");
}

// Each sequence starts with `field` focused. Every card must take focus into itself or a child,
// and closing must return focus to `field`, not to `first`.
TEST_F(FocusFixture, AClosingCardGivesTheKeyboardBackToWhereItWas)
{
    for (const auto& paths : cardSequences)
    {
        const auto what = describe(paths).toStdString();
        field.grabKeyboardFocus();
        ASSERT_TRUE(field.hasKeyboardFocus(false)) << what;
        for (auto* path : paths)
        {
            navigate(path);
            ASSERT_NE(modals.pageComponent(), nullptr) << what;
            EXPECT_TRUE(modals.pageComponent()->hasKeyboardFocus(true))
                << what << ": the card has the keyboard";
        }
        navigate("/none");
        EXPECT_TRUE(field.hasKeyboardFocus(false))
            << what << ": the keyboard went to " << describeFocus().toStdString();
    }
}

TEST_F(FocusFixture, TheKeyboardInAnotherWindowStaysThereWhileACardOpensAndCloses)
{
    juce::Component other("other");
    other.setWantsKeyboardFocus(true);
    other.setSize(60, 20);
    // A second window placed at x = 800, clear of the first window's 700-point width.
    kelvane::test::TestWindow second(other, {800, 0, 60, 20});

    // The field had the keyboard; then the user turned to the second window.
    field.grabKeyboardFocus();
    // The first window gives up focus before the other window's component takes it, as a user
    // switching windows would.
    window->loseWindowFocus();
    other.grabKeyboardFocus();
    ASSERT_TRUE(other.hasKeyboardFocus(false));

    // The cards must neither pull focus back nor refocus the first window, while open or after
    // closing.
    for (const auto& paths : cardSequences)
    {
        const auto what = describe(paths).toStdString();
        for (auto* path : paths)
        {
            navigate(path);
            ASSERT_NE(modals.pageComponent(), nullptr) << what;
            EXPECT_TRUE(other.hasKeyboardFocus(false))
                << what << ": while the card shows, the keyboard is in " << describeFocus().toStdString();
            EXPECT_FALSE(window->windowHasFocus()) << what;
        }
        navigate("/none");
        EXPECT_TRUE(other.hasKeyboardFocus(false))
            << what << ": after it closed, the keyboard is in " << describeFocus().toStdString();
        EXPECT_FALSE(window->windowHasFocus()) << what;
    }
}

// A card that opens while its window does not have the keyboard, and nothing
// anywhere has it (the user is in another application), takes none: it would
// pull the keyboard to this window.
TEST_F(FocusFixture, ACardOpenedWhileItsWindowHasNoKeyboardTakesNone)
{
    for (const auto& paths : cardSequences)
    {
        const auto what = describe(paths).toStdString();
        // The peer takes focus first so that `field` can be focused inside an active window; the
        // next lines then leave the window unfocused and no component focused at all.
        window->getPeer()->grabFocus();
        field.grabKeyboardFocus();
        window->loseWindowFocus();
        juce::Component::unfocusAllComponents();
        ASSERT_EQ(juce::Component::getCurrentlyFocusedComponent(), nullptr) << what;
        for (auto* path : paths)
        {
            navigate(path);
            ASSERT_NE(modals.pageComponent(), nullptr) << what;
            EXPECT_EQ(juce::Component::getCurrentlyFocusedComponent(), nullptr)
                << what << ": with " << path << " showing, the keyboard is in "
                << describeFocus().toStdString();
            EXPECT_FALSE(window->windowHasFocus()) << what;
        }
        navigate("/none");
        EXPECT_EQ(juce::Component::getCurrentlyFocusedComponent(), nullptr)
            << what << ": after it closed, the keyboard is in " << describeFocus().toStdString();
        EXPECT_FALSE(window->windowHasFocus()) << what;
    }
}

// The user turns to a second window while a card shows: the cards that open and
// close after that leave the keyboard there.
TEST_F(FocusFixture, TheKeyboardTakenToAnotherWindowWhileACardShowsStaysThere)
{
    juce::Component other("other");
    other.setWantsKeyboardFocus(true);
    other.setSize(60, 20);
    kelvane::test::TestWindow second(other, {800, 0, 60, 20});

    for (const auto& paths : cardSequences)
    {
        const auto what = describe(paths).toStdString();
        // Each round restarts with `field` focused in the first window. The first card opens
        // there, then the user moves to the other window, and only after that do the remaining
        // cards and the close happen.
        window->getPeer()->grabFocus();
        field.grabKeyboardFocus();
        ASSERT_TRUE(field.hasKeyboardFocus(false)) << what;
        // The first card opens while `field` has focus; the loop below navigates to it again
        // before moving on.
        navigate(paths.front());
        window->loseWindowFocus();
        other.grabKeyboardFocus();
        ASSERT_TRUE(other.hasKeyboardFocus(false)) << what;
        for (auto* path : paths)
        {
            navigate(path);
            EXPECT_TRUE(other.hasKeyboardFocus(false))
                << what << ": with " << path << " showing, the keyboard is in "
                << describeFocus().toStdString();
        }
        navigate("/none");
        EXPECT_TRUE(other.hasKeyboardFocus(false))
            << what << ": after it closed, the keyboard is in " << describeFocus().toStdString();
        EXPECT_FALSE(window->windowHasFocus()) << what;
    }
}

} // namespace
} // namespace UI_Shared
