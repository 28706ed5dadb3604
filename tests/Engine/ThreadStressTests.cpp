#include "Engine/PluginProcessor.h"
#include "JUCEWrappers/Swift/ObjCAudioBufferWrapper.h"
#include "QuarnAudio/QuarnAudioObjC_ObjectFactory.h"
#include "QuarnAudio/StandardEditionPluginProcessorWrapper.h"
#include "QuarnAudio/Swift/Factory.h"
#include "QuarnAudio/Swift/ObjCAudioTapWrapper.h"
#include "QuarnUI/Sources/Services/TapReader.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

// One instance shared by every thread a host runs it on, at once: the audio
// thread processing, a host thread changing the layout and preparing, another
// saving and restoring the state, and the message thread delivering, reading
// the taps, restoring and marking channels as LFE. Short and bounded in time;
// built to give the thread checker every pairing of those threads to look at,
// and checking that the instance comes out of it whole.
namespace
{

using namespace std::chrono_literals;
using Processor = kelvane::PluginProcessor<kelvane::Edition::standard>;
using Set = juce::AudioChannelSet;
using Buffer = JUCEWrappersSwift::ObjCAudioBufferWrapper;
using Reader = QuarnUI::TapReader<QuarnAudioSwift::ObjCAudioTapWrapper, Buffer>;
using Clock = std::chrono::steady_clock;

// How long the host threads keep going; each also runs at least so many rounds.
constexpr auto stressTime = 2s;
constexpr int leastRounds = 12;
constexpr auto deadline = 120s;

juce::AudioProcessor::BusesLayout layoutOf(const Set& set)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add(set);
    layout.outputBuses.add(set);
    return layout;
}

// The host's audio device: blocks back to back on a thread of its own. Like a
// host, it is stopped around every layout change and prepare, and never runs a
// block while one of those is under way.
class AudioDevice
{
public:
    explicit AudioDevice(Processor& processorToRun)
        : processor(processorToRun), storage(maxChannels, maxBlockSize), thread([this] { run(); })
    {
    }

    ~AudioDevice()
    {
        {
            const std::scoped_lock lock(mutex);
            finished = true;
        }
        changed.notify_all();
        thread.join();
    }

    static constexpr int maxChannels = 8;
    static constexpr int maxBlockSize = 512;

    void start(int channels, int blockSize)
    {
        {
            const std::scoped_lock lock(mutex);
            numChannels = channels;
            numSamples = blockSize;
            playing = true;
        }
        changed.notify_all();
    }

    // Returns once no block is being processed and none will be until start().
    void stop()
    {
        std::unique_lock lock(mutex);
        playing = false;
        changed.wait(lock, [this] { return !inBlock; });
    }

    // Lets the device play that many more blocks; false when it did not in time.
    bool play(int count)
    {
        std::unique_lock lock(mutex);
        const auto target = blocks + count;
        return changed.wait_for(lock, deadline, [&] { return blocks >= target; });
    }

    long long blocksPlayed()
    {
        const std::scoped_lock lock(mutex);
        return blocks;
    }

private:
    void run()
    {
        juce::MidiBuffer midi;
        long long sample = 0;
        std::unique_lock lock(mutex);
        for (;;)
        {
            changed.wait(lock, [this] { return playing || finished; });
            if (finished)
                return;
            inBlock = true;
            const int channels = numChannels, samples = numSamples;
            lock.unlock();

            juce::AudioBuffer<float> block(storage.getArrayOfWritePointers(), channels, samples);
            for (int ch = 0; ch < channels; ++ch)
                for (int i = 0; i < samples; ++i)
                    block.setSample(ch, i, 0.5f * std::sin(0.01f * static_cast<float>((sample + i) * (ch + 1))));
            sample += samples;
            processor.processBlock(block, midi);

            lock.lock();
            inBlock = false;
            ++blocks;
            changed.notify_all();
        }
    }

    Processor& processor;
    juce::AudioBuffer<float> storage;
    std::mutex mutex;
    std::condition_variable changed;
    bool playing = false, inBlock = false, finished = false;
    int numChannels = 0, numSamples = 0;
    long long blocks = 0;
    std::thread thread; // last, so it starts once everything above exists
};

// Host states to restore: one of a 5.1 instance with its LFE channel marked
// and moved parameters, one of a stereo instance with the second channel marked.
std::vector<juce::MemoryBlock> savedStates()
{
    std::vector<juce::MemoryBlock> states;
    for (const auto& [set, lfe] : {std::pair{Set::create5point1(), 3}, std::pair{Set::stereo(), 1}})
    {
        Processor source;
        EXPECT_TRUE(source.setBusesLayout(layoutOf(set)));
        kelvane::test::pumpPending();
        for (auto* parameter : source.getParameters())
            parameter->setValueNotifyingHost(static_cast<float>(lfe) * 0.2f);
        (*source.getPluginState().channelList())[lfe]->setIsLFE(true);
        states.emplace_back();
        source.getStateInformation(states.back());
    }
    return states;
}

struct AudioFactoryInstalled
{
    AudioFactoryInstalled()
    {
        QuarnAudioSwift::Factory::setShared(kelvane::QuarnAudioObjC_ObjectFactory::instance());
    }
    ~AudioFactoryInstalled() { QuarnAudioSwift::Factory::reset(); }
};

TEST(ThreadStressTest, AudioHostAndMessageThreadsWorkOnOneInstanceAtOnce)
{
    const auto states = savedStates();
    AudioFactoryInstalled installed;

    const std::vector<Set> layouts{Set::stereo(), Set::create5point1(), Set::create6point0()};
    const std::vector<double> rates{44100.0, 48000.0};
    const std::vector<int> blockSizes{128, 256, 512};
    const std::set<double> preparedRates(rates.begin(), rates.end());
    const std::set<juce::int64> preparedBlockSizes(blockSizes.begin(), blockSizes.end());

    auto processor = std::make_unique<Processor>();
    ASSERT_TRUE(processor->setBusesLayout(layoutOf(Set::stereo())));
    processor->prepareToPlay(rates[0], blockSizes[0]);

    // The interface's side: the bridge, a reader of each tap (as the meters
    // have them) and the taps' bridge objects.
    auto bridge = kelvane::StandardEditionPluginProcessorWrapper::create(processor.get());
    const std::vector<std::shared_ptr<QuarnAudioSwift::ObjCAudioTap>> taps{bridge->getInputTap(),
                                                                           bridge->getOutputTap()};
    std::vector<std::shared_ptr<Reader>> readers;
    for (const auto& tap : taps)
        readers.push_back(std::make_shared<Reader>(QuarnAudioSwift::ObjCAudioTapWrapper::create(tap),
                                                   [](QuarnBasics::Int channels, QuarnBasics::Int samples)
                                                   { return Buffer::makeAndClearBuffer(channels, samples); }));

    std::atomic<bool> layoutHostDone{false}, stateHostDone{false};
    std::atomic<int> lastLayout{0}, lastBlockSize{blockSizes[0]};
    std::atomic<double> lastRate{rates[0]};
    int oddReads = 0;
    int layoutRounds = 0, stateRounds = 0;
    {
        AudioDevice device(*processor);
        device.start(2, blockSizes[0]);
        const auto until = Clock::now() + stressTime;

        // The host's engine thread: layout changes and prepares between runs of audio.
        std::thread layoutHost(
            [&]
            {
                for (; layoutRounds < leastRounds || Clock::now() < until; ++layoutRounds)
                {
                    const int round = layoutRounds;
                    device.stop();
                    if (round % 4 == 3)
                    {
                        processor->releaseResources();
                    }
                    else
                    {
                        const int next = (round + 1) % static_cast<int>(layouts.size());
                        EXPECT_TRUE(processor->setBusesLayout(layoutOf(layouts[static_cast<std::size_t>(next)])));
                        lastLayout = next;
                    }
                    const int blockSize = blockSizes[static_cast<std::size_t>(round) % blockSizes.size()];
                    const double rate = rates[static_cast<std::size_t>(round) % rates.size()];
                    processor->prepareToPlay(rate, blockSize);
                    lastRate = rate;
                    lastBlockSize = blockSize;
                    device.start(processor->getTotalNumOutputChannels(), blockSize);
                    if (!device.play(4))
                    {
                        ADD_FAILURE() << "the audio thread stalled";
                        break;
                    }
                }
                layoutHostDone = true;
            });

        // A host thread saving and restoring the state, as an automation of
        // presets or an undo in the host does.
        std::thread stateHost(
            [&]
            {
                for (; stateRounds < leastRounds || Clock::now() < until; ++stateRounds)
                {
                    if (stateRounds % 4 == 0)
                    {
                        juce::MemoryBlock saved;
                        processor->getStateInformation(saved);
                        EXPECT_GT(saved.getSize(), 0u);
                    }
                    const auto& state = states[static_cast<std::size_t>(stateRounds) % states.size()];
                    processor->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
                }
                stateHostDone = true;
            });

        // The message thread: delivering, reading the taps as the meters do,
        // restoring and marking channels as LFE as the settings page does.
        const kelvane::IMainProcessor* chainSeen = nullptr;
        int chainsSwapped = 0;
        int step = 0;
        const auto stopBy = Clock::now() + deadline;
        while (!(layoutHostDone && stateHostDone) && Clock::now() < stopBy)
        {
            kelvane::test::pumpFor(1ms);
            for (std::size_t i = 0; i < readers.size(); ++i)
            {
                readers[i]->update(1024);
                if (preparedRates.count(readers[i]->sampleRate().value_or(0.0)) == 0
                    || preparedBlockSizes.count(taps[i]->getBlockSize()) == 0)
                    ++oddReads;
            }
            if (const auto* chain = processor->getGracefulMainProcessor().getMainProcessor(); chain != chainSeen)
            {
                chainSeen = chain;
                ++chainsSwapped;
            }

            ++step;
            if (step % 3 == 0)
            {
                auto& list = *processor->getPluginState().channelList();
                if (list.size() > 0)
                {
                    auto* channel = list[step % list.size()];
                    channel->setIsLFE(!channel->isLFE());
                }
            }
            if (step % 7 == 0)
            {
                const auto& state = states[static_cast<std::size_t>(step / 7) % states.size()];
                processor->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
            }
        }
        EXPECT_TRUE(layoutHostDone && stateHostDone) << "the host threads did not finish in time";
        layoutHost.join();
        stateHost.join();

        // Every pairing had its chance: chains were renewed under all of it.
        EXPECT_GE(layoutRounds, leastRounds);
        EXPECT_GE(stateRounds, leastRounds);
        EXPECT_GE(chainsSwapped, 2);
        EXPECT_EQ(oddReads, 0) << "a tap answered a rate or block size that was never prepared";

        // Once the threads are quiet, the instance is whole: its channel list
        // follows the layout, a chain for it is in and the audio runs through it.
        kelvane::test::pumpPending();
        const auto channels = layouts[static_cast<std::size_t>(lastLayout.load())].size();
        EXPECT_EQ(processor->getPluginState().channelList()->size(), channels);
        const auto blocksBefore = device.blocksPlayed();
        EXPECT_TRUE(kelvane::test::pumpUntil(
            [&]
            {
                const auto& renewal = processor->getGracefulMainProcessor();
                return renewal.getMainProcessor() != nullptr && !renewal.isSilent()
                       && renewal.getMainProcessor()->getTotalNumOutputChannels() == channels
                       && device.blocksPlayed() > blocksBefore + 4;
            },
            60s));
        device.stop();
    }

    // The taps hold the last prepare's rate and block size and a ring for the layout's channels.
    for (std::size_t i = 0; i < readers.size(); ++i)
    {
        EXPECT_EQ(readers[i]->numChannels().value_or(0), processor->getTotalNumOutputChannels());
        EXPECT_EQ(readers[i]->sampleRate().value_or(0.0), lastRate.load());
        EXPECT_EQ(taps[i]->getBlockSize(), lastBlockSize.load());
    }

    readers.clear();
    bridge.reset();
    processor.reset();
    kelvane::test::pumpPending();
}

} // namespace
