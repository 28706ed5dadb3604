#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "JackMessages.h"

#include <memory>
#include <vector>

namespace kelvane::standalone
{
// Looks anew for the devices of the device type the user chooses, and opens
// its default devices, as at the start: the framework looks for each type's
// devices once, so a server started later stays unseen. When JACK has no
// devices, the open settings say that no server runs.
class DeviceTypeChoice final : private juce::ChangeListener,
                               private juce::ComponentListener,
                               private juce::FocusChangeListener,
                               private juce::ComboBox::Listener,
                               private juce::AsyncUpdater
{
public:
    DeviceTypeChoice(juce::AudioDeviceManager& managerToWatch, JackMessages& jackMessages);
    ~DeviceTypeChoice() override;

private:
    void globalFocusChanged(juce::Component*) override;
    void comboBoxChanged(juce::ComboBox*) override;
    void handleAsyncUpdate() override;
    void changeListenerCallback(juce::ChangeBroadcaster*) override;
    void openDefaultDevices(juce::AudioIODeviceType& type);
    void showNote();
    void findSelectors(juce::Component& component);
    void placeNote(juce::Component& selector);
    void componentMovedOrResized(juce::Component& component, bool, bool) override;
    void componentBeingDeleted(juce::Component& component) override;

    static constexpr const char* noteID = "kelvaneDeviceNote";

    juce::AudioDeviceManager& manager;
    JackMessages& jack;
    juce::String shownType, note;
    std::vector<juce::Component::SafePointer<juce::Component>> selectors;
    std::vector<juce::Component::SafePointer<juce::ComboBox>> typeBoxes;
    juce::OwnedArray<juce::Label> notes;
    std::unique_ptr<JackMessages::ScopedQuiet> quietSwitch;
};
} // namespace kelvane::standalone
