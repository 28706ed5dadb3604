#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "JackDeviceType.h"
#include "JackMessages.h"
#include "X11Display.h"

#include <memory>
#include <optional>

namespace juce
{
class StandaloneFilterWindow;
}

namespace kelvane::standalone
{
class AudioDeviceWatch;
class DeviceTypeChoice;
class EndingSignals;
class KeylessFrameworkButtons;
class SettingsFileWriter;
class WindowPlace;

// The framework's window and plug-in holder, run by an application of ours.
class Application final : public juce::JUCEApplication,
                          private JackDeviceType::AnswerListener,
                          private juce::Timer
{
public:
    // The connection main() checked the display with, if any. It stays open:
    // closing the only connection to a display resets the X server (a fresh
    // Xvfb, a bare X server), and the framework's own, or another client's,
    // might come just then.
    explicit Application(std::unique_ptr<X11Display> displayAtStart);
    ~Application() override;

    const juce::String getApplicationName() override;
    const juce::String getApplicationVersion() override;
    bool moreThanOneInstanceAllowed() override;
    void anotherInstanceStarted(const juce::String&) override;

    void initialise(const juce::String& commandLine) override;
    void shutdown() override;
    void systemRequestedQuit() override;

private:
    void jackServerAnswered(bool answered) override;
    void timerCallback() override;
    void makeWindowOrEnd() noexcept;
    void makeWindow();
    void closeRequested();
    void endWithoutSaving();
    std::optional<juce::String> keepSettings();
    void sayHowItEnded(bool displayLost, const std::optional<juce::String>& failure) const;

    static constexpr const char* openerWatchOption = "--opener-watch-ms=";
    // How long the window waits for a JACK server's first answer; one that
    // answers at all answers within milliseconds.
    static constexpr int firstAnswerMilliseconds = 2000;

    std::unique_ptr<X11Display> display;
    juce::ApplicationProperties appProperties;
    JackMessages jackMessages;
    // Until the window's device manager takes it.
    std::unique_ptr<JackDeviceType> jackTypeToGive;
    JackDeviceType* jackType = nullptr;
    std::unique_ptr<EndingSignals> endingSignals;
    std::unique_ptr<SettingsFileWriter> settingsWriter;
    std::unique_ptr<juce::StandaloneFilterWindow> mainWindow;
    std::unique_ptr<DeviceTypeChoice> deviceTypeChoice;
    std::unique_ptr<AudioDeviceWatch> deviceWatch;
    std::unique_ptr<KeylessFrameworkButtons> keylessButtons;
    std::unique_ptr<WindowPlace> windowPlace;
    juce::Component::SafePointer<juce::Component> saveFailureBox;
    bool closedWithoutSaving = false;
};
} // namespace kelvane::standalone
