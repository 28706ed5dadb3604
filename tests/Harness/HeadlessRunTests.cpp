#include "support/WindowTestSupport.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

namespace
{

using kelvane::test::onPath;

// CI runs without a display, so nothing else would notice: this executable run
// on an X display must stay headless. The chosen tests move the mouse over
// sliders, buttons and text in the shared test window, whose cursors once
// reached the X server for a window it never had and ended the process.
TEST(HeadlessRun, MouseTestsPassWhenTheEnvironmentHasADisplay)
{
    if (!onPath("xvfb-run"))
        GTEST_SKIP() << "needs xvfb-run (scripts/setup installs it)";

    const auto self = juce::File::getSpecialLocation(juce::File::currentExecutableFile);
    const juce::String filter =
        "--gtest_filter=SliderBase.*:CardsInteraction.*:TextEditable.*:CrossoverHandles.*";

    // xvfb-run -a can lose a race for a display number with another run starting
    // at the same moment: one more try then.
    juce::String output;
    int exitCode = 1;
    for (int attempt = 0; attempt < 2 && exitCode != 0; ++attempt)
    {
        const auto run =
            kelvane::test::runWithDeadline({"xvfb-run", "-a", self.getFullPathName(), filter}, std::chrono::seconds(130));
        output = run.output;
        exitCode = run.exitCode;
        ASSERT_FALSE(run.timedOut) << output;
    }

    EXPECT_EQ(exitCode, 0) << output;
    EXPECT_TRUE(output.contains("[  PASSED  ]")) << output;
    EXPECT_FALSE(output.contains("X Error")) << output;
    EXPECT_FALSE(output.contains("[  FAILED  ]")) << output;
}

} // namespace
