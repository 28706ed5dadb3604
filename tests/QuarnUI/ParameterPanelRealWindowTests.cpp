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
    const auto picture = folder.getChildFile("ui-artefacts").getChildFile("float-panel-real-window.png");
    picture.getParentDirectory().createDirectory();

    const auto probe =
        kelvane::test::runProbeOnXvfb("ParameterPanelWindowProbe", "action ", {picture.getFullPathName()});
    const auto& output = probe.run.output;
    ASSERT_FALSE(probe.run.timedOut) << output;
    const auto exitCode = static_cast<juce::uint32>(probe.run.exitCode);
    juce::StringPairArray actions;
    for (const auto& line : probe.lines)
        actions.set(line.upToFirstOccurrenceOf(":", false, false),
                    line.fromFirstOccurrenceOf(": ", false, false));

    // From a quarter to half way: one gesture, the values in between depend on the pointer's steps.
    const auto drag = actions["drag"];
    EXPECT_TRUE(drag.startsWith("begin, set 0.2500, ") && drag.endsWith("set 0.5000, end")) << output;
    EXPECT_EQ(actions["double-click"], "begin, set 0.5000, end, begin, set 0.5000, setDefault, end")
        << output;
    EXPECT_EQ(actions["typed"], "set 0.4000") << output;
    // The typing field lives only while typing: at rest nothing asks the X
    // server for the pointer.
    EXPECT_EQ(actions["at rest before typing"], "0 text editors, pointer poll stopped") << output;
    EXPECT_EQ(actions["at rest after typing"], "0 text editors, pointer poll stopped") << output;
    EXPECT_TRUE(picture.existsAsFile());
    EXPECT_EQ(exitCode, 0u) << output;
}

} // namespace
