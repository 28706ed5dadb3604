/*
 * Wraps the generated delay program as a processor. The constructor asks the program to describe
 * its controls, and SliderCollector turns each button, check button, slider and number entry into
 * a SliderParameter that the processor owns. Each parameter writes its value straight into the
 * program's zone. Prepare sets the program's rate constants and clears its state, and processBlock
 * then runs the program in place on the first channel.
 */
#include "Engine/FaustPlugInAudioProcessor.h"

#include "Engine/FaustDsp.h"

#include <cmath>

namespace kelvane
{

// A host parameter over one slider of the program: its range is the slider's,
// and every value it takes is written into the slider's zone.
class FaustPlugInAudioProcessor::SliderParameter : public juce::AudioParameterFloat
{
public:
    // Interval 0 and skew 1 make the range continuous and linear; the constructor copies the
    // starting value into the zone so the program begins with what the host sees.
    SliderParameter(const juce::String& sliderName, FAUSTFLOAT* zoneToUse, float initial, float minimum, float maximum)
        : juce::AudioParameterFloat(juce::ParameterID(sliderName, 0), sliderName,
                                    juce::NormalisableRange<float>(minimum, maximum, 0.0f, 1.0f), initial),
          zone(zoneToUse)
    {
        *zone = get();
    }

protected:
    // Called by the parameter whenever its value is set, with the value already mapped back into
    // minimum to maximum, on whichever thread sets it.
    void valueChanged(float newValue) override { *zone = newValue; }

private:
    FAUSTFLOAT* zone;
};

// Turns the program's interface description into host parameters, in the order
// the program declares its controls.
class FaustPlugInAudioProcessor::SliderCollector : public UI
{
public:
    explicit SliderCollector(juce::AudioProcessor& processorToUse) : processor(processorToUse) {}

    // Boxes only group controls on screen, so the parameters come out flat.
    void openTabBox(const char*) override {}
    void openHorizontalBox(const char*) override {}
    void openVerticalBox(const char*) override {}
    void closeBox() override {}

    // Buttons and check buttons become 0 to 1 parameters that start at 0.
    void addButton(const char* label, FAUSTFLOAT* zone) override { add(label, zone, 0.0f, 0.0f, 1.0f); }
    void addCheckButton(const char* label, FAUSTFLOAT* zone) override { add(label, zone, 0.0f, 0.0f, 1.0f); }
    void addVerticalSlider(const char* label, FAUSTFLOAT* zone, FAUSTFLOAT init, FAUSTFLOAT min, FAUSTFLOAT max,
                           FAUSTFLOAT) override
    {
        add(label, zone, init, min, max);
    }
    void addHorizontalSlider(const char* label, FAUSTFLOAT* zone, FAUSTFLOAT init, FAUSTFLOAT min, FAUSTFLOAT max,
                             FAUSTFLOAT) override
    {
        add(label, zone, init, min, max);
    }
    void addNumEntry(const char* label, FAUSTFLOAT* zone, FAUSTFLOAT init, FAUSTFLOAT min, FAUSTFLOAT max,
                     FAUSTFLOAT) override
    {
        add(label, zone, init, min, max);
    }

    // Bargraphs and sound files give no parameter.
    void addHorizontalBargraph(const char*, FAUSTFLOAT*, FAUSTFLOAT, FAUSTFLOAT) override {}
    void addVerticalBargraph(const char*, FAUSTFLOAT*, FAUSTFLOAT, FAUSTFLOAT) override {}
    void addSoundfile(const char*, const char*, Soundfile**) override {}

private:
    void add(const char* label, FAUSTFLOAT* zone, float initial, float minimum, float maximum)
    {
        // The label serves as both ID and name; addParameter hands ownership to the processor, so
        // the collector can be a local in the constructor.
        processor.addParameter(new SliderParameter(juce::String::fromUTF8(label), zone, initial, minimum, maximum));
    }

    juce::AudioProcessor& processor;
};

FaustPlugInAudioProcessor::FaustPlugInAudioProcessor()
    : ProcessorBase(BusesProperties()
                        .withInput("Input", juce::AudioChannelSet::mono(), true)
                        .withOutput("Output", juce::AudioChannelSet::mono(), true)),
      // Left uninitialised: the first prepare clears the 4 MiB line, which
      // then costs one pass over it instead of two.
      dsp(new mydsp)
{
    SliderCollector collector(*this);
    dsp->buildUserInterface(&collector);
}

FaustPlugInAudioProcessor::~FaustPlugInAudioProcessor() = default;

const juce::String FaustPlugInAudioProcessor::getName() const
{
    return "smoothDelay";
}

void FaustPlugInAudioProcessor::prepareToPlay(double sampleRate, int maximumExpectedSamplesPerBlock)
{
    setRateAndBufferSizeDetails(sampleRate, maximumExpectedSamplesPerBlock);
    // The program takes a whole-number rate; it clamps it to 1 to 192 kHz itself.
    const auto wholeRate = std::isfinite(sampleRate) ? juce::jlimit(0.0, 2147483647.0, sampleRate) : 0.0;
    dsp->instanceConstants(static_cast<int>(wholeRate));
    dsp->instanceClear();
    prepared = true;
}

void FaustPlugInAudioProcessor::releaseResources() {}

void FaustPlugInAudioProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    if (!prepared || buffer.getNumChannels() < 1)
        return;

    const juce::ScopedNoDenormals noDenormals;
    float* channel = buffer.getWritePointer(0);
    // The same pointer in both arrays makes compute read and overwrite the one buffer; other
    // channels pass untouched.
    float* inputs[] = {channel};
    float* outputs[] = {channel};
    dsp->compute(buffer.getNumSamples(), inputs, outputs);
}

} // namespace kelvane
