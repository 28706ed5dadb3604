/*
 * Checks that the auto-updater drives its readers from a display link, and checks the display link
 * manager and the real threaded link on their own. A tick never reads on the link's thread. It
 * posts one block to the message thread, and that block updates every reader in list order with a
 * minimum of 1024 readable samples. Releasing the updater stops the link, and any blocks still
 * queued then do nothing. The manual-link tests tick by hand and then pump the message loop. The
 * real-link tests poll against a five-second deadline.
 */
#include "QuarnUI/FakeTap.h"
#include "QuarnUI/ManualDisplayLink.h"

#include "QuarnUI/Sources/Services/CVDisplayLinkManager.h"
#include "QuarnUI/Sources/Services/TapReaderAutoUpdater.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

namespace kelvane::test
{
namespace
{

using Reader = QuarnUI::TapReader<FakeTap, PlainBuffer>;
using Updater = QuarnUI::TapReaderAutoUpdater<FakeTap, PlainBuffer>;

// Two taps, each wrapped by its own reader built with makeZeros, plus the shared state of a
// hand-driven display link. The constructor and destructor drain the message queue, so each test
// starts and ends with no pending blocks.
struct TapReaderAutoUpdaterTest : ::testing::Test
{
    std::shared_ptr<FakeTap> inputTap = std::make_shared<FakeTap>();
    std::shared_ptr<FakeTap> outputTap = std::make_shared<FakeTap>();
    std::shared_ptr<Reader> input = std::make_shared<Reader>(inputTap, makeZeros);
    std::shared_ptr<Reader> output = std::make_shared<Reader>(outputTap, makeZeros);
    std::shared_ptr<ManualDisplayLink::State> linkState = std::make_shared<ManualDisplayLink::State>();
    ManualDisplayLink* link = nullptr;

    TapReaderAutoUpdaterTest() { pumpPending(); }
    ~TapReaderAutoUpdaterTest() override { pumpPending(); }

    std::shared_ptr<Updater> make()
    {
        // The factory stores the link it creates in `link`, which is why tests assert it is
        // non-null before ticking it.
        return Updater::create({input, output}, ManualDisplayLink::factory(linkState, &link));
    }
};

TEST_F(TapReaderAutoUpdaterTest, EveryRefreshPostsOneBlockThatUpdatesEveryReaderInListOrder)
{
    auto updater = make();
    ASSERT_NE(link, nullptr);
    EXPECT_TRUE(linkState->running); // started at once

    std::vector<std::string> order;
    // Subscribing delivers the current buffer at once, so those first entries are dropped by the
    // clear below.
    auto inputs = input->audioBufferPublisher().sink([&] { order.push_back("input"); });
    auto outputs = output->audioBufferPublisher().sink([&] { order.push_back("output"); });
    order.clear();

    inputTap->readable = 1024;
    outputTap->readable = 1024;
    // The tick only posts a block; the reads wait for the message loop to be pumped.
    link->tick();
    EXPECT_TRUE(order.empty()); // nothing happens on the link's thread
    EXPECT_EQ(inputTap->readAttempts, 0);
    pumpPending();
    EXPECT_EQ(order, (std::vector<std::string>{"input", "output"}));
    // The callback reported 0 here, unlike the generalError it answers without a context.
    EXPECT_EQ(linkState->lastResult, 0);

    // A stalled message thread finds one block per refresh, none merged.
    const auto before = inputTap->sizeQueries;
    // Three ticks before one pump give three separate blocks. The taps were drained by the first
    // read, so each block makes one size query and no read: 3 queries, and the output tap stays at
    // 1 read.
    for (int i = 0; i < 3; ++i)
        link->tick();
    pumpPending();
    EXPECT_EQ(inputTap->sizeQueries - before, 3); // nothing readable: one size test per block
    EXPECT_EQ(outputTap->readAttempts, 1);
    EXPECT_EQ(updater->readers().size(), 2u);
}

TEST_F(TapReaderAutoUpdaterTest, TheMinimumIs1024)
{
    auto updater = make();
    // 1023 is one short of the minimum, so only the output tap is read in the same block.
    inputTap->readable = 1023;
    outputTap->readable = 1024;
    link->tick();
    pumpPending();
    EXPECT_EQ(inputTap->readAttempts, 0);
    EXPECT_EQ(outputTap->readAttempts, 1);
}

TEST_F(TapReaderAutoUpdaterTest, ReleasingTheUpdaterStopsTheLinkAndQueuedBlocksDoNothing)
{
    auto updater = make();
    inputTap->readable = 4096;
    // Two blocks are queued before the release, but neither touches a tap once it runs.
    link->tick();
    link->tick();
    updater.reset();
    EXPECT_TRUE(linkState->stopped);
    EXPECT_FALSE(linkState->running);

    pumpPending();
    EXPECT_EQ(inputTap->sizeQueries, 1); // only the first buffer's, at the reader's creation
    // After the release, the fixture's pointer is the reader's only owner.
    EXPECT_EQ(input.use_count(), 1);     // the readers live on with their other owners
}

TEST_F(TapReaderAutoUpdaterTest, WithoutADisplayLinkNoReaderIsEverUpdated)
{
    // A factory that returns an empty pointer leaves the updater with no link, so no block is ever
    // posted.
    auto updater = Updater::create({input, output}, [] { return std::unique_ptr<DisplayLink>(); });
    EXPECT_FALSE(updater->displayLinkManager().hasDisplayLink());
    inputTap->readable = 4096;
    pumpPending();
    EXPECT_EQ(inputTap->readAttempts, 0);
}

TEST(CVDisplayLinkManagerTest, CallsItsFunctionPerRefreshAndAnswersAnErrorWithoutAContext)
{
    auto state = std::make_shared<ManualDisplayLink::State>();
    ManualDisplayLink* link = nullptr;
    int calls = 0;
    {
        // The manager forwards each tick of the manual link to its function.
        QuarnUI::CVDisplayLinkManager manager([&] { ++calls; }, ManualDisplayLink::factory(state, &link));
        EXPECT_TRUE(manager.hasDisplayLink());
        link->tick();
        link->tick();
        EXPECT_EQ(calls, 2);
        // With a null context the callback returns generalError and never calls the function, so
        // the count stays at 2.
        EXPECT_EQ(QuarnUI::CVDisplayLinkManager::displayLinkOutputCallback(*link, 0.0, 0.0, nullptr),
                  DisplayLink::generalError);
        EXPECT_EQ(calls, 2);
    }
    // Leaving the scope destroys the manager, which stops the link.
    EXPECT_TRUE(state->stopped); // stopped before the manager went
}

// The real clock: its own thread, at the display's rate, and silent once released.
TEST(ThreadDisplayLinkTest, TicksOnItsOwnThreadUntilReleased)
{
    // The reported refresh rate must fall between 1 and 1000 per second.
    const auto rate = DisplayLink::activeDisplayRefreshRate();
    EXPECT_GE(rate, 1.0);
    EXPECT_LE(rate, 1000.0);

    std::atomic<int> ticks{0};
    std::atomic<bool> onMessageThread{false};
    // Without a factory the manager uses the real threaded link. The function records whether any
    // tick ran on the message thread.
    auto manager = std::make_unique<QuarnUI::CVDisplayLinkManager>(
        [&]
        {
            if (juce::MessageManager::getInstance()->isThisTheMessageThread())
                onMessageThread = true;
            ++ticks;
        });
    ASSERT_TRUE(manager->hasDisplayLink());
    // Polls every 5 ms for three ticks, giving up after five seconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (ticks.load() < 3 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_GE(ticks.load(), 3);
    EXPECT_FALSE(onMessageThread.load());

    // Once the manager is gone, 50 ms pass without a single further tick.
    manager.reset();
    const auto afterRelease = ticks.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(ticks.load(), afterRelease);
}

TEST(ThreadDisplayLinkTest, ReleaseWaitsForARunningTickBeforeTheManagerIsFreed)
{
    std::atomic<bool> inTick{false};
    std::atomic<int> ticks{0};
    // Each tick sleeps 20 ms, so a release is very likely to land while a tick is running.
    auto manager = std::make_unique<QuarnUI::CVDisplayLinkManager>(
        [&]
        {
            inTick = true;
            ++ticks;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            inTick = false;
        });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!inTick.load() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    ASSERT_TRUE(inTick.load());
    // The reset must not return until the running tick has finished, which the check on inTick
    // below confirms.
    manager.reset();
    EXPECT_FALSE(inTick.load());
    const auto afterRelease = ticks.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    EXPECT_EQ(ticks.load(), afterRelease);
}

TEST(ThreadDisplayLinkTest, TheRealUpdaterReadsOnTheMessageThread)
{
    auto tap = std::make_shared<FakeTap>();
    auto reader = std::make_shared<Reader>(tap, makeZeros);
    // Without a factory the updater uses the real link, so the read happens once the message loop
    // is pumped.
    auto updater = Updater::create({reader});
    tap->readable = 2048;
    EXPECT_TRUE(pumpUntil([&] { return tap->readAttempts == 1; }));
    // All 2048 readable samples end up in the buffer.
    EXPECT_EQ(reader->currentAudioBuffer()[0].size(), 2048u);
    updater.reset();
    pumpPending();
}

} // namespace
} // namespace kelvane::test
