#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace UI_Shared
{

// The faint light over a whole window, from the bottom-left to the top-right
// corner. It takes no click: everything under it stays usable. Kept as a
// picture between paints (a four-stop gradient over the window costs more).
class LightGradient : public juce::Component
{
public:
    LightGradient();

    void paint(juce::Graphics& g) override;
};

} // namespace UI_Shared
