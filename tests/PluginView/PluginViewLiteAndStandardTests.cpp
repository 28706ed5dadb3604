/*
 * Opens the standard-edition editor in a 700×450 test window and drives it the way a user does:
 * through navigation paths, mouse clicks, and key presses delivered to the window's peer. After
 * each step the tests pump the message loop so queued updates land before anything is asserted.
 * WindowFixture owns the processor, the editor and the window, and reaches the view, its navigator
 * and its modal pages through accessors. KeysFixture builds on it with helpers for opening, typing
 * into and committing the parameter panels' typing fields. The window must always be destroyed
 * before the editor it was given.
 */
#include "Engine/PluginEditor.h"
#include "Engine/PluginProcessor.h"
#include "PluginView/Sources/PluginViewLiteAndStandard.h"
#include "QuarnUI/Sources/Components/AddressNote.h"
#include "QuarnUI/Sources/Components/ParameterPanels/FloatParameterPanel.h"
#include "QuarnUI/Sources/Components/ParameterPanels/ParameterPanel.h"
#include "QuarnUI/Sources/Components/StaticLink.h"
#include "QuarnUI/Sources/Components/TypingFieldWatch.h"
#include "QuarnUI/Sources/MouseEvents/ProToolsWindowActivationArea.h"
#include "QuarnUI/Sources/View/AboutView.h"
#include "UI_LiteAndStandard/Sources/ContentView.h"
#include "UI_LiteAndStandard/Sources/ParameterPanelList.h"
#include "UI_LiteAndStandard/Sources/SoundFieldVisualizerContainer.h"
#include "support/ListeningHost.h"
#include "UI_Shared/Sources/View/AboutViewContainer.h"
#include "UI_Shared/Sources/View/HeaderLogo.h"
#include "UI_Shared/Sources/View/LFESelect.h"
#include "UI_Shared/Sources/View/ModalsContainer.h"
#include "UI_Shared/Sources/View/SettingsViewContainer.h"
#include "support/MessageLoop.h"
#include "support/UITest.h"
#include "support/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <sstream>

namespace Lumbrell_PluginView
{
namespace
{

using Processor = kelvane::PluginProcessor<kelvane::Edition::standard>;
using UI_Shared::ModalPath;

// The members are constructed in declaration order and destroyed in reverse. So animationsOff is
// in place before the processor exists, and it stays in place until after the window and the
// editor are gone.
struct WindowFixture : ::testing::Test
{
    WindowFixture()
    {
        // Runs whatever is already queued on the message loop before this editor is created.
        kelvane::test::pumpPending();
        // If the editor is not a kelvane::PluginEditor, the dynamic_cast yields null. The first
        // test catches that with ASSERT_NE.
        editor.reset(dynamic_cast<kelvane::PluginEditor*>(processor.createEditor()));
        window = std::make_unique<kelvane::test::TestWindow>(*editor, juce::Rectangle<int>(0, 0, 700, 450));
    }
    ~WindowFixture() override
    {
        // The window was handed the editor by reference, so it has to go first. Only then are any
        // messages posted during teardown run.
        window.reset();
        editor.reset();
        kelvane::test::pumpPending();
    }

    PluginViewLiteAndStandard& view()
    {
        return *dynamic_cast<PluginViewLiteAndStandard*>(editor->getEntryView());
    }
    UI_Shared::ModalsContainer& modals() { return view().contentView().modals(); }

    // The pump after navigating lets the page change take effect before the caller checks
    // modals().
    void navigate(const juce::String& path)
    {
        view().navigator().navigate(path, false);
        kelvane::test::pumpPending();
    }

    kelvane::test::ScopedAnimationsOff animationsOff;
    Processor processor;
    std::unique_ptr<kelvane::PluginEditor> editor;
    std::unique_ptr<kelvane::test::TestWindow> window;
};

juce::Point<float> centreOf(juce::Component& component)
{
    // A click point in the component's own coordinates.
    return component.getLocalBounds().toFloat().getCentre();
}

TEST_F(WindowFixture, TheEditorIsAFixedWindowFilledByTheEntryView)
{
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->getBounds(), juce::Rectangle<int>(0, 0, 700, 450));
    EXPECT_FALSE(editor->isResizable());
    // The entry view is the only child, so the editor has no resize corner.
    EXPECT_EQ(editor->getNumChildComponents(), 1) << "no corner resizer";
    EXPECT_EQ(view().getBounds(), editor->getLocalBounds());
    EXPECT_EQ(view().contentView().getBounds(), editor->getLocalBounds());
    EXPECT_EQ(view().navigator().path(), "/");
    EXPECT_FALSE(modals().currentPage().has_value());

    // The activation area lies over everything and never takes a click.
    auto* hit = view().getComponentAt(300, 200);
    // A point in the middle of the window must hit something under the activation area, not the
    // area itself.
    EXPECT_NE(hit, static_cast<juce::Component*>(&view().activationArea()));
}

TEST_F(WindowFixture, TheCardsSitWhereTheLayoutPutsThemAtAnySize)
{
    struct Case
    {
        int width, height;
        juce::Rectangle<int> panels, soundField;
    };
    // The expected rectangles are in content-view coordinates. At 700 wide, the side margins are
    // 35 and 700 - 665 = 35, and the gap between the cards is 270 - 235 = 35. At 1000 wide, all
    // three are 50.
    const Case cases[] = {{700, 450, {35, 70, 200, 350}, {270, 70, 395, 350}},
                          {1000, 600, {50, 85, 200, 350}, {300, 85, 650, 350}}};
    for (const auto& c : cases)
    {
        view().setSize(c.width, c.height);
        auto& content = view().contentView();
        EXPECT_EQ(content.getBounds(), juce::Rectangle<int>(c.width, c.height));
        auto& panels = content.panelList();
        // cardBounds() is in the card's own coordinates. Adding its position moves it into the
        // content view's coordinates.
        EXPECT_EQ(panels.cardBounds() + panels.getPosition(), c.panels) << c.width;
        auto& soundField = content.soundField();
        EXPECT_EQ(soundField.cardBounds() + soundField.getPosition(), c.soundField) << c.width;
        ASSERT_EQ(panels.panels().size(), 4u);
        for (const auto& panel : panels.panels())
            EXPECT_EQ(panel->getWidth(), 200);
        // Consecutive panels are 10 px apart.
        EXPECT_EQ(panels.panels()[1]->getY() - panels.panels()[0]->getBottom(), 10);
    }

    // Each panel carries its help text, typos included.
    auto* lowPass =
        dynamic_cast<QuarnUI::ParameterPanel*>(view().contentView().panelList().panels()[1].get());
    ASSERT_NE(lowPass, nullptr);
    // getDescritpion is the method's real name. The expected text keeps its spelling as it is.
    EXPECT_EQ(
        lowPass->getDescritpion(),
        juce::String("Cutoff frequency of the low pass filter to be applied to the ambience component.\n"
                     "This parameter can be used to reduce the presense of echo and reverb while preserving "
                     "the localization and the glue of each recording.\nThis parameter has no effect on the "
                     "direct component."));
}

TEST_F(WindowFixture, EachPathShowsItsPage)
{
    struct Step
    {
        juce::String path;
        std::optional<ModalPath> page;
    };
    // Paths with no page, whether "/none", "/" or an unknown one, must clear any page. Opening
    // "/about" again after a clear checks that a page can come back.
    const Step steps[] = {{"/about", ModalPath::about},      {"/settings", ModalPath::settings},
                          {"/none", std::nullopt},           {"/", std::nullopt},
                          {"/about", ModalPath::about},      {"/elsewhere", std::nullopt},
                          {"/settings", ModalPath::settings}};
    for (const auto& step : steps)
    {
        navigate(step.path);
        EXPECT_EQ(modals().currentPage(), step.page) << step.path;
        // A page component exists exactly when a page is current.
        EXPECT_EQ(modals().pageComponent() != nullptr, step.page.has_value()) << step.path;
    }
}

TEST_F(WindowFixture, TheAboutPageShowsEditionAndVersionAndCloseReturnsToTheMainPage)
{
    navigate("/about");
    auto* about = dynamic_cast<UI_Shared::AboutViewContainer*>(modals().pageComponent());
    ASSERT_NE(about, nullptr);
    const auto texts = kelvane::test::textLinesIn(*about);
    EXPECT_TRUE(texts.contains("1.14.5"));
    for (const auto& line : UI_Shared::AboutViewContainer::softwareLicenses())
        EXPECT_TRUE(texts.contains(line));
    // All licence lines come before the first developer name.
    EXPECT_LT(texts.indexOf(UI_Shared::AboutViewContainer::softwareLicenses().back()),
              texts.indexOf(UI_Shared::AboutViewContainer::developerNames().front()));
    EXPECT_TRUE(texts.contains("Free software under the GNU GPL v3, with no warranty. Built with JUCE and FFTW."));
    // Every licence line shows whole without scrolling.
    auto& list = about->aboutView().getScrollView();
    const auto lines = about->aboutView().getListLines();
    // Only the first softwareLicenses().size() list lines are checked. Each must lie wholly inside
    // the scroll view's visible area.
    for (size_t i = 0; i < UI_Shared::AboutViewContainer::softwareLicenses().size(); ++i)
        EXPECT_TRUE(list.getViewArea().contains(lines[i]->getBounds())) << lines[i]->getBounds().toString();

    kelvane::test::mouse::click(about->aboutView().getCloseButton(),
                                centreOf(about->aboutView().getCloseButton()));
    kelvane::test::pumpPending();
    // Closing goes to "/none", not back to "/".
    EXPECT_EQ(view().navigator().path(), "/none");
    EXPECT_FALSE(modals().currentPage().has_value());
}

TEST_F(WindowFixture, TheSettingsPageListsTheLayoutsChannelsAndWritesTheEnginesFlags)
{
    // A 5.1 layout gives six channels, which matches the six toggles expected below.
    ASSERT_TRUE(kelvane::test::applyLayout(processor, juce::AudioChannelSet::create5point1()));
    navigate("/settings");
    auto* settings = dynamic_cast<UI_Shared::SettingsViewContainer*>(modals().pageComponent());
    ASSERT_NE(settings, nullptr);
    ASSERT_TRUE(settings->showsLFESection());
    auto* select = settings->lfeSelect();
    ASSERT_NE(select, nullptr);
    std::ostringstream out;
    // Collects whatever the LFE select writes, so the click below can be shown to have produced
    // output.
    select->setOutputStream(out);

    const auto& toggles = select->toggleButtons();
    ASSERT_EQ(toggles.size(), 6u);
    auto& channels = *processor.getPluginState().channelList();
    // Toggle i mirrors the LFE flag of channel i in the engine's channel list.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(toggles[static_cast<size_t>(i)]->getToggleState(), channels[i]->isLFE()) << "ch " << i + 1;

    toggles[0]->triggerClick();
    kelvane::test::pumpPending();
    EXPECT_TRUE(channels[0]->isLFE()) << "the engine's channel list sees the toggle";
    EXPECT_FALSE(out.str().empty());

    // The host shrinks the layout to stereo while the page is open: the section goes.
    ASSERT_TRUE(kelvane::test::applyLayout(processor, juce::AudioChannelSet::stereo()));
    kelvane::test::pumpPending();
    EXPECT_FALSE(settings->showsLFESection());
}

TEST_F(WindowFixture, TheCirclesFollowTheThreeAmbienceParameters)
{
    auto& circles = view().contentView().soundField().circles();
    auto& parameters = processor.getParameters();
    const float values[] = {0.9f, 0.2f, 0.6f, 0.3f};
    // Parameters 0 to 2 are the ambience parameters that feed circlesValues. Parameter 3 is the
    // output gain.
    for (int i = 0; i < 4; ++i)
        parameters[i]->setValueNotifyingHost(values[i]);
    kelvane::test::pumpPending();
    // The expected values come from the parameters' values read back after they were set, not from
    // the raw inputs.
    const auto expected = UI_Shared::SoundFieldVisualizer::circlesValues(
        parameters[0]->getValue(), parameters[1]->getValue(), parameters[2]->getValue());
    EXPECT_EQ(circles.circlesView().getProps().values, expected);

    // The output gain changes nothing in the picture.
    parameters[3]->setValueNotifyingHost(0.8f);
    kelvane::test::pumpPending();
    EXPECT_EQ(circles.circlesView().getProps().values, expected);
}

// The shared settings' picture (sound field or level meters) is the Multiband
// window's choice: this window shows the sound field whatever they hold, and
// never writes them.
TEST_F(WindowFixture, TheSoundFieldShowsWhateverPictureTheSharedSettingsHold)
{
    auto& storage = view().sharedStorage();
    const auto fieldBounds = view().contentView().soundField().getBoundsInParent();
    ASSERT_FALSE(fieldBounds.isEmpty());

    // The sequence ends on level, so the window reopened below starts with the level meters
    // stored.
    for (const auto stored : {UI_Shared::Visualizer::level, UI_Shared::Visualizer::soundField,
                              UI_Shared::Visualizer::level})
    {
        SCOPED_TRACE(static_cast<int>(stored));
        storage.setCurrentVisualizer(stored);
        kelvane::test::pumpPending();
        auto& field = view().contentView().soundField();
        EXPECT_TRUE(field.isVisible());
        EXPECT_EQ(field.getBoundsInParent(), fieldBounds);
        EXPECT_EQ(storage.currentVisualizer(), stored);
    }

    // A window opened while they name the level meters shows the sound field too.
    window.reset();
    editor.reset(dynamic_cast<kelvane::PluginEditor*>(processor.createEditor()));
    window = std::make_unique<kelvane::test::TestWindow>(*editor, juce::Rectangle<int>(0, 0, 700, 450));
    kelvane::test::pumpPending();
    EXPECT_TRUE(view().contentView().soundField().isVisible());
    EXPECT_EQ(view().contentView().soundField().getBoundsInParent(), fieldBounds);
    EXPECT_EQ(view().sharedStorage().currentVisualizer(), UI_Shared::Visualizer::level);
    // Puts the shared choice back to the sound field before the fixture ends.
    view().sharedStorage().setCurrentVisualizer(UI_Shared::Visualizer::soundField);
}

TEST_F(WindowFixture, HeaderButtonsOpenThePagesAndTheDocumentation)
{
    std::vector<juce::String> opened;
    // The link opener is replaced for this scope, so every URL a link would open is recorded
    // instead. The not-opened callback is ignored.
    QuarnUI::StaticLink::ScopedOpener opener([&](const juce::URL& url, auto)
                                             { opened.push_back(url.toString(false)); });
    const auto& buttons = view().contentView().iconButtons();
    ASSERT_EQ(buttons.size(), 3u);
    EXPECT_EQ(buttons[0]->getTooltip(), "Information about this plugin");
    EXPECT_EQ(buttons[1]->getTooltip(), "Open the documentation in your browser");
    EXPECT_EQ(buttons[2]->getTooltip(), "Settings");

    // Through the light gradient and the activation area, as a user clicks.
    kelvane::test::mouse::click(*buttons[0], centreOf(*buttons[0]));
    kelvane::test::pumpPending();
    EXPECT_EQ(modals().currentPage(), ModalPath::about);
    // Clears the page so that the next button starts from the main page.
    navigate("/none");

    kelvane::test::mouse::click(*buttons[2], centreOf(*buttons[2]));
    kelvane::test::pumpPending();
    EXPECT_EQ(modals().currentPage(), ModalPath::settings);
    navigate("/none");

    kelvane::test::mouse::click(*buttons[1], centreOf(*buttons[1]));
    // The documentation button records exactly one URL and opens no page.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], UI_LiteAndStandard::ContentView::documentationAddress());
    EXPECT_FALSE(modals().currentPage().has_value());
}

// When nothing opens the documentation, the button shows its address, and only then.
TEST_F(WindowFixture, TheDocumentationButtonShowsItsAddressWhenNoBrowserOpens)
{
    bool browserFound = true;
    // The not-opened callback is called only when browserFound is false. That stands in for a
    // browser that fails to open.
    QuarnUI::StaticLink::ScopedOpener opener(
        [&](const juce::URL&, QuarnUI::StaticLink::NotOpened notOpened)
        {
            if (!browserFound)
                notOpened();
        });
    auto& help = *view().contentView().iconButtons()[1];
    kelvane::test::mouse::click(help, centreOf(help));
    kelvane::test::pumpPending();
    // After a successful open, no address note is shown.
    EXPECT_EQ(QuarnUI::AddressNote::shown(), nullptr);

    browserFound = false;
    kelvane::test::mouse::click(help, centreOf(help));
    // The note appears through the message loop, hence the wait.
    ASSERT_TRUE(kelvane::test::pumpUntil([] { return QuarnUI::AddressNote::shown() != nullptr; }));
    auto* box = QuarnUI::AddressNote::shown();
    // The note is the box's first child.
    auto* note = dynamic_cast<QuarnUI::AddressNote*>(box->getChildComponent(0));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->getField().getText(), UI_LiteAndStandard::ContentView::documentationAddress());
    // In the window, under the button.
    auto* top = help.getTopLevelComponent();
    EXPECT_EQ(box->getParentComponent(), top);
    // Converts the button's area into the top-level component's coordinates, the same space as the
    // box, which is that component's child.
    const auto button = top->getLocalArea(&help, help.getLocalBounds());
    // The box's top is at or below the button's centre, and the box spans the button's centre
    // horizontally.
    EXPECT_GE(box->getY(), button.getCentreY());
    EXPECT_TRUE(box->getX() <= button.getCentreX() && button.getCentreX() <= box->getRight());
    box->dismiss();
    // Removal also happens through the message loop.
    EXPECT_TRUE(kelvane::test::pumpUntil([] { return QuarnUI::AddressNote::shown() == nullptr; }));
}

TEST_F(WindowFixture, EveryHeaderIconIsLightGrey)
{
    for (const auto& button : view().contentView().iconButtons())
    {
        const auto image = kelvane::test::paintToImage(*button);
        // Opaque pixels only: the icon's own colour, not its anti-aliased rim.
        const auto grey = kelvane::test::countPixels(
            image, [](juce::Colour c)
            { return c.getAlpha() == 255 && kelvane::test::coloursClose(c, juce::Colour(0xffcccccc), 2); });
        // 0xcccccc has brightness 204/255 = 0.8. A threshold of 0.83 leaves room for that colour
        // while catching any opaque pixel lighter than the icon should be.
        const auto brighter = kelvane::test::countPixels(
            image, [](juce::Colour c) { return c.getAlpha() == 255 && c.getBrightness() > 0.83f; });
        EXPECT_GT(grey, 10) << button->getName();
        EXPECT_EQ(brighter, 0) << button->getName();
    }
}

TEST_F(WindowFixture, ClosingDuringADragAPageAndAnAnimationLeavesNothingBehind)
{
    // Turns animations back on for this test alone, so the circles can be caught mid-animation.
    QuarnUI::Animations::setEnabled(true);
    kelvane::test::ListeningHost host(processor);
    auto& panel = *view().contentView().panelList().panels()[0];
    // A press and a 30 px drag on panel 0 open a parameter gesture, which the host hears as a
    // begin event.
    kelvane::test::mouse::press(panel, {100.0f, 26.0f});
    kelvane::test::mouse::drag(panel, {130.0f, 26.0f});
    ASSERT_FALSE(host.events().empty());
    ASSERT_EQ(host.events().front().kind, kelvane::test::ListeningHost::Event::Kind::begin);
    const auto dragged = host.events().front().index;
    // Moving an ambience parameter starts the circles animating, while the settings page opens on
    // top.
    processor.getParameters()[2]->setValueNotifyingHost(0.9f);
    view().navigator().navigate("/settings", false);
    ASSERT_TRUE(kelvane::test::pumpUntil(
        [&] { return view().contentView().soundField().circles().circlesView().isAnimating(); }));

    // The window is closed with the drag, the page and the animation all still live.
    window.reset();
    editor.reset();
    // The host hears the dragged parameter's gesture end, once: an open gesture
    // would keep its automation lane touched.
    const auto ends = [&]
    { return std::count(host.events().begin(), host.events().end(), kelvane::test::ListeningHost::end(dragged)); };
    EXPECT_TRUE(kelvane::test::pumpUntil([&] { return ends() > 0; }));
    EXPECT_EQ(ends(), 1);
    // An animation left running would step within this time.
    kelvane::test::pumpFor(std::chrono::milliseconds(400));

    // The engine goes on alone: changes find no listener of the closed window.
    for (auto* parameter : processor.getParameters())
        parameter->setValueNotifyingHost(0.5f);
    // Adds a channel to the engine's list after the window has gone, then lets any resulting
    // messages run.
    processor.getPluginState().channelList()->add(true);
    kelvane::test::pumpPending();
}

// The keyboard and the typing fields in the whole window, worked as a user
// does: clicks through the window's mouse handling, keys through its peer to
// whatever has the keyboard and up its parents.
struct KeysFixture : WindowFixture
{
    // Indexes follow panelList().panels(), where 1 is the low pass and 3 is the output gain.
    QuarnUI::ParameterPanel& panel(size_t i)
    {
        return *dynamic_cast<QuarnUI::ParameterPanel*>(view().contentView().panelList().panels()[i].get());
    }
    QuarnUI::FloatParameterPanelView& panelView(size_t i) { return panel(i).floatPanel()->getView(); }
    juce::Button& headerButton(size_t i) { return *view().contentView().iconButtons()[i]; }

    void click(juce::Component& c, juce::Point<float> at)
    {
        kelvane::test::mouse::click(c, at);
        kelvane::test::pumpPending();
    }
    void click(juce::Component& c) { click(c, centreOf(c)); }
    // Sending the key through the peer's handleKeyPress reaches the focused component and its
    // parents, just as a real key does. ASSERT_NE here returns only from this helper, not from the
    // calling test.
    void key(const juce::KeyPress& press)
    {
        ASSERT_NE(window->getPeer(), nullptr);
        window->getPeer()->handleKeyPress(press);
        kelvane::test::pumpPending();
    }
    void key(int code) { key(juce::KeyPress(code)); }
    // Opens the panel's typing field and types the text in place of its value.
    void type(size_t i, const juce::String& text)
    {
        click(panelView(i).getValueText());
        ASSERT_TRUE(panelView(i).isTextEditMode());
        panelView(i).getTextField()->selectAll();
        panelView(i).getTextField()->insertTextAtCaret(text);
    }
    // Counts the open typing fields across all four panels.
    int openFields()
    {
        int n = 0;
        for (size_t i = 0; i < 4; ++i)
            n += panelView(i).isTextEditMode() ? 1 : 0;
        return n;
    }
    // Types the text into "Output Gain" and presses the key: the field closes
    // with the value set and leaves the keyboard with its panel.
    void commitWith(const juce::KeyPress& press, const juce::String& text, const juce::String& shown)
    {
        type(3, text);
        key(press);
        EXPECT_FALSE(panelView(3).isTextEditMode());
        EXPECT_EQ(processor.getParameters()[3]->getCurrentValueAsText(), shown);
        // The commit must hand focus to the panel's view itself, not to something else such as a
        // header button.
        EXPECT_TRUE(panelView(3).hasKeyboardFocus(false))
            << "the closed field left the keyboard with " << focusName().toStdString();
    }
    juce::String focusName()
    {
        auto* c = juce::Component::getCurrentlyFocusedComponent();
        // typeid names are implementation-defined, so this is only for failure messages.
        return c == nullptr ? juce::String("nothing") : juce::String(typeid(*c).name()) + " " + c->getName();
    }
};

// Return acts only on what shows that it has the keyboard: after these steps
// nothing does, and two Returns open no card.
TEST_F(KeysFixture, ReturnOpensNoCardAfterAClickOnAPanelOrAClosedField)
{
    struct Case
    {
        const char* steps;
        std::function<void(KeysFixture&)> run;
    };
    const std::vector<Case> cases = {
        {"a click left of a panel's slider", [](KeysFixture& f) { f.click(f.panel(0), {6.0f, 28.0f}); }},
        {"a click between two panels",
         [](KeysFixture& f)
         {
             auto& list = f.view().contentView().panelList();
             // Halfway between the bottom of panel 0 and the top of panel 1, at panel 0's
             // horizontal centre. The click lands on the list itself.
             const auto gap = (f.panel(0).getBottom() + f.panel(1).getY()) / 2;
             f.click(list, {(float)f.panel(0).getBounds().getCentreX(), (float)gap});
         }},
        {"Return in a typing field",
         [](KeysFixture& f)
         {
             f.click(f.panelView(3).getValueText());
             ASSERT_TRUE(f.panelView(3).isTextEditMode());
             f.key(juce::KeyPress::returnKey);
             EXPECT_FALSE(f.panelView(3).isTextEditMode());
             EXPECT_TRUE(f.panelView(3).hasKeyboardFocus(false))
                 << "the closed field left the keyboard with " << f.focusName().toStdString();
         }},
        {"Escape in a typing field",
         [](KeysFixture& f)
         {
             f.click(f.panelView(1).getValueText());
             f.key(juce::KeyPress::escapeKey);
             EXPECT_FALSE(f.panelView(1).isTextEditMode());
         }},
        // Tab commits as Return does, and moves the keyboard nowhere.
        {"3 and Tab in a typing field",
         [](KeysFixture& f) { f.commitWith(juce::KeyPress(juce::KeyPress::tabKey), "3", "3.0"); }},
        {"-2 and Shift+Tab in a typing field",
         [](KeysFixture& f)
         {
             f.commitWith(juce::KeyPress(juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0), "-2",
                          "-2.0");
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.steps);
        c.run(*this);
        // Two Returns, so a second one has a chance to act on whatever the first left focused.
        for (int i = 0; i < 2; ++i)
            key(juce::KeyPress::returnKey);
        EXPECT_FALSE(modals().currentPage().has_value()) << "the keyboard was with " << focusName().toStdString();
        for (size_t i = 0; i < 3; ++i)
            EXPECT_FALSE(headerButton(i).hasKeyboardFocus(false)) << i;
        // Clears any page before the next case.
        navigate("/none");
    }
}

// One typing field at a time: opening another, or a press anywhere else in the
// window, closes the open one with its typing dropped; the press does its own job too.
TEST_F(KeysFixture, OneTypingFieldIsOpenAndAClickElsewhereClosesIt)
{
    auto* gain = processor.getParameters()[3];
    struct Case
    {
        const char* where;
        std::function<void(KeysFixture&)> run;
        // Checks that the click that closed the field also did its usual job.
        std::function<bool(KeysFixture&)> ownJobDone;
    };
    const std::vector<Case> cases = {
        {"another panel's value text", [](KeysFixture& f) { f.click(f.panelView(0).getValueText()); },
         [](KeysFixture& f) { return f.panelView(0).isTextEditMode(); }},
        {"another panel's unit",
         [](KeysFixture& f) { f.click(f.panelView(2).getLayout().getUnitLabel()); },
         [](KeysFixture& f) { return f.panelView(2).isTextEditMode(); }},
        {"another slider's track",
         [](KeysFixture& f)
         {
             auto& slider = f.panelView(1).getSlider();
             // A click at 90% along the low-pass slider's track must move that parameter above
             // 0.8.
             f.click(slider, {slider.getWidth() * 0.9f, slider.getHeight() * 0.5f});
         },
         [](KeysFixture& f) { return f.processor.getParameters()[1]->getValue() > 0.8f; }},
        {"the sound field", [](KeysFixture& f) { f.click(f.view().contentView().soundField()); },
         [](KeysFixture&) { return true; }},
        {"the header's lettering", [](KeysFixture& f) { f.click(f.view().contentView().headerLogo()); },
         [](KeysFixture&) { return true; }},
        {"the information icon", [](KeysFixture& f) { f.click(f.headerButton(0)); },
         [](KeysFixture& f) { return f.modals().currentPage() == ModalPath::about; }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.where);
        const auto before = gain->getValue();
        click(panelView(3).getValueText());
        ASSERT_TRUE(panelView(3).isTextEditMode());
        // The character is typed without selecting first. The typing is left uncommitted and must
        // be dropped.
        panelView(3).getTextField()->insertTextAtCaret("5");
        c.run(*this);
        EXPECT_FALSE(panelView(3).isTextEditMode());
        EXPECT_LE(openFields(), 1);
        EXPECT_EQ(QuarnUI::TypingFieldWatch::openIn(view()), openFields());
        // The gain keeps its value from before the field was opened, so nothing was committed.
        EXPECT_EQ(gain->getValue(), before) << "the typing was dropped";
        EXPECT_TRUE(c.ownJobDone(*this));
        // Closes any page, then escapes any field the case opened, such as panel 0's or panel 2's,
        // so the next case starts with none open.
        navigate("/none");
        for (size_t i = 0; i < 4; ++i)
            if (panelView(i).isTextEditMode())
                key(juce::KeyPress::escapeKey);
        ASSERT_EQ(openFields(), 0);
    }
}

// The number, its unit and the few points between them are one value: a click
// on any of them opens the field, a second one leaves it open with the typing.
TEST_F(KeysFixture, AClickAnywhereOnTheValueOpensTheField)
{
    auto& unit = panelView(0).getLayout().getUnitLabel();
    ASSERT_TRUE(unit.isVisible());
    ASSERT_FALSE(unit.getText().isEmpty());
    const auto frames = panelView(0).getLayout().currentFrames();
    // The gap between the number and the unit must really exist, or the three gap points would
    // land on the number or the unit.
    ASSERT_GT(frames.unit.getX(), frames.value.getRight()) << "a gap between the number and the unit";
    const auto y = static_cast<float>(frames.value.getCentreY());
    const struct
    {
        const char* where;
        double x;
    } places[] = {
        {"the number", frames.value.getCentreX()},
        {"the gap's left edge", frames.value.getRight() + 0.25},
        {"the gap's middle", (frames.value.getRight() + frames.unit.getX()) / 2.0},
        {"the gap's right edge", frames.unit.getX() - 0.25},
        {"the unit", frames.unit.getCentreX()},
    };
    for (const auto& place : places)
    {
        SCOPED_TRACE(place.where);
        auto& layout = panelView(0).getLayout();
        const juce::Point<float> at(static_cast<float>(place.x), y);
        click(layout, at);
        ASSERT_TRUE(panelView(0).isTextEditMode());
        panelView(0).getTextField()->insertTextAtCaret("5");
        // A second click at the same spot must keep the field open and keep the 5 typed after the
        // first.
        click(layout, at);
        ASSERT_TRUE(panelView(0).isTextEditMode());
        EXPECT_EQ(panelView(0).tmpValue(), "5");
        key(juce::KeyPress::escapeKey);
        ASSERT_FALSE(panelView(0).isTextEditMode());
    }
}

// Text with no number at its start (after blanks and a sign) is a typo, not a
// value: the field closes and the parameter stays as it was. A number followed
// by anything is read by the parameter, which takes the number at the text's
// start, a decimal comma as a point ("-6,5"), and on the low pass "k" or "kHz"
// after it as thousands ("12k"; "12 km" is 12, below the range).
TEST_F(KeysFixture, TypedTextWithNoNumberAtItsStartLeavesTheValueAsItWas)
{
    struct Case
    {
        size_t panel;
        const char* before;
        const char* typed;
        const char* after;
    };
    // For example, "4,5k" on the low pass reads as 4.5 × 1000 = 4500. "12 km" reads as 12, which
    // is below the range and shows as 3000. "2k" on panel 2 reads as 2, because "k" only means
    // thousands on the low pass. On the gain, only "-inf" or "-INF" gives -inf, while "inf" and
    // "+Infinity" leave the value as it was.
    const Case cases[] = {
        {3, "-6", "abc", "-6.0"},    {3, "-inf", "abc", "-inf"},  {3, "-6", "", "-6.0"},
        {3, "-6", "   ", "-6.0"},    {3, "-6", "dB", "-6.0"},     {3, "-6", "- 3", "-6.0"},
        {3, "-6", "+-3", "-6.0"},    {3, "-6", ".", "-6.0"},      {3, "-6", "nan", "-6.0"},
        {3, "-6", "info", "-6.0"},   {3, "-6", "6 dB", "6.0"},    {3, "-6", "  +1.5dB", "1.5"},
        {3, "-6", ".5", "0.5"},      {3, "-6", "-.5", "-0.5"},    {3, "0", "-inf", "-inf"},
        {3, "0", "-INF dB", "-inf"}, {1, "8000", "12k", "12000"}, {1, "8000", "k12", "8000"},
        {1, "8000", "12 kHz", "12000"}, {1, "8000", "4,5k", "4500"}, {1, "8000", "12 km", "3000"},
        {0, "3", "-6,5", "-6.5"},    {3, "-6", "-6,5 dB", "-6.5"}, {2, "10", "0,5", "0.50"},
        {2, "10", "2k", "2.00"},     {3, "-6", ",5", "-6.0"},     {2, "10", "9", "9.00"},
        {3, "-6", "-info", "-6.0"},
        {1, "8000", "Hz", "8000"},   {2, "10", "2.5 ms", "2.50"}, {2, "10", "ms", "10.00"},
        {0, "3", "x", "3.0"},        {3, "-6", "inf", "-6.0"},    {3, "-6", "+Infinity", "-6.0"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.before) + " then \"" + c.typed + "\"");
        auto* parameter = processor.getParameters()[(int)c.panel];
        // First commits a known value, so that after leaves what before set when the typed text is
        // rejected.
        type(c.panel, c.before);
        key(juce::KeyPress::returnKey);
        ASSERT_FALSE(panelView(c.panel).isTextEditMode());
        type(c.panel, c.typed);
        key(juce::KeyPress::returnKey);
        EXPECT_FALSE(panelView(c.panel).isTextEditMode());
        EXPECT_EQ(parameter->getCurrentValueAsText(), juce::String(c.after));
        EXPECT_TRUE(panelView(c.panel).getValueText().isVisible());
        // The shown value text and the view's props both agree with the parameter.
        EXPECT_EQ(panelView(c.panel).getProps().textValue, juce::String(c.after));
    }
}

// Escape closes a card as its close button does: the keyboard goes back to
// where it was before the card opened.
TEST_F(KeysFixture, EscapeClosesEveryCard)
{
    // Button 0 opens the about card and button 2 the settings card. Button 1 opens a link, not a
    // card.
    for (size_t button : {0u, 2u})
    {
        SCOPED_TRACE(headerButton(button).getName().toStdString());
        click(panelView(3).getValueText());
        key(juce::KeyPress::escapeKey);
        EXPECT_TRUE(panelView(3).hasKeyboardFocus(false)) << focusName().toStdString();
        // SafePointer goes null if the focused component is deleted. The check at the end covers
        // that.
        const juce::Component::SafePointer<juce::Component> before(juce::Component::getCurrentlyFocusedComponent());
        click(headerButton(button));
        ASSERT_TRUE(modals().currentPage().has_value());
        // The open card takes the keyboard, so Escape reaches it.
        ASSERT_TRUE(modals().pageComponent()->hasKeyboardFocus(true)) << focusName().toStdString();
        key(juce::KeyPress::escapeKey);
        EXPECT_FALSE(modals().currentPage().has_value());
        EXPECT_EQ(view().navigator().path(), "/none");
        EXPECT_TRUE(before != nullptr && before->hasKeyboardFocus(false)) << focusName().toStdString();
    }
}

} // namespace
} // namespace Lumbrell_PluginView
