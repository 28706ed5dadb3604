#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace QuarnUI
{

// The built-in background picture for the colour scheme around it ("bg" when
// light, "bgDarkMode" when dark). Resizable, it stretches over its bounds;
// otherwise it shows at its natural size, centred.
class BackgroundView : public juce::Component
{
public:
    explicit BackgroundView(bool resizable = false);

    bool isResizable() const noexcept { return resizable; }
    // The name of the picture shown under the current colour scheme.
    juce::String pictureName() const;
    // Where the picture lands in this view's bounds.
    juce::Rectangle<float> pictureArea() const;

    void paint(juce::Graphics& g) override;
    void lookAndFeelChanged() override;

private:
    bool resizable;
    // The picture scaled to the pixels last painted, so a repaint need not
    // resample the full-size picture.
    juce::Image scaled;
    juce::String scaledName;
};

} // namespace QuarnUI
