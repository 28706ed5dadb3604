#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <ostream>
#include <vector>

namespace kelvane::test
{

// A host that listens to a processor's parameters and writes down, in order,
// every gesture begin, value and gesture end that reaches it. It stops listening
// when it goes.
class ListeningHost : public juce::AudioProcessorListener
{
public:
    struct Event
    {
        enum class Kind
        {
            begin,
            value,
            end
        };

        Kind kind;
        int index;
        float value = 0.0f;

        friend bool operator==(const Event&, const Event&) = default;
        friend std::ostream& operator<<(std::ostream& stream, const Event& event);
    };

    static Event begin(int index) { return {Event::Kind::begin, index}; }
    static Event value(int index, float value) { return {Event::Kind::value, index, value}; }
    static Event end(int index) { return {Event::Kind::end, index}; }

    explicit ListeningHost(juce::AudioProcessor& processorToListenTo);
    ~ListeningHost() override;

    const std::vector<Event>& events() const noexcept { return heard; }
    void clear() { heard.clear(); }

    // Whether every value was heard inside an open gesture of its own parameter.
    bool everyValueInsideAGesture() const;

    void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float newValue) override;
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int index) override;
    void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int index) override;

private:
    juce::AudioProcessor& processor;
    std::vector<Event> heard;
};

} // namespace kelvane::test
