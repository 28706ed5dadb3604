// Loads the built VST3 and LV2 bundles the way a host does, through the
// framework's format manager, and checks what a host sees of them.

#include "Engine/ParameterFactory.h"
#include "support/MessageLoop.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#ifndef KELVANE_VST3_BUNDLE
#error "KELVANE_VST3_BUNDLE must name the built VST3 bundle"
#endif
#ifndef KELVANE_LV2_URI
#error "KELVANE_LV2_URI must name the plug-in's LV2 URI"
#endif
#ifndef KELVANE_LV2_BUNDLE
#error "KELVANE_LV2_BUNDLE must name the built LV2 bundle"
#endif

namespace
{

using namespace std::chrono_literals;

// The next block of the test sine, a phase apart on each channel.
void fillWithSine(juce::AudioBuffer<float>& buffer, double& phase)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample(ch, i, 0.25f * static_cast<float>(std::sin(phase + i * 0.13 + ch * 0.7)));
    phase += buffer.getNumSamples() * 0.13;
}

struct FormatCase
{
    const char* name;
    const char* bundle;
};

std::ostream& operator<<(std::ostream& os, const FormatCase& c)
{
    return os << c.name;
}

class PluginHostingTest : public ::testing::TestWithParam<FormatCase>
{
protected:
    void SetUp() override
    {
        // The plug-in's shared settings file must not land in the real user folder.
        settingsHome = std::make_unique<juce::TemporaryFile>();
        settingsHome->getFile().createDirectory();
        setenv("XDG_CONFIG_HOME", settingsHome->getFile().getFullPathName().toRawUTF8(), 1);

        formats.addFormat(new juce::VST3PluginFormat());
        formats.addFormat(new juce::LV2PluginFormat());
    }

    void TearDown() override
    {
        kelvane::test::pumpPending();
        settingsHome->getFile().deleteRecursively();
    }

    juce::PluginDescription describe()
    {
        const FormatCase& c = GetParam();
        juce::File bundle(c.bundle);
        if (juce::String(c.name) == "VST3")
            bundle = bundle.getParentDirectory().getParentDirectory();
        juce::OwnedArray<juce::PluginDescription> found;
        for (auto* format : formats.getFormats())
        {
            if (format->getName() != c.name)
                continue;
            if (juce::String(c.name) == "LV2")
            {
                // LV2 plug-ins are known by URI once their bundle's folder has been searched.
                const auto uris = format->searchPathsForPlugins(
                    juce::FileSearchPath(bundle.getParentDirectory().getFullPathName()), true, false);
                EXPECT_TRUE(uris.contains(KELVANE_LV2_URI)) << uris.joinIntoString(", ");
                format->findAllTypesForFile(found, KELVANE_LV2_URI);
            }
            else
            {
                format->findAllTypesForFile(found, bundle.getFullPathName());
            }
        }
        EXPECT_EQ(found.size(), 1) << "bundle " << bundle.getFullPathName();
        return found.isEmpty() ? juce::PluginDescription{} : *found.getFirst();
    }

    std::unique_ptr<juce::AudioPluginInstance> load(double sampleRate = 48000.0, int blockSize = 512)
    {
        juce::String error;
        auto instance = formats.createPluginInstance(describe(), sampleRate, blockSize, error);
        EXPECT_NE(instance, nullptr) << error;
        return instance;
    }

    // Runs blocks of a sine through the instance until the condition holds
    // for the last output block, or five seconds pass. The plug-in's own
    // message thread builds its first chain meanwhile, as in a host.
    static bool runUntil(juce::AudioPluginInstance& instance, int channels,
                         const std::function<bool(const juce::AudioBuffer<float>&)>& condition,
                         std::chrono::milliseconds timeout = 5000ms, int blockSize = 512)
    {
        juce::AudioBuffer<float> buffer(channels, blockSize);
        juce::MidiBuffer midi;
        double phase = 0.0;
        return kelvane::test::pumpUntil(
            [&]
            {
                fillWithSine(buffer, phase);
                instance.processBlock(buffer, midi);
                return condition(buffer);
            },
            timeout);
    }

    bool isVST3() const { return juce::String(GetParam().name) == "VST3"; }

    static juce::AudioProcessorParameter* parameterNamed(juce::AudioPluginInstance& instance,
                                                         const juce::String& name)
    {
        for (auto* p : instance.getParameters())
            if (p->getName(100) == name)
                return p;
        return nullptr;
    }

    juce::AudioPluginFormatManager formats;
    std::unique_ptr<juce::TemporaryFile> settingsHome;
};

TEST_P(PluginHostingTest, IsFoundWithItsNameAsAnEffect)
{
    const auto description = describe();
    EXPECT_EQ(description.name, "Lumbrell Standard");
    EXPECT_FALSE(description.isInstrument);
    EXPECT_EQ(description.numInputChannels, 2);
    EXPECT_EQ(description.numOutputChannels, 2);
}

TEST_P(PluginHostingTest, ShowsFourParametersAtTheirDefaults)
{
    auto instance = load();
    ASSERT_NE(instance, nullptr);

    struct Expected
    {
        const char* name;
        float normalisedDefault;
        const char* defaultText;
    };
    const Expected expected[] = {
        {"Ambience Gain", 0.5f, "0.0"},
        {"Ambience Low Pass", 1.0f, "22000"},
        {"Ambience Delay", 0.0f, "0.00"},
        {"Output Gain", 0.614125f, "0.0"},
    };
    // LV2 hosts see plain values over a linear range: the output gain's default
    // of 0 dB over -68..12 dB is 0.85 there, 0.614125 with its skew elsewhere.
    const float lv2OutputGainDefault = 68.0f / 80.0f;

    for (const auto& e : expected)
    {
        auto* parameter = parameterNamed(*instance, e.name);
        ASSERT_NE(parameter, nullptr) << e.name;
        const float expectedDefault =
            (!isVST3() && juce::String(e.name) == "Output Gain") ? lv2OutputGainDefault : e.normalisedDefault;
        EXPECT_NEAR(parameter->getValue(), expectedDefault, 1.0e-4f) << e.name;
        EXPECT_NEAR(parameter->getDefaultValue(), expectedDefault, 1.0e-4f) << e.name;
        EXPECT_TRUE(parameter->isAutomatable()) << e.name;
        if (isVST3())
            EXPECT_EQ(parameter->getText(parameter->getValue(), 100), e.defaultText) << e.name;
    }

    if (isVST3())
    {
        auto* outputGain = parameterNamed(*instance, "Output Gain");
        EXPECT_EQ(outputGain->getText(0.0f, 100), "-inf");
        EXPECT_EQ(outputGain->getText(1.0f, 100), "12.0");
        auto* delay = parameterNamed(*instance, "Ambience Delay");
        EXPECT_EQ(delay->getText(1.0f, 100), "50.00");
    }
}

TEST_P(PluginHostingTest, AcceptsMatchingLayoutsOfTwoOrMoreChannels)
{
    auto instance = load();
    ASSERT_NE(instance, nullptr);

    using Set = juce::AudioChannelSet;
    struct LayoutCase
    {
        Set input, output;
        bool supported;
    };
    // An LV2 bundle declares one fixed set of ports: hosts can only keep it.
    const LayoutCase cases[] = {
        {Set::stereo(), Set::stereo(), true},
        {Set::create5point1(), Set::create5point1(), isVST3()},
        {Set::create7point1(), Set::create7point1(), isVST3()},
        {Set::create7point1point4(), Set::create7point1point4(), isVST3()},
        {Set::mono(), Set::mono(), false},
        {Set::stereo(), Set::create5point1(), false},
    };
    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add(c.input);
        layout.outputBuses.add(c.output);
        EXPECT_EQ(instance->checkBusesLayoutSupported(layout), c.supported)
            << c.input.getDescription() << " -> " << c.output.getDescription();
    }
}

TEST_P(PluginHostingTest, AudioFlowsThroughTheChain)
{
    auto instance = load();
    ASSERT_NE(instance, nullptr);
    instance->enableAllBuses();
    instance->prepareToPlay(48000.0, 512);

    // At the defaults the chain gives the sine back once it is built and faded in.
    bool withinClip = true;
    const bool audible = runUntil(*instance, 2,
                                  [&](const juce::AudioBuffer<float>& out)
                                  {
                                      for (int ch = 0; ch < 2; ++ch)
                                          for (int i = 0; i < out.getNumSamples(); ++i)
                                              withinClip = withinClip && std::isfinite(out.getSample(ch, i))
                                                           && std::abs(out.getSample(ch, i)) <= 2.0f;
                                      return out.getRMSLevel(0, 0, out.getNumSamples()) > 0.15f
                                             && out.getRMSLevel(1, 0, out.getNumSamples()) > 0.15f;
                                  });
    EXPECT_TRUE(audible);
    EXPECT_TRUE(withinClip);
    instance->releaseResources();
}

TEST_P(PluginHostingTest, StateSavedInOneInstanceRestoresIntoAnother)
{
    auto source = load();
    auto target = load();
    ASSERT_NE(source, nullptr);
    ASSERT_NE(target, nullptr);
    for (auto* instance : {source.get(), target.get()})
    {
        instance->enableAllBuses();
        instance->prepareToPlay(48000.0, 512);
    }

    const auto loud = [](const juce::AudioBuffer<float>& out) { return out.getRMSLevel(0, 0, out.getNumSamples()) > 0.15f; };
    int silentBlocks = 0;
    const auto staysSilent = [&](const juce::AudioBuffer<float>& out)
    {
        silentBlocks = out.getMagnitude(0, out.getNumSamples()) == 0.0f ? silentBlocks + 1 : 0;
        return silentBlocks >= 50;
    };

    // The target is up and audible at its defaults.
    ASSERT_TRUE(runUntil(*target, 2, loud));

    // The source is turned all the way down: an output gain at its minimum is silence.
    // (An LV2 plug-in hears a new value only while the host runs blocks.)
    auto* outputGain = parameterNamed(*source, "Output Gain");
    ASSERT_NE(outputGain, nullptr);
    outputGain->setValueNotifyingHost(0.0f);
    ASSERT_TRUE(runUntil(*source, 2, staysSilent));

    juce::MemoryBlock state;
    source->getStateInformation(state);
    ASSERT_GT(state.getSize(), 0u);

    // The restore does its work later, on the plug-in's message thread.
    target->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    silentBlocks = 0;
    EXPECT_TRUE(runUntil(*target, 2, staysSilent)) << "the restored output gain silences the target";

    // Damaged bytes change nothing and break nothing.
    const char junk[] = "definitely not a saved state";
    target->setStateInformation(junk, static_cast<int>(sizeof(junk)));
    silentBlocks = 0;
    EXPECT_TRUE(runUntil(*target, 2, staysSilent));

    target->releaseResources();
    source->releaseResources();
}

// The plug-in's "STATE" tree inside what a host saved: the VST3 client keeps it
// base64-encoded in its XML, the LV2 client as a base64 string in the host's
// Turtle text.
juce::ValueTree stateTreeIn(const juce::MemoryBlock& saved)
{
    juce::MemoryBlock bytes;
    if (const auto xml =
            juce::AudioProcessor::getXmlFromBinary(saved.getData(), static_cast<int>(saved.getSize()));
        xml != nullptr && xml->getChildByName("IComponent") != nullptr)
    {
        bytes.fromBase64Encoding(xml->getChildByName("IComponent")->getAllSubText());
        return juce::ValueTree::readFromData(bytes.getData(), bytes.getSize());
    }

    const auto text = saved.toString();
    for (int start = text.indexOfChar('"'); start >= 0; start = text.indexOfChar(start + 1, '"'))
    {
        const auto end = text.indexOfChar(start + 1, '"');
        if (end < 0)
            break;
        bytes.reset();
        if (bytes.fromBase64Encoding(text.substring(start + 1, end).trim()))
            if (auto tree = juce::ValueTree::readFromData(bytes.getData(), bytes.getSize());
                tree.hasType("STATE"))
                return tree;
        start = end;
    }
    return {};
}

TEST_P(PluginHostingTest, ARestoreHasTakenEffectWhenTheCallReturns)
{
    auto source = load();
    auto target = load();
    ASSERT_NE(source, nullptr);
    ASSERT_NE(target, nullptr);
    for (auto* instance : {source.get(), target.get()})
    {
        instance->enableAllBuses();
        instance->prepareToPlay(48000.0, 512);
    }

    const std::vector<float> saved{0.8f, 0.3f, 0.6f, 0.45f};
    for (int i = 0; i < 4; ++i)
        source->getParameters()[i]->setValueNotifyingHost(saved[static_cast<std::size_t>(i)]);
    int blocks = 0;
    ASSERT_TRUE(runUntil(*source, 2,
                         [&](const auto&) { return ++blocks > 4; })); // an LV2 plug-in hears values in blocks
    juce::MemoryBlock state;
    source->getStateInformation(state);
    const auto savedTree = stateTreeIn(state);
    ASSERT_TRUE(savedTree.isValid());

    // As a validator does: random values, then the restore, then read at once.
    juce::Random random(321);
    for (auto* parameter : target->getParameters())
        parameter->setValueNotifyingHost(random.nextFloat());
    blocks = 0;
    ASSERT_TRUE(runUntil(*target, 2, [&](const auto&) { return ++blocks > 4; }));
    target->setStateInformation(state.getData(), static_cast<int>(state.getSize()));

    // Saved at once: the restored state, down to the channel ids.
    juce::MemoryBlock again;
    target->getStateInformation(again);
    const auto restoredTree = stateTreeIn(again);

    // A VST3 host reads the values back from the plug-in at once. An LV2 host
    // learns them only from the plug-in's messages in later blocks, in units it
    // maps by its own rules: there the saved state above is the check.
    if (isVST3())
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(target->getParameters()[i]->getValue(), saved[static_cast<std::size_t>(i)], 1.0e-4f)
                << i;

    ASSERT_TRUE(restoredTree.isValid());
    const auto savedParameters = savedTree.getChildWithName("PARAMETERS");
    const auto restoredParameters = restoredTree.getChildWithName("PARAMETERS");
    ASSERT_EQ(restoredParameters.getNumChildren(), 4);
    for (const auto& param : savedParameters)
        EXPECT_NEAR(static_cast<double>(restoredParameters.getChildWithProperty("id", param["id"])["value"]),
                    static_cast<double>(param["value"]), 1.0e-3)
            << param["id"].toString();
    const auto channelsOf = [](const juce::ValueTree& tree)
    { return tree.getChildWithName("PLUGIN_STATE").getChildWithName("CHANNEL_LIST").createCopy(); };
    EXPECT_TRUE(channelsOf(restoredTree).isEquivalentTo(channelsOf(savedTree)));
    EXPECT_EQ(channelsOf(restoredTree).getNumChildren(), 2);

    target->releaseResources();
    source->releaseResources();
}

// The plug-in's own state tree inside a VST3 host's saved state.
juce::ValueTree pluginTreeOf(juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock saved;
    instance.getStateInformation(saved);
    const auto xml = juce::AudioProcessor::getXmlFromBinary(saved.getData(), static_cast<int>(saved.getSize()));
    if (xml == nullptr || xml->getChildByName("IComponent") == nullptr)
        return {};
    juce::MemoryBlock component;
    component.fromBase64Encoding(xml->getChildByName("IComponent")->getAllSubText());
    // The framework's client appends data of its own after ours; the reader stops at our tree's end.
    return juce::ValueTree::readFromData(component.getData(), component.getSize());
}

juce::StringArray channelIdsOf(const juce::ValueTree& state)
{
    juce::StringArray ids;
    for (const auto& channel : state.getChildWithName("PLUGIN_STATE").getChildWithName("CHANNEL_LIST"))
        ids.add(channel["id"].toString() + (static_cast<bool>(channel["isLFE"]) ? "/lfe" : ""));
    return ids;
}

// The built VST3 bundle, found and loaded as a host does.
struct VST3Host
{
    VST3Host()
    {
        formats.addFormat(new juce::VST3PluginFormat());
        formats.getFormat(0)->findAllTypesForFile(
            found,
            juce::File(KELVANE_VST3_BUNDLE).getParentDirectory().getParentDirectory().getFullPathName());
    }

    std::unique_ptr<juce::AudioPluginInstance> load()
    {
        juce::String error;
        auto instance =
            found.size() == 1 ? formats.createPluginInstance(*found[0], 48000.0, 512, error) : nullptr;
        EXPECT_NE(instance, nullptr) << error;
        return instance;
    }

    juce::AudioPluginFormatManager formats;
    juce::OwnedArray<juce::PluginDescription> found;
};

TEST(VST3HostStateTest, RestoreIntoAnotherLayoutKeepsThatLayoutsChannelCount)
{
    VST3Host host;
    ASSERT_EQ(host.found.size(), 1);

    auto stereo = host.load();
    auto surround = host.load();
    ASSERT_NE(stereo, nullptr);
    ASSERT_NE(surround, nullptr);
    juce::AudioProcessor::BusesLayout fivePointOne;
    fivePointOne.inputBuses.add(juce::AudioChannelSet::create5point1());
    fivePointOne.outputBuses.add(juce::AudioChannelSet::create5point1());
    ASSERT_TRUE(surround->setBusesLayout(fivePointOne));
    // A VST3 host hands the plug-in its arrangement when it prepares it.
    surround->prepareToPlay(48000.0, 512);

    // The channel list follows the layout on the plug-in's message thread.
    juce::ValueTree surroundState;
    ASSERT_TRUE(kelvane::test::pumpUntil([&] { return channelIdsOf(surroundState = pluginTreeOf(*surround)).size() == 6; }));
    EXPECT_EQ(channelIdsOf(surroundState)[3].fromFirstOccurrenceOf("/", false, false), "lfe");
    const auto stereoIds = channelIdsOf(pluginTreeOf(*stereo));
    ASSERT_EQ(stereoIds.size(), 2);

    // Stereo into 5.1: six channels, the two stored ones first, then fresh ones without the LFE flag.
    juce::MemoryBlock block;
    stereo->getStateInformation(block);
    surround->setStateInformation(block.getData(), static_cast<int>(block.getSize()));
    juce::StringArray restored;
    ASSERT_TRUE(kelvane::test::pumpUntil([&] { return (restored = channelIdsOf(pluginTreeOf(*surround)))[0] == stereoIds[0]; }));
    ASSERT_EQ(restored.size(), 6);
    EXPECT_EQ(restored[1], stereoIds[1]);
    for (int i = 2; i < 6; ++i)
    {
        EXPECT_FALSE(restored[i].endsWith("/lfe")) << i;
        EXPECT_FALSE(stereoIds.contains(restored[i])) << i;
    }
    surround->releaseResources();

    // 5.1 into a fresh stereo instance: the first two stored channels, with their ids and flags.
    auto freshStereo = host.load();
    ASSERT_NE(freshStereo, nullptr);
    surround->getStateInformation(block);
    freshStereo->setStateInformation(block.getData(), static_cast<int>(block.getSize()));
    ASSERT_TRUE(kelvane::test::pumpUntil([&] { return channelIdsOf(pluginTreeOf(*freshStereo))[0] == restored[0]; }));
    EXPECT_EQ(channelIdsOf(pluginTreeOf(*freshStereo)), (juce::StringArray{restored[0], restored[1]}));
}

// Audio on a thread of its own, as a host's audio callback: blocks of a sine
// until stopped.
class AudioThread
{
public:
    AudioThread(juce::AudioPluginInstance& instanceIn, int channelsIn, int blockSizeIn)
        : instance(instanceIn), channels(channelsIn), blockSize(blockSizeIn), thread([this] { run(); })
    {
    }

    ~AudioThread()
    {
        running.store(false);
        thread.join();
    }

    int blocksRun() const noexcept { return blocks.load(); }

private:
    void run()
    {
        juce::AudioBuffer<float> buffer(channels, blockSize);
        juce::MidiBuffer midi;
        double phase = 0.0;
        while (running.load())
        {
            fillWithSine(buffer, phase);
            instance.processBlock(buffer, midi);
            blocks.fetch_add(1);
        }
    }

    juce::AudioPluginInstance& instance;
    const int channels, blockSize;
    std::atomic<bool> running{true};
    std::atomic<int> blocks{0};
    std::thread thread;
};

// A session as a host runs it, every call from the host's own thread while
// audio runs: the window opens and closes, a project is loaded, parameters are
// automated, the project is saved; several times, then the plug-in goes. The
// plug-in's framework makes and deletes its window on this thread under its
// message-thread lock, while its own message thread delivers the state's change
// messages: a window that left a listener behind crashes the plug-in here, or,
// in the sanitizer build, is reported. Each save holds the last automation.
TEST(VST3HostSessionTest, WindowOpenedAndClosedWhileAudioRunsThenRestoredAutomatedSavedAndDestroyed)
{
    VST3Host host;
    ASSERT_EQ(host.found.size(), 1);
    auto instance = host.load();
    ASSERT_NE(instance, nullptr);
    ASSERT_TRUE(instance->hasEditor());
    instance->enableAllBuses();
    instance->prepareToPlay(48000.0, 512);
    // The four of the plug-in (the framework's client adds a bypass of its own).
    std::vector<juce::AudioProcessorParameter*> parameters;
    for (auto* parameter : instance->getParameters())
        if (juce::StringArray{"Ambience Gain", "Ambience Low Pass", "Ambience Delay", "Output Gain"}.contains(
                parameter->getName(100)))
            parameters.push_back(parameter);
    ASSERT_EQ(parameters.size(), 4u);
    // The same parameters made here, for their ranges: a saved state holds plain values.
    std::vector<std::unique_ptr<kelvane::ParameterFactory::Parameter>> ownParameters;
    for (auto* parameter : parameters)
        for (int type = 0; type < 4; ++type)
            if (auto own = kelvane::ParameterFactory::makeParameter(
                    static_cast<kelvane::LiteAndStandardEditionParameterType>(type));
                own->getName(100) == parameter->getName(100))
                ownParameters.push_back(std::move(own));
    ASSERT_EQ(ownParameters.size(), 4u);

    // Two projects to load in turn, saved from the plug-in itself.
    const std::vector<std::vector<float>> projectValues{{0.8f, 0.3f, 0.6f, 0.45f}, {0.2f, 0.9f, 0.1f, 0.7f}};
    std::vector<juce::MemoryBlock> projects;
    for (const auto& values : projectValues)
    {
        for (int i = 0; i < 4; ++i)
            parameters[static_cast<std::size_t>(i)]->setValueNotifyingHost(
                values[static_cast<std::size_t>(i)]);
        projects.emplace_back();
        instance->getStateInformation(projects.back());
        ASSERT_GT(projects.back().getSize(), 0u);
    }

    {
        AudioThread audio(*instance, 2, 512);
        juce::Random random(23);
        constexpr int rounds = 6;
        for (int round = 0; round < rounds; ++round)
        {
            SCOPED_TRACE("round " + std::to_string(round));

            // Making the window waits for the plug-in's message thread, which
            // by then has delivered everything the previous round queued.
            std::unique_ptr<juce::AudioProcessorEditor> editor(instance->createEditorIfNeeded());
            ASSERT_NE(editor, nullptr);
            EXPECT_EQ(editor->getWidth(), 700);
            EXPECT_EQ(editor->getHeight(), 450);
            kelvane::test::pumpPending();
            editor.reset();

            const auto project = static_cast<std::size_t>(round % 2);
            instance->setStateInformation(projects[project].getData(),
                                          static_cast<int>(projects[project].getSize()));
            for (std::size_t i = 0; i < 4; ++i)
                EXPECT_NEAR(parameters[i]->getValue(), projectValues[project][i], 1.0e-4f)
                    << "parameter " << i << " after loading project " << project;

            // A few moves of every parameter, as host automation does. The
            // processor hears the last ones with the next block at the latest.
            std::vector<float> lastSent(4);
            for (int move = 0; move < 8; ++move)
                for (std::size_t i = 0; i < 4; ++i)
                    parameters[i]->setValueNotifyingHost(lastSent[i] = random.nextFloat());
            const int blocksSent = audio.blocksRun();
            ASSERT_TRUE(kelvane::test::pumpUntil([&] { return audio.blocksRun() >= blocksSent + 2; }));

            // Saved: the last values the automation sent.
            juce::MemoryBlock saved;
            instance->getStateInformation(saved);
            const auto savedTree = stateTreeIn(saved);
            ASSERT_TRUE(savedTree.isValid());
            const auto savedParameters = savedTree.getChildWithName("PARAMETERS");
            EXPECT_EQ(savedParameters.getNumChildren(), 4);
            for (std::size_t i = 0; i < 4; ++i)
            {
                const auto& own = *ownParameters[i];
                const auto value = savedParameters.getChildWithProperty("id", own.getParameterID())["value"];
                ASSERT_FALSE(value.isVoid()) << own.getParameterID();
                EXPECT_NEAR(own.convertTo0to1(static_cast<float>(value)), lastSent[i], 1.0e-4f)
                    << own.getParameterID() << " saved after the automation";
            }
        }

        // One last opening: the plug-in's message thread has caught up once more.
        std::unique_ptr<juce::AudioProcessorEditor> last(instance->createEditorIfNeeded());
        EXPECT_NE(last, nullptr);
        last.reset();
        EXPECT_GT(audio.blocksRun(), 0);
    }

    instance->releaseResources();
    instance.reset();
    kelvane::test::pumpPending();
}

// The kernel's count of each of this process's threads going to sleep (its voluntary context
// switches): each one ends in a wake-up. Threads that end while it reads are left out.
std::map<long, long> sleepsOfEachThread()
{
    std::map<long, long> sleeps;
    for (const auto& task : juce::File("/proc/self/task").findChildFiles(juce::File::findDirectories, false))
    {
        juce::StringArray lines;
        lines.addLines(task.getChildFile("status").loadFileAsString());
        for (const auto& line : lines)
            if (line.startsWith("voluntary_ctxt_switches:"))
                sleeps[task.getFileName().getLargeIntValue()] = line.fromFirstOccurrenceOf(":", false, false)
                                                                     .trim()
                                                                     .getLargeIntValue();
    }
    return sleeps;
}

// Audio as a host plays it, a 256-frame block every 5 ms on a thread of its own, which
// tells its id so that its wake-ups are not counted as the plug-in's.
class PacedAudioThread
{
public:
    explicit PacedAudioThread(juce::AudioPluginInstance& instanceIn)
        : instance(instanceIn), thread([this] { run(); })
    {
        while (id.load() == 0)
            std::this_thread::yield();
    }

    ~PacedAudioThread()
    {
        running.store(false);
        thread.join();
    }

    long threadId() const noexcept { return id.load(); }

private:
    void run()
    {
        id.store(static_cast<long>(gettid()));
        juce::AudioBuffer<float> buffer(2, 256);
        juce::MidiBuffer midi;
        double phase = 0.0;
        while (running.load())
        {
            fillWithSine(buffer, phase);
            instance.processBlock(buffer, midi);
            std::this_thread::sleep_for(5ms);
        }
    }

    juce::AudioPluginInstance& instance;
    std::atomic<bool> running{true};
    std::atomic<long> id{0};
    std::thread thread;
};

// A loaded instance that plays audio, with no window and nothing changing, leaves the
// host's other threads asleep: the plug-in's message thread and the framework's timer
// thread wake only for work. Counted over two seconds from the threads the load started
// (the plug-in's message, timer and folder-watching threads); a thread that looked for work
// every millisecond wakes about 2000 times, one that did every 100 ms about 20. VST3 only:
// the framework's LV2 hosting starts a worker thread of its own that looks for work every
// millisecond (the LV2 bundle is counted in jalv instead, Host.LV2IdleInJalv).
class PluginIdleTest : public PluginHostingTest
{
};

TEST_P(PluginIdleTest, ThreadsOfAnIdleInstanceSleep)
{
    const auto threadsBefore = sleepsOfEachThread();
    auto instance = load(48000.0, 256);
    ASSERT_NE(instance, nullptr);
    instance->enableAllBuses();
    instance->prepareToPlay(48000.0, 256);

    // The first sound is built and heard: the plug-in has settled.
    ASSERT_TRUE(runUntil(
        *instance, 2, [](const auto& out) { return out.getMagnitude(0, out.getNumSamples()) > 0.01f; }, 10000ms,
        256));

    {
        PacedAudioThread audio(*instance);
        std::this_thread::sleep_for(1s);
        const auto start = sleepsOfEachThread();
        std::this_thread::sleep_for(2s);
        const auto end = sleepsOfEachThread();

        int counted = 0;
        for (const auto& [id, sleeps] : end)
        {
            if (threadsBefore.count(id) != 0 || start.count(id) == 0 || id == audio.threadId() ||
                id == static_cast<long>(gettid()))
                continue;
            ++counted;
            const auto name = juce::File("/proc/self/task/" + juce::String(id) + "/comm").loadFileAsString().trim();
            EXPECT_LE(sleeps - start.at(id), 6) << "thread " << id << " (" << name << ") woke "
                                                 << sleeps - start.at(id) << " times in two idle seconds";
        }
        // At least the plug-in's message thread was there to count.
        EXPECT_GE(counted, 1);
    }

    instance->releaseResources();
    instance.reset();
}

INSTANTIATE_TEST_SUITE_P(Formats, PluginHostingTest,
                         ::testing::Values(FormatCase{"VST3", KELVANE_VST3_BUNDLE},
                                           FormatCase{"LV2", KELVANE_LV2_BUNDLE}),
                         [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Formats, PluginIdleTest, ::testing::Values(FormatCase{"VST3", KELVANE_VST3_BUNDLE}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
