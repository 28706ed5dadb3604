#include "AudioDeviceWatch.h"

#include <cstdio>

namespace kelvane::standalone
{
namespace
{
// A device whose thread ends with an error sends no change message: a look
// each second sees it. Devices are looked for every third look.
constexpr int tickMilliseconds = 1000;
constexpr int ticksPerLook = 3;

bool isJack(const juce::String& typeName)
{
    return typeName == "JACK";
}

bool plays(juce::AudioIODevice* device)
{
    return device != nullptr && device->isOpen() && device->isPlaying();
}
} // namespace

AudioDeviceWatch::AudioDeviceWatch(juce::AudioDeviceManager& managerToWatch, JackDeviceType* jackType,
                                   QuietMaker keepJackQuiet, NoticeShower showNotice)
    : manager(managerToWatch), jack(jackType), makeJackQuiet(std::move(keepJackQuiet)),
      show(std::move(showNotice))
{
    manager.addChangeListener(this);

    if (jack != nullptr)
        jack->addAnswerListener(this);

    updateSafely(false);
    startTimer(tickMilliseconds);
}

AudioDeviceWatch::~AudioDeviceWatch()
{
    stopTimer();

    if (jack != nullptr)
        jack->removeAnswerListener(this);

    manager.removeChangeListener(this);
}

void AudioDeviceWatch::changeListenerCallback(juce::ChangeBroadcaster*)
{
    updateSafely(false);
}

void AudioDeviceWatch::timerCallback()
{
    updateSafely(++ticksSinceLook >= ticksPerLook);
}

// Nothing may be thrown at the framework's listeners, timers or the
// application's start; a look that failed (out of memory) comes again at the
// next tick.
void AudioDeviceWatch::updateSafely(bool timeToLook) noexcept
{
    try
    {
        update(timeToLook);
    }
    catch (...)
    {
    }
}

void AudioDeviceWatch::update(bool timeToLook)
{
    const auto typeName = manager.getCurrentAudioDeviceType();

    // The library prints its complaints from its own thread when the server
    // ends, and at every look for a server that is not there.
    if (isJack(typeName))
    {
        if (jackQuiet == nullptr)
            jackQuiet = makeJackQuiet();
    }
    else
    {
        jackQuiet = nullptr;
    }

    if (typeName != watchedType)
    {
        // Another type chosen: what stopped before is no longer the news.
        watchedType = typeName;
        playingDevice = nullptr;
        stoppedUnderUs = false;
        lookedAtType = false;
        typeListedNothing = false;
    }

    auto* device = manager.getCurrentAudioDevice();

    if (device != nullptr && device == playingDevice && !plays(device))
    {
        // It stopped under us. Closed, the settings no longer show it as the
        // current device; its type's devices are looked for from the next
        // look on (a server that is ending may still take a client now).
        playingDevice = nullptr;
        stoppedUnderUs = true;
        lookedAtType = true;
        timeToLook = false;
        ticksSinceLook = 0;
        manager.closeAudioDevice();
        manager.sendChangeMessage();
        device = nullptr;
    }

    if (device == nullptr && typeName.isNotEmpty() && (timeToLook || !lookedAtType) && worthLooking())
    {
        if (!isJack(typeName))
        {
            lookForDevices();
            device = manager.getCurrentAudioDevice();
        }
        else if (!lookedAtType && listsNothing())
        {
            // The framework has just looked, as it started or as the type was
            // chosen: no server answered then.
            lookedAtType = true;
            typeListedNothing = true;
        }
        else if (jack != nullptr)
        {
            // A JACK server is asked off the message thread first: the look follows its answer.
            jack->askServer();
        }
    }

    if (timeToLook || device != nullptr)
        ticksSinceLook = 0;

    if (plays(device))
    {
        playingDevice = device;
        stoppedUnderUs = false;
    }

    const auto notice = currentNotice();

    if (notice == shownNotice)
        return;

    shownNotice = notice;

    if (notice.isNotEmpty())
        std::fprintf(stderr, "%s: %s\n", JucePlugin_Name, notice.toRawUTF8());
    else if (device != nullptr)
        std::fprintf(stderr, "%s: playing on %s (%s).\n", JucePlugin_Name, device->getName().toRawUTF8(),
                     typeName.toRawUTF8());

    std::fflush(stderr);
    show(notice);
}

// Whether a look at the type's devices can open any: with the type's devices
// listed, a choice of none stays, and nothing is waited for.
bool AudioDeviceWatch::worthLooking() const
{
    auto* type = manager.getCurrentDeviceTypeObject();

    if (type == nullptr || type->getTypeName() != watchedType)
        return false;

    const auto setup = manager.getAudioDeviceSetup();
    return !lookedAtType || typeListedNothing || setup.inputDeviceName.isNotEmpty() ||
           setup.outputDeviceName.isNotEmpty();
}

bool AudioDeviceWatch::listsNothing() const
{
    auto* type = manager.getCurrentDeviceTypeObject();
    return type != nullptr && type->getDeviceNames(false).isEmpty() && type->getDeviceNames(true).isEmpty();
}

// On the message thread, whoever asked, while JACK is still the watched type
// with no device: a server that answered is looked at as any type's devices;
// none that did lists nothing.
void AudioDeviceWatch::jackServerAnswered(bool answered)
{
    try
    {
        if (isJack(watchedType) && manager.getCurrentAudioDevice() == nullptr && worthLooking())
        {
            if (answered)
            {
                lookForDevices();
            }
            else
            {
                lookedAtType = true;
                typeListedNothing = true;
            }
        }
    }
    catch (...)
    {
    }

    updateSafely(false);
}

void AudioDeviceWatch::lookForDevices()
{
    auto* type = manager.getCurrentDeviceTypeObject();

    if (type == nullptr || type->getTypeName() != watchedType)
        return;

    auto setup = manager.getAudioDeviceSetup();

    // Names chosen while the type listed nothing are its first devices, as
    // when the user chooses the type.
    const auto takeFirstDevices = typeListedNothing;

    type->scanForDevices();
    lookedAtType = true;

    const juce::StringArray names[]{type->getDeviceNames(false), type->getDeviceNames(true)};
    typeListedNothing = names[0].isEmpty() && names[1].isEmpty();

    auto allListed = true;

    for (const auto isInput : {false, true})
    {
        const auto& listed = names[isInput ? 1 : 0];
        auto& name = isInput ? setup.inputDeviceName : setup.outputDeviceName;

        if (name.isEmpty() && takeFirstDevices && !listed.isEmpty())
            name = listed[juce::jmax(0, type->getDefaultDeviceIndex(isInput))];

        allListed = allListed && (name.isEmpty() || listed.contains(name));
    }

    if (!allListed || (setup.inputDeviceName.isEmpty() && setup.outputDeviceName.isEmpty()))
        return;

    // What fails is tried again at the next look.
    manager.setAudioDeviceSetup(setup, true);
    manager.sendChangeMessage();
}

juce::String AudioDeviceWatch::currentNotice() const
{
    if (plays(manager.getCurrentAudioDevice()))
        return {};

    if (stoppedUnderUs)
        return isJack(watchedType) ? TRANS("The JACK server has stopped: no sound until it runs again.")
                                   : TRANS("The audio device has stopped: no sound until it is back.");

    if (isJack(watchedType) && typeListedNothing)
        return TRANS("No JACK server is running: no sound until one starts.");

    return TRANS("Nothing plays: no audio device is open. Choose one in Settings...");
}

} // namespace kelvane::standalone
