#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include "JackMessages.h"
#include "JackServerProbe.h"

#include <memory>

namespace kelvane::standalone
{
// The framework's JACK device type, asking the server off the message thread
// first. The framework's opens a JACK client on the calling thread to list its
// devices or to make one, and the library waits there for as long as a server
// that is there does not answer. This one asks the server on a thread of its
// own (JackServerProbe) whenever the framework looks for its devices, and keeps
// the devices of the last answer meanwhile; it looks for them as the answer
// comes, on the message thread, and lists none after a server that let no
// client in. It makes a device only while the server let a client in at the
// last answer and no question waits for its answer. Those that hear an answer
// may look for devices and open them while they hear it. The JACK library
// stays quiet from a question to its answer. Runs on the message thread.
class JackDeviceType final : public juce::AudioIODeviceType, private juce::AudioIODeviceType::Listener
{
public:
    class AnswerListener
    {
    public:
        virtual ~AnswerListener() = default;
        // Whether the server let a client in.
        virtual void jackServerAnswered(bool answered) = 0;
    };

    // None where the framework has no JACK type.
    static std::unique_ptr<JackDeviceType> make(JackMessages& jackMessages);

    ~JackDeviceType() override;

    // Gives the manager the framework's device types, this one in place of
    // its JACK type; before the manager looks for devices. The one given, or
    // none if the framework made no JACK type.
    static JackDeviceType* giveTypes(juce::AudioDeviceManager& manager, std::unique_ptr<JackDeviceType> jack);

    // Asks the server, unless a question waits for its answer. Whether asked.
    bool askServer();

    void addAnswerListener(AnswerListener* listener);
    void removeAnswerListener(AnswerListener* listener);

    void scanForDevices() override;
    juce::StringArray getDeviceNames(bool wantInputNames) const override;
    int getDefaultDeviceIndex(bool forInput) const override;
    int getIndexOfDevice(juce::AudioIODevice* device, bool asInput) const override;
    bool hasSeparateInputsAndOutputs() const override;
    juce::AudioIODevice* createDevice(const juce::String& outputDeviceName,
                                      const juce::String& inputDeviceName) override;

private:
    JackDeviceType(std::unique_ptr<juce::AudioIODeviceType> frameworkType, JackMessages& jackMessages);

    void serverAnswered(bool answered) noexcept;
    void lookForDevices();
    void audioDeviceListChanged() override;

    std::unique_ptr<juce::AudioIODeviceType> framework;
    JackMessages& messages;
    std::unique_ptr<JackMessages::ScopedQuiet> quietWhileAsking;
    juce::StringArray inputNames, outputNames;
    bool lastAnswered = false;
    bool hearingAnswer = false;
    bool looked = false;
    juce::ListenerList<AnswerListener> answerListeners;
    JackServerProbe probe{[this](bool answered) { serverAnswered(answered); }};

    JUCE_DECLARE_NON_COPYABLE(JackDeviceType)
};
} // namespace kelvane::standalone
