/*
 * Builds the main editor view: a header with the edition logo and icon buttons, then a parameter
 * panel list and a sound-field card side by side, with a gradient and a modal layer over the whole
 * view. The constructor creates each child once and wires each header button to navigation or to
 * the documentation link. resized places the children from the pure layout function. A
 * subscription to the plug-in state's change signal feeds the modal container the current channel
 * list until the destructor cancels it.
 */
#include "UI_LiteAndStandard/Sources/ContentView.h"

#include "QuarnUI/Sources/Components/StaticLink.h"
#include "QuarnUI/Sources/Theme/Color.h"
#include "QuarnUI/Sources/Theme/KeptPicture.h"
#include "UI_LiteAndStandard/Sources/ParameterPanelList.h"
#include "UI_LiteAndStandard/Sources/SoundFieldVisualizerContainer.h"
#include "UI_Shared/Sources/Constants/Documentation.h"
#include "UI_Shared/Sources/Constants/ModalPath.h"
#include "UI_Shared/Sources/View/HeaderIconButton.h"
#include "UI_Shared/Sources/View/HeaderLogo.h"
#include "UI_Shared/Sources/View/LightGradient.h"
#include "UI_Shared/Sources/View/ModalsContainer.h"
#include "UI_Shared/Sources/View/SystemSymbols.h"

namespace UI_LiteAndStandard
{

juce::String ContentView::documentationAddress()
{
    return UI_Shared::documentationAddress();
}

std::vector<ContentView::HeaderButton> ContentView::headerButtons(juce::int64 edition)
{
    // The info button is always first; the standard edition adds documentation and settings,
    // giving three buttons, and any other edition has one.
    std::vector<HeaderButton> list{{"info.circle", "Information about this plugin"}};
    if (edition == static_cast<juce::int64>(UI_Shared::Edition::standard))
    {
        list.push_back({"questionmark.circle", "Open the documentation in your browser"});
        list.push_back({"gear", "Settings"});
    }
    return list;
}

ContentView::Layout ContentView::layout(float width, float height, size_t numberOfButtons)
{
    Layout l;
    // Margins are 5% of each side: in an 800×600 view they are 40 and 30, leaving an inner area of
    // 720×540 at (40,30).
    const auto vertical = 0.05f * height, horizontal = 0.05f * width;
    const auto inner = juce::Rectangle<float>(width, height).reduced(horizontal, vertical);
    l.header = inner.withHeight(headerHeight);
    const auto rowTop = l.header.getBottom() + vertical;
    const auto panelHeight = static_cast<float>(PANEL_HEIGHT);
    l.panelList = {inner.getX(), rowTop, panelListWidth, panelHeight};
    // The sound field takes the room to the right of the panel list after a horizontal gap, but
    // never less than its minimum width, so in a narrow view it runs past the inner area.
    const auto soundFieldWidth =
        std::max(soundFieldMinimumWidth, inner.getRight() - (l.panelList.getRight() + horizontal));
    l.soundField = {l.panelList.getRight() + horizontal, rowTop, soundFieldWidth, panelHeight};

    auto x = l.header.getRight();
    // Buttons are laid from the header's right end leftwards, and each is inserted at the front,
    // so l.buttons follows the buttons' order and the last button is rightmost.
    for (size_t i = 0; i < numberOfButtons; ++i)
    {
        x -= iconSize;
        l.buttons.insert(l.buttons.begin(), {x, l.header.getCentreY() - iconSize / 2, iconSize, iconSize});
        x -= iconSpacing;
    }
    return l;
}

ContentView::ContentView(Environment env) : environment(env)
{
    KELVANE_PRECONDITION(environment.processor != nullptr && environment.state != nullptr &&
                             environment.navigator != nullptr,
                         "the window needs the processor, the plug-in state and the navigator");
    const auto edition = environment.processor->internalProcessor()->getEdition();
    logo = std::make_unique<UI_Shared::HeaderLogo>(
        UI_Shared::HeaderLogo::Props{UI_Shared::toString(static_cast<UI_Shared::Edition>(edition)), nullptr});
    addAndMakeVisible(*logo);

    auto* navigator = environment.navigator;
    for (const auto& button : headerButtons(edition))
    {
        std::function<void()> action;
        // Buttons are told apart by symbol; anything other than info and gear is the documentation
        // button.
        if (button.symbol == "info.circle")
            action = [navigator]
            { navigator->navigate(UI_Shared::pathText(UI_Shared::ModalPath::about), false); };
        else if (button.symbol == "gear")
            action = [navigator]
            { navigator->navigate(UI_Shared::pathText(UI_Shared::ModalPath::settings), false); };
        else
            action = [this, index = buttons.size()]
            { QuarnUI::StaticLink::openFrom(*buttons[index], juce::URL(documentationAddress())); };
        // Every icon of this header is light grey.
        buttons.push_back(std::make_unique<UI_Shared::HeaderIconButton>(
            button.symbol, button.helpText, UI_Shared::systemSymbol(button.symbol, iconSize),
            QuarnUI::Color::lightGray().toColour()));
        buttons.back()->onClick = std::move(action);
        addAndMakeVisible(*buttons.back());
    }

    panels = std::make_unique<ParameterPanelList>(
        ParameterPanelList::Props{environment.processor,
                                  {QuarnUI::Color::quarnPrimaryDark(), QuarnUI::Color::quarnPrimaryLight()},
                                  panelListWidth});
    addAndMakeVisible(*panels);
    soundFieldCard = std::make_unique<SoundFieldVisualizer::Container>(
        SoundFieldVisualizer::Container::Props{environment.processor});
    addAndMakeVisible(*soundFieldCard);

    gradient = std::make_unique<UI_Shared::LightGradient>();
    addAndMakeVisible(*gradient);

    modalsContainer = std::make_unique<UI_Shared::ModalsContainer>(UI_Shared::ModalsContainer::Props{
        environment.state->channelList(), navigator, environment.processor});
    addAndMakeVisible(*modalsContainer);

    // Every change of the state re-runs evaluate, which rebuilds the modal container's props.
    stateSubscription = environment.state->objectWillChange.sink([this] { evaluate(); });

    // The window is kept as one picture: while the sound field animates, only
    // the area its circles change is drawn again (the light over it included),
    // the rest is copied.
    setOpaque(true);
    QuarnUI::KeptPicture::keep(*this);
}

ContentView::~ContentView()
{
    // Cancelled in the body, before any member is destroyed, so no notification can reach evaluate
    // during destruction.
    stateSubscription.cancel();
}

void ContentView::evaluate()
{
    modalsContainer->setProps(
        {environment.state->channelList(), environment.navigator, environment.processor});
}

void ContentView::paint(juce::Graphics& g)
{
    // Filling every pixel is what setOpaque(true) promises the framework.
    g.fillAll(QuarnUI::Color::background());
}

void ContentView::resized()
{
    const auto l = layout(static_cast<float>(getWidth()), static_cast<float>(getHeight()), buttons.size());
    // The logo is no wider than the header and no wider than its ideal width.
    logo->setBounds(l.header.withWidth(std::min(l.header.getWidth(), logo->idealWidth())).toNearestInt());
    for (size_t i = 0; i < buttons.size(); ++i)
        buttons[i]->setBounds(l.buttons[i].toNearestInt());
    panels->setBounds(panels->boundsForCard(l.panelList.toNearestInt()));
    soundFieldCard->setBounds(soundFieldCard->boundsForCard(l.soundField.toNearestInt()));
    // The gradient and the modals cover the whole view; they were added last, so they sit above
    // the panels, with the modals on top.
    gradient->setBounds(getLocalBounds());
    modalsContainer->setBounds(getLocalBounds());
}

} // namespace UI_LiteAndStandard
