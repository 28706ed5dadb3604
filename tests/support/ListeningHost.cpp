/*
 * Records, in order, each parameter change and gesture begin and end the watched processor
 * reports, and checks afterwards that the record forms proper gestures. The object registers
 * itself as a listener on construction and removes itself on destruction, so the processor must
 * outlive it.
 */
#include "ListeningHost.h"

#include <set>

namespace kelvane::test
{

std::ostream& operator<<(std::ostream& stream, const ListeningHost::Event& event)
{
    switch (event.kind)
    {
    case ListeningHost::Event::Kind::begin:
        return stream << "begin " << event.index;
    case ListeningHost::Event::Kind::value:
        return stream << "value " << event.index << " = " << event.value;
    case ListeningHost::Event::Kind::end:
        return stream << "end " << event.index;
    }
    return stream;
}

ListeningHost::ListeningHost(juce::AudioProcessor& processorToListenTo) : processor(processorToListenTo)
{
    processor.addListener(this);
}

ListeningHost::~ListeningHost()
{
    processor.removeListener(this);
}

bool ListeningHost::everyValueInsideAGesture() const
{
    // A multiset, because the same index may have several gestures open at once, and each end
    // closes one of them; for example, begin 2, begin 2, value 2, end 2, end 2 passes.
    std::multiset<int> open;
    for (const auto& event : heard)
    {
        switch (event.kind)
        {
        case Event::Kind::begin:
            open.insert(event.index);
            break;
        case Event::Kind::value:
            if (open.count(event.index) == 0)
                return false;
            break;
        case Event::Kind::end:
            if (auto found = open.find(event.index); found != open.end())
                open.erase(found);
            else
                return false;
            break;
        }
    }
    // A gesture left open at the end also fails.
    return open.empty();
}

void ListeningHost::audioProcessorParameterChanged(juce::AudioProcessor*, int index, float newValue)
{
    heard.push_back(value(index, newValue));
}

void ListeningHost::audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int index)
{
    heard.push_back(begin(index));
}

void ListeningHost::audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int index)
{
    heard.push_back(end(index));
}

} // namespace kelvane::test
