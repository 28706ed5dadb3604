#include "UI_Multiband/Sources/View/ContentView.h"

#include "Platform/Precondition.h"
#include "QuarnUI/Sources/Components/StaticLink.h"
#include "QuarnUI/Sources/Theme/Color.h"
#include "QuarnUI/Sources/Theme/KeptPicture.h"
#include "UI_Multiband/Sources/Constants/Layout.h"
#include "UI_Multiband/Sources/Services/FrequencyService.h"
#include "UI_Multiband/Sources/View/HeaderSymbols.h"
#include "UI_Multiband/Sources/View/ParameterGroupEditorContainer.h"
#include "UI_Multiband/Sources/View/ParameterPanelContainer.h"
#include "UI_Multiband/Sources/View/ParameterPanelTabsView.h"
#include "UI_Multiband/Sources/View/SpectrumAnalyzerView.h"
#include "UI_Multiband/Sources/View/VisualizerContainer.h"
#include "UI_Shared/Sources/Constants/Documentation.h"
#include "UI_Shared/Sources/Models/ObservableChannelList.h"
#include "UI_Shared/Sources/View/HeaderIconButton.h"
#include "UI_Shared/Sources/View/HeaderLogo.h"
#include "UI_Shared/Sources/View/LightGradient.h"
#include "UI_Shared/Sources/View/ModalsContainer.h"

namespace UI_Multiband
{

juce::String ContentView::documentationAddress()
{
    return UI_Shared::documentationAddress();
}

std::vector<ContentView::HeaderButton> ContentView::headerButtons(bool openGroupEditor)
{
    return {{openGroupEditor ? "arrow.uturn.backward" : "slider.horizontal.3", "Parameter list page"},
            {"info.circle", "Information about this plugin"},
            {"questionmark.circle", "Open the documentation in your browser",
             QuarnUI::Color::lightGray().toColour()},
            {"gear", "Settings"}};
}

juce::String ContentView::editionText(juce::int64 edition)
{
    KELVANE_PRECONDITION(edition >= 0 && edition <= 2, "an edition is 0, 1 or 2");
    static const char* const texts[] = {"Lite", "Standard", "Multiband"};
    return texts[edition];
}

ContentView::Layout ContentView::layout(int width, int height, int panelsWidth)
{
    Layout l;
    const auto vertical = juce::roundToInt(0.04 * height);
    const auto horizontal = juce::roundToInt(0.04 * width);
    const auto inner = juce::Rectangle<int>(width, height).reduced(inset);
    l.header = inner.withHeight(headerHeight);

    auto x = l.header.getRight();
    const auto buttonWidth = static_cast<int>(iconSize);
    for (int i = 0; i < 4; ++i)
    {
        x -= buttonWidth;
        l.buttons.insert(l.buttons.begin(), {x, l.header.getY(), buttonWidth, headerHeight});
        x -= iconSpacing;
    }

    const auto pageTop = l.header.getBottom() + vertical;
    l.groupEditor = inner.withTop(pageTop);

    // The lower row keeps its height; the spectrum takes what is left above it.
    const auto rowHeight = static_cast<int>(LOWER_PANEL_HEIGHT);
    const auto rowTop =
        std::max(pageTop + SpectrumAnalyzerView::minHeight + vertical, inner.getBottom() - rowHeight);
    l.spectrum = {inner.getX(), pageTop, inner.getWidth(), rowTop - vertical - pageTop};

    const auto visualizerWidth =
        std::max(VisualizerContainer::minWidth, inner.getWidth() - panelsWidth - horizontal);
    const auto rowWidth = panelsWidth + horizontal + visualizerWidth;
    const auto rowLeft = inner.getCentreX() - rowWidth / 2;
    l.panels = {rowLeft, rowTop, panelsWidth, rowHeight};
    l.visualizer = {rowLeft + panelsWidth + horizontal, rowTop, visualizerWidth, rowHeight};
    return l;
}

ContentView::ContentView(Environment env) : environment(std::move(env))
{
    KELVANE_PRECONDITION(
        environment.processor != nullptr && environment.state != nullptr &&
            environment.navigator != nullptr && environment.tabState != nullptr &&
            environment.storage != nullptr,
        "the Multiband window needs the processor, the plug-in state, the navigator, the tab "
        "state and the shared storage");

    logo = std::make_unique<UI_Shared::HeaderLogo>(UI_Shared::HeaderLogo::Props{
        editionText(static_cast<juce::int64>(environment.processor->edition())), [this]
        {
            // Only leaves the parameter-list page; on the main page a click does nothing.
            if (openGroupEditor)
                setGroupEditorOpen(false);
        }});
    addAndMakeVisible(*logo);

    const auto list = headerButtons(openGroupEditor);
    for (const auto& button : list)
    {
        buttons.push_back(std::make_unique<UI_Shared::HeaderIconButton>(
            button.symbol, button.helpText, headerSymbol(button.symbol, iconSize), button.tint));
        addAndMakeVisible(*buttons.back());
    }
    buttons[0]->onClick = [this] { setGroupEditorOpen(!openGroupEditor); };
    buttons[1]->onClick = [this] { environment.navigator->navigate("/about"); };
    buttons[2]->onClick = [this]
    { QuarnUI::StaticLink::openFrom(*buttons[2], juce::URL(documentationAddress())); };
    buttons[3]->onClick = [this] { environment.navigator->navigate("/settings"); };

    gradient = std::make_unique<UI_Shared::LightGradient>();
    modalsContainer = std::make_unique<UI_Shared::ModalsContainer>(UI_Shared::ModalsContainer::Props{
        environment.state->channelList(), environment.navigator, environment.processor.get()});

    buildPage();
    stateChanges = environment.state->objectWillChange.sink([this] { evaluate(); });

    // The window is kept as one picture: each frame paints again only what
    // changed (the spectrum, the meters) and copies the rest as it stands,
    // instead of laying the light and the band card over the whole window.
    setOpaque(true);
    QuarnUI::KeptPicture::keep(*this);
}

ContentView::~ContentView()
{
    stateChanges = {};
    // The page goes before the modal pages and the light over it.
    spectrum.reset();
    panels.reset();
    visualizer.reset();
    groupEditor.reset();
}

juce::Button& ContentView::iconButton(int index) const
{
    return *buttons.at(static_cast<std::size_t>(index));
}

juce::Component& ContentView::light() noexcept
{
    return *gradient;
}

juce::String ContentView::iconSymbol(int index) const
{
    return iconButton(index).getButtonText();
}

void ContentView::setGroupEditorOpen(bool open)
{
    if (open == openGroupEditor)
        return;
    openGroupEditor = open;
    const auto first = headerButtons(openGroupEditor)[0];
    buttons[0]->show(first.symbol, first.helpText, headerSymbol(first.symbol, iconSize));
    logo->setMouseCursor(openGroupEditor ? juce::MouseCursor::PointingHandCursor
                                         : juce::MouseCursor::NormalCursor);
    buildPage();
}

void ContentView::buildPage()
{
    // The hidden page is torn down, never kept.
    spectrum.reset();
    panels.reset();
    visualizer.reset();
    groupEditor.reset();
    if (openGroupEditor)
    {
        groupEditor = std::make_unique<ParameterGroupEditorContainer>(
            ParameterGroupEditorContainer::Props{environment.processor});
        addAndMakeVisible(*groupEditor);
    }
    else
    {
        spectrum = std::make_unique<SpectrumAnalyzerView>(
            environment.processor, std::make_shared<FrequencyService>(*environment.processor));
        panels = std::make_unique<ParameterPanelContainer>(
            ParameterPanelContainer::Props{environment.processor, environment.tabState, environment.state});
        visualizer = std::make_unique<VisualizerContainer>(
            VisualizerContainer::Props{environment.storage, environment.processor, environment.tabState});
        addAndMakeVisible(*spectrum);
        // Shadows and glows are blurs: the band card is drawn again only when it changes.
        QuarnUI::KeptPicture::keep(*panels);
        addAndMakeVisible(*panels);
        addAndMakeVisible(*visualizer);
    }
    // The light and the modal pages stay in front of the page.
    addAndMakeVisible(*gradient);
    addAndMakeVisible(*modalsContainer);
    resized();
}

void ContentView::evaluate()
{
    // The main bus is fetched again: the plug-in state may hold a new channel list.
    modalsContainer->setProps(
        {environment.state->channelList(), environment.navigator, environment.processor.get()});
}

void ContentView::paint(juce::Graphics& g)
{
    g.fillAll(QuarnUI::Color::background().toColour());
}

void ContentView::resized()
{
    // The band card is as wide as its row (tabs, spacing, panels); the visualiser takes the rest.
    const auto panelsWidth = panels != nullptr
                                 ? ParameterPanelTabsView::width + ParameterPanelContainer::spacing +
                                       panels->panelList().idealSize().getWidth()
                                 : 0;
    const auto l = layout(getWidth(), getHeight(), panelsWidth);
    const auto logoWidth = juce::roundToInt(logo->idealWidth());
    logo->setBounds(l.header.withWidth(std::min(logoWidth, l.buttons.front().getX() - l.header.getX())));
    for (std::size_t i = 0; i < buttons.size(); ++i)
        buttons[i]->setBounds(l.buttons[i]);
    if (spectrum != nullptr)
        // The analyser's end labels reach into the page's margin right of and
        // below the spectrum's area: the view takes that room too, so that
        // its plot keeps the area's size.
        spectrum->setBounds(QuarnUI::SpectrumAnalyzer::AnalyzerViewSkeleton::labelRoom().addedTo(l.spectrum));
    if (panels != nullptr)
        panels->setBounds(ParameterPanelContainer::boundsForCard(l.panels));
    if (visualizer != nullptr)
        visualizer->setBounds(l.visualizer.expanded(VisualizerContainer::margin()));
    if (groupEditor != nullptr)
        groupEditor->setBounds(l.groupEditor);
    gradient->setBounds(getLocalBounds());
    modalsContainer->setBounds(getLocalBounds());
}

} // namespace UI_Multiband
