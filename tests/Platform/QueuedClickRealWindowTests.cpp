#include "support/WindowTestSupport.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <map>

namespace
{

using kelvane::test::onPath;

// What QueuedClickProbe printed, per loop: the lines after "<loop>: ".
std::map<juce::String, juce::StringArray> linesPerLoop(const juce::String& output)
{
    std::map<juce::String, juce::StringArray> lines;
    for (const auto& line : juce::StringArray::fromLines(output))
        if (line.contains(": "))
            lines[line.upToFirstOccurrenceOf(": ", false, false)].add(
                line.fromFirstOccurrenceOf(": ", false, false));
    return lines;
}

// A click that the framework's X connection has read into Xlib's queue (a round
// trip made after the click arrived and before the loop sleeps, as the tooltip's
// pointer query does) is answered within a second, in every loop the window runs
// in, though no further X event comes to wake the loop.
TEST(QueuedClickRealWindow, AClickWaitingInXlibsQueueIsAnsweredInEveryLoop)
{
    if (!onPath("xvfb-run"))
        GTEST_SKIP() << "needs xvfb-run (scripts/setup installs it)";

    const auto probe =
        juce::File::getSpecialLocation(juce::File::currentExecutableFile).getSiblingFile("QueuedClickProbe");
    ASSERT_TRUE(probe.existsAsFile());

    const juce::StringArray loops{"application", "plugin-thread", "host-run-loop"};

    // One display, a fresh probe for each loop. xvfb-run -a can lose a race for a
    // display number with another run starting at the same moment: one more try then.
    juce::String output;
    std::map<juce::String, juce::StringArray> lines;
    int exitCode = -1;
    for (int attempt = 0; attempt < 2 && lines.empty(); ++attempt)
    {
        const auto run =
            kelvane::test::runWithDeadline({"xvfb-run", "-a", "-s", "-screen 0 640x480x24", "sh", "-c",
                                            "status=0; for loop in " + loops.joinIntoString(" ") +
                                                "; do \"$0\" \"$loop\" || status=1; done; exit $status",
                                            probe.getFullPathName()},
                                           std::chrono::seconds(90));
        ASSERT_FALSE(run.timedOut) << run.output;
        output = run.output;
        exitCode = run.exitCode;
        lines = linesPerLoop(output);
    }
    // Every probe ended cleanly (under the sanitizers: without a report).
    EXPECT_EQ(exitCode, 0) << output;

    for (const auto& loop : loops)
    {
        SCOPED_TRACE(loop.toStdString());
        const auto said = lines[loop].joinIntoString("\n");
        // The fault's condition: the click waits in Xlib's queue, its socket empty.
        const auto queued =
            said.fromFirstOccurrenceOf("queued ", false, false).upToFirstOccurrenceOf("\n", false, false);
        EXPECT_TRUE(queued.getIntValue() > 0 && queued.endsWith(", socket empty")) << output;
        EXPECT_TRUE(said.contains("answered after")) << output;
        EXPECT_FALSE(said.contains("a host call left")) << output;
    }
}

} // namespace
