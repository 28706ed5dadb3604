#pragma once

#include "QuarnUI/Sources/Components/ButtonPressHandler.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>

namespace QuarnUI
{

// A text button in one of the platform's own looks (not the toolkit's button
// styles): plain, just its label, or bordered, the default push button. It runs
// its action once for every press released over it and shows the pointing hand
// while the pointer is over it.
class PlatformButton : public juce::Component
{
public:
    enum class Look
    {
        plain,
        bordered
    };

    struct Props
    {
        juce::String label;
        Look look = Look::bordered;
        // The label's colour; without one the theme's foreground colour.
        std::optional<juce::Colour> labelColour;
        std::function<void()> action;
    };

    // The platform's standard blue of a plain button's label.
    static juce::Colour standardBlue() { return juce::Colour(0xff0a84ff); }

    explicit PlatformButton(Props props);
    ~PlatformButton() override;

    void update(Props props);
    const Props& getProps() const noexcept { return props; }

    // The size of a button with this label in this look.
    static juce::Point<int> idealSize(const juce::String& label, Look look);

    bool isPressed() const noexcept { return press.isPressed(); }

    void paint(juce::Graphics& g) override;

private:
    Props props;
    ButtonPressHandler press;
};

} // namespace QuarnUI
