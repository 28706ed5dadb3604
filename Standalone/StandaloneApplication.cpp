// The Standalone application: the framework's window and plug-in holder, run
// by an application of ours (Application) that
// - says that it needs an X11 display, and ends, when there is none;
// - ends on SIGINT, SIGTERM and SIGHUP as its close button ends it, keeping
//   the plug-in's state and the audio set-up (EndingSignals);
// - saves its settings file itself, before anything is taken down, and says
//   when it cannot: a box at its close button (ApplicationWindow,
//   SaveFailureBox), a line and a failure status at any other end
//   (SettingsFileWriter);
// - looks for a device type's devices anew when the user chooses that type,
//   so that a JACK server started after the application is found, and says
//   in the settings when none runs (DeviceTypeChoice);
// - keeps the JACK library quiet while it looks for devices (JackMessages);
// - says in the window when nothing plays, and joins the chosen devices
//   again once they are back (AudioDeviceWatch);
// - asks a JACK server off the message thread whether it answers before it
//   looks for JACK's devices or opens one, at its start too, where the window
//   waits a moment for the answer and then shows without them, so that no
//   server, however hung, holds the window or its end (JackDeviceType,
//   JackServerProbe, a patch that lets the application give the framework's
//   device manager its device types);
// - ends within a few seconds once its settings are saved, whatever holds
//   the rest of its end (a JACK server that hangs: EndingDeadline);
// - keeps the keyboard off the window's own buttons, which show no focus
//   (KeylessFrameworkButtons);
// - puts its window back where it was last seen under any window manager,
//   also after the X server ended (WindowPlace);
// - saves and loads the plug-in's state through an Options menu and choosers
//   of its own, which tell in a box the file and why when a state cannot be
//   saved or loaded, and remember only a file written or loaded
//   (ApplicationWindow, StateFiles);
// - takes, for its real-window tests, a longer watch time of the openers the
//   documentation button starts (--opener-watch-ms=<milliseconds>), so that a
//   loaded machine cannot make a failing opener look like one that opened the page.
// Compiled into the Standalone only.

#include <juce_gui_basics/juce_gui_basics.h>

#include "Application.h"
#include "EndingSignals.h"
#include "X11Display.h"

#include <cstdio>
#include <string>

namespace
{
// The connection main() checked the display with, handed to the application.
std::unique_ptr<kelvane::standalone::X11Display> displayAtStart;
} // namespace

juce::JUCEApplicationBase* juce_CreateApplication();
juce::JUCEApplicationBase* juce_CreateApplication()
{
    return new kelvane::standalone::Application(std::move(displayAtStart));
}

// Asks for the display before the framework starts: without one it would end
// in a crash as it makes the window.
int main(int argc, char* argv[])
{
    std::string whyNot;
    displayAtStart = kelvane::standalone::X11Display::open(whyNot);

    if (displayAtStart == nullptr)
    {
        std::fprintf(stderr, "%s needs an X11 display to show its window: %s.\n", JucePlugin_Name,
                     whyNot.c_str());
        return 1;
    }

    kelvane::standalone::EndingSignals::noteInheritedDispositions();
    juce::JUCEApplicationBase::createInstance = &juce_CreateApplication;
    return juce::JUCEApplicationBase::main(argc, (const char**)argv);
}
