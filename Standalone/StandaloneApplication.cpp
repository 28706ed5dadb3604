// The Standalone application: the framework's window and plug-in holder, run
// by an application of ours that
// - says that it needs an X11 display, and ends, when there is none;
// - ends on SIGINT, SIGTERM and SIGHUP as its close button ends it, keeping
//   the plug-in's state and the audio set-up;
// - looks for a device type's devices anew when the user chooses that type,
//   so that a JACK server started after the application is found, and says
//   in the settings when none runs;
// - keeps the JACK library quiet while it looks for devices;
// - keeps the keyboard off the window's own buttons, which show no focus;
// - puts its window back where it was under any window manager;
// - takes, for its real-window tests, a longer watch time of the openers the
//   documentation button starts (--opener-watch-ms=<milliseconds>), so that a
//   loaded machine cannot make a failing opener look like one that opened the page.
// Compiled into the Standalone only.

#include <juce_audio_plugin_client/juce_audio_plugin_client.h>
#include <juce_audio_utils/juce_audio_utils.h>
// The framework's window needs the modules above first.
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include "KeylessFrameworkButtons.h"
#include "Platform/AddressOpener.h"
#include "X11Display.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <set>
#include <unistd.h>

namespace kelvane::standalone
{
namespace
{
//==============================================================================
// Where the window manager put the window, against where it was asked to.
// One that frames the window without saying how large its frame is (twm)
// puts the window lower and to the right of the place asked for, by its title
// bar and border: the framework, which keeps the window's own top-left corner,
// would move the window by that much at every start. Once the window is on
// the screen, placed by the window manager before the user can move it, the
// difference is what to take off the place kept.
class WindowPlace final : private juce::Timer
{
public:
    WindowPlace(juce::Component& windowToWatch, const X11Display& displayToAsk)
        : window(windowToWatch), display(displayToAsk)
    {
    }

    // Just before the window shows, where the framework placed it.
    void windowShowing()
    {
        requested = juce::Desktop::getInstance().getDisplays().logicalToPhysical(window.getPosition());
        startTimer(20);
    }

    // The place to ask for at the next start, so that the window appears where it is now.
    juce::Point<int> placeToKeep() const
    {
        const auto& displays = juce::Desktop::getInstance().getDisplays();
        return displays.physicalToLogical(displays.logicalToPhysical(window.getPosition()) - displacement);
    }

private:
    void timerCallback() override
    {
        if (auto* peer = window.getPeer())
        {
            const auto placement =
                display.placementOf((unsigned long)(juce::pointer_sized_uint)peer->getNativeHandle());

            if (placement.has_value() && !placement->viewable && ++ticks < maximumTicks)
                return;

            if (placement.has_value() && placement->viewable)
                displacement = {placement->x - requested.x, placement->y - requested.y};
        }
        else if (++ticks < maximumTicks)
        {
            return;
        }

        stopTimer();
    }

    // A window that is not on the screen after a minute is not placed by a window manager.
    static constexpr int maximumTicks = 3000;

    juce::Component& window;
    const X11Display& display;
    juce::Point<int> requested, displacement;
    int ticks = 0;
};

//==============================================================================
// The JACK library's error and info messages. It prints them to the terminal,
// "Cannot connect to server socket" and the like at every look for a server,
// even when JACK is not the chosen back end. While the application looks for
// devices they go nowhere; otherwise they are printed as the library prints
// them. Reached through the library the framework loads, if there is one.
class JackMessages
{
public:
    JackMessages()
    {
        handle = dlopen("libjack.so.0", RTLD_LAZY | RTLD_LOCAL);

        if (handle == nullptr)
            handle = dlopen("libjack.so", RTLD_LAZY | RTLD_LOCAL);

        if (handle != nullptr)
        {
            setErrorFunction = reinterpret_cast<SetFunction>(dlsym(handle, "jack_set_error_function"));
            setInfoFunction = reinterpret_cast<SetFunction>(dlsym(handle, "jack_set_info_function"));
        }
    }

    // Quiet from its making to its end.
    struct ScopedQuiet
    {
        explicit ScopedQuiet(JackMessages& m) : messages(m)
        {
            if (messages.quietScopes++ == 0)
                messages.set(&ignore);
        }

        ~ScopedQuiet()
        {
            if (--messages.quietScopes == 0)
                messages.set(&print);
        }

        JackMessages& messages;
    };

private:
    using MessageFunction = void (*)(const char*);
    using SetFunction = void (*)(MessageFunction);

    static void ignore(const char*) {}

    static void print(const char* message)
    {
        std::fprintf(stderr, "%s\n", message);
        std::fflush(stderr);
    }

    void set(MessageFunction function) const
    {
        if (setErrorFunction != nullptr)
            setErrorFunction(function);

        if (setInfoFunction != nullptr)
            setInfoFunction(function);
    }

    // Scopes are made and ended on the message thread only.
    int quietScopes = 0;

    // Never closed: the framework's devices use the library as long as the process runs.
    void* handle = nullptr;
    SetFunction setErrorFunction = nullptr;
    SetFunction setInfoFunction = nullptr;

    JUCE_DECLARE_NON_COPYABLE(JackMessages)
};

//==============================================================================
// SIGINT, SIGTERM and SIGHUP, handed to the message thread: the handler only
// writes to a pipe whose reading end the message loop watches. A signal that
// was ignored when the application started (nohup, a background job) stays
// ignored. A second signal of the same kind ends the application at once, as
// if it had no handler, should the first not end it.
class EndingSignals
{
public:
    // Notes which of them the application was started with ignored, before
    // the framework sets a handler of its own for SIGINT.
    static void noteInheritedDispositions()
    {
        for (auto number : endingNumbers)
        {
            struct sigaction current
            {
            };

            if (sigaction(number, nullptr, &current) == 0 && current.sa_handler == SIG_IGN)
                ignoredAtStart.insert(number);
        }
    }

    explicit EndingSignals(std::function<void()> onSignal) : callback(std::move(onSignal))
    {
        int ends[2];

        if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        {
            std::fprintf(stderr,
                         "Lumbrell Standard: cannot watch for signals (%s); "
                         "SIGINT, SIGTERM and SIGHUP end it without keeping its state\n",
                         std::strerror(errno));
            return;
        }

        readEnd = ends[0];
        writeEnd.store(ends[1]);

        juce::LinuxEventLoop::registerFdCallback(
            readEnd, [this](int) { signalled(); }, POLLIN);

        for (auto number : endingNumbers)
            setHandler(number, ignoredAtStart.count(number) != 0 ? SIG_IGN : &handle);
    }

    ~EndingSignals()
    {
        if (readEnd < 0)
            return;

        // From here on a signal ends the application as if it had no handler.
        for (auto number : endingNumbers)
            if (ignoredAtStart.count(number) == 0)
                setHandler(number, SIG_DFL);

        juce::LinuxEventLoop::unregisterFdCallback(readEnd);
        ::close(writeEnd.exchange(-1));
        ::close(readEnd);
    }

private:
    // The framework sets a handler of its own for SIGINT, which ignored it too.
    static void setHandler(int number, void (*handler)(int))
    {
        struct sigaction action
        {
        };
        action.sa_handler = handler;
        sigemptyset(&action.sa_mask);
        action.sa_flags = handler == &handle ? SA_RESTART | SA_RESETHAND : 0;
        sigaction(number, &action, nullptr);
    }

    static void handle(int)
    {
        const auto savedErrno = errno;
        const auto end = writeEnd.load();

        if (end >= 0)
        {
            const char byte = 1;
            [[maybe_unused]] const auto written = ::write(end, &byte, 1);
        }

        errno = savedErrno;
    }

    void signalled()
    {
        char bytes[64];

        while (::read(readEnd, bytes, sizeof(bytes)) > 0)
        {
        }

        callback();
    }

    static constexpr int endingNumbers[]{SIGINT, SIGTERM, SIGHUP};
    static inline std::set<int> ignoredAtStart;
    static inline std::atomic<int> writeEnd{-1};
    int readEnd = -1;
    std::function<void()> callback;

    JUCE_DECLARE_NON_COPYABLE(EndingSignals)
};

//==============================================================================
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
    DeviceTypeChoice(juce::AudioDeviceManager& managerToWatch, JackMessages& jackMessages)
        : manager(managerToWatch), jack(jackMessages), shownType(manager.getCurrentAudioDeviceType())
    {
        manager.addChangeListener(this);
        juce::Desktop::getInstance().addFocusChangeListener(this);
    }

    ~DeviceTypeChoice() override
    {
        cancelPendingUpdate();
        juce::Desktop::getInstance().removeFocusChangeListener(this);
        manager.removeChangeListener(this);

        for (auto& selector : selectors)
            if (auto* component = selector.getComponent())
                component->removeComponentListener(this);

        for (auto& box : typeBoxes)
            if (auto* component = box.getComponent())
                component->removeListener(this);
    }

private:
    // A settings dialog that opens takes the keyboard: its selector is found then.
    void globalFocusChanged(juce::Component*) override { showNote(); }

    // The selector's type box tells its listeners before the selector switches
    // type and looks for the new type's devices: the JACK library stays quiet
    // until the switch is done.
    void comboBoxChanged(juce::ComboBox*) override
    {
        if (quietSwitch == nullptr)
            quietSwitch = std::make_unique<JackMessages::ScopedQuiet>(jack);

        triggerAsyncUpdate();
    }

    void handleAsyncUpdate() override { quietSwitch = nullptr; }

    void changeListenerCallback(juce::ChangeBroadcaster*) override
    {
        const auto typeName = manager.getCurrentAudioDeviceType();

        if (typeName != shownType)
        {
            shownType = typeName;
            note.clear();

            if (manager.getCurrentAudioDevice() == nullptr)
                if (auto* type = manager.getCurrentDeviceTypeObject())
                    openDefaultDevices(*type);
        }

        showNote();
    }

    void openDefaultDevices(juce::AudioIODeviceType& type)
    {
        {
            const JackMessages::ScopedQuiet quiet(jack);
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

        const JackMessages::ScopedQuiet quiet(jack);
        const auto error = manager.setAudioDeviceSetup(setup, true);

        if (error.isNotEmpty())
            note = error;
    }

    // The note sits in the free row below the device selector's last control,
    // in every settings panel open.
    void showNote()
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

    void findSelectors(juce::Component& component)
    {
        if (auto* selector = dynamic_cast<juce::AudioDeviceSelectorComponent*>(&component))
        {
            const auto known =
                std::any_of(selectors.begin(), selectors.end(),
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

    void placeNote(juce::Component& selector)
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

    void componentMovedOrResized(juce::Component& component, bool, bool) override { placeNote(component); }

    void componentBeingDeleted(juce::Component& component) override
    {
        component.removeComponentListener(this);

        if (auto* label = component.findChildWithID(noteID))
        {
            component.removeChildComponent(label);
            notes.removeObject(dynamic_cast<juce::Label*>(label));
        }
    }

    static constexpr const char* noteID = "kelvaneDeviceNote";

    juce::AudioDeviceManager& manager;
    JackMessages& jack;
    juce::String shownType, note;
    std::vector<juce::Component::SafePointer<juce::Component>> selectors;
    std::vector<juce::Component::SafePointer<juce::ComboBox>> typeBoxes;
    juce::OwnedArray<juce::Label> notes;
    std::unique_ptr<JackMessages::ScopedQuiet> quietSwitch;
};

//==============================================================================
// The connection main() checked the display with. It stays open: closing the
// only connection to a display resets the X server (a fresh Xvfb, a bare X
// server), and the framework's own, or another client's, might come just then.
std::unique_ptr<X11Display> displayAtStart;

class Application final : public juce::JUCEApplication
{
public:
    Application() : display(std::move(displayAtStart))
    {
        juce::PropertiesFile::Options options;
        options.applicationName = getApplicationName();
        options.filenameSuffix = ".settings";
        options.osxLibrarySubFolder = "Application Support";
        options.folderName = "~/.config";
        appProperties.setStorageParameters(options);
    }

    const juce::String getApplicationName() override { return JucePlugin_Name; }
    const juce::String getApplicationVersion() override { return JucePlugin_VersionString; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted(const juce::String&) override {}

    void initialise(const juce::String& commandLine) override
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
                juce::LookAndFeel::getDefaultLookAndFeel().findColour(
                    juce::ResizableWindow::backgroundColourId),
                appProperties.getUserSettings(), false);
        }

        deviceTypeChoice = std::make_unique<DeviceTypeChoice>(mainWindow->getDeviceManager(), jackMessages);
        keylessButtons = std::make_unique<KeylessFrameworkButtons>(*mainWindow);

        if (display != nullptr)
        {
            windowPlace = std::make_unique<WindowPlace>(*mainWindow, *display);
            windowPlace->windowShowing();
        }

        mainWindow->setVisible(true);
    }

    void shutdown() override
    {
        // The framework keeps the window's own top-left corner as it goes.
        std::optional<juce::Point<int>> place;

        if (windowPlace != nullptr)
            place = windowPlace->placeToKeep();

        windowPlace = nullptr;
        keylessButtons = nullptr;
        deviceTypeChoice = nullptr;
        mainWindow = nullptr;

        if (place.has_value())
            if (auto* settings = appProperties.getUserSettings())
            {
                settings->setValue("windowX", place->x);
                settings->setValue("windowY", place->y);
            }

        appProperties.saveIfNeeded();
        endingSignals = nullptr;
        display = nullptr;
    }

    void systemRequestedQuit() override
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

private:
    // What the window's close button does: keep the plug-in's state and end;
    // the audio set-up and the window's place are kept as the window goes.
    void endAsClosed()
    {
        if (mainWindow != nullptr)
            mainWindow->closeButtonPressed();
        else
            quit();
    }

    static constexpr const char* openerWatchOption = "--opener-watch-ms=";

    std::unique_ptr<X11Display> display;
    juce::ApplicationProperties appProperties;
    JackMessages jackMessages;
    std::unique_ptr<EndingSignals> endingSignals;
    std::unique_ptr<juce::StandaloneFilterWindow> mainWindow;
    std::unique_ptr<DeviceTypeChoice> deviceTypeChoice;
    std::unique_ptr<KeylessFrameworkButtons> keylessButtons;
    std::unique_ptr<WindowPlace> windowPlace;
};

} // namespace
} // namespace kelvane::standalone

juce::JUCEApplicationBase* juce_CreateApplication();
juce::JUCEApplicationBase* juce_CreateApplication()
{
    return new kelvane::standalone::Application();
}

// Asks for the display before the framework starts: without one it would end
// in a crash as it makes the window.
int main(int argc, char* argv[])
{
    std::string whyNot;
    kelvane::standalone::displayAtStart = kelvane::standalone::X11Display::open(whyNot);

    if (kelvane::standalone::displayAtStart == nullptr)
    {
        std::fprintf(stderr, "%s needs an X11 display to show its window: %s.\n", JucePlugin_Name,
                     whyNot.c_str());
        return 1;
    }

    kelvane::standalone::EndingSignals::noteInheritedDispositions();
    juce::JUCEApplicationBase::createInstance = &juce_CreateApplication;
    return juce::JUCEApplicationBase::main(argc, (const char**)argv);
}
