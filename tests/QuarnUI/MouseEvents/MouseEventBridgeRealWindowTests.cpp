#include "support/WindowTestSupport.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

namespace
{

using kelvane::test::onPath;

// The bridge in a real X window on a private Xvfb display, clicked by
// xdotool: the framework's own event path from the X server on.
TEST(MouseEventBridgeRealWindow, ClicksFromTheXServerReachTheCallbacksAsDecided)
{
    if (!onPath("xvfb-run") || !onPath("xdotool"))
        GTEST_SKIP() << "needs xvfb-run and xdotool (scripts/setup installs them)";

    const auto probe = kelvane::test::runProbeOnXvfb("BridgeWindowProbe", "gesture ");
    const auto& output = probe.run.output;
    ASSERT_FALSE(probe.run.timedOut) << output;
    const auto& gestures = probe.lines;

    // Pressed at (50, 25) in a 200 x 100 view: a quarter across, three quarters up.
    const juce::String p = "@0.25,0.75";
    const juce::StringArray expected{
        "down" + p + " drag" + p + " click" + p + " up" + p,
        "down" + p + " drag" + p + " command" + p,
        "down" + p + " drag" + p + " click" + p + " up" + p + " down" + p + " drag" + p + " double" + p +
            " up" + p,
        "down" + p + " drag" + p + " click" + p + " up" + p,
        "down" + p + " drag" + p + " command" + p + " down" + p + " drag" + p + " double" + p + " up" + p,
    };
    EXPECT_EQ(gestures, expected) << output;
    // A clean exit: under the sanitizers a report ends it otherwise.
    EXPECT_EQ(probe.run.exitCode, 0) << output;
}

} // namespace
