/*
 * Tests the service over the two global crossover parameters, low-mid and mid-high. It checks that
 * the service reads them, that it judges their order (including not-a-number values), and that
 * reset returns both to their defaults in one fixed sequence of host gestures. It also checks that
 * the service announces host moves and, after a wrapper is replaced, follows only the new one. A
 * death test checks that looking up a missing group or global position in the parameter tree stops
 * the program.
 */
#include "MultibandModelFixture.h"

#include "UI_Multiband/Sources/Services/FrequencyService.h"

#include <cmath>
#include <limits>

namespace kelvane
{
namespace
{

using UI_Multiband::FrequencyService;
using Event = test::ListeningHost;

struct FrequencyServiceTest : test::MultibandModelTest
{
    // Reaches the processor's parameters directly, so tests can change them behind the service's
    // back and compare indices with its wrappers.
    juce::RangedAudioParameter& lowMid() { return bench.processor().global(GlobalParameterType::lowMidFreq); }
    juce::RangedAudioParameter& midHigh()
    {
        return bench.processor().global(GlobalParameterType::midHighFreq);
    }
};

TEST_F(FrequencyServiceTest, ReadsTheTwoCrossoversOfTheGlobalGroup)
{
    FrequencyService service(*model);
    EXPECT_EQ(service.lowMidFreq()->parameterIndex(), lowMid().getParameterIndex());
    EXPECT_EQ(service.midHighFreq()->parameterIndex(), midHigh().getParameterIndex());
    // Fresh parameters start at their defaults: 200 for low-mid and 2000 for mid-high in ranged
    // units.
    EXPECT_FLOAT_EQ(service.lowMidFreq()->rangedValue(), 200.0f);
    EXPECT_FLOAT_EQ(service.midHighFreq()->rangedValue(), 2000.0f);
}

TEST_F(FrequencyServiceTest, InvalidWhileLowMidLiesStrictlyAboveMidHighOrEitherIsNotANumber)
{
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* name;
        float lowMid, midHigh;
        bool invalid;
    };
    // Equal crossovers count as valid; only low-mid strictly above mid-high, or a not-a-number on
    // either side, is invalid.
    const Case cases[] = {
        {"below", 0.3f, 0.6f, false},
        {"equal", 0.5f, 0.5f, false},
        {"above", 0.61f, 0.6f, true},
        {"far above", 1.0f, 0.0f, true},
        {"low-mid not a number", nan, 0.2f, true},
        {"mid-high not a number", 0.8f, nan, true},
        {"neither a number", nan, nan, true},
    };
    FrequencyService service(*model);
    for (const auto& c : cases)
    {
        // Set the way a careless host would: straight into the parameters.
        lowMid().setValue(c.lowMid);
        midHigh().setValue(c.midHigh);
        // Confirms that each not-a-number reached the parameter, so the case tests the value it
        // names.
        ASSERT_EQ(std::isnan(lowMid().getValue()), std::isnan(c.lowMid)) << c.name;
        ASSERT_EQ(std::isnan(midHigh().getValue()), std::isnan(c.midHigh)) << c.name;
        EXPECT_EQ(service.isInvalid(), c.invalid) << c.name;
    }
}

TEST_F(FrequencyServiceTest, OrderIsJudgedOnNormalisedValues)
{
    FrequencyService service(*model);
    // Low-mid at 5000 over mid-high at 4000 is invalid; raising mid-high to 5000 makes them equal
    // and valid again.
    service.lowMidFreq()->setRangedValueNotifyingHost(5000.0f);
    service.midHighFreq()->setRangedValueNotifyingHost(4000.0f);
    EXPECT_TRUE(service.isInvalid());
    service.midHighFreq()->setRangedValueNotifyingHost(5000.0f);
    EXPECT_FALSE(service.isInvalid());
}

TEST_F(FrequencyServiceTest, ResetPutsBothToTheirDefaultsInsideTheirOwnGestures)
{
    const int low = lowMid().getParameterIndex();
    const int high = midHigh().getParameterIndex();
    const float lowDefault = lowMid().getDefaultValue();
    const float highDefault = midHigh().getDefaultValue();
    ASSERT_LT(lowDefault, highDefault);
    // Both gestures open, both values are sent, then both close, in this exact order.
    const std::vector<Event::Event> expected{
        Event::begin(low), Event::begin(high), Event::value(low, lowDefault), Event::value(high, highDefault),
        Event::end(low),   Event::end(high)};

    // Out of order, not a number, valid but moved, and already at the defaults: always
    // the same six calls, and always back to a valid pair.
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    struct Start
    {
        float lowMid, midHigh;
        bool invalid;
    };
    // The final start is already at the defaults: reset still sends all six events rather than
    // skipping unchanged values.
    const Start starts[] = {{0.9f, 0.1f, true}, {nan, 0.9f, true},   {0.1f, nan, true},
                            {nan, nan, true},   {0.1f, 0.9f, false}, {lowDefault, highDefault, false}};
    FrequencyService service(*model);
    for (const auto& [lowStart, highStart, invalidBefore] : starts)
    {
        lowMid().setValueNotifyingHost(lowStart);
        midHigh().setValueNotifyingHost(highStart);
        ASSERT_EQ(service.isInvalid(), invalidBefore) << lowStart << ", " << highStart;
        host.clear();

        service.resetFrequencies();

        EXPECT_EQ(host.events(), expected) << lowStart << ", " << highStart;
        EXPECT_FLOAT_EQ(lowMid().getValue(), lowDefault);
        EXPECT_FLOAT_EQ(midHigh().getValue(), highDefault);
        EXPECT_FALSE(service.isInvalid());
    }
}

TEST_F(FrequencyServiceTest, AnnouncesWhenTheHostMovesEitherCrossover)
{
    FrequencyService service(*model);
    int announcements = 0;
    // The subscription lives as long as this variable; each announcement adds to the counter.
    auto subscription = service.objectWillChange.sink([&] { ++announcements; });
    EXPECT_FALSE(service.isInvalid());

    // Mid-high at 0.1 falls below low-mid's default, so the order turns invalid; moving low-mid to
    // 0.05 brings it back below and valid.
    midHigh().setValueNotifyingHost(0.1f);
    ASSERT_TRUE(test::pumpUntil([&] { return announcements > 0; }));
    EXPECT_TRUE(service.isInvalid());

    announcements = 0;
    lowMid().setValueNotifyingHost(0.05f);
    ASSERT_TRUE(test::pumpUntil([&] { return announcements > 0; }));
    EXPECT_FALSE(service.isInvalid());

    // A replacement announces, and is followed from the next read on, the old one no more.
    announcements = 0;
    auto replaced = service.lowMidFreq();
    // Replacing the wrapper announces once right away, and the service then hands out the new
    // wrapper.
    service.setLowMidFreq(
        UI_Multiband::ParameterTree::globalFloatParameter(*model, UI_Multiband::ParameterTree::lowMidFreq));
    EXPECT_EQ(announcements, 1);
    EXPECT_NE(service.lowMidFreq(), replaced);
    announcements = 0;
    lowMid().setValueNotifyingHost(0.5f);
    ASSERT_TRUE(test::pumpUntil([&] { return announcements > 0; }));
    test::pumpPending();
    // After the queue is drained, one host move gives exactly one announcement, so the replaced
    // wrapper no longer reaches the service.
    EXPECT_EQ(announcements, 1) << "only the wrapper held now is followed";
}

TEST(FrequencyServiceDeathTest, ATreeWithoutTheGroupPositionStopsTheProgram)
{
    test::MultibandFactoryInstalled factory;
    // Builds its own factory and bench with no signal playing, outside the fixture, so each death
    // check runs against a plain model.
    test::MultibandTestBench bench{test::MultibandTestBench::Options{.playSignal = false}};
    UI_Multiband::ProcessorModel model(bench.processorObject());
    // Position 4 matches neither a group nor a global parameter, and each lookup stops the program
    // with its own message.
    EXPECT_DEATH(UI_Multiband::ParameterTree::groupParameters(model, 4), "no such group");
    EXPECT_DEATH(UI_Multiband::ParameterTree::globalFloatParameter(model, 4), "no such global parameter");
}

} // namespace
} // namespace kelvane
