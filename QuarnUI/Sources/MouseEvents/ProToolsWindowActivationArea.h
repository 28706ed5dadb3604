#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace QuarnUI
{

// A transparent layer over a plug-in's whole content that accepts keyboard
// focus, so the host's window has a focus target inside the plug-in's view.
// It never takes clicks and draws nothing; it keeps the size of its parent.
class ProToolsWindowActivationArea : public juce::Component
{
public:
    ProToolsWindowActivationArea();

    // Marks the whole area for redrawing, as every update of the view does.
    void update();

    void parentSizeChanged() override;
    void parentHierarchyChanged() override;
    bool hitTest(int x, int y) override;
};

} // namespace QuarnUI
