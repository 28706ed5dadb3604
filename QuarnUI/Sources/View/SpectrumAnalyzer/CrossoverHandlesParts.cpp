/*
 * Components the crossover view stacks over the spectrum for each band: a flat gain line, a
 * decibel text field with a "dB" label, and a region that fills from the bottom up to the gain and
 * holds the field. BandRegion::update pushes the gain, the field's visibility, its text and its
 * commit callback into the parts and lays them out again. None of the parts takes presses except
 * the text editor inside the field.
 */
#include "QuarnUI/Sources/View/SpectrumAnalyzer/CrossoverHandlesParts.h"

#include "QuarnUI/Sources/Theme/KeptPicture.h"
#include "QuarnUI/Sources/Theme/QuarnLookAndFeel.h"

namespace QuarnUI::SpectrumAnalyzer
{

GainLine::GainLine(Color c) : colour(c)
{
    // Neither the line nor any child takes presses, so drags reach whatever is behind it.
    setInterceptsMouseClicks(false, false);
}

void GainLine::paint(juce::Graphics& g)
{
    g.fillAll(colour);
}

DecibelField::DecibelField() : editable(TextEditable::Props{})
{
    // Presses pass through the field's own area, but its child editor still receives them.
    setInterceptsMouseClicks(false, true);
    addAndMakeVisible(editable);
}

void DecibelField::update(const juce::String& value, std::function<void(const juce::String&)> onCommitValue)
{
    TextEditable::Props props;
    props.value = value;
    props.padding = 0.0;
    props.numberPad = false;
    props.onCommitValue = std::move(onCommitValue);
    editable.setProps(std::move(props));
}

int DecibelField::preferredWidth() const
{
    const auto unitWidth = QuarnLookAndFeel::bodyFont().getStringWidth("dB");
    // The 50-point field, an 8-point gap and the width of "dB" in the body font: the space
    // resized() in BandRegion centres.
    return fieldWidth + spacing + unitWidth;
}

void DecibelField::resized()
{
    // The field is centred vertically: in a 45-point row its top is at 10.
    editable.setBounds(0, (getHeight() - fieldHeight) / 2, fieldWidth, fieldHeight);
}

void DecibelField::paint(juce::Graphics& g)
{
    g.setColour(Color::white());
    g.setFont(QuarnLookAndFeel::bodyFont());
    g.drawText("dB", fieldWidth + spacing, 0, getWidth() - fieldWidth - spacing, getHeight(),
               juce::Justification::centredLeft, false);
}

BandRegion::BandRegion(Color c) : colour(c)
{
    setInterceptsMouseClicks(false, true);
    addChildComponent(field);
    // Laid over the live spectrum on every frame: kept as a picture, blended
    // four pixels at a time.
    KeptPicture::keep(*this);
}

void BandRegion::update(double newGainY, bool showField, const juce::String& value,
                        std::function<void(const juce::String&)> onCommitValue)
{
    if (newGainY != gainY)
        repaint();
    gainY = newGainY;
    field.update(value, std::move(onCommitValue));
    field.setVisible(showField);
    // Lays the field out again, so a field that has just been made visible gets centred bounds.
    resized();
    repaint();
}

void BandRegion::paint(juce::Graphics& g)
{
    // gainY is clamped into 0...1 before use. With height 200 and gainY 0.4, the fill runs from y
    // 120 down to the bottom.
    const auto height = static_cast<float>(getHeight() * juce::jlimit(0.0, 1.0, gainY));
    const auto area = getLocalBounds().toFloat().withTop(static_cast<float>(getHeight()) - height);
    // White laid over the band colour covers it, so at opacity 0.2 the
    // region shows as white at 0.2.
    g.setColour(Color::white().toColour().withMultipliedAlpha(0.2f));
    g.fillRect(area);
}

void BandRegion::resized()
{
    const int width = field.preferredWidth();
    // The field is centred horizontally, and its bottom edge sits 10 points above the region's
    // bottom.
    field.setBounds((getWidth() - width) / 2, getHeight() - bottomPadding - DecibelField::fieldHeight, width,
                    DecibelField::fieldHeight);
}

} // namespace QuarnUI::SpectrumAnalyzer
