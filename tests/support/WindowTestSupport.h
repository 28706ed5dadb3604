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

// Runs xdotool with the arguments, then lets the message loop deliver what the
// pointer or keys did for the given time.
void xdotool(const juce::String& arguments, std::chrono::milliseconds settle);

} // namespace kelvane::test
