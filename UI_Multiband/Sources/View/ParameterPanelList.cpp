/*
 * Shows the four parameter panels of one band as a centred column, each panel inside a holder
 * component of its own. `rowStates` turns the band's current parameter values into an enabled flag
 * and an opacity per row, and `refresh` applies them to the holders. The band's change
 * announcements only schedule an async update, so `refresh` runs on the next message.
 * `shownRowStates` reads back what the holders show, to compare with `rowStates`.
 */
#include "UI_Multiband/Sources/View/ParameterPanelList.h"

#include "Platform/Precondition.h"

namespace UI_Multiband
{

// Compared as a whole string against the output parameter's current text.
const juce::String ParameterPanelList::directSoloText{"Direct Solo"};

bool ParameterPanelList::isDirectSolo(const BandParameterGroup& band)
{
    // Exact: another case or spacing is another value.
    return band.output()->currentValueAsText() == directSoloText;
}

std::array<ParameterPanelList::RowState, ParameterPanelList::numRows>
ParameterPanelList::rowStates(const BandParameterGroup& band)
{
    // Worked cases: with the output at Direct Solo, rows 1 to 3 are disabled at 0.4 whatever the
    // delay. Otherwise, with the ambience delay at 0, only row 3 is disabled. In every case row 0,
    // the output itself, stays enabled so Direct Solo can be left again.
    const auto directSolo = isDirectSolo(band);
    // A value that is not a number is not zero: the delay time stays usable.
    const auto noAmbienceDelay = band.ambienceDelay()->normalizedValue() == 0.0f;
    // A disabled row gets `disabledOpacity`, and an enabled one gets full opacity.
    auto row = [](bool disabled) { return RowState{!disabled, disabled ? disabledOpacity : 1.0f}; };
    return {row(false), row(directSolo), row(directSolo), row(directSolo || noAmbienceDelay)};
}

ParameterPanelList::ParameterPanelList(Props initialProps) : props(std::move(initialProps))
{
    // The band is dereferenced here and in every later `refresh`, so it must exist for the list's
    // whole life.
    KELVANE_PRECONDITION(props.band != nullptr, "a panel list needs its band");
    const auto& band = *props.band;
    panels[0] = std::make_unique<QuarnUI::ParameterPanel>(band.output());
    panels[1] = std::make_unique<QuarnUI::ParameterPanel>(band.ambienceGain());
    panels[2] = std::make_unique<QuarnUI::ParameterPanel>(band.ambienceDelay());
    panels[3] = std::make_unique<QuarnUI::ParameterPanel>(band.delayTime());
    for (std::size_t row = 0; row < numRows; ++row)
    {
        // A holder per row: disabling it disables everything inside the panel.
        holders[row] = std::make_unique<juce::Component>();
        holders[row]->addAndMakeVisible(*panels[row]);
        addAndMakeVisible(*holders[row]);
    }
    // The announcement comes before the change, so reading the band now would see the old values;
    // the async update defers the read to the next message.
    subscription = props.band->objectWillChange.sink([this] { triggerAsyncUpdate(); });
    // Applies the states at once, so the rows are right before any message is handled.
    refresh();
    // The list's own size comes from the panels' sizes as they stand after construction.
    setSize(idealSize().getWidth(), idealSize().getHeight());
}

ParameterPanelList::~ParameterPanelList()
{
    // Cancelling first keeps a queued `handleAsyncUpdate` from running on a destroyed list.
    // Cancelling the subscription keeps the sink from calling into `this` afterwards.
    cancelPendingUpdate();
    subscription.cancel();
}

QuarnUI::ParameterPanel& ParameterPanelList::panel(int row) const
{
    // Rows run 0 to 3 in the order output, ambience gain, ambience delay, delay time.
    KELVANE_PRECONDITION(row >= 0 && row < numRows, "the list has four rows");
    return *panels[static_cast<std::size_t>(row)];
}

juce::Component& ParameterPanelList::rowHolder(int row) const
{
    KELVANE_PRECONDITION(row >= 0 && row < numRows, "the list has four rows");
    return *holders[static_cast<std::size_t>(row)];
}

std::array<ParameterPanelList::RowState, ParameterPanelList::numRows>
ParameterPanelList::shownRowStates() const
{
    // Read from the holders, not from the panels, because the holders are what `refresh` changes.
    std::array<RowState, numRows> shown;
    for (std::size_t row = 0; row < numRows; ++row)
        shown[row] = {holders[row]->isEnabled(), holders[row]->getAlpha()};
    return shown;
}

void ParameterPanelList::handleAsyncUpdate()
{
    refresh();
}

void ParameterPanelList::refresh()
{
    const auto states = rowStates(*props.band);
    for (std::size_t row = 0; row < numRows; ++row)
    {
        holders[row]->setEnabled(states[row].isEnabled);
        holders[row]->setAlpha(states[row].opacity);
    }
}

juce::Rectangle<int> ParameterPanelList::idealSize() const
{
    // Width is the widest panel and height is the panels' sum plus three gaps. For example, four
    // 60-pixel panels give 240 + 3 × 10 = 270.
    int width = 0, height = 0;
    for (const auto& panel : panels)
    {
        width = std::max(width, panel->getWidth());
        height += panel->getHeight();
    }
    return {0, 0, width, height + spacing * (numRows - 1)};
}

void ParameterPanelList::resized()
{
    // Centred in the space given, as one column.
    const auto column = idealSize();
    // If the list is shorter than the column, this is negative and the column overflows evenly
    // above and below.
    int y = (getHeight() - column.getHeight()) / 2;
    for (std::size_t row = 0; row < numRows; ++row)
    {
        const auto& panel = *panels[row];
        // Each holder takes its panel's size and is centred horizontally, so panels of different
        // widths line up on one axis.
        holders[row]->setBounds((getWidth() - panel.getWidth()) / 2, y, panel.getWidth(), panel.getHeight());
        // The panel is a child of its holder, so it sits at the holder's origin.
        panels[row]->setTopLeftPosition(0, 0);
        y += panel.getHeight() + spacing;
    }
}

} // namespace UI_Multiband
