#pragma once

#include "QuarnBasics/Sources/LevelsProvider.h"
#include "QuarnUI/Sources/Metal/MetalView.h"
#include "QuarnUI/Sources/View/LevelMeter/LevelMeterCoordinator.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>

namespace QuarnUI::LevelMeter
{

// Hosts the meter's drawing view and its coordinator: a coordinator for the
// current channel count when there is at least one channel, none otherwise.
class IndicatorView : public juce::Component, public MetalViewHost
{
public:
    struct Props
    {
        std::shared_ptr<const QuarnBasics::LevelsProvider> levelsProvider;
        std::int64_t numChannels = 0;
    };

    explicit IndicatorView(Props props);
    ~IndicatorView() override;

    // A new provider or channel count gets a new coordinator, whose buffers
    // are made for the new count before the next frame draws.
    void update(Props props);

    MetalView& getDrawingView() noexcept { return *drawingView; }
    const MetalView& hostedView() const override { return *drawingView; }
    const std::shared_ptr<Coordinator>& getCoordinator() const noexcept { return coordinator; }

    void resized() override;

private:
    Props current;
    std::shared_ptr<Coordinator> coordinator;
    std::unique_ptr<MetalView> drawingView;
};

} // namespace QuarnUI::LevelMeter
