#include "support/WindowTestSupport.h"

#include <gtest/gtest.h>

namespace
{

// The plug-in clients' message thread, as a plug-in runs it before a host attaches its run
// loop, in a probe of its own: this process already has a message thread. What the probe
// said, its lines without their prefix.
juce::StringArray messageThreadProbeSays(const juce::String& mode, kelvane::test::ProgramRun& run)
{
    const auto probe = juce::File::getSpecialLocation(juce::File::currentExecutableFile)
                           .getSiblingFile("PluginMessageThreadProbe");
    run = kelvane::test::runWithDeadline({probe.getFullPathName(), mode}, std::chrono::seconds(60));
    juce::StringArray lines;
    for (const auto& line : juce::StringArray::fromLines(run.output))
        if (line.startsWith("message thread: "))
            lines.add(line.fromFirstOccurrenceOf(": ", false, false));
    return lines;
}

// It sleeps until there is work: an fd that another thread registers meanwhile must end that
// sleep, with no message posted to help.
TEST(PluginMessageThreadTest, AnFdRegisteredFromAnotherThreadWhileItSleepsIsServed)
{
    kelvane::test::ProgramRun run;
    const auto said = messageThreadProbeSays("new-fd", run);
    EXPECT_TRUE(said.contains("asleep")) << run.output;
    EXPECT_TRUE(said.contains("fd served")) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

// Without its wake-up socket pair nobody can end its sleep: it must still stop when asked
// (a host unloading the plug-in waits for it).
TEST(PluginMessageThreadTest, WithoutItsWakeUpPairItStillStops)
{
    kelvane::test::ProgramRun run;
    const auto said = messageThreadProbeSays("no-wake-up-pair", run);
    EXPECT_TRUE(said.contains("wake-up pairs refused 1")) << run.output;
    EXPECT_TRUE(said.contains("message delivered")) << run.output;
    EXPECT_TRUE(said.contains("stopped")) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

} // namespace
