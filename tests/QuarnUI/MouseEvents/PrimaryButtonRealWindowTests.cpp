#include "support/WindowTestSupport.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

namespace
{

using kelvane::test::onPath;

// Pop-up menus in a real X window on a private Xvfb display, clicked by
// xdotool. Their entries can only be picked there: without a display the
// process is never in front, and the framework closes its menus at once. A
// right or middle click on an entry picks nothing; the primary button picks
// it. The typing field keeps its caret and selection under a right or middle
// click, and its right-click opens the framework's cut, copy and paste menu,
// whose entries the primary button picks: a right press held and released on
// "Cut" cuts nothing.
TEST(PrimaryButtonRealWindow, MenuEntriesArePickedWithThePrimaryButtonOnly)
{
    if (!onPath("xvfb-run") || !onPath("xdotool"))
        GTEST_SKIP() << "needs xvfb-run and xdotool (scripts/setup installs them)";

    const auto probe = kelvane::test::runProbeOnXvfb("MenuWindowProbe", "click ");
    const auto& output = probe.run.output;
    ASSERT_FALSE(probe.run.timedOut) << output;

    const juce::StringArray expected{
        "styled menu, right button on an entry: picked nothing",
        "styled menu, middle button on an entry: picked nothing",
        "styled menu, left button on an entry: picked Mid",
        "choice menu, right button on an entry: picked nothing",
        "choice menu, middle button on an entry: picked nothing",
        "choice menu, left button on an entry: picked On",
        "typing field, right button: caret 3, selection 1-3, menu open",
        "typing field, middle button: caret 3, selection 1-3, no menu",
        "typing field, right button held and released on Cut: text 1234.5, menu closed",
        "typing field, left button on Cut: text 14.5, menu closed",
    };
    EXPECT_EQ(probe.lines.joinIntoString("\n").toStdString(), expected.joinIntoString("\n").toStdString())
        << output;
    // A clean exit: under the sanitizers a report ends it otherwise.
    EXPECT_EQ(probe.run.exitCode, 0) << output;
}

} // namespace
