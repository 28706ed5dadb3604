#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace QuarnUI
{

// A component kept as a picture between frames: painted again only where it
// or a child asked for a repaint, and otherwise laid over what lies behind it.
// Laying it over is the work of every frame the window paints, so where the
// paint goes straight into an image the picture is blended in place, four
// pixels at a time (an opaque component's copied), to exactly the pixels the
// framework's own image drawing gives; elsewhere the framework draws it. An
// opaque component asked to paint only parts that changed since is painted
// straight into the target there.
class KeptPicture : public juce::CachedComponentImage
{
public:
    // Keeps the component as a picture from now on.
    static void keep(juce::Component& component);

    explicit KeptPicture(juce::Component& component) noexcept : owner(component) {}

    void paint(juce::Graphics& g) override;
    bool invalidateAll() override;
    bool invalidate(const juce::Rectangle<int>& area) override;
    void releaseResources() override;

private:
    bool paintsStraightInto(juce::Graphics& g) const;

    juce::Component& owner;
    juce::Image picture;
    bool pictureOpaque = false;
    // The part of the picture that still shows the component as it is.
    juce::RectangleList<int> upToDate;
};

} // namespace QuarnUI
