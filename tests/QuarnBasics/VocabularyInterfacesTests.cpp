/*
 * Builds small fakes of the parameter, group, processor, tap, spectrum, levels and buffer-provider
 * interfaces and drives them through generic templates and base-class references. This checks both
 * that the concepts accept the fakes and that values and publishers flow through the interface
 * calls. The fakes keep their state in public fields or subjects that a test sets directly and
 * then reads back through the interface.
 */
#include "QuarnBasics/Sources/AudioBufferProvider.h"
#include "QuarnBasics/Sources/AudioParameterFloat.h"
#include "QuarnBasics/Sources/AudioProcessor.h"
#include "QuarnBasics/Sources/AudioProcessorParameterGroup.h"
#include "QuarnBasics/Sources/AudioTap.h"
#include "QuarnBasics/Sources/LevelsProvider.h"
#include "QuarnBasics/Sources/ObservableAudioProcessorParameter.h"
#include "QuarnBasics/Sources/SpectrumProviderWithPublisher.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// Small implementations of the interfaces, as the bridge and the meters will
// write them, and generic code as the views will write it against them.
namespace
{

using namespace QuarnBasics;
using Channels = std::vector<std::vector<float>>;

// The normalized value is stored as is and shown as ten times that value with one decimal, so
// normalized 0.25 reads as text "2.5" and as ranged value 2.5.
class FakeParameter final : public ObservableObject, public AudioParameterFloat
{
public:
    FakeParameter(Int index, juce::String parameterName) : position(index), text(std::move(parameterName)) {}

    Int parameterIndex() const override { return position; }
    float defaultValue() const override { return 0.5f; }
    juce::String currentValueAsText() const override { return getText(value); }
    juce::String name() const override { return text; }
    juce::String label() const override { return "dB"; }
    void beginChangeGesture() override {}
    void endChangeGesture() override {}
    void setValueNotifyingHost(float v) override
    {
        // The change is announced before the value is stored, so a subscriber sees the old value
        // during the send; watchTexts reads the text only after the setter returns.
        objectWillChange.send();
        value = v;
    }
    void setValueToDefault() override { setValueNotifyingHost(defaultValue()); }
    float normalizedValue() const override { return value; }
    Int numSteps() const override { return 100; }
    bool isDiscrete() const override { return false; }
    bool isBoolean() const override { return false; }
    juce::String getText(float normalisedValue) const override
    {
        return juce::String(normalisedValue * 10.0f, 1);
    }
    float getValueForText(const juce::String& t) const override { return t.getFloatValue() / 10.0f; }
    std::vector<juce::String> allValueStrings() const override { return {}; }
    float rangedValue() const override { return value * 10.0f; }
    // Ranged values are divided by ten to become normalized, the inverse of rangedValue.
    void setRangedValueNotifyingHost(float v) override { setValueNotifyingHost(v / 10.0f); }

private:
    Int position;
    juce::String text;
    float value = 0.0f;
};

class FakeGroup final : public AudioProcessorParameterGroup<FakeParameter, FakeGroup>
{
public:
    std::vector<std::shared_ptr<FakeGroup>> subGroups() const override { return groups; }
    std::vector<std::shared_ptr<FakeParameter>> parameters() const override { return params; }

    std::vector<std::shared_ptr<FakeGroup>> groups;
    std::vector<std::shared_ptr<FakeParameter>> params;
};

class FakeProcessor final : public AudioProcessor<FakeGroup>
{
public:
    std::vector<std::shared_ptr<FakeParameter>> processorParameters() const override { return all; }
    std::shared_ptr<FakeGroup> processorParameterTree() const override { return root; }

    std::vector<std::shared_ptr<FakeParameter>> all;
    // Every processor starts with an empty root group, so a test can fill root->params and
    // root->groups without allocating it.
    std::shared_ptr<FakeGroup> root = std::make_shared<FakeGroup>();
};

// Compile-time checks: the fake parameter must satisfy both observable-parameter concepts, the
// group must not, and the processor's parameter type must come out the same as the group's.
static_assert(ObservableAudioParameterFloat<FakeParameter>);
static_assert(ObservableAudioProcessorParameter<FakeParameter>);
static_assert(!ObservableAudioProcessorParameter<FakeGroup>);
static_assert(std::is_same_v<FakeProcessor::AudioParameterType, FakeGroup::AudioParameterType>);

struct TapId
{
    int value;
    juce::String toString() const { return juce::String(value); }
    friend bool operator==(const TapId&, const TapId&) = default;
};

class FakeTap final : public AudioTap<Channels, TapId>
{
public:
    TapId id() const override { return {7}; }
    Int readableSize() const override { return static_cast<Int>(pending.size()); }
    double sampleRate() const override { return 48000.0; }
    // Reads as many samples as numSamples reports for the buffer and copies the same leading
    // pending samples into every channel. With pending 1, 2, 3 and a 2-by-2 buffer, each channel
    // gets 1, 2 and one sample is left. When fewer samples are pending than asked, it returns
    // false and leaves everything as it was.
    bool readAndDiscardAudioSamples(Channels& buffer) override
    {
        const auto n = numSamples(buffer);
        if (n > readableSize())
            return false;
        for (auto& channel : buffer)
            std::copy(pending.begin(), pending.begin() + n, channel.begin());
        discardAudioSamples(n);
        return true;
    }
    void discardAudioSamples(Int size) override { pending.erase(pending.begin(), pending.begin() + size); }
    Int numChannels() const override { return channels; }
    AnyPublisher<Int> numChannelsPublisher() const override { return counts.eraseToAnyPublisher(); }

    // Stores the count before publishing it, so a handler that reads numChannels already sees the
    // new value.
    void setChannels(Int n)
    {
        channels = n;
        counts.send(n);
    }

    std::vector<float> pending;

private:
    Int channels = 2;
    PassthroughSubject<Int> counts;
};

class FakeSpectrum final : public SpectrumProviderWithPublisher<Channels>, public LevelsProvider
{
public:
    Channels readSpectrum() const override { return frames.value(); }
    Int binSize() const override { return 3; }
    Int numChannels() const override { return 1; }
    std::optional<double> sampleRate() const override { return std::nullopt; }
    bool isActive() const override { return true; }
    AnyPublisher<Channels> spectrumPublisher() const override { return frames.eraseToAnyPublisher(); }
    std::vector<float> peaksDB() const override { return {-6.0f}; }
    std::vector<float> rmsDB() const override { return {-9.0f}; }
    std::vector<float> peakHoldsDB() const override { return {-3.0f}; }

    // Starts with one frame of three zeros; the current-value subject hands that frame to each new
    // subscriber.
    CurrentValueSubject<Channels> frames{Channels{{0, 0, 0}}};
};

// A provider that knows neither its channels nor its rate: its optional getters return nullopt and
// its buffer publisher is empty.
class FakeProvider final : public AudioBufferProvider<Channels>
{
public:
    std::optional<Int> numChannels() const override { return std::nullopt; }
    std::optional<AnyPublisher<Int>> numChannelsPublisher() const override { return std::nullopt; }
    std::optional<double> sampleRate() const override { return std::nullopt; }
    AnyPublisher<Channels> audioBufferPublisher() const override { return emptyPublisher<Channels>(); }
    Channels currentAudioBuffer() const override { return {}; }
    bool isActive() const override { return false; }
};

// Generic view-side code: the names of every parameter in a tree, depth first.
template <typename Group> void collectNames(const Group& group, std::vector<std::string>& names)
{
    // A group's parameters come before any of its sub-groups, so root {Gain} with sub-group
    // {Delay, Mix} yields Gain, Delay, Mix.
    for (const auto& parameter : group.parameters())
        names.push_back(parameter->name().toStdString());
    for (const auto& sub : group.subGroups())
        collectNames(*sub, names);
}

// Generic view-side code: what a panel shows after each announced change.
template <typename P>
requires ObservableAudioParameterFloat<P> std::vector<std::string>
watchTexts(P& parameter, const std::vector<float>& rangedValues)
{
    std::vector<std::string> shown;
    bool changed = false;
    // The sink only raises a flag; the subscription is held in a local for the whole loop.
    auto subscription = parameter.objectWillChange.sink([&] { changed = true; });
    for (const float v : rangedValues)
    {
        parameter.setRangedValueNotifyingHost(v);
        // exchange returns the flag and clears it in one step, so a text is recorded only for a
        // set that announced a change, and the next set starts unflagged.
        if (std::exchange(changed, false))
            shown.push_back(parameter.currentValueAsText().toStdString());
    }
    return shown;
}

TEST(VocabularyInterfacesTest, GenericCodeWalksAProcessorsParameterTree)
{
    FakeProcessor processor;
    auto gain = std::make_shared<FakeParameter>(0, "Gain");
    auto delay = std::make_shared<FakeParameter>(1, "Delay");
    auto mix = std::make_shared<FakeParameter>(2, "Mix");
    processor.all = {gain, delay, mix};
    processor.root->params = {gain};
    auto band = std::make_shared<FakeGroup>();
    band->params = {delay, mix};
    processor.root->groups = {band};

    std::vector<std::string> names;
    collectNames(*processor.processorParameterTree(), names);
    EXPECT_EQ(names, (std::vector<std::string>{"Gain", "Delay", "Mix"}));
    EXPECT_EQ(processor.processorParameters()[2]->parameterIndex(), 2);

    // Ranged 2.5 becomes normalized 0.25, shown again as "2.5"; 7 shows as "7.0" because the text
    // always has one decimal.
    EXPECT_EQ(watchTexts(*gain, {2.5f, 7.0f}), (std::vector<std::string>{"2.5", "7.0"}));
}

TEST(VocabularyInterfacesTest, TapsAndProvidersWorkThroughTheirInterfaces)
{
    FakeTap tap;
    AudioTap<Channels, TapId>& asTap = tap;
    NumChannelsProvider& asProvider = tap;
    std::vector<Int> counts;
    // Subscribed through the NumChannelsProvider base; the passthrough subject delivers only
    // values sent after subscribing, so counts holds just 6.
    auto subscription = asProvider.numChannelsPublisher().sink([&](Int n) { counts.push_back(n); });
    tap.setChannels(6);
    EXPECT_EQ(counts, std::vector<Int>{6});
    EXPECT_EQ(asTap.id(), TapId{7});
    EXPECT_EQ(asTap.id().toString(), "7");

    tap.pending = {1, 2, 3};
    Channels buffer(2, std::vector<float>(2));
    EXPECT_TRUE(asTap.readAndDiscardAudioSamples(buffer));
    EXPECT_EQ(buffer, (Channels{{1, 2}, {1, 2}}));
    // Only one sample is still pending while the buffer asks for two, so the read fails and that
    // sample stays readable.
    EXPECT_FALSE(asTap.readAndDiscardAudioSamples(buffer));
    EXPECT_EQ(asTap.readableSize(), 1);

    FakeSpectrum spectrum;
    SpectrumProvider<Channels>& asSpectrum = spectrum;
    std::vector<Channels> frames;
    auto frameSubscription =
        spectrum.spectrumPublisher().sink([&](const Channels& f) { frames.push_back(f); });
    spectrum.frames.send({{1, 2, 3}});
    EXPECT_EQ(asSpectrum.readSpectrum(), (Channels{{1, 2, 3}}));
    // Two frames arrive: the initial zeros delivered at subscription and the one sent afterwards.
    EXPECT_EQ(frames.size(), 2u);

    FakeProvider provider;
    OptionalNumChannelsProvider& asOptional = provider;
    EXPECT_FALSE(asOptional.numChannels().has_value());
    EXPECT_FALSE(asOptional.numChannelsPublisher().has_value());
}

} // namespace
