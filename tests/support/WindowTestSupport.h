#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>

// Small helpers of the window tests.
namespace kelvane::test
{

// Gives the processor the same channel set on its input and output, as a host
// does, then delivers what the change queued on the message thread.
bool applyLayout(juce::AudioProcessor& processor, const juce::AudioChannelSet& set);

// The texts of every text line inside a component, depth first.
juce::StringArray textLinesIn(juce::Component& component);

// The text editors inside a component and the component itself, hidden ones included.
int textEditorsIn(juce::Component& component);

// Whether the framework polls the pointer position (every 100 ms, while any
// global mouse listener, such as any text editor, exists).
bool desktopPollsThePointer();

// Whether a program of that name can be started (tests that need xvfb-run,
// xdotool or import skip without them).
bool onPath(const juce::String& program);

// How a program started by a real-window test ended, and what it printed.
struct ProgramRun
{
    juce::String output;
    int exitCode = -1;
    bool timedOut = false;
};

// Runs the command in a process group of its own with a hard deadline: once it
// passes, the whole group (the program, xvfb-run, Xvfb, xdotool...) is ended,
// TERM then KILL ten seconds later. Never takes much longer than the deadline.
ProgramRun runWithDeadline(const juce::StringArray& command, std::chrono::seconds deadline);

// What a probe program printed on a real X display, and its lines that began
// with the prefix (the prefix taken off).
struct ProbeRun
{
    ProgramRun run;
    juce::StringArray lines;
};

// Runs the probe program built beside the tests, with the arguments, on a
// private 800 x 600 Xvfb display under the deadline. xvfb-run -a can lose a race
// for a display number with another run starting at the same moment: without
// a line of the prefix the probe is run once more. A probe that was not built
// prints nothing but that.
ProbeRun runProbeOnXvfb(const juce::String& probe, const juce::String& prefix,
                        const juce::StringArray& arguments = {},
                        std::chrono::seconds deadline = std::chrono::seconds(90));

// Runs xdotool with the arguments while the message loop runs, then delivers
// what is queued. What the pointer or keys did may arrive later still: wait for
// its effect.
void xdotool(const juce::String& arguments);

// Lets the double-click time pass, so that the next press starts a gesture of
// its own instead of completing a double click. Part of the input, not a wait
// for a result: the framework compares the X server's event times.
void letTheDoubleClickTimePass();

// Waits (at most 30 s) until the X server shows a window of that name, running
// the message loop meanwhile. Returns whether it did.
bool waitUntilOnScreen(const juce::String& name);

// Shows the component as a top-level window of that name and waits until the
// X server shows it.
bool showOnScreen(juce::Component& window, const juce::String& name);

} // namespace kelvane::test
