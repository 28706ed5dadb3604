/*
 * Drives the visualiser card: a press on either button writes the chosen picture into the shared
 * storage, and the storage's announcement calls refresh. Refresh restyles both buttons, tears down
 * one picture and builds the other (two level meters or the sound field), then lays everything out
 * again. subscribe ties refresh to the storage and to the tab state; the tab subscription also
 * hands a new band to a live sound field. `built` records whether the shown picture was built for
 * the current processor, so a new processor forces a rebuild. The static layout is shared by
 * resized and paintOverChildren, so painting and child bounds agree.
 */
#include "UI_Multiband/Sources/View/VisualizerContainer.h"

#include "Platform/Precondition.h"
#include "QuarnUI/Sources/Styles/CustomPlainButtonStyle.h"
#include "QuarnUI/Sources/Styles/GlowingRoundedButtonStyle.h"
#include "QuarnUI/Sources/Theme/Color.h"
#include "QuarnUI/Sources/Theme/Gradient.h"
#include "QuarnUI/Sources/Theme/KeptPicture.h"
#include "QuarnUI/Sources/Theme/Styles.h"
#include "UI_Multiband/Sources/Constants/Layout.h"

namespace UI_Multiband
{

namespace
{

// Both the constructor and setProps call this before the props are stored, so every later
// dereference of the three pointers can rely on them.
void checkProps(const VisualizerContainer::Props& props)
{
    KELVANE_PRECONDITION(props.storage != nullptr && props.processor != nullptr && props.tabState != nullptr,
                         "the visualiser card needs the storage, the processor and the tab state");
}

} // namespace

VisualizerContainer::Layout VisualizerContainer::layout(juce::Rectangle<int> bounds, ButtonSize levelsSize,
                                                        ButtonSize soundfieldSize)
{
    Layout result;
    const auto area = bounds.reduced(margin());
    const auto height = static_cast<int>(LOWER_PANEL_HEIGHT);
    // The card is centred in the area; when the area is narrower than minWidth the card stays
    // minWidth wide and reaches past the area on both sides.
    result.card = area.withSizeKeepingCentre(std::max(area.getWidth(), minWidth), height);

    // The taller frame sets the row; with frames 30 and 34 high the row is 34 + 2 * 20 = 74 high.
    const auto rowHeight =
        std::max(levelsSize.frame.getHeight(), soundfieldSize.frame.getHeight()) + 2 * buttonInset;
    const auto row = result.card.withHeight(rowHeight);
    const auto framesWidth = levelsSize.frame.getWidth() + spacing + soundfieldSize.frame.getWidth();
    // The two frames and the gap between them are centred as one group; frames 80 and 100 wide
    // give 80 + 8 + 100 = 188, so the first frame starts 94 left of the row's centre.
    const auto left = row.getCentreX() - framesWidth / 2;
    const auto place = [&](ButtonSize size, int x)
    {
        // Each frame is centred vertically in the row, then grown by its glow margin, so the
        // frames line up while each component's bounds include the glow.
        return juce::Rectangle<int>(x, row.getCentreY() - size.frame.getHeight() / 2, size.frame.getWidth(),
                                    size.frame.getHeight())
            .expanded(size.margin);
    };
    result.levels = place(levelsSize, left);
    result.soundfield = place(soundfieldSize, left + levelsSize.frame.getWidth() + spacing);

    result.picture = result.card.withTop(row.getBottom() + spacing);
    auto meters = result.picture;
    // Integer halves of the picture less one gap; a 300-wide picture gives (300 - 8) / 2 = 146 for
    // each meter, with the 8 between them, and an odd width leaves the spare pixel in the gap.
    const auto meterWidth = (meters.getWidth() - spacing) / 2;
    result.inputMeter = meters.removeFromLeft(meterWidth);
    result.outputMeter = meters.removeFromRight(meterWidth);
    return result;
}

// The ideal size includes the space the look paints beyond the frame; taking the look's margin
// back off leaves the frame alone, at the origin.
VisualizerContainer::ButtonSize VisualizerContainer::buttonSize(const QuarnUI::StyledButton& button)
{
    const auto ideal = button.getIdealSize();
    const auto look = button.getStyle().makeBody({button.getButtonText(), false, button.isEnabled(), {}});
    const auto margin = look.margin();
    return {ideal.reduced(margin).withZeroOrigin(), margin};
}

QuarnUI::AnyButtonStyle VisualizerContainer::growingStyle()
{
    return QuarnUI::GlowingRoundedButtonStyle(
        {QuarnUI::Gradient::primaryGradient(), QuarnUI::UnitPoint::leading(), QuarnUI::UnitPoint::trailing()},
        QuarnUI::Color::glowColor(), 10.0, std::nullopt);
}

QuarnUI::AnyButtonStyle VisualizerContainer::plainStyle()
{
    return QuarnUI::CustomPlainButtonStyle();
}

VisualizerContainer::VisualizerContainer(Props initialProps)
    : props(std::move(initialProps)), levels("Levels", plainStyle()), soundfield("Soundfield", plainStyle())
{
    checkProps(props);
    addAndMakeVisible(card);
    for (auto* button : {&levels, &soundfield})
    {
        button->setMouseCursor(juce::MouseCursor::PointingHandCursor);
        // The glow is a blur: drawn again only when the button changes, not with every meter frame.
        QuarnUI::KeptPicture::keep(*button);
        addAndMakeVisible(*button);
    }
    // The same value again when it is already shown: the picture stays.
    levels.onClick = [this] { props.storage->setCurrentVisualizer(UI_Shared::Visualizer::level); };
    soundfield.onClick = [this] { props.storage->setCurrentVisualizer(UI_Shared::Visualizer::soundField); };
    // Last, so the replayed band reaches refresh only once every child is in place.
    subscribe();
}

VisualizerContainer::~VisualizerContainer()
{
    // Cancels both subscriptions before any member is torn down, so no announcement reaches
    // refresh during destruction.
    storageChanges = {};
    tabChanges = {};
}

void VisualizerContainer::setProps(Props newProps)
{
    checkProps(newProps);
    // Pointers are compared, so the same processor passed again keeps the current picture.
    const auto processorChanged = newProps.processor != props.processor;
    props = std::move(newProps);
    if (processorChanged)
        built = false; // kernels and circles over the new processor
    // Replaces both subscriptions with ones on the new models; the band replay then refreshes,
    // rebuilding when `built` was cleared.
    subscribe();
}

void VisualizerContainer::subscribe()
{
    // The models announce after the engine's change, so refresh reads the new visualiser.
    storageChanges = props.storage->objectWillChange.sink([this] { refresh(); });
    // Replays the current band at once, which shows the picture.
    tabChanges = props.tabState->currentPublisher().sink(
        [this](TabState::Tab band)
        {
            // Done here rather than in refresh, because refresh returns early when the picture
            // itself did not change.
            if (field != nullptr)
                field->setProps({props.processor, band});
            refresh();
        });
}

void VisualizerContainer::refresh()
{
    // The storage passes the engine's value unchecked, so it goes through makeVisualizer, and any
    // value that is neither picture fails the precondition.
    const auto raw = static_cast<QuarnBasics::Int>(props.storage->currentVisualizer());
    const auto visualizer = UI_Shared::makeVisualizer(raw);
    KELVANE_PRECONDITION(visualizer.has_value(),
                         "the stored visualiser is neither the sound field nor the levels");

    // A press on the button already chosen, or a band change, keeps the picture as it is.
    if (built && *visualizer == shown)
        return;
    shown = *visualizer;
    built = true;
    levels.setStyle(shown == UI_Shared::Visualizer::level ? growingStyle() : plainStyle());
    soundfield.setStyle(shown == UI_Shared::Visualizer::soundField ? growingStyle() : plainStyle());
    if (shown == UI_Shared::Visualizer::level)
        showLevels();
    else
        showSoundField();
    // The glowing style may have a different margin and the new children have no bounds yet, so
    // the layout is computed again.
    resized();
}

std::shared_ptr<VisualizerContainer::Kernel>
VisualizerContainer::makeKernel(const std::shared_ptr<PluginProcessorWrapper::Reader>& reader)
{
    // A reader whose tap was dropped (the editor went first) has nothing to show.
    if (reader == nullptr || !reader->numChannels().has_value() ||
        !reader->numChannelsPublisher().has_value())
        return nullptr;
    // A null result leaves that meter out; its accessors then return null.
    return Kernel::create(reader);
}

void VisualizerContainer::showLevels()
{
    // The sound field goes first; new kernels are made over the taps on every switch to the
    // levels.
    field.reset();
    input.reset();
    output.reset();
    inputLevels = makeKernel(props.processor->inputTapReader());
    outputLevels = makeKernel(props.processor->outputTapReader());
    if (inputLevels != nullptr)
    {
        input = std::make_unique<Meter>(inputLevels);
        addAndMakeVisible(*input);
    }
    if (outputLevels != nullptr)
    {
        output = std::make_unique<Meter>(outputLevels);
        addAndMakeVisible(*output);
    }
}

void VisualizerContainer::showSoundField()
{
    input.reset();
    output.reset();
    inputLevels.reset();
    outputLevels.reset();
    // Built for the band selected now; later band changes reach it through the tab subscription.
    field = std::make_unique<SoundFieldVisualizer::Container>(
        SoundFieldVisualizer::Container::Props{props.processor, props.tabState->current()});
    addAndMakeVisible(*field);
}

void VisualizerContainer::resized()
{
    // Uses the buttons' sizes under their current styles, which is why a style change has to lay
    // out again.
    const auto l = layout(getLocalBounds(), buttonSize(levels), buttonSize(soundfield));
    card.setBounds(UI_Shared::CardLook::boundsForCard(l.card));
    levels.setBounds(l.levels);
    soundfield.setBounds(l.soundfield);
    if (input != nullptr)
        input->setBounds(l.inputMeter);
    if (output != nullptr)
        output->setBounds(l.outputMeter);
    if (field != nullptr)
        field->setBounds(l.picture);
}

void VisualizerContainer::paintOverChildren(juce::Graphics& g)
{
    // The picture reaches the card's lower corners: round them off as the card is.
    const auto l = layout(getLocalBounds(), buttonSize(levels), buttonSize(soundfield));
    const auto cardArea = l.card.toFloat();
    // A rectangle plus the same rectangle rounded, filled with the even-odd rule, covers only the
    // four corner slivers between them.
    juce::Path outside;
    outside.addRectangle(cardArea);
    outside.addRoundedRectangle(cardArea, static_cast<float>(QuarnUI::Styles::cornerRaidus));
    outside.setUsingNonZeroWinding(false);
    g.saveState();
    // The clip keeps the fill to the picture, so only the card's two lower corners are painted
    // over.
    g.reduceClipRegion(l.picture);
    g.setColour(QuarnUI::Color::background().toColour());
    g.fillPath(outside);
    g.restoreState();
}

} // namespace UI_Multiband
