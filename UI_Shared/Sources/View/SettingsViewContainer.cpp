/*
 * Builds the settings page from the toolkit's settings view. Its close action navigates to no
 * modal, and its content factory makes the card's body. The body shows the LFE headline,
 * explanation, channel selector and a divider only while the observed channel list has three or
 * more channels, and it re-checks on each change the list announces. The container keeps a
 * non-owning pointer to the body once the factory has run. Later props and the lfeSelect and
 * showsLFESection queries go through that pointer; before then they do nothing or answer null and
 * false.
 */
#include "UI_Shared/Sources/View/SettingsViewContainer.h"

#include "QuarnUI/Sources/Components/TextLine.h"
#include "QuarnUI/Sources/Theme/Color.h"
#include "QuarnUI/Sources/View/SettingsView.h"
#include "UI_Shared/Sources/Constants/ModalPath.h"
#include "UI_Shared/Sources/View/LFESelect.h"

namespace UI_Shared
{

// What the card shows below its bar: the LFE section and a divider, or nothing
// while the layout has two channels or fewer. It follows the channel list.
class SettingsViewContainer::Content : public juce::Component
{
public:
    static constexpr float sectionShare = 0.4f;
    static constexpr int sectionSpacing = 10;

    explicit Content(std::shared_ptr<ObservableChannelList> list)
        : headline({"LFE Channels", QuarnUI::TextLine::headlineSize, QuarnUI::TextLine::headlineWeight,
                    std::nullopt}),
          explanation({"Select the LFE channels to be bypassed.", QuarnUI::TextLine::bodySize,
                       QuarnUI::QuarnLookAndFeel::Weight::regular, std::nullopt})
    {
        // Only the section carries the help text: the rest of the card, and the
        // whole card while there is no section, shows none.
        section.setTooltip(helpText);
        section.addAndMakeVisible(headline);
        section.addAndMakeVisible(explanation);
        addChildComponent(section);
        setMainBus(std::move(list));
    }

    // Also called when the props bring a new list. The subscription is replaced by one on the new
    // list, and the selector is made once and afterwards only given the new list.
    void setMainBus(std::shared_ptr<ObservableChannelList> list)
    {
        mainBus = std::move(list);
        subscription = mainBus->objectWillChange.sink([this] { refresh(); });
        if (select == nullptr)
        {
            select = std::make_unique<LFESelect>(LFESelect::Props{mainBus});
            select->setToggleTooltip(helpText);
            section.addAndMakeVisible(*select);
        }
        else
        {
            select->setProps({mainBus});
        }
        refresh();
    }

    // Three or more channels show the section. With one or two it stays hidden, and lfeSelect
    // answers null.
    bool showsSection() const { return mainBus->count() >= 3; }

    void refresh()
    {
        // Both the layout and the divider depend on visibility, so both are redone here.
        section.setVisible(showsSection());
        resized();
        repaint();
    }

    // The headline, the explanation and the row with their spacing.
    int stackHeight() const
    {
        return headline.getIdealSize().y + explanation.getIdealSize().y + select->idealHeight() +
               2 * sectionSpacing;
    }

    // The section's share of the height, or more when its stack needs more (the
    // section owns what it shows, so nothing of it is cut off).
    juce::Rectangle<int> sectionBounds() const
    {
        // The divider gap and the one-point divider sit below the section, and all three are
        // centred vertically together. For example, with height 300 and a stack of 100, the share
        // of 120 wins and stack = 129. The section then starts at 85, and the divider is drawn at
        // 213.
        const auto height =
            std::max(juce::roundToInt(sectionShare * static_cast<float>(getHeight())), stackHeight());
        const auto stack = height + dividerGap + 1;
        return {0, (getHeight() - stack) / 2, getWidth(), height};
    }

    void resized() override
    {
        section.setBounds(sectionBounds());
        const auto area = section.getLocalBounds();
        const auto headlineHeight = headline.getIdealSize().y,
                   explanationHeight = explanation.getIdealSize().y;
        // sectionBounds is never shorter than stackHeight, so this start is never negative.
        auto y = (area.getHeight() - stackHeight()) / 2;
        // Centred, each line at its own width.
        const auto centred = [&](QuarnUI::TextLine& line, int height)
        {
            const auto width = std::min(area.getWidth(), line.getIdealSize().x);
            line.setBounds(area.getCentreX() - width / 2, y, width, height);
        };
        centred(headline, headlineHeight);
        y += headlineHeight + sectionSpacing;
        centred(explanation, explanationHeight);
        y += explanationHeight + sectionSpacing;
        // The selector takes the section's full width, unlike the centred text lines.
        select->setBounds(0, y, area.getWidth(), select->idealHeight());
    }

    void paint(juce::Graphics& g) override
    {
        // No divider is drawn while the section is hidden.
        if (!showsSection())
            return;
        const auto y = static_cast<float>(sectionBounds().getBottom() + dividerGap);
        g.setColour(QuarnUI::Color::lightGray().opacityMultiplied(0.3));
        g.fillRect(0.0f, y, static_cast<float>(getWidth()), 1.0f);
    }

    LFESelect* lfeSelect() const { return showsSection() ? select.get() : nullptr; }

private:
    static constexpr int dividerGap = 8;
    struct Section : juce::Component, juce::SettableTooltipClient
    {
    };

    std::shared_ptr<ObservableChannelList> mainBus;
    QuarnBasics::AnyCancellable subscription;
    Section section;
    QuarnUI::TextLine headline, explanation;
    std::unique_ptr<LFESelect> select;
};

SettingsViewContainer::SettingsViewContainer(Props p) : props(std::move(p))
{
    KELVANE_PRECONDITION(props.navigator != nullptr, "the settings page needs the navigator");
    KELVANE_PRECONDITION(props.mainBus != nullptr, "the settings page needs the channel list");
    auto* navigator = props.navigator;
    auto list = props.mainBus;
    view = std::make_unique<QuarnUI::SettingsView>(
        [navigator] { navigator->navigate(pathText(ModalPath::none), false); },
        [this, list]
        {
            // The view owns the returned body; content only points at it and stays null until this
            // factory runs.
            auto made = std::make_unique<Content>(list);
            content = made.get();
            // The content takes the column's width and the room below the bar.
            made->setSize(
                juce::roundToInt(QuarnUI::SettingsView::maxWidth - 2 * QuarnUI::SettingsView::padding),
                juce::roundToInt(QuarnUI::SettingsView::maxHeight - 3 * QuarnUI::SettingsView::padding -
                                 QuarnUI::SettingsView::spacing));
            return made;
        });
    addAndMakeVisible(*view);
}

SettingsViewContainer::~SettingsViewContainer() = default;

void SettingsViewContainer::setProps(Props p)
{
    KELVANE_PRECONDITION(p.mainBus != nullptr && p.navigator != nullptr,
                         "the settings page needs its objects");
    props = std::move(p);
    // Only a body that already exists is updated.
    if (content != nullptr)
        content->setMainBus(props.mainBus);
}

LFESelect* SettingsViewContainer::lfeSelect() const noexcept
{
    // Null before the body exists and whenever the section is hidden.
    return content != nullptr ? content->lfeSelect() : nullptr;
}

bool SettingsViewContainer::showsLFESection() const noexcept
{
    return content != nullptr && content->showsSection();
}

void SettingsViewContainer::resized()
{
    view->setBounds(getLocalBounds());
}

} // namespace UI_Shared
