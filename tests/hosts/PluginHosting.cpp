// Loads the built VST3 and LV2 bundles the way a host does, through the
// framework's format manager, and checks what a host sees of them.

#include "Engine/ParameterFactory.h"
#include "support/MessageLoop.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <pluginterfaces/base/ibstream.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <public.sdk/source/common/memorystream.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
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
        // Typed text as the plug-in reads it: a decimal comma, thousands of hertz.
        EXPECT_NEAR(delay->getValueForText("0,5"), std::pow(0.5f / 50.0f, 0.2f), 1.0e-4f);
        EXPECT_NEAR(parameterNamed(*instance, "Ambience Low Pass")->getValueForText("12 kHz"),
                    (12000.0f - 3000.0f) / 19000.0f, 1.0e-4f);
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
                                              withinClip = withinClip &&
                                                           std::isfinite(out.getSample(ch, i)) &&
                                                           std::abs(out.getSample(ch, i)) <= 2.0f;
                                      return out.getRMSLevel(0, 0, out.getNumSamples()) > 0.15f &&
                                             out.getRMSLevel(1, 0, out.getNumSamples()) > 0.15f;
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

    const auto loud = [](const juce::AudioBuffer<float>& out)
    { return out.getRMSLevel(0, 0, out.getNumSamples()) > 0.15f; };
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

// What a host saved with the byte count in front of the plug-in's base64 text
// replaced: the VST3 host keeps that text in its XML, the LV2 host in its
// Turtle text, where the plug-in reads it itself.
juce::MemoryBlock withBase64Count(const juce::MemoryBlock& saved, const juce::String& count)
{
    const auto replaceCount = [&](const juce::String& text)
    { return count + text.trim().fromFirstOccurrenceOf(".", true, false); };

    if (auto xml = juce::AudioProcessor::getXmlFromBinary(saved.getData(), static_cast<int>(saved.getSize()));
        xml != nullptr && xml->getChildByName("IComponent") != nullptr)
    {
        auto* element = xml->getChildByName("IComponent");
        const auto text = replaceCount(element->getAllSubText());
        element->deleteAllTextElements();
        element->addTextElement(text);
        juce::MemoryBlock result;
        juce::AudioProcessor::copyXmlToBinary(*xml, result);
        return result;
    }

    const auto text = saved.toString();
    for (int start = text.indexOfChar('"'); start >= 0; start = text.indexOfChar(start + 1, '"'))
    {
        const auto end = text.indexOfChar(start + 1, '"');
        if (end < 0)
            break;
        juce::MemoryBlock bytes;
        if (bytes.fromBase64Encoding(text.substring(start + 1, end).trim()) &&
            juce::ValueTree::readFromData(bytes.getData(), bytes.getSize()).hasType("STATE"))
        {
            const auto damaged = text.substring(0, start + 1) + replaceCount(text.substring(start + 1, end)) +
                                 text.substring(end);
            return {damaged.toRawUTF8(), damaged.getNumBytesAsUTF8()};
        }
        start = end;
    }
    return {};
}

TEST_P(PluginHostingTest, ADamagedByteCountInTheSavedTextIsSurvived)
{
    auto instance = load();
    ASSERT_NE(instance, nullptr);
    instance->enableAllBuses();
    instance->prepareToPlay(48000.0, 512);
    juce::MemoryBlock saved;
    instance->getStateInformation(saved);

    for (const auto* count : {"-8", "-2147483648", "2147483647", "4294967295", "99999999999999999999999"})
    {
        SCOPED_TRACE(count);
        const auto damaged = withBase64Count(saved, count);
        ASSERT_GT(damaged.getSize(), 0u);
        instance->setStateInformation(damaged.getData(), static_cast<int>(damaged.getSize()));

        bool finite = true;
        int blocks = 0;
        EXPECT_TRUE(runUntil(*instance, 2,
                             [&](const juce::AudioBuffer<float>& out)
                             {
                                 for (int ch = 0; ch < 2; ++ch)
                                     for (int i = 0; i < out.getNumSamples(); ++i)
                                         finite = finite && std::isfinite(out.getSample(ch, i));
                                 return ++blocks >= 4;
                             }));
        EXPECT_TRUE(finite);
        for (auto* parameter : instance->getParameters())
        {
            EXPECT_GE(parameter->getValue(), 0.0f) << parameter->getName(100);
            EXPECT_LE(parameter->getValue(), 1.0f) << parameter->getName(100);
        }
    }
    instance->releaseResources();
}

// The plug-in's own state tree inside a VST3 host's saved state.
juce::ValueTree pluginTreeOf(juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock saved;
    instance.getStateInformation(saved);
    const auto xml =
        juce::AudioProcessor::getXmlFromBinary(saved.getData(), static_cast<int>(saved.getSize()));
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
    ASSERT_TRUE(kelvane::test::pumpUntil(
        [&] { return channelIdsOf(surroundState = pluginTreeOf(*surround)).size() == 6; }));
    EXPECT_EQ(channelIdsOf(surroundState)[3].fromFirstOccurrenceOf("/", false, false), "lfe");
    const auto stereoIds = channelIdsOf(pluginTreeOf(*stereo));
    ASSERT_EQ(stereoIds.size(), 2);

    // Stereo into 5.1: six channels, the two stored ones first, then fresh ones without the LFE flag.
    juce::MemoryBlock block;
    stereo->getStateInformation(block);
    surround->setStateInformation(block.getData(), static_cast<int>(block.getSize()));
    juce::StringArray restored;
    ASSERT_TRUE(kelvane::test::pumpUntil(
        [&] { return (restored = channelIdsOf(pluginTreeOf(*surround)))[0] == stereoIds[0]; }));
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
    ASSERT_TRUE(
        kelvane::test::pumpUntil([&] { return channelIdsOf(pluginTreeOf(*freshStereo))[0] == restored[0]; }));
    EXPECT_EQ(channelIdsOf(pluginTreeOf(*freshStereo)), (juce::StringArray{restored[0], restored[1]}));
}

// The plug-in's component bytes inside a VST3 host's saved state, and that
// state with other bytes in their place.
juce::MemoryBlock componentBytesOf(const juce::MemoryBlock& saved)
{
    juce::MemoryBlock component;
    if (const auto xml =
            juce::AudioProcessor::getXmlFromBinary(saved.getData(), static_cast<int>(saved.getSize()));
        xml != nullptr && xml->getChildByName("IComponent") != nullptr)
        component.fromBase64Encoding(xml->getChildByName("IComponent")->getAllSubText());
    return component;
}

juce::MemoryBlock withComponentBytes(const juce::MemoryBlock& saved, const juce::MemoryBlock& component)
{
    const auto xml =
        juce::AudioProcessor::getXmlFromBinary(saved.getData(), static_cast<int>(saved.getSize()));
    juce::MemoryBlock result;
    if (xml == nullptr || xml->getChildByName("IComponent") == nullptr)
        return result;
    auto* element = xml->getChildByName("IComponent");
    element->deleteAllTextElements();
    element->addTextElement(component.toBase64Encoding());
    juce::AudioProcessor::copyXmlToBinary(*xml, result);
    return result;
}

// A VST3 instance and two states saved from it: one it is reset to before each
// damage, and one to damage (other values, bypass on). The framework's client
// ends the component bytes with a section of its own after the processor's
// part: a zero gap, a small tree holding the bypass, that tree's size as 64
// bits, and a marker text. The instance must survive any damage to them with
// finite output and every parameter in range, restore the processor's part
// whole or not at all, and take the bypass only from a whole section.
class VST3DamagedStateTest : public ::testing::Test
{
protected:
    static constexpr std::size_t markerSize = 15; // "JUCEPrivateData"

    void SetUp() override
    {
        ASSERT_EQ(host.found.size(), 1);
        instance = host.load();
        ASSERT_NE(instance, nullptr);
        instance->enableAllBuses();
        instance->prepareToPlay(48000.0, 512);
        for (auto* parameter : instance->getParameters())
            if (juce::StringArray{"Ambience Gain", "Ambience Low Pass", "Ambience Delay", "Output Gain"}
                    .contains(parameter->getName(100)))
                parameters.push_back(parameter);
        ASSERT_EQ(parameters.size(), 4u);
        bypass = instance->getBypassParameter();
        ASSERT_NE(bypass, nullptr);

        saved = stateWith(savedValues, true);
        baseline = stateWith(baselineValues, false);
        component = componentBytesOf(saved);

        // Where each part of the section lies in the saved bytes.
        const auto* bytes = static_cast<const char*>(component.getData());
        const auto size = component.getSize();
        ASSERT_GT(size, markerSize + 16);
        ASSERT_EQ(juce::String(bytes + size - markerSize, markerSize), "JUCEPrivateData");
        sizeAt = size - markerSize - 8;
        const auto treeSize = static_cast<std::size_t>(juce::ByteOrder::littleEndianInt64(bytes + sizeAt));
        ASSERT_GT(treeSize, 0u);
        ASSERT_LT(treeSize, sizeAt - 8);
        treeAt = sizeAt - treeSize;
        gapAt = treeAt - 8;
        for (auto i = gapAt; i < treeAt; ++i)
            ASSERT_EQ(bytes[i], 0) << i;
        ASSERT_EQ(juce::ValueTree::readFromData(bytes + treeAt, treeSize).getType().toString(),
                  "JUCEPrivateData");
    }

    void TearDown() override
    {
        if (instance != nullptr)
            instance->releaseResources();
        instance.reset();
        kelvane::test::pumpPending();
    }

    juce::MemoryBlock stateWith(const std::vector<float>& values, bool bypassed)
    {
        for (std::size_t i = 0; i < 4; ++i)
            parameters[i]->setValueNotifyingHost(values[i]);
        bypass->setValueNotifyingHost(bypassed ? 1.0f : 0.0f);
        juce::MemoryBlock state;
        instance->getStateInformation(state);
        return state;
    }

    // Output finite and every parameter in range after a few blocks.
    void expectSound(const std::string& what)
    {
        juce::AudioBuffer<float> buffer(2, 64);
        juce::MidiBuffer midi;
        double phase = 0.0;
        for (int block = 0; block < 2; ++block)
        {
            fillWithSine(buffer, phase);
            instance->processBlock(buffer, midi);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    ASSERT_TRUE(std::isfinite(buffer.getSample(ch, i))) << what;
        }
        for (auto* parameter : instance->getParameters())
        {
            EXPECT_GE(parameter->getValue(), 0.0f) << what << ": " << parameter->getName(100);
            EXPECT_LE(parameter->getValue(), 1.0f) << what << ": " << parameter->getName(100);
        }
    }

    bool parametersAre(const std::vector<float>& values) const
    {
        for (std::size_t i = 0; i < 4; ++i)
            if (std::abs(parameters[i]->getValue() - values[i]) > 1.0e-4f)
                return false;
        return true;
    }

    void load(const juce::MemoryBlock& componentBytes)
    {
        const auto state = withComponentBytes(saved, componentBytes);
        instance->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    }

    const std::vector<float> savedValues{0.8f, 0.3f, 0.6f, 0.45f};
    const std::vector<float> baselineValues{0.2f, 0.9f, 0.1f, 0.7f};

    VST3Host host;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    std::vector<juce::AudioProcessorParameter*> parameters;
    juce::AudioProcessorParameter* bypass = nullptr;
    juce::MemoryBlock saved, baseline, component;
    std::size_t gapAt = 0, treeAt = 0, sizeAt = 0;
};

TEST_F(VST3DamagedStateTest, EachPartOfTheSectionDamagedIsSurvivedAndOnlyWholePartsAreTaken)
{
    enum Outcome
    {
        kept,
        restored
    };
    struct Damage
    {
        std::string what;
        std::function<void(juce::MemoryBlock&)> damage;
        Outcome parameters, bypassed;
    };
    const auto setByte = [](std::size_t at, char value)
    { return [=](juce::MemoryBlock& b) { b[at] = value; }; };
    const auto flipBit = [](std::size_t at, int bit)
    { return [=](juce::MemoryBlock& b) { b[at] = static_cast<char>(b[at] ^ (1 << bit)); }; };
    const auto setSize = [this](std::uint64_t size)
    {
        return [=, at = sizeAt](juce::MemoryBlock& b)
        {
            const auto littleEndian = juce::ByteOrder::swapIfBigEndian(size);
            b.copyFrom(&littleEndian, static_cast<int>(at), sizeof(littleEndian));
        };
    };
    const auto treeSize = sizeAt - treeAt;
    const auto processorSize = gapAt;

    std::vector<Damage> damages{
        // The processor's part: refused whole; the section is whole.
        {"processor's part, its name emptied", setByte(0, 0), kept, restored},
        {"processor's part, one byte short",
         [&](juce::MemoryBlock& b) { b.removeSection(processorSize - 1, 1); }, kept, restored},
        // The gap: the section is not whole, the processor's part is.
        {"gap, a byte set", setByte(gapAt + 3, 1), restored, kept},
        {"gap, a bit flipped", flipBit(gapAt, 7), restored, kept},
        // The bypass tree.
        {"bypass tree, its name", flipBit(treeAt, 0), restored, kept},
        {"bypass tree, its property count", setByte(treeAt + markerSize + 2, 0x7f), restored, kept},
        {"bypass tree, its count's size byte", setByte(treeAt + markerSize + 1, 0x04), restored, kept},
        {"bypass tree, its last byte", setByte(sizeAt - 1, 0x7f), restored, kept},
        {"bypass tree, one byte short", [&](juce::MemoryBlock& b) { b.removeSection(sizeAt - 1, 1); }, kept,
         kept},
        // The size.
        {"size, zero", setSize(0), kept, kept},
        {"size, one less", setSize(treeSize - 1), kept, kept},
        {"size, one more", setSize(treeSize + 1), kept, kept},
        {"size, the gap's too", setSize(treeSize + 8), kept, kept},
        {"size, all in front of it", setSize(sizeAt), kept, kept},
        {"size, all but the gap in front of it", setSize(sizeAt - 8), kept, kept},
        {"size, larger than the state", setSize(std::uint64_t(1) << 40), kept, kept},
        {"size, wraps by the marker's and its own size", setSize(~std::uint64_t(0) - 22), kept, kept},
        {"size, wraps to the end", setSize(~std::uint64_t(0)), kept, kept},
        {"size, a high bit", flipBit(sizeAt + 7, 7), kept, kept},
        // The marker: then there is no section, and the processor refuses the whole.
        {"marker, its first byte", flipBit(sizeAt + 8, 0), kept, kept},
        {"marker, its last byte starts a long character",
         setByte(component.getSize() - 1, static_cast<char>(0xf0)), kept, kept},
        {"marker, its last byte a zero", setByte(component.getSize() - 1, 0), kept, kept},
    };
    // Cuts through every byte of the section. Cut at the processor's part's end,
    // what is left is a state without a section, as older framework versions
    // wrote it: the processor's part is taken.
    for (auto cut = processorSize; cut < component.getSize(); ++cut)
        damages.push_back({"cut to " + std::to_string(cut) + " of " + std::to_string(component.getSize()),
                           [cut](juce::MemoryBlock& b) { b.setSize(cut); },
                           cut == processorSize ? restored : kept, kept});

    for (const auto& d : damages)
    {
        SCOPED_TRACE(d.what);
        instance->setStateInformation(baseline.getData(), static_cast<int>(baseline.getSize()));
        ASSERT_TRUE(parametersAre(baselineValues));
        ASSERT_EQ(bypass->getValue(), 0.0f);

        auto damaged = component;
        d.damage(damaged);
        load(damaged);

        expectSound(d.what);
        EXPECT_TRUE(parametersAre(d.parameters == restored ? savedValues : baselineValues));
        EXPECT_EQ(bypass->getValue(), d.bypassed == restored ? 1.0f : 0.0f);
    }

    // Undamaged, everything is taken.
    instance->setStateInformation(baseline.getData(), static_cast<int>(baseline.getSize()));
    load(component);
    EXPECT_TRUE(parametersAre(savedValues));
    EXPECT_EQ(bypass->getValue(), 1.0f);
}

TEST_F(VST3DamagedStateTest, ThousandsOfRandomFlipsAndCutsAreSurvived)
{
    // Flips anywhere, and as often within the last bytes, where the section lies.
    juce::Random random(40);
    const auto size = static_cast<int>(component.getSize());
    const auto section = size - static_cast<int>(gapAt);
    for (int round = 0; round < 3000; ++round)
    {
        auto damaged = component;
        const int kind = random.nextInt(3);
        if (kind != 1)
            for (int flips = 1 + random.nextInt(4); flips > 0; --flips)
            {
                const int at =
                    random.nextBool() ? random.nextInt(size) : size - 1 - random.nextInt(section + 16);
                damaged[static_cast<std::size_t>(at)] ^= static_cast<char>(1 << random.nextInt(8));
            }
        if (kind != 0)
            damaged.setSize(static_cast<std::size_t>(random.nextInt(size)));
        load(damaged);
        expectSound("round " + std::to_string(round));
        if (HasFailure())
            return;
    }
}

// A host's stream that hands its bytes over in parts (of at most 100 unless told), as a
// stream on a file may, and says a size when asked: its full size unless told. Each read
// reports the count the given rule makes of what it really read (the count itself unless
// told), as a faulty host may report another.
class StreamInParts : public Steinberg::MemoryStream, public Steinberg::ISizeableStream
{
public:
    using CountRule = std::function<Steinberg::int32(Steinberg::int32 read)>;

    StreamInParts(void* data, Steinberg::TSize size, Steinberg::int32 partSizeIn = 100,
                  std::optional<Steinberg::int64> saidSizeIn = {}, CountRule countRuleIn = {})
        : Steinberg::MemoryStream(data, size), partSize(partSizeIn), saidSize(saidSizeIn.value_or(size)),
          countRule(std::move(countRuleIn))
    {
    }

    Steinberg::tresult PLUGIN_API read(void* buffer, Steinberg::int32 numBytes,
                                       Steinberg::int32* numBytesRead) override
    {
        const auto result = Steinberg::MemoryStream::read(buffer, std::min(numBytes, partSize), numBytesRead);
        if (countRule != nullptr && numBytesRead != nullptr)
            *numBytesRead = countRule(*numBytesRead);
        return result;
    }

    Steinberg::tresult PLUGIN_API getStreamSize(Steinberg::int64& streamSize) override
    {
        streamSize = saidSize;
        return Steinberg::kResultOk;
    }

    Steinberg::tresult PLUGIN_API setStreamSize(Steinberg::int64) override
    {
        return Steinberg::kNotImplemented;
    }

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** object) override
    {
        if (Steinberg::FUnknownPrivate::iidEqual(iid, Steinberg::ISizeableStream::iid))
        {
            addRef();
            *object = static_cast<Steinberg::ISizeableStream*>(this);
            return Steinberg::kResultOk;
        }
        return Steinberg::MemoryStream::queryInterface(iid, object);
    }

    Steinberg::uint32 PLUGIN_API addRef() override { return Steinberg::MemoryStream::addRef(); }
    Steinberg::uint32 PLUGIN_API release() override { return Steinberg::MemoryStream::release(); }

private:
    const Steinberg::int32 partSize;
    const Steinberg::int64 saidSize;
    const CountRule countRule;
};

// The plug-in's component interface behind a loaded VST3 instance, which a host hands its streams.
Steinberg::Vst::IComponent* componentOf(juce::AudioPluginInstance& instance)
{
    struct ComponentOf : juce::ExtensionsVisitor
    {
        void visitVST3Client(const VST3Client& client) override { component = client.getIComponentPtr(); }
        Steinberg::Vst::IComponent* component = nullptr;
    } visitor;
    instance.getExtensions(visitor);
    return visitor.component;
}

// Each parameter's saved value by its id, in what a host saved.
std::map<juce::String, double> savedParametersIn(const juce::MemoryBlock& saved)
{
    std::map<juce::String, double> values;
    for (const auto& param : stateTreeIn(saved).getChildWithName("PARAMETERS"))
        values[param["id"].toString()] = static_cast<double>(param["value"]);
    return values;
}

// A VST3 host with two instances: one to save a state from, one to hand it to in a stream.
class VST3StreamTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(host.found.size(), 1);
        source = host.load();
        target = host.load();
        ASSERT_NE(source, nullptr);
        ASSERT_NE(target, nullptr);
        targetComponent = componentOf(*target);
        ASSERT_NE(targetComponent, nullptr);
    }

    VST3Host host;
    std::unique_ptr<juce::AudioPluginInstance> source, target;
    Steinberg::Vst::IComponent* targetComponent = nullptr;
};

TEST_F(VST3StreamTest, AStateHandedOverInPartsRestoresWhole)
{

    const std::vector<float> values{0.8f, 0.3f, 0.6f, 0.45f};
    for (std::size_t i = 0; i < 4; ++i)
        source->getParameters()[static_cast<int>(i)]->setValueNotifyingHost(values[i]);
    juce::MemoryBlock saved;
    source->getStateInformation(saved);
    auto component = componentBytesOf(saved);
    ASSERT_GT(component.getSize(), 300u);

    StreamInParts stream(component.getData(), static_cast<Steinberg::TSize>(component.getSize()));
    EXPECT_EQ(targetComponent->setState(&stream), Steinberg::kResultTrue);

    juce::MemoryBlock again;
    target->getStateInformation(again);
    const auto restored = stateTreeIn(again).getChildWithName("PARAMETERS");
    const auto expected = stateTreeIn(saved).getChildWithName("PARAMETERS");
    ASSERT_EQ(restored.getNumChildren(), 4);
    for (const auto& param : expected)
        EXPECT_NEAR(static_cast<double>(restored.getChildWithProperty("id", param["id"])["value"]),
                    static_cast<double>(param["value"]), 1.0e-3)
            << param["id"].toString();
}

// Host streams that misreport, each read into an instance set to other values first: a stream
// longer than it says, handed over in parts, must not be written past the buffer the client
// reads it into (the sanitizer build reports it); a count below zero ends the reading with what
// was read (the client once set its buffer's size from a negative length). Nothing crashes,
// and the state is taken whole or not at all.
TEST_F(VST3StreamTest, HostStreamsThatMisreport)
{
    const auto savedBy = [](juce::AudioPluginInstance& instance)
    {
        juce::MemoryBlock saved;
        instance.getStateInformation(saved);
        return saved;
    };
    const auto stateWith = [&](juce::AudioPluginInstance& instance, const std::vector<float>& values)
    {
        for (std::size_t i = 0; i < values.size(); ++i)
            instance.getParameters()[static_cast<int>(i)]->setValueNotifyingHost(values[i]);
        return savedBy(instance);
    };
    const auto expectSameParameters = [](const juce::MemoryBlock& state, const juce::MemoryBlock& expected)
    {
        const auto values = savedParametersIn(state);
        const auto expectedValues = savedParametersIn(expected);
        ASSERT_EQ(values.size(), 4u);
        ASSERT_EQ(expectedValues.size(), 4u);
        for (const auto& [id, value] : expectedValues)
            EXPECT_NEAR(values.count(id) != 0 ? values.at(id) : -1.0e9, value, 1.0e-3) << id;
    };
    const auto saved = stateWith(*source, {0.8f, 0.3f, 0.6f, 0.45f});
    const auto component = componentBytesOf(saved);
    const auto size = static_cast<Steinberg::int64>(component.getSize());
    ASSERT_GT(size, 300);
    // Parts that do not divide the state, so that the last part it says it has runs past it.
    Steinberg::int32 partSize = 100;
    while (size % partSize == 0)
        ++partSize;

    // The state, then its bytes once more: what the stream does not say it holds.
    juce::MemoryBlock longer(component);
    longer.append(component.getData(), component.getSize());

    const auto alwaysCounts = [](Steinberg::int32 count)
    { return [count](Steinberg::int32) { return count; }; };
    const auto belowZeroAtTheEnd = [](Steinberg::int32 read) { return read == 0 ? -1 : read; };

    enum Outcome
    {
        kept,
        restored
    };
    struct Case
    {
        const char* what;
        const juce::MemoryBlock& bytes;
        std::optional<Steinberg::int64> saidSize;
        StreamInParts::CountRule countRule;
        Outcome outcome;
    };
    const Case cases[] = {
        {"longer than it says", longer, size, {}, restored},
        {"shorter than it says, a count below zero at its end", component, size + 50, belowZeroAtTheEnd,
         restored},
        {"a count of -1 for every part", component, {}, alwaysCounts(-1), kept},
        {"the lowest count for every part",
         component,
         {},
         alwaysCounts(std::numeric_limits<Steinberg::int32>::min()),
         kept},
    };

    const auto baseline = stateWith(*target, {0.2f, 0.9f, 0.1f, 0.7f});
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        target->setStateInformation(baseline.getData(), static_cast<int>(baseline.getSize()));
        expectSameParameters(savedBy(*target), baseline);

        StreamInParts stream(const_cast<void*>(c.bytes.getData()),
                             static_cast<Steinberg::TSize>(c.bytes.getSize()), partSize, c.saidSize,
                             c.countRule);
        const auto result = targetComponent->setState(&stream);
        if (c.outcome == restored)
            EXPECT_EQ(result, Steinberg::kResultTrue);

        expectSameParameters(savedBy(*target), c.outcome == restored ? saved : baseline);
    }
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
                sleeps[task.getFileName().getLargeIntValue()] =
                    line.fromFirstOccurrenceOf(":", false, false).trim().getLargeIntValue();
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
    // The host's own timer thread is not the plug-in's: the framework's hosting runs a
    // parameter timer for the instance, and the thread starts once this (host) thread
    // delivers messages, which waiting for the first sound may or may not do. It is
    // started here, before the count begins. Idle, with this thread asleep, it wakes about
    // 6 times a second re-posting its undelivered message.
    {
        struct Idle : juce::Timer
        {
            void timerCallback() override {}
        } idle;
        idle.startTimer(1000);
        kelvane::test::pumpPending();
        idle.stopTimer();
    }
    const auto threadsBefore = sleepsOfEachThread();
    auto instance = load(48000.0, 256);
    ASSERT_NE(instance, nullptr);
    instance->enableAllBuses();
    instance->prepareToPlay(48000.0, 256);

    // The first sound is built and heard: the plug-in has settled.
    ASSERT_TRUE(runUntil(
        *instance, 2, [](const auto& out) { return out.getMagnitude(0, out.getNumSamples()) > 0.01f; },
        10000ms, 256));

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
            const auto name =
                juce::File("/proc/self/task/" + juce::String(id) + "/comm").loadFileAsString().trim();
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
