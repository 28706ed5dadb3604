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

    const auto probe =
        juce::File::getSpecialLocation(juce::File::currentExecutableFile).getSiblingFile("BridgeWindowProbe");
    ASSERT_TRUE(probe.existsAsFile());

    // xvfb-run -a can lose a race for a display number with another run
    // starting at the same moment: one more try then.
    juce::String output;
    juce::StringArray gestures;
    for (int attempt = 0; attempt < 2 && gestures.isEmpty(); ++attempt)
    {
        const auto run = kelvane::test::runWithDeadline(
            {"xvfb-run", "-a", "-s", "-screen 0 800x600x24", probe.getFullPathName()}, std::chrono::seconds(90));
        output = run.output;
        ASSERT_FALSE(run.timedOut) << output;
        for (const auto& line : juce::StringArray::fromLines(output))
            if (line.startsWith("gesture "))
                gestures.add(line.fromFirstOccurrenceOf("gesture ", false, false));
    }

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
}

} // namespace
