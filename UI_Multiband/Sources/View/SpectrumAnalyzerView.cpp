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
    analyzerView->addMouseListener(&pressWatcher, true);

    // A change of either crossover (a drag, the host, "Fix") shows or removes the
    // warning; the analyser itself stays, so a drag in progress goes on.
    serviceChanges = service->objectWillChange.sink([this] { evaluate(); });
    evaluate();
}

SpectrumAnalyzerView::~SpectrumAnalyzerView()
{
    releasePressInProgress();
    analyzerView->removeMouseListener(&pressWatcher);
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
        warningView->setBounds(getLocalBounds());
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

void SpectrumAnalyzerView::PressWatcher::mouseDown(const juce::MouseEvent& event)
{
    owner.pressInProgress.reset();
    owner.pressInProgress.emplace(event);
    owner.pressedComponent = event.eventComponent;
}

void SpectrumAnalyzerView::PressWatcher::mouseUp(const juce::MouseEvent&)
{
    owner.pressInProgress.reset();
    owner.pressedComponent = nullptr;
}

void SpectrumAnalyzerView::releasePressInProgress()
{
    // The window closes under a held handle: release it where it was pressed, so
    // its change gesture ends before the handle goes.
    if (!pressInProgress.has_value() || pressedComponent == nullptr)
        return;
    const auto press = *pressInProgress;
    auto* component = pressedComponent.getComponent();
    pressInProgress.reset();
    pressedComponent = nullptr;
    component->mouseUp(press.withNewPosition(press.position));
}

void SpectrumAnalyzerView::resized()
{
    analyzerView->setBounds(getLocalBounds());
    if (warningView != nullptr)
        warningView->setBounds(getLocalBounds());
}

} // namespace UI_Multiband
