#include "ApplicationWindow.h"

#include "Application.h"
#include "AudioDeviceWatch.h"
#include "DeviceTypeChoice.h"
#include "EndingDeadline.h"
#include "EndingSignals.h"
#include "KeylessFrameworkButtons.h"
#include "Platform/AddressOpener.h"
#include "SaveFailureBox.h"
#include "SettingsFileWriter.h"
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

    endingSignals = std::make_unique<EndingSignals>([this] { quit(); });
    settingsWriter = std::make_unique<SettingsFileWriter>(*appProperties.getUserSettings());

    // The framework looks for every device type's devices as it makes the
    // window, JACK's whatever type was chosen: a JACK server is asked first,
    // off the message thread, and the window is made once it answers, or
    // without its devices after a moment.
    jackTypeToGive = JackDeviceType::make(jackMessages);

    if (jackTypeToGive != nullptr)
    {
        jackTypeToGive->addAnswerListener(this);

        if (jackTypeToGive->askServer())
        {
            startTimer(firstAnswerMilliseconds);
            return;
        }
    }

    makeWindow();
}

void Application::jackServerAnswered(bool)
{
    makeWindowOrEnd();
}

void Application::timerCallback()
{
    makeWindowOrEnd();
}

void Application::makeWindowOrEnd() noexcept
{
    try
    {
        makeWindow();
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "%s could not make its window: %s\n", JucePlugin_Name, e.what());
        std::fflush(stderr);
        setApplicationReturnValue(1);
        quit();
    }
}

void Application::makeWindow()
{
    stopTimer();

    if (mainWindow != nullptr)
        return;

    if (jackTypeToGive != nullptr)
        jackTypeToGive->removeAnswerListener(this);

    {
        const JackMessages::ScopedQuiet quiet(jackMessages);
        juce::StandalonePluginHolder::prepareDeviceManager = [this](juce::AudioDeviceManager& manager)
        { jackType = JackDeviceType::giveTypes(manager, std::move(jackTypeToGive)); };
        const juce::ScopeGuard unhooked{[] { juce::StandalonePluginHolder::prepareDeviceManager = nullptr; }};

        mainWindow = std::make_unique<ApplicationWindow>(
            getApplicationName(),
            juce::LookAndFeel::getDefaultLookAndFeel().findColour(juce::ResizableWindow::backgroundColourId),
            appProperties.getUserSettings(), [this] { closeRequested(); });
    }

    deviceTypeChoice =
        std::make_unique<DeviceTypeChoice>(mainWindow->getDeviceManager(), jackMessages, jackType);
    keylessButtons = std::make_unique<KeylessFrameworkButtons>(*mainWindow);

    // What plays, or that nothing does, in the window's notice area.
    deviceWatch = std::make_unique<AudioDeviceWatch>(
        mainWindow->getDeviceManager(), jackType,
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

// However it ends (its close button, a signal, a lost display), what the
// close button keeps is kept before anything is taken down, and a save that
// fails is said.
void Application::shutdown()
{
    const auto displayLost = display != nullptr && display->connectionLost();

    // A signal while the close button's box asks: its question is moot.
    delete saveFailureBox.getComponent();

    std::optional<juce::String> failure;

    if (!closedWithoutSaving)
        failure = keepSettings();

    const auto status = displayLost || failure.has_value() ? 1 : 0;
    sayHowItEnded(displayLost, failure);
    setApplicationReturnValue(status);

    // Nothing kept is lost from here on, however long what follows takes.
    EndingDeadline::start(status);

    stopTimer();
    windowPlace = nullptr;
    deviceWatch = nullptr;
    keylessButtons = nullptr;
    deviceTypeChoice = nullptr;
    mainWindow = nullptr;
    jackType = nullptr;
    jackTypeToGive = nullptr;

    // The framework's window noted where it is as it went: the file keeps
    // what was kept above, and nothing is written after the save.
    appProperties.getUserSettings()->setNeedsToBeSaved(false);
    endingSignals = nullptr;
    display = nullptr;
}

// The plug-in's state, the audio set-up and the window's place into the
// settings file; nothing, or why they could not be saved.
std::optional<juce::String> Application::keepSettings()
{
    if (mainWindow != nullptr)
    {
        mainWindow->pluginHolder->savePluginState();
        mainWindow->pluginHolder->saveAudioDeviceState();
    }

    if (windowPlace != nullptr)
    {
        const auto place = windowPlace->placeToKeep();
        auto* settings = appProperties.getUserSettings();
        settings->setValue("windowX", place.x);
        settings->setValue("windowY", place.y);
    }

    return settingsWriter->writeOwed();
}

void Application::sayHowItEnded(bool displayLost, const std::optional<juce::String>& failure) const
{
    if (!displayLost && !failure.has_value())
        return;

    const auto file = settingsWriter->file().getFullPathName();
    const auto what = failure.has_value()
                          ? "the state, the audio settings and the window's place could not be saved in " + file +
                                ": " + *failure
                          : "the state, the audio settings and the window's place are saved in " + file;

    if (displayLost)
        std::fprintf(stderr, "%s lost its display (\"%s\"): %s\n", JucePlugin_Name, display->name().c_str(),
                     what.toRawUTF8());
    else
        std::fprintf(stderr, "%s: %s\n", JucePlugin_Name, what.toRawUTF8());

    std::fflush(stderr);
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

// The window's close button: the settings saved, the application ends; a
// save that fails asks the user first, and the window stays meanwhile.
void Application::closeRequested()
{
    if (auto* box = saveFailureBox.getComponent())
    {
        box->toFront(true);
        return;
    }

    const auto failure = keepSettings();

    if (!failure.has_value())
    {
        quit();
        return;
    }

    saveFailureBox = SaveFailureBox::show(settingsWriter->file(), *failure,
                                          [this](SaveFailureBox::Choice choice)
                                          {
                                              saveFailureBox = nullptr;

                                              if (choice == SaveFailureBox::Choice::tryAgain)
                                                  closeRequested();
                                              else if (choice == SaveFailureBox::Choice::closeWithoutSaving)
                                                  endWithoutSaving();
                                          });
}

void Application::endWithoutSaving()
{
    closedWithoutSaving = true;
    quit();
}
} // namespace kelvane::standalone
