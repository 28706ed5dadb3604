// A plug-in of the host tests only, built as an LV2 bundle through the same
// patched framework client as the product: its one parameter, "Note", stands
// for state the host cannot see. Each change of it tells the host that the
// plug-in's state changed (an LV2 host hears state:StateChanged), as a plug-in
// does after an edit in its own window.

#include <juce_audio_processors/juce_audio_processors.h>

namespace
{

class StateNoteProbe final : public juce::AudioProcessor, private juce::AudioProcessorParameter::Listener
{
public:
    StateNoteProbe()
        : AudioProcessor(BusesProperties()
                             .withInput("Input", juce::AudioChannelSet::stereo())
                             .withOutput("Output", juce::AudioChannelSet::stereo()))
    {
        auto parameter =
            std::make_unique<juce::AudioParameterFloat>(juce::ParameterID{"note", 1}, "Note", 0.0f, 1.0f, 0.0f);
        note = parameter.get();
        addParameter(parameter.release());
        note->addListener(this);
    }

    ~StateNoteProbe() override { note->removeListener(this); }

    const juce::String getName() const override { return "State Note Probe"; }
    void prepareToPlay(double, int) override {}
    void releaseResources() override {}
    void processBlock(juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram(int) override {}
    const juce::String getProgramName(int) override { return {}; }
    void changeProgramName(int, const juce::String&) override {}

    void getStateInformation(juce::MemoryBlock& data) override
    {
        juce::MemoryOutputStream(data, false).writeFloat(note->get());
    }

    void setStateInformation(const void* data, int size) override
    {
        if (size == static_cast<int>(sizeof(float)))
            *note = juce::MemoryInputStream(data, sizeof(float), false).readFloat();
    }

private:
    void parameterValueChanged(int, float) override
    {
        updateHostDisplay(ChangeDetails{}.withNonParameterStateChanged(true));
    }

    void parameterGestureChanged(int, bool) override {}

    juce::AudioParameterFloat* note = nullptr;
};

} // namespace

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new StateNoteProbe();
}
