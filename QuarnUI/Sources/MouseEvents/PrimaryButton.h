#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <utility>

namespace QuarnUI
{

// Our controls act on the primary (left) button only. A right or middle press
// is left alone, so the host or an enclosing view may take it, for instance
// for a context menu. This is the one rule every control of ours follows.
inline bool isPrimaryButtonPress(const juce::MouseEvent& e)
{
    return e.mods.isLeftButtonDown();
}

// A framework button that presses, drags and clicks with the primary button
// only. A press of another button shows no pressed state and runs no action,
// and neither do its drags and release.
template <typename ButtonType> class PrimaryButtonOnly : public ButtonType
{
public:
    using ButtonType::ButtonType;

protected:
    void mouseDown(const juce::MouseEvent& e) override
    {
        primaryPress = isPrimaryButtonPress(e);
        if (primaryPress)
            ButtonType::mouseDown(e);
    }

    void mouseDrag(const juce::MouseEvent& e) override
    {
        if (primaryPress)
            ButtonType::mouseDrag(e);
    }

    void mouseUp(const juce::MouseEvent& e) override
    {
        if (std::exchange(primaryPress, false))
            ButtonType::mouseUp(e);
    }

private:
    bool primaryPress = false;
};

} // namespace QuarnUI
