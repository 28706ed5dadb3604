#pragma once

#include "QuarnBasics/Sources/ObservableAudioProcessorParameter.h"
#include "QuarnUI/Sources/Components/SliderBase.h"
#include "QuarnUI/Sources/View/SpectrumAnalyzer/CrossoverHandlesGeometry.h"
#include "QuarnUI/Sources/View/SpectrumAnalyzer/FreqFilterGeometry.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace QuarnUI::SpectrumAnalyzer
{

// The corner handle of a frequency filter: a ring of 15 points with a dot of 7.
class FreqFilterHandle : public juce::Component
{
public:
    FreqFilterHandle();
    void paint(juce::Graphics& g) override;
};

// A stylised low-pass over the spectrum for one frequency parameter: flat at
// the -40 dB level up to the frequency, down to the bottom edge at 2.5 times
// it, in a translucent orange gradient, with a round handle on the corner that
// drags the frequency. No gestures, no reset.
template <typename P>
requires QuarnBasics::ObservableAudioParameterFloat<P>
class FreqFilter : public juce::Component, private juce::AsyncUpdater
{
public:
    static constexpr double sliderHeight = 20.0;

    explicit FreqFilter(std::shared_ptr<P> frequency) : freq(std::move(frequency))
    {
        setInterceptsMouseClicks(false, true);
        SliderBase::Props props;
        auto parameter = freq;
        props.value = [parameter] { return CrossoverHandlesGeometry::position(parameter->rangedValue()); };
        props.setValue = [parameter](double v)
        { parameter->setRangedValueNotifyingHost(CrossoverHandlesGeometry::frequency(v)); };
        props.onEditingChanged = [](bool) {};
        props.onDoubleTap = [] {};
        props.onClick = [] {};
        props.handleHeight = sliderHeight;
        props.backgroundClickable = false;
        props.isVertical = false;
        slider = std::make_unique<SliderBase>(props, [] { return std::make_unique<FreqFilterHandle>(); });
        slider->setInterceptsMouseClicks(false, true);
        addAndMakeVisible(*slider);
        observation = freq->objectWillChange.sink([this](auto) { triggerAsyncUpdate(); });
    }

    ~FreqFilter() override { cancelPendingUpdate(); }

    SliderBase& getSlider() noexcept { return *slider; }

    void paint(juce::Graphics& g) override
    {
        const auto f = freq->rangedValue();
        g.setGradientFill(FreqFilterGeometry::gradient(getHeight()));
        g.setOpacity(FreqFilterGeometry::shapeOpacity);
        g.fillPath(FreqFilterGeometry::shape(f, getWidth(), getHeight()));
    }

    void resized() override { evaluate(); }

    void evaluate()
    {
        // The slider's 20-point row, moved down so the handle sits on the corner.
        const auto y0 = FreqFilterGeometry::flatLevel(getHeight());
        const auto region =
            juce::Rectangle<double>(0.0, y0 - sliderHeight / 2.0, getWidth(), sliderHeight).toNearestInt();
        slider->setBounds(slider->boundsForRegion(region));
        slider->refresh();
        repaint();
    }

private:
    void handleAsyncUpdate() override { evaluate(); }

    std::shared_ptr<P> freq;
    std::unique_ptr<SliderBase> slider;
    QuarnBasics::AnyCancellable observation;
};

} // namespace QuarnUI::SpectrumAnalyzer
