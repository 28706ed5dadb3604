#include "support/WindowTestSupport.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

namespace
{

using kelvane::test::onPath;

// A float panel in a real X window on a private Xvfb display, dragged, double-clicked
// and typed into by xdotool: the whole path from the X server to the parameter calls,
// keyboard focus of the typing field included.
TEST(ParameterPanelRealWindow, DragDoubleClickAndTypingReachTheParameter)
{
    if (!onPath("xvfb-run") || !onPath("xdotool"))
        GTEST_SKIP() << "needs xvfb-run and xdotool (scripts/setup installs them)";

    const auto folder =
        juce::File::getSpecialLocation(juce::File::currentExecutableFile).getParentDirectory();
    const auto probe = folder.getChildFile("ParameterPanelWindowProbe");
    ASSERT_TRUE(probe.existsAsFile());
    const auto picture = folder.getChildFile("ui-artefacts").getChildFile("float-panel-real-window.png");
    picture.getParentDirectory().createDirectory();

    // xvfb-run -a can lose a race for a display number with another run starting
    // at the same moment: one more try then.
    juce::String output;
    juce::StringPairArray actions;
    juce::uint32 exitCode = 0;
    for (int attempt = 0; attempt < 2 && actions.size() == 0; ++attempt)
    {
        const auto run = kelvane::test::runWithDeadline(
            {"xvfb-run", "-a", "-s", "-screen 0 800x600x24", probe.getFullPathName(), picture.getFullPathName()},
            std::chrono::seconds(90));
        output = run.output;
        ASSERT_FALSE(run.timedOut) << output;
        exitCode = static_cast<juce::uint32>(run.exitCode);
        for (const auto& line : juce::StringArray::fromLines(output))
            if (line.startsWith("action "))
                actions.set(line.fromFirstOccurrenceOf("action ", false, false)
                                .upToFirstOccurrenceOf(":", false, false),
                            line.fromFirstOccurrenceOf(": ", false, false));
    }

    // From a quarter to half way: one gesture, the values in between depend on the pointer's steps.
    const auto drag = actions["drag"];
    EXPECT_TRUE(drag.startsWith("begin, set 0.2500, ") && drag.endsWith("set 0.5000, end")) << output;
    EXPECT_EQ(actions["double-click"], "begin, set 0.5000, end, begin, set 0.5000, setDefault, end")
        << output;
    EXPECT_EQ(actions["typed"], "set 0.4000") << output;
    EXPECT_TRUE(picture.existsAsFile());
    EXPECT_EQ(exitCode, 0u) << output;
}

} // namespace
