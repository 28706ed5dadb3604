#pragma once

#include "QuarnBasics/Sources/Utils/Publishers.h"
#include "QuarnUI/Sources/Components/Warning.h"
#include "QuarnUI/Sources/Services/SpectrumAnalyzerKernel.h"
#include "QuarnUI/Sources/View/SpectrumAnalyzer/SpectrumAnalyzerViewWithHandles.h"
#include "UI_Multiband/Sources/Models/PluginProcessorWrapper.h"
#include "UI_Multiband/Sources/Services/FrequencyService.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace UI_Multiband
{

// The upper part of the main page: the live spectrum of the plug-in's output
// with the two crossover handles and the three band-gain handles, veiled by a
// warning with a "Fix" button while the low-mid crossover lies above the
// mid-high one. Message thread only.
class SpectrumAnalyzerView : public juce::Component
{
public:
    using Kernel = QuarnUI::SpectrumAnalyzerKernel<PluginProcessorWrapper::SpectrumAnalyzerWrapper>;
    using FloatParameter = FrequencyService::FloatParameter;
    using Analyzer = QuarnUI::SpectrumAnalyzer::SpectrumAnalyzerViewWithHandles<Kernel, FloatParameter>;

    static constexpr int minHeight = 150;

    // With a frequency service of its own over the processor.
    explicit SpectrumAnalyzerView(std::shared_ptr<PluginProcessorWrapper> processor);
    SpectrumAnalyzerView(std::shared_ptr<PluginProcessorWrapper> processor,
                         std::shared_ptr<FrequencyService> frequencyService);
    ~SpectrumAnalyzerView() override;

    FrequencyService& frequencyService() const noexcept { return *service; }
    const std::shared_ptr<Kernel>& kernel() const noexcept { return spectrumKernel; }
    Analyzer& analyzer() const noexcept { return *analyzerView; }
    // Present exactly while the crossovers are out of order.
    QuarnUI::Warning* warning() const noexcept { return warningView.get(); }
    // The plot (spectrum and handles) on the screen.
    juce::Rectangle<int> plotScreenBounds() const;
    // The area the page gives the analyser: the view's bounds less the room
    // its end labels take right of and below it. The warning veils this.
    juce::Rectangle<int> analyserArea() const;

    void resized() override;

private:
    void evaluate();

    std::shared_ptr<PluginProcessorWrapper> processor;
    std::shared_ptr<FrequencyService> service;
    std::shared_ptr<Kernel> spectrumKernel;
    std::unique_ptr<Analyzer> analyzerView;
    std::unique_ptr<QuarnUI::Warning> warningView;
    std::unique_ptr<QuarnUI::Warning> retiredWarning;
    QuarnBasics::AnyCancellable serviceChanges;
};

} // namespace UI_Multiband
