#include "JackDeviceType.h"

#include <utility>

namespace kelvane::standalone
{
std::unique_ptr<JackDeviceType> JackDeviceType::make(JackMessages& jackMessages)
{
    std::unique_ptr<juce::AudioIODeviceType> framework(
        juce::AudioIODeviceType::createAudioIODeviceType_JACK());

    if (framework == nullptr)
        return nullptr;

    return std::unique_ptr<JackDeviceType>(new JackDeviceType(std::move(framework), jackMessages));
}

JackDeviceType::JackDeviceType(std::unique_ptr<juce::AudioIODeviceType> frameworkType,
                               JackMessages& jackMessages)
    : juce::AudioIODeviceType(frameworkType->getTypeName()), framework(std::move(frameworkType)),
      messages(jackMessages)
{
    // Its devices tell it when their ports' connections change.
    framework->addListener(this);
}

JackDeviceType::~JackDeviceType()
{
    framework->removeListener(this);
}

JackDeviceType* JackDeviceType::giveTypes(juce::AudioDeviceManager& manager,
                                          std::unique_ptr<JackDeviceType> jack)
{
    juce::OwnedArray<juce::AudioIODeviceType> types;
    manager.createAudioDeviceTypes(types);

    JackDeviceType* given = nullptr;

    // In the framework's order, which its settings list.
    while (!types.isEmpty())
    {
        std::unique_ptr<juce::AudioIODeviceType> type(types.removeAndReturn(0));

        if (jack != nullptr && type->getTypeName() == jack->getTypeName())
        {
            given = jack.get();
            manager.addAudioDeviceType(std::move(jack));
        }
        else
        {
            manager.addAudioDeviceType(std::move(type));
        }
    }

    return given;
}

bool JackDeviceType::askServer()
{
    if (quietWhileAsking == nullptr)
        quietWhileAsking = std::make_unique<JackMessages::ScopedQuiet>(messages);

    const auto asked = probe.ask();

    if (!probe.isAsking())
        quietWhileAsking = nullptr;

    return asked;
}

void JackDeviceType::addAnswerListener(AnswerListener* listener)
{
    answerListeners.add(listener);
}

void JackDeviceType::removeAnswerListener(AnswerListener* listener)
{
    answerListeners.remove(listener);
}

// The framework looks as it starts, as its settings show this type and as
// the type is chosen, whether the server answers or not: it hears the
// devices of the server's last answer, and the next answer lists them anew.
void JackDeviceType::scanForDevices()
{
    if (!hearingAnswer)
        askServer();
    else if (lastAnswered)
        lookForDevices();
}

juce::StringArray JackDeviceType::getDeviceNames(bool wantInputNames) const
{
    return wantInputNames ? inputNames : outputNames;
}

int JackDeviceType::getDefaultDeviceIndex(bool forInput) const
{
    return looked ? framework->getDefaultDeviceIndex(forInput) : 0;
}

int JackDeviceType::getIndexOfDevice(juce::AudioIODevice* device, bool asInput) const
{
    if (!looked)
        return -1;

    const auto index = framework->getIndexOfDevice(device, asInput);
    return index < 0 ? -1 : getDeviceNames(asInput).indexOf(framework->getDeviceNames(asInput)[index]);
}

bool JackDeviceType::hasSeparateInputsAndOutputs() const
{
    return framework->hasSeparateInputsAndOutputs();
}

// A device opens a client as it is made. The framework's type lists what this
// one lists while the server's last answer stands.
juce::AudioIODevice* JackDeviceType::createDevice(const juce::String& outputDeviceName,
                                                  const juce::String& inputDeviceName)
{
    if (!lastAnswered || probe.isAsking())
        return nullptr;

    return framework->createDevice(outputDeviceName, inputDeviceName);
}

// On the message thread, as the server answers: the JACK library may be asked
// here while the server has just let a client in.
void JackDeviceType::serverAnswered(bool answered) noexcept
{
    try
    {
        const JackMessages::ScopedQuiet quiet(messages);
        quietWhileAsking = nullptr;
        lastAnswered = answered;

        const juce::ScopedValueSetter<bool> hearing(hearingAnswer, true);
        const auto listedBefore = std::make_pair(inputNames, outputNames);

        if (answered)
        {
            lookForDevices();
        }
        else
        {
            inputNames.clear();
            outputNames.clear();
        }

        if (listedBefore != std::make_pair(inputNames, outputNames))
            callDeviceChangeListeners();

        answerListeners.call([answered](AnswerListener& listener) { listener.jackServerAnswered(answered); });
    }
    catch (...)
    {
        // Out of memory: the next look asks again.
    }
}

void JackDeviceType::lookForDevices()
{
    framework->scanForDevices();
    looked = true;
    inputNames = framework->getDeviceNames(true);
    outputNames = framework->getDeviceNames(false);
}

void JackDeviceType::audioDeviceListChanged()
{
    callDeviceChangeListeners();
}
} // namespace kelvane::standalone
