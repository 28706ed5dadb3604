#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "JackDeviceType.h"
#include "JackMessages.h"

#include <memory>
#include <vector>

namespace kelvane::standalone
{
// Looks anew for the devices of the device type the user chooses, and opens
// its default devices, as at the start: the framework looks for each type's
// devices once, so a server started later stays unseen. JACK's are looked for
// and opened as its server answers, asked off the message thread as the type
// is chosen, before the framework switches to it (JackDeviceType). When JACK
// has no devices, the open settings say that no server runs.
class DeviceTypeChoice final : private juce::ChangeListener,
                               private juce::ComponentListener,
                               private juce::FocusChangeListener,
                               private juce::ComboBox::Listener,
                               private juce::AsyncUpdater,
                               private JackDeviceType::AnswerListener
{
public:
    // The manager's JACK type, if it has one.
    DeviceTypeChoice(juce::AudioDeviceManager& managerToWatch, JackMessages& jackMessages,
                     JackDeviceType* jackType);
    ~DeviceTypeChoice() override;

private:
    void globalFocusChanged(juce::Component*) override;
    void comboBoxChanged(juce::ComboBox*) override;
    void handleAsyncUpdate() override;
    void changeListenerCallback(juce::ChangeBroadcaster*) override;
    void jackServerAnswered(bool answered) override;
    void openDefaultDevices(juce::AudioIODeviceType& type);
    void showNote();
    void findSelectors(juce::Component& component);
    void placeNote(juce::Component& selector);
    void componentMovedOrResized(juce::Component& component, bool, bool) override;
    void componentBeingDeleted(juce::Component& component) override;

    static constexpr const char* noteID = "kelvaneDeviceNote";

    juce::AudioDeviceManager& manager;
    JackMessages& jackQuiet;
    JackDeviceType* jack;
    // JACK chosen with nothing open: its devices open at the server's next answer.
    bool openAtAnswer = false;
    juce::String shownType, note;
    std::vector<juce::Component::SafePointer<juce::Component>> selectors;
    std::vector<juce::Component::SafePointer<juce::ComboBox>> typeBoxes;
    juce::OwnedArray<juce::Label> notes;
    std::unique_ptr<JackMessages::ScopedQuiet> quietSwitch;
};
} // namespace kelvane::standalone
