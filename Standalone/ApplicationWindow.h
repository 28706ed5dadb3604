#pragma once

#include <juce_audio_plugin_client/juce_audio_plugin_client.h>
#include <juce_audio_utils/juce_audio_utils.h>
// The framework's window needs the modules above first.
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include <functional>

namespace kelvane::standalone
{
// The framework's Standalone window, whose close button asks the application
// to end rather than ending it: the framework's keeps the plug-in's state and
// quits, whatever becomes of the save.
class ApplicationWindow final : public juce::StandaloneFilterWindow
{
public:
    ApplicationWindow(const juce::String& title, juce::Colour background, juce::PropertySet* settings,
                      std::function<void()> onClose);

    void closeButtonPressed() override;

private:
    std::function<void()> closePressed;
};
} // namespace kelvane::standalone
