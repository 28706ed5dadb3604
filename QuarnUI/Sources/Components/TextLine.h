#pragma once

#include "QuarnUI/Sources/Theme/QuarnLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace QuarnUI
{

// One line of text shown exactly as given, sized to fit it. Without a colour of
// its own it draws in the theme's foreground colour.
class TextLine : public juce::Component
{
public:
    // The text styles, in points: the body, and the title-2 style of headings.
    static constexpr float bodySize = QuarnLookAndFeel::bodyPointSize;
    static constexpr float title2Size = 17.0f;
    // The headline style: the body size, semibold.
    static constexpr float headlineSize = bodySize;
    static constexpr QuarnLookAndFeel::Weight headlineWeight = QuarnLookAndFeel::Weight::semibold;

    struct Props
    {
        juce::String text;
        float fontSize = bodySize;
        QuarnLookAndFeel::Weight weight = QuarnLookAndFeel::Weight::regular;
        std::optional<juce::Colour> colour{};
        // Long text breaks into lines at the component's width instead of running past it.
        bool wraps = false;
    };

    explicit TextLine(Props props);

    void update(Props props);
    const Props& getProps() const noexcept { return props; }

    juce::Font getFont() const;
    // The size the text needs.
    juce::Point<int> getIdealSize() const;
    // The height the text needs at a width (one line unless it wraps).
    int getHeightForWidth(int width) const;

    void paint(juce::Graphics& g) override;

private:
    juce::TextLayout layoutAt(float width, juce::Colour colour) const;

    Props props;
};

} // namespace QuarnUI
