#pragma once

#include "QuarnUI/Sources/MouseEvents/MouseEventBridge.h"
#include "UI_Shared/Sources/View/ProductLogo.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace UI_Shared
{

// The left end of every header: emblem, product lettering and the edition's
// name in one line 20 points high, optionally clickable.
class HeaderLogo : public juce::Component
{
public:
    struct Props
    {
        juce::String edition;
        std::function<void()> onClick;
    };

    static constexpr float headerHeight = 20.0f;
    static constexpr float letteringWidth = 250.0f;
    static constexpr float spacing = 8.0f;
    static constexpr float editionPointSize = 16.0f;

    explicit HeaderLogo(Props props);
    ~HeaderLogo() override;
    void setProps(Props props);

    struct Layout
    {
        juce::Rectangle<float> logo;
        juce::Rectangle<float> lettering;
        juce::Rectangle<float> edition;
        float width = 0.0f;
    };
    // The three items side by side, centred in the header's height, for an
    // edition text of the given width.
    static Layout layout(float editionTextWidth);

    static juce::Font editionFont();
    float idealWidth() const;

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    Props props;
    ProductLogo logo;
    std::unique_ptr<QuarnUI::MouseEventBridge> bridge;
};

} // namespace UI_Shared
