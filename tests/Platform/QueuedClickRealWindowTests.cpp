#include "support/WindowTestSupport.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

namespace
{

using kelvane::test::onPath;

// A click that the framework's X connection has read into Xlib's queue (a round
// trip made after the click arrived and before the loop sleeps, as the tooltip's
// pointer query does) is answered within a second, in every loop the window runs
// in, though no further X event comes to wake the loop.
TEST(QueuedClickRealWindow, AClickWaitingInXlibsQueueIsAnsweredInEveryLoop)
{
    if (!onPath("xvfb-run"))
        GTEST_SKIP() << "needs xvfb-run (scripts/setup installs it)";

    for (const juce::String loop : {"application", "plugin-thread", "host-run-loop", "host-idle"})
    {
        SCOPED_TRACE(loop.toStdString());
        const auto probe = kelvane::test::runProbeOnXvfb("QueuedClickProbe", loop + ": ", {loop});
        const auto& output = probe.run.output;
        ASSERT_FALSE(probe.run.timedOut) << output;
        const auto said = probe.lines.joinIntoString("\n");

        // The fault's condition: the click waits in Xlib's queue, its socket empty.
        const auto queued =
            said.fromFirstOccurrenceOf("queued ", false, false).upToFirstOccurrenceOf("\n", false, false);
        EXPECT_TRUE(queued.getIntValue() > 0 && queued.endsWith(", socket empty")) << output;
        EXPECT_TRUE(said.contains("answered after")) << output;
        EXPECT_FALSE(said.contains("a host call left")) << output;
        // The probe ended cleanly (under the sanitizers: without a report).
        EXPECT_EQ(probe.run.exitCode, 0) << output;
    }
}

} // namespace
