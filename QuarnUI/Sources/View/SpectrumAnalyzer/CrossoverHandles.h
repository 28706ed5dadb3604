/*
 * Three gain sliders, two crossover sliders and three band regions are built once from the five
 * parameters. After that, only evaluate() lays them out. evaluate() runs on resize and, through
 * AsyncUpdater, on the message thread after any parameter announces a change, so a burst of
 * changes collapses into one pass. The sliders' value and setValue closures read and write the
 * parameters directly through CrossoverHandlesGeometry conversions. Each crossover write passes
 * the other crossover's current value to the geometry. Only crossover drags open and close host
 * change gestures.
 */
#pragma once

#include "QuarnBasics/Sources/ObservableAudioProcessorParameter.h"
#include "QuarnUI/Sources/Components/SliderBase.h"
#include "QuarnUI/Sources/Utils/TypedValue.h"
#include "QuarnUI/Sources/View/SpectrumAnalyzer/CrossoverHandlesGeometry.h"
#include "QuarnUI/Sources/View/SpectrumAnalyzer/CrossoverHandlesParts.h"
#include "QuarnUI/Sources/View/SpectrumAnalyzer/Handle.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

namespace QuarnUI::SpectrumAnalyzer
{

// Three bands over the spectrum split at two crossovers: drag a crossover
// handle along the frequency axis (inside change gestures), drag a band's gain
// line up and down, double-click it back to its default, or type the gain.
// Nothing is kept: every value is read from the parameters whenever one of
// them announces a change.
template <typename P>
requires QuarnBasics::ObservableAudioParameterFloat<P>
class CrossoverHandles : public juce::Component, private juce::AsyncUpdater
{
public:
    struct Props
    {
        std::shared_ptr<P> lowMidFreq;
        std::shared_ptr<P> midHighFreq;
        std::shared_ptr<P> lowBandGain;
        std::shared_ptr<P> midBandGain;
        std::shared_ptr<P> highBandGain;
        // The width of each crossover handle in points; its pointer area is resized to the same
        // width.
        double handleWidth = 10.0;
    };

    // Indexes gainSliders and regions: low is 0, mid is 1 and high is 2.
    enum Band
    {
        low,
        mid,
        high
    };

    explicit CrossoverHandles(Props newProps) : props(std::move(newProps))
    {
        // Clicks on empty space pass through, while children still receive them.
        setInterceptsMouseClicks(false, true);
        const std::array<std::shared_ptr<P>, 3> gains{props.lowBandGain, props.midBandGain,
                                                      props.highBandGain};
        const std::array<Color, 3> colours{CrossoverHandlesGeometry::lowBandColor(),
                                           CrossoverHandlesGeometry::midBandColor(),
                                           CrossoverHandlesGeometry::highBandColor()};
        for (std::size_t i = 0; i < 3; ++i)
        {
            auto gain = gains[i];
            const auto colour = colours[i];
            SliderBase::Props slider;
            // The slider's value is the gain line's y from gainY, and a drag is mapped back to a
            // gain through gainForValue.
            slider.value = [gain] { return CrossoverHandlesGeometry::gainY(gain->rangedValue()); };
            slider.setValue = [gain](double v)
            { gain->setRangedValueNotifyingHost(CrossoverHandlesGeometry::gainForValue(v)); };
            // Gain drags open no host change gesture, unlike crossover drags.
            slider.onEditingChanged = [](bool) {};
            slider.onDoubleTap = [gain] { gain->setValueToDefault(); };
            slider.onClick = [] {};
            // This stays zero until evaluate() sets it to the band's width.
            slider.handleHeight = 0.0;
            slider.backgroundClickable = true;
            slider.isVertical = true;
            // Each gain slider draws a GainLine in its band's colour as its handle.
            gainSliders[i] =
                std::make_unique<SliderBase>(slider, [colour] { return std::make_unique<GainLine>(colour); });
            addAndMakeVisible(*gainSliders[i]);
        }

        // Each crossover slider also receives the other crossover's parameter, so the frequency it
        // writes is computed against the other's current value.
        crossoverSliders[0] = makeCrossoverSlider(props.lowMidFreq, props.midHighFreq, true);
        crossoverSliders[1] = makeCrossoverSlider(props.midHighFreq, props.lowMidFreq, false);
        for (auto& slider : crossoverSliders)
        {
            // Only the handle takes the pointer: the rest of the row belongs to the gain sliders.
            slider->setInterceptsMouseClicks(false, true);
            addAndMakeVisible(*slider);
        }

        for (std::size_t i = 0; i < 3; ++i)
        {
            regions[i] = std::make_unique<BandRegion>(colours[i]);
            addAndMakeVisible(*regions[i]);
        }

        // A change in any of the five parameters schedules evaluate(). Several changes before the
        // message thread runs lead to one pass.
        for (const auto& parameter :
             {props.lowMidFreq, props.midHighFreq, props.lowBandGain, props.midBandGain, props.highBandGain})
            observations.push_back(parameter->objectWillChange.sink([this](auto) { triggerAsyncUpdate(); }));
    }

    // Cancels a pending evaluate() so it cannot run after the component is gone.
    ~CrossoverHandles() override { cancelPendingUpdate(); }

    double lowBandGainY() const { return CrossoverHandlesGeometry::gainY(props.lowBandGain->rangedValue()); }
    double midBandGainY() const { return CrossoverHandlesGeometry::gainY(props.midBandGain->rangedValue()); }
    double highBandGainY() const
    {
        return CrossoverHandlesGeometry::gainY(props.highBandGain->rangedValue());
    }

    // band must be low, mid or high, because the index is not range-checked.
    SliderBase& getGainSlider(Band band) noexcept { return *gainSliders[static_cast<std::size_t>(band)]; }
    SliderBase& getLowMidSlider() noexcept { return *crossoverSliders[0]; }
    SliderBase& getMidHighSlider() noexcept { return *crossoverSliders[1]; }
    BandRegion& getBandRegion(Band band) noexcept { return *regions[static_cast<std::size_t>(band)]; }

    // The current layout, from the parameters as they are now.
    CrossoverHandlesGeometry::Bands currentBands() const
    {
        return CrossoverHandlesGeometry::bands(props.lowMidFreq->rangedValue(),
                                               props.midHighFreq->rangedValue(), getWidth(), getHeight());
    }

    void resized() override { evaluate(); }

    // Reads every parameter afresh and lays the elements out again; a drag or
    // an edit in progress carries on.
    void evaluate()
    {
        // The bands sit left to right: low from x 0, mid from xLowMid, high from xMidHigh, each
        // with its width.
        const auto b = currentBands();
        const double h = getHeight();
        const std::array<double, 3> widths{b.lowWidth, b.midWidth, b.highWidth};
        const std::array<double, 3> shifts{0.0, b.xLowMid, b.xMidHigh};
        const std::array<std::shared_ptr<P>, 3> gains{props.lowBandGain, props.midBandGain,
                                                      props.highBandGain};
        const std::array<double, 3> gainYs{lowBandGainY(), midBandGainY(), highBandGainY()};

        for (std::size_t i = 0; i < 3; ++i)
        {
            auto& slider = *gainSliders[i];
            auto sliderProps = slider.getProps();
            sliderProps.handleHeight = widths[i];
            slider.setProps(sliderProps);
            // The gain line handle spans the band and is 2 points thick.
            resizeHandle(slider, juce::roundToInt(widths[i]), 2);
            // Band i covers x from shifts[i] across widths[i], at full height. The slider's bounds
            // are derived from this region by boundsForRegion.
            const auto region = juce::Rectangle<double>(shifts[i], 0.0, widths[i], h).toNearestInt();
            slider.setBounds(slider.boundsForRegion(region));
            slider.refresh();

            auto gain = gains[i];
            regions[i]->setBounds(region);
            // The decibel field is shown only when showsDecibelField accepts the band's width.
            // Typed text is written back through setFromTypedText.
            regions[i]->update(gainYs[i], CrossoverHandlesGeometry::showsDecibelField(widths[i]),
                               CrossoverHandlesGeometry::decibelText(gain->rangedValue()),
                               [gain](const juce::String& text) { setFromTypedText(*gain, text); });
        }

        // Both crossovers share one Handle look: handleWidth wide, with the geometry's
        // handleHeight, in a view h high.
        const Handle::Props handle{props.handleWidth, b.handleHeight, h};
        for (auto& slider : crossoverSliders)
        {
            auto sliderProps = slider->getProps();
            sliderProps.handleHeight = h;
            slider->setProps(sliderProps);
            // Only a handle that is a Handle gets the new props; any other handle keeps its look.
            if (auto* drawn = dynamic_cast<Handle*>(&slider->getHandle()))
                drawn->setProps(handle);
            // Each crossover's pointer area is the handle's width at the full height.
            resizeHandle(*slider, juce::roundToInt(props.handleWidth), juce::roundToInt(h));
            // Crossover sliders span the whole component, but they take the pointer only over
            // their handle area.
            slider->setBounds(slider->boundsForRegion(getLocalBounds()));
            slider->refresh();
        }

        // Stacking, back to front: gain sliders, crossover sliders, band regions;
        // the low-mid handle comes to the very front at the right edge, where
        // it is the only one that can still move.
        for (auto& slider : gainSliders)
            slider->toFront(false);
        for (auto& slider : crossoverSliders)
            slider->toFront(false);
        for (auto& region : regions)
            region->toFront(false);
        // When isLowMidRaised holds for the low-mid frequency, the low-mid handle moves above the
        // regions and the mid-high handle.
        if (CrossoverHandlesGeometry::isLowMidRaised(props.lowMidFreq->rangedValue()))
            crossoverSliders[0]->toFront(false);
    }

private:
    // The slider takes the pointer over its handle's area, which follows the handle's size.
    static void resizeHandle(SliderBase& slider, int width, int height)
    {
        slider.getHandle().setSize(width, height);
        slider.getHandleArea().setSize(width, height);
    }

    std::unique_ptr<SliderBase> makeCrossoverSlider(std::shared_ptr<P> crossover, std::shared_ptr<P> other,
                                                    bool isLowMid)
    {
        SliderBase::Props slider;
        // The horizontal position comes from the frequency through position().
        slider.value = [crossover] { return CrossoverHandlesGeometry::position(crossover->rangedValue()); };
        slider.setValue = [crossover, other, isLowMid](double v)
        {
            // The other crossover is read at write time, not when the slider was built.
            const float otherValue = other->rangedValue();
            crossover->setRangedValueNotifyingHost(
                isLowMid ? CrossoverHandlesGeometry::lowMidFrequencyToWrite(v, otherValue)
                         : CrossoverHandlesGeometry::midHighFrequencyToWrite(v, otherValue));
        };
        // The start and end of a drag become begin and end change gestures on this crossover's
        // parameter, so the host sees one gesture per drag.
        slider.onEditingChanged = [crossover](bool editing)
        {
            if (editing)
                crossover->beginChangeGesture();
            else
                crossover->endChangeGesture();
        };
        slider.onDoubleTap = [] {};
        slider.onClick = [] {};
        slider.handleHeight = 0.0;
        slider.backgroundClickable = false;
        slider.isVertical = false;
        const auto width = props.handleWidth;
        return std::make_unique<SliderBase>(
            slider,
            [width] {
                // The handle starts at zero height and length, and evaluate() gives it its real
                // props.
                return std::make_unique<Handle>(Handle::Props{width, 0.0, 0.0});
            });
    }

    // AsyncUpdater calls this on the message thread after triggerAsyncUpdate.
    void handleAsyncUpdate() override { evaluate(); }

    Props props;
    std::array<std::unique_ptr<SliderBase>, 3> gainSliders;
    std::array<std::unique_ptr<SliderBase>, 2> crossoverSliders;
    std::array<std::unique_ptr<BandRegion>, 3> regions;
    // Holds the five subscriptions for the component's lifetime; their closures capture this.
    std::vector<QuarnBasics::AnyCancellable> observations;
};

} // namespace QuarnUI::SpectrumAnalyzer
