#include "support/WindowTestSupport.h"

#include <gtest/gtest.h>

namespace
{

using kelvane::test::onPath;

// The framework's tooltip window asks the X server where the pointer is every
// 123 ms for as long as it exists. The window makes it only while the pointer
// is inside: with the pointer outside no tooltip window (and so no timer of it)
// exists; on a button the tip still shows, and once the pointer leaves the
// tooltip window goes again.
TEST(TooltipRealWindow, TheTooltipMachineryRunsOnlyWhileThePointerIsInside)
{
    if (!onPath("xvfb-run") || !onPath("xdotool"))
        GTEST_SKIP() << "needs xvfb-run and xdotool (scripts/setup installs them)";

    const auto probe = kelvane::test::runProbeOnXvfb("TooltipProbe", "tooltip: ");
    const auto& output = probe.run.output;
    ASSERT_FALSE(probe.run.timedOut) << output;
    const auto said = probe.lines.joinIntoString("\n");

    EXPECT_TRUE(said.contains("outside: tooltip window none")) << output;
    EXPECT_TRUE(said.contains("inside: tip shown \"Information about this plugin\"")) << output;
    EXPECT_TRUE(said.contains("left: tooltip window gone")) << output;
    EXPECT_EQ(probe.run.exitCode, 0) << output;
}

} // namespace
