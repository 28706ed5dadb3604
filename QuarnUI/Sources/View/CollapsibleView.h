#pragma once

#include "QuarnUI/Sources/State/Binding.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <optional>

namespace QuarnUI
{

// A header with a block of content below it that shows only while the owner's
// flag reads true. Nothing is reserved for hidden content: the view is then as
// high as its header. Both children keep their own sizes, centred across the
// view's width.
class CollapsibleView : public juce::Component
{
public:
    struct Layout
    {
        juce::Rectangle<float> header;
        std::optional<juce::Rectangle<float>> content;
        float height = 0.0f;
    };

    CollapsibleView(Binding<bool> isOpen, std::unique_ptr<juce::Component> headerView,
                    std::unique_ptr<juce::Component> contentView);
    ~CollapsibleView() override;

    // Where header and content go in a view of this width.
    static Layout layout(float width, juce::Point<float> headerSize, juce::Point<float> contentSize,
                         bool open);

    // Reads the flag again: shows or removes the content and takes the height the
    // children need.
    void refresh();

    bool isContentShown() const noexcept { return shown; }
    juce::Component& getHeaderView() const noexcept { return *header; }
    juce::Component& getContentView() const noexcept { return *content; }

    void resized() override;
    void childBoundsChanged(juce::Component*) override;

private:
    Layout currentLayout() const;

    Binding<bool> isOpen;
    std::unique_ptr<juce::Component> header;
    std::unique_ptr<juce::Component> content;
    bool shown = false;
    bool layingOut = false;
};

} // namespace QuarnUI
