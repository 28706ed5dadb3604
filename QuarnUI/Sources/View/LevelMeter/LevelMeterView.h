#pragma once

#include "QuarnBasics/Sources/LevelsProvider.h"
#include "QuarnBasics/Sources/OptionalNumChannelsProvider.h"
#include "QuarnUI/Sources/Shapes/GridLines.h"
#include "QuarnUI/Sources/Theme/Color.h"
#include "QuarnUI/Sources/View/LevelMeter/IndicatorView.h"
#include "QuarnUI/Sources/View/LevelMeter/LevelMeterDecibelsToRelativePositions.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <concepts>
#include <memory>
#include <optional>

namespace QuarnUI::LevelMeter
{

// The grid over a meter of numChannels columns, width points wide: a line on
// every column border, lines at the top edge, the zero-dB position and the
// bottom edge, each 6 % of a column wide. Without channels there is no grid.
GridLines::Props gridProps(QuarnBasics::Int numChannels, double width);

// Level meter for a provider: one column per channel with the peak and RMS
// bars and the hold line, over a dark background, under a grey grid. A
// provider without channel-count announcements shows nothing at all.
template <typename P>
requires std::derived_from<P, QuarnBasics::LevelsProvider> &&
    std::derived_from<P, QuarnBasics::OptionalNumChannelsProvider>
class LevelMeterView : public juce::Component
{
public:
    explicit LevelMeterView(std::shared_ptr<P> provider)
        : levelsProvider(std::move(provider)), numChannels(levelsProvider->numChannels().value_or(0)),
          indicator(IndicatorView::Props{levelsProvider, numChannels})
    {
        setInterceptsMouseClicks(false, false);
        const auto counts = levelsProvider->numChannelsPublisher();
        hasPublisher = counts.has_value();
        if (!hasPublisher)
            return;
        setOpaque(true);
        addAndMakeVisible(indicator);
        grid.setInterceptsMouseClicks(false, false);
        addAndMakeVisible(grid);
        // Counts may be announced on the engine's preparing thread.
        subscription =
            counts->receiveOnMessageThread().sink([this](QuarnBasics::Int count) { setNumChannels(count); });
    }

    QuarnBasics::Int getNumChannels() const noexcept { return numChannels; }
    IndicatorView& getIndicatorView() noexcept { return indicator; }
    GridLines& getGrid() noexcept { return grid; }

    void paint(juce::Graphics& g) override
    {
        if (hasPublisher)
            g.fillAll(Color::fromHex("191919"));
    }

    void resized() override
    {
        indicator.setBounds(getLocalBounds());
        grid.setBounds(getLocalBounds());
        grid.setProps(gridProps(numChannels, getWidth()));
    }

private:
    void setNumChannels(QuarnBasics::Int count)
    {
        if (count == numChannels)
            return;
        numChannels = count;
        indicator.update({levelsProvider, numChannels});
        grid.setProps(gridProps(numChannels, getWidth()));
    }

    std::shared_ptr<P> levelsProvider;
    QuarnBasics::Int numChannels;
    bool hasPublisher = false;
    IndicatorView indicator;
    GridLines grid;
    QuarnBasics::AnyCancellable subscription;
};

} // namespace QuarnUI::LevelMeter
