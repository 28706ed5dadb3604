#pragma once

#include "QuarnUI/Sources/MouseEvents/MouseEventBridge.h"
#include "QuarnUI/Sources/Services/ObservablePeakDBProvider.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace QuarnUI
{

// The largest peak since the last reset, as text: "- inf dB" below -70 dB,
// otherwise one decimal with its sign ("+" from 0 dB on) and " dB"; red from
// 0 dB on, light grey below. A click resets the provider's peak.
class PeakDBText : public juce::Component
{
public:
    static constexpr float defaultFontSize = 14.0f;

    struct Props
    {
        std::shared_ptr<ObservablePeakDBProvider> provider;
        float fontSize = defaultFontSize;
    };

    // The provider must be given.
    explicit PeakDBText(Props props);
    ~PeakDBText() override;

    // Keeps the subscription when the provider stays the same.
    void setProps(Props newProps);
    const Props& getProps() const noexcept { return props; }

    static juce::String label(float maxPeakDB);
    static juce::Colour color(float maxPeakDB);
    // The platform's standard red.
    static juce::Colour standardRed() { return juce::Colour(0xffff3b30); }

    // What the view shows now, read from the provider.
    juce::String currentLabel() const { return label(props.provider->maxPeakDBAfterReset()); }
    juce::Colour currentColor() const { return color(props.provider->maxPeakDBAfterReset()); }
    juce::Font font() const;
    // The text's own size, for the parent's layout.
    juce::Rectangle<int> idealBounds() const;

    void paint(juce::Graphics& g) override;

private:
    void observe();

    Props props;
    QuarnBasics::AnyCancellable changes;
    std::unique_ptr<MouseEventBridge> bridge;
};

} // namespace QuarnUI
