/*
 * Tests for the band parameter group, which takes one band's seven parameters from the multiband
 * model by fixed position and offers an accessor for each. Two groups of the same band see the
 * same values. Host changes are announced through `objectWillChange` only after a parameter has
 * been read through the group. Replacing a parameter moves the following to the new one, and a
 * list shorter than seven stops the program.
 */
#include "MultibandModelFixture.h"

#include "UI_Multiband/Sources/Models/BandParameterGroup.h"

namespace kelvane
{
namespace
{

using UI_Multiband::BandParameterGroup;
using Tab = UI_Multiband::TabState::Tab;

using BandParameterGroupTest = test::MultibandModelTest;

TEST_F(BandParameterGroupTest, EachBandReadsItsOwnGroupByFixedPositions)
{
    for (const auto tab : UI_Multiband::TabState::allTabs)
    {
        // A tab's raw value is the band index the processor uses: low is 0 and high is 2.
        const int band = static_cast<int>(tab);
        SCOPED_TRACE(UI_Multiband::TabState::rawValue(tab));
        auto group = BandParameterGroup::make(*model, tab);
        auto index = [&](BandParameterType type)
        { return bench.processor().band(band, type).getParameterIndex(); };

        ASSERT_EQ(group->parameters().size(), 7u);
        EXPECT_EQ(group->bypass()->parameterIndex(), index(BandParameterType::bypass));
        EXPECT_EQ(group->mute()->parameterIndex(), index(BandParameterType::mute));
        EXPECT_EQ(group->gain()->parameterIndex(), index(BandParameterType::gain));
        EXPECT_EQ(group->ambienceGain()->parameterIndex(), index(BandParameterType::ambienceGain));
        EXPECT_EQ(group->ambienceDelay()->parameterIndex(), index(BandParameterType::ambienceDelay));
        EXPECT_EQ(group->delayTime()->parameterIndex(), index(BandParameterType::delayTime));
        EXPECT_EQ(group->output()->parameterIndex(), index(BandParameterType::output));
        // The output parameter is a choice among three.
        EXPECT_EQ(group->output()->allValueStrings().size(), 3u);

        // Switches and the output choice are the very wrappers of the list; the four
        // continuous parameters are float forms of their own.
        EXPECT_EQ(group->bypass(), group->parameters()[0]);
        EXPECT_EQ(group->mute(), group->parameters()[1]);
        EXPECT_EQ(group->output(), group->parameters()[6]);
        // Gain is a separate float wrapper with a listener of its own, not the list's entry.
        EXPECT_NE(static_cast<const void*>(group->gain().get()), group->parameters()[2].get());
        EXPECT_NE(group->gain()->paramListener(), group->parameters()[2]->paramListener());
    }
}

TEST_F(BandParameterGroupTest, TwoGroupsOfOneBandSeeTheSameParameters)
{
    auto first = BandParameterGroup::make(*model, Tab::high);
    auto second = BandParameterGroup::make(*model, Tab::high);
    // The value is set in its ranged form. The processor stores it normalised, so it is converted
    // back before comparing.
    first->ambienceGain()->setRangedValueNotifyingHost(-6.0f);
    EXPECT_FLOAT_EQ(second->ambienceGain()->rangedValue(), -6.0f);
    EXPECT_FLOAT_EQ(
        bench.processor()
            .band(2, BandParameterType::ambienceGain)
            .convertFrom0to1(bench.processor().band(2, BandParameterType::ambienceGain).getValue()),
        -6.0f);
    // The mid band's ambience gain is untouched by the change to the high band.
    EXPECT_EQ(BandParameterGroup::make(*model, Tab::mid)->ambienceGain()->rangedValue(), 0.0f);
}

TEST_F(BandParameterGroupTest, AHostChangeOfAReadParameterIsAnnouncedByTheGroup)
{
    auto group = BandParameterGroup::make(*model, Tab::low);
    int announcements = 0;
    auto subscription = group->objectWillChange.sink([&] { ++announcements; });
    auto& delay = bench.processor().band(0, BandParameterType::ambienceDelay);

    // Forwarding starts with the first read through the group.
    delay.setValueNotifyingHost(0.2f);
    // Host notifications arrive asynchronously, so pending work is run before checking.
    test::pumpPending();
    EXPECT_EQ(announcements, 0);

    // This first read starts the forwarding, so the next change is announced.
    EXPECT_FLOAT_EQ(group->ambienceDelay()->normalizedValue(), 0.2f);
    delay.setValueNotifyingHost(0.0f);
    ASSERT_TRUE(test::pumpUntil([&] { return announcements > 0; }));

    // Another band's change is not this group's.
    (void)group->mute();
    test::pumpPending();
    announcements = 0;
    bench.processor().band(1, BandParameterType::ambienceDelay).setValueNotifyingHost(0.7f);
    test::pumpPending();
    EXPECT_EQ(announcements, 0);
}

TEST_F(BandParameterGroupTest, AReplacedParameterIsFollowedInsteadOfTheOldOne)
{
    auto group = BandParameterGroup::make(*model, Tab::low);
    int announcements = 0;
    auto subscription = group->objectWillChange.sink([&] { ++announcements; });
    (void)group->output();

    group->setOutput(BandParameterGroup::make(*model, Tab::high)->output());
    // The replacement is announced at once, without pumping.
    EXPECT_EQ(announcements, 1);
    EXPECT_EQ(group->output()->parameterIndex(),
              bench.processor().band(2, BandParameterType::output).getParameterIndex());

    announcements = 0;
    // The low band's output is no longer followed.
    bench.processor().band(0, BandParameterType::output).setValueNotifyingHost(0.5f);
    test::pumpPending();
    EXPECT_EQ(announcements, 0);
    bench.processor().band(2, BandParameterType::output).setValueNotifyingHost(0.5f);
    ASSERT_TRUE(test::pumpUntil([&] { return announcements > 0; }));
    // 0.5 falls on the middle of the three choices.
    EXPECT_EQ(group->output()->currentValueAsText(), "Direct Solo");
}

TEST(BandParameterGroupDeathTest, FewerThanSevenParametersStopTheProgram)
{
    test::MultibandFactoryInstalled factory;
    test::MultibandTestBench bench{test::MultibandTestBench::Options{.playSignal = false}};
    UI_Multiband::ProcessorModel model(bench.processorObject());
    auto global =
        UI_Multiband::ParameterTree::groupParameters(model, UI_Multiband::ParameterTree::globalGroup);
    // The global group holds fewer than seven parameters, so building a group from it stops the
    // program.
    EXPECT_DEATH(BandParameterGroup{global}, "seven parameters");
}

} // namespace
} // namespace kelvane
