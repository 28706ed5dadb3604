#include "UI_Multiband/Sources/View/SpectrumAnalyzerView.h"

#include "Platform/Precondition.h"
#include "UI_Multiband/Sources/Models/BandParameterGroup.h"

namespace UI_Multiband
{

SpectrumAnalyzerView::SpectrumAnalyzerView(std::shared_ptr<PluginProcessorWrapper> processorToShow)
    : SpectrumAnalyzerView(processorToShow, processorToShow != nullptr
                                                ? std::make_shared<FrequencyService>(*processorToShow)
                                                : nullptr)
{
}

SpectrumAnalyzerView::SpectrumAnalyzerView(std::shared_ptr<PluginProcessorWrapper> processorToShow,
                                           std::shared_ptr<FrequencyService> frequencyService)
    : processor(std::move(processorToShow)), service(std::move(frequencyService))
{
    KELVANE_PRECONDITION(processor != nullptr && service != nullptr,
                         "the spectrum view needs the processor and its frequency service");
    spectrumKernel = std::make_shared<Kernel>(processor->spectrumAnalyzerWrapper());

    // Each handle parameter through wrappers of its own, made anew over the tree.
    const auto band = [this](TabState::Tab tab) { return BandParameterGroup::make(*processor, tab)->gain(); };
    analyzerView = std::make_unique<Analyzer>(
        spectrumKernel, ParameterTree::globalFloatParameter(*processor, ParameterTree::lowMidFreq),
        ParameterTree::globalFloatParameter(*processor, ParameterTree::midHighFreq), band(TabState::Tab::low),
        band(TabState::Tab::mid), band(TabState::Tab::high));
    addAndMakeVisible(*analyzerView);

    // A change of either crossover (a drag, the host, "Fix") shows or removes the
    // warning; the analyser itself stays, so a drag in progress goes on.
    serviceChanges = service->objectWillChange.sink([this] { evaluate(); });
    evaluate();
}

SpectrumAnalyzerView::~SpectrumAnalyzerView()
{
    // A handle held as the window closes ends its own change gesture as it goes.
    serviceChanges = {};
    warningView.reset();
    retiredWarning.reset();
    analyzerView.reset();
}

juce::Rectangle<int> SpectrumAnalyzerView::plotScreenBounds() const
{
    return analyzerView->getPlot().getScreenBounds();
}

void SpectrumAnalyzerView::evaluate()
{
    const auto invalid = service->isInvalid();
    if (invalid == (warningView != nullptr))
        return;
    if (invalid)
    {
        warningView = std::make_unique<QuarnUI::Warning>([this] { service->resetFrequencies(); });
        addAndMakeVisible(*warningView);
        warningView->setBounds(analyserArea());
    }
    else
    {
        // "Fix" itself leads here: the button goes after its click has returned.
        retiredWarning = std::move(warningView);
        retiredWarning->setVisible(false);
        juce::MessageManager::callAsync(
            [self = juce::Component::SafePointer<SpectrumAnalyzerView>(this)]
            {
                if (self != nullptr)
                    self->retiredWarning.reset();
            });
    }
}

juce::Rectangle<int> SpectrumAnalyzerView::analyserArea() const
{
    return Analyzer::labelRoom().subtractedFrom(getLocalBounds());
}

void SpectrumAnalyzerView::resized()
{
    analyzerView->setBounds(getLocalBounds());
    if (warningView != nullptr)
        warningView->setBounds(analyserArea());
}

} // namespace UI_Multiband
