#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace kelvane::standalone
{
// Asks, as the window's close button ends the application, what to do with
// settings that could not be saved: it says where and why, and offers to try
// again or to close without them. Escape, or closing the box, keeps the
// window open with the change still owed.
class SaveFailureBox
{
public:
    enum class Choice
    {
        keepOpen,
        tryAgain,
        closeWithoutSaving
    };

    static constexpr const char* title = "The settings could not be saved";

    // The box, modal, deleted once answered.
    static juce::Component::SafePointer<juce::Component> show(const juce::File& file, const juce::String& reason,
                                                              std::function<void(Choice)> chosen);

    static juce::String message(const juce::File& file, const juce::String& reason);
};
} // namespace kelvane::standalone
