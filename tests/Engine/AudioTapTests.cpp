/*
 * Tests AudioTap, an input-only processor that lets each block pass unchanged and copies it into a
 * ring holding one second of audio, which a reader, possibly on another thread, reads and
 * discards. The tests cover the bus rules, the ring's capacity for normal and absurd sample rates,
 * sample order, and the dropping of the oldest samples when the reader falls behind. They also
 * check that a prepare replaces the ring while a reader keeps the old one, that channel-count
 * notices are sent synchronously, last registered first, that a reader survives concurrent
 * prepares, and that processBlock neither allocates nor locks.
 */
#include "Engine/AudioTap.h"

#include "support/RealtimeGuard.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace
{

using kelvane::AudioTap;

// The integer part of the value is the sample index and the fraction is the channel in sixteenths,
// so a sample read back shows both. For example, channel 1 at index 30 is 30.0625. With four bits
// spent on the fraction, values stay exact in float only while the index is below 2^20.
float signal(int ch, int i)
{
    return static_cast<float>(i) + static_cast<float>(ch) / 16.0f;
}

// firstIndex is the absolute index of the buffer's first sample, so consecutive blocks carry
// consecutive indexes.
void fill(juce::AudioBuffer<float>& buffer, int firstIndex)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample(ch, i, signal(ch, firstIndex + i));
}

// A layout with one input bus of the given set and no output bus.
juce::AudioProcessor::BusesLayout inputLayout(const juce::AudioChannelSet& set)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add(set);
    return layout;
}

// ASSERT_TRUE in a void helper returns only from the helper, so a rejected layout fails the test
// but the caller keeps running.
void prepare(AudioTap& tap, const juce::AudioChannelSet& set, double sampleRate = 48000.0,
             int blockSize = 512)
{
    ASSERT_TRUE(tap.setBusesLayout(inputLayout(set)));
    tap.prepareToPlay(sampleRate, blockSize);
}

void process(AudioTap& tap, juce::AudioBuffer<float>& buffer)
{
    juce::MidiBuffer midi;
    tap.processBlock(buffer, midi);
}

// Appends its name to a shared log and remembers the thread of its last notice, so tests can check
// both the order and the thread of notices.
class RecordingListener : public juce::ChangeListener
{
public:
    RecordingListener(std::vector<std::string>& logIn, std::string nameIn)
        : log(logIn), name(std::move(nameIn))
    {
    }

    void changeListenerCallback(juce::ChangeBroadcaster*) override
    {
        log.push_back(name);
        thread = std::this_thread::get_id();
    }

    std::vector<std::string>& log;
    std::string name;
    std::thread::id thread;
};

// Checks the tap's fixed properties and its state before the first prepare.
TEST(AudioTapTest, IsAnInputOnlyProcessorWithAOneSecondRing)
{
    AudioTap tap;
    EXPECT_EQ(tap.getName(), "AudioTap");
    ASSERT_EQ(tap.getBusCount(true), 1);
    EXPECT_EQ(tap.getBusCount(false), 0);
    EXPECT_EQ(tap.getBus(true, 0)->getName(), "Input");
    EXPECT_EQ(tap.getBus(true, 0)->getDefaultLayout(), juce::AudioChannelSet::stereo());
    EXPECT_FALSE(tap.getBus(true, 0)->isEnabledByDefault());
    EXPECT_FALSE(tap.acceptsMidi());
    EXPECT_FALSE(tap.hasEditor());

    // Before the first prepare.
    const auto ring = tap.getRingBuffer();
    EXPECT_EQ(ring->getNumChannels(), 0);
    // Before any prepare, the ring has no channels but a capacity of 44100, one second at 44.1
    // kHz.
    EXPECT_EQ(ring->getSize(), 44100);
    EXPECT_EQ(tap.getNumChannels(), 0);
    EXPECT_EQ(tap.getReadableSize(), 0);

    AudioTap other;
    // Each tap has its own id that stays the same, is not null and differs from another tap's.
    EXPECT_EQ(tap.getId(), tap.getId());
    EXPECT_NE(tap.getId(), other.getId());
    EXPECT_FALSE(tap.getId().isNull());
}

TEST(AudioTapTest, SupportsExactlyOneInputBusAndNoOutput)
{
    using Layout = juce::AudioProcessor::BusesLayout;
    const auto stereo = juce::AudioChannelSet::stereo();
    struct Case
    {
        const char* name;
        int inputs, outputs;
        bool supported;
    };
    // Only one input bus with no output bus is accepted. Missing, doubled or output buses are
    // refused.
    const Case cases[] = {
        {"one input", 1, 0, true},         {"no bus", 0, 0, false},      {"two inputs", 2, 0, false},
        {"input and output", 1, 1, false}, {"output only", 0, 1, false},
    };

    AudioTap tap;
    for (const auto& c : cases)
    {
        Layout layout;
        for (int i = 0; i < c.inputs; ++i)
            layout.inputBuses.add(stereo);
        for (int i = 0; i < c.outputs; ++i)
            layout.outputBuses.add(stereo);
        EXPECT_EQ(tap.isBusesLayoutSupported(layout), c.supported) << c.name;
    }
}

TEST(AudioTapTest, PrepareMakesARingOfTheBusChannelsHoldingOneSecond)
{
    struct Case
    {
        juce::AudioChannelSet set;
        double sampleRate;
        int channels, capacity;
    };
    // Capacity is one second at the given rate, rounded down, so 22050.7 Hz gives 22050 samples. A
    // disabled set gives a ring with no channels but full capacity.
    const Case cases[] = {
        {juce::AudioChannelSet::stereo(), 44100.0, 2, 44100},
        {juce::AudioChannelSet::stereo(), 48000.0, 2, 48000},
        {juce::AudioChannelSet::create5point1(), 96000.0, 6, 96000},
        {juce::AudioChannelSet::mono(), 22050.7, 1, 22050},
        {juce::AudioChannelSet::create7point1point4(), 192000.0, 12, 192000},
        {juce::AudioChannelSet::disabled(), 48000.0, 0, 48000},
        // Rates that are not positive numbers give a ring that holds nothing;
        // absurdly high ones a ring of bounded size.
        {juce::AudioChannelSet::stereo(), 0.0, 2, 0},
        {juce::AudioChannelSet::stereo(), -44100.0, 2, 0},
        {juce::AudioChannelSet::stereo(), std::numeric_limits<double>::quiet_NaN(), 2, 0},
        {juce::AudioChannelSet::stereo(), std::numeric_limits<double>::infinity(), 2, 0},
        {juce::AudioChannelSet::stereo(), 1.0e12, 2, AudioTap::maxCapacity},
    };

    for (const auto& c : cases)
    {
        AudioTap tap;
        prepare(tap, c.set, c.sampleRate, 256);
        const auto ring = tap.getRingBuffer();
        EXPECT_EQ(ring->getNumChannels(), c.channels) << c.sampleRate;
        EXPECT_EQ(ring->getSize(), c.capacity) << c.sampleRate;
        EXPECT_EQ(ring->getReadableSize(), 0);
        EXPECT_EQ(tap.getBlockSize(), 256);
        // The sample rate is compared only for finite values, because NaN never compares equal and
        // the infinite case is left out.
        if (std::isfinite(c.sampleRate))
        {
            EXPECT_EQ(tap.getSampleRate(), c.sampleRate);
        }

        // Whatever the ring, blocks pass safely.
        juce::AudioBuffer<float> buffer(c.channels, 300);
        fill(buffer, 0);
        process(tap, buffer);
        // A ring of capacity 0 keeps nothing. Every other case holds at least 300 samples, so the
        // whole block is readable.
        EXPECT_EQ(tap.getReadableSize(), std::min(300, c.capacity));
    }
}

TEST(AudioTapTest, BlocksPassUnchangedAndArriveInTheRingInOrder)
{
    AudioTap tap;
    prepare(tap, juce::AudioChannelSet::stereo(), 1000.0);

    juce::AudioBuffer<float> first(2, 300), second(2, 200);
    fill(first, 0);
    fill(second, 300);
    // Samples that are not numbers or far out of range are copied as they are.
    first.setSample(0, 10, std::numeric_limits<float>::quiet_NaN());
    first.setSample(1, 11, 1.0e30f);
    // A copy made before processing, because processBlock gets the buffer itself and could change
    // it.
    const juce::AudioBuffer<float> before(first);

    process(tap, first);
    process(tap, second);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 300; ++i)
        {
            const float expected = before.getSample(ch, i);
            // NaN never equals itself, so it is checked with isnan instead.
            if (std::isnan(expected))
                EXPECT_TRUE(std::isnan(first.getSample(ch, i)));
            else
                EXPECT_EQ(first.getSample(ch, i), expected);
        }

    // 300 + 200 = 500 samples, within the 1000-sample ring, so nothing is dropped.
    EXPECT_EQ(tap.getReadableSize(), 500);
    juce::AudioBuffer<float> out(2, 500);
    ASSERT_TRUE(tap.readAndDiscardAudioSamples(out));
    EXPECT_TRUE(std::isnan(out.getSample(0, 10)));
    EXPECT_EQ(out.getSample(1, 11), 1.0e30f);
    // Starts at 12, after the two special samples, and checks that the second block follows the
    // first without a gap.
    for (int i = 12; i < 500; ++i)
        for (int ch = 0; ch < 2; ++ch)
            ASSERT_EQ(out.getSample(ch, i), signal(ch, i));
    EXPECT_EQ(tap.getReadableSize(), 0);

    // A block of no samples writes nothing.
    juce::AudioBuffer<float> empty(2, 0);
    process(tap, empty);
    EXPECT_EQ(tap.getReadableSize(), 0);
}

// At 1000 Hz the ring holds 1000 samples.
TEST(AudioTapTest, WhenTheReaderFallsBehindTheOldestSamplesGo)
{
    struct Case
    {
        const char* name;
        std::vector<int> blocks;
        int firstKept;
    };
    // firstKept is the total written minus 1000. For example, 600 + 400 + 128 = 1128 gives 128,
    // 300 + 2500 = 2800 gives 1800, and 999 + 10000 + 7 = 11006 gives 10006.
    const std::vector<Case> cases{
        {"exactly full", {600, 400}, 0},
        {"one block over", {600, 400, 128}, 128},
        {"a block longer than a second", {300, 2500}, 1800},
        {"a block of many seconds after a short one", {999, 10000, 7}, 10006},
    };

    for (const auto& c : cases)
    {
        AudioTap tap;
        prepare(tap, juce::AudioChannelSet::stereo(), 1000.0);
        int next = 0;
        for (int n : c.blocks)
        {
            juce::AudioBuffer<float> buffer(2, n);
            fill(buffer, next);
            process(tap, buffer);
            next += n;
        }
        // Never more than the 1000-sample capacity, whatever was written.
        ASSERT_EQ(tap.getReadableSize(), std::min(next, 1000)) << c.name;
        juce::AudioBuffer<float> out(2, tap.getReadableSize());
        ASSERT_TRUE(tap.readAndDiscardAudioSamples(out));
        for (int i = 0; i < out.getNumSamples(); ++i)
            for (int ch = 0; ch < 2; ++ch)
                ASSERT_EQ(out.getSample(ch, i), signal(ch, c.firstKept + i)) << c.name << " sample " << i;
    }
}

TEST(AudioTapTest, ReaderCallsReadDiscardAndReportLikeTheRing)
{
    AudioTap tap;
    prepare(tap, juce::AudioChannelSet::create5point1(), 1000.0);
    EXPECT_EQ(tap.getNumChannels(), 6);

    juce::AudioBuffer<float> buffer(6, 100);
    fill(buffer, 0);
    process(tap, buffer);

    // A read of 101 samples from 100 fails and consumes nothing, as the unchanged readable size
    // shows.
    juce::AudioBuffer<float> tooMany(6, 101);
    EXPECT_FALSE(tap.readAndDiscardAudioSamples(tooMany));
    EXPECT_EQ(tap.getReadableSize(), 100);

    tap.discardAudioSamples(30);
    // A buffer with 2 of the ring's 6 channels can be read. After 30 samples are discarded, its
    // first sample is index 30, and 100 - 30 - 20 = 50 samples remain.
    juce::AudioBuffer<float> out(2, 20);
    ASSERT_TRUE(tap.readAndDiscardAudioSamples(out));
    EXPECT_EQ(out.getSample(1, 0), signal(1, 30));
    EXPECT_EQ(tap.getReadableSize(), 50);

    // Discarding more than is held empties the ring.
    tap.discardAudioSamples(5000);
    EXPECT_EQ(tap.getReadableSize(), 0);
}

TEST(AudioTapTest, PrepareEmptiesTheRingButAReaderKeepsTheOldOne)
{
    AudioTap tap;
    prepare(tap, juce::AudioChannelSet::stereo(), 1000.0);
    juce::AudioBuffer<float> buffer(2, 400);
    fill(buffer, 0);
    process(tap, buffer);

    // The returned pointer shares ownership of the ring, which keeps the old ring alive after the
    // prepare replaces it.
    const auto held = tap.getRingBuffer();
    prepare(tap, juce::AudioChannelSet::stereo(), 1000.0);
    EXPECT_EQ(tap.getReadableSize(), 0);
    // Preparing again, even with the same layout and rate, makes a new, empty ring.
    EXPECT_NE(tap.getRingBuffer(), held);

    // The old ring is still whole for the reader that holds it, and the audio
    // thread writes only into the new one.
    fill(buffer, 1000);
    process(tap, buffer);
    EXPECT_EQ(held->getReadableSize(), 400);
    juce::AudioBuffer<float> out(2, 400);
    ASSERT_TRUE(held->read(out));
    EXPECT_EQ(out.getSample(1, 399), signal(1, 399));
    // The new block lands only in the new ring.
    EXPECT_EQ(tap.getReadableSize(), 400);
}

TEST(AudioTapTest, ChannelCountChangesAreToldSynchronouslyLastRegisteredFirst)
{
    AudioTap tap;
    std::vector<std::string> log;
    RecordingListener a(log, "a"), b(log, "b"), c(log, "c");
    auto& broadcaster = tap.getNumChannelsChangeBroadcaster();
    broadcaster.addChangeListener(&a);
    broadcaster.addChangeListener(&b);
    broadcaster.addChangeListener(&c);
    // b is added a second time. The expected orders below tell b only once and keep its first
    // position.
    broadcaster.addChangeListener(&b);

    struct Step
    {
        juce::AudioChannelSet set;
        double sampleRate;
        std::vector<std::string> told;
    };
    // A notice is sent only when the channel count changes. A new rate with the same count, or a
    // repeat of the same set, sends none.
    const std::vector<Step> steps{
        {juce::AudioChannelSet::stereo(), 48000.0, {"c", "b", "a"}}, // 0 -> 2
        {juce::AudioChannelSet::stereo(), 44100.0, {}},              // same count, other rate
        {juce::AudioChannelSet::create5point1(), 44100.0, {"c", "b", "a"}},
        {juce::AudioChannelSet::create5point1(), 44100.0, {}},
        {juce::AudioChannelSet::mono(), 96000.0, {"c", "b", "a"}},
    };
    for (const auto& step : steps)
    {
        log.clear();
        // The listeners are told before prepare returns, without any message loop.
        prepare(tap, step.set, step.sampleRate);
        // Already told when prepareToPlay returns: no message loop involved.
        EXPECT_EQ(log, step.told) << step.set.getDescription();
    }

    broadcaster.removeChangeListener(&b);
    log.clear();
    prepare(tap, juce::AudioChannelSet::stereo());
    // With b removed, the others keep their order.
    EXPECT_EQ(log, (std::vector<std::string>{"c", "a"}));
    broadcaster.removeChangeListener(&a);
    broadcaster.removeChangeListener(&c);
}

TEST(AudioTapTest, AListenerMayRemoveItselfDuringTheNotice)
{
    AudioTap tap;
    std::vector<std::string> log;
    RecordingListener first(log, "first");

    struct SelfRemoving : juce::ChangeListener
    {
        AudioTap& tap;
        std::vector<std::string>& log;
        SelfRemoving(AudioTap& t, std::vector<std::string>& l) : tap(t), log(l) {}
        void changeListenerCallback(juce::ChangeBroadcaster*) override
        {
            log.push_back("self");
            tap.getNumChannelsChangeBroadcaster().removeChangeListener(this);
        }
    } self(tap, log);

    tap.getNumChannelsChangeBroadcaster().addChangeListener(&first);
    tap.getNumChannelsChangeBroadcaster().addChangeListener(&self);
    prepare(tap, juce::AudioChannelSet::stereo());
    prepare(tap, juce::AudioChannelSet::mono());
    // Last registered goes first, so self is told before first on the stereo prepare. It then
    // removes itself, so only first hears the mono prepare.
    EXPECT_EQ(log, (std::vector<std::string>{"self", "first", "first"}));
    tap.getNumChannelsChangeBroadcaster().removeChangeListener(&first);
}

TEST(AudioTapTest, TheNoticeComesOnThePreparingThreadWhileListenersComeAndGo)
{
    AudioTap tap;
    std::vector<std::string> log;
    RecordingListener listener(log, "listener");
    tap.getNumChannelsChangeBroadcaster().addChangeListener(&listener);

    // Registrations on this thread while another thread keeps preparing with
    // alternating channel counts.
    std::atomic<bool> stop{false};
    std::thread::id preparingThread;
    // 200 prepares on another thread, each with a different channel count from the one before,
    // while this thread adds and removes listeners.
    std::thread preparer(
        [&]
        {
            preparingThread = std::this_thread::get_id();
            for (int i = 0; i < 200; ++i)
            {
                // Alternating 2 and 6 channels means every prepare changes the count, so the
                // original listener should hear 200 notices.
                tap.setBusesLayout(inputLayout(i % 2 == 0 ? juce::AudioChannelSet::stereo()
                                                          : juce::AudioChannelSet::create5point1()));
                tap.prepareToPlay(8000.0, 64);
            }
            stop.store(true);
        });

    std::vector<std::unique_ptr<RecordingListener>> others;
    std::vector<std::string> othersLog;
    for (int i = 0; !stop.load(); ++i)
    {
        others.push_back(std::make_unique<RecordingListener>(othersLog, "other"));
        tap.getNumChannelsChangeBroadcaster().addChangeListener(others.back().get());
        // Every third round, the front listener is removed while it is still kept in the vector.
        // The size check below removes and destroys it later.
        if (i % 3 == 0)
            tap.getNumChannelsChangeBroadcaster().removeChangeListener(others.front().get());
        if (others.size() > 16)
        {
            tap.getNumChannelsChangeBroadcaster().removeChangeListener(others.front().get());
            others.erase(others.begin());
        }
    }
    preparer.join();
    // Removes every listener before the others are destroyed at the end of the scope.
    tap.getNumChannelsChangeBroadcaster().removeAllChangeListeners();

    EXPECT_EQ(log.size(), 200u);
    // The notice runs on the thread that calls prepareToPlay, not on this one.
    EXPECT_EQ(listener.thread, preparingThread);
}

TEST(AudioTapTest, ProcessBlockNeitherAllocatesNorLocks)
{
    AudioTap tap;
    prepare(tap, juce::AudioChannelSet::create7point1point4(), 48000.0);
    juce::MidiBuffer midi;

    // Empty, ordinary, ring-filling and longer-than-a-second blocks; the ring
    // is full from the third one on, so old samples are dropped too.
    for (int n : {0, 1, 512, 48000, 4096, 100000, 33})
    {
        // The buffer is allocated and filled before the guard exists, so only processBlock is
        // counted.
        juce::AudioBuffer<float> buffer(12, n);
        fill(buffer, 0);
        int allocations = 0, locks = 0;
        {
            kelvane::test::RealtimeGuard guard;
            tap.processBlock(buffer, midi);
            allocations = guard.allocations();
            locks = guard.lockAttempts();
        }
        EXPECT_EQ(allocations, 0) << n << " samples";
        EXPECT_EQ(locks, 0) << n << " samples";
    }
}

// The audio side (prepare, then blocks, again and again with changing channel
// counts) against a reader thread that keeps reading the tap: samples come
// out in order, and no prepare frees a ring under the reader.
TEST(AudioTapTest, AReaderThreadSurvivesPreparesAndBlocks)
{
    AudioTap tap;
    std::atomic<bool> stop{false};
    std::atomic<int> chunksRead{0};
    std::atomic<bool> faultSeen{false};

    std::atomic<bool> readerRunning{false};
    std::thread reader(
        [&]
        {
            readerRunning.store(true);
            // Reads two-channel, 64-sample chunks whatever the tap's current channel count.
            juce::AudioBuffer<float> out(2, 64);
            int last = -1;
            while (!stop.load())
            {
                (void)tap.getReadableSize();
                (void)tap.getNumChannels();
                if (tap.readAndDiscardAudioSamples(out))
                {
                    ++chunksRead;
                    // Gaps are allowed (samples dropped, rings replaced);
                    // going back or repeating is not.
                    for (int i = 0; i < out.getNumSamples(); ++i)
                    {
                        // Channel 0 holds the plain sample index, so indexes read must rise
                        // strictly.
                        const int index = static_cast<int>(out.getSample(0, i));
                        if (index <= last)
                            faultSeen.store(true);
                        last = index;
                    }
                }
                // The reader also discards from a ring it holds, which exercises discard running
                // alongside writes and ring replacements.
                if (auto ring = tap.getRingBuffer(); ring->getReadableSize() > 500)
                    ring->discard(100);
            }
        });

    const juce::AudioChannelSet sets[] = {juce::AudioChannelSet::stereo(),
                                          juce::AudioChannelSet::create5point1(),
                                          juce::AudioChannelSet::mono()};
    // Waits for the reader to start, so prepares and blocks actually overlap with reading.
    while (!readerRunning.load())
        std::this_thread::yield();

    // Until the reader has had a fair share, within what keeps the signal
    // exact in float.
    int next = 0;
    // Each round writes 3490 samples. Two cycles of 32 to 332 samples make 2548, and six more
    // blocks make 942. 4000 rounds therefore reach about 14 million, below 2^24, up to which float
    // holds every integer index exactly.
    for (int round = 0; round < 300 || (chunksRead.load() < 100 && round < 4000); ++round)
    {
        // Alternates 2, 6 and 1 channels and rates from 2000 to 2400 Hz, so ring capacity and
        // channel count change on almost every prepare.
        prepare(tap, sets[round % 3], 2000.0 + 100.0 * (round % 5), 256);
        for (int b = 0; b < 20; ++b)
        {
            // Every block has 6 channels, whatever the prepared layout.
            juce::AudioBuffer<float> buffer(6, 32 + 50 * (b % 7));
            fill(buffer, next);
            next += buffer.getNumSamples();
            process(tap, buffer);
        }
    }
    stop.store(true);
    reader.join();

    EXPECT_FALSE(faultSeen.load());
    // At least one chunk must have been read, so the order check was not vacuous.
    EXPECT_GT(chunksRead.load(), 0);
}

TEST(AudioTapTest, DestructionTellsTheBroadcastersListenersThenTheTaps)
{
    std::vector<std::string> log;
    struct Told : juce::DestructionListener
    {
        std::vector<std::string>& log;
        std::string name;
        Told(std::vector<std::string>& l, std::string n) : log(l), name(std::move(n)) {}
        void callback() override { log.push_back(name); }
    };
    Told ofBroadcaster(log, "broadcaster"), ofTap(log, "tap");

    auto tap = std::make_unique<AudioTap>();
    tap->getNumChannelsChangeBroadcaster().addDestructionListener(&ofBroadcaster);
    tap->addDestructionListener(&ofTap);
    tap.reset();
    // The broadcaster's destruction listeners are told before the tap's own.
    EXPECT_EQ(log, (std::vector<std::string>{"broadcaster", "tap"}));
}

} // namespace
