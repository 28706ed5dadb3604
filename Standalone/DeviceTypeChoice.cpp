#include "DeviceTypeChoice.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include <utility>

namespace kelvane::standalone
{
DeviceTypeChoice::DeviceTypeChoice(juce::AudioDeviceManager& managerToWatch, JackMessages& jackMessages,
                                   JackDeviceType* jackType)
    : manager(managerToWatch), jackQuiet(jackMessages), jack(jackType),
      shownType(manager.getCurrentAudioDeviceType())
{
    manager.addChangeListener(this);
    juce::Desktop::getInstance().addFocusChangeListener(this);

    if (jack != nullptr)
        jack->addAnswerListener(this);
}

DeviceTypeChoice::~DeviceTypeChoice()
{
    cancelPendingUpdate();

    if (jack != nullptr)
        jack->removeAnswerListener(this);

    juce::Desktop::getInstance().removeFocusChangeListener(this);
    manager.removeChangeListener(this);

    for (auto& selector : selectors)
        if (auto* component = selector.getComponent())
            component->removeComponentListener(this);

    for (auto& box : typeBoxes)
        if (auto* component = box.getComponent())
            component->removeListener(this);
}

// A settings dialog that opens takes the keyboard: its selector is found then.
void DeviceTypeChoice::globalFocusChanged(juce::Component*)
{
    showNote();
}

// The selector's type box tells its listeners before the selector switches
// type and looks for the new type's devices: the JACK library stays quiet
// until the switch is done. A JACK server is asked now, so that the switch
// makes no JACK device (which opens a client) until it has answered.
void DeviceTypeChoice::comboBoxChanged(juce::ComboBox* box)
{
    if (quietSwitch == nullptr)
        quietSwitch = std::make_unique<JackMessages::ScopedQuiet>(jackQuiet);

    if (jack != nullptr && box->getText() == jack->getTypeName())
        jack->askServer();

    triggerAsyncUpdate();
}

void DeviceTypeChoice::handleAsyncUpdate()
{
    quietSwitch = nullptr;
}

void DeviceTypeChoice::changeListenerCallback(juce::ChangeBroadcaster*)
{
    const auto typeName = manager.getCurrentAudioDeviceType();

    if (typeName != shownType)
    {
        shownType = typeName;
        note.clear();
        openAtAnswer = false;

        auto* type = manager.getCurrentDeviceTypeObject();

        if (type != nullptr && manager.getCurrentAudioDevice() == nullptr)
        {
            if (type != jack)
            {
                openDefaultDevices(*type);
            }
            else
            {
                // A JACK device is made once the server has answered: at its next answer.
                openAtAnswer = true;
                jack->askServer();
            }
        }
    }

    showNote();
}

// Whoever asked: JACK's devices are looked for and opened while the server's
// answer is heard.
void DeviceTypeChoice::jackServerAnswered(bool)
{
    if (!std::exchange(openAtAnswer, false))
        return;

    if (manager.getCurrentAudioDevice() == nullptr && manager.getCurrentDeviceTypeObject() == jack)
        openDefaultDevices(*jack);

    showNote();
}

void DeviceTypeChoice::openDefaultDevices(juce::AudioIODeviceType& type)
{
    {
        const JackMessages::ScopedQuiet quiet(jackQuiet);
        type.scanForDevices();
    }

    auto setup = manager.getAudioDeviceSetup();

    for (const auto isInput : {false, true})
    {
        const auto names = type.getDeviceNames(isInput);
        auto& name = isInput ? setup.inputDeviceName : setup.outputDeviceName;

        if (name.isEmpty() && !names.isEmpty())
            name = names[juce::jmax(0, type.getDefaultDeviceIndex(isInput))];
    }

    if (type.getDeviceNames(false).isEmpty() && type.getDeviceNames(true).isEmpty())
    {
        // The JACK type lists the running server's devices, or none.
        if (type.getTypeName() == "JACK")
            note = TRANS("No JACK server is running.");

        return;
    }

    const JackMessages::ScopedQuiet quiet(jackQuiet);
    const auto error = manager.setAudioDeviceSetup(setup, true);

    if (error.isNotEmpty())
        note = error;
}

// The note sits in the free row below the device selector's last control,
// in every settings panel open.
void DeviceTypeChoice::showNote()
{
    auto& desktop = juce::Desktop::getInstance();

    selectors.erase(std::remove_if(selectors.begin(), selectors.end(),
                                   [](const auto& s) { return s.getComponent() == nullptr; }),
                    selectors.end());
    typeBoxes.erase(std::remove_if(typeBoxes.begin(), typeBoxes.end(),
                                   [](const auto& b) { return b.getComponent() == nullptr; }),
                    typeBoxes.end());

    // The settings open in a dialog window of their own.
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* dialog = dynamic_cast<juce::DialogWindow*>(desktop.getComponent(i)))
            findSelectors(*dialog);

    for (auto& selector : selectors)
        if (auto* component = selector.getComponent())
            placeNote(*component);
}

void DeviceTypeChoice::findSelectors(juce::Component& component)
{
    if (auto* selector = dynamic_cast<juce::AudioDeviceSelectorComponent*>(&component))
    {
        const auto known = std::any_of(selectors.begin(), selectors.end(),
                                       [selector](const auto& s) { return s.getComponent() == selector; });

        if (!known)
        {
            selectors.push_back(selector);
            selector->addComponentListener(this);

            // The type box is the selector's own; the device boxes belong to its panel.
            for (auto* child : selector->getChildren())
                if (auto* box = dynamic_cast<juce::ComboBox*>(child))
                {
                    box->addListener(this);
                    typeBoxes.push_back(box);
                }
        }

        return;
    }

    for (auto* child : component.getChildren())
        findSelectors(*child);
}

void DeviceTypeChoice::placeNote(juce::Component& selector)
{
    auto* label = dynamic_cast<juce::Label*>(selector.findChildWithID(noteID));

    if (label == nullptr)
    {
        label = new juce::Label({}, {});
        label->setComponentID(noteID);
        label->setJustificationType(juce::Justification::centredLeft);
        label->setMinimumHorizontalScale(0.8f);
        selector.addChildComponent(label);
        notes.add(label);
    }

    label->setText(note, juce::dontSendNotification);
    label->setVisible(note.isNotEmpty() && manager.getCurrentAudioDevice() == nullptr);

    const auto rowHeight = dynamic_cast<juce::AudioDeviceSelectorComponent&>(selector).getItemHeight();
    label->setBounds(selector.proportionOfWidth(0.35f), selector.getHeight() - rowHeight,
                     selector.proportionOfWidth(0.6f), rowHeight);
    label->toFront(false);
}

void DeviceTypeChoice::componentMovedOrResized(juce::Component& component, bool, bool)
{
    placeNote(component);
}

void DeviceTypeChoice::componentBeingDeleted(juce::Component& component)
{
    component.removeComponentListener(this);

    if (auto* label = component.findChildWithID(noteID))
    {
        component.removeChildComponent(label);
        notes.removeObject(dynamic_cast<juce::Label*>(label));
    }
}
} // namespace kelvane::standalone
