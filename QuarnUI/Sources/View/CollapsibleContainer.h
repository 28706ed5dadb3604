#pragma once

#include "QuarnUI/Sources/Components/ButtonPressHandler.h"
#include "QuarnUI/Sources/View/CollapsibleView.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace QuarnUI
{

// A collapsible view that holds its own open flag (open at first) and draws a
// header bar around the caller's header: a faint strip with a chevron button
// at its right end that folds the content away and brings it back.
class CollapsibleContainer : public juce::Component
{
public:
    using Builder = std::function<std::unique_ptr<juce::Component>()>;

    // The view layer's default inset and spacing, and the chevron's own side insets.
    static constexpr float defaultInset = 16.0f;
    static constexpr float defaultSpacing = 8.0f;
    static constexpr float toggleSideInset = 20.0f;
    static constexpr float chevronFontSize = 13.0f;

    // The chevron button: its whole inset rectangle takes the clicks.
    class Toggle : public juce::Component
    {
    public:
        explicit Toggle(std::function<void()> action);
        ~Toggle() override;

        void setPointingDown(bool down);
        bool isPointingDown() const noexcept { return pointingDown; }
        // The chevron's frame inside the button.
        juce::Rectangle<float> getSymbolBounds() const;

        void paint(juce::Graphics& g) override;

    private:
        bool pointingDown = true;
        ButtonPressHandler press;
    };

    // The strip: caller's header, free space, toggle.
    class HeaderBar : public juce::Component
    {
    public:
        HeaderBar(std::unique_ptr<juce::Component> header, std::function<void()> toggleAction);
        ~HeaderBar() override;

        juce::Component& getHeader() noexcept { return *header; }
        Toggle& getToggle() noexcept { return toggle; }
        int getIdealHeight() const;

        void paint(juce::Graphics& g) override;
        void resized() override;
        void childBoundsChanged(juce::Component*) override;

    private:
        std::unique_ptr<juce::Component> header;
        Toggle toggle;
        bool layingOut = false;
    };

    struct HeaderLayout
    {
        juce::Rectangle<float> header;
        juce::Rectangle<float> toggle;
        float height = 0.0f;
    };
    // Where the caller's header and the toggle go in a bar of this width.
    static HeaderLayout headerLayout(float width, juce::Point<float> headerSize,
                                     juce::Point<float> toggleSize);
    // The toggle's size: the chevron with its insets.
    static juce::Point<float> toggleSize();

    CollapsibleContainer(Builder header, Builder content);
    ~CollapsibleContainer() override;

    bool isOpen() const noexcept { return isContentOpen; }
    HeaderBar& getHeaderBar() noexcept { return *headerBar; }
    CollapsibleView& getCollapsibleView() noexcept { return *view; }

    void resized() override;
    void childBoundsChanged(juce::Component*) override;

private:
    void toggleOpen();

    bool isContentOpen = true;
    HeaderBar* headerBar = nullptr;
    std::unique_ptr<CollapsibleView> view;
};

} // namespace QuarnUI
