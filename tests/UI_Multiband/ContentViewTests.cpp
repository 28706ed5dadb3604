/*
 * Tests the top-level content view, shown in a 1000 by 600 test window with a navigator owned by
 * the test and storage that wraps the processor's shared storage. The tests cover page switching
 * between the main page and the group editor with the first header button and the logo. They also
 * check the header buttons' tooltips and the routes they push, the documentation button through a
 * replaced link opener and its fallback note, icon colours, and hit-testing under the light
 * overlay. The last tests pin down the spectrum's placement and the pure layout and edition-text
 * functions.
 */
#include "MultibandViewFixture.h"

#include "QuarnUI/Sources/Components/AddressNote.h"
#include "QuarnUI/Sources/Components/StaticLink.h"
#include "UI_Multiband/Sources/Constants/Layout.h"
#include "UI_Multiband/Sources/View/ContentView.h"
#include "UI_Multiband/Sources/View/ParameterGroupEditorContainer.h"
#include "UI_Multiband/Sources/View/SpectrumAnalyzerView.h"
#include "UI_Multiband/Sources/View/VisualizerContainer.h"
#include "UI_Shared/Sources/View/HeaderLogo.h"
#include "UI_Shared/Sources/View/ModalsContainer.h"

namespace kelvane
{
namespace
{

using UI_Multiband::ContentView;

// The navigator is a plain member, so tests can read and drive its path directly; the view
// receives only its address.
struct MultibandContentViewTest : test::MultibandViewTest
{
    Router::Navigator navigator;
    std::shared_ptr<UI_Shared::ObservableSharedStorage> storage =
        std::make_shared<UI_Shared::ObservableSharedStorage>(
            bench.processorObject()->getSharedStorage(),
            JUCEWrappersSwift::Factory::shared().makeObjCChangeListener());
    std::unique_ptr<ContentView> view = std::make_unique<ContentView>(
        ContentView::Environment{processor, state, &navigator, tabState, storage});

    std::unique_ptr<test::TestWindow> window;

    // The window shows the view at 1000 by 600, so it is laid out and hit-testing works on real
    // bounds.
    MultibandContentViewTest() { window = std::make_unique<test::TestWindow>(*view, juce::Rectangle<int>(0, 0, 1000, 600)); }
    ~MultibandContentViewTest() override
    {
        // The window is destroyed first because it holds the view, which is still alive at that
        // point.
        window.reset();
        view.reset();
    }

    void clickLogo()
    {
        auto& logo = view->headerLogo();
        // Clicks at the logo's centre and then pumps, so the page change has settled when the
        // caller checks.
        test::mouse::click(logo, logo.getLocalBounds().getCentre().toFloat());
        test::pumpPending();
    }
    bool onMainPage() const
    {
        // Pages are built and destroyed rather than hidden, so the main page is recognised by
        // which containers exist: spectrum, visualizer and panels present, group editor absent.
        return view->spectrumView() != nullptr && view->visualizerContainer() != nullptr &&
               view->panelContainer() != nullptr && view->groupEditorContainer() == nullptr;
    }
};

TEST_F(MultibandContentViewTest, TheFirstButtonSwitchesPagesAndTheLogoLeadsBack)
{
    ASSERT_TRUE(onMainPage());
    EXPECT_EQ(view->iconSymbol(0), "slider.horizontal.3");
    EXPECT_EQ(view->headerLogo().getMouseCursor(), juce::MouseCursor(juce::MouseCursor::NormalCursor));

    // A click on the logo on the main page changes nothing.
    auto* spectrum = view->spectrumView();
    clickLogo();
    EXPECT_TRUE(onMainPage());
    EXPECT_EQ(view->spectrumView(), spectrum);

    // The first button toggles the group editor. While it is open, the main page's containers are
    // null, the icon turns to a back arrow and the logo shows a pointing hand.
    click(view->iconButton(0));
    EXPECT_TRUE(view->isGroupEditorOpen());
    EXPECT_NE(view->groupEditorContainer(), nullptr);
    EXPECT_EQ(view->spectrumView(), nullptr); // the hidden page is gone
    EXPECT_EQ(view->visualizerContainer(), nullptr);
    EXPECT_EQ(view->iconSymbol(0), "arrow.uturn.backward");
    EXPECT_EQ(view->headerLogo().getMouseCursor(), juce::MouseCursor(juce::MouseCursor::PointingHandCursor));

    click(view->iconButton(0));
    EXPECT_TRUE(onMainPage());
    EXPECT_EQ(view->iconSymbol(0), "slider.horizontal.3");

    // Opens the editor again so the logo, now clickable, can be shown to lead back.
    click(view->iconButton(0));
    clickLogo();
    EXPECT_TRUE(onMainPage());
    EXPECT_FALSE(view->isGroupEditorOpen());
}

TEST_F(MultibandContentViewTest, HeaderButtonsCarryTheirHelpAndOpenTheirPagesOverTheCurrentOne)
{
    const juce::StringArray help{"Parameter list page", "Information about this plugin",
                                 "Open the documentation in your browser", "Settings"};
    // Tooltips follow the buttons' index order: parameter list, about, documentation, settings.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(view->iconButton(i).getTooltip(), help[i]);

    click(view->iconButton(1));
    EXPECT_EQ(navigator.path(), "/about");
    navigator.goBack();
    click(view->iconButton(3));
    EXPECT_EQ(navigator.path(), "/settings");
    // canGoBack after the settings click shows the route was pushed on top of the current page,
    // not put in its place.
    EXPECT_TRUE(navigator.canGoBack()); // pushed, not replaced
    navigator.goBack();

    juce::String opened;
    // The opener catches the address instead of launching a browser, for as long as it is in
    // scope.
    QuarnUI::StaticLink::ScopedOpener opener([&](const juce::URL& url, auto)
                                             { opened = url.toString(false); });
    click(view->iconButton(2));
    EXPECT_TRUE(opened.endsWith("/docs/lumbrell/quickstart")) << opened;
    EXPECT_EQ(opened, ContentView::documentationAddress());
}

// When nothing opens the documentation, its button shows the address in a note under it.
TEST_F(MultibandContentViewTest, TheDocumentationButtonShowsItsAddressWhenNoBrowserOpens)
{
    // An opener that calls notOpened acts as if no browser opened the link, which makes the button
    // fall back to its note.
    QuarnUI::StaticLink::ScopedOpener opener([](const juce::URL&, QuarnUI::StaticLink::NotOpened notOpened)
                                             { notOpened(); });
    auto& help = view->iconButton(2);
    click(help);
    // The note appears through the message queue, so the test waits for it.
    ASSERT_TRUE(test::pumpUntil([] { return QuarnUI::AddressNote::shown() != nullptr; }));
    auto* box = QuarnUI::AddressNote::shown();
    auto* note = dynamic_cast<QuarnUI::AddressNote*>(box->getChildComponent(0));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->getField().getText(), ContentView::documentationAddress());
    // The button's bounds are moved into the box's parent coordinates, so the box can be checked
    // to sit below the button's centre and to span it horizontally.
    const auto button = box->getParentComponent()->getLocalArea(&help, help.getLocalBounds());
    EXPECT_GE(box->getY(), button.getCentreY());
    EXPECT_TRUE(box->getX() <= button.getCentreX() && button.getCentreX() <= box->getRight());
    // Dismissal is asynchronous too; the test waits until no note is shown.
    box->dismiss();
    EXPECT_TRUE(test::pumpUntil([] { return QuarnUI::AddressNote::shown() == nullptr; }));
}

// The brightest colour a component paints: its icon's colour, away from the edges.
juce::Colour brightestPixel(juce::Component& component)
{
    const auto image = test::paintToImage(component);
    // Starts from transparent black. Only fully opaque pixels that are brighter than the best so
    // far replace it, so edge anti-aliasing is ignored.
    juce::Colour brightest(0x00000000);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto c = image.getPixelAt(x, y);
            if (c.getAlpha() == 255 && c.getPerceivedBrightness() > brightest.getPerceivedBrightness())
                brightest = c;
        }
    return brightest;
}

TEST_F(MultibandContentViewTest, OnlyTheDocumentationIconIsLightGrey)
{
    for (int i = 0; i < 4; ++i)
    {
        // Only the question-mark icon is expected to be light gray (0xffcccccc); every other icon
        // is white, each within 2.
        const auto expected =
            view->iconSymbol(i) == "questionmark.circle" ? juce::Colour(0xffcccccc) : juce::Colours::white;
        EXPECT_TRUE(test::coloursClose(brightestPixel(view->iconButton(i)), expected, 2))
            << view->iconSymbol(i) << ": " << brightestPixel(view->iconButton(i)).toDisplayString(false);
    }
}

TEST_F(MultibandContentViewTest, ModalPagesLeaveThePageAsItWas)
{
    // A modal page opened over the group editor must not close it; after going back, the editor is
    // still open.
    click(view->iconButton(0));
    navigator.navigate("/about");
    test::pumpPending();
    EXPECT_NE(view->modals().pageComponent(), nullptr);
    navigator.goBack();
    test::pumpPending();
    EXPECT_TRUE(view->isGroupEditorOpen());
}

TEST_F(MultibandContentViewTest, TheLightTakesNoClickAndEveryButtonUnderItStillDoes)
{
    bool clicks = true, childClicks = true;
    // The light overlay refuses clicks for itself, so a hit test at each button's centre, and at
    // the levels button's centre in view coordinates, finds the button.
    view->light().getInterceptsMouseClicks(clicks, childClicks);
    EXPECT_FALSE(clicks);
    for (int i = 0; i < 4; ++i)
    {
        const auto centre = view->iconButton(i).getBoundsInParent().getCentre();
        EXPECT_EQ(view->getComponentAt(centre), &view->iconButton(i)) << i;
    }
    auto& levels = view->visualizerContainer()->levelsButton();
    const auto centre = view->getLocalPoint(&levels, levels.getLocalBounds().getCentre());
    EXPECT_EQ(view->getComponentAt(centre), &levels);
}

// The analyser's plot keeps the whole area the page gives the spectrum, less
// the decibel column on the left and the frequency strip above: the label
// strips' room beyond the axis ends lies in the page's margins, right of the
// area inside the window and below it above the lower row.
TEST_F(MultibandContentViewTest, TheSpectrumsPlotTakesItsAreaAndTheLabelsTheMarginsAroundIt)
{
    using Skeleton = QuarnUI::SpectrumAnalyzer::AnalyzerViewSkeleton;
    auto* spectrum = view->spectrumView();
    ASSERT_NE(spectrum, nullptr);
    // The spectrum's area and the lower row's top do not depend on the card's width.
    const auto l = ContentView::layout(view->getWidth(), view->getHeight(), 0);
    auto& analyzer = spectrum->analyzer();
    const auto inView = [&](juce::Component& c) { return view->getLocalArea(&c, c.getLocalBounds()); };

    const auto plot = inView(analyzer.getPlot());
    // The plot fills the spectrum area less the decibel labels' width plus spacing on the left and
    // the frequency labels' height plus spacing on top.
    EXPECT_EQ(plot, l.spectrum.withTrimmedLeft(Skeleton::yTickLabelsWidth + Skeleton::spacing)
                        .withTrimmedTop(Skeleton::xTickLabelsHeight + Skeleton::spacing))
        << plot.toString() << " in " << l.spectrum.toString();
    EXPECT_EQ(view->getLocalArea(spectrum, spectrum->analyserArea()), l.spectrum);

    const auto frequencies = inView(analyzer.getXTickLabels());
    const auto decibels = inView(analyzer.getYTickLabels());
    // The label strips reach past the spectrum area into the margins: frequencies to the right but
    // within the view, decibels downward but not below the panels' top.
    EXPECT_GT(frequencies.getRight(), l.spectrum.getRight());
    EXPECT_LE(frequencies.getRight(), view->getWidth());
    EXPECT_GT(decibels.getBottom(), l.spectrum.getBottom());
    EXPECT_LE(decibels.getBottom(), l.panels.getY());
}

TEST(MultibandContentViewLayoutTest, InsetSpacingsAndRowFollowTheWindowSize)
{
    // Both window sizes share a 12 inset and a 20-high header. The vertical gaps are 4% of the
    // height (24 at 600, 32 at 800), the panel-to-visualizer gap is 4% of the width (40 at 1000),
    // and the row is 350 high, ending 12 above the bottom.
    for (const auto& [w, h] : {std::pair{1000, 600}, std::pair{1200, 800}})
    {
        SCOPED_TRACE(juce::String(w) + " x " + juce::String(h));
        const auto l = ContentView::layout(w, h, 450);
        EXPECT_EQ(l.header, juce::Rectangle<int>(12, 12, w - 24, 20));
        EXPECT_EQ(l.spectrum.getY() - l.header.getBottom(), juce::roundToInt(0.04 * h));
        EXPECT_EQ(l.panels.getY() - l.spectrum.getBottom(), juce::roundToInt(0.04 * h));
        EXPECT_EQ(l.visualizer.getX() - l.panels.getRight(), juce::roundToInt(0.04 * w));
        EXPECT_EQ(l.panels.getHeight(), 350);
        EXPECT_EQ(l.visualizer.getHeight(), 350);
        EXPECT_EQ(l.panels.getBottom(), h - 12);
        EXPECT_GE(l.spectrum.getHeight(), UI_Multiband::SpectrumAnalyzerView::minHeight);
        EXPECT_GE(l.visualizer.getWidth(), 250);
        EXPECT_EQ(l.buttons.back().getRight(), w - 12);
        // Header buttons end 12 from the right edge and stand 25 apart.
        EXPECT_EQ(l.buttons[1].getX() - l.buttons[0].getRight(), 25);
    }
    // Too low a window: the spectrum keeps its 150 points, the row moves down.
    const auto low = ContentView::layout(1000, 400, 450);
    EXPECT_EQ(low.spectrum.getHeight(), UI_Multiband::SpectrumAnalyzerView::minHeight);
}

TEST(MultibandContentViewTextsTest, EditionTexts)
{
    EXPECT_EQ(ContentView::editionText(0), "Lite");
    EXPECT_EQ(ContentView::editionText(1), "Standard");
    EXPECT_EQ(ContentView::editionText(2), "Multiband");
    // An index past the three editions terminates the program; the empty pattern accepts any death
    // message.
    EXPECT_DEATH(ContentView::editionText(3), "");
}

} // namespace
} // namespace kelvane
