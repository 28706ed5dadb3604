/*
 * An abstract interface for registering juce change listeners and sending them a change message.
 */
#pragma once

#include <juce_events/juce_events.h>

namespace kelvane
{

class IChangeBroadcaster
{
public:
    virtual ~IChangeBroadcaster() = default;
    virtual void addChangeListener(juce::ChangeListener* listener) = 0;
    virtual void removeChangeListener(juce::ChangeListener* listener) = 0;
    virtual void sendChangeMessage() = 0;
};

} // namespace kelvane
