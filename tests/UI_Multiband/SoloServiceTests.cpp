/*
 * Tests SoloService, which gives each of the Low, Mid and High tabs a band object over its own
 * mute and bypass and over the other two bands' mutes. A band counts as soloed when both other
 * bands are muted, and its bypass is disabled when it is muted together with another band.
 * Toggling solo or bypass writes to the engine inside host gestures, which the fixture's
 * ListeningHost records in order. Mutes are written through the bench as 0 or 1 and read back as 0
 * or 1.
 */
#include "MultibandModelFixture.h"

#include "UI_Multiband/Sources/Services/SoloService.h"

#include <array>
#include <cmath>

namespace kelvane
{
namespace
{

using UI_Multiband::SoloService;
using UI_Multiband::SoloServiceBand;
using Tab = UI_Multiband::TabState::Tab;
using Event = test::ListeningHost;
using Mutes = std::array<int, 3>; // Low, Mid, High

struct SoloServiceTest : test::MultibandModelTest
{
    void setMutes(const Mutes& mutes)
    {
        // Each write notifies the host. The recorded events are cleared afterwards so that a test
        // sees only what the service itself sends.
        for (int band = 0; band < 3; ++band)
            mute(band).setValueNotifyingHost(static_cast<float>(mutes[static_cast<std::size_t>(band)]));
        host.clear();
    }

    Mutes mutes()
    {
        Mutes result{};
        for (int band = 0; band < 3; ++band)
        {
            const auto value = mute(band).getValue();
            // Mutes are switches, so any value other than exactly 0 or 1 fails here rather than
            // being rounded.
            EXPECT_TRUE(value == 0.0f || value == 1.0f) << "band " << band << " mute " << value;
            result[static_cast<std::size_t>(band)] = value == 1.0f ? 1 : 0;
        }
        return result;
    }

    int muteIndex(int band) { return mute(band).getParameterIndex(); }
};

TEST_F(SoloServiceTest, EachBandReadsItsOwnAndTheOtherBandsParametersInTreeOrder)
{
    SoloService service(model);
    struct Case
    {
        Tab name;
        int own, first, second;
    };
    // The other bands come in tree order: Mid's are Low then High, and High's are Low then Mid.
    const Case cases[] = {{Tab::low, 0, 1, 2}, {Tab::mid, 1, 0, 2}, {Tab::high, 2, 0, 1}};
    for (const auto& c : cases)
    {
        const auto& band = service.band(c.name);
        EXPECT_EQ(band->name(), c.name);
        EXPECT_EQ(band->bandMute()->parameterIndex(), muteIndex(c.own));
        EXPECT_EQ(band->bandBypass()->parameterIndex(), bypass(c.own).getParameterIndex());
        EXPECT_EQ(band->otherBand1Mute()->parameterIndex(), muteIndex(c.first));
        EXPECT_EQ(band->otherBand2Mute()->parameterIndex(), muteIndex(c.second));
    }
    EXPECT_EQ(service.low(), service.band(Tab::low));
    EXPECT_EQ(service.high(), service.band(Tab::high));
    // Every wrapper has a listener of its own, even over the same engine parameter.
    EXPECT_NE(service.low()->otherBand1Mute(), service.mid()->bandMute());
    // Low's view of Mid's mute and Mid's own mute wrap the same engine parameter, yet they are
    // different wrappers with different listeners.
    EXPECT_NE(service.low()->otherBand1Mute()->paramListener(), service.mid()->bandMute()->paramListener());
}

TEST_F(SoloServiceTest, SoloAndDisabledBypassFollowEveryCombinationOfMutes)
{
    struct Row
    {
        Mutes mutes;
        std::array<bool, 3> isSolo;
        std::array<bool, 3> disableBypass;
    };
    // A band is soloed when both other bands are muted, whatever its own mute, so all three are
    // soloed at 111. Its bypass is disabled when another band is soloed, which is the same as it
    // being muted together with at least one other band; a single muted band disables nothing.
    const Row rows[] = {
        {{0, 0, 0}, {false, false, false}, {false, false, false}},
        {{1, 0, 0}, {false, false, false}, {false, false, false}},
        {{0, 1, 0}, {false, false, false}, {false, false, false}},
        {{0, 0, 1}, {false, false, false}, {false, false, false}},
        {{0, 1, 1}, {true, false, false}, {false, true, true}},
        {{1, 0, 1}, {false, true, false}, {true, false, true}},
        {{1, 1, 0}, {false, false, true}, {true, true, false}},
        {{1, 1, 1}, {true, true, true}, {true, true, true}},
    };
    SoloService service(model);
    for (const auto& row : rows)
    {
        setMutes(row.mutes);
        for (const auto tab : UI_Multiband::TabState::allTabs)
        {
            const auto i = static_cast<std::size_t>(tab);
            SCOPED_TRACE(::testing::Message()
                         << "mutes " << row.mutes[0] << row.mutes[1] << row.mutes[2] << " band " << i);
            EXPECT_EQ(service.band(tab)->isSolo(), row.isSolo[i]);
            EXPECT_EQ(service.band(tab)->disableBypass(), row.disableBypass[i]);
        }
    }
}

TEST_F(SoloServiceTest, ToggleSoloMovesTheMutesAsTheHostSeesThem)
{
    struct Row
    {
        Mutes before;
        Tab band;
        Mutes after;
    };
    // If the band is already soloed, the click unmutes all three; otherwise it unmutes its own
    // band and mutes the other two. For example, soloing Low from 110: Low is not soloed because
    // High is unmuted, so the result is 011.
    const Row rows[] = {
        {{0, 0, 0}, Tab::low, {0, 1, 1}},  {{0, 1, 1}, Tab::low, {0, 0, 0}},
        {{0, 1, 1}, Tab::mid, {1, 0, 1}},  {{0, 1, 1}, Tab::high, {1, 1, 0}},
        {{1, 0, 0}, Tab::low, {0, 1, 1}},  {{0, 0, 1}, Tab::mid, {1, 0, 1}},
        {{1, 1, 1}, Tab::low, {0, 0, 0}},  {{1, 1, 1}, Tab::mid, {0, 0, 0}},
        {{1, 1, 1}, Tab::high, {0, 0, 0}}, {{1, 0, 1}, Tab::mid, {0, 0, 0}},
        {{1, 1, 0}, Tab::high, {0, 0, 0}}, {{1, 1, 0}, Tab::low, {0, 1, 1}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(::testing::Message() << "before " << row.before[0] << row.before[1] << row.before[2]
                                          << " solo " << UI_Multiband::TabState::rawValue(row.band));
        setMutes(row.before);
        for (int band = 0; band < 3; ++band)
            bypass(band).setValueNotifyingHost(band == 1 ? 1.0f : 0.0f);
        host.clear();

        // A fresh service is built for each row, after the mutes are set.
        SoloService service(model);
        const auto& soloed = service.band(row.band);
        soloed->toggleSolo();

        EXPECT_EQ(mutes(), row.after);
        EXPECT_NE(mutes(), (Mutes{1, 1, 1})) << "a solo click never leaves every band muted";
        const auto own = static_cast<int>(row.band);
        const auto [first, second] = SoloServiceBand::otherBands(row.band);
        const int a = muteIndex(own), b = muteIndex(static_cast<int>(first)),
                  c = muteIndex(static_cast<int>(second));
        // Both other bands always end with the same mute, so the first one's value stands for
        // both.
        const auto others = static_cast<float>(row.after[static_cast<std::size_t>(first)]);
        // All three mutes are written inside one set of gestures: every begin, then the values
        // with the own band at 0, then every end. That makes nine events per click.
        const std::vector<Event::Event> expected{
            Event::begin(a),       Event::begin(b),         Event::begin(c),
            Event::value(a, 0.0f), Event::value(b, others), Event::value(c, others),
            Event::end(a),         Event::end(b),           Event::end(c)};
        EXPECT_EQ(host.events(), expected);
        // Solo never touches a bypass.
        for (int band = 0; band < 3; ++band)
            EXPECT_EQ(bypass(band).getValue(), band == 1 ? 1.0f : 0.0f);
    }
}

TEST_F(SoloServiceTest, TurningASoloOffUnmutesBandsTheHostHadMutedBefore)
{
    // High was muted by the host before Low was soloed, yet turning the solo off unmutes it too;
    // the earlier state is not kept.
    setMutes({0, 0, 1});
    SoloService service(model);
    service.low()->toggleSolo();
    EXPECT_EQ(mutes(), (Mutes{0, 1, 1}));
    EXPECT_TRUE(service.low()->isSolo());
    service.low()->toggleSolo();
    EXPECT_EQ(mutes(), (Mutes{0, 0, 0}));
    EXPECT_TRUE(host.everyValueInsideAGesture());
    // Two clicks of nine events each.
    EXPECT_EQ(host.events().size(), 18u);
}

TEST_F(SoloServiceTest, ToggleBypassFlipsOnlyTheBandsBypassInsideOneGesture)
{
    setMutes({1, 0, 1}); // Mid soloed: Low's and High's bypass switches are disabled
    SoloService service(model);
    // Low is muted along with High, so its bypass is disabled, yet toggleBypass below still
    // writes.
    ASSERT_TRUE(service.low()->disableBypass());

    // The service does not look at disableBypass: only the tab keeps the click away.
    service.low()->toggleBypass();
    const auto index = bypass(0).getParameterIndex();
    EXPECT_EQ(bypass(0).getValue(), 1.0f);
    service.low()->toggleBypass();
    EXPECT_EQ(bypass(0).getValue(), 0.0f);
    // Each toggle is its own begin, value and end on Low's bypass alone.
    const std::vector<Event::Event> expected{Event::begin(index),       Event::value(index, 1.0f),
                                             Event::end(index),         Event::begin(index),
                                             Event::value(index, 0.0f), Event::end(index)};
    EXPECT_EQ(host.events(), expected);
    EXPECT_EQ(mutes(), (Mutes{1, 0, 1})) << "bypass never touches a mute";
    EXPECT_EQ(bypass(1).getValue(), 0.0f);
    EXPECT_EQ(bypass(2).getValue(), 0.0f);
}

TEST_F(SoloServiceTest, OnlyExactlyOneCountsAsOn)
{
    // The engine's switches are on/off parameters; a continuous parameter of the
    // band stands in for a switch at values in between.
    auto& stand = bench.processor().global(GlobalParameterType::lowMidFreq);
    // The test relies on the third parameter of tree group 0 being the lowMidFreq parameter it
    // moves, so that setting stand moves standIn.
    auto standIn = UI_Multiband::ParameterTree::groupParameters(*model, 0)[2];
    SoloService service(model);
    const auto& low = service.low();

    const float values[] = {0.5f, 0.999f, 0.0f, 1.0f};
    for (const auto value : values)
    {
        stand.setValueNotifyingHost(value);
        ASSERT_NEAR(stand.getValue(), value, 1.0e-4f);
        // Only a value of exactly 1 counts as on; 0.999 and 0.5 are off.
        EXPECT_EQ(SoloServiceBand::isOn(*standIn), stand.getValue() == 1.0f) << value;
    }

    stand.setValueNotifyingHost(0.5f);
    // With both other mutes at 0.5, neither counts as muted, so Low is not soloed. With its own
    // mute also at 0.5, nothing disables its bypass.
    low->setOtherBand1Mute(standIn);
    low->setOtherBand2Mute(standIn);
    EXPECT_FALSE(low->isSolo());
    low->setBandMute(standIn);
    EXPECT_FALSE(low->disableBypass());

    low->setBandBypass(standIn);
    low->toggleBypass();
    EXPECT_EQ(stand.getValue(), 1.0f) << "a bypass at 0.5 is off, so toggling turns it on";
    low->toggleBypass();
    EXPECT_EQ(stand.getValue(), 0.0f);
}

TEST_F(SoloServiceTest, ABandAnnouncesWhenAParameterItReadChanges)
{
    SoloService service(model);
    const auto& low = service.low();
    int announcements = 0;
    // The count is reset after setup, so only changes made after that point are counted.
    auto subscription = low->objectWillChange.sink([&] { ++announcements; });

    setMutes({0, 1, 0});
    test::pumpPending();
    announcements = 0;
    EXPECT_FALSE(low->isSolo()); // reads both other mutes: Mid is on
    // Muting High leaves both of Low's other bands muted, so Low is soloed once the announcement
    // arrives.
    mute(2).setValueNotifyingHost(1.0f);
    ASSERT_TRUE(test::pumpUntil([&] { return announcements > 0; }));
    EXPECT_TRUE(low->isSolo());

    announcements = 0;
    service.mid()->toggleSolo(); // another band's tab writes: Low's tab hears it
    ASSERT_TRUE(test::pumpUntil([&] { return announcements > 0; }));
    EXPECT_FALSE(low->isSolo());
    // Mid's solo went from 011 to 101, so Low is not soloed, and it is muted together with High,
    // which disables its bypass.
    EXPECT_TRUE(low->disableBypass());
}

} // namespace
} // namespace kelvane
