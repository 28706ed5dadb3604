#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include "JackDeviceType.h"

#include <functional>
#include <memory>

namespace kelvane::standalone
{
// Watches the application's audio device and says, in a notice, when nothing
// plays: no device open, or the device stopped under it (the JACK server
// ended, a USB device was unplugged). The framework keeps a stopped device as
// the current one, never to open it again (a JACK one showing 0 Hz in the
// settings): the watch closes it, and while the chosen type has no open device
// it looks for that type's devices every few seconds, opening the chosen ones
// with the chosen channels, so the same ports and connections, once they are
// listed again. A JACK server is asked whether it answers off the message
// thread before its devices are looked for (JackDeviceType), so that one that
// is stopped or hung never holds the window. Runs on the message thread.
class AudioDeviceWatch final : private juce::ChangeListener,
                               private juce::Timer,
                               private JackDeviceType::AnswerListener
{
public:
    // Keeps the JACK library's messages quiet for as long as what it returns lives.
    using QuietMaker = std::function<std::shared_ptr<void>()>;
    // Shows the notice; an empty one while a device plays.
    using NoticeShower = std::function<void(const juce::String&)>;

    // The manager's JACK type, if it has one.
    AudioDeviceWatch(juce::AudioDeviceManager& managerToWatch, JackDeviceType* jackType,
                     QuietMaker keepJackQuiet, NoticeShower showNotice);
    ~AudioDeviceWatch() override;

private:
    void changeListenerCallback(juce::ChangeBroadcaster*) override;
    void timerCallback() override;

    void updateSafely(bool timeToLook) noexcept;
    void update(bool timeToLook);
    bool worthLooking() const;
    bool listsNothing() const;
    void jackServerAnswered(bool answered) override;
    void lookForDevices();
    juce::String currentNotice() const;

    juce::AudioDeviceManager& manager;
    JackDeviceType* jack;
    QuietMaker makeJackQuiet;
    NoticeShower show;

    std::shared_ptr<void> jackQuiet;
    juce::String watchedType, shownNotice;
    const juce::AudioIODevice* playingDevice = nullptr;
    bool stoppedUnderUs = false;
    bool typeListedNothing = false;
    bool lookedAtType = false;
    int ticksSinceLook = 0;

    JUCE_DECLARE_NON_COPYABLE(AudioDeviceWatch)
};

} // namespace kelvane::standalone
