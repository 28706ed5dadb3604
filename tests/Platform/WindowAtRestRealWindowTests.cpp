#include "support/WindowTestSupport.h"

#include <gtest/gtest.h>

namespace
{

using kelvane::test::onPath;

// A window that has painted and rests wakes nobody: the framework's timer thread,
// which ran the window's refresh-rate tick about 100 times a second (several
// wake-ups each), sleeps. Before it rests, the tick gives the window's image back
// 3 s after its last paint (a window that stopped it sooner kept the image for
// good). A repaint asked for at rest still paints, and a vblank listener added at
// rest is still called.
TEST(WindowAtRestRealWindow, ARestingWindowWakesNobodyAndStillPaintsWhenAsked)
{
    if (!onPath("xvfb-run"))
        GTEST_SKIP() << "needs xvfb-run (scripts/setup installs it)";

    const auto probe = kelvane::test::runProbeOnXvfb("WindowAtRestProbe", "at rest: ");
    const auto& output = probe.run.output;
    ASSERT_FALSE(probe.run.timedOut) << output;
    const auto said = probe.lines.joinIntoString("\n");

    const auto woke = said.fromFirstOccurrenceOf("timer thread woke ", false, false)
                          .upToFirstOccurrenceOf(" ", false, false);
    ASSERT_TRUE(woke.containsOnly("0123456789") && woke.isNotEmpty()) << output;
    EXPECT_LE(woke.getIntValue(), 10) << output;
    // The image is seen as a shared segment of the X server's: without one the check cannot be made.
    EXPECT_TRUE(said.contains("image shared")) << output;
    EXPECT_TRUE(said.contains("image given back")) << output;
    EXPECT_TRUE(said.contains("repaint painted")) << output;
    EXPECT_TRUE(said.contains("vblank listener called")) << output;
    EXPECT_EQ(probe.run.exitCode, 0) << output;
}

} // namespace
