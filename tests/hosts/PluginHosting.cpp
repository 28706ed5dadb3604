// Loads the built VST3 and LV2 bundles the way a host does, through the
// framework's format manager, and checks what a host sees of them.

#include "support/MessageLoop.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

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
        kelvane::test::pumpFor(20ms);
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

    // Runs blocks through the instance, pumping the message loop in between so
    // the plug-in's message-thread work (the first chain) happens as in a host.
    static juce::AudioBuffer<float> run(juce::AudioPluginInstance& instance, int channels, int blocks,
                                        int blockSize = 512)
    {
        juce::AudioBuffer<float> buffer(channels, blockSize);
        juce::MidiBuffer midi;
        double phase = 0.0;
        for (int b = 0; b < blocks; ++b)
        {
            for (int ch = 0; ch < channels; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample(ch, i,
                                     0.25f * static_cast<float>(std::sin(phase + i * 0.13 + ch * 0.7)));
            phase += blockSize * 0.13;
            instance.processBlock(buffer, midi);
            kelvane::test::pumpFor(1ms);
        }
        return buffer;
    }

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

    for (const auto& e : expected)
    {
        auto* parameter = parameterNamed(*instance, e.name);
        ASSERT_NE(parameter, nullptr) << e.name;
        EXPECT_NEAR(parameter->getValue(), e.normalisedDefault, 1.0e-4f) << e.name;
        EXPECT_NEAR(parameter->getDefaultValue(), e.normalisedDefault, 1.0e-4f) << e.name;
        EXPECT_TRUE(parameter->isAutomatable()) << e.name;
        if (juce::String(GetParam().name) == "VST3")
            EXPECT_EQ(parameter->getText(parameter->getValue(), 100), e.defaultText) << e.name;
    }

    if (juce::String(GetParam().name) == "VST3")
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
    const LayoutCase cases[] = {
        {Set::stereo(), Set::stereo(), true},
        {Set::create5point1(), Set::create5point1(), true},
        {Set::create7point1(), Set::create7point1(), true},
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

    // Long enough for the first chain to be built and faded in.
    const auto out = run(*instance, 2, 40);
    for (int ch = 0; ch < 2; ++ch)
    {
        EXPECT_GT(out.getRMSLevel(ch, 0, out.getNumSamples()), 0.05f) << "channel " << ch;
        for (int i = 0; i < out.getNumSamples(); ++i)
        {
            ASSERT_TRUE(std::isfinite(out.getSample(ch, i)));
            ASSERT_LE(std::abs(out.getSample(ch, i)), 2.0f);
        }
    }
    instance->releaseResources();
}

TEST_P(PluginHostingTest, StateSavedInOneInstanceRestoresIntoAnother)
{
    auto source = load();
    auto target = load();
    ASSERT_NE(source, nullptr);
    ASSERT_NE(target, nullptr);

    auto* sourceDelay = parameterNamed(*source, "Ambience Delay");
    ASSERT_NE(sourceDelay, nullptr);
    sourceDelay->setValueNotifyingHost(0.5f);
    kelvane::test::pumpFor(50ms);

    juce::MemoryBlock state;
    source->getStateInformation(state);
    ASSERT_GT(state.getSize(), 0u);

    // The restore does its work later, on the message thread.
    target->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    auto* targetDelay = parameterNamed(*target, "Ambience Delay");
    ASSERT_NE(targetDelay, nullptr);
    EXPECT_TRUE(kelvane::test::pumpUntil([&] { return std::abs(targetDelay->getValue() - 0.5f) < 1.0e-3f; }));

    // Damaged bytes change nothing and break nothing.
    const char junk[] = "definitely not a saved state";
    target->setStateInformation(junk, static_cast<int>(sizeof(junk)));
    kelvane::test::pumpFor(50ms);
    EXPECT_NEAR(targetDelay->getValue(), 0.5f, 1.0e-3f);
}

INSTANTIATE_TEST_SUITE_P(Formats, PluginHostingTest,
                         ::testing::Values(FormatCase{"VST3", KELVANE_VST3_BUNDLE},
                                           FormatCase{"LV2", KELVANE_LV2_BUNDLE}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
