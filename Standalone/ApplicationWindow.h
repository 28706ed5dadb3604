#pragma once

#include <juce_audio_plugin_client/juce_audio_plugin_client.h>
#include <juce_audio_utils/juce_audio_utils.h>
// The framework's window needs the modules above first.
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include "StateFiles.h"

#include <functional>

namespace kelvane::standalone
{
// The framework's Standalone window with its own buttons' actions ours. Its
// close button asks the application to end rather than ending it: the
// framework's keeps the plug-in's state and quits, whatever becomes of the
// save. Its "Options" button shows the framework's entries, picked with the
// primary button only, whose state file entries save and load through
// StateFiles.
class ApplicationWindow final : public juce::StandaloneFilterWindow
{
public:
    ApplicationWindow(const juce::String& title, juce::Colour background, juce::PropertySet* settings,
                      std::function<void()> onClose);
    ~ApplicationWindow() override;

    void closeButtonPressed() override;

private:
    // The "Options" button, pressed.
    void buttonClicked(juce::Button*) override;
    void menuPicked(int entry);

    std::function<void()> closePressed;
    StateFiles stateFiles;
};
} // namespace kelvane::standalone
