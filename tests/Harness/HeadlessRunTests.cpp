#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

namespace
{

bool onPath(const juce::String& program)
{
    juce::ChildProcess which;
    return which.start("which " + program) && which.waitForProcessToFinish(5000) && which.getExitCode() == 0;
}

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
    juce::uint32 exitCode = 1;
    for (int attempt = 0; attempt < 2 && exitCode != 0; ++attempt)
    {
        juce::ChildProcess process;
        ASSERT_TRUE(process.start(juce::StringArray{"xvfb-run", "-a", self.getFullPathName(), filter}));
        output = process.readAllProcessOutput();
        ASSERT_TRUE(process.waitForProcessToFinish(120000));
        exitCode = process.getExitCode();
    }

    EXPECT_EQ(exitCode, 0u) << output;
    EXPECT_TRUE(output.contains("[  PASSED  ]")) << output;
    EXPECT_FALSE(output.contains("X Error")) << output;
    EXPECT_FALSE(output.contains("[  FAILED  ]")) << output;
}

} // namespace
