#pragma once

#include "QuarnUI/Sources/Components/TextEditable.h"
#include "QuarnUI/Sources/Theme/Color.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace QuarnUI::SpectrumAnalyzer
{

// A band's gain line: a rectangle two points high in the band colour.
class GainLine : public juce::Component
{
public:
    explicit GainLine(Color colour);
    void paint(juce::Graphics& g) override;

private:
    Color colour;
};

// The band gain typed in decibels: a 50 x 25 editable text and "dB".
class DecibelField : public juce::Component
{
public:
    static constexpr int fieldWidth = 50;
    static constexpr int fieldHeight = 25;
    static constexpr int spacing = 8;

    DecibelField();
    void update(const juce::String& value, std::function<void(const juce::String&)> onCommitValue);
    TextEditable& getTextEditable() noexcept { return editable; }
    int preferredWidth() const;
    void resized() override;
    void paint(juce::Graphics& g) override;

private:
    TextEditable editable;
};

// A band's region: from the bottom edge up to the band's gain line, white
// over the band colour at opacity 0.2, with the decibel field near the bottom
// when the band is wider than 70 points. It takes no presses itself: the
// gain slider behind it gets them; only the decibel field reacts.
class BandRegion : public juce::Component
{
public:
    static constexpr int bottomPadding = 10;

    explicit BandRegion(Color colour);
    // gainY: the gain line's height as a fraction of the region's height.
    void update(double gainY, bool showField, const juce::String& value,
                std::function<void(const juce::String&)> onCommitValue);
    DecibelField& getField() noexcept { return field; }
    double getGainY() const noexcept { return gainY; }
    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    Color colour;
    double gainY = 0.0;
    DecibelField field;
};

} // namespace QuarnUI::SpectrumAnalyzer
