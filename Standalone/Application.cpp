#include <juce_audio_plugin_client/juce_audio_plugin_client.h>
#include <juce_audio_utils/juce_audio_utils.h>
// The framework's window needs the modules above first.
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include "Application.h"
#include "AudioDeviceWatch.h"
#include "DeviceTypeChoice.h"
#include "EndingSignals.h"
#include "KeylessFrameworkButtons.h"
#include "Platform/AddressOpener.h"
#include "WindowPlace.h"

#include <cstdio>

namespace kelvane::standalone
{
Application::Application(std::unique_ptr<X11Display> displayAtStart) : display(std::move(displayAtStart))
{
    juce::PropertiesFile::Options options;
    options.applicationName = getApplicationName();
    options.filenameSuffix = ".settings";
    options.osxLibrarySubFolder = "Application Support";
    options.folderName = "~/.config";
    appProperties.setStorageParameters(options);
}

Application::~Application() = default;

const juce::String Application::getApplicationName()
{
    return JucePlugin_Name;
}
const juce::String Application::getApplicationVersion()
{
    return JucePlugin_VersionString;
}
bool Application::moreThanOneInstanceAllowed()
{
    return true;
}
void Application::anotherInstanceStarted(const juce::String&) {}

void Application::initialise(const juce::String& commandLine)
{
    for (const auto& argument : juce::StringArray::fromTokens(commandLine, true))
        if (argument.startsWith(openerWatchOption))
            AddressOpener::setWatchTime(argument.fromFirstOccurrenceOf("=", false, false).getIntValue());

    endingSignals = std::make_unique<EndingSignals>([this] { endAsClosed(); });

    {
        // The framework looks for every device type's devices as it makes the window.
        const JackMessages::ScopedQuiet quiet(jackMessages);

        mainWindow = std::make_unique<juce::StandaloneFilterWindow>(
            getApplicationName(),
            juce::LookAndFeel::getDefaultLookAndFeel().findColour(juce::ResizableWindow::backgroundColourId),
            appProperties.getUserSettings(), false);
    }

    deviceTypeChoice = std::make_unique<DeviceTypeChoice>(mainWindow->getDeviceManager(), jackMessages);
    keylessButtons = std::make_unique<KeylessFrameworkButtons>(*mainWindow);

    // What plays, or that nothing does, in the window's notice area.
    deviceWatch = std::make_unique<AudioDeviceWatch>(
        mainWindow->getDeviceManager(),
        [this] { return std::make_shared<JackMessages::ScopedQuiet>(jackMessages); },
        [this](const juce::String& notice) { mainWindow->setNotice(notice); });

    if (display != nullptr)
    {
        // The framework's connection is open now, with the framework's handler for its loss.
        display->watchForLostConnection();
        windowPlace = std::make_unique<WindowPlace>(*mainWindow, *display);
        windowPlace->windowShowing();
    }

    mainWindow->setVisible(true);
}

void Application::shutdown()
{
    // A display that went away ends the loop with nothing saved yet: what the
    // close button keeps is kept here.
    const auto displayLost = display != nullptr && display->connectionLost();

    if (displayLost && mainWindow != nullptr)
        mainWindow->pluginHolder->savePluginState();

    // The framework keeps the window's own top-left corner as it goes.
    std::optional<juce::Point<int>> place;

    if (windowPlace != nullptr)
        place = windowPlace->placeToKeep();

    windowPlace = nullptr;
    deviceWatch = nullptr;
    keylessButtons = nullptr;
    deviceTypeChoice = nullptr;
    mainWindow = nullptr;

    if (place.has_value())
        if (auto* settings = appProperties.getUserSettings())
        {
            settings->setValue("windowX", place->x);
            settings->setValue("windowY", place->y);
        }

    const auto saved = appProperties.saveIfNeeded();
    endingSignals = nullptr;

    if (displayLost)
    {
        const auto file = appProperties.getUserSettings()->getFile().getFullPathName();
        std::fprintf(stderr, "%s lost its display (\"%s\"): %s %s\n", JucePlugin_Name,
                     display->name().c_str(),
                     saved ? "the state, the audio settings and the window's place are saved in"
                           : "the state could not be saved in",
                     file.toRawUTF8());
        std::fflush(stderr);
        setApplicationReturnValue(1);
    }

    display = nullptr;
}

void Application::systemRequestedQuit()
{
    if (mainWindow != nullptr)
        mainWindow->pluginHolder->savePluginState();

    if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
    {
        juce::Timer::callAfterDelay(100,
                                    []
                                    {
                                        if (auto* app = juce::JUCEApplicationBase::getInstance())
                                            app->systemRequestedQuit();
                                    });
    }
    else
    {
        quit();
    }
}

// What the window's close button does: keep the plug-in's state and end;
// the audio set-up and the window's place are kept as the window goes.
void Application::endAsClosed()
{
    if (mainWindow != nullptr)
        mainWindow->closeButtonPressed();
    else
        quit();
}
} // namespace kelvane::standalone
