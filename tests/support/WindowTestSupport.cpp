/*
 * Helpers for window tests. Some walk a component tree for text lines or text editors, and one
 * applies a bus layout. The others run external programs (which, timeout, xvfb-run, xdotool),
 * either blocking under a hard deadline or while the message loop keeps running.
 */
#include "support/WindowTestSupport.h"

#include "QuarnUI/Sources/Components/TextLine.h"
#include "support/MessageLoop.h"

namespace kelvane::test
{
namespace
{

// A component's own text comes before its children's, and children are visited in child order.
void collectTexts(juce::Component& component, juce::StringArray& texts)
{
    if (auto* line = dynamic_cast<QuarnUI::TextLine*>(&component))
        texts.add(line->getProps().text);
    for (auto* child : component.getChildren())
        collectTexts(*child, texts);
}

} // namespace

bool applyLayout(juce::AudioProcessor& processor, const juce::AudioChannelSet& set)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add(set);
    layout.outputBuses.add(set);
    const auto applied = processor.setBusesLayout(layout);
    // Runs what the layout change queued on the message thread before the caller looks at the
    // processor.
    pumpPending();
    return applied;
}

juce::StringArray textLinesIn(juce::Component& component)
{
    juce::StringArray texts;
    collectTexts(component, texts);
    return texts;
}

int textEditorsIn(juce::Component& component)
{
    // The component counts itself if it is an editor, then adds the counts of its whole subtree,
    // visible or not.
    int n = dynamic_cast<juce::TextEditor*>(&component) != nullptr ? 1 : 0;
    for (auto* child : component.getChildren())
        n += textEditorsIn(*child);
    return n;
}

bool desktopPollsThePointer()
{
    // The poll is the Desktop's own timer, a private base.
    return ((juce::Timer&)juce::Desktop::getInstance()).isTimerRunning();
}

bool onPath(const juce::String& program)
{
    juce::ChildProcess which;
    // A failed start, no end within 5 s, or a non-zero exit all count as not found.
    return which.start("which " + program) && which.waitForProcessToFinish(5000) && which.getExitCode() == 0;
}

ProgramRun runWithDeadline(const juce::StringArray& command, std::chrono::seconds deadline)
{
    // timeout(1) puts itself and everything below it in a new process group and
    // signals that group, so nothing the command started outlives the deadline.
    // The shell around it turns an end by signal (timeout's own KILL) into a status.
    juce::StringArray arguments{"sh", "-c", "timeout --kill-after=10 \"$0\" \"$@\"",
                                juce::String(deadline.count())};
    arguments.addArray(command);
    ProgramRun run;
    juce::ChildProcess process;
    if (!process.start(arguments, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
    {
        run.output = "cannot start " + command.joinIntoString(" ");
        return run;
    }
    // The output ends when the group has gone, at the latest at the deadline.
    run.output = process.readAllProcessOutput();
    // The 20 s allowance is longer than timeout's 10 s kill-after; a process still running after
    // it is killed.
    if (!process.waitForProcessToFinish(20000))
        process.kill();
    run.exitCode = static_cast<int>(process.getExitCode());
    // timeout exits with 124 when the deadline passed, and 137 is 128 + 9, an end by KILL.
    run.timedOut = run.exitCode == 124 || run.exitCode == 137;
    if (run.timedOut)
        run.output << "\n(ended after its deadline of " << juce::String(deadline.count()) << " s)";
    return run;
}

ProbeRun runProbeOnXvfb(const juce::String& probe, const juce::String& prefix,
                        const juce::StringArray& arguments, std::chrono::seconds deadline)
{
    const auto program =
        juce::File::getSpecialLocation(juce::File::currentExecutableFile).getSiblingFile(probe);
    ProbeRun result;
    if (!program.existsAsFile())
    {
        result.run.output = "no probe " + program.getFullPathName();
        return result;
    }
    // A second run happens only if the first printed no prefixed line and did not time out.
    for (int attempt = 0; attempt < 2 && result.lines.isEmpty() && !result.run.timedOut; ++attempt)
    {
        juce::StringArray command{"xvfb-run", "-a", "-s", "-screen 0 800x600x24", program.getFullPathName()};
        command.addArray(arguments);
        result.run = runWithDeadline(command, deadline);
        for (const auto& line : juce::StringArray::fromLines(result.run.output))
            if (line.startsWith(prefix))
                result.lines.add(line.substring(prefix.length()));
    }
    return result;
}

namespace
{

// Runs the command while the message loop runs; ends it after the time-out.
bool runWhilePumping(const juce::String& command, std::chrono::milliseconds timeout)
{
    juce::ChildProcess process;
    // Flags 0: the command's output is not captured.
    if (!process.start(command, 0))
        return false;
    if (!pumpUntil([&] { return !process.isRunning(); }, timeout))
    {
        process.kill();
        return false;
    }
    return process.getExitCode() == 0;
}

} // namespace

void xdotool(const juce::String& arguments)
{
    runWhilePumping("xdotool " + arguments, std::chrono::milliseconds(10000));
    // Delivers what the input queued.
    pumpPending();
}

void letTheDoubleClickTimePass()
{
    // 100 ms past the framework's timeout.
    pumpFor(std::chrono::milliseconds(juce::MouseEvent::getDoubleClickTimeout() + 100));
}

bool waitUntilOnScreen(const juce::String& name)
{
    // ^ and $ match the whole name. timeout 30 bounds --sync, which waits for a match, and the 35
    // s pump outlasts it.
    return runWhilePumping("timeout 30 xdotool search --sync --onlyvisible --name ^" + name + "$",
                           std::chrono::milliseconds(35000));
}

bool showOnScreen(juce::Component& window, const juce::String& name)
{
    window.setName(name);
    window.addToDesktop(0);
    window.setVisible(true);
    return waitUntilOnScreen(name);
}

} // namespace kelvane::test
